/*
 * Base window for the application's screens: it builds the common frame (message layer, form
 * panel, main layout, hidden title) and hands grids, bindings and input handlers to `cmdPadrao`.
 * Derived screens put their controls into lytPrincipalLayout, and the rest finds those controls
 * again through Componentes, by object name, tag or hint. Validation reports the first bad input
 * and leaves through Abort. Because a host may re-parent lytPrincipal, the search and the checks
 * look at that layout as well as at the window's own children.
 */
#include "uFrmPadrao.h"

#include <QScreen>

#include <QScrollArea>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

#include "uAcessoDadosDm.h"
#include "uDefBancoDados.h"
#include "uFuncoesApoio.h"

namespace {
// The QPointer turns null by itself when the main window is destroyed, so JanelaPrincipal then
// returns null instead of a dangling pointer. Callers must allow for null.
QPointer<QWidget>& janelaPrincipal()
{
    static QPointer<QWidget> j;
    return j;
}

QPixmap desenharCheck(bool marcado)
{
    QPixmap px(20, 20);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 3, 3);
    if (marcado) {
        p.setPen(QPen(QColor(0x16, 0xA0, 0x85), 2.5));
        // Two strokes meeting at (9,14) form the tick inside the 20 by 20 box.
        p.drawLine(QPointF(5, 10), QPointF(9, 14));
        p.drawLine(QPointF(9, 14), QPointF(15, 6));
    }
    return px;
}

// True only for the exact class. A subclass of QLineEdit fails this test although qobject_cast
// would accept it, so the checks built on it pass such a control over. Null gives false.
template <class T> bool eh(const QObject* o)
{
    return o && o->metaObject() == &T::staticMetaObject;
}

std::string trim(const QString& s)
{
    return s.trimmed().toStdString();
}
} // namespace

void DefinirJanelaPrincipal(QWidget* janela) { janelaPrincipal() = janela; }
QWidget* JanelaPrincipal() { return janelaPrincipal(); }

TfrmPadrao::TfrmPadrao(QWidget* owner, TModoCriacao modo) : QWidget(owner)
{
    InstalarRodaSoComFoco();
    cmdPadrao = new TcmdPadrao(this);
    cmdPadrao->SetarFuncaoBmpCheck([this] { return BmpCheckSim(); }, [this] { return BmpCheckNao(); });
    // The mode sets two independent flags. Create gives a direct link without query-only,
    // CreateConsulta gives both, and CreateSemLinkDiretoConsulta gives query-only alone; another
    // mode gives neither.
    cmdPadrao->FForcarSoConsulta = modo == TModoCriacao::CreateConsulta || modo == TModoCriacao::CreateSemLinkDiretoConsulta;
    cmdPadrao->FLinkDireto = modo == TModoCriacao::Create || modo == TModoCriacao::CreateConsulta;
    setObjectName(QString::fromUtf8(metaObject()->className()));
    // A QWidget with a parent would be drawn inside it. The Window flag makes it a separate window
    // that its owner still deletes.
    if (owner) setWindowFlags(Qt::Window);

    bdsPadrao = new TBindSource(this, QStringLiteral("bdsPadrao"));
    bdlPadrao = new QObject(this);
    bdlPadrao->setObjectName(QStringLiteral("bdlPadrao"));
    bdsPadraoAux = new TBindSource(this, QStringLiteral("bdsPadraoAux"));
    bdsPadraoA = new TBindSource(this, QStringLiteral("bdsPadraoA"));
    bdsPadraoB = new TBindSource(this, QStringLiteral("bdsPadraoB"));
    bdsPadraoC = new TBindSource(this, QStringLiteral("bdsPadraoC"));
    bdsPadraoD = new TBindSource(this, QStringLiteral("bdsPadraoD"));

    // The nesting is window, lytMensagem, pnlForm, lytPrincipal. Disabling pnlForm therefore locks
    // every control of the screen at once while lytMensagem stays enabled.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    lytMensagem = new QWidget(this);
    lytMensagem->setObjectName(QStringLiteral("lytMensagem"));
    raiz->addWidget(lytMensagem);
    auto* l1 = new QVBoxLayout(lytMensagem);
    l1->setContentsMargins(0, 0, 0, 0);
    pnlForm = new QFrame(lytMensagem);
    pnlForm->setObjectName(QStringLiteral("pnlForm"));
    l1->addWidget(pnlForm);
    auto* l2 = new QVBoxLayout(pnlForm);
    l2->setContentsMargins(0, 0, 0, 0);
    lytPrincipal = new QWidget(pnlForm);
    lytPrincipal->setObjectName(QStringLiteral("lytPrincipal"));
    // Which screen the layout belongs to, wherever a host re-parents it.
    lytPrincipal->setProperty("qv_tela_dona", QVariant::fromValue<QObject*>(this));
    l2->addWidget(lytPrincipal);
    lytPrincipalLayout = new QVBoxLayout(lytPrincipal);
    lytPrincipalLayout->setContentsMargins(0, 0, 0, 0);
    lytPrincipalLayout->setSpacing(4);

    // These labels are never shown by this class; they only hold the pixmaps that BmpCheckSim and
    // BmpCheckNao hand out.
    imgCheckSim = new QLabel(this);
    imgCheckSim->setObjectName(QStringLiteral("imgCheckSim"));
    imgCheckSim->setPixmap(desenharCheck(true));
    imgCheckSim->hide();
    imgCheckNao = new QLabel(this);
    imgCheckNao->setObjectName(QStringLiteral("imgCheckNao"));
    imgCheckNao->setPixmap(desenharCheck(false));
    imgCheckNao->hide();

    rtgFrmPadraoTitulo = new QFrame(lytPrincipal);
    rtgFrmPadraoTitulo->setObjectName(QStringLiteral("rtgFrmPadraoTitulo"));
    auto* lt = new QHBoxLayout(rtgFrmPadraoTitulo);
    lblFrmPadraoTitulo = new QLabel(QStringLiteral("(..)"), rtgFrmPadraoTitulo);
    lblFrmPadraoTitulo->setObjectName(QStringLiteral("lblFrmPadraoTitulo"));
    lt->addWidget(lblFrmPadraoTitulo);
    lytPrincipalLayout->addWidget(rtgFrmPadraoTitulo);

    // FormCreate
    cmdPadrao->Iniciar(bdsPadrao, bdlPadrao, objectName().toStdString());
    vCarregaRetorno = false;
    // Stays hidden until ApresentarTitulo is called, so a screen without a title loses no space to
    // it.
    rtgFrmPadraoTitulo->hide();
}

