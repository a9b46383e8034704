/*
 * Keeps each row's state in item data roles and paints the rows from one list of drawable objects
 * shared by the whole list. The static setters write roles on a QListWidgetItem; the delegate
 * reads them back at paint time and combines them with the object list and the item height.
 * Values, colours and font sizes are matched to an object by its name, so the same name must be
 * used when storing and when laying out.
 */
#include "uListViewPadrao.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TListViewPadrao::TListViewPadrao(QWidget* parent, const QString& nome) : QListWidget(parent)
{
    setObjectName(nome);
    // The number is padded to two digits, so 7 gives "T07"; each object stays hidden until its
    // Visivel is set.
    for (int i = 1; i <= 30; ++i) {
        TObjetoItem o;
        o.Nome = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
        o.Visivel = false;
        aparencia_.push_back(o);
    }
    TObjetoItem img;
    img.Nome = QStringLiteral("ImagemAuxiliar");
    img.TipoObjeto = TObjetoItem::Tipo::Imagem;
    img.Visivel = false;
    aparencia_.push_back(img);
    TObjetoItem chk;
    chk.Nome = QStringLiteral("CheckItem");
    chk.TipoObjeto = TObjetoItem::Tipo::Check;
    chk.Visivel = false;
    aparencia_.push_back(chk);
    // The delegate takes this list as its parent and is destroyed with it; setItemDelegate itself
    // takes no ownership.
    setItemDelegate(new TDelegateListView(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view measures one item and reuses the size, so rows can't have heights of their own.
    setUniformItemSizes(true);
}

void TListViewPadrao::DefinirAlturaItem(int h)
{
    alturaItem_ = h;
    // The view keeps the measured size, so a new height shows only after a fresh layout.
    doItemsLayout();
}

QListWidgetItem* TListViewPadrao::AdicionarItem()
{
    // Giving the list as parent appends the item at the end and makes the list its owner.
    auto* it = new QListWidgetItem(this);
    it->setData(PapelTag, 0);
    it->setData(PapelCheck, QStringLiteral("N"));
    return it;
}

// 0 is the answer for a null item and also for a new one, so it can't tell the two apart.
int TListViewPadrao::TagItem(const QListWidgetItem* it) { return it ? it->data(PapelTag).toInt() : 0; }
void TListViewPadrao::SetTagItem(QListWidgetItem* it, int tag) { if (it) it->setData(PapelTag, tag); }

void TListViewPadrao::SetCorItem(QListWidgetItem* it, QRgb cor)
{
    if (it) it->setData(PapelCor, QVariant::fromValue(cor));
}

QString TListViewPadrao::ValorItem(const QListWidgetItem* it, const QString& objeto)
{
    return it ? it->data(PapelValores).toMap().value(objeto).toString() : QString();
}

void TListViewPadrao::SetValorItem(QListWidgetItem* it, const QString& objeto, const QString& valor)
{
    if (!it) return;
    // The values are one map in one role: it is copied out, changed and stored back whole, so
    // setting "T02" keeps "T01".
    QVariantMap m = it->data(PapelValores).toMap();
    m.insert(objeto, valor);
    it->setData(PapelValores, m);
}

QString TListViewPadrao::CheckItem(const QListWidgetItem* it) { return it ? it->data(PapelCheck).toString() : QString(); }
void TListViewPadrao::SetCheckItem(QListWidgetItem* it, const QString& sn) { if (it) it->setData(PapelCheck, sn); }

void TListViewPadrao::SetCorObjeto(QListWidgetItem* it, const QString& objeto, QRgb cor)
{
    if (!it) return;
    QVariantMap m = it->data(PapelCores).toMap();
    m.insert(objeto, static_cast<uint>(cor));
    it->setData(PapelCores, m);
}

// An entry of 0 or less still overrides the object's TamanhoFonte, and the text is then drawn in
// the view's own font size.
void TListViewPadrao::SetFonteObjeto(QListWidgetItem* it, const QString& objeto, int tamanho)
{
    if (!it) return;
    QVariantMap m = it->data(PapelFontes).toMap();
    m.insert(objeto, tamanho);
    it->setData(PapelFontes, m);
}

void TListViewPadrao::Selecionar(QListWidgetItem* it)
{
    setCurrentItem(it);
    if (it) scrollToItem(it);
}

void TListViewPadrao::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first, so the selection is up to date when the slots run.
    // mousePressionado fires for any button and on empty space too.
    QListWidget::mousePressEvent(e);
    emit mousePressionado();
    if (e->button() != Qt::LeftButton) return;
    QListWidgetItem* it = itemAt(e->position().toPoint());
    if (!it) return;
    QRect r = visualItemRect(it);
    // A click at (35, 72) on an item whose corner is (0, 60) reports (35, 12).
    emit itemClicadoEx(row(it), e->position().toPoint() - r.topLeft());
}

QString TListViewPadrao::TextoMostrado(const TObjetoItem& ob, const QString& valor, const QFont& fonte)
{
    if (ob.Corte == Qt::ElideNone) return valor;
    // A Largura of 100 leaves 96 pixels, matching the 2 taken from each side in paint; the font
    // must be the one used for drawing.
    return QFontMetrics(fonte).elidedText(valor, ob.Corte, std::max(0, ob.Largura - 4));   // the drawn box's inner width
}

void TDelegateListView::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const
{
    QStyleOptionViewItem o = opt;
    o.text.clear();
    QStyledItemDelegate::paint(p, o, idx);
    QVariantMap valores = idx.data(TListViewPadrao::PapelValores).toMap();
    QString check = idx.data(TListViewPadrao::PapelCheck).toString();
    const QVariantMap cores = idx.data(TListViewPadrao::PapelCores).toMap();
    const QVariantMap fontes = idx.data(TListViewPadrao::PapelFontes).toMap();
    const QVariant corItem = idx.data(TListViewPadrao::PapelCor);
    p->save();
    // Objects are drawn in list order, so a later one covers an earlier one where they overlap.
    for (const TObjetoItem& ob : lvw_->Aparencia()) {
        if (!ob.Visivel) continue;
        QRect r(opt.rect.left() + ob.X, opt.rect.top() + ob.Y, ob.Largura, ob.Altura);
        if (ob.TipoObjeto == TObjetoItem::Tipo::Check) {
            // Only exactly "S" counts as ticked. A picture function that isn't set gives a null
            // pixmap, and nothing is drawn.
            QPixmap px = check == QStringLiteral("S") ? (lvw_->BmpCheckSim ? lvw_->BmpCheckSim() : QPixmap())
                                                    : (lvw_->BmpCheckNao ? lvw_->BmpCheckNao() : QPixmap());
            if (!px.isNull()) p->drawPixmap(r.topLeft(), px.scaled(qMin(r.width(), 20), 20, Qt::KeepAspectRatio));
            continue;
        }
        if (ob.TipoObjeto == TObjetoItem::Tipo::Imagem) continue;
        QFont f = opt.font;
        const int tamanho = fontes.contains(ob.Nome) ? fontes.value(ob.Nome).toInt() : ob.TamanhoFonte;
        if (tamanho > 0) f.setPointSize(tamanho);
        p->setFont(f);
        // The item's colour for this object wins, then the colour of the whole item, then the
        // object's own.
        p->setPen(QColor::fromRgba(cores.contains(ob.Nome) ? QRgb(cores.value(ob.Nome).toUInt())
                                   : corItem.isValid()      ? corItem.value<QRgb>()
                                                            : ob.Cor));
        p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (ob.Direita ? Qt::AlignRight : Qt::AlignLeft),
                    TListViewPadrao::TextoMostrado(ob, valores.value(ob.Nome).toString(), f));
    }
    p->restore();
}

QSize TDelegateListView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(qMax(lvw_->LarguraConteudo(), 100), lvw_->AlturaItem());
}
