/*
 * Runs the login screen: it builds the form, loads the remembered logins, tests the connection and
 * hands e-mail, password and company to cmdLogin. The answer comes back through FuncaoErroLogin or
 * FuncaoSucessoLogin. A login may take two passes: when cmdLogin asks for a company, the first
 * pass only fills the company box, and the next click on "Entrar" sends the choice. listaCnpjCpf_
 * carries the company list from a click to its answer and is dropped there. On success the session
 * data goes to DmPrincipal and to the main window, and this form hides. In the NFC-e application
 * the same controls are rearranged by name into a lighter layout.
 */
#include "uFrmLogin.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ucmdLogin.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmPrincipal.h"
#include "uFrmSuporte.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uLoading.h"
#include "uServidorStatus.h"
#include "uSubsistemasPendentes.h"
#include "uTemaClaro.h"
#include "text.h"

// The support screen over the login, modal, freed when it closes.
std::function<void(QWidget*)> TfrmLogin::AbrirSuporte = [](QWidget* dono) {
    TfrmSuporte suporte(dono);
    suporte.ExibirModal();
};

namespace {
// Makes a named row with a horizontal, margin-free layout. The caller fills it through layout()
// and places it in its own parent. The object name matters: PosicionarControle finds the rows by
// it later.
QFrame* linha(QWidget* pai, const char* nome)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    return p;
}

// Whether the server answers for the session's company (false while no company is set).
bool verificarServidorAtual()
{
    TConfigG* c = GetConfig();
    // With no configuration or a company reference of 0 or less there is nobody to ask for, so the
    // server is not contacted at all.
    if (!c || c->RefCliente <= 0) return false;
    try {
        return ServidorOnline(c->RefCliente, false);
    } catch (...) {
        // a check that cannot run counts as a server that does not answer
        return false;
    }
}

// Counts digits only, so a masked and an unmasked document give the same number: "123.456.789-01"
// and "12345678901" both count 11.
std::size_t contarDigitos(const QString& s)
{
    std::size_t n = 0;
    for (QChar ch : s)
        if (ch.isDigit()) ++n;
    return n;
}
} // namespace

