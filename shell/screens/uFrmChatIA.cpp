/*
 * Shows an AI chat in which the user picks a stored conversation, asks a question and reads the
 * answer as bubbles. Conversations and messages are read through DMChatIA into FConversations and
 * FMessages, and the widgets are built from those two vectors. SendQuestion creates a conversation
 * record for a first question, shows and stores the question, then passes it to DMChatIA with a
 * callback that does the same for the answer. Between the two, ocupado_ blocks the screen's other
 * commands. FCurrentConversationId ties messages to their record, and 0 means that no stored
 * conversation is open.
 */
#include "uFrmChatIA.h"

#include <tuple>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDmChatIA.h"

namespace {

// A date of 0, which dataCampo gives for a missing one, becomes empty text, so the row or bubble
// shows no date instead of the type's base date.
QString momento(TDateTime t)
{
    return t > 0 ? QString::fromStdString(qv::formatDateTime("dd/mm/yyyy hh:nn", t)) : QString();
}

// A column that is absent from the result and a null value both give 0, so callers need no check
// of their own.
TDateTime dataCampo(qv::MemTable* t, const char* campo)
{
    const int i = t->fieldIndex(campo);
    return i >= 0 && !t->value(i).isNull() ? t->value(i).asDateTime() : 0;
}

} // namespace

TFrmChatIA::TFrmChatIA(QWidget* owner) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Assistente IA"));
    ApresentarTitulo(QStringLiteral("Assistente IA"));
    DMChatIA = new TDmChatIA(this);
    lytPrincipal->setStyleSheet(QStringLiteral("QWidget#lytPrincipal { background: #F6F7F9; }"));

    auto* corpo = new QWidget(lytPrincipal);
    auto* h = new QHBoxLayout(corpo);
    // left: conversations
    auto* esquerda = new QWidget(corpo);
    esquerda->setFixedWidth(260);
    auto* le = new QVBoxLayout(esquerda);
    auto* botoes = new QHBoxLayout();
    // Each tuple carries the address of a label member, so the loop fills lblNovaConversa and
    // lblAtualizar themselves. The connects further down need both to be set.
    for (auto [rotulo, nome, texto] : {std::tuple{&lblNovaConversa, "lblNovaConversa", "+ Nova conversa"},
                                       std::tuple{&lblAtualizar, "lblAtualizar", "Atualizar"}}) {
        const TBotaoComando b = CriarBotaoComando(esquerda, QStringLiteral("rtg") + QString::fromLatin1(nome) + QStringLiteral("Botao"),
                                                  QString::fromLatin1(nome), QString::fromUtf8(texto));
        *rotulo = b.lbl;
        b.lbl->setCursor(Qt::PointingHandCursor);
        botoes->addWidget(b.rtg);
    }
    le->addLayout(botoes);
    LstConversations = new QListWidget(esquerda);
    LstConversations->setObjectName(QStringLiteral("LstConversations"));
    le->addWidget(LstConversations, 1);
    h->addWidget(esquerda);
    // right: header, messages, question
    auto* direita = new QWidget(corpo);
    auto* ld = new QVBoxLayout(direita);
    auto* cab = new QHBoxLayout();
    lbTitulo = new QLabel(QStringLiteral("Nova conversa"), direita);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    LblStatus = new QLabel(direita);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblStatus->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    cab->addWidget(lbTitulo, 1);
    cab->addWidget(LblStatus);
    ld->addLayout(cab);
    ScrollMessages = new QScrollArea(direita);
    ScrollMessages->setObjectName(QStringLiteral("ScrollMessages"));
    ScrollMessages->setWidgetResizable(true);
    ScrollMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    lytMensagens = new QWidget();
    lytMensagens->setObjectName(QStringLiteral("lytMensagens"));
    auto* lm = new QVBoxLayout(lytMensagens);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(0);
    // This stretch must stay the last item of the layout. It keeps a few bubbles at the top,
    // adicionarBolha inserts just before it, and RedesenharMensagens removes items until it alone
    // is left.
    lm->addStretch(1);
    ScrollMessages->setWidget(lytMensagens);
    ld->addWidget(ScrollMessages, 1);
    auto* pergunta = new QHBoxLayout();
    MemoQuestion = new QPlainTextEdit(direita);
    MemoQuestion->setObjectName(QStringLiteral("MemoQuestion"));
    MemoQuestion->setFixedHeight(70);
    pergunta->addWidget(MemoQuestion, 1);
    auto e = CriarBotaoComando(direita, QStringLiteral("btnEnviar"), QStringLiteral("lblEnviar"), QStringLiteral("Enviar"),
                               0xFF16A085);
    btnEnviar = e.rtg;
    lblEnviar = e.lbl;
    pergunta->addWidget(btnEnviar, 0, Qt::AlignBottom);
    ld->addLayout(pergunta);
    h->addWidget(direita, 1);
    lytPrincipalLayout->addWidget(corpo, 1);

    // eventFilter compares its sender with MemoQuestion and with the viewport of ScrollMessages,
    // so both widgets exist before the filters are installed.
    MemoQuestion->installEventFilter(this);
    ScrollMessages->viewport()->installEventFilter(this);
    connect(lblEnviar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, lblEnviar, [this] { SendQuestion(); }); });
    connect(lblNovaConversa, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblNovaConversa, [this] {
            if (!ocupado_) NovaConversa();
        });
    });
    connect(lblAtualizar, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblAtualizar, [this] {
            if (!ocupado_) CarregarConversas();
        });
    });
    connect(LstConversations, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ExecutarHandler(this, nullptr, [&] {
            // The id comes from the item's UserRole data, put there by CarregarConversas, so the
            // row's position and text play no part in the choice.
            if (!ocupado_ && item) AbrirConversa(item->data(Qt::UserRole).toInt());
        });
    });
    CarregarConversas();
    // Runs after the list is filled, so that the screen opens with no row selected and an empty
    // conversation ready for a question.
    NovaConversa();
}

