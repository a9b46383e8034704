// TfrmInicio: the start page opened by the menu's "Início": shortcut buttons to the main
// registrations and a dashboard of receivables, payables and sales for a chosen period, which
// the server computes (TDmInicio).
#pragma once

#include <QDate>
#include <QLabel>
#include <QStackedWidget>
#include <utility>

#include "uComponentes.h"
#include "uFrmPadrao.h"

class TDmInicio;

// The dashboard periods.
enum class TPeriodoDashboard { MesAtual, SemanaAtual, Hoje };

class TfrmInicio : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmInicio(QWidget* owner = nullptr);
    ~TfrmInicio() override;

    // First and last day of a period containing `hoje` (weeks run Sunday to Saturday).
    static std::pair<QDate, QDate> Periodo(TPeriodoDashboard p, const QDate& hoje);
    // "datavenci=<first>&datavencf=<last>" with dates as yyyy-mm-dd.
    static std::string FiltroPeriodo(const QDate& inicio, const QDate& fim);
    // "R$ " and the amount with two decimals.
    static QString TextoValor(double valor);

    // ---- components ----
    TDmInicio* DmInicio;
    QStackedWidget* tbcPrincipal;   // 0 initial, 1 sales, 2 dashboard
    TLabelClicavel *btnEmpresa, *btnProduto, *btnRegistros, *btnGestaoVendas, *btnDashBoard;
    TLabelClicavel *rbMesAtual, *rbSemanaAtual, *rbHoje;
    QLabel *lblTotalContaReceberAberto, *lblTotalContaPagarAberto, *lblTotalSaldoAberto, *lblTotalContaReceber,
        *lblTotalContaPagar, *lblTotalSaldo, *lblTotVenda, *lblTicketMedioVenda, *lblQuantidadeVendas,
        *lblTotVendasAberto;

    // Chooses a period and loads the dashboard (ignored while another choice is handled).
    void SelecionarPeriodo(TPeriodoDashboard p);
    // Fills the labels from the data module's rows.
    void PreencherDashBoard();
    // The clock of the period options (tests replace it).
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    void AtualizarDados() override;

private:
    QLabel* cartao(QWidget* pai, QLayout* l, const char* nome, const char* legenda);
    void pintarOpcoes(TLabelClicavel* escolhida);
    bool ocupado_ = false;
};
