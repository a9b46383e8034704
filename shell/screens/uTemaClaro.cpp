/*
 * Restyles a widget tree from its root: AplicarTemaClaro sorts each widget by type and object name
 * and descends into whatever matches no case. Buttons, labels and memos are set once through
 * AplicarFonte, while input boxes and the frames around them get a TClaraPele, an event filter
 * that puts its style sheet back after a later style or palette change. The tests run in a fixed
 * order because the types overlap: a QLabel is also a QFrame, and a button's own labels must not
 * reach the plain label case.
 */
#include "uTemaClaro.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

#include "uComponentes.h"
#include "uIdentidadePrograma.h"
#include "uImagens.h"

namespace {

// HexArgb keeps the alpha first: 0xFFE2E8F0 becomes "#ffe2e8f0".
QString css(QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); }
QString cssRgb(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()); }

// Letter case counts here, so the caller lower-cases the name and the fragments are written in
// lower case.
bool contem(const QString& nome, std::initializer_list<const char*> trechos)
{
    for (const char* t : trechos)
        if (nome.contains(QLatin1String(t))) return true;
    return false;
}

// A command button of the kit: a frame without a layout carrying a clickable label.
bool ehBotao(QWidget* w)
{
    auto* f = qobject_cast<QFrame*>(w);
    // QLabel derives from QFrame and has to be ruled out by hand. A frame with a layout is a
    // container, whose children are themed one by one.
    if (!f || qobject_cast<QLabel*>(w) || f->layout()) return false;
    for (QObject* c : f->children())
        if (qobject_cast<TLabelClicavel*>(c)) return true;
    return qobject_cast<TLabelClicavel*>(w) != nullptr;
}

void pintarSuperficie(QWidget* w, QRgb cor)
{
    // The #name selector keeps the background and border on this frame; a bare QFrame rule would
    // also reach the labels inside it.
    w->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                         .arg(w->objectName(), css(cor), css(TemaClaro::Borda)));
}

void aplicarPeleCampo(QWidget* campo)
{
    // The direct-children search keeps a second pass from adding a second skin. The skin is
    // parented to the control and dies with it.
    if (!campo->findChild<TClaraPele*>(QStringLiteral("ClaraPele"), Qt::FindDirectChildrenOnly))
        new TClaraPele(campo, QColor::fromRgba(TemaClaro::Branco), true);
    QWidget* pai = campo->parentWidget();
    // Here a recursive search would find the field's own skin and leave the panel without one. Two
    // fields in the same frame share one panel skin.
    if (qobject_cast<QFrame*>(pai) && !pai->findChild<TClaraPele*>(QStringLiteral("ClaraPele"), Qt::FindDirectChildrenOnly))
        new TClaraPele(pai, QColor(0, 0, 0, 0), false);
}

} // namespace

bool AplicativoNFCe()
{
    return QString::fromStdString(IdentidadePrograma().NomeArquivo).toUpper().contains(QLatin1String("NFCE"));
}

QRgb CorDestaqueEdicao() { return TImagens::CorDestaqueEdicao(QUORVEL_EDICAO); }

void AplicarFonte(QWidget* controle, QRgb cor, int tamanho)
{
    // A null control is ignored, which makes AplicarFontePorNome harmless for a name the form does
    // not have.
    if (!controle) return;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(tamanho);
    controle->setFont(f);
    QPalette p = controle->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(cor));
    p.setColor(QPalette::Text, QColor::fromRgba(cor));
    controle->setPalette(p);
    controle->setProperty("qv_cor_texto", css(cor));
    // Style sheets of the kit name colours; the label's own rule keeps the theme's.
    if (qobject_cast<QLabel*>(controle))
        controle->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px;")
                                    .arg(css(cor))
                                    .arg(tamanho));
}

QWidget* BuscarControle(QWidget* form, const QString& nome)
{
    if (!form) return nullptr;
    return form->findChild<QWidget*>(nome);
}

void AplicarFontePorNome(QWidget* form, const QString& nome, QRgb cor, int tamanho)
{
    AplicarFonte(BuscarControle(form, nome), cor, tamanho);
}

