// TfrmNotaFiscalCompleto ("Nota Fiscal"): every invoice header of the company (NF-e, NFC-e,
// service invoices and imported purchase invoices) in pages of 50, each opened read-only in the
// record's tabs (customer, items, installments, header, invoice), and the launcher of every action
// on one invoice: DANFE, resend, cancel, void one number or a range, correction letter, exit date,
// e-mail, mirror print, fiscal log and the commands other parts of the program register.
//
// Every command works on the selected list item (the main dataset is moved to it first). The
// command rules that depend only on the row live in uRegrasNotaFiscalCompleto.h.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "datetime.h"
#include "uFrmGridPadrao.h"

class IAbaItensRegistro;
class IAbaParcelasRegistro;
class TDmRegistroCompleto;
class TDmRegistroFiscal;
class TDmRegistroFiscalServico;
class TfrmEmpresa;
class TfrmRegistroComplemento;
class TfrmRegistroNotaFiscal;

class TfrmNotaFiscalCompleto : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmNotaFiscalCompleto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmNotaFiscalCompleto() override;

    // ---- data modules
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto, DmRegistroCompletoValida;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::unique_ptr<TDmRegistroFiscalServico> DmRegistroFiscalServico;

    // ---- hosted screens
    QPointer<TfrmEmpresa> fEmpresa;
    QPointer<TfrmRegistroComplemento> fRegistroComplemento;
    std::unique_ptr<IAbaItensRegistro> fRegistroProduto;
    std::unique_ptr<IAbaParcelasRegistro> fRegistroParcela;
    QPointer<TfrmRegistroNotaFiscal> fRegistroNotaFiscal;

    // ---- components
    QTabWidget* tbcDados;
    QWidget *tbiEmpresa, *tbiProduto, *tbiParcela, *tbiComplemento, *tbiNotaFiscal;
    QFrame *rtgTotais, *rtgLateralAvancar;
    QLabel *lblSubTotal, *lblDesconto, *lblTotal, *lblFreteDesp, *lblJuros;
    QLabel *lblLateralVendedor, *lblLateralData, *lblLateralPedido, *lblF2;
    TLabelClicavel* lblLateralAvancar;
    QScrollArea* scrComandos;
    // The command buttons by caption ("Imprimir Danfe", "Registrar Data  Saida", ...).
    std::map<QString, TBotaoComando> Comandos;
    TBotaoComando btnCheckList;

    // ---- what tests and the program may replace
    // The local clock of the late-cancellation questions.
    std::function<TDateTime()> Agora = [] { return qv::now(); };

    // ---- overridden operations
    void AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista) override;
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    bool GravarInclusao() override { TfrmGridPadrao::GravarInclusao(); return true; }
    bool GravarAlteracao() override { TfrmGridPadrao::GravarAlteracao(); return true; }
    bool ExcluirRegistro() override { TfrmGridPadrao::ExcluirRegistro(); return true; }
    void AoAlterarModoEdicao(bool aberto) override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    std::string ValidarGravacao() override { return {}; }
    void btnVisualizaClick(QObject* Sender) override;

    // ---- commands
    void btnImprimirDanfeClick();
    void btnReenviarClick();
    void btnCancelarNFClick();
    void btnInutilizarNFClick();
    void btnInutilizarNfListaClick();
    void btnCartaCorrecaoClick();
    void btnReenviarEmailClick();
    void btnEspelhoNFClick();
    void btnLogNFeClick();
    void lblbtnNFComplementoClick();
    void lblbtnNFCeReferenciadaClick();
    void lblbtnConsultarPendenteClick();
    void lblbtnRefazerConsultaClick();
    void lblbtnEnviarDataSaidaClick();
    // A command whose screen another part of the program registers (by caption); unregistered, it
    // says it is not available.
    void ExecutarComandoRegistrado(const QString& texto);

    void ImprimirDANFE();
    void ReenviarEmailNFe();

    // ---- tabs
    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaParcela();
    void MudarParaComplemento();
    void MudarParaNotaFiscal();

    // Whether an installment of the record has a title still in collection, and whether the record
    // has a title whose cancellation remittance is pending. Sim/Nao; a failed read gives Falhou.
    enum class TLeituraBoleto { Nao, Sim, Falhou };
    TLeituraBoleto BoletoVinculado(std::int32_t RegistroRef);
    TLeituraBoleto RemessaCancelamentoPendente(std::int32_t RegistroRef);
    // The selected row's fields as the look-up of other screens answers them.
    nlohmann::json LinhaSelecionada();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarEdicao();
    void montarComandos();
    TBotaoComando comando(const char* nome, const char* texto, std::function<void()> acao);
    // The selection check: false (after the alert) without a valid selected row; otherwise the
    // main dataset moved to it.
    bool Selecionado();
    bool AtualizacaoEmAndamento();
    void AbrirLog(std::int32_t NotaFiscal_Ref);
    void Recarregar();
    std::string campo(const char* nome);
    std::int32_t inteiro(const char* nome);
    void mudarPara(QWidget* aba, const QString& rotulo);
    bool FVisualizando = false;
};

// Registers the invoice list with the main menu ("btnMenuNotaFiscal") and its look-up of invoices
// ("NotaFiscal") with the screens that pick one.
void RegistrarTelaNotaFiscal();
