#include "uComponentes.h"
#include "uFuncoesApoioSistema.h"
#include <QFocusEvent>
#include <QTimer>

#include <QMetaMethod>

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QVariant>

void Abort()
{
    throw EAbort();
}

int Tag(const QObject* o)
{
    return o ? o->property("Tag").toInt() : 0;
}

void SetTag(QObject* o, int tag)
{
    if (o) o->setProperty("Tag", tag);
}

QString Hint(const QObject* o)
{
    if (!o) return {};
    QVariant v = o->property("Hint");
    if (v.isValid()) return v.toString();
    if (auto w = qobject_cast<const QWidget*>(o)) return w->toolTip();
    return {};
}

void SetHint(QObject* o, const QString& hint)
{
    if (!o) return;
    o->setProperty("Hint", hint);
    if (auto w = qobject_cast<QWidget*>(o)) w->setToolTip(hint);
}

void ExecutarHandler(const TOrigemMensagem& origem, QObject* guarda, const std::function<void()>& corpo)
{
    if (guarda) {
        if (Tag(guarda) != 0) return;
        SetTag(guarda, 1);
    }
    try {
        corpo();
    } catch (const EAbort&) {
        // the silent abort: the check that raised it has already shown its message
    } catch (const std::exception& e) {
        try {
            TExibirMensagem::Exibir(origem, "Erro#<S1>", {e.what()});
        } catch (...) {
            // no exception may leave a handler: a message that cannot be shown is logged
            TFuncoesApoioSistema::GravarLogFalha("ExecutarHandler (mensagem não mostrada)");
        }
    } catch (...) {
        try {
            TExibirMensagem::Exibir(origem, "Erro#Erro desconhecido.");
        } catch (...) {
            // no exception may leave a handler: a message that cannot be shown is logged
            TFuncoesApoioSistema::GravarLogFalha("ExecutarHandler (mensagem não mostrada)");
        }
    }
    if (guarda) SetTag(guarda, 0);
}

TLabelClicavel::TLabelClicavel(const QString& texto, QWidget* parent) : QLabel(texto, parent) {}

bool TLabelClicavel::TemAcao() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TLabelClicavel::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&TLabelClicavel::doubleClicked));
}

void TLabelClicavel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void TLabelClicavel::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

QString CorCss(QRgb argb)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(qRed(argb)).arg(qGreen(argb)).arg(qBlue(argb)).arg(qAlpha(argb));
}

std::optional<QSize> TLegendaComando::tamanhoSimples() const
{
    ensurePolished();
    const QString t = text();
    const bool rica = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(t));
    if (t.isEmpty() || rica || wordWrap() || !pixmap().isNull() || testAttribute(Qt::WA_StyleSheet) || margin() != 0 || indent() >= 0 ||
        frameWidth() != 0 || t.contains(QLatin1Char('&')) ||
        (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)))
        return std::nullopt;
    if (!medida_ || medida_->texto != t || medida_->fonte != font() || medida_->alinhamento != alignment()) {
        // Centring left out as the label leaves it out: only the size is wanted.
        const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
        medida_ = Medida{t, font(), alignment(), fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), flags, t).size()};
    }
    const QMargins m = contentsMargins();
    return (medida_->tamanho + QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(minimumSize());
}

QSize TLegendaComando::sizeHint() const
{
    const std::optional<QSize> t = tamanhoSimples();
    return t ? *t : TLabelClicavel::sizeHint();
}

QSize TLegendaComando::minimumSizeHint() const
{
    const std::optional<QSize> t = tamanhoSimples();
    return t ? *t : TLabelClicavel::minimumSizeHint();
}

