// The in-memory table as a Qt item model (grids of the screens). Rows are the table's visible
// rows, columns its fields (or a chosen list of fields with headers). Values are read from a
// snapshot taken when the table reports a change, so the view never moves the table's cursor.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "uBindSource.h"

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

    // Takes a new snapshot of the table now.
    void Recarregar();

private:
    TBindSource* fonte_;
    std::vector<Coluna> colunas_;
    std::vector<std::vector<QString>> linhas_;
    std::vector<Coluna> colunasEfetivas() const;
};

// Text of a value as a list shows it: money with two decimals and a decimal comma, dates
// dd/mm/yyyy (empty for 30/12/1899 and 01/01/1900), booleans "Sim"/"Não".
QString TextoExibicao(const qv::Value& v);
