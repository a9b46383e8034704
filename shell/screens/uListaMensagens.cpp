/*
 * Turns message records into list items and draws them through one delegate per list. CriarItem
 * stores each record twice in the item: as raw fields, from which Registro rebuilds it, and as a
 * ready display form, which painting and measuring read. paint, sizeHint and the click test all
 * take their rectangles from medir, so the button answers exactly where it is drawn. A left
 * release on the button goes from editorEvent to ClicarBotao, which rebuilds the record and hands
 * it to the callback given to the constructor.
 */
#include "uListaMensagens.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringBuilder>

#include "datetime.h"
#include "uComponentes.h"
#include "uImagens.h"

namespace {

QString texto(const std::string& s) { return QString::fromStdString(s); }

// The creator is printed first although Destino is the first name passed: creator 3 "Ana" and
// receiver 7 "Rui" give "3:Ana >> 7:Rui".
QString nomes(const TClassMensagem& m, const std::string& Destino, const std::string& Criador)
{
    // Put together piece by piece: a name holding "%3" is shown as it is.
    return QString::number(m.UsuarioCriador_ref) % QLatin1Char(':') % texto(Criador) % QLatin1String(" >> ") %
           QString::number(m.Usuario_ref) % QLatin1Char(':') % texto(Destino);
}

// Any name other than the two tested gives green, which covers the default "verde" of
// TItemMensagem.
QColor corBotao(const QString& cor)
{
    if (cor == QLatin1String("vermelho")) return QColor(0xA0, 0x16, 0x31);
    if (cor == QLatin1String("laranja")) return QColor(0xE6, 0x7E, 0x22);
    return QColor(0x16, 0xA0, 0x85);
}

// Pixels. kFolga is left free outside the frame on each side, so the frames of two neighbouring
// items stand 6 apart; the kMargem values are the padding inside the frame.
constexpr int kMargemX = 8, kMargemY = 6, kEspaco = 2, kAlturaTexto = 54, kAlturaBotao = 28, kFolga = 3;

} // namespace

// Lets a TItemMensagem travel inside a QVariant; CriarItem's fromValue and Item's value<> both
// depend on it.
Q_DECLARE_METATYPE(TItemMensagem)

TItemMensagem DescreverMensagem(const TClassMensagem& m, bool Historico, const std::string& Destino,
                                const std::string& Criador)
{
    TItemMensagem it;
    it.Texto = texto(m.Tarefa);
    it.Legenda = QStringLiteral("Fechar");
    if (m.Tipo == "Alerta") {
        it.Titulo = QStringLiteral("Alerta");
        // Data and Usuarios stay empty for an alert, and medir gives an empty line no room, so the
        // text follows the title directly.
        it.Botao = !Historico;
    } else if (m.Tipo == "Mensagem") {
        it.Titulo = QStringLiteral("Mensagem");
        it.Data = texto(qv::formatDateTimeBR(m.DataCriacao));
        it.Usuarios = nomes(m, Destino, Criador);
        it.Botao = !Historico;
    } else {
        // Every Tipo other than "Alerta" and "Mensagem" lands here and is shown as a task.
        it.Titulo = QStringLiteral("Tarefa");
        it.Data = texto(qv::formatDateBR(m.DataProgramacao));
        it.Usuarios = nomes(m, Destino, Criador);
        it.Repeticao = texto(m.Repeticao);
        it.Legenda = QStringLiteral("Tarefa Executada");
        const bool repete = !m.Repeticao.empty() && m.Repeticao != "Sem Repetição";
        // Only a repeating task in the history gets the switch. With Repeticao "Mensalmente" and
        // Status "Ativo" the button is a red "Desabilitar"; with another status it is an orange
        // "Habilitar", unless "Excluido" hides it below.
        if (Historico && repete) {
            const bool ativa = m.Status == "Ativo";
            it.Legenda = ativa ? QStringLiteral("Desabilitar") : QStringLiteral("Habilitar");
            it.Cor = ativa ? QStringLiteral("vermelho") : QStringLiteral("laranja");
        }
        it.Botao = m.Status != "Excluido";
        it.LarguraBotao = 120;
    }
    return it;
}