// Builds the standard layout completely before anything else. The light theme and the event filter
// both work on these controls, so they come after the last one is created.
TfrmLogin::TfrmLogin(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(464, 295);
    setWindowTitle(QStringLiteral("Login"));

    Glyph1 = new QLabel(this);
    Glyph1->setObjectName(QStringLiteral("Glyph1"));
    Glyph1->setGeometry(7, 7, 450, 280);
    Glyph1->setScaledContents(true);
    // The global image set may not exist yet when the form is built; the built-in picture stands
    // in for it.
    Glyph1->setPixmap(Imagens ? Imagens->Imagem(0) : TImagens::ImagemPadrao(0));

    auto* conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("lytConteudo"));
    conteudo->setGeometry(57, 106, 350, 172);
    // The e-mail box keeps the style's own frame and arrow (a style sheet on a combo box draws
    // its drop-down outside the rounded field); the inputs are white with dark text.
    conteudo->setStyleSheet(QStringLiteral(
        "QLineEdit#edtSenha { background: white; color: black; border: 1px solid #B0B0B0; border-radius: 4px;"
        " padding: 2px 4px; min-height: 22px; }"));
    auto* lc = new QVBoxLayout(conteudo);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(4);

    Panel1 = linha(conteudo, "Panel1");
    cbxLogin = new QComboBox(Panel1);
    cbxLogin->setObjectName(QStringLiteral("cbxLogin"));
    cbxLogin->setEditable(true);
    // Keeps typed text out of the drop-down list, which holds just the remembered logins.
    cbxLogin->setInsertPolicy(QComboBox::NoInsert);
    // This hint is real text in the box, not a Qt placeholder. eventFilter therefore compares the
    // box with kTextoEmail to know whether it still has to be emptied, and the grey colour tells
    // it apart from a typed login.
    cbxLogin->setEditText(QString::fromUtf8(kTextoEmail));
    cbxLogin->lineEdit()->setStyleSheet(QStringLiteral("color: #8D8C8C;"));
    cbxLogin->setMinimumHeight(28);
    Panel1->layout()->addWidget(cbxLogin);
    lc->addWidget(Panel1);

    Panel2 = linha(conteudo, "Panel2");
    edtSenha = new QLineEdit(Panel2);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setPlaceholderText(QStringLiteral("Digite aqui sua senha"));
    QAction* mostrar = edtSenha->addAction(QIcon(), QLineEdit::TrailingPosition);
    mostrar->setText(QStringLiteral("\U0001F441"));
    mostrar->setToolTip(QStringLiteral("Mostrar senha"));
    mostrar->setCheckable(true);
    connect(mostrar, &QAction::toggled, this,
            [this](bool on) { edtSenha->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    Panel2->layout()->addWidget(edtSenha);
    lc->addWidget(Panel2);

    Panel3 = linha(conteudo, "Panel3");
    cbxCnpjCpf = new QComboBox(Panel3);
    cbxCnpjCpf->setObjectName(QStringLiteral("cbxCnpjCpf"));
    cbxCnpjCpf->setEditable(false);   // only the drop-down list selects
    cbxCnpjCpf->setPlaceholderText(QStringLiteral("Cnpj ou Cpf"));
    cbxCnpjCpf->setMinimumHeight(28);
    Panel3->layout()->addWidget(cbxCnpjCpf);
    // Stays hidden until FuncaoSucessoLogin finds that a company has to be chosen.
    Panel3->setVisible(false);
    lc->addWidget(Panel3);

    lblErro = new QLabel(conteudo);
    lblErro->setObjectName(QStringLiteral("lblErro"));
    lblErro->setAlignment(Qt::AlignCenter);
    // Red on a light strip: readable over the dark background picture.
    lblErro->setStyleSheet(QStringLiteral(
        "QLabel { color: #BB1B3B; font-size: 12px; font-weight: bold; background: rgba(255, 255, 255, 230);"
        " border-radius: 4px; padding: 1px 4px; }"
        "QLabel[text=\"\"] { background: transparent; }"));
    lblErro->setWordWrap(true);
    lblErro->setVisible(false);
    lc->addWidget(lblErro);

    auto* botoes = linha(conteudo, "lytBotoes");
    auto logar = CriarBotaoComando(botoes, QStringLiteral("btnLogar"), QStringLiteral("lblbtnLogar"),
                                   QStringLiteral("Entrar"), 0xFF16A085);
    // The helper returns a frame and its label: the frame goes into the layout, and the label is
    // what the click handlers are connected to.
    btnLogar = logar.rtg;
    lblbtnLogar = logar.lbl;
    auto sair = CriarBotaoComando(botoes, QStringLiteral("btnSair"), QStringLiteral("lvlbtnSair"),
                                  QStringLiteral("Sair"), 0xFFA01631);
    btnSair = sair.rtg;
    lvlbtnSair = sair.lbl;
    for (QFrame* b : {btnLogar, btnSair}) {
        b->setMinimumHeight(30);
        // The cast is unchecked, so a button added to this loop must really be a
        // TRetanguloComando.
        static_cast<TRetanguloComando*>(b)->DefinirRaio(5);
        botoes->layout()->addWidget(b);
    }
    lc->addWidget(botoes);

    // The two links, one per row so that neither is cut, drawn as links.
    auto* rodape = new QWidget(conteudo);
    rodape->setObjectName(QStringLiteral("lytRodape"));
    auto* lr = new QVBoxLayout(rodape);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(1);
    Panel6 = linha(rodape, "Panel6");
    Label4 = new TLabelClicavel(QStringLiteral("Resetar a senha"), Panel6);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setCursor(Qt::PointingHandCursor);
    Panel6->layout()->addWidget(Label4);
    Panel4 = linha(rodape, "Panel4");
    Label1 = new TLabelClicavel(QStringLiteral("Clique aqui"), Panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label2 = new QLabel(QStringLiteral("em caso de problemas com o acesso"), Panel4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Panel4->layout()->addWidget(Label1);
    Panel4->layout()->addWidget(Label2);
    // The stretch goes in after the labels and takes the spare width, which keeps the links
    // together at the left. The cast relies on linha giving each row a QHBoxLayout.
    static_cast<QHBoxLayout*>(Panel6->layout())->addStretch(1);
    static_cast<QHBoxLayout*>(Panel4->layout())->addStretch(1);
    lr->addWidget(Panel6);
    lr->addWidget(Panel4);
    rodape->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: transparent; font-size: 11px; }"
        "QLabel#Label4, QLabel#Label1 { color: #8FD3FF; text-decoration: underline; }"));
    Label4->setToolTip(QStringLiteral("Gera uma nova senha para o e-mail informado"));
    lc->addWidget(rodape);

    if (auto* tela = QGuiApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());

    // Held by a raw pointer and deleted in the destructor.
    cmdLogin = new TCmdLogin();
    cmdLogin->EncerrarAplicacao = [] { TerminarAplicacao(); };

    // Finds the controls by object name, so each of them must already exist and be named here.
    AplicarTemaLoginClaro();

    // An editable combo box has an inner line edit that receives events of its own, for example
    // mouse presses, so both objects are watched.
    cbxLogin->installEventFilter(this);
    cbxLogin->lineEdit()->installEventFilter(this);
    edtSenha->installEventFilter(this);
    cbxCnpjCpf->installEventFilter(this);
    connect(cbxLogin, &QComboBox::editTextChanged, this, [this](const QString&) { limparErro(); });
    connect(lblbtnLogar, &TLabelClicavel::clicked, this, [this] { btnLogarClick(); });
    connect(lvlbtnSair, &TLabelClicavel::clicked, this, [this] { btnSairClick(); });
    connect(Label4, &TLabelClicavel::clicked, this, [this] { lblResetarSenhaClick(); });
    connect(Label1, &TLabelClicavel::clicked, this, [this] { Panel4Click(); });
    frmLogin = this;
}

