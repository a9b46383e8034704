// TFrmBoleto ("Gerenciamento de Boleto"): bank slips issued (first issue or second copy),
// cancelled, e-mailed and opened as PDF; remittance files generated for the accounts that work
// with files; a bank's return loaded and executed against the installments. Opened by the
// record screens: `EmitirBoleto` (one installment, issue tab), `GerarBoleto` (issue at once,
// nothing shown) and `Abrir` (remittance and return tabs).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uFrmBoletoFrame.h"
#include "uFrmBoletoRemessaFrame.h"
#include "uFrmBoletoRetornoFrame.h"
#include "uFrmPadrao.h"

class TDmBanco;
class TDmBoleto;
class TDmRegistroCompleto;

template <class F>
struct TBoletoFrameItem {
    std::int32_t Referencia = 0;
    F* Frame = nullptr;
};

class TFrmBoleto : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmBoleto(QWidget* owner = nullptr);
    ~TFrmBoleto() override;

    // The closing message of a gateway account's return whose card payments could not be loaded.
    static constexpr const char* kMsgBoletosSemCartoes =
        "Boletos carregados, mas os pagamentos por cartão não foram carregados. Carregue o retorno novamente para trazê-los.";

    TDmBoleto* DmBoleto;
    TDmBanco* DmBanco;
    TDmRegistroCompleto* DmRegistro;
    bool FAtualizaTelaTotal = false;
    std::vector<TBoletoFrameItem<TfrmBoletoFrame>> ListaBoletoFrame;
    std::vector<TBoletoFrameItem<TFrmBoletoRemessaFrame>> ListaBoletoRemessaFrame;
    std::vector<TBoletoFrameItem<TFrmBoletoRetornoFrame>> ListaBoletoRetornoFrame;
    std::vector<std::string> ListaBancoWeb;      // "<Referencia>:<Descricao>" of accounts with web integration
    std::vector<std::string> ListaBancoNumero;   // the bank numbers, in the return combo's order

    QTabWidget* tbcPrincipal;
    QWidget *tbiEmitir, *tbiRemessa, *tbiRetorno;
    // issue tab
    QFrame* rtgFiltro;
    QComboBox *cbxPeriodoFiltro, *cbxBancoFiltro;
    QDateEdit *edtFiltroInicial, *edtFiltroFinal;
    TBotaoComando btnExecutarFiltro, btnMarcarTodos, btnDesmarcarTodos, btnEmitirBoleto, btnCancelarBoleto, btnRetornarEmitir;
    QListWidget* lbFiltro;
    QLabel* lblSegundaVia;
    QCheckBox *chkEnviarEmail, *chkAbrirBoleto;
    // remittance tab
    QComboBox* cbxRemessaBanco;
    QLineEdit *edtRemessaEmpresa_Ref, *edtRemessaEmpresa_Razao;
    TBotaoComando btnRemessaEmpresa, btnCarregarRemessa, btnGerarRemessa, btnRetornarRemessa, btnConsultarArquivos;
    QListWidget* lbRemessa;
    // return tab
    QComboBox* cbxRetornoBanco;
    QGroupBox* grpPeriodoRetorno;
    QDateEdit *edtFiltroPagamentoInicial, *edtFiltroPagamentoFinal;
    TBotaoComando btnCarregarArquivo, btnExecutarRetorno, btnRetornarRetorno;
    QListWidget* lbRetorno;
    QLabel* lblTotalExecutar;
    QLabel* lblAguarde;

    // ---- entry points
    void Abrir(bool modal = true);
    void EmitirBoleto(const TParcelaBoleto& p, bool modal = true);
    void GerarBoleto(const TParcelaBoleto& p);
    bool GetAtualizarTelaTotal() const { return FAtualizaTelaTotal; }
    // What the user is told when an installment does not qualify for a slip: the registration
    // that is missing and where it is made.
    static std::string MotivoSemBoleto(const TParcelaBoleto& p);
    void isSegundaVia(const std::string& registro);

    // ---- commands
    void CarregarBancos();
    void btnExecutarFiltroClick();
    void btnMarcarTodosClick();
    void btnDesmarcarTodosClick();
    void btnEmitirBoletoClick();
    void btnCancelarBoletoClick();
    void btnRemessaEmpresaClick();
    void edtRemessaEmpresa_RefExit();
    void btnCarregarRemessaClick();
    void btnGerarRemessaClick();
    void btnConsultarArquivosClick();
    void cbxRetornoBancoChange();
    void btnCarregarArquivoClick();
    void btnExecutarRetornoClick();
    void Retornar();
    bool AtualizarTotalExecutar();
    void LimparListas();

    // The return file the user picks (default: an open dialog); empty: cancelled.
    using TEscolherArquivoRetorno = std::function<std::string(QWidget* dono, const std::string& pasta)>;
    static void DefinirEscolherArquivoRetorno(TEscolherArquivoRetorno escolher);   // empty: the dialog
    // After the screen closes: the record list's refresh (the record screen installs it).
    static void DefinirAtualizarListaRegistros(std::function<void()> atualizar);
    // Runs the installed refresh (nothing when none); the card-link dialog shares it.
    static void AtualizarListaRegistros();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The screen, built part by part (in this order, by the constructor).
    void criarAbaEmitir();
    void criarAbaRemessa();
    void criarAbaRetorno();
    void ligarComandos();
    void prepararTela();
    bool qualifica(const TParcelaBoleto& p) const;
    void adicionarFrameEmissao(const TParcelaBoleto& p, bool checar);
    void CarregarListaRemessa();
    void CarregarListaRetorno();
    void CarregarPeriodoRetorno(const std::string& ref);
    bool BancoNoFiltro(std::int32_t bancoRef) const;
    static std::string RefDoItem(const QString& item);
    void ocupado(bool sim);
    void desabilitarEmissao();
    template <class F>
    void limpar(QListWidget* lista, std::vector<TBoletoFrameItem<F>>& itens);
    template <class F>
    F* adicionar(QListWidget* lista, std::vector<TBoletoFrameItem<F>>& itens, std::int32_t referencia);
    void mostrarModal(bool modal);
};
