// TcmdPadrao: the screen controller that every screen owns. It keeps the screen's modes and
// the user's rights, builds list columns from the table dictionary, fills list items from a
// dataset, handles item ticks, binds input controls to dataset fields with the handlers that
// shape and check what is typed, and copies dataset rows into record objects and back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

#include "classBase.h"
#include "uAcessoDados.h"
#include "uBindSource.h"
#include "uListViewPadrao.h"

class TDmBase;

// The user's rights on a form, one byte each from the lowest: consult, insert, edit, delete
// (1 true, 0 false). The shell's main window sets the look-up (its permission data module) before
// any screen opens and takes it back when it goes; without one, or when it throws, the right asked
// is refused and the local log says why. Gives back the look-up it replaces.
using TBuscarPermissao = std::function<std::int32_t(const std::string& formulario, const std::string& usuario)>;
TBuscarPermissao DefinirBuscarPermissao(TBuscarPermissao f);
// What the users screen calls a form ("NotaFiscal" -> "Nota Fiscal"), for the refusals; set by the
// shell beside the look-up. Without one, or for a form it does not know, the form's own name.
using TTituloFormulario = std::function<std::string(const std::string& formulario)>;
void DefinirTituloFormulario(TTituloFormulario f);

enum class TDireitoFormulario { Consultar = 0, Inserir = 1, Editar = 2, Excluir = 3 };
// Whether the logged-in user holds one right of a form.
bool PossuiDireito(const std::string& formulario, TDireitoFormulario direito);
// The same for a command that needs the right: when it is not held, says over `tela` which right
// is missing and to ask the administrator for it, and answers false.
bool ConferirDireito(QWidget* tela, const std::string& formulario, TDireitoFormulario direito);

class TCampoGrid {
public:
    std::string NomeTList, Campo, NomeLvw;
};
class TLinkDireto {
public:
    std::string CampoTabela, CampoListView, NomeLvw, TipoCampo;
};
class TLinkDataSet {
public:
    std::string NomeLvw;
    qv::MemTable* DataSet = nullptr;
};
class TDefinicaoFuncao {
public:
    std::string Nome, Campo;
    TBindSource* bds = nullptr;
    bool ativo = false;
    std::string Texto;
    QPointer<QWidget> edt;
};

// Event raised when ticks change: list view, item (nullptr: all), list name, new state.
using TModificadoCheckItem = std::function<void(TListViewPadrao*, QListWidgetItem*, const std::string&, bool)>;
using TBmpCheck = std::function<QPixmap()>;

// Keyboard codes as the handlers see them.
constexpr int vkBack = 8, vkTab = 9, vkUp = 38, vkDown = 40, vkDelete = 46;

class TcmdPadrao : public QObject {
    Q_OBJECT
public:
    explicit TcmdPadrao(QObject* parent = nullptr);
    ~TcmdPadrao() override;

    // ---- state (names as the screens use them) ----
    std::vector<std::unique_ptr<TDefinicaoFuncao>> ListaDefinicaoFuncao;
    std::vector<std::unique_ptr<TCampoGrid>> ListaCamposGrid;
    std::vector<std::unique_ptr<TLinkDireto>> ListaLinkDireto;
    std::vector<std::unique_ptr<TLinkDataSet>> ListaLinkDataset;
    std::string FJanela;
    TModificadoCheckItem FModificadoCheckItem;
    bool IsCheckItem = false;
    QPointer<QTabWidget> FtbcDados;
    bool IsIncluir = true, IsAlterar = true, IsExcluir = true;
    bool IsAcessorio = true;
    bool IsVincularCampo = true;
    std::int32_t FDefDBTabelaPrincipal = 0;
    std::int32_t FDmTabelaPrincipal = 0;
    std::string FResourceBusca;
    std::string FNomeTabela;
    bool FOpcaoVisualizar = false, FOPcaoEditar = false, FOpcaoExcluir = false;
    bool FLinkDireto = true;
    bool FForcarSoConsulta = false;
    bool FForcarTabControl = false;
    TDmBase* FDmBase = nullptr;
    std::shared_ptr<IAcessoDados> FAcesso;   // the data module's calls
    TBmpCheck BmpCheckSim, BmpCheckNao;
    bool isPerdaProduto = false;
    QPointer<TListViewPadrao> FListView;