TfrmLogin::~TfrmLogin()
{
    // Clears the global pointer only while it still points to this form; a form created later
    // keeps its own entry.
    if (frmLogin == this) frmLogin = nullptr;
    delete cmdLogin;
}

// Empties the text but leaves the label's visibility alone. It runs on each change of the login
// text, so code that alters the login box must set its error message afterwards.
void TfrmLogin::limparErro() { lblErro->setText(QString()); }

void TfrmLogin::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimising.
    // Skipping them keeps FormShow, with its list reload and connection test, to the shows made by
    // the program.
    if (e->spontaneous()) return;
    ExecutarHandler(this, nullptr, [this] { FormShow(); });
}

void TfrmLogin::FormShow()
{
    // 1.
    Panel3->setVisible(false);
    cbxLogin->setFocus();
    // 2. remembered logins
    try {
        // Must run before the connection test reports: refilling the box changes its text, and
        // that empties lblErro through editTextChanged.
        CarregarLoginsLembrados(TFuncoesApoio::BuscarArquivoSVIni());
    } catch (...) {
        // An unreadable list leaves the box as it is.
    }
    // 3.-5. connection test
    const TTesteAcesso t = TFuncoesApoio::TesteComunicacao();
    if (t.AcessoOk) {
        cmdLogin->DataServidor();
    } else {
        // Offline login is offered only where it exists; otherwise the user is told what to do.
        lblErro->setText(LoginOffline().Disponivel()
                             ? QStringLiteral("Servidor indisponível. Login offline habilitado.")
                             : QStringLiteral("Servidor indisponível. Verifique a conexão e tente novamente."));
        lblErro->setVisible(true);
    }
}

// Replaces the drop-down list, skipping empty entries. For {"", "x", "y"} two logins are added,
// "x" is shown and the focus goes to the password. With exactly one login the focus is left where
// it was, and with none the e-mail hint returns.
void TfrmLogin::CarregarLoginsLembrados(const std::vector<std::string>& lista)
{
    cbxLogin->clear();
    int adicionados = 0;
    for (const std::string& s : lista) {
        if (s.empty()) continue;
        cbxLogin->addItem(QString::fromStdString(s));
        ++adicionados;
    }
    if (adicionados > 0) {
        cbxLogin->setCurrentIndex(0);
        // Drops the grey of the hint, since the box now holds a real login.
        cbxLogin->lineEdit()->setStyleSheet(QString());
    } else {
        cbxLogin->setEditText(QString::fromUtf8(kTextoEmail));
    }
    if (adicionados > 1) edtSenha->setFocus();
}

void TfrmLogin::GravarLoginLembrado() { TFuncoesApoio::GravaArquivoSVIni(Std(cbxLogin->currentText())); }

void TfrmLogin::btnSairClick() { TerminarAplicacao(); }

