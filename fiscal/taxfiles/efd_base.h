// Shared building blocks of the EFD-Contribuições record model: the owning record list, the optional
// number, the opening-record base and the exceptions.
#pragma once

#include "efd_enums_gerado.h"

#include "currency.h"
#include "datetime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// A rate or quantity that may be absent (an empty field of the file reads as absent).
using NumeroOpcional = std::optional<double>;
// An amount that may be absent: exact to four decimals, in the money range.
using MoedaOpcional = std::optional<Currency>;

// D100's freight indicator changed its code table for periods from 2012-07-01 on; files of
// earlier periods use the old one (0 third parties, 1 issuer, 2 recipient, 9 none; the own-
// transport values have no code there and give an empty field).
bool FreteD100TabelaNova(TDateTime inicioPeriodo);
std::string CodificarFscIndFrtD100(TFscIndFrt valor, TDateTime inicioPeriodo);
// Throws EFscException for a code outside the period's table.
TFscIndFrt DecodificarFscIndFrtD100(const std::string& codigo, TDateTime inicioPeriodo);

// Plain exception of the fiscal pack (code conversions, records added without a parent).
class EFscException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exception of the text writer base (no file name, a value that is not a number).
class EFscTXTClassErro : public EFscException {
public:
    using EFscException::EFscException;
};

namespace efd {

// The compact form of a record read from a file: its fields one after another (texts with their
// length, whole numbers and amounts as variable-length integers, dates and other numbers as
// their eight bytes, optional values behind a presence byte). A record type takes part when it
// names its fields in order through `CamposEfd(registro, visitante)`; the form is exact, so a
// record decoded from it equals the one that was encoded.
template <class T>
concept RegistroCompactavel = requires(T& r) { CamposEfd(r, [](auto&) {}); };

// Writes the compact form of one record, field by field, into a buffer kept for the next.
class Compactador {
public:
    Compactador() : buf_(4096) { limpar(); }
    Compactador(const Compactador&) = delete;
    Compactador& operator=(const Compactador&) = delete;

    void limpar()
    {
        p_ = buf_.data();
        fim_ = buf_.data() + buf_.size();
    }

    void texto(std::string_view v)
    {
        garantir(v.size() + 10);
        varint(static_cast<std::int64_t>(v.size()));
        if (!v.empty())  // a field past the end of the line is an empty view without storage
            std::memcpy(p_, v.data(), v.size());
        p_ += v.size();
    }
    void operator()(const std::string& v) { texto(v); }
    [[gnu::always_inline]] void operator()(const Currency& v) { inteiro(v.raw()); }
    void operator()(const double& v)
    {
        garantir(sizeof v);
        std::memcpy(p_, &v, sizeof v);
        p_ += sizeof v;
    }
    template <class E>
        requires(std::is_enum_v<E> || std::is_integral_v<E>)
    [[gnu::always_inline]] void operator()(const E& v)
    {
        inteiro(static_cast<std::int64_t>(v));
    }
    template <class V>
    void operator()(const std::optional<V>& v)
    {
        garantir(1);
        *p_++ = v ? 1 : 0;
        if (v)
            (*this)(*v);
    }

    // The bytes written since the last limpar.
    const char* dados() const { return buf_.data(); }
    std::size_t tamanho() const { return static_cast<std::size_t>(p_ - buf_.data()); }

private:
    [[gnu::always_inline]] void inteiro(std::int64_t v)
    {
        garantir(10);
        varint(v);
    }
    // Zigzag, then seven bits a byte, low first; room for ten bytes already there.
    [[gnu::always_inline]] void varint(std::int64_t v)
    {
        std::uint64_t u = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
        while (u >= 0x80) {
            *p_++ = static_cast<char>(u | 0x80);
            u >>= 7;
        }
        *p_++ = static_cast<char>(u);
    }
    [[gnu::always_inline]] void garantir(std::size_t n)
    {
        if (static_cast<std::size_t>(fim_ - p_) < n) [[unlikely]]
            crescer(n);
    }
    [[gnu::noinline]] void crescer(std::size_t n)
    {
        const auto usado = static_cast<std::size_t>(p_ - buf_.data());
        buf_.resize(std::max(2 * buf_.size(), usado + n));
        p_ = buf_.data() + usado;
        fim_ = buf_.data() + buf_.size();
    }
    std::vector<char> buf_;
    char* p_ = nullptr;
    char* fim_ = nullptr;
};

// The compactor of the line being read (one per thread), emptied.
inline Compactador& CompactadorDaLinha()
{
    thread_local Compactador c;
    c.limpar();
    return c;
}

class Descompactador {
public:
    explicit Descompactador(const char* p) : p_(p) {}