void TLegendaComando::paintEvent(QPaintEvent* e)
{
    const bool rica = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (!styleSheet().isEmpty() || rica || !pixmap().isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(isEnabled() ? QColor(Qt::white) : QColor(0xee, 0xee, 0xee));
    const int m = margin();
    p.drawText(contentsRect().adjusted(m, m, -m, -m), int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
}

TRetanguloComando::TRetanguloComando(QWidget* pai, QRgb cor) : QFrame(pai), cor_(cor) {}

void TRetanguloComando::DefinirCor(QRgb cor)
{
    cor_ = cor;
    update();
}

void TRetanguloComando::DefinirRaio(int raio)
{
    raio_ = raio;
    update();
}

void TRetanguloComando::paintEvent(QPaintEvent* e)
{
    if (!styleSheet().isEmpty()) {
        QFrame::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // a command that cannot run now looks so (grey), instead of inviting a click that does nothing
    p.setBrush(isEnabled() ? QColor::fromRgba(cor_) : QColor(0x9e, 0x9e, 0x9e));
    p.drawRoundedRect(QRectF(rect()), raio_, raio_);
}

TBotaoComando CriarBotaoComando(QWidget* pai, const QString& nomeRetangulo, const QString& nomeLabel,
                                const QString& texto, QRgb cor)
{
    TBotaoComando b;
    b.rtg = new TRetanguloComando(pai, cor);
    b.rtg->setObjectName(nomeRetangulo);
    b.rtg->setMinimumHeight(32);
    b.lbl = new TLegendaComando(texto, b.rtg);
    b.lbl->setObjectName(nomeLabel);
    b.lbl->setAlignment(Qt::AlignCenter);
    b.lbl->setGeometry(0, 0, 85, 32);
    AjustarBotaoComando(b.rtg, true);
    return b;
}

void AjustarBotaoComando(QWidget* botao, bool mostrar, int largura)
{
    if (!botao) return;
    // never narrower than its caption ("Cadastro de Promoção" cut to "adastro de Promoçã")
    if (mostrar)
        for (auto* l : botao->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            largura = std::max(largura, l->minimumSizeHint().width() + 12);
    int w = mostrar ? largura : 0;
    botao->setFixedWidth(w);
    for (auto* filho : botao->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        filho->setGeometry(0, 0, w, botao->minimumHeight());
}

void MostrarLupa(QLabel* botao)
{
    const int lado = 18;
    const qreal escala = botao->devicePixelRatioF();
    QPixmap px(QSize(lado, lado) * escala);
    px.setDevicePixelRatio(escala);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QPen lente(QColor(0x2C, 0x3E, 0x50), 2.0);
    p.setPen(lente);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 10, 10));
    lente.setWidthF(3.0);
    lente.setCapStyle(Qt::RoundCap);
    p.setPen(lente);
    p.drawLine(QPointF(11.5, 11.5), QPointF(16, 16));
    p.end();
    botao->setText(QString());
    botao->setPixmap(px);
    botao->setAlignment(Qt::AlignCenter);
    botao->setMinimumSize(lado + 4, lado + 4);
    botao->setCursor(Qt::PointingHandCursor);
    if (botao->toolTip().isEmpty()) botao->setToolTip(QStringLiteral("Pesquisar"));
}

void ExibirComando(QWidget* botao, bool mostrar, int largura)
{
    if (!botao) return;
    AjustarBotaoComando(botao, mostrar, largura);
    botao->setVisible(mostrar);
}

bool BotaoMostrado(const QWidget* botao)
{
    return botao && botao->maximumWidth() > 0;
}

static void coletar(const QObject* o, std::vector<QObject*>& out)
{
    for (QObject* c : o->children()) {
        out.push_back(c);
        coletar(c, out);
    }
}

std::vector<QObject*> Descendentes(const QObject* raiz)
{
    std::vector<QObject*> out;
    if (raiz) coletar(raiz, out);
    return out;
}

QObject* BuscarPorNome(const std::vector<const QObject*>& raizes, const QString& nome)
{
    for (const QObject* r : raizes)
        for (QObject* o : Descendentes(r))
            if (o->objectName().compare(nome, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

QString QStr(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string Std(const QString& s)
{
    return s.toStdString();
}

void AjustarComandoLongo(QFrame* botao, TLabelClicavel* rotulo)
{
    rotulo->setWordWrap(true);
    rotulo->setStyleSheet(QStringLiteral("QLabel{color:white;font-size:8pt;}QLabel:disabled{color:#eeeeee;}"));
    botao->setMinimumHeight(std::max(32, rotulo->heightForWidth(85) + 2));
    AjustarBotaoComando(botao, true, 85);
}

bool SaidaDaEntrada(const QWidget* entrada)
{
    if (!entrada) return false;
    const QWidget* janela = entrada->window();
    return entrada->hasFocus() || !janela || janela->focusWidget() != entrada;
}

namespace {

// Waits for the next time the user leaves an input whose end of editing was seen while another
// window held the keyboard, and runs its exit then (once the input's own exit handling is over).
class TSaidaPendente : public QObject {
public:
    TSaidaPendente(QLineEdit* entrada, std::function<void()> saida) : QObject(entrada), saida_(std::move(saida)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return false;
        o->removeEventFilter(this);
        const bool pendente = o->property(kPendente).toBool();
        o->setProperty(kPendente, false);
        if (pendente) QTimer::singleShot(0, o, saida_);
        deleteLater();
        return false;
    }

public:
    static constexpr const char* kPendente = "qv_saidaPendente";

private:
    std::function<void()> saida_;
};

} // namespace

namespace {

class TRodaSoComFoco : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            // the wheel focus would hand the box the focus on the first turn over it
            if (QWidget* w = Caixa(o); w == o && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (e->type() != QEvent::Wheel) return false;
        QWidget* caixa = Caixa(o);
        if (!caixa) return false;
        QWidget* foco = QApplication::focusWidget();
        if (caixa->hasFocus() || (foco && caixa->isAncestorOf(foco))) return false;
        // Not the box's: offered to what holds it, from the nearest up, as Qt offers a turn that
        // nobody takes (the form's scrolling takes it), and taken here so that the box never sees it.
        const auto* roda = static_cast<QWheelEvent*>(e);
        for (QWidget* pai = caixa->parentWidget(); pai; pai = pai->parentWidget()) {
            QWheelEvent copia(pai->mapFromGlobal(roda->globalPosition()), roda->globalPosition(), roda->pixelDelta(),
                              roda->angleDelta(), roda->buttons(), roda->modifiers(), roda->phase(), roda->inverted(),
                              roda->source(), roda->pointingDevice());
            copia.ignore();
            QCoreApplication::sendEvent(pai, &copia);
            if (copia.isAccepted() || pai->isWindow() || pai->testAttribute(Qt::WA_NoMousePropagation)) break;
        }
        e->accept();
        return true;
    }

private:
    // The closed list or number box `o` is, or whose own text input it is.
    static QWidget* Caixa(QObject* o)
    {
        auto* w = qobject_cast<QWidget*>(o);
        for (int nivel = 0; w && nivel < 2; ++nivel, w = w->parentWidget()) {
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
            if (w->isWindow()) break;
        }
        return nullptr;
    }
};

} // namespace

namespace {

// What the user types in one date box, from the moment it took the focus (or the whole text was
// selected): shown as typed while it is no date yet, made the box's date as soon as it is one.
// The box's own typing takes a key only into the part under the cursor, so a date typed over a
// selection, or typed without its "/", changed nothing.
class TDataDigitada : public QObject {
public:
    explicit TDataDigitada(QDateEdit* caixa) : QObject(caixa), caixa_(caixa) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        auto* linha = caixa_->findChild<QLineEdit*>();
        if (!linha) return false;
        if (e->type() == QEvent::FocusIn) digitado_.clear();
        if (e->type() == QEvent::FocusOut && !digitado_.isEmpty()) {
            if (!LerDataDigitada(digitado_)) Mostrar(linha, DataDaCaixa());   // what was typed is no date
            digitado_.clear();
        }
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (k->key() == Qt::Key_Backspace && !digitado_.isEmpty()) {
            digitado_.chop(1);
            Mostrar(linha, digitado_);
            return true;
        }
        const bool separador = t == QLatin1String("/") || t == QLatin1String(".") || t == QLatin1String("-");
        if ((k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) || t.size() != 1 || !(t[0].isDigit() || separador)) {
            digitado_.clear();   // the arrows, Tab and the shortcuts work the box as always
            return false;
        }
        if (linha->hasSelectedText() && linha->selectedText() == linha->text()) digitado_.clear();
        digitado_ += separador ? QChar(u'/') : t[0];
        if (digitado_.size() > 10) digitado_ = t[0];
        if (const std::optional<QDate> d = LerDataDigitada(digitado_)) {
            caixa_->setDate(*d);
            return true;
        }
        // A whole date that does not exist (31/02/2026) is dropped: the box keeps its date.
        const QStringList partes = digitado_.split(u'/');
        const bool completa = (partes.size() == 3 && partes[2].size() == 4) || (partes.size() == 1 && digitado_.size() == 8);
        Mostrar(linha, completa ? DataDaCaixa() : digitado_);
        if (completa) digitado_.clear();
        return true;
    }

private:
    QString DataDaCaixa() const { return caixa_->date().toString(caixa_->displayFormat()); }
    // The text shown without the box reading it as a date (it would take "31/02" as 28/02).
    static void Mostrar(QLineEdit* linha, const QString& texto)
    {
        QSignalBlocker bloqueio(linha);
        linha->setText(texto);
    }
    QDateEdit* caixa_;
    QString digitado_;
};

} // namespace

std::optional<QDate> LerDataDigitada(const QString& digitado)
{
    QString d, m, a;
    const QStringList partes = digitado.split(u'/');
    if (partes.size() == 3) {
        d = partes[0];
        m = partes[1];
        a = partes[2];
    } else if (partes.size() == 1 && (digitado.size() == 8 || digitado.size() == 6)) {
        d = digitado.left(2);
        m = digitado.mid(2, 2);
        a = digitado.mid(4);
    } else {
        return std::nullopt;
    }
    if (d.isEmpty() || d.size() > 2 || m.isEmpty() || m.size() > 2 || (a.size() != 4 && a.size() != 2)) return std::nullopt;
    for (const QString* parte : {&d, &m, &a})
        for (QChar c : *parte)
            if (!c.isDigit()) return std::nullopt;
    const QDate data(a.toInt() + (a.size() == 2 ? 2000 : 0), m.toInt(), d.toInt());
    if (!data.isValid()) return std::nullopt;
    return data;
}

void AceitarDataDigitada(QDateEdit* caixa)
{
    if (!caixa || caixa->property("qv_dataDigitada").toBool()) return;
    caixa->setProperty("qv_dataDigitada", true);
    caixa->installEventFilter(new TDataDigitada(caixa));
}

void InstalarRodaSoComFoco()
{
    // one filter for the application (it goes with it)
    static QPointer<TRodaSoComFoco> filtro;
    if (filtro || !qApp) return;
    filtro = new TRodaSoComFoco(qApp);
    qApp->installEventFilter(filtro);
}

void AoSairDaEntrada(QLineEdit* entrada, QObject* contexto, std::function<void()> saida)
{
    QObject::connect(entrada, &QLineEdit::editingFinished, contexto, [entrada, saida] {
        if (SaidaDaEntrada(entrada)) {
            entrada->setProperty(TSaidaPendente::kPendente, false);
            saida();
            return;
        }
        if (entrada->property(TSaidaPendente::kPendente).toBool()) return;
        entrada->setProperty(TSaidaPendente::kPendente, true);
        entrada->installEventFilter(new TSaidaPendente(entrada, saida));
    });
}