TFrmChatIA::~TFrmChatIA() = default;

// Reads the conversations of the configured user, or of user 0 when there is no configuration, and
// rebuilds the list widget from them. A failed read leaves the list empty and is not reported from
// here.
void TFrmChatIA::CarregarConversas()
{
    FConversations.clear();
    try {
        const TConfigG* c = GetConfig();
        if (DMChatIA->Buscar("usuario_ref=" + std::to_string(c ? c->RefUsuario : 0))) {
            qv::MemTable& t = DMChatIA->Conversas();
            if (t.active())
                for (t.first(); !t.eof(); t.next())
                    FConversations.push_back({static_cast<std::int32_t>(InteiroCampo(&t, "referencia")),
                                              TextoCampo(&t, "titulo"), dataCampo(&t, "dataCadastro")});
        }
    } catch (...) {
        // Rows read before the failure are dropped too, so a partial list is never shown as if it
        // were complete.
        FConversations.clear();
    }
    LstConversations->clear();
    for (const TChatConversation& c : FConversations) {
        // SendQuestion stores the whole first question as the title, which may span several lines.
        // The row takes its first line and puts the date below: a title of "Oi" and "Tudo bem" on
        // two lines shows "Oi" above the date.
        auto* item = new QListWidgetItem(
            QString::fromStdString(c.Title).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') + momento(c.CreatedAt),
            LstConversations);
        item->setData(Qt::UserRole, c.Id);
        item->setSizeHint(QSize(0, 54));
        // Marks the open conversation again after the rebuild. This does not emit itemClicked, so
        // the conversation is not opened a second time.
        if (c.Id == FCurrentConversationId) LstConversations->setCurrentItem(item);
    }
}

