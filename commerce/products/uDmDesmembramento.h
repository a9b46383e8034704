// Break-downs and recipes, "Adm" service, each module on slot 1 of its dictionary table:
// TDmDesmembramento (34), TDmDesmembramentoItem (35), TDmReceita (36), TDmReceitaItem (37).
// Heads are written whole with their items ("DesmembramentoCompleto", "ReceitaCompleto"); an
// item is deleted alone. All operations are synchronous.
#pragma once

#include <cstdint>
#include <string>

#include "classDesmembramento.h"
#include "classReceita.h"
#include "uDMBase.h"

class TDmDesmembramento : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 34;
    explicit TDmDesmembramento(QObject* parent = nullptr) : TDmBase("Adm", parent) {}
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassDesmembramentoCompleto& Desmembramento);
    bool Alterar(TClassDesmembramentoCompleto& Desmembramento);
    bool Excluir(const std::string& Ref);
};

class TDmDesmembramentoItem : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 35;
    explicit TDmDesmembramentoItem(QObject* parent = nullptr) : TDmBase("Adm", parent) {}
    // Usual filter: "coddesmembramento=<break-down>".
    bool Buscar(const std::string& Filtro);
    bool Excluir(const std::string& Ref);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};

class TDmReceita : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 36;
    explicit TDmReceita(QObject* parent = nullptr) : TDmBase("Adm", parent) {}
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassReceitaCompleto& Receita);
    bool Alterar(TClassReceitaCompleto& Receita);
    bool Excluir(const std::string& Ref);
    // The made product's unit cost, in whole hundredths (3,75 travels as 375: never a number
    // written in a regional format). False after the module's message when it was refused.
    bool AtualizarCusto(std::int32_t Produto_Ref, std::int64_t CustoCentesimos);
};

class TDmReceitaItem : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 37;
    explicit TDmReceitaItem(QObject* parent = nullptr) : TDmBase("Adm", parent) {}
    // Usual filter: "codreceita=<recipe>".
    bool Buscar(const std::string& Filtro);
    bool Excluir(const std::string& Ref);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
