/*
 * Builds the messages panel, with its bell and counter in the window's header, and keeps its lists
 * in step with the server. PrepararUsuarios fills the user lists and starts the timer; each tick
 * stops it, asks DmMensagem for the records, and the success or error callback starts it again.
 * Live list and history share DmMensagem's table and one success handler, so FMensagemListBox and
 * FMensagemListBoxHistorico must be set before each Buscar to say where the rows go. The two forms
 * write new records through gravar, and the items' buttons change existing ones through
 * FecharMensagem.
 */
#include "uPainelMensagens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <map>
#include <set>

#include "datetime.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDmMensagem.h"
#include "uDmUsuario.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uListaMensagens.h"

namespace {

// Has the same "reference:name" form as the real entries, so refDe reads it as user 0, meaning
// nobody chosen.
const char* const kNaoDefinido = "0:Não Definido";
constexpr int kLargura = 400;

// Takes the number before the first colon: "12:Ana" gives 12. An empty text, or one that does not
// start with a number, gives 0.
std::int32_t refDe(const QString& entrada) { return entrada.section(QLatin1Char(':'), 0, 0).toInt(); }

// Makes a hidden frame with its title and hands its layout back through `l`, where the caller adds
// the fields. The style names the frame by its object name, so the border is not repeated on the
// widgets inside it.
QFrame* forma(QWidget* pai, const char* nome, const QString& titulo, QVBoxLayout*& l)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 6px; }")
                         .arg(QString::fromLatin1(nome), QColor::fromRgba(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO)).name()));
    l = new QVBoxLayout(f);
    auto* t = new QLabel(titulo, f);
    t->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->addWidget(t);
    f->hide();
    return f;
}

TLabelClicavel* botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* b = new TLabelClicavel(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QLabel { color: #2563EB; padding: 3px; } QLabel:disabled { color: #9CA3AF; }"));
    l->addWidget(b);
    return b;
}

} // namespace

