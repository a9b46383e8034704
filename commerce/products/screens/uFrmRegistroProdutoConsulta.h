// TfrmRegistroProdutoConsulta: the product look-up panel that item-entry screens embed. It
// lists the active products of the local product mirror with their balance at one stock
// location, narrows the list by typed text, finds a product from a typed code, and prices the
// found product under the host's price table and the product's promotion. Adding and
// cancelling go back to the host through its callback; the host reads the found product from
// the panel's product table (DmProduto->RTabela(1, 17, false)).
//
// The list is an in-memory working copy of the mirror (TDmProduto::CriarConsultaEstoque),
// indexed once per copy: code look-ups and prices are hash probes, typing filters prepared
// upper-cased texts, and nothing typed reaches the server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include "uConsultaProdutos.h"
#include "uDmProduto.h"
#include "uDmProdutoPromocao.h"
#include "uDmTabelaProduto.h"
#include "uDmTabelaProduto_Item.h"
#include "uFrmPadrao.h"

// The product movement view, which a later piece of work supplies. The default refuses with a
// message; the real view installs itself with DefinirMovimentacaoProduto.
class IMovimentacaoProduto {
public:
    virtual ~IMovimentacaoProduto() = default;
    // Shows the movements of the product (modal); `host` is the calling screen.
    virtual void Abrir(TfrmPadrao* host, std::int64_t Produto) = 0;
};
void DefinirMovimentacaoProduto(std::shared_ptr<IMovimentacaoProduto> movimentacao);
IMovimentacaoProduto& MovimentacaoProduto();

class TfrmRegistroProdutoConsulta : public TfrmPadrao {
    Q_OBJECT
public:
    using TProcAdicionaProduto = std::function<void(int Item, bool ForcarConsultaReferencia)>;

    explicit TfrmRegistroProdutoConsulta(QWidget* owner = nullptr);
    ~TfrmRegistroProdutoConsulta() override;

    std::unique_ptr<TDmProduto> DmProduto;
    std::unique_ptr<TDmTabelaProduto> DmTabelaProduto;
    std::unique_ptr<TDmTabelaProduto_Item> DmTabelaProduto_Item;
    std::unique_ptr<TDmProdutoPromocao> DmProdutoPromocao;   // made on the first price request
    // Every promotion, read with each load when there is no local base: a price then needs no
    // server read of its own (a promotion changed meanwhile counts from the next load).
    std::unique_ptr<TDmProdutoPromocao> DmPromocoesCarga;

    QLineEdit* edtProdutoConsulta;
    TLabelClicavel* imgProdutoAtualiza;
    TLabelClicavel* imgConfiguracao;
    QTableView* lgdProduto;
    TLabelClicavel* lblAdicionarProduto;
    TLabelClicavel* lblCancelarProduto;
    TLabelClicavel* lblbtnMovimento;
    QWidget* rtgAguarde;

    void RepasseFuncaoAdicionaProduto(TProcAdicionaProduto Funcao, TfrmPadrao* Host);
    void RepasseFrmPadrao(TfrmPadrao* Host) { FfrmPadrao = Host; }
    // Stores the flags and (0 or above) the price table, then reloads products and price tables.
    void BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool IsSaida, bool isPDV);
    void AtualizarDados() override;
    // Switches the listed stock location (EEstoqueInvalido for a negative one; 0 counts as 1),
    // keeping the selected product selected when it is still listed.
    void SetEstoqueReferencia(std::int32_t AEstoqueRef);
    std::int32_t EstoqueReferencia() const { return FEstoqueReferencia; }
    void FiltroProduto(const std::string& txt);
    // Finds and selects a product by bar code or reference; true only for an active product.
    bool LocalizaProduto(const std::string& CodigoProduto, bool ForcarConsultaReferencia);
    // The unit price of the selected product under the price table and its promotion.
    double BuscarPreco();
    // Asks the selected product's balance again and writes it into its row.
    double SaldoProdutoAtual();
    void AdicionarProdutoEditVenda(int Item, bool ForcarConsultaReferencia);
    void FocoEmSearch();

    bool IsSaida() const { return FIsSaida; }
    bool IsPDV() const { return FIsPDV; }
    // A load is running or asked for: true from the first request until the last requested
    // load has ended (a load asked for while one runs is run once, after it).
    bool Carregando() const { return FCarregando; }
    // A load has its rows and waits for the readers of the working copy to let go.
    bool TrocaAdiada() const { return FTrocaAdiada; }

    // While one of these lives, a finished load replaces neither the working copy nor the price
    // indexes: a caller that keeps a row of the copy across a synchronous server read (whose
    // wait runs the event loop, where load answers arrive) keeps it valid. The replacement runs
    // from the event loop once the last reader is gone.
    class TLeitura {
    public:
        explicit TLeitura(TfrmRegistroProdutoConsulta& painel);
        ~TLeitura();
        TLeitura(const TLeitura&) = delete;
        TLeitura& operator=(const TLeitura&) = delete;

    private:
        QPointer<TfrmRegistroProdutoConsulta> painel_;
    };
    // The working copy's indexes and record filter.
    const TConsultaProdutos* Consulta() const { return FConsulta.get(); }

    // Waits of the refresh image (milliseconds; tests shorten them).
    int EsperaAntesAtualizarMs = 500;
    int EsperaAposAtualizarMs = 2000;

    void imgProdutoAtualizaClick();
    void lblbtnMovimentoClick();
    void imgConfiguracaoClick();

private:
    void CarregarCadeia();
    void FimCadeia(bool falhou);
    void ConcluirCarga();
    void AbrirTabelasPreco();
    bool PromocoesDaBaseLocal() const;
    void LerPromocoes(std::function<void()> Seguir);
    void IndexarCopia(qv::MemTable& copia);
    qv::MemTable* Copia() const { return DmProduto->ConsultaEstoque(); }

    std::int32_t FEstoqueReferencia = 1;
    bool FIsSaida = true;
    bool FIsPDV = false;
    bool FProdutoQuery = false;
    bool FCarregando = false;
    bool FRecarregar = false;     // a load asked for while one runs
    bool FTrocaAdiada = false;    // the ended load waits for the readers
    bool FAplicarCarga = false;   // the ended load makes the copy again
    int FLeitores = 0;
    bool FAtualizando = false;
    bool FTabelasLocais = false;
    TProcAdicionaProduto FProcAdicionaProdutoEditVenda;
    TfrmPadrao* FfrmPadrao = nullptr;
    std::unique_ptr<TConsultaProdutos> FConsulta;   // indexes of the current working copy
    bool FPDVAplicado = false;
    TIndicePrecos FPrecos;
    bool FPromocaoLocal = false;
    bool FPromocoesIndexadas = false;
};