    // ---- screen controller ----
    void Iniciar(TBindSource* bds, QObject* bdl, const std::string& Janela);
    void SetarFuncaoBmpCheck(TBmpCheck bmpSim, TBmpCheck bmpNao);
    void PermissaoAcesso(const std::string& NomeTabela, QTabWidget* tbc, std::int32_t DefDBTabela,
                         std::int32_t DmTabela, const std::string& ResourceBusca, bool OpcaoVisualizar,
                         bool OpcaoEditar, bool OpcaoExcluir, bool ForcarTabControl);
    void definirGridPadrao(std::int32_t DefDBTabela, TListViewPadrao* lvw, TBindSource* bds,
                           QWidget* pnlGridCabecalho, bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir,
                           bool IsLinkDireto);
    void definirGridPadraoTGrid(std::int32_t DefDBTabela, QTableView* lgd, TBindSource* bds);
    void PreencherListView(TListViewPadrao* lvw, TBindSource* bds);
    void PreencherListViewItem(TListViewPadrao* lvw, TBindSource* bds, QListWidgetItem* AItem);
    void lvwUpdateObjects(TListViewPadrao* lvw, QListWidgetItem* AItem);
    void lvwItemClickEx(TListViewPadrao* lvw, int ItemIndex, QPoint LocalClickPos);
    void lvwMouseDown(TListViewPadrao* lvw);
    void MarcarCheckItem(bool Marcar, TListViewPadrao* lvw);
    bool isCheck(TListViewPadrao* lvw) const;
    bool IsLinkDiretoAtivo(TListViewPadrao* lvw) const;
    bool DeletarListViewItem(TListViewPadrao* lvw);
    std::string RetornarCampoGrid(const std::string& Campo, const std::string& NomeLvw);
    void PreencherCbxFiltro(const std::string& FuncaoOpcoes, QComboBox* cbx);
    qv::MemTable* RetornarDataSetLvw(TListViewPadrao* lvw);
    // Column width in pixels for the dictionary's sizes (the placing rule).
    static int LarguraColuna(std::int32_t TamanhoApresenta, std::int32_t TamanhoCampo, std::int32_t TamanhoFonte);

    // ---- input fields ----
    // The first bound input, open for editing, whose text its field cannot keep (a date that is
    // no date), with the refusal that names it; nullptr when every input can be kept.
    QWidget* EntradaIlegivel(std::string& recusa) const;
    void VincularDBEdit(const std::string& Campo, QWidget* edt, TBindSource* bds, const std::string& TipoCampo,
                        std::int32_t TamanhoCampo);
    void AtivarDesativarFuncao(bool DefinicaoFuncao);
    // The item a value names: the same text, else the same text ignoring letter case and
    // surrounding blanks; -1 when none.
    static int indiceItem(const QComboBox* cbx, const QString& valor);
    // Inputs with the money exit mask (a Currency field's, or one a screen attached
    // edtCurrencyExit to) show their field as money.
    static void MarcarEntradaMoeda(QWidget* w);
    static bool EntradaMoeda(const QWidget* w);
    // A bound choice box marked so shows no item while its field is empty (and writes none into
    // it) instead of taking its first item: for data the user must choose, never a default.
    static void MarcarEscolhaSemPadrao(QComboBox* cbx);
    static bool EscolhaSemPadrao(const QComboBox* cbx);
    // The item a bound list box shows for its field's value (see the definition).
    int cbxItemDoCampo(QComboBox* cbx, TDefinicaoFuncao* d, const std::string& valor);
    int cbxRetornoItemIndex(QComboBox* cbx, const std::string& ValorCampo);
    TDefinicaoFuncao* RetornarDefinicaoFuncao(const QString& nome) const;