TfrmPadrao::~TfrmPadrao() = default;

std::vector<QObject*> TfrmPadrao::Componentes() const
{
    std::vector<QObject*> r = Descendentes(this);
    // When a host has moved lytPrincipal into another window, its controls are no longer
    // descendants of this one. They are added here, so lookups, binding and validation go on
    // working for a hosted screen.
    if (!isAncestorOf(lytPrincipal)) {
        r.push_back(lytPrincipal);
        for (QObject* o : Descendentes(lytPrincipal)) r.push_back(o);
    }
    return r;
}

QObject* TfrmPadrao::Componente(const QString& nome) const
{
    // Names compare without regard to case and the first match wins, so two controls whose names
    // differ only in case cannot both be reached.
    for (QObject* o : Componentes())
        if (o->objectName().compare(nome, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

void TfrmPadrao::setFDmBase(TDmBase* dm, std::shared_ptr<IAcessoDados> acesso)
{
    cmdPadrao->FDmBase = dm;
    // An access object passed by the caller wins; otherwise one is built around the data module.
    // With neither, the previous access is cleared.
    if (!acesso && dm) acesso = std::make_shared<TAcessoDadosDm>(dm);
    cmdPadrao->FAcesso = std::move(acesso);
}

void TfrmPadrao::PreencherCbxFiltro(const std::string& FuncaoOpcoes, QComboBox* cbx)
{
    cmdPadrao->PreencherCbxFiltro(FuncaoOpcoes, cbx);
}

void TfrmPadrao::PermissaoAcesso(const std::string& NomeTabela, QTabWidget* tbc, std::int32_t DefDBTabela,
                                 std::int32_t DmTabela, const std::string& ResourceBusca, bool OpcaoVisualizar,
                                 bool OpcaoEditar, bool OpcaoExcluir, bool ForcarTabControl)
{
    cmdPadrao->PermissaoAcesso(NomeTabela, tbc, DefDBTabela, DmTabela, ResourceBusca, OpcaoVisualizar, OpcaoEditar,
                               OpcaoExcluir, ForcarTabControl);
}

void TfrmPadrao::definirGridPadrao(std::int32_t DefDBTabela, TListViewPadrao* lvw, TBindSource* bds, QWidget* cab,
                                   bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir, bool IsLinkDireto)
{
    cmdPadrao->definirGridPadrao(DefDBTabela, lvw, bds, cab, OpcaoVisualizar, OpcaoEditar, OpcaoExcluir, IsLinkDireto);
    // A heading held by a scroll area (the list screen's) gets the height its rows now need.
    if (cab && cab->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(cab->parentWidget()->parentWidget()))
            area->setFixedHeight(cab->minimumHeight());
}

void TfrmPadrao::definirGridPadraoTGrid(std::int32_t DefDBTabela, QTableView* lgd, TBindSource* bds)
{
    cmdPadrao->definirGridPadraoTGrid(DefDBTabela, lgd, bds);
}

TClassBase& TfrmPadrao::CarregarObjeto(TClassBase& obj, std::int32_t DefDBTabela, TBindSource* bds)
{
    return cmdPadrao->CarregarObjeto(obj, DefDBTabela, bds);
}

TClassBase& TfrmPadrao::DesCarregarObjeto(TClassBase& obj, std::int32_t DefDBTabela, TBindSource* bds)
{
    return cmdPadrao->DesCarregarObjeto(obj, DefDBTabela, bds);
}

std::string TfrmPadrao::RetornarCampoGrid(const std::string& Campo, const std::string& NomeLvw)
{
    return cmdPadrao->RetornarCampoGrid(Campo, NomeLvw);
}

void TfrmPadrao::PreencherListView(TListViewPadrao* lvw, TBindSource* bds)
{
    cmdPadrao->PreencherListView(lvw, bds);
    // Filling the list can change the current item, so the selection hook is run for whatever is
    // current now. That item is null when the list has none.
    if (lvw) AoSelecionarItem(lvw, lvw->currentItem(), lvw->objectName().toStdString());
}

void TfrmPadrao::PreencherListViewItem(TListViewPadrao* lvw, TBindSource* bds, QListWidgetItem* AItem)
{
    cmdPadrao->PreencherListViewItem(lvw, bds, AItem);
    if (lvw) AoPintarItemSelecionado(lvw, AItem, lvw->objectName().toStdString());
}

// Ties a handler, chosen by its text name, to one event slot of the widget. Slots add up over
// several calls: "edtCpfKeyUp" and then "edtCpfExit" leave both active, while a second name for
// the same slot replaces the first. A null widget or an unknown name gives false.
bool TfrmPadrao::AnexarHandler(QWidget* w, const std::string& n)
{
    if (!w) return false;
    // The bound handlers keep this raw pointer, so they must not be called after the screen and
    // its `cmdPadrao` are gone.
    TcmdPadrao* c = cmdPadrao;
    auto& h = c->Handlers(w);
    using std::placeholders::_1;
    using std::placeholders::_2;
    using std::placeholders::_3;
    if (n == "cbxBloqueioKeyDown") h.keyDown = std::bind(&TcmdPadrao::cbxBloqueioKeyDown, c, _1, _2, _3);
    else if (n == "edtCepKeyUp") h.keyUp = std::bind(&TcmdPadrao::edtCepKeyUp, c, _1, _2, _3);
    else if (n == "edtCnpjKeyUp") h.keyUp = std::bind(&TcmdPadrao::edtCnpjKeyUp, c, _1, _2, _3);
    else if (n == "edtCpfKeyUp") h.keyUp = std::bind(&TcmdPadrao::edtCpfKeyUp, c, _1, _2, _3);
    else if (n == "edtTelefoneKeyUp") h.keyUp = std::bind(&TcmdPadrao::edtTelefoneKeyUp, c, _1, _2, _3);
    else if (n == "edtCnaeKeyUp") h.keyUp = std::bind(&TcmdPadrao::edtCnaeKeyUp, c, _1, _2, _3);
    else if (n == "edtCnpjExit") h.exit = std::bind(&TcmdPadrao::edtCnpjExit, c, _1);
    else if (n == "edtCpfExit") h.exit = std::bind(&TcmdPadrao::edtCpfExit, c, _1);
    else if (n == "edtTelefoneExit") h.exit = std::bind(&TcmdPadrao::edtTelefoneExit, c, _1);
    else if (n == "edtEmailExit") h.exit = std::bind(&TcmdPadrao::edtEmailExit, c, _1);
    else if (n == "edtEmailKeyDown") h.keyDown = std::bind(&TcmdPadrao::edtEmailKeyDown, c, _1, _2, _3);
    else if (n == "edtIntegerKeyDown") h.keyDown = std::bind(&TcmdPadrao::edtIntegerKeyDown, c, _1, _2, _3);
    else if (n == "edtCurrencyClick") h.click = std::bind(&TcmdPadrao::edtCurrencyClick, c, _1);
    else if (n == "edtCurrencyChange") h.change = std::bind(&TcmdPadrao::edtCurrencyChange, c, _1);
    else if (n == "edtCurrencyValidating") h.validating = std::bind(&TcmdPadrao::edtCurrencyValidating, c, _1, _2);
    else if (n == "edtCurrencyKeyDown") h.keyDown = std::bind(&TcmdPadrao::edtCurrencyKeyDown, c, _1, _2, _3);
    else if (n == "edtCurrencyExit") {
        h.exit = std::bind(&TcmdPadrao::edtCurrencyExit, c, _1);
        // Besides setting the exit handler, this name marks the widget as a currency input; the
        // percentage names do not.
        TcmdPadrao::MarcarEntradaMoeda(w);
    }
    else if (n == "edtCurrencyPercentualClick") h.click = std::bind(&TcmdPadrao::edtCurrencyPercentualClick, c, _1);
    else if (n == "edtCurrencyPercentualChange") h.change = std::bind(&TcmdPadrao::edtCurrencyPercentualChange, c, _1);
    else if (n == "edtCurrencyPercentualValidating")
        h.validating = std::bind(&TcmdPadrao::edtCurrencyPercentualValidating, c, _1, _2);
    else if (n == "edtCurrencyPercentualKeyDown")
        h.keyDown = std::bind(&TcmdPadrao::edtCurrencyPercentualKeyDown, c, _1, _2, _3);
    else if (n == "edtCurrencyPercentualExit") h.exit = std::bind(&TcmdPadrao::edtCurrencyPercentualExit, c, _1);
    else return false;
    return true;
}

// ---------------------------------------------------------------- required inputs

bool TfrmPadrao::ValidaCamposTag()
{
    // Looks at every control whose tag is 1 and stops at the first empty one: message, focus, then
    // Abort. A refusal is never reported as false, so callers cannot rely on the return value to
    // detect it.
    const QString obrigatorio = QStringLiteral("Campo Obrigatório");
    // The inputs of another screen hosted inside this one (a layout marked "telaHospedada") are
    // that screen's to check, and so are those of a screen this one owns (a picker's own form,
    // created as a child of its caller): never the caller's save.
    auto hospedado = [this](QObject* o) {
        // Climbs from the control towards this screen. Stopping at lytPrincipal matters when this
        // screen is itself hosted: the climb would otherwise go on into the host and take the
        // screen's own inputs for someone else's.
        for (QObject* p = o; p && p != this && p != lytPrincipal; p = p->parent()) {
            if (p->property("telaHospedada").toBool()) return true;
            if (qobject_cast<TfrmPadrao*>(p)) return true;
            // Catches a layout that was moved here from another screen: its parents no longer lead
            // to its owner, but the property set in the constructor still does.
            if (auto* outra = qobject_cast<TfrmPadrao*>(p->property("qv_tela_dona").value<QObject*>()); outra && outra != this)
                return true;
        }
        return false;
    };
    for (QObject* o : Componentes()) {
        if (Tag(o) != 1 || hospedado(o)) continue;
        auto* w = qobject_cast<QWidget*>(o);
        std::string hint = Hint(o).toStdString();
        // The text is trimmed first, so an input holding only spaces counts as empty.
        if (eh<QLineEdit>(o) && trim(static_cast<QLineEdit*>(o)->text()).empty()) {
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.", {hint});
            static_cast<QLineEdit*>(o)->setPlaceholderText(obrigatorio);
        } else if (eh<QComboBox>(o) && (static_cast<QComboBox*>(o)->isEditable()
                                             ? trim(static_cast<QComboBox*>(o)->currentText()).empty()
                                             : static_cast<QComboBox*>(o)->currentIndex() < 0)) {
            // A required list without a chosen item refuses the save like an empty input.
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser selecionado.", {hint});
            static_cast<QComboBox*>(o)->setPlaceholderText(obrigatorio);
        } else if (eh<QPlainTextEdit>(o) && trim(static_cast<QPlainTextEdit*>(o)->toPlainText()).empty()) {
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.", {hint});
        } else if (eh<QDateEdit>(o) && static_cast<QDateEdit*>(o)->text() == QStringLiteral("__/__/____")) {
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.", {hint});
        } else {
            // Skips the focus and Abort below, which the refusing branches share.
            continue;
        }
        if (w) w->setFocus();
        Abort();
    }
    return true;
}

// Checks only the direct children of the given container, not deeper ones. Unlike ValidaCamposTag
// it also checks the format of filled inputs, chosen by their hint, even when they are not
// required.
bool TfrmPadrao::ValidaCamposTagComp(QObject* Componente)
{
    for (QObject* o : Componentes()) {
        if (o->parent() != Componente) continue;
        auto* w = qobject_cast<QWidget*>(o);
        std::string hint = Hint(o).toStdString();
        if (eh<QLineEdit>(o)) {
            std::string texto = trim(static_cast<QLineEdit*>(o)->text());
            if (texto.empty() && Tag(o) == 1) {
                TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.", {hint});
                static_cast<QLineEdit*>(o)->setPlaceholderText(QStringLiteral("Campo Obrigatório"));
                if (w) w->setFocus();
                Abort();
            }
            // An empty optional input passes. The hint must match exactly, including case, for a
            // format check to run: "CNPJ" is checked, "Cnpj" is not.
            if (!texto.empty()) {
                std::string h = Hint(o).toStdString();
                if (h == "CNPJ" && !TFuncoesApoio::ValidaCNPJ(texto)) {
                    TExibirMensagem::Exibir(this, "Alerta#CNPJ inválido! Verifique a digitação.");
                    Abort();
                }
                if (h == "CPF" && !TFuncoesApoio::ValidaCPF(texto)) {
                    TExibirMensagem::Exibir(this, "Alerta#CPF inválido! Verifique a digitação.");
                    Abort();
                }
                if (h == "Email" && !TFuncoesApoio::ValidaEmail(texto)) {
                    TExibirMensagem::Exibir(this, "Alerta#E-mail inválido! Verifique a digitação.");
                    Abort();
                }
            }
        } else if (eh<QComboBox>(o) && Tag(o) == 1 && static_cast<QComboBox*>(o)->currentIndex() == -1) {
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser selecionado.", {hint});
            if (w) w->setFocus();
            Abort();
        } else if (eh<QPlainTextEdit>(o) && Tag(o) == 1 && trim(static_cast<QPlainTextEdit*>(o)->toPlainText()).empty()) {
            TExibirMensagem::Exibir(this, "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.", {hint});
            if (w) w->setFocus();
            Abort();
        }
    }
    return true;
}

// Replaces four characters with pairs, so "a/b=50%" becomes "a!@b@|50|@". None of the pairs
// contains a character that a later pass looks for, so the passes do not disturb each other.
// Whatever decodes the filter has to use the same pairs.
std::string TfrmPadrao::TratarStringFiltro(const std::string& S)
{
    auto troca = [](std::string s, const std::string& de, const std::string& para) {
        std::string out;
        std::size_t i = 0, p;
        while ((p = s.find(de, i)) != std::string::npos) {
            out += s.substr(i, p - i) + para;
            // Jumps past the match, so inserted text is not scanned again. The searched text must
            // not be empty, or the loop would never advance.
            i = p + de.size();
        }
        return out + s.substr(i);
    };
    std::string r = troca(S, "/", "!@");
    r = troca(r, "&", "!~");
    r = troca(r, "=", "@|");
    return troca(r, "%", "|@");
}

// ---------------------------------------------------------------- binding by name

void TfrmPadrao::VincularCamposEdicao(std::int32_t DefDBTabela, const std::string& Prefixo, TBindSource* bds)
{
    DefBancoDados def(DefDBTabela, "");
    // Order is priority: for field "Nome" and prefix "Cli" the search tries "edtCliNome",
    // "edtGBCliNome", "cbxCliNome" and so on, and binds only the first one found. A label is
    // therefore bound only when no edit or combo has the name.
    static const char* prefixos[] = {"edt", "edtGB", "cbx", "cbxGB", "lbl", "chk"};
    auto componentes = Componentes();
    for (const DefCampo& c : def.ListaCampos()) {
        QObject* achado = nullptr;
        for (const char* p : prefixos) {
            QString nome = QString::fromStdString(std::string(p) + Prefixo + c.NomeNaClasse);
            for (QObject* o : componentes)
                if (o->objectName().compare(nome, Qt::CaseInsensitive) == 0) {
                    achado = o;
                    break;
                }
            if (achado) break;
        }
        // A field without a matching control is normal and is skipped without a message.
        if (!achado) continue;
        // The try is inside the loop, so one field that fails to bind is reported and the
        // remaining fields are still bound.
        try {
            auto* w = qobject_cast<QWidget*>(achado);
            bool conhecido = w && (eh<QLineEdit>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                                   qobject_cast<QDateEdit*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w) ||
                                   qobject_cast<QLineEdit*>(w));
            if (!conhecido) {
                TExibirMensagem::Exibir(this, "01 frmPadrao em VincularCamposEdicao tipo de campo não encontrado campo : <S1>",
                                        {Prefixo + c.NomeNaClasse});
                continue;
            }
            cmdPadrao->VincularDBEdit(c.NomeNaClasse, w, bds, c.TipoCampo, c.TamanhoCampo);
        } catch (const std::exception&) {
            TExibirMensagem::Exibir(this, "00 frmPadrao em VincularCamposEdicao ocorreu erro vinculo campo : <S1>",
                                    {Prefixo + c.NomeNaClasse});
        }
    }
}

void TfrmPadrao::HabilitarCamposEdicao(bool Visualizar)
{
    for (QObject* o : Componentes()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        bool entrada = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                       qobject_cast<QDateEdit*>(w) || qobject_cast<QCheckBox*>(w);
        if (!entrada) continue;
        // An editable combo holds its own QLineEdit. Qt disables it together with the combo, so it
        // needs no state of its own here.
        if (w->parent() && qobject_cast<QComboBox*>(w->parent())) continue;  // a combo's own editor
        QString nome = w->objectName().toUpper();
        // A line edit with "REFERENCIA" in its name and a date with "DATACADASTRO" stay disabled
        // even in edit mode. The test is on the upper-cased object name, so renaming such a
        // control can make it editable.
        bool sempreDesabilitado = (qobject_cast<QLineEdit*>(w) && nome.contains(QStringLiteral("REFERENCIA"))) ||
                                  (qobject_cast<QDateEdit*>(w) && nome.contains(QStringLiteral("DATACADASTRO")));
        w->setEnabled(!Visualizar && !sempreDesabilitado);
    }
}

void TfrmPadrao::ApresentarTitulo(const QString& Titulo)
{
    // The selector names the frame because QLabel derives from QFrame: a plain QFrame rule would
    // draw the border around the title label too.
    rtgFrmPadraoTitulo->setStyleSheet(QStringLiteral("QFrame#rtgFrmPadraoTitulo{border:1px solid %1;}").arg(CorCss(0xFFFFD700)));
    lblFrmPadraoTitulo->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFFFFD700)));
    rtgFrmPadraoTitulo->show();
    lblFrmPadraoTitulo->setText(Titulo);
}

