// The list view of the screens: items drawn from named drawable objects (the item
// appearance: T01, T02..., "ImagemAuxiliar", "CheckItem"), each placed at an offset inside the
// item, as the screen controller lays them out from the table dictionary. An item carries an
// integer Tag (the row's "referencia"), its shown values by object name, and the tick tag
// ("S" ticked) of its "CheckItem" object.
#pragma once

#include <QListWidget>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

struct TObjetoItem {
    QString Nome;
    enum class Tipo { Texto, Imagem, Check } TipoObjeto = Tipo::Texto;
    int X = 0, Y = 0, Largura = 100, Altura = 25;
    bool Visivel = true;
    bool Direita = false;      // trailing alignment
    int TamanhoFonte = -1;     // -1: the list's own
    QRgb Cor = 0xFF000000;
    // How a text longer than the object is cut (none: clipped at the object's edge).
    Qt::TextElideMode Corte = Qt::ElideNone;
};

class TListViewPadrao : public QListWidget {
    Q_OBJECT
public:
    enum Papel { PapelTag = Qt::UserRole + 1, PapelValores, PapelCheck, PapelCores, PapelFontes, PapelCor };

    explicit TListViewPadrao(QWidget* parent = nullptr, const QString& nome = {});

    // The item appearance (default: T01..T30, then "ImagemAuxiliar" and "CheckItem").
    std::vector<TObjetoItem>& Aparencia() { return aparencia_; }
    void DefinirAparencia(std::vector<TObjetoItem> a) { aparencia_ = std::move(a); }
    void DefinirAlturaItem(int h);
    int AlturaItem() const { return alturaItem_; }
    // The drawn width of the item objects (grows as columns are placed).
    int LarguraConteudo() const { return larguraConteudo_; }
    void DefinirLarguraConteudo(int w) { larguraConteudo_ = w; }

    QListWidgetItem* AdicionarItem();
    static int TagItem(const QListWidgetItem* it);
    static void SetTagItem(QListWidgetItem* it, int tag);
    static QString ValorItem(const QListWidgetItem* it, const QString& objeto);
    static void SetValorItem(QListWidgetItem* it, const QString& objeto, const QString& valor);
    // One colour for every text of an item (a screen colouring rows by their state); without
    // it each text keeps its object's colour.
    static void SetCorItem(QListWidgetItem* it, QRgb cor);
    static QString CheckItem(const QListWidgetItem* it);
    static void SetCheckItem(QListWidgetItem* it, const QString& sn);
    // One item's own text colour and font size of an object, over the list's appearance (a
    // screen colours its rows while they are painted).
    static void SetCorObjeto(QListWidgetItem* it, const QString& objeto, QRgb cor);
    static void SetFonteObjeto(QListWidgetItem* it, const QString& objeto, int tamanho);

    // The text an object shows of a value, in that font (cut as the object says).
    static QString TextoMostrado(const TObjetoItem& ob, const QString& valor, const QFont& fonte);

    QListWidgetItem* Selecionado() const { return currentItem(); }
    void Selecionar(QListWidgetItem* it);

    // Pictures of the tick box.
    std::function<QPixmap()> BmpCheckSim, BmpCheckNao;

signals:
    // A left click on an item, with the click's x inside the item.
    void itemClicadoEx(int indice, QPoint posicao);
    void mousePressionado();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::vector<TObjetoItem> aparencia_;
    int alturaItem_ = 30;
    int larguraConteudo_ = 0;
};

class TDelegateListView : public QStyledItemDelegate {
public:
    explicit TDelegateListView(TListViewPadrao* lvw) : QStyledItemDelegate(lvw), lvw_(lvw) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;

private:
    TListViewPadrao* lvw_;
};