TPainelMensagens::TPainelMensagens(QWidget* janela, QWidget* cabecalho, TDmUsuario* usuarios)
    : QFrame(janela), janela_(janela)
{
    (void)usuarios;
    setObjectName(QStringLiteral("rtgMensagem"));
    setStyleSheet(QStringLiteral("QFrame#rtgMensagem { background: #F6F7F9; border-left: 2px solid %1; }")
                      .arg(QColor::fromRgba(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO)).name()));
    DmMensagem = new TDmMensagem(this);
    TimerMensagem = new QTimer(this);
    TimerMensagem->setObjectName(QStringLiteral("TimerMensagem"));
    // The timer is stopped during a read and restarted after it, so the ten seconds count from the
    // end of one read to the start of the next.
    TimerMensagem->setInterval(10000);

    // the bell and its counter, in the header
    btnMensagem = new TLabelClicavel(QStringLiteral("\u2709"), cabecalho);
    // The bell and its counter are children of the header, not of this panel, so their lifetime
    // follows the header's. TocarSinoMensagem therefore holds the bell through a QPointer.
    btnMensagem->setObjectName(QStringLiteral("btnMensagem"));
    btnMensagem->setFixedSize(30, 30);
    btnMensagem->setAlignment(Qt::AlignCenter);
    btnMensagem->setCursor(Qt::PointingHandCursor);
    btnMensagem->setStyleSheet(QStringLiteral("QLabel { background: #16A085; color: white; border: 2px solid white; border-radius: 15px; }"));
    lblCilMensagem = new QLabel(cabecalho);
    lblCilMensagem->setObjectName(QStringLiteral("lblCilMensagem"));
    lblCilMensagem->setStyleSheet(QStringLiteral("QLabel { background: #A01631; color: white; border-radius: 8px; padding: 0 5px; }"));
    lblCilMensagem->hide();
    if (cabecalho && cabecalho->layout()) {
        cabecalho->layout()->addWidget(btnMensagem);
        cabecalho->layout()->addWidget(lblCilMensagem);
    }

    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Tarefas, Mensagens e Alertas."), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    l->addWidget(titulo);
    auto* acoes = new QHBoxLayout();
    lblInserirTarefa = botao(this, acoes, "lblInserirTarefa", QStringLiteral("Inserir Tarefa"));
    lblEnviarMensagem = botao(this, acoes, "lblEnviarMensagem", QStringLiteral("Enviar Mensagem"));
    lblHistorico = botao(this, acoes, "lblHistorico", QStringLiteral("Histórico"));
    l->addLayout(acoes);
    lbMensagem = new QListWidget(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setSelectionMode(QAbstractItemView::NoSelection);
    // The live list and the history frame both get stretch 1. AbrirHistorico and FecharHistorico
    // show one and hide the other, so the visible one takes all the free height.
    l->addWidget(lbMensagem, 1);

    // the task form
    QVBoxLayout* lt = nullptr;
    rtgMensagemTarefaInserir = forma(this, "rtgMensagemTarefaInserir", QStringLiteral("Inserir Tarefa"), lt);
    lblTarefaCriacao = new QLabel(rtgMensagemTarefaInserir);
    lt->addWidget(lblTarefaCriacao);
    edtMensagemTarefaInserirDataProgramacao = new QDateEdit(rtgMensagemTarefaInserir);
    edtMensagemTarefaInserirDataProgramacao->setObjectName(QStringLiteral("edtMensagemTarefaInserirDataProgramacao"));
    edtMensagemTarefaInserirDataProgramacao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtMensagemTarefaInserirDataProgramacao->setCalendarPopup(true);
    cbxMensagemTarefaInserirUsuario = new QComboBox(rtgMensagemTarefaInserir);
    memMensagemTarefaInserirTarefa = new QPlainTextEdit(rtgMensagemTarefaInserir);
    cbxMensagemTarefaInserirRepeticao = new QComboBox(rtgMensagemTarefaInserir);
    // The chosen text itself is stored in the record. "Sem Repetição" must stay first, because
    // InserirTarefa resets the list to index 0, and must keep this spelling, because
    // DescreverMensagem compares it.
    cbxMensagemTarefaInserirRepeticao->addItems({QStringLiteral("Sem Repetição"), QStringLiteral("Mensalmente"),
                                                 QStringLiteral("Semanalmente"), QStringLiteral("Quinzenalmente"),
                                                 QStringLiteral("Diariamente")});
    lblTarefaCriador = new QLabel(rtgMensagemTarefaInserir);
    for (QWidget* w : {static_cast<QWidget*>(edtMensagemTarefaInserirDataProgramacao),
                       static_cast<QWidget*>(cbxMensagemTarefaInserirUsuario),
                       static_cast<QWidget*>(memMensagemTarefaInserirTarefa),
                       static_cast<QWidget*>(cbxMensagemTarefaInserirRepeticao), static_cast<QWidget*>(lblTarefaCriador)})
        lt->addWidget(w);
    auto* bt = new QHBoxLayout();
    TLabelClicavel* cancelarTarefa = botao(rtgMensagemTarefaInserir, bt, "lblCancelarTarefa", QStringLiteral("Cancelar"));
    TLabelClicavel* gravarTarefa = botao(rtgMensagemTarefaInserir, bt, "lblGravarTarefa", QStringLiteral("Gravar"));
    lt->addLayout(bt);
    l->addWidget(rtgMensagemTarefaInserir);

    // the message form
    QVBoxLayout* lm = nullptr;
    rtgMensagemInserir = forma(this, "rtgMensagemInserir", QStringLiteral("Enviar Mensagem"), lm);
    lblMensagemCriacao = new QLabel(rtgMensagemInserir);
    cbxMensagemInserirUsuario = new QComboBox(rtgMensagemInserir);
    memMensagemInserirTarefa = new QPlainTextEdit(rtgMensagemInserir);
    lblMensagemCriador = new QLabel(rtgMensagemInserir);
    lm->addWidget(lblMensagemCriacao);
    lm->addWidget(new QLabel(QStringLiteral("Para"), rtgMensagemInserir));
    lm->addWidget(cbxMensagemInserirUsuario);
    lm->addWidget(new QLabel(QStringLiteral("Mensagem"), rtgMensagemInserir));
    lm->addWidget(memMensagemInserirTarefa);
    lm->addWidget(lblMensagemCriador);
    auto* bm = new QHBoxLayout();
    TLabelClicavel* cancelarMensagem = botao(rtgMensagemInserir, bm, "lblCancelarMensagem", QStringLiteral("Cancelar"));
    TLabelClicavel* enviar = botao(rtgMensagemInserir, bm, "lblEnviar", QStringLiteral("Enviar"));
    lm->addLayout(bm);
    l->addWidget(rtgMensagemInserir);

    // the history
    QVBoxLayout* lh = nullptr;
    rtgMensagemHistorico = forma(this, "rtgMensagemHistorico", QStringLiteral("Histórico Tarefas, Mensagens e Alertas"), lh);
    lh->addWidget(new QLabel(QStringLiteral("Filtro Usuário que interagiu"), rtgMensagemHistorico));
    cbxMensagemHistoricoFiltroUsuario = new QComboBox(rtgMensagemHistorico);
    lh->addWidget(cbxMensagemHistoricoFiltroUsuario);
    auto* ch = new QHBoxLayout();
    chkAlerta = new QCheckBox(QStringLiteral("Alerta"), rtgMensagemHistorico);
    chkMensagem = new QCheckBox(QStringLiteral("Mensagem"), rtgMensagemHistorico);
    chkTarefa = new QCheckBox(QStringLiteral("Tarefa"), rtgMensagemHistorico);
    for (QCheckBox* c : {chkAlerta, chkMensagem, chkTarefa}) {
        // Checked before the toggled signals are connected further down, so setting up the boxes
        // starts no read.
        c->setChecked(true);
        ch->addWidget(c);
    }
    lh->addLayout(ch);
    lh->addWidget(new QLabel(QStringLiteral("*Filtro Limitado a 100 últimas interações"), rtgMensagemHistorico));
    lbHistorico = new QListWidget(rtgMensagemHistorico);
    lbHistorico->setObjectName(QStringLiteral("lbHistorico"));
    lbHistorico->setSelectionMode(QAbstractItemView::NoSelection);
    lh->addWidget(lbHistorico, 1);
    auto* bh = new QHBoxLayout();
    TLabelClicavel* fecharHistorico = botao(rtgMensagemHistorico, bh, "lblFecharHistorico", QStringLiteral("Fechar"));
    lh->addLayout(bh);
    l->addWidget(rtgMensagemHistorico, 1);

    // lists with "0:Não Definido" only; the live list is the one filled
    for (QComboBox* c : {cbxMensagemTarefaInserirUsuario, cbxMensagemInserirUsuario, cbxMensagemHistoricoFiltroUsuario}) {
        // In the history's filter this entry stays at index 0, which FiltroHistorico takes as no
        // filter by user.
        c->addItem(QString::fromUtf8(kNaoDefinido));
        c->setCurrentIndex(0);
    }
    for (QComboBox* c : {cbxMensagemTarefaInserirUsuario, cbxMensagemInserirUsuario, cbxMensagemHistoricoFiltroUsuario,
                         cbxMensagemTarefaInserirRepeticao})
        c->installEventFilter(this);
    // Both lists drawn item by item; a button's click closes (or switches) its record.
    for (QListWidget* lista : {lbMensagem, lbHistorico})
        new TDelegateMensagem(lista, [this](TClassMensagem& m, bool historico) { FecharMensagem(m, historico); });
    // The live list is the target from the start, until FiltroHistorico redirects the rows to the
    // history.
    FMensagemListBox = lbMensagem;
    // The bell's sound: the per-user "som/sino.wav", played by the multimedia layer.
    TocarSom = [this](const std::string& arquivo) {
        // Created at the first ring and kept for the later ones. TocarSom is a replaceable
        // function, so the ringing can be tested or silenced without the multimedia layer.
        if (!sino_) sino_ = new QSoundEffect(this);
        sino_->stop();
        sino_->setSource(QUrl::fromLocalFile(QString::fromStdString(arquivo)));
        sino_->play();
    };
    // Closed means one pixel wide and hidden; btnMensagemClick tells open from closed by this
    // width.
    setFixedWidth(1);
    hide();
    // The panel is placed by hand, not by a layout of the window, so it has to watch the window's
    // resize events itself.
    janela_->installEventFilter(this);

    // Every handler that may reach the server runs through ExecutarHandler. `guarda` is the object
    // whose busy flag stops a second click while the first is handled, so saving, sending and
    // opening the history pass their own label; nullptr means no such flag. The connections copy
    // this lambda because it is local to the constructor.
    auto executar = [this](QObject* guarda, std::function<void()> f) { ExecutarHandler(this, guarda, f); };
    connect(TimerMensagem, &QTimer::timeout, this, [=, this] { executar(nullptr, [this] { TimerMensagemTimer(); }); });
    connect(btnMensagem, &TLabelClicavel::clicked, this, [=, this] { executar(nullptr, [this] { btnMensagemClick(); }); });
    connect(lblInserirTarefa, &TLabelClicavel::clicked, this, [=, this] { executar(nullptr, [this] { InserirTarefa(); }); });
    connect(lblEnviarMensagem, &TLabelClicavel::clicked, this, [=, this] { executar(nullptr, [this] { EnviarMensagemForm(); }); });
    connect(lblHistorico, &TLabelClicavel::clicked, this, [=, this] { executar(lblHistorico, [this] { AbrirHistorico(); }); });
    connect(gravarTarefa, &TLabelClicavel::clicked, this, [=, this] { executar(gravarTarefa, [this] { GravarTarefa(); }); });
    connect(enviar, &TLabelClicavel::clicked, this, [=, this] { executar(enviar, [this] { EnviarMensagem(); }); });
    for (TLabelClicavel* c : {cancelarTarefa, cancelarMensagem})
        connect(c, &TLabelClicavel::clicked, this, [this] {
            // One handler serves both cancel labels: it hides both forms, whichever is open, and
            // gives back the two labels that prepararForma disabled.
            rtgMensagemTarefaInserir->hide();
            rtgMensagemInserir->hide();
            lblInserirTarefa->setEnabled(true);
            lblEnviarMensagem->setEnabled(true);
        });
    connect(fecharHistorico, &TLabelClicavel::clicked, this, [this] { FecharHistorico(); });
    // The visibility test keeps changes made while the history is closed, such as PrepararUsuarios
    // filling the list, from starting a read and redirecting the rows to the history.
    connect(cbxMensagemHistoricoFiltroUsuario, &QComboBox::currentIndexChanged, this,
            [=, this](int) { executar(nullptr, [this] { if (rtgMensagemHistorico->isVisible()) FiltroHistorico(); }); });
    for (QCheckBox* c : {chkAlerta, chkMensagem, chkTarefa})
        connect(c, &QCheckBox::toggled, this, [=, this](bool) { executar(nullptr, [this] { if (rtgMensagemHistorico->isVisible()) FiltroHistorico(); }); });
    // Emitted on Enter or when the field loses the focus, not at each key, so a date half typed is
    // not rejected.
    connect(edtMensagemTarefaInserirDataProgramacao, &QDateEdit::editingFinished, this,
            [=, this] { executar(nullptr, [this] { edtDataProgramacaoExit(); }); });
}

