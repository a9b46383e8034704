// The field-descriptor mechanism of the record classes.
//
// Every record class lists its fields once, in declaration order, with QV_REGISTRO; the list
// drives the record JSON (uJsonRegistro.h) and any copy by property name. A class declares:
//
//     class TClassVendedor : public TClassPessoa {
//     public:
//         Currency Comissao;
//         TDateTime Admissao = 0;
//         std::unique_ptr<TClassEndereco> Endereco;                 // a record, or none
//         std::unique_ptr<TListaObjetos<TClassMeta>> Metas;         // a list, or none
//         QV_REGISTRO(TClassVendedor, TClassPessoa,
//             QV_CAMPO(Comissao),
//             QV_CAMPO_DATAHORA(Admissao),
//             QV_CAMPO(Endereco),
//             QV_CAMPO(Metas))
//     };
//
// The member is the property; the declared field name is "F" + property (FComissao), and the
// JSON member name is the field name without its "F"/"f" prefix, first letter lower-cased
// ("comissao"). QV_CAMPO_NOMEADO("fValor", Valor) gives a field name of another form.
// Member types: int32_t (Integer), int64_t, std::string (text), bool, Currency, double (Real,
// Double, and date-only or time-only values written as plain numbers), TDateTime through
// QV_CAMPO_DATAHORA (written as the date-time string), std::unique_ptr<record class>, and
// std::unique_ptr<TListaObjetos<record class>>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "currency.h"
#include "datetime.h"

class TClassBase;

namespace qv::registro {

// Untyped side of a list of records: what the JSON writer and reader need.
class ListaObjetosBase {
public:
    ListaObjetosBase() = default;
    ListaObjetosBase(const ListaObjetosBase&) = delete;
    ListaObjetosBase& operator=(const ListaObjetosBase&) = delete;
    virtual ~ListaObjetosBase();

    // The list's owns-items flag. The items are always held (and freed) by the list here;
    // the flag is record data carried to and from the server.
    bool OwnsObjects = true;

    std::size_t Count() const { return itens_.size(); }
    bool Vazia() const { return itens_.empty(); }
    // The item at i as its base class; nullptr for an empty slot.
    TClassBase* ItemBase(std::size_t i) const { return itens_.at(i).get(); }
    // Appends a new object of the list's item class and returns it.
    virtual TClassBase* AdicionarNovoBase() = 0;
    // Appends an empty slot.
    void AdicionarVazio() { itens_.emplace_back(); }
    void Clear() { itens_.clear(); }
    void Delete(std::size_t i) { itens_.erase(itens_.begin() + static_cast<std::ptrdiff_t>(i)); }

protected:
    std::vector<std::unique_ptr<TClassBase>> itens_;
};

enum class TipoCampo { Integer, Int64, Texto, Boolean, Currency, Double, DataHora, Objeto, Lista };

struct OperacoesObjeto {
    TClassBase* (*obter)(void* campo);
    TClassBase* (*criar)(void* campo);   // replaces the held object with a new one
    void (*limpar)(void* campo);
};

struct OperacoesLista {
    ListaObjetosBase* (*obter)(void* campo);
    ListaObjetosBase* (*criar)(void* campo);
    void (*limpar)(void* campo);
};

struct CampoRegistro {
    std::string nomeCampo;    // declared field name, "FReferencia"
    std::string propriedade;  // member / property name, "Referencia"
    std::string nomeJson;     // JSON member name, "referencia"
    TipoCampo tipo = TipoCampo::Integer;
    void* (*endereco)(TClassBase&) = nullptr;
    const OperacoesObjeto* objeto = nullptr;  // tipo Objeto
    const OperacoesLista* lista = nullptr;    // tipo Lista

    template <class T> T& Ref(TClassBase& o) const { return *static_cast<T*>(endereco(o)); }
    template <class T> const T& Ref(const TClassBase& o) const
    {
        return *static_cast<const T*>(endereco(const_cast<TClassBase&>(o)));
    }
};

// The JSON member name of a declared field name: without a leading "F" or "f", the new first
// letter in lower case; nothing else changes.
std::string NomeJson(std::string_view nomeCampo);

class DescritorClasse {
public:
    DescritorClasse(std::string nomeClasse, const DescritorClasse* base, std::vector<CampoRegistro> proprios);
    DescritorClasse(const DescritorClasse&) = delete;
    DescritorClasse& operator=(const DescritorClasse&) = delete;

    const std::string& Nome() const { return nome_; }
    const DescritorClasse* Base() const { return base_; }
    const std::vector<CampoRegistro>& CamposProprios() const { return proprios_; }
    // Every field in record JSON order: the most derived class first, TClassBase last, each
    // class in declaration order.
    const std::vector<const CampoRegistro*>& Campos() const { return todos_; }
    // Letter case ignored. By JSON member name / by property name; nullptr when none.
    const CampoRegistro* BuscarJson(std::string_view membro) const;
    const CampoRegistro* BuscarPropriedade(std::string_view propriedade) const;

private:
    std::string nome_;
    const DescritorClasse* base_;
    std::vector<CampoRegistro> proprios_;
    std::vector<const CampoRegistro*> todos_;
    std::unordered_map<std::string, const CampoRegistro*> porJson_;
    std::unordered_map<std::string, const CampoRegistro*> porPropriedade_;
};

} // namespace qv::registro