void AplicarTemaClaro(QWidget* raiz)
{
    if (!raiz) return;
    const QString nome = raiz->objectName().toLower();
    // Returning before the descent leaves the whole branch as it was, children included.
    if (contem(nome, {"processamento", "contingencia", "contigencia", "offline", "erro"})) return;
    if (ehBotao(raiz)) {
        const bool saida = contem(nome, {"aborta", "abort", "cancel", "retorna"}) || nome == QLatin1String("btnsair");
        // Removal wins over leaving: "rtgCancelarItemOk" contains "cancel" and so is also an exit,
        // yet it is painted in the Remover colour with white text.
        const bool remocao = contem(nome, {"remover", "excluir"}) || nome == QLatin1String("rtgcancelaritemok") ||
                             nome == QLatin1String("rtgcancelarnfceok");
        const QRgb cor = remocao ? TemaClaro::Remover : saida ? TemaClaro::Branco : CorDestaqueEdicao();
        pintarSuperficie(raiz, cor);
        // An exit button has a white surface and needs dark text; the other two surfaces take
        // white.
        for (QLabel* l : raiz->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            AplicarFonte(l, saida && !remocao ? TemaClaro::Texto : TemaClaro::Branco, 14);
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(raiz)) {
        // pixelSize() is -1 for a font set in points, so the size really drawn is asked for. The
        // clamp turns 11 into 13 and 28 into 20, and leaves 16.
        const int atual = l->font().pixelSize() > 0 ? l->font().pixelSize() : l->fontInfo().pixelSize();
        AplicarFonte(l, TemaClaro::Texto, std::clamp(atual, 13, 20));
        return;
    }
    // Must stand before the next test, or an editable combo's inner edit would get a rounded box
    // of its own.
    if (qobject_cast<QLineEdit*>(raiz) && qobject_cast<QComboBox*>(raiz->parentWidget())) return;   // the combo's own
    if (qobject_cast<QLineEdit*>(raiz) || qobject_cast<QComboBox*>(raiz) || qobject_cast<QAbstractSpinBox*>(raiz)) {
        aplicarPeleCampo(raiz);
        return;
    }
    if (qobject_cast<QPlainTextEdit*>(raiz) || qobject_cast<QTextEdit*>(raiz)) {
        AplicarFonte(raiz, TemaClaro::Texto, 14);
        return;
    }
    for (QObject* c : raiz->children())
        if (auto* w = qobject_cast<QWidget*>(c)) AplicarTemaClaro(w);
}

TClaraPele::TClaraPele(QWidget* controle, QColor cor, bool arredondado)
    : QObject(controle), FControle(controle), FCor(cor), FArredondado(arredondado)
{
    setObjectName(QStringLiteral("ClaraPele"));
    controle->installEventFilter(this);
    AplicarPele();
}

void TClaraPele::AplicarPele()
{
    // setStyleSheet sends a StyleChange at once, which comes back through eventFilter; the flag
    // stops that from recursing without end.
    if (FAplicando || !FControle) return;
    FAplicando = true;
    // The destructor clears the flag however the function is left.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FAplicando};
    // Gives for example "QLineEdit#edtNome"; a control without a name is matched by its class
    // alone.
    const QString seletor = QStringLiteral("%1#%2").arg(QString::fromLatin1(FControle->metaObject()->className()),
                                                         FControle->objectName());
    if (FArredondado) {
        FControle->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 8px;"
                                                " padding: 2px 8px; font-size: 15px; }")
                                     .arg(FControle->objectName().isEmpty() ? QString::fromLatin1(FControle->metaObject()->className()) : seletor,
                                          cssRgb(FCor), css(TemaClaro::Texto), css(TemaClaro::Borda)));
    } else {
        FControle->setStyleSheet(QStringLiteral("%1 { background: %2; border: none; }")
                                     .arg(FControle->objectName().isEmpty() ? QString::fromLatin1(FControle->metaObject()->className()) : seletor,
                                          cssRgb(FCor)));
    }
}

bool TClaraPele::eventFilter(QObject* o, QEvent* e)
{
    // Another style or palette put on the control: the skin goes back on top of it.
    if (o == FControle && !FAplicando && (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange))
        AplicarPele();
    // The event is passed on, so the control still handles its own change.
    return QObject::eventFilter(o, e);
}