TPainelMensagens::~TPainelMensagens() = default;

// Keeps the panel against the window's right edge, below the 48 pixels left for the header. In a
// 1200 x 800 window an open panel goes to x = 800, y = 48 and is 400 x 752; a window lower than 48
// gives height 0.
void TPainelMensagens::posicionar()
{
    if (!janela_) return;
    const int topo = 48;
    setGeometry(janela_->width() - width(), topo, width(), std::max(0, janela_->height() - topo));
    raise();
}

bool TPainelMensagens::eventFilter(QObject* o, QEvent* e)
{
    // The resize is only observed: the event goes on to the window as usual.
    if (o == janela_ && e->type() == QEvent::Resize) posicionar();
    // The user and repetition lists take the arrow keys only.
    if (qobject_cast<QComboBox*>(o) && e->type() == QEvent::KeyPress) {
        // Returning true swallows the key press, so typing cannot change the entry by its first
        // letter. Tab and Enter are swallowed too while the list has the focus; the mouse still
        // works.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down) return true;
    }
    return QFrame::eventFilter(o, e);
}

void TPainelMensagens::PrepararUsuarios(bool online)
{
    cbxMensagemTarefaInserirUsuario->clear();
    cbxMensagemInserirUsuario->clear();
    const TConfigG* c = GetConfig();
    if (online && c) {
        try {
            TDmUsuario usuarios;
            if (usuarios.Buscar("")) {
                qv::MemTable& t = usuarios.Tabela();
                for (t.first(); !t.eof(); t.next()) {
                    const auto ref = InteiroCampo(&t, "referencia");
                    // The signed-in user is left out of the lists of receivers. nomeUsuario relies
                    // on this when it falls back on that user's own name.
                    if (ref == c->RefUsuario) continue;
                    const QString entrada = QStringLiteral("%1:%2").arg(ref).arg(QString::fromStdString(TextoCampo(&t, "nome")));
                    cbxMensagemTarefaInserirUsuario->addItem(entrada);
                    cbxMensagemInserirUsuario->addItem(entrada);
                    // The history filter list is never cleared: new entries go behind the others.
                    cbxMensagemHistoricoFiltroUsuario->addItem(entrada);
                }
            }
        } catch (...) {
            // the read showed its message; the user lists keep what they had
            TFuncoesApoioSistema::GravarLogFalha("TPainelMensagens (usuários)");
        }
    }
    // Covers the offline start, a failed read and a base with no other user: the two lists are
    // never left empty.
    for (QComboBox* cb : {cbxMensagemTarefaInserirUsuario, cbxMensagemInserirUsuario})
        if (cb->count() == 0) cb->addItem(QString::fromUtf8(kNaoDefinido));
    if (online) TimerMensagem->start();
}