void TfrmPadrao::AjusteTamanhoJanela()
{
    // a window opens at the size that shows its content (its size hint, never grown past the
    // screen); a window already larger keeps its size
    if (isWindow()) {
        const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720);
        // Grows to the size hint, cut to the screen, and never shrinks. A 640x480 window with a
        // hint of 900x1200 on a 1280x720 screen becomes 900x720.
        const QSize alvo = size().expandedTo(sizeHint().boundedTo(tela.size()));
        if (alvo != size()) resize(alvo);
    }
    QWidget* p = JanelaPrincipal();
    // Without a main window, or when this is the main window, there is nothing to centre on.
    if (!p || p == this) return;
    int H = p->height(), W = p->width(), L = p->x(), T = p->y();
    // Only the height triggers this, but the width is replaced too. Over a 1000x700 main window, a
    // screen 650 high exceeds 600 and becomes 800x600; the move below then puts it 100 to the
    // right and 50 down from the main window's corner.
    if (height() > H - 100) resize(W - 200, H - 100);
    move(L + (W - width()) / 2, T + (H - height()) / 2);
}

QPixmap TfrmPadrao::BmpCheckSim() const { return imgCheckSim->pixmap(); }
QPixmap TfrmPadrao::BmpCheckNao() const { return imgCheckNao->pixmap(); }

void TfrmPadrao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Runs on each show event, so a screen that is hidden and shown again is sized and centred
    // anew. Work that must happen once does not belong in FormShow.
    Executar(nullptr, [this] { FormShow(); });
}

void TfrmPadrao::FormShow()
{
    AjusteTamanhoJanela();
}