    [[gnu::always_inline]] std::int64_t inteiro()
    {
        std::uint64_t u = 0;
        for (int desloc = 0;; desloc += 7) {
            const auto b = static_cast<unsigned char>(*p_++);
            u |= static_cast<std::uint64_t>(b & 0x7f) << desloc;
            if (b < 0x80)
                break;
        }
        return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
    }

    void operator()(std::string& v)
    {
        const auto n = static_cast<std::size_t>(inteiro());
        v.assign(p_, n);
        p_ += n;
    }
    void operator()(Currency& v) { v = Currency::fromRaw(inteiro()); }
    void operator()(double& v)
    {
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
    }
    template <class E>
        requires(std::is_enum_v<E> || std::is_integral_v<E>)
    void operator()(E& v)
    {
        v = static_cast<E>(inteiro());
    }
    template <class V>
    void operator()(std::optional<V>& v)
    {
        if (*p_++) {
            V x{};
            (*this)(x);
            v = x;
        } else {
            v.reset();
        }
    }

private:
    const char* p_;
};

template <RegistroCompactavel T>
void Descompactar(T& r, const char* dados)
{
    Descompactador d(dados);
    CamposEfd(r, [&d](auto& campo) { d(campo); });
}

// How a record read from a file is kept: the first byte of its storage tells its fields in the
// compact form from the line itself. A line is kept when the writer, with its usual settings (a
// "|" between fields, two decimals for the money mask), would write the record it reads back as
// exactly the same text; decoding it reads the line again (LerLinhaEfd of the record type).
enum class FormaGuardada : char { Campos = 0, Linha = 1 };

inline std::unique_ptr<char[]> Guardar(FormaGuardada forma, const char* p, std::size_t n)
{
    const std::size_t cabeca = forma == FormaGuardada::Linha ? 1 + sizeof(std::uint32_t) : 1;
    auto g = std::make_unique_for_overwrite<char[]>(cabeca + n);
    g[0] = static_cast<char>(forma);
    if (forma == FormaGuardada::Linha) {
        const auto tam = static_cast<std::uint32_t>(n);
        std::memcpy(g.get() + 1, &tam, sizeof tam);
    }
    if (n != 0)
        std::memcpy(g.get() + cabeca, p, n);
    return g;
}

// The kept line of a storage in the line form; an empty view for the compact form.
inline std::string_view LinhaGuardada(const char* g)
{
    if (static_cast<FormaGuardada>(g[0]) != FormaGuardada::Linha)
        return {};
    std::uint32_t tam;
    std::memcpy(&tam, g + 1, sizeof tam);
    return {g + 1 + sizeof tam, tam};
}

template <RegistroCompactavel T>
void Restaurar(T& r, const char* g)
{
    if (static_cast<FormaGuardada>(g[0]) == FormaGuardada::Linha)
        LerLinhaEfd(r, LinhaGuardada(g));
    else
        Descompactar(r, g + 1);
}

} // namespace efd

