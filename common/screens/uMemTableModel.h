// The in-memory table as a Qt item model (grids of the screens). Rows are the table's visible
// rows, columns its fields (or a chosen list of fields with headers). When the table reports a
// change the model notes which stored rows are visible; a cell's text is read from its stored
// row only when the view paints it, so the view never moves the table's cursor and a change
// costs the same for 100 or 100,000 rows.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <QStringList>
#include <vector>

#include "uBindSource.h"

// A price kept as a plain number for its extra places (a unit price: "ValorUnitario", "PrecoCusto"):
// shown with at least the two places of money ("27,90", "1,2345").
bool CampoDePreco(const std::string& campo);
QString TextoPreco(double valor);

class TMemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TMemTableModel(TBindSource* fonte, QObject* parent = nullptr);

    struct Coluna {
        std::string campo;   // field name
        QString cabecalho;   // header
        bool direita = false;
    };
    // Chosen columns; empty = every field, header = field name.
    void DefinirColunas(std::vector<Coluna> colunas);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The colour of a cell's text, from its field's name and its value; an invalid colour keeps
    // the view's own.
    using TCorTexto = std::function<QColor(const std::string& campo, const qv::Value& valor)>;
    void DefinirCorTexto(TCorTexto cor) { corTexto_ = std::move(cor); }

    // Takes a new snapshot of the table now.
    void Recarregar();

private:
    TBindSource* fonte_;
    std::vector<Coluna> colunas_;
    qv::MemTable* tabela_ = nullptr;      // the table the rows below belong to
    std::vector<std::size_t> linhas_;     // stored row of each visible row
    std::vector<int> campos_;             // field of each column (-1: none)
    TCorTexto corTexto_;
    std::vector<Coluna> colunasEfetivas() const;
};

// Text of a value as a list shows it: money with two decimals and a decimal comma, dates
// dd/mm/yyyy (empty for 30/12/1899 and 01/01/1900), booleans "Sim"/"Não".
QString TextoExibicao(const qv::Value& v);