// Starts the wait again after a read or a change; offline it leaves the timer as it is. On a
// running timer start() begins the full interval anew.
void TPainelMensagens::religar()
{
    if (Online()) TimerMensagem->start();
}

void TPainelMensagens::TimerMensagemTimer()
{
    // Offline the polling ends here; it resumes only when something starts the timer again, as
    // religar and PrepararUsuarios do once online.
    if (!Online()) {
        TimerMensagem->stop();
        return;
    }
    // Stopped for as long as the read lasts, so two reads never share the table through the timer,
    // and FecharMensagem, which requires an active timer, refuses clicks meanwhile.
    TimerMensagem->stop();
    // isVisibleTo is still true when only the header around the bell is hidden, so the read is
    // skipped only if the bell itself was hidden. The timer then stays stopped.
    if (!btnMensagem->isVisible() && !btnMensagem->isVisibleTo(btnMensagem->parentWidget())) return;
    FMensagemListBox = lbMensagem;
    FMensagemListBoxHistorico = false;
    const TConfigG* c = GetConfig();
    // The callbacks may run after the panel is gone; through the QPointer they then do nothing.
    QPointer<TPainelMensagens> eu = this;
    try {
        DmMensagem->Buscar(TDmMensagem::FiltroLista(c ? c->RefUsuario : 0, c ? c->VersaoDB : 0),
                           [eu] { if (eu) eu->FuncaoErroBuscarMensagem(); },
                           [eu] { if (eu) ExecutarHandler(eu.data(), nullptr, [&] { eu->FuncaoSucessoBuscarMensagem(); }); });
    } catch (...) {
        // An exception takes the same way as a reported error, so the timer is restarted and the
        // next tick tries again.
        FuncaoErroBuscarMensagem();
    }
}

