// TDmCartaCorrecao and TDmCartaCorrecao_Item: the correction letters of the NF-e (slot 1, table
// "CartaCorrecao") and their correction items (slot 1, table "CartaCorrecao_Item").
#pragma once

#include <string>

#include "classCartaCorrecao.h"
#include "uDMBase.h"

// BuscarFiltros reads into slot 0, so loading a filter list does not replace the letters that
// Buscar left in slot 1. The operations answer false on a failed query instead of raising
// ERestConsulta only for the two reads.
class TDmCartaCorrecao : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 68;

    explicit TDmCartaCorrecao(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro);   // "notafiscalref=<invoice>", "id=<letter>"
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassCartaCorrecao& OCartaCorrecao);
    bool Alterar(TClassCartaCorrecao& OCartaCorrecao);
    bool AlterarStatus(TClassCartaCorrecao& OCartaCorrecao);
    bool Excluir(std::int32_t AID);

    // The table that Buscar fills: another read changes the rows a caller is walking.
    qv::MemTable& Tabela();
};

// Follows the letters' slot and lock rules, but has no separate status update.
class TDmCartaCorrecao_Item : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 69;

    explicit TDmCartaCorrecao_Item(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro);   // "cartacorrecaoref=<letter>"
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassCartaCorrecaoItem& OCartaCorrecao_Item);
    bool Alterar(TClassCartaCorrecaoItem& OCartaCorrecao_Item);
    bool Excluir(std::int32_t AID);

    qv::MemTable& Tabela();
};