void TfrmLogin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        btnSairClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles the keys and clicks of the input boxes before the boxes see them. Returning true
// swallows the event; the others go on to the control, so the key that removes the hint is still
// typed into the emptied box.
bool TfrmLogin::eventFilter(QObject* o, QEvent* e)
{
    const bool login = o == cbxLogin || o == cbxLogin->lineEdit();
    if (login) {
        const bool exato = cbxLogin->currentText() == QString::fromUtf8(kTextoEmail);
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) {
            if (exato) {
                cbxLogin->setEditText(QString());
                cbxLogin->lineEdit()->setStyleSheet(QString());
            }
        }
        if (e->type() == QEvent::KeyPress) {
            limparErro();
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                // Enter moves on only when a login is present. If the box still held the hint, the
                // step above has just emptied it, so the focus stays here.
                if (!cbxLogin->currentText().isEmpty()) edtSenha->setFocus();
                return true;
            }
        }
        if (e->type() == QEvent::FocusOut && o == cbxLogin->lineEdit()) cbxLoginExit();
    } else if (o == edtSenha && e->type() == QEvent::KeyPress) {
        limparErro();
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // An empty password starts no login, yet the Enter key is consumed all the same.
            if (!edtSenha->text().isEmpty()) btnLogarClick();
            return true;
        }
    } else if (o == cbxCnpjCpf) {
        if (e->type() == QEvent::FocusOut) cbxCnpjCpfExit();
    }
    return QWidget::eventFilter(o, e);
}

void TfrmLogin::cbxLoginExit()
{
    // Logins are kept in lower case: "X@Y" becomes "x@y". The box is rewritten only if that
    // changes it, and an empty box gets the grey hint back.
    const QString t = cbxLogin->currentText().toLower();
    if (t.isEmpty()) {
        cbxLogin->setEditText(QString::fromUtf8(kTextoEmail));
        cbxLogin->lineEdit()->setStyleSheet(QStringLiteral("color: #8D8C8C;"));
    } else if (t != cbxLogin->currentText()) {
        cbxLogin->setEditText(t);
    }
}

// Rewrites the selected company in place with its document mask. The digits are extracted first,
// so an item that is already masked goes through the same path.
void TfrmLogin::cbxCnpjCpfExit()
{
    const int i = cbxCnpjCpf->currentIndex();
    if (i < 0) return;
    const std::string texto = Std(cbxCnpjCpf->itemText(i));
    const std::string digitos = TFuncoesApoio::SoNumero(texto);
    // The digit count picks the mask: 11 digits, a CPF, are below 12 and take the first one; 14
    // digits, a CNPJ, take the second.
    const std::string mascarado = contarDigitos(cbxCnpjCpf->itemText(i)) < 12
                                      ? TFuncoesApoio::FormatarMascaraEdicao(digitos, "999.999.999-99;0")
                                      : TFuncoesApoio::FormatarMascaraEdicao(digitos, "99.999.999/9999-99;0");
    cbxCnpjCpf->setItemText(i, QString::fromStdString(mascarado));
}

void TfrmLogin::btnLogarClick()
{
    // Each attempt starts with a new list, so companies from an earlier attempt cannot mix with
    // this one.
    ExecutarHandler(this, lblbtnLogar, [this] {
        // 1.-2. a fresh company list; the chosen company
        listaCnpjCpf_ = std::make_shared<std::vector<std::string>>();
        std::string atual;
        // Stays empty on a first attempt, when the box has no items. After the request to choose a
        // company it carries the user's selection.
        if (cbxCnpjCpf->count() > 0 && cbxCnpjCpf->currentIndex() >= 0) atual = Std(cbxCnpjCpf->currentText());
        // 3.
        TLoading::Show(this, QStringLiteral("Aguarde..."));
        // 4.
        auto lista = listaCnpjCpf_;
        // The local lista shares ownership of the vector and keeps it alive for the whole call,
        // even when a callback resets listaCnpjCpf_ meanwhile. Each callback has its own
        // ExecutarHandler, because it may run after this handler has ended.
        cmdLogin->VerificaAcessoSistema(Std(cbxLogin->currentText()), Std(edtSenha->text()),
                                        [this] { ExecutarHandler(this, nullptr, [this] { FuncaoErroLogin(); }); },
                                        [this] { ExecutarHandler(this, nullptr, [this] { FuncaoSucessoLogin(); }); },
                                        atual, *lista);
    });
}

