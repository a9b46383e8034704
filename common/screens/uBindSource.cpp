/*
 * Ties one in-memory table at a time to a Qt signal: the table's change handler emits alterado,
 * and binding another table detaches the old one first. The free functions read the table's
 * current row and answer with an empty value, 0 or false when the table, the field or the row is
 * missing.
 */
#include "uBindSource.h"
#include "text.h"

#include <algorithm>
#include <cctype>

TBindSource::TBindSource(QObject* parent, const QString& nome) : QObject(parent)
{
    setObjectName(nome);
}

TBindSource::~TBindSource()
{
    // The handler captures this object, so it is cleared here; the bound table must still exist at
    // this point.
    if (tabela_) tabela_->setChangeHandler(nullptr);
}

void TBindSource::SetDataSet(qv::MemTable* tabela)
{
    if (tabela_ == tabela) return;
    if (tabela_) tabela_->setChangeHandler(nullptr);
    tabela_ = tabela;
    if (tabela_) tabela_->setChangeHandler([this](qv::MemTable::Change c) { emit alterado(c); });
    // Sent for a null table too, so listeners also learn that the data is gone.
    emit alterado(qv::MemTable::Change::Structure);
}

bool TemCampo(const qv::MemTable* t, const std::string& nome)
{
    return t && t->fieldIndex(nome) >= 0;
}

std::string TextoCampo(qv::MemTable* t, const std::string& nome)
{
    if (!t || !t->active()) return {};
    int i = t->fieldIndex(nome);
    if (i < 0) return {};
    // Record number 0 while browsing means there is no current row; in the other states the value
    // is still read.
    if (t->recNo() == 0 && t->state() == qv::MemTable::State::Browse) return {};
    return t->value(i).asString();
}

std::int64_t InteiroCampo(qv::MemTable* t, const std::string& nome)
{
    if (!t || !t->active()) return 0;
    int i = t->fieldIndex(nome);
    if (i < 0) return 0;
    if (t->recNo() == 0 && t->state() == qv::MemTable::State::Browse) return 0;
    try {
        return t->value(i).asInteger();
    } catch (...) {
        // a value that is not a whole number is no key (0), as an empty one
        return 0;
    }
}

bool MoverParaInteiro(qv::MemTable* t, const std::string& campo, std::int64_t valor)
{
    if (!t || !t->active() || !TemCampo(t, campo)) return false;
    return t->locate(campo, qv::Value::integer(valor));
}

bool LinhaExcluida(qv::MemTable* t)
{
    if (!TemCampo(t, "Status")) return false;
    std::string s;
    for (char c : TextoCampo(t, "Status"))
        if (c != ' ' && c != '\t') s += c;
    // Searching back from position 0 matches only at the start: "Excluido 2" counts, "Nao
    // Excluido" does not.
    return qv::toUpperAscii(s).rfind("EXCLUIDO", 0) == 0;
}
