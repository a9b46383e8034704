/*
 * Reads and writes the exit-date events of invoices in slot 1, with filter lists in slot 0. Both
 * reads turn ERestConsulta into false, so callers test a single result, while a deletion goes
 * ahead only once the record's lock is held.
 */
#include "uDmNFeRegistroSaida.h"

TDmNFeRegistroSaida::TDmNFeRegistroSaida(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmNFeRegistroSaida::Tabela() { return *RTabela(1, kTabela, true); }

bool TDmNFeRegistroSaida::Buscar(const std::string& Filtro)
{
    try {
        // With IsTabelaLocal the filter goes unchanged; otherwise deleted events are left out, so
        // "id=7" becomes NFeRegistroSaida/excluido=false&id=7.
        return Buscar01(1, kTabela, (IsTabelaLocal ? "NFeRegistroSaida/" : "NFeRegistroSaida/excluido=false&") + Filtro, {},
                        {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read showed its message; the callers check false
    }
}

bool TDmNFeRegistroSaida::Incluir(TClassNFeRegistroSaida& o)
{
    return Incluir01(1, "NFeRegistroSaida", "NFeRegistroSaida", &o, {}, {});
}
bool TDmNFeRegistroSaida::Alterar(TClassNFeRegistroSaida& o)
{
    return Alterar01(1, "NFeRegistroSaida", "NFeRegistroSaida", &o, {}, {});
}
bool TDmNFeRegistroSaida::AlterarStatus(TClassNFeRegistroSaida& o)
{
    // Only the resource differs from Alterar: the same object is sent to the status route.
    return Alterar01(1, "NFeRegistroSaida", "NFeRegistroSaidaStatus", &o, {}, {});
}
bool TDmNFeRegistroSaida::Excluir(std::int32_t AID)
{
    if (!BloquearRegistro("NFeRegistroSaida", AID, true)) return false;
    return Excluir01(1, "NFeRegistroSaida", "NFeRegistroSaida/" + std::to_string(AID), std::to_string(AID), true);
}
bool TDmNFeRegistroSaida::BuscarFiltros(const std::string& Tabela)
{
    try {
        return Buscar01(0, kTabela, "Filtro/" + Tabela, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read showed its message; the callers check false
    }
}
