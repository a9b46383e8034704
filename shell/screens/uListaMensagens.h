// The lists of the messages panel: one item per record (a message, a task or an alert) drawn by
// TDelegateMensagem, with no widgets per item, so a history of a hundred records opens about as
// fast as a plain list. An item shows its kind, its day, the users, a task's repetition, the
// text (the box grows with it) and its command button: "Fechar" for an alert or a message outside
// the history; for a task "Tarefa Executada", hidden once it is closed, and in the history of a
// repeating task "Desabilitar" while active, else "Habilitar". A click on the button calls the
// list's callback with the item's record and history flag; a click that arrives while the
// previous one is still handled is ignored.
#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

#include "classMensagem.h"

using TProcFecharMensagem = std::function<void(TClassMensagem& Mensagem, bool Historico)>;

// What an item shows.
struct TItemMensagem {
    QString Titulo, Data, Usuarios, Repeticao, Texto;
    QString Legenda;                     // the button's caption
    QString Cor = QStringLiteral("verde"); // the button's colour: "verde", "vermelho" or "laranja"
    bool Botao = true;                   // the button shown
    int LarguraBotao = 85;               // at least; never narrower than its caption
};

// The item of a record, shown in the history or in the live list; `Destino` and `Criador` are the
// names of the receiving and creating users.
TItemMensagem DescreverMensagem(const TClassMensagem& m, bool Historico, const std::string& Destino,
                                const std::string& Criador);

class TDelegateMensagem : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The item's roles: the record's reference (Qt::UserRole, as the panel looks items up), its
    // fields, the history flag and what it shows.
    enum Papel { PapelReferencia = Qt::UserRole, PapelRegistro = Qt::UserRole + 1, PapelHistorico, PapelItem };

    // Draws `lista`'s items and takes the clicks on their buttons.
    TDelegateMensagem(QListWidget* lista, TProcFecharMensagem Fechar);

    // A new item (not yet in a list) for a record.
    static QListWidgetItem* CriarItem(const TClassMensagem& m, bool Historico, const std::string& Destino,
                                      const std::string& Criador);
    static TItemMensagem Item(const QModelIndex& idx);
    // The record an item was made from.
    static void Registro(const QModelIndex& idx, TClassMensagem& m);

    // Where the button of the item drawn in `retangulo` is (empty when it is hidden).
    QRect RetanguloBotao(const QRect& retangulo, const QModelIndex& idx) const;
    // The button's click (what the user's click runs).
    void ClicarBotao(const QModelIndex& idx);

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& idx) const override;

protected:
    bool editorEvent(QEvent* e, QAbstractItemModel* modelo, const QStyleOptionViewItem& opt,
                     const QModelIndex& idx) override;

private:
    struct Geometria;
    Geometria medir(const QRect& retangulo, const TItemMensagem& it, const QFont& fonte) const;
    QListWidget* lista_;
    TProcFecharMensagem fechar_;
};