QString TPainelMensagens::nomeUsuario(std::int32_t ref) const
{
    // The colon belongs to the prefix so that user 1 does not match "12:Ana". The name is
    // everything after the first colon, so a name holding a colon comes back whole.
    const QString prefixo = QString::number(ref) + QLatin1Char(':');
    for (int i = 0; i < cbxMensagemInserirUsuario->count(); ++i)
        if (cbxMensagemInserirUsuario->itemText(i).startsWith(prefixo))
            return cbxMensagemInserirUsuario->itemText(i).section(QLatin1Char(':'), 1);
    // A reference missing from the list gets the signed-in user's name, because PrepararUsuarios
    // keeps that user out of it.
    const TConfigG* c = GetConfig();
    return c ? QString::fromStdString(c->NomeUsuario) : QString();
}

void TPainelMensagens::adicionarItem(const TClassMensagem& m, std::map<std::int32_t, std::string>& nomes)
{
    auto nome = [&](std::int32_t ref) -> const std::string& {
        auto it = nomes.find(ref);
        if (it == nomes.end()) it = nomes.emplace(ref, nomeUsuario(ref).toStdString()).first;
        // A std::map does not move its entries when it grows, so the reference returned for the
        // first name stays valid while the second is looked up in the same call.
        return it->second;
    };
    FMensagemListBox->addItem(
        TDelegateMensagem::CriarItem(m, FMensagemListBoxHistorico, nome(m.Usuario_ref), nome(m.UsuarioCriador_ref)));
}

void TPainelMensagens::mostrarContador(int n)
{
    lblCilMensagem->setText(QString::number(n));
    lblCilMensagem->setVisible(n > 0);
}