void TfrmLogin::FuncaoErroLogin()
{
    TLoading::Hide();
    listaCnpjCpf_.reset();
    // A refused login leaves no session: a main window still open (a company switch that was
    // refused) would work on no company, so the login screen takes its place.
    if (frmPrincipalBase && frmPrincipalBase->isVisible()) {
        frmPrincipalBase->hide();
        // This show is not spontaneous, so FormShow runs again: the remembered logins are reloaded
        // and the connection is tested.
        show();
        raise();
        activateWindow();
    }
}

// Ends in one of two ways: it asks for a company and returns with the form still open, or it
// completes the session and hides the form. What follows the early return, such as remembering the
// login, therefore waits for the final pass.
void TfrmLogin::FuncaoSucessoLogin()
{
    // 1. the company list into the box
    TLoading::Hide();
    cbxCnpjCpf->clear();
    if (listaCnpjCpf_)
        for (const std::string& s : *listaCnpjCpf_) cbxCnpjCpf->addItem(QString::fromStdString(s));
    // Selects the first company, or none when the list is empty, in which case currentText is
    // empty below.
    cbxCnpjCpf->setCurrentIndex(cbxCnpjCpf->count() > 0 ? 0 : -1);
    listaCnpjCpf_.reset();
    // Handles pending events now, so the screen can repaint without the loading notice before a
    // message opens.
    QCoreApplication::processEvents();
    // 2. a company must be chosen
    if (cmdLogin->SelecionarCnpjCpf) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione o CNPJ/CPF e clique em Logar");
        lblErro->setText(QStringLiteral("Selecione o CNPJ/CPF e clique em Logar"));
        lblErro->setVisible(true);
        auto* l = static_cast<QBoxLayout*>(Panel1->parentWidget()->layout());
        l->removeWidget(Panel3);
        l->insertWidget(l->indexOf(Panel1), Panel3);
        Panel3->setVisible(true);
        // Hiding keeps the contents: the next btnLogarClick reads the same e-mail and password
        // again and adds the chosen company.
        Panel1->setVisible(false);
        Panel2->setVisible(false);
        return;
    }
    // 3.
    try {
        // Reached only after an accepted login with its company settled, so a refused e-mail is
        // not added here.
        GravarLoginLembrado();
    } catch (...) {
        // the login goes on; the next one offers the list as it was
        TFuncoesApoioSistema::GravarLogFalha("TfrmLogin.GravarLoginLembrado");
    }
    // 4.
    if (DmPrincipal) DmPrincipal->BaseCnpj = TFuncoesApoio::RetirarMascaraCnpjCpf(Std(cbxCnpjCpf->currentText()));
    // 5. the main window's company box
    if (frmPrincipalBase) {
        // Refilling the box would otherwise emit index changes as if the user had switched
        // company. The blocker lasts to the end of this block, so it also covers the final
        // selection.
        QSignalBlocker bloqueio(frmPrincipalBase->cbxCnpjCpf);
        frmPrincipalBase->cbxCnpjCpf->clear();
        for (int i = 0; i < cbxCnpjCpf->count(); ++i) frmPrincipalBase->cbxCnpjCpf->addItem(cbxCnpjCpf->itemText(i));
        frmPrincipalBase->cbxCnpjCpf->setCurrentIndex(cbxCnpjCpf->currentIndex());
    }
    // 6.
    const bool servidor = verificarServidorAtual();
    // 7.
    if (!cmdLogin->isAberto && frmPrincipalBase) {
        // Comes before the hide() at the end, so the main window is already up when the login
        // disappears.
        frmPrincipalBase->showMaximized();
        // Without a server the table update and the prerequisite check are skipped and the main
        // window opens anyway. The second test covers an application that was ended while the
        // window was being shown.
        if (servidor && !AplicacaoTerminada()) {
            frmPrincipalBase->AtualizaTabelas();
            std::string prerequisito;
            if (DmPrincipal) {
                try {
                    prerequisito = DmPrincipal->VerificarPrerequisito();
                } catch (...) {
                    // A check that fails counts as having nothing to report, so it does not stop
                    // the login.
                    prerequisito.clear();
                }
            }
            if (!QString::fromStdString(prerequisito).trimmed().isEmpty())
                TExibirMensagem::Exibir(this, "Alerta#<S1>", {prerequisito});
        }
    }
    // 9.
    hide();
}

