#include "uComponentes.h"
#include "uFuncoesApoioSistema.h"
#include <QFocusEvent>
#include <QTimer>

#include <QMetaMethod>

#include <algorithm>

#include <QMouseEvent>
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