// Owning list of records: New appends an empty record and returns it; indexed access outside
// 0..Count()-1 throws std::out_of_range naming the index.
// The records a file import adds (AdicionarCompacto, AdicionarLinha) are kept in their compact
// form or as their line until they are reached through GetItem, Last, [] or iteration, which
// decode them once into records of their own (the pointer then stays valid like any other);
// ParaCada visits every record without keeping the decoded ones, so a writer walks an imported
// list at the size of its compact form, and can copy the kept lines as they are.
// Decoding changes the list even through const access: one tree is read by one thread at a time.
template <class T>
class TFscObjectList {
    struct Item {
        std::unique_ptr<T> registro;
        std::unique_ptr<char[]> compacto;  // while registro is empty
    };

public:
    T* New()
    {
        acrescentar(Item{std::make_unique<T>(), nullptr});
        return itens_.back().registro.get();
    }
    // Appends the record whose fields `c` holds in their compact form (in the order CamposEfd
    // names them).
    void AdicionarCompacto(const efd::Compactador& c)
        requires efd::RegistroCompactavel<T>
    {
        acrescentar(Item{nullptr, efd::Guardar(efd::FormaGuardada::Campos, c.dados(), c.tamanho())});
    }
    // Appends the record of a line read from a file that the writer, with its usual settings,
    // would write as exactly this text (the final delimiter included); the line is kept.
    void AdicionarLinha(std::string_view linha)
        requires efd::RegistroCompactavel<T>
    {
        acrescentar(Item{nullptr, efd::Guardar(efd::FormaGuardada::Linha, linha.data(), linha.size())});
    }
    int Count() const { return static_cast<int>(itens_.size()); }
    bool Vazia() const { return itens_.empty(); }
    T* GetItem(int index) const { return vivo(checar(index)); }
    // Replaces (and frees) the record at index.
    void SetItem(int index, std::unique_ptr<T> item) { itens_.at(checar(index)) = Item{std::move(item), nullptr}; }
    T* operator[](int index) const { return GetItem(index); }
    // The last record; throws std::out_of_range (index -1) when the list is empty.
    T* Last() const { return GetItem(Count() - 1); }
    // Removes and frees the record at index.
    void Delete(int index) { itens_.erase(itens_.begin() + static_cast<std::ptrdiff_t>(checar(index))); }
    void Clear() { itens_.clear(); }
    // Appends every record of `outra` (in order) and leaves it empty.
    void MoverDe(TFscObjectList& outra)
    {
        if (itens_.empty()) {
            itens_.swap(outra.itens_);
            return;
        }
        itens_.reserve(itens_.size() + outra.itens_.size());
        for (auto& p : outra.itens_)
            itens_.push_back(std::move(p));
        outra.itens_.clear();
    }

    // Calls f(T&) for every record in order; a record still in compact form is decoded into a
    // scratch record for the call and stays compact (changes made to it are not kept).
    template <class F>
    void ParaCada(F&& f) const
    {
        ParaCada(f, [](std::string_view) {}, false);
    }
    // The same walk; a record kept as its line is handed to linha(std::string_view) instead
    // when usarLinhas.
    template <class F, class L>
    void ParaCada(F&& f, L&& linha, bool usarLinhas) const
    {
        if constexpr (efd::RegistroCompactavel<T>) {
            std::unique_ptr<T> rascunho;
            for (const Item& it : itens_) {
                if (it.registro || !it.compacto) {
                    f(*it.registro);
                    continue;
                }
                if (usarLinhas) {
                    if (std::string_view l = efd::LinhaGuardada(it.compacto.get()); !l.empty()) {
                        linha(l);
                        continue;
                    }
                }
                if (!rascunho)
                    rascunho = std::make_unique<T>();
                efd::Restaurar(*rascunho, it.compacto.get());
                f(*rascunho);
            }
        } else {
            for (const Item& it : itens_)
                f(*it.registro);
        }
    }

    class Iterador {
    public:
        Iterador(const TFscObjectList* lista, std::size_t i) : lista_(lista), i_(i) {}
        const std::unique_ptr<T>& operator*() const
        {
            lista_->vivo(i_);
            return lista_->itens_[i_].registro;
        }
        const std::unique_ptr<T>* operator->() const { return &**this; }
        Iterador& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const Iterador& o) const { return i_ == o.i_; }
        bool operator!=(const Iterador& o) const { return i_ != o.i_; }

    private:
        const TFscObjectList* lista_;
        std::size_t i_;
    };
    Iterador begin() const { return Iterador(this, 0); }
    Iterador end() const { return Iterador(this, itens_.size()); }

private:
    // A list that gets records usually gets several (a document's items): room for four at
    // first, where growing one by one moved them at the first, second, fourth and eighth.
    void acrescentar(Item&& item)
    {
        if (itens_.capacity() == 0)
            itens_.reserve(4);
        itens_.push_back(std::move(item));
    }
    std::size_t checar(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(index) + ")");
        return static_cast<std::size_t>(index);
    }
    T* vivo(std::size_t i) const
    {
        Item& it = itens_[i];
        if constexpr (efd::RegistroCompactavel<T>) {
            if (!it.registro && it.compacto) {
                auto r = std::make_unique<T>();
                efd::Restaurar(*r, it.compacto.get());
                it.registro = std::move(r);
                it.compacto.reset();
            }
        }
        return it.registro.get();
    }
    mutable std::vector<Item> itens_;
};

// Base of every opening record (0001, A001, ..., 9001).
struct TOpenBlocos {
    TFscIndMov IND_MOV = imComDados;
};

