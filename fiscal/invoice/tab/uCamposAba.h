// Small readers and writers of table columns shared by the invoice tab's logic files.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "currency.h"
#include "mem_table.h"
#include "text.h"

namespace aba_nf {

inline std::string Aparar(const std::string& s) { return qv::trim(s); }
inline std::string Maiusc(const std::string& s) { return qv::toUpperPt(s); }
inline bool IgualSemCaixa(const std::string& a, const std::string& b) { return qv::equalsIgnoreCasePt(a, b); }
inline std::string Primeiros(const std::string& s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }
// The buyer is at the shop: presence indicator "1" (at the shop) or "5" (in person, outside it).
inline bool Presencial(const std::string& presenca)
{
    const std::string c = Primeiros(presenca, 1);
    return c == "1" || c == "5";
}

inline bool TemLinha(const qv::MemTable* t)
{
    return t && t->active() &&
           (t->recNo() > 0 || t->state() == qv::MemTable::State::Edit || t->state() == qv::MemTable::State::Insert);
}

// The column's value; null when the table is absent or closed, has no current row or no such column.
// Names are taken as views, so that a name written in the code costs no text built per read.
inline qv::Value Valor(const qv::MemTable* t, std::string_view coluna)
{
    if (!TemLinha(t)) return {};
    const int i = t->fieldIndex(coluna);
    return i < 0 ? qv::Value() : t->value(i);
}

// A table's column positions by name, each name looked up once: for loops that read many columns
// of every row. The table's columns must not change while it is in use. Names are found by view
// (no text built per read).
class TPosicoesColunas {
public:
    explicit TPosicoesColunas(const qv::MemTable* t) : t_(t) {}
    const qv::MemTable* Tabela() const { return t_; }
    int Posicao(std::string_view coluna) const
    {
        if (const auto it = posicoes_.find(coluna); it != posicoes_.end()) return it->second;
        const int p = t_->fieldIndex(coluna);
        posicoes_.emplace(std::string(coluna), p);
        return p;
    }

private:
    struct HashNome {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const qv::MemTable* t_;
    mutable std::unordered_map<std::string, int, HashNome, std::equal_to<>> posicoes_;
};

// The same as Valor on the table, through its known positions.
inline qv::Value Valor(const TPosicoesColunas& c, std::string_view coluna)
{
    if (!TemLinha(c.Tabela())) return {};
    const int i = c.Posicao(coluna);
    return i < 0 ? qv::Value() : c.Tabela()->value(i);
}

// Readers of a table (`const qv::MemTable*`) or of its known positions (`TPosicoesColunas`); the
// name is passed on as it was given.
template <class T, class N>
std::string Texto(const T& t, const N& coluna)
{
    return Valor(t, coluna).asString();
}

// Numbers: null, missing and unreadable texts read 0.
template <class T, class N>
double Numero(const T& t, const N& coluna)
{
    try {
        return Valor(t, coluna).asDouble();
    } catch (const std::exception&) {
        return 0.0;   // no such column or no number: 0, checked by the calculation's own rules
    }
}
template <class T, class N>
Currency Moeda(const T& t, const N& coluna)
{
    try {
        return Valor(t, coluna).asCurrency();
    } catch (const std::exception&) {
        return Currency();   // no such column or no amount: 0,00, checked by the calculation's own rules
    }
}
inline std::int64_t Inteiro(const qv::Value& v)
{
    try {
        if (v.kind() == qv::Value::Kind::Text) return std::stoll(qv::trim(v.asString()));
        return v.asInteger();
    } catch (const std::exception&) {
        return 0;   // empty or no number: no reference, which the callers check
    }
}
template <class T, class N>
std::int64_t Inteiro(const T& t, const N& coluna)
{
    return Inteiro(Valor(t, coluna));
}

// Puts the row in edit state (a first row when the table is empty), unless already editing.
inline void Editar(qv::MemTable& t)
{
    if (t.state() == qv::MemTable::State::Edit || t.state() == qv::MemTable::State::Insert) return;
    t.edit();
}

// Writes the column of the row in edit; a column the table lacks raises naming it.
inline void Gravar(qv::MemTable& t, std::string_view coluna, const qv::Value& v)
{
    Editar(t);
    t.field(coluna).setValue(v);
}
inline void GravarTexto(qv::MemTable& t, std::string_view c, std::string_view v) { Gravar(t, c, qv::Value::text(v)); }
inline void GravarNumero(qv::MemTable& t, std::string_view c, double v) { Gravar(t, c, qv::Value::number(v)); }
inline void GravarMoeda(qv::MemTable& t, std::string_view c, Currency v) { Gravar(t, c, qv::Value::money(v)); }
inline void GravarInteiro(qv::MemTable& t, std::string_view c, std::int64_t v) { Gravar(t, c, qv::Value::integer(v)); }

inline void Postar(qv::MemTable& t)
{
    if (t.state() == qv::MemTable::State::Edit || t.state() == qv::MemTable::State::Insert) t.post();
}

}  // namespace aba_nf