void TfrmLogin::lblResetarSenhaClick()
{
    ExecutarHandler(this, Label4, [this] {
        // Trimmed before validation, so spaces around a pasted address do not matter.
        const std::string email = Std(cbxLogin->currentText().trimmed());
        if (email.empty() || !TFuncoesApoio::ValidaEmail(email)) {
            TExibirMensagem::Exibir(this, "Alerta#Preencha o usuário com o email!");
            return;
        }
        // Any answer other than mrSim leaves the password unchanged.
        if (TExibirMensagem::Exibir(this, "Confirma#A senha atual será substituída e a nova será enviada por email.\r"
                                          "Confirma o envio de nova senha para acesso?") != mrSim)
            return;
        std::string aviso;
        if (DmPrincipal && DmPrincipal->ResetarSenha(email, &aviso)) {
            // A server that sends no e-mail (the stand-in) says where the new password is instead.
            if (!qv::trim(aviso).empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {aviso});
            else TExibirMensagem::Exibir(this, "Aviso#Senha alterada e enviada por email!");
        }
    });
}

void TfrmLogin::Panel4Click()
{
    ExecutarHandler(this, Label1, [this] {
        // AbrirSuporte is a replaceable function; when it is empty the click does nothing.
        if (AbrirSuporte) AbrirSuporte(this);
    });
}

// Creates a caption without a position; the caller sets it on the returned label. The height is
// fixed here, so the height in the caller's setGeometry has to be the same, as in 40 and 40 for
// the title.
QLabel* TfrmLogin::CriarRotulo(QWidget* pai, const QString& nome, const QString& texto, int altura, QRgb cor, int tamanho)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setFixedHeight(altura);
    // Lets clicks pass through the caption to whatever lies under it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setWordWrap(true);
    AplicarFonte(l, cor, tamanho);
    return l;
}