// The id changes before the messages are read. If the read fails, the conversation stays current
// with no messages shown, and the next question is still stored in it.
void TFrmChatIA::AbrirConversa(std::int32_t Id)
{
    FCurrentConversationId = Id;
    FMessages.clear();
    try {
        if (DMChatIA->BuscarMensagem("IA_Conversas_Ref=" + std::to_string(Id))) {
            // A tipo of exactly "user" makes a user message and any other value an assistant one.
            // guardarMensagem writes the matching words, so the two methods must change together.
            qv::MemTable& t = DMChatIA->Mensagens();
            if (t.active())
                for (t.first(); !t.eof(); t.next())
                    FMessages.push_back({TextoCampo(&t, "tipo") == "user" ? TChatMessageRole::mrUser : TChatMessageRole::mrAssistant,
                                         TextoCampo(&t, "texto"), dataCampo(&t, "dataCadastro")});
        }
    } catch (...) {
        FMessages.clear();
    }
    // This title remains when the id is not among the loaded conversations, for example after the
    // list failed to load.
    QString titulo = QStringLiteral("Conversa");
    for (const TChatConversation& c : FConversations)
        if (c.Id == Id) titulo = QString::fromStdString(c.Title);
    lbTitulo->setText(titulo);
    RedesenharMensagens();
}

// Stores nothing. The id of 0 tells SendQuestion to create the record when the first question is
// sent, so an abandoned new conversation leaves no trace.
void TFrmChatIA::NovaConversa()
{
    FCurrentConversationId = 0;
    FMessages.clear();
    LstConversations->clearSelection();
    LstConversations->setCurrentItem(nullptr);
    lbTitulo->setText(QStringLiteral("Nova conversa"));
    LblStatus->clear();
    RedesenharMensagens();
    // The focus waits for the event loop because the constructor also comes through here, before
    // the window is shown. The QPointer covers a memo destroyed in the meantime.
    QPointer<QPlainTextEdit> memo = MemoQuestion;
    QTimer::singleShot(0, this, [memo] {
        if (memo) memo->setFocus();
    });
}

// Takes the conversation that is current at the time of the call. For an answer this is still the
// one of its question, because the screen's commands cannot switch conversations while ocupado_ is
// set.
void TFrmChatIA::guardarMensagem(const TChatMessage& m)
{
    // A conversation that could not be stored keeps its messages on the screen only.
    if (FCurrentConversationId <= 0) return;
    try {
        TClassIA_Mensagens r;
        r.Tipo = m.Role == TChatMessageRole::mrAssistant ? "assistant" : "user";
        r.Texto = m.Text;
        r.IA_Conversas_Ref = FCurrentConversationId;
        r.DataCadastro = qv::now();
        r.Status = "Ativo";
        DMChatIA->IncluirMensagem(r);
    } catch (...) {
        // a message that cannot be stored stays on the screen only
        TFuncoesApoioSistema::GravarLogFalha("TfrmChatIA (gravar mensagem)");
    }
}

// Sets the flag and the widgets together. The flag is still needed, since the handlers and
// SendQuestion test it themselves and SendQuestion is public.
void TFrmChatIA::ocupar(bool sim)
{
    ocupado_ = sim;
    for (QWidget* w : {static_cast<QWidget*>(btnEnviar), static_cast<QWidget*>(MemoQuestion),
                       static_cast<QWidget*>(LstConversations), static_cast<QWidget*>(lblNovaConversa),
                       static_cast<QWidget*>(lblAtualizar)})
        w->setEnabled(!sim);
    LblStatus->setText(sim ? QStringLiteral("Consultando IA...") : QString());
}