void TPainelMensagens::FuncaoSucessoBuscarMensagem()
{
    // Restarts the timer on every way out of this method, including the early return for the
    // history and an exception while reading rows.
    struct Religa {
        TPainelMensagens* p;
        ~Religa() { p->religar(); }
    } religa{this};
    QListWidget* lista = FMensagemListBox;
    const bool historico = FMensagemListBoxHistorico;
    const TConfigG* c = GetConfig();
    const std::int32_t eu = c ? c->RefUsuario : 0;
    int contagem = 0;
    bool adicionou = false;
    // `lidas` holds the references the server returned, `existentes` those already in the list.
    // With 5 and 6 listed and rows 6 and 7 read, 6 is only counted, 7 is added if Mostrar accepts
    // it, the counter shows 2, the bell rings and 5 is removed at the end.
    std::set<int> lidas, existentes;
    std::map<std::int32_t, std::string> nomes;   // users' names looked up once per read
    for (int i = 0; i < lista->count(); ++i) existentes.insert(lista->item(i)->data(Qt::UserRole).toInt());
    // Avoids a repaint for every item added; it must be switched on again before the method
    // returns.
    lista->setUpdatesEnabled(false);
    qv::MemTable& t = DmMensagem->Tabela();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            TClassMensagem m;
            m.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "referencia"));
            // A row without a positive reference is skipped, since the reference is what items are
            // matched and removed by.
            if (m.Referencia < 1) continue;
            lidas.insert(m.Referencia);
            // An item already listed keeps the contents it was made with; only its presence is
            // counted.
            if (existentes.count(m.Referencia)) {
                ++contagem;
                continue;
            }
            m.Tipo = TextoCampo(&t, "tipo");
            m.UsuarioCriador_ref = static_cast<std::int32_t>(InteiroCampo(&t, "usuarioCriador_ref"));
            m.Usuario_ref = static_cast<std::int32_t>(InteiroCampo(&t, "usuario_ref"));
            m.Tarefa = TextoCampo(&t, "tarefa");
            m.Repeticao = TextoCampo(&t, "repeticao");
            m.Status = TextoCampo(&t, "status");
            for (const char* campo : {"dataCriacao", "dataProgramacao"}) {
                const int i = t.fieldIndex(campo);
                // A missing column or a null value gives 0.
                const TDateTime v = i >= 0 && !t.value(i).isNull() ? t.value(i).asDateTime() : 0;
                (std::string(campo) == "dataCriacao" ? m.DataCriacao : m.DataProgramacao) = v;
            }
            if (!TDmMensagem::Mostrar(m, eu, historico)) continue;
            adicionarItem(m, nomes);
            // Keeps a reference that appears twice in one read from getting a second item.
            existentes.insert(m.Referencia);
            ++contagem;
            adicionou = true;
        }
    lista->setUpdatesEnabled(true);
    // The history needs no counter, bell or removal: FiltroHistorico empties its list before each
    // read.
    if (historico) return;
    mostrarContador(contagem);
    if (adicionou) TocarSinoMensagem();
    // Items the server no longer returns go, last to first.
    for (int i = lista->count() - 1; i >= 0; --i)
        if (!lidas.count(lista->item(i)->data(Qt::UserRole).toInt())) delete lista->takeItem(i);
}

// The lists stay as they are; only the wait for the next poll begins again.
void TPainelMensagens::FuncaoErroBuscarMensagem() { religar(); }

void TPainelMensagens::TocarSinoMensagem()
{
    // The bell's tag is 1 while it swings, so new items arriving meanwhile neither restart the
    // animation nor play the sound again.
    if (Tag(btnMensagem) != 0) return;
    const std::filesystem::path som = TFuncoesApoio::PastaUsuario() / "som" / "sino.wav";
    // With an error code exists() reports a failure as false instead of throwing. Without the file
    // the bell still swings, silently.
    std::error_code ec;
    if (TocarSom && std::filesystem::exists(som, ec)) TocarSom(som.string());
    // Four swings of the bell, 100 ms per picture.
    SetTag(btnMensagem, 1);
    // Twelve steps over three pictures, from 100 to 1200 ms. The count has to be a multiple of
    // three: the last step, i = 11, then shows picture 11 % 3 = 2, the envelope the bell rests on,
    // and clears the tag.
    static const char* const passos[] = {"\u21B6", "\u21B7", "\u2709"};
    QPointer<TLabelClicavel> sino = btnMensagem;
    for (int i = 0; i < 12; ++i)
        QTimer::singleShot(100 * (i + 1), this, [sino, i] {
            if (!sino) return;
            sino->setText(QString::fromUtf8(passos[i % 3]));
            if (i == 11) SetTag(sino, 0);
        });
}

void TPainelMensagens::btnMensagemClick()
{
    if (width() <= 10) {
        setFixedWidth(kLargura);
        show();
    } else {
        hide();
        setFixedWidth(1);
    }
    // Comes after the width is changed, because the panel's left edge is worked out from its own
    // width.
    posicionar();
}