    // Input handlers. Key handlers refuse a key by zeroing Key and/or KeyChar.
    void edtCepKeyUp(QWidget* s, int& Key, QChar& KeyChar);
    void edtCnpjKeyUp(QWidget* s, int& Key, QChar& KeyChar);
    void edtCpfKeyUp(QWidget* s, int& Key, QChar& KeyChar);
    void edtTelefoneKeyUp(QWidget* s, int& Key, QChar& KeyChar);
    void edtCnaeKeyUp(QWidget* s, int& Key, QChar& KeyChar);
    void edtCnpjExit(QWidget* s);
    void edtCpfExit(QWidget* s);
    void edtTelefoneExit(QWidget* s);
    void edtEmailExit(QWidget* s);
    void edtEmailKeyDown(QWidget* s, int& Key, QChar& KeyChar);
    void cbxBloqueioKeyDown(QWidget* s, int& Key, QChar& KeyChar);
    void cbxChange(QWidget* s);
    void chkChange(QWidget* s);
    void edtStringExit(QWidget* s);
    void edtIntegerClick(QWidget* s);
    void edtIntegerChange(QWidget* s);
    void edtIntegerValidating(QWidget* s, QString& Text);
    void edtIntegerKeyDown(QWidget* s, int& Key, QChar& KeyChar);
    void edtCurrencyClick(QWidget* s);
    void edtCurrencyChange(QWidget* s);
    void edtCurrencyValidating(QWidget* s, QString& Text);
    void edtCurrencyKeyDown(QWidget* s, int& Key, QChar& KeyChar);
    void edtCurrencyExit(QWidget* s);
    void edtCurrencyPercentualClick(QWidget* s);
    void edtCurrencyPercentualChange(QWidget* s);
    void edtCurrencyPercentualValidating(QWidget* s, QString& Text);
    void edtCurrencyPercentualKeyDown(QWidget* s, int& Key, QChar& KeyChar);
    void edtCurrencyPercentualExit(QWidget* s);

    // Handler attachment: the screens attach the handlers above to their own inputs.
    using TKeyHandler = std::function<void(QWidget*, int&, QChar&)>;
    using TWidgetHandler = std::function<void(QWidget*)>;
    using TValidatingHandler = std::function<void(QWidget*, QString&)>;
    struct THandlers {
        TKeyHandler keyDown, keyUp;
        TWidgetHandler exit, click, change;
        TValidatingHandler validating;
    };
    THandlers& Handlers(QWidget* w);

    // ---- record objects ----
    TClassBase& CarregarObjeto(TClassBase& objCadastro, std::int32_t DefDBTabela, TBindSource* bds);
    TClassBase& DesCarregarObjeto(TClassBase& objCadastro, std::int32_t DefDBTabela, TBindSource* bds);
    static bool ClasseAceita(const TClassBase& obj);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct TLigacao {
        QPointer<QWidget> controle;
        std::string campo, tipo;
        TBindSource* bds = nullptr;
    };
    void AdicionarDefinicaoFuncao(const std::string& Nome, const std::string& Campo, QWidget* edt, TBindSource* bds);
    void AdicionarLinkCampo(const std::string& Campo, const std::string& NomeLvw, const std::string& TipoCampo,
                            bool IsLinkDireto, int& k);
    void EscreverCampo(QWidget* s, const std::function<void(qv::MemTable&, int)>& escrever, bool vazio = false);
    bool EscreverAtivo(TDefinicaoFuncao* d, const std::function<void(qv::MemTable&, int)>& escrever);
    void MostrarCampo(const TLigacao& l);
    void GravarLigacao(const TLigacao& l);
    void AtualizarLigacoes(TBindSource* bds);
    std::string RecusaDaLigacao(const TLigacao& l) const;
    bool GuardaTextoRecusado(const TLigacao& l) const;
    void DefinirValorItem(QListWidgetItem* it, const std::string& objeto, const QString& valor);
    void MascaraDigitacao(QWidget* s, int Key, QChar KeyChar, const std::function<std::string(const std::string&)>& mascara);
    void ValidarTextoNumero(QString& Text);
    void ChaveNumero(QWidget* s, QChar& KeyChar, bool percentual);

    TBindSource* bdsPadrao_ = nullptr;
    QObject* bdlPadrao_ = nullptr;
    std::map<QObject*, THandlers> handlers_;
    std::vector<TLigacao> ligacoes_;
    std::vector<TBindSource*> fontesLigadas_;
    bool escrevendo_ = false;
};
