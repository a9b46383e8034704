// TBindSource: what the screens bind to: one in-memory table (the "dataset"), whose change
// notifications it fans out to every listener (list, grid model, input links). It takes the
// table's single change handler while it is bound to it.
#pragma once

#include <QObject>

#include "mem_table.h"

class TBindSource : public QObject {
    Q_OBJECT
public:
    explicit TBindSource(QObject* parent = nullptr, const QString& nome = {});
    ~TBindSource() override;

    void SetDataSet(qv::MemTable* tabela);
    qv::MemTable* DataSet() const { return tabela_; }
    // True when there is a table and it is open.
    bool Aberto() const { return tabela_ && tabela_->active(); }

signals:
    void alterado(qv::MemTable::Change mudanca);

private:
    qv::MemTable* tabela_ = nullptr;
};

// Field helpers over a table (names ignore letter case).
bool TemCampo(const qv::MemTable* t, const std::string& nome);
// Reads a field as text/integer, "" / 0 when the table or the field is missing or the row null.
std::string TextoCampo(qv::MemTable* t, const std::string& nome);
std::int64_t InteiroCampo(qv::MemTable* t, const std::string& nome);
// Moves to the row whose integer field equals `valor`; false (cursor unchanged) when none.
bool MoverParaInteiro(qv::MemTable* t, const std::string& campo, std::int64_t valor);
// A row counts as deleted when its Status, blanks removed and upper-cased, begins "EXCLUIDO".
bool LinhaExcluida(qv::MemTable* t);
