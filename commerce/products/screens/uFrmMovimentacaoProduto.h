// TfrmMovimentacaoProduto ("Movimentação de Produto"): one product's latest movements of seven
// kinds (sales, purchases, outgoing and incoming returns, outgoing and incoming transfers, stock
// adjustments), each on its own page as cards with the page's total quantity. Read only; the
// seven reads run one after the other and the first failure ends the chain.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <array>
#include <memory>
#include <vector>

#include "uDmAjusteEstoque.h"
#include "uDmProduto.h"
#include "uFrmPadrao.h"

class TfrmMovimentacaoProduto : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kPaginas = 7;
    enum TPagina { Vendas, Compras, DevolucaoSaida, DevolucaoEntrada, TransferenciaSaida, TransferenciaEntrada, AjusteEstoque };

    explicit TfrmMovimentacaoProduto(QWidget* owner = nullptr);
    ~TfrmMovimentacaoProduto() override;

    std::unique_ptr<TDmProduto> DmProduto;
    std::unique_ptr<TDmAjusteEstoque> DmAjusteEstoque;
    std::string vId;
    QTabWidget* tbcMovimentacao;
    std::array<QListWidget*, kPaginas> Listas{};
    std::array<QLabel*, kPaginas> Totais{};
    std::array<TLabelClicavel*, kPaginas> Seletores{};
    QLabel* lblAguarde;

    // Clears, starts the chain of reads and (unless `modal` is false, for tests) shows the view
    // modally at once.
    void Open(const std::string& vIdProduto, bool modal = true);
    bool Lendo() const { return FLendo; }
    void SelecionarPagina(int pagina);

private:
    void lerPagina(int pagina);
    void preencherPagina(int pagina);
    void fimLeitura();
    void limpar();
    qv::MemTable* tabelaDa(int pagina);

    bool FLendo = false;
};

// Installs the view as the movements the product look-up panel and the product screen open.
void InstalarMovimentacaoProduto();