void TPainelMensagens::FiltroHistorico()
{
    if (!Online()) return;
    // The success handler only adds to the history and never removes from it, so items left from
    // the previous filter would stay.
    lbHistorico->clear();
    FMensagemListBox = lbHistorico;
    FMensagemListBoxHistorico = true;
    const TConfigG* c = GetConfig();
    const int i = cbxMensagemHistoricoFiltroUsuario->currentIndex();
    // Index 0, and -1 for an empty list, mean no user filter. With "7:Ana" chosen the filter is 7.
    const std::int32_t filtro = i > 0 ? refDe(cbxMensagemHistoricoFiltroUsuario->currentText()) : 0;
    QPointer<TPainelMensagens> eu = this;
    try {
        DmMensagem->Buscar(TDmMensagem::FiltroHistorico(c ? c->RefUsuario : 0, filtro, chkAlerta->isChecked(),
                                                        chkMensagem->isChecked(), chkTarefa->isChecked()),
                           [eu] { if (eu) eu->FuncaoErroBuscarMensagem(); },
                           [eu] { if (eu) ExecutarHandler(eu.data(), nullptr, [&] { eu->FuncaoSucessoBuscarMensagem(); }); });
    } catch (...) {
        FuncaoErroBuscarMensagem();
    }
}

void TPainelMensagens::AbrirHistorico()
{
    if (!Online()) return;
    // No poll should start while the history is being opened. The callback of the history's own
    // read starts the timer again through religar, so the live list goes on being read while
    // hidden.
    TimerMensagem->stop();
    rtgMensagemHistorico->show();
    lbMensagem->hide();
    if (cbxMensagemHistoricoFiltroUsuario->currentIndex() != 0) {
        // The history frame is already shown at this point, so the index change would run
        // FiltroHistorico through the signal and the call below would read a second time.
        QSignalBlocker b(cbxMensagemHistoricoFiltroUsuario);
        cbxMensagemHistoricoFiltroUsuario->setCurrentIndex(0);
    }
    FiltroHistorico();
}

// The live list kept its items while hidden, so it can be shown at once without a new read.
void TPainelMensagens::FecharHistorico()
{
    FMensagemListBox = lbMensagem;
    FMensagemListBoxHistorico = false;
    rtgMensagemHistorico->hide();
    lbMensagem->show();
}

void TPainelMensagens::FecharMensagem(TClassMensagem& Mensagem, bool Historico)
{
    // Only while no poll runs and the server answers.
    if (!Online() || !TimerMensagem->isActive()) return;
    // Keeps a poll from reading while the record is being written; religar below starts the wait
    // again whether or not the write succeeded.
    TimerMensagem->stop();
    // Set before Alterar because the record passed there must already carry the new status.
    Mensagem.Status = TDmMensagem::StatusAoFechar(Mensagem.Status, Historico);
    bool gravou = false;
    try {
        gravou = DmMensagem->Alterar(Mensagem);
    } catch (...) {
        // An exception counts as not written: the item stays in the list with its button, so the
        // user can click again.
        gravou = false;
    }
    QListWidget* lista = Historico ? lbHistorico : lbMensagem;
    if (gravou) {
        // Runs backwards because takeItem shifts the items after the one removed. takeItem also
        // gives up ownership, hence the delete.
        for (int i = lista->count() - 1; i >= 0; --i)
            if (lista->item(i)->data(Qt::UserRole).toInt() == Mensagem.Referencia) delete lista->takeItem(i);
        if (!Historico) mostrarContador(lbMensagem->count());
    }
    religar();
    // The history is read anew because a switched task remains part of it with another button, for
    // instance "Habilitar" after "Desabilitar".
    if (gravou && Historico) FiltroHistorico();
}

void TPainelMensagens::prepararForma(QFrame* forma, QLabel* criacao, QComboBox* usuario, QLabel* criador,
                                     QPlainTextEdit* texto)
{
    const TConfigG* c = GetConfig();
    criacao->setText(QString::fromStdString(qv::formatDateTimeBR(qv::now())));
    // Selects the signed-in user's entry if the list holds it, otherwise the first one.
    int indice = 0;
    for (int i = 0; i < usuario->count(); ++i)
        if (c && refDe(usuario->itemText(i)) == c->RefUsuario) indice = i;
    usuario->setCurrentIndex(indice);
    // For display only: gravar takes the creator and the creation time afresh when the record is
    // saved.
    criador->setText(c ? QStringLiteral("%1:%2").arg(c->RefUsuario).arg(QString::fromStdString(c->NomeUsuario)) : QString());
    texto->clear();
    forma->show();
    // With both labels disabled the second form cannot be opened over the first. Cancelling or
    // gravar enables them again.
    lblInserirTarefa->setEnabled(false);
    lblEnviarMensagem->setEnabled(false);
}