// Takes a control out of its layout and puts it at a fixed place in pai, keeping its shown or
// hidden state. The control is looked up by name among the form's descendants; an unknown name, or
// the form's own, does nothing.
void TfrmLogin::PosicionarControle(const QString& nome, QWidget* pai, int x, int y, int largura, int altura)
{
    QWidget* w = nome == objectName() ? nullptr : findChild<QWidget*>(nome);
    if (!w) return;
    if (QWidget* antigo = w->parentWidget(); antigo && antigo->layout()) antigo->layout()->removeWidget(w);
    // setParent hides the widget, so its state is saved first. isHidden is used because isVisible
    // would be false for each control while the form itself has not been shown; this way Panel3
    // stays hidden and the others come back.
    const bool visivel = !w->isHidden();
    w->setParent(pai);
    // Lifts the earlier size limits, such as the buttons' minimum height, because setGeometry
    // would be clamped to them.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->setGeometry(x, y, largura, altura);
    // A command button's label covers it whole.
    if (qobject_cast<QFrame*>(w) && !w->layout())
        for (QWidget* filho : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            filho->setGeometry(0, 0, largura, altura);
    w->setVisible(visivel);
}

// Converts the finished standard form to the light layout. The brand panel's name serves as the
// mark that this was done, so a second call returns at once.
void TfrmLogin::AplicarTemaLoginClaro()
{
    // 1. only in the NFC-e application, once
    if (!AplicativoNFCe() || findChild<QWidget*>(QStringLiteral("ClaraLoginMarca"))) return;
    // 2. the form
    setAttribute(Qt::WA_TranslucentBackground, false);
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // selector below names frmLogin, so the colour is not applied to the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#frmLogin { background: %1; }").arg(QColor::fromRgba(TemaClaro::Fundo).name()));
    // The coordinates below assume this size: the brand panel takes 0 to 280 and the inputs 320 to
    // 720, which leaves 40 on either side of them.
    setFixedSize(760, 540);
    // 3. the existing controls on the form
    PosicionarControle(QStringLiteral("Panel1"), this, 320, 142, 400, 44);
    // Gets the same rectangle as Panel1, so the two would overlap if both were visible.
    PosicionarControle(QStringLiteral("Panel3"), this, 320, 142, 400, 44);
    PosicionarControle(QStringLiteral("Panel2"), this, 320, 230, 400, 44);
    PosicionarControle(QStringLiteral("lblErro"), this, 320, 282, 400, 54);
    // The two buttons share the input width: 320 + 284 = 604, a gap of 12, then 616 + 104 = 720.
    PosicionarControle(QStringLiteral("btnLogar"), this, 320, 346, 284, 44);
    PosicionarControle(QStringLiteral("btnSair"), this, 616, 346, 104, 44);
    PosicionarControle(QStringLiteral("Panel6"), this, 320, 438, 400, 28);
    PosicionarControle(QStringLiteral("Panel4"), this, 320, 484, 90, 28);
    // Label2 is lifted out of Panel4 and placed beside it, since Panel4 is now only 90 wide. Its
    // width ends on the common right edge: 412 + 308 = 720.
    PosicionarControle(QStringLiteral("Label2"), this, 412, 484, 308, 28);
    // Hidden only after the controls have moved to the form; one still inside would disappear with
    // it.
    if (QWidget* resto = findChild<QWidget*>(QStringLiteral("lytConteudo"))) resto->hide();
    // 4. no background picture
    Glyph1->hide();
    // 5. the brand panel with the edition's logo
    auto* marca = new QFrame(this);
    // The check at the top of this method searches for this name, so the two must change together.
    marca->setObjectName(QStringLiteral("ClaraLoginMarca"));
    marca->setGeometry(0, 0, 280, 540);
    marca->setStyleSheet(QStringLiteral("QFrame#ClaraLoginMarca { background: %1; border: none; }")
                             .arg(QColor::fromRgba(CorDestaqueEdicao()).name(QColor::HexArgb)));
    auto* logo = new QLabel(marca);
    logo->setObjectName(QStringLiteral("ClaraLoginLogo"));
    logo->setGeometry(24, 60, 232, 100);
    logo->setScaledContents(true);
    logo->setPixmap(Imagens ? Imagens->Imagem(1) : TImagens::ImagemPadrao(1));
    // A new child is stacked above its siblings; this puts the panel behind the controls.
    marca->lower();
    // 6. texts
    CriarRotulo(marca, QStringLiteral("ClaraLoginProduto"), QStringLiteral("NFC-e"), 40, TemaClaro::Branco, 24)
        ->setGeometry(28, 204, 224, 40);
    CriarRotulo(marca, QStringLiteral("ClaraLoginDescricao"), QStringLiteral("Frente de caixa"), 64, TemaClaro::Branco, 18)
        ->setGeometry(28, 256, 224, 64);
    CriarRotulo(this, QStringLiteral("ClaraLoginTitulo"), QStringLiteral("Acesse sua conta"), 40, TemaClaro::Texto, 24)
        ->setGeometry(320, 38, 400, 40);
    // Each caption ends 4 above its input: 112 + 26 = 138 against 142 here, and 200 + 26 = 226
    // against 230 for the password.
    CriarRotulo(this, QStringLiteral("ClaraLoginUsuario"), QStringLiteral("Email / empresa"), 26, TemaClaro::Secundario, 14)
        ->setGeometry(320, 112, 400, 26);
    CriarRotulo(this, QStringLiteral("ClaraLoginSenha"), QStringLiteral("Senha"), 26, TemaClaro::Secundario, 14)
        ->setGeometry(320, 200, 400, 26);
    // 8. the whole form
    AplicarTemaClaro(this);
    // 9. fonts that the restyling must not change
    AplicarFontePorNome(this, QStringLiteral("ClaraLoginProduto"), TemaClaro::Branco, 24);
    AplicarFontePorNome(this, QStringLiteral("ClaraLoginDescricao"), TemaClaro::Branco, 18);
    AplicarFontePorNome(this, QStringLiteral("lblErro"), TemaClaro::Remover, 13);
    lblErro->setWordWrap(true);
    // 11. centred on the work area of its screen
    if (auto* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Repeats the centring because the constructor's move used the smaller size. On a work
        // area of 1366 by 728 the offsets are 303 and 94. On one only 700 wide the offset would be
        // -30, and the lower limit of 0 keeps the left edge on the screen.
        move(area.left() + std::max(0, (area.width() - width()) / 2), area.top() + std::max(0, (area.height() - height()) / 2));
    }
}
