// TfrmPadrao: the base class of the program's screens. It gives each screen its layout
// skeleton (lytMensagem > pnlForm > lytPrincipal, the one widget a host re-parents), the
// binding sources, the screen controller, the constructor modes, checks of required inputs,
// the binding of inputs by name, the title strip, window sizing and the virtual operations
// that descendants fill in.
//
// Inputs are found by name: "edt", "edtGB", "cbx", "cbxGB", "lbl" or "chk", an optional
// prefix, then the field's property name (letter case ignored). An input is required when its
// Tag is 1; its Hint names it in the message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "uBindSource.h"
#include "uComponentes.h"
#include "ucmdPadrao.h"

// The main window the screens size themselves by and show their overlays over.
void DefinirJanelaPrincipal(QWidget* janela);
QWidget* JanelaPrincipal();

// The four construction modes.
enum class TModoCriacao { Create, CreateConsulta, CreateSemLinkDireto, CreateSemLinkDiretoConsulta };

class TfrmPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPadrao(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmPadrao() override;

    // ---- components ----
    TBindSource *bdsPadrao, *bdsPadraoAux, *bdsPadraoA, *bdsPadraoB, *bdsPadraoC, *bdsPadraoD;
    QObject* bdlPadrao;
    QWidget* lytMensagem;
    QFrame* pnlForm;
    QWidget* lytPrincipal;
    QVBoxLayout* lytPrincipalLayout;   // the skeleton's layout inside lytPrincipal
    QLabel *imgCheckSim, *imgCheckNao;
    QFrame* rtgFrmPadraoTitulo;
    QLabel* lblFrmPadraoTitulo;

    // ---- virtual operations ----
    virtual void ConfigurarCamposVisualizacao(bool Visualizar) { (void)Visualizar; }
    virtual void VincularCampos() {}
    virtual void btnVisualizaClick(QObject* Sender) { (void)Sender; }
    virtual void btnAlterarClick(QObject* Sender) { (void)Sender; }
    virtual void btnExcluirClick(QObject* Sender) { (void)Sender; }
    virtual void AoPintarItemSelecionado(TListViewPadrao*, QListWidgetItem*, const std::string&) {}
    virtual void AoSelecionarItem(TListViewPadrao*, QListWidgetItem*, const std::string&) {}
    virtual void PreencherCbxFiltro(const std::string& FuncaoOpcoes, QComboBox* cbx);
    virtual Currency CalculoValorTotal(bool, bool, bool) { return Currency(); }
    virtual void AtualizarDados() {}

    // ---- forwarding to the controller ----
    TcmdPadrao* Controlador() { return cmdPadrao; }
    void PermissaoAcesso(const std::string& NomeTabela, QTabWidget* tbc, std::int32_t DefDBTabela, std::int32_t DmTabela,
                         const std::string& ResourceBusca, bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir,
                         bool ForcarTabControl);
    void definirGridPadrao(std::int32_t DefDBTabela, TListViewPadrao* lvw, TBindSource* bds, QWidget* cab,
                           bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir, bool IsLinkDireto);
    void definirGridPadraoTGrid(std::int32_t DefDBTabela, QTableView* lgd, TBindSource* bds);
    TClassBase& CarregarObjeto(TClassBase& obj, std::int32_t DefDBTabela, TBindSource* bds);
    TClassBase& DesCarregarObjeto(TClassBase& obj, std::int32_t DefDBTabela, TBindSource* bds);
    std::string RetornarCampoGrid(const std::string& Campo, const std::string& NomeLvw);
    void AtivarDesativarFuncao(bool ativo) { cmdPadrao->AtivarDesativarFuncao(ativo); }
    void MarcarCheckItem(bool Marcar, TListViewPadrao* lvw) { cmdPadrao->MarcarCheckItem(Marcar, lvw); }
    int cbxRetornoItemIndex(QComboBox* cbx, const std::string& v) { return cmdPadrao->cbxRetornoItemIndex(cbx, v); }
    void PreencherListView(TListViewPadrao* lvw, TBindSource* bds);
    void PreencherListViewItem(TListViewPadrao* lvw, TBindSource* bds, QListWidgetItem* AItem);
    // Attaches one of the controller's input handlers to an input of the screen
    // ("edtCepKeyUp", "edtCnpjExit", "edtCurrencyPercentualKeyDown", ...); false for an unknown name.
    bool AnexarHandler(QWidget* input, const std::string& handler);

    // ---- accessors ----
    std::int32_t getFDefDBTabelaPrincipal() const { return cmdPadrao->FDefDBTabelaPrincipal; }
    TDmBase* getFDmBase() const { return cmdPadrao->FDmBase; }
    std::int32_t getFDmTabelaPrincipal() const { return cmdPadrao->FDmTabelaPrincipal; }
    bool getFForcarTabControl() const { return cmdPadrao->FForcarTabControl; }
    bool getFLinkDireto() const { return cmdPadrao->FLinkDireto; }
    const std::string& getFNomeTabela() const { return cmdPadrao->FNomeTabela; }
    bool getFOPcaoEditar() const { return cmdPadrao->FOPcaoEditar; }
    bool getFOpcaoExcluir() const { return cmdPadrao->FOpcaoExcluir; }
    bool getFOpcaoVisualizar() const { return cmdPadrao->FOpcaoVisualizar; }
    const std::string& getFResourceBusca() const { return cmdPadrao->FResourceBusca; }
    QTabWidget* getFtbcDados() const { return cmdPadrao->FtbcDados; }
    bool getIsAcessorio() const { return cmdPadrao->IsAcessorio; }
    bool getIsAlterar() const { return cmdPadrao->IsAlterar; }
    bool getIsExcluir() const { return cmdPadrao->IsExcluir; }
    bool getIsIncluir() const { return cmdPadrao->IsIncluir; }
    bool getisPerdaProduto() const { return cmdPadrao->isPerdaProduto; }
    bool getIsVincularCampo() const { return cmdPadrao->IsVincularCampo; }
    bool getFForcarSoConsulta() const { return cmdPadrao->FForcarSoConsulta; }
    void setFDmBase(TDmBase* dm, std::shared_ptr<IAcessoDados> acesso = nullptr);
    void setFForcarSoConsulta(bool v) { cmdPadrao->FForcarSoConsulta = v; }
    void setFLinkDireto(bool v) { cmdPadrao->FLinkDireto = v; }
    void setFResourceBusca(const std::string& v) { cmdPadrao->FResourceBusca = v; }
    void setIsAcessorio(bool v) { cmdPadrao->IsAcessorio = v; }
    void setIsAlterar(bool v) { cmdPadrao->IsAlterar = v; }
    void setIsIncluir(bool v) { cmdPadrao->IsIncluir = v; }
    void setisPerdaProduto(bool v) { cmdPadrao->isPerdaProduto = v; }
    void setIsVincularCampo(bool v) { cmdPadrao->IsVincularCampo = v; }
    IAcessoDados* Acesso() const { return cmdPadrao->FAcesso.get(); }

    // ---- own operations ----
    // The required inputs (Tag 1) of this screen, leaving out those under a layout hosted from
    // another screen (property "telaHospedada" set).
    bool ValidaCamposTag();
    bool ValidaCamposTagComp(QObject* Componente);
    static std::string TratarStringFiltro(const std::string& S);
    void VincularCamposEdicao(std::int32_t DefDBTabela, const std::string& Prefixo, TBindSource* bds);
    void HabilitarCamposEdicao(bool Visualizar);
    void ApresentarTitulo(const QString& Titulo);
    void AjusteTamanhoJanela();
    QPixmap BmpCheckSim() const;
    QPixmap BmpCheckNao() const;
    void ProcedimentoVazio() {}

    // Every component of the screen in creation order (also those under lytPrincipal while a
    // host shows it), and the first one with a name (letter case ignored).
    std::vector<QObject*> Componentes() const;
    QObject* Componente(const QString& nome) const;
    template <class T> T* Comp(const QString& nome) const { return qobject_cast<T*>(Componente(nome)); }

protected:
    void showEvent(QShowEvent* e) override;
    virtual void FormShow();
    // Runs a handler through the one wrapper (guard, silent abort, messages).
    void Executar(QObject* guarda, const std::function<void()>& corpo) { ExecutarHandler(this, guarda, corpo); }

    bool vCarregaRetorno = false;
    TcmdPadrao* cmdPadrao;
};
