// TFrmNFEmissaoMultipla ("Emissão Múltipla de Nota Fiscal"): the sales (kind "C", model "IT")
// still without an invoice, filtered by period, bank, execution and taxation kind, each as a card
// the user ticks; "Emitir Notas Fiscais" asks the server to issue the invoice of every ticked sale,
// one after the other, and each card turns green or red. Opened by the record screen's command,
// which re-searches its list when `GetAtualizarTelaTotal` says an invoice was issued.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "currency.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"
#include "ufrmNFEmissaoMultiplaFrame.h"

class TDmBanco;
class TDmRegistroCompleto;
class TDmRegistroFiscalServico;

// One entry of the list: the record and its card (owned by the screen through the list).
struct TNFEmissaoMultiplaFrame {
    std::int32_t Referencia = 0;
    TfrmNFEmissaoMultiplaFrame* Frame = nullptr;
};

class TFrmNFEmissaoMultipla : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmNFEmissaoMultipla(QWidget* owner = nullptr);
    ~TFrmNFEmissaoMultipla() override;

    TDmBanco* DmBanco = nullptr;   // made on first use
    TDmRegistroCompleto* DmRegistro = nullptr;
    TDmRegistroFiscalServico* DmRegistroFiscalServico = nullptr;
    bool FAtualizaTelaTotal = false;
    std::vector<TNFEmissaoMultiplaFrame> ListaNFEmissaoMultiplaFrame;

    TBindSource* bdsBanco;
    QFrame* rtgFiltro;
    QComboBox *cbxPeriodoFiltro, *cbxBancoFiltro, *cbxExecutadoFiltro, *cbxTipoRegistroFiltro;
    QDateEdit *edtFiltroInicial, *edtFiltroFinal;
    TBotaoComando btnFiltroExecutar, btnMarcarTodos, btnDesmarcarTodos, btnEmitir, btnRetornar;
    TLabelClicavel *lblbtnFiltroExecutar, *lblbtnMarcarTodos, *lblbtnDesmarcarTodos, *lblbtnEmitir, *Label19;
    QListWidget* lbFiltro;
    QLabel *lblTotalListagem, *lblTotalSelecionado;
    QLabel* lblAguarde;

    // Enables "Emitir Notas Fiscais", totals and shows the screen modally.
    void Abrir();
    bool GetAtualizarTelaTotal() const { return FAtualizaTelaTotal; }
    // Re-totals the list and the ticked cards (money, from the cards' values); whether any card exists.
    bool TotalizarValores();
    Currency TotalListagem() const { return fTotalListagem; }
    Currency TotalSelecionado() const { return fTotalSelecionado; }

    // The filter the next "Executar Filtro" sends after "Registro/excluido=false&".
    std::string MontarFiltro() const;

    void lblbtnFiltroExecutarClick();
    void lblbtnMarcarTodosClick();
    void lblbtnDesmarcarTodosClick();
    void btnEmitirClick();
    void Label19Click();

    // How the screen is shown modally (tests replace it; the default runs until it closes).
    static std::function<void(TFrmNFEmissaoMultipla&)>& Mostrar();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void CarregarBancos();
    void AdicionarItem(std::int32_t Referencia, std::int32_t Empresa_Ref, bool Marcar, TDateTime Emissao,
                       TDateTime Vencimento, Currency Despesa, Currency Frete, Currency Desconto, Currency Juros,
                       Currency Valor, const std::string& Executado, const std::string& Banco_Desc,
                       const std::string& Descricao, const std::string& Empresa_Razao, const std::string& ModeloRegistro,
                       const std::string& TipoRegistro, std::int32_t Banco_Ref);
    TfrmNFEmissaoMultiplaFrame* LocalizarFrame(std::int32_t Referencia) const;
    void LimparLista();
    bool EmitirNota(std::int32_t Referencia);
    void MostrarAguarde();
    void OcultarAguarde();

    Currency fTotalListagem, fTotalSelecionado;
};

// Installs the screen as the record screen's "Emissão Múltipla de Nota Fiscal" command.
void RegistrarEmissaoMultiplaNotaFiscal();