// An owning list of records of one class (the item slots may be empty).
template <class T>
class TListaObjetos : public qv::registro::ListaObjetosBase {
public:
    T* operator[](std::size_t i) const { return static_cast<T*>(itens_.at(i).get()); }
    T& Add()
    {
        itens_.push_back(std::make_unique<T>());
        return static_cast<T&>(*itens_.back());
    }
    T& Add(std::unique_ptr<T> item)
    {
        itens_.push_back(std::move(item));
        return static_cast<T&>(*itens_.back());
    }
    TClassBase* AdicionarNovoBase() override { return &Add(); }
};

namespace qv::registro {

template <class T> struct EhLista : std::false_type {};
template <class T> struct EhLista<TListaObjetos<T>> : std::true_type { using Item = T; };

template <class Membro> constexpr TipoCampo TipoDoMembro()
{
    if constexpr (std::is_same_v<Membro, std::int32_t>) return TipoCampo::Integer;
    else if constexpr (std::is_same_v<Membro, std::int64_t>) return TipoCampo::Int64;
    else if constexpr (std::is_same_v<Membro, std::string>) return TipoCampo::Texto;
    else if constexpr (std::is_same_v<Membro, bool>) return TipoCampo::Boolean;
    else if constexpr (std::is_same_v<Membro, Currency>) return TipoCampo::Currency;
    else if constexpr (std::is_same_v<Membro, double>) return TipoCampo::Double;
    else {
        static_assert(sizeof(Membro) == 0, "tipo de campo de registro não suportado");
        return TipoCampo::Integer;
    }
}

template <class X> struct OpsObjeto {
    static TClassBase* obter(void* c) { return static_cast<std::unique_ptr<X>*>(c)->get(); }
    static TClassBase* criar(void* c)
    {
        auto& p = *static_cast<std::unique_ptr<X>*>(c);
        p = std::make_unique<X>();
        return p.get();
    }
    static void limpar(void* c) { static_cast<std::unique_ptr<X>*>(c)->reset(); }
    static constexpr OperacoesObjeto ops{&obter, &criar, &limpar};
};

template <class L> struct OpsLista {
    static ListaObjetosBase* obter(void* c) { return static_cast<std::unique_ptr<L>*>(c)->get(); }
    static ListaObjetosBase* criar(void* c)
    {
        auto& p = *static_cast<std::unique_ptr<L>*>(c);
        p = std::make_unique<L>();
        return p.get();
    }
    static void limpar(void* c) { static_cast<std::unique_ptr<L>*>(c)->reset(); }
    static constexpr OperacoesLista ops{&obter, &criar, &limpar};
};

template <class P> struct Apontado;
template <class X> struct Apontado<std::unique_ptr<X>> { using Tipo = X; };

template <class C, auto M, bool DataHora = false>
CampoRegistro Campo(const char* nomeCampo, const char* propriedade)
{
    using Membro = std::remove_cvref_t<decltype(std::declval<C&>().*M)>;
    CampoRegistro c;
    c.nomeCampo = nomeCampo;
    c.propriedade = propriedade;
    c.nomeJson = NomeJson(nomeCampo);
    c.endereco = [](TClassBase& o) -> void* { return &(static_cast<C&>(o).*M); };
    if constexpr (requires { typename Apontado<Membro>::Tipo; }) {
        using X = typename Apontado<Membro>::Tipo;
        if constexpr (EhLista<X>::value) {
            static_assert(std::is_base_of_v<TClassBase, typename EhLista<X>::Item>);
            c.tipo = TipoCampo::Lista;
            c.lista = &OpsLista<X>::ops;
        } else {
            static_assert(std::is_base_of_v<TClassBase, X>, "um campo objeto guarda uma classe de registro");
            c.tipo = TipoCampo::Objeto;
            c.objeto = &OpsObjeto<X>::ops;
        }
    } else if constexpr (DataHora) {
        static_assert(std::is_same_v<Membro, TDateTime>, "QV_CAMPO_DATAHORA pede um membro TDateTime");
        c.tipo = TipoCampo::DataHora;
    } else {
        c.tipo = TipoDoMembro<Membro>();
    }
    return c;
}

template <class C, auto M>
CampoRegistro CampoDataHora(const char* nomeCampo, const char* propriedade)
{
    return Campo<C, M, true>(nomeCampo, propriedade);
}

} // namespace qv::registro

#define QV_REGISTRO(Classe, ClasseBase, ...)                                                    \
public:                                                                                        \
    static const ::qv::registro::DescritorClasse& DescritorEstatico()                          \
    {                                                                                          \
        using Self_ = Classe;                                                                  \
        static const ::qv::registro::DescritorClasse descritor(                                \
            #Classe, &ClasseBase::DescritorEstatico(), {__VA_ARGS__});                         \
        return descritor;                                                                      \
    }                                                                                          \
    const ::qv::registro::DescritorClasse& Descritor() const override { return DescritorEstatico(); }

#define QV_CAMPO(Membro) ::qv::registro::Campo<Self_, &Self_::Membro>("F" #Membro, #Membro)
#define QV_CAMPO_DATAHORA(Membro) ::qv::registro::CampoDataHora<Self_, &Self_::Membro>("F" #Membro, #Membro)
#define QV_CAMPO_NOMEADO(NomeCampo, Membro) ::qv::registro::Campo<Self_, &Self_::Membro>(NomeCampo, #Membro)
#define QV_CAMPO_DATAHORA_NOMEADO(NomeCampo, Membro) \
    ::qv::registro::CampoDataHora<Self_, &Self_::Membro>(NomeCampo, #Membro)