void TPainelMensagens::InserirTarefa()
{
    // The form is built once and reused, so the values of the previous task are reset before it is
    // shown.
    edtMensagemTarefaInserirDataProgramacao->setDate(QDate::currentDate());
    cbxMensagemTarefaInserirRepeticao->setCurrentIndex(0);
    prepararForma(rtgMensagemTarefaInserir, lblTarefaCriacao, cbxMensagemTarefaInserirUsuario, lblTarefaCriador,
                  memMensagemTarefaInserirTarefa);
}

void TPainelMensagens::EnviarMensagemForm()
{
    prepararForma(rtgMensagemInserir, lblMensagemCriacao, cbxMensagemInserirUsuario, lblMensagemCriador,
                  memMensagemInserirTarefa);
}

void TPainelMensagens::edtDataProgramacaoExit()
{
    // Today itself is accepted. An earlier date is reported and then replaced by today, so the
    // field does not keep a past date.
    if (edtMensagemTarefaInserirDataProgramacao->date() < QDate::currentDate()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Data de Programação não pode ser menor do que hoje."});
        edtMensagemTarefaInserirDataProgramacao->setDate(QDate::currentDate());
    }
}

bool TPainelMensagens::gravar(const char* tipo, QComboBox* usuario, QPlainTextEdit* texto, TDateTime programacao,
                              const std::string& repeticao)
{
    // Enables the two labels on every way out, also when Incluir throws; otherwise no form could
    // be opened again after a failed save.
    struct Fim {
        TPainelMensagens* p;
        ~Fim()
        {
            p->lblInserirTarefa->setEnabled(true);
            p->lblEnviarMensagem->setEnabled(true);
        }
    } fim{this};
    const TConfigG* c = GetConfig();
    TClassMensagem m;
    m.Tipo = tipo;
    // The local clock is corrected by DifDataHoraServidor; without a configuration it is used as
    // it is.
    m.DataCriacao = qv::now() + (c ? c->DifDataHoraServidor : 0);
    // A schedule of 0 means none was chosen and takes the creation time, which is how
    // EnviarMensagem calls this.
    m.DataProgramacao = programacao > 0 ? programacao : m.DataCriacao;
    m.UsuarioCriador_ref = c ? c->RefUsuario : 0;
    m.Usuario_ref = refDe(usuario->currentText());
    m.Tarefa = texto->toPlainText().toStdString();
    m.Repeticao = repeticao;
    m.Status = "Ativo";
    return DmMensagem->Incluir(m);
}

bool TPainelMensagens::conferir(QComboBox* usuario, QPlainTextEdit* texto, bool mensagem)
{
    // Trimmed for the test only: a text of nothing but blanks is refused, while an accepted text
    // is saved with its spaces.
    if (texto->toPlainText().trimmed().isEmpty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {mensagem ? "Escreva a mensagem antes de enviá-la." : "Escreva a tarefa antes de gravá-la."});
        texto->setFocus();
        return false;
    }
    // Only a message needs a receiver; a task may be saved with "0:Não Definido", that is, for
    // user 0.
    if (mensagem && refDe(usuario->currentText()) <= 0) {
        // A single entry here means just "0:Não Definido", so the text says there is nobody to
        // choose; with more entries it asks for a choice.
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {usuario->count() > 1 ? "Escolha o usuário que receberá a mensagem."
                                                      : "Não há outro usuário cadastrado para receber a mensagem."});
        return false;
    }
    return true;
}

void TPainelMensagens::GravarTarefa()
{
    // Checked before the form is hidden, so a refused task stays open with what the user typed.
    if (!conferir(cbxMensagemTarefaInserirUsuario, memMensagemTarefaInserirTarefa, false)) return;
    rtgMensagemTarefaInserir->hide();
    const QDate d = edtMensagemTarefaInserirDataProgramacao->date();
    // Nothing is added to the live list here: the new record appears when a later poll reads it.
    gravar("Tarefa", cbxMensagemTarefaInserirUsuario, memMensagemTarefaInserirTarefa,
           qv::encodeDate(d.year(), d.month(), d.day()), cbxMensagemTarefaInserirRepeticao->currentText().toStdString());
}

void TPainelMensagens::EnviarMensagem()
{
    if (!conferir(cbxMensagemInserirUsuario, memMensagemInserirTarefa, true)) return;
    rtgMensagemInserir->hide();
    gravar("Mensagem", cbxMensagemInserirUsuario, memMensagemInserirTarefa, 0, "");
}