// Rectangles in the coordinates of the rectangle given to medir. A part that is not shown keeps
// its null rectangle, which is what paint tests before drawing it.
struct TDelegateMensagem::Geometria {
    QRect quadro, titulo, texto, botao;
    QRect linhas[3];   // day, users, repetition (empty when not shown)
    int altura = 0;
};

TDelegateMensagem::TDelegateMensagem(QListWidget* lista, TProcFecharMensagem Fechar)
    : QStyledItemDelegate(lista), lista_(lista), fechar_(std::move(Fechar))
{
    lista_->setItemDelegate(this);
    // Word wrap ties an item's height to the list's width, so the items must be laid out again
    // whenever the list is resized.
    lista_->setResizeMode(QListView::Adjust);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

QListWidgetItem* TDelegateMensagem::CriarItem(const TClassMensagem& m, bool Historico, const std::string& Destino,
                                              const std::string& Criador)
{
    auto* item = new QListWidgetItem();
    // Enabled is the only flag, so the item cannot be selected, dragged or edited in place.
    item->setFlags(Qt::ItemIsEnabled);
    const TItemMensagem it = DescreverMensagem(m, Historico, Destino, Criador);
    item->setData(PapelReferencia, m.Referencia);
    // Registro reads these eight values back by position. A field added, removed or moved here
    // needs the same change there, including its size test.
    item->setData(PapelRegistro, QVariantList{texto(m.Tipo), m.DataCriacao, m.DataProgramacao, m.UsuarioCriador_ref,
                                              m.Usuario_ref, it.Texto, texto(m.Repeticao), texto(m.Status)});
    item->setData(PapelHistorico, Historico);
    item->setData(Qt::ToolTipRole, it.Texto);
    item->setData(PapelItem, QVariant::fromValue(it));
    return item;
}

TItemMensagem TDelegateMensagem::Item(const QModelIndex& idx) { return idx.data(PapelItem).value<TItemMensagem>(); }

void TDelegateMensagem::Registro(const QModelIndex& idx, TClassMensagem& m)
{
    const QVariantList r = idx.data(PapelRegistro).toList();
    // An item without the role yields an empty list; `m` is then left as the caller passed it.
    if (r.size() != 8) return;
    m.Referencia = idx.data(PapelReferencia).toInt();
    m.Tipo = r[0].toString().toStdString();
    m.DataCriacao = r[1].toDouble();
    m.DataProgramacao = r[2].toDouble();
    m.UsuarioCriador_ref = r[3].toInt();
    m.Usuario_ref = r[4].toInt();
    m.Tarefa = r[5].toString().toStdString();
    m.Repeticao = r[6].toString().toStdString();
    m.Status = r[7].toString().toStdString();
}

// Stacks the parts from top to bottom, with `y` as the next free line. Only the left, top and
// width of `retangulo` count, so sizeHint can pass a height of 0.
TDelegateMensagem::Geometria TDelegateMensagem::medir(const QRect& retangulo, const TItemMensagem& it,
                                                      const QFont& fonte) const
{
    Geometria g;
    const QFontMetrics fm(fonte);
    QFont negrito = fonte;
    negrito.setBold(true);
    const int linha = fm.height();
    g.quadro = retangulo.adjusted(kFolga, kFolga, -kFolga, -kFolga);
    const int esquerda = g.quadro.left() + kMargemX, largura = std::max(40, g.quadro.width() - 2 * kMargemX);
    int y = g.quadro.top() + kMargemY;
    g.titulo = QRect(esquerda, y, largura, QFontMetrics(negrito).height());
    y += g.titulo.height() + kEspaco;
    const QString* linhas[3] = {&it.Data, &it.Usuarios, &it.Repeticao};
    for (int i = 0; i < 3; ++i)
        if (!linhas[i]->isEmpty()) {
            g.linhas[i] = QRect(esquerda, y, largura, linha);
            y += linha + kEspaco;
        }
    // The whole text shows: the box grows with it (never lower than three lines).
    const QRect medida = fm.boundingRect(QRect(0, 0, largura - 8, 100000), Qt::TextWordWrap, it.Texto);
    // The 8 pixels are the 4 that paint leaves free on each side, taken off the width before
    // measuring and added to the height here. A text 30 high gives 38 and so the minimum of 54;
    // one 90 high gives a box of 98.
    g.texto = QRect(esquerda, y, largura, std::max(kAlturaTexto, medida.height() + 8));
    y += g.texto.height() + kEspaco;
    if (it.Botao) {
        // Wide enough for the caption plus 12, never below LarguraBotao, but cut to the column in
        // a narrow list. The next line sets the button against the right edge.
        const int w = std::min(largura, std::max(it.LarguraBotao, fm.horizontalAdvance(it.Legenda) + 12));
        g.botao = QRect(esquerda + largura - w, y, w, kAlturaBotao);
        y += kAlturaBotao + kEspaco;
    }
    // The last gap is replaced by the bottom padding and the outer margin. An alert with a title
    // 16 high, the minimum text box and a button ends with y = 113 from top 0, so its height is
    // 113 - 2 + 6 + 3 = 120.
    g.altura = y - kEspaco + kMargemY + kFolga - retangulo.top();
    return g;
}

// A hidden button gives a null rectangle, which contains no point, so editorEvent needs no
// separate test for it.
QRect TDelegateMensagem::RetanguloBotao(const QRect& retangulo, const QModelIndex& idx) const
{
    return medir(retangulo, Item(idx), lista_->font()).botao;
}

void TDelegateMensagem::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const
{
    const TItemMensagem it = Item(idx);
    const Geometria g = medir(opt.rect, it, opt.font);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(QColor::fromRgba(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO)), 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(QRectF(g.quadro).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QFont negrito = opt.font;
    negrito.setBold(true);
    p->setFont(negrito);
    p->setPen(opt.palette.color(QPalette::Text));
    p->drawText(g.titulo, Qt::AlignLeft | Qt::AlignVCenter, it.Titulo);
    p->setFont(opt.font);
    // Must keep the order used in medir, since g.linhas is matched to these texts by index.
    const QString* linhas[3] = {&it.Data, &it.Usuarios, &it.Repeticao};
    for (int i = 0; i < 3; ++i)
        if (!g.linhas[i].isNull()) p->drawText(g.linhas[i], Qt::AlignLeft | Qt::AlignVCenter, *linhas[i]);
    p->setPen(QColor(0xC8, 0xCC, 0xD2));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(g.texto).adjusted(0.5, 0.5, -0.5, -0.5));
    p->setPen(opt.palette.color(QPalette::Text));
    p->drawText(g.texto.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, it.Texto);
    if (!g.botao.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(corBotao(it.Cor));
        p->drawRoundedRect(QRectF(g.botao), 4, 4);
        p->setPen(Qt::white);
        p->drawText(g.botao, Qt::AlignCenter, it.Legenda);
    }
    p->restore();
}

QSize TDelegateMensagem::sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& idx) const
{
    // The width comes from the viewport because the height has to be worked out for the width the
    // item will be drawn in.
    const int largura = std::max(200, lista_->viewport()->width());
    return QSize(largura, medir(QRect(0, 0, largura, 0), Item(idx), opt.font).altura);
}

bool TDelegateMensagem::editorEvent(QEvent* e, QAbstractItemModel* modelo, const QStyleOptionViewItem& opt,
                                    const QModelIndex& idx)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && RetanguloBotao(opt.rect, idx).contains(m->position().toPoint())) {
            ClicarBotao(idx);
            // True marks the event as handled, so the base class does not see the release that ran
            // the button.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(e, modelo, opt, idx);
}

void TDelegateMensagem::ClicarBotao(const QModelIndex& idx)
{
    if (!idx.isValid() || !Item(idx).Botao) return;
    // The record is copied out first: the callback may take the item out of the list.
    TClassMensagem m;
    Registro(idx, m);
    const bool historico = idx.data(PapelHistorico).toBool();
    // One click at a time: the delegate's busy flag, cleared however the handler ends.
    ExecutarHandler(this, this, [&] {
        if (fechar_) fechar_(m, historico);
    });
}
