// A company's history, read only, as cards: the last items sold to it (TfrmEmpresaUltimasVendasItens,
// "Ultimas Vendas") and its receivables and payables (TfrmMovimentacaoEmpresa, "Movimentação de
// Empresa"), open ones deep red and settled ones teal. Each view shows every row the server answers;
// the customer screen's "Movimento" and "Ult. Vendas" buttons open them (InstalarHistoricoEmpresa).
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <memory>
#include <optional>
#include <string>

#include "currency.h"
#include "uDmEmpresa.h"
#include "uDmProduto.h"
#include "uFrmPadrao.h"

class TfrmEmpresaUltimasVendasItens : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmEmpresaUltimasVendasItens(QWidget* owner = nullptr);
    ~TfrmEmpresaUltimasVendasItens() override;

    std::unique_ptr<TDmProduto> DmProduto;
    std::string vId;
    QListWidget* lbVendas;
    QLabel* lblAguarde;

    // Clears, starts the read and (unless `modal` is false, for tests) shows the view modally.
    void Open(const std::string& vIdEmpresa, bool modal = true);
    bool Lendo() const { return FLendo; }
    void PreencherVendas();

private:
    void MostrarAguarde();
    void EsconderAguarde();
    bool FLendo = false;
};

class TfrmMovimentacaoEmpresa : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr QRgb kAberto = 0xFFA01631, kPago = 0xFF16A085;
    explicit TfrmMovimentacaoEmpresa(QWidget* owner = nullptr);
    ~TfrmMovimentacaoEmpresa() override;

    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::string vId;
    QFrame *rtgOpcaoReceber, *rtgOpcaoPagar;
    TLabelClicavel *lblOpcaoReceber, *lblOpcaoPagar;
    QStackedWidget* tbcMovimento;
    QListWidget *lbReceber, *lbPagar;
    QLabel *txtValorReceberTotal, *txtValorPagarTotal, *lblAguarde;

    void Open(const std::string& vIdEmpresa, bool modal = true);
    bool Lendo() const { return FLendo; }
    void lblOpcaoReceberClick();
    void lblOpcaoPagarClick();
    // Fills the cards of one table and answers the sum of its "Valor"; nothing (the list
    // emptied, with a message) when a row cannot be shown.
    std::optional<Currency> SomarMovimento(qv::MemTable* t, QListWidget* lista);

private:
    void Opcao(bool receber);
    void MostrarAguarde();
    void EsconderAguarde();
    bool FLendo = false;
};

// Makes these views the customer screen's history (IHistoricoEmpresa).
void InstalarHistoricoEmpresa();