// Ignored while an answer is pending or when the text is blank after trimming. Otherwise the steps
// are: create the record if needed, show, store, lock the screen, ask.
void TFrmChatIA::SendQuestion()
{
    if (ocupado_) return;
    const std::string pergunta = qv::trim(MemoQuestion->toPlainText().toStdString());
    if (pergunta.empty()) return;
    if (FCurrentConversationId == 0) {
        TClassIA_Conversas c;
        c.Titulo = pergunta;
        const TConfigG* cfg = GetConfig();
        c.Usuario_Ref = cfg ? cfg->RefUsuario : 0;
        c.DataCadastro = qv::now();
        c.Status = "Ativo";
        try {
            // Referencia is read from c after Incluir, which must have filled it in. When creation
            // fails the id stays 0: the chat goes on unstored, and the next question tries again
            // to create a record, with that question as title.
            FCurrentConversationId = DMChatIA->Incluir(c) ? c.Referencia : 0;
        } catch (...) {
            FCurrentConversationId = 0;
        }
        // Reloaded after the id is set, so that the new conversation appears in the list and is
        // marked as the current one.
        CarregarConversas();
        lbTitulo->setText(QString::fromStdString(pergunta).left(50));
    }
    // Shown before it is stored: storing waits on the server, and a redraw of the list while
    // it waits (a resize) already shows every message of FMessages.
    TChatMessage m{TChatMessageRole::mrUser, pergunta, qv::now()};
    FMessages.push_back(m);
    adicionarBolha(m);
    guardarMensagem(m);
    MemoQuestion->clear();
    ocupar(true);
    // The answer may arrive after the form is gone. The callback therefore holds a QPointer, not
    // this, and does nothing once the form is destroyed.
    QPointer<TFrmChatIA> eu = this;
    DMChatIA->Perguntar(pergunta, [eu](const std::string& resposta) {
        if (!eu) return;
        TChatMessage r{TChatMessageRole::mrAssistant, resposta, qv::now()};
        eu->FMessages.push_back(r);
        eu->adicionarBolha(r);
        eu->guardarMensagem(r);
        // Tested again because storing the answer waits on the server, and the form may be closed
        // during that wait.
        if (!eu) return;
        // Unlocks first, since a disabled question box could not take the focus on the next line.
        eu->ocupar(false);
        eu->MemoQuestion->setFocus();
    });
}

void TFrmChatIA::RedesenharMensagens()
{
    // Keeps a redraw that starts inside another one from deleting widgets that the outer loop is
    // still adding.
    if (desenhando_) return;
    desenhando_ = true;
    lytMensagens->setUpdatesEnabled(false);
    auto* l = static_cast<QVBoxLayout*>(lytMensagens->layout());
    // takeAt passes the layout item to the caller, and deleting the item does not delete its
    // widget, so both are deleted here. The loop stops at the closing stretch.
    while (l->count() > 1) {
        QLayoutItem* item = l->takeAt(0);
        if (item->widget()) delete item->widget();
        delete item;
    }
    for (const TChatMessage& m : FMessages) adicionarBolha(m);
    lytMensagens->setUpdatesEnabled(true);
    desenhando_ = false;
}

// A blank message gets no bubble, although it stays in FMessages. The bubble has a fixed size
// computed from the viewport width: at 800 pixels it is 576 wide (72%), and at 1200 the limit of
// 720 applies instead of 864.
void TFrmChatIA::adicionarBolha(const TChatMessage& m)
{
    if (qv::trim(m.Text).empty()) return;
    const int area = ScrollMessages->viewport()->width();
    const int largura = std::min(static_cast<int>(area * 0.72), 720);
    // Must match the 14px of the label's style sheet below. The height is measured with this font,
    // so a larger label font would cut off the text.
    QFont fonte = font();
    fonte.setPixelSize(14);
    const QRect texto = QFontMetrics(fonte).boundingRect(QRect(0, 0, std::max(largura - 34, 10), 100000),
                                                         Qt::TextWordWrap, QString::fromStdString(m.Text));
    // Adds room for margins and footer to the text height, with a minimum of 78. Text 17 high
    // would give 71 and gets 78; text 51 high gives 105, in a row of 117.
    const int altura = std::max(static_cast<int>(std::ceil(texto.height())) + 54, 78);
    const bool usuario = m.Role == TChatMessageRole::mrUser;

    auto* linha = new QWidget(lytMensagens);
    linha->setObjectName(QStringLiteral("LinhaMensagem"));
    linha->setFixedHeight(altura + 12);
    auto* bolha = new QFrame(linha);
    bolha->setObjectName(QStringLiteral("Bolha"));
    bolha->setStyleSheet(QStringLiteral("QFrame#Bolha { background: %1; border: 1px solid #E1E4EA; border-radius: 8px; }")
                             .arg(usuario ? QStringLiteral("#DCFCE7") : QStringLiteral("#FFFFFF")));
    // Placed by hand, not by a layout, so it does not follow a change of width; eventFilter
    // redraws for that. A user bubble in an area of 800 starts at 800 - 576 - 24 = 200, an
    // assistant one at 4.
    bolha->setGeometry(usuario ? std::max(0, area - largura - 24) : 4, 6, largura, altura);
    auto* lb = new QVBoxLayout(bolha);
    lb->setContentsMargins(12, 8, 12, 6);
    auto* lt = new QLabel(QString::fromStdString(m.Text), bolha);
    lt->setObjectName(QStringLiteral("lblTexto"));
    lt->setWordWrap(true);
    lt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lt->setStyleSheet(QStringLiteral("color: #111827; font-size: 14px; border: none; background: transparent;"));
    lb->addWidget(lt, 1);
    auto* rodape = new QHBoxLayout();
    auto* quando = new QLabel(momento(m.CreatedAt), bolha);
    quando->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px; border: none; background: transparent;"));
    quando->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* copiar = new TLabelClicavel(QStringLiteral("Copiar"), bolha);
    copiar->setObjectName(QStringLiteral("lblCopiar"));
    copiar->setFixedSize(48, 20);
    copiar->setAlignment(Qt::AlignCenter);
    copiar->setCursor(Qt::PointingHandCursor);
    copiar->setStyleSheet(QStringLiteral("color: #2563EB; font-size: 11px; border-radius: 5px; background: transparent;"));
    // The click comes long after this call, when the reference m may no longer be valid, so the
    // handler keeps its own copy of the text.
    const QString conteudo = QString::fromStdString(m.Text);
    connect(copiar, &TLabelClicavel::clicked, copiar, [conteudo] {
        if (QClipboard* c = QApplication::clipboard()) c->setText(conteudo);
    });
    rodape->addWidget(quando, 1);
    rodape->addWidget(copiar);
    lb->addLayout(rodape);
    auto* l = static_cast<QVBoxLayout*>(lytMensagens->layout());
    l->insertWidget(l->count() - 1, linha);
    linha->show();
    // The scroll bar's maximum grows only when the layout has taken in the new row, so the jump to
    // the end waits for the event loop.
    QPointer<QScrollArea> area2 = ScrollMessages;
    QTimer::singleShot(0, this, [area2] {
        if (area2) area2->verticalScrollBar()->setValue(area2->verticalScrollBar()->maximum());
    });
}

bool TFrmChatIA::eventFilter(QObject* o, QEvent* e)
{
    if (o == MemoQuestion && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift+Enter falls through and breaks the line. Plain Enter is consumed even when
        // SendQuestion declines to send, so it never adds a line.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
            ExecutarHandler(this, nullptr, [this] { SendQuestion(); });
            return true;   // sends instead of breaking the line
        }
    }
    // A new width redraws the bubbles, once, after the event that changed it (a bubble being
    // added can itself change the width: redrawing inside that would draw it twice).
    if (o == ScrollMessages->viewport() && e->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(e)->size().width() != static_cast<QResizeEvent*>(e)->oldSize().width() &&
        !redesenhoPendente_) {
        // Several width changes before the timer fires share one redraw. The flag is cleared
        // before redrawing, so a width change caused by the redraw itself can still ask for
        // another.
        redesenhoPendente_ = true;
        QTimer::singleShot(0, this, [this] {
            redesenhoPendente_ = false;
            RedesenharMensagens();
        });
    }
    return TfrmPadrao::eventFilter(o, e);
}
