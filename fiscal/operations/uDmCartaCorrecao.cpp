/*
 * Reads and writes correction letters and their items through the base class, with rows in slot 1
 * and filter lists in slot 0. Both classes follow one pattern: reads go through a shared helper
 * that turns a failed query into false, writes pass the record object by address, and a deletion
 * first asks for the record's lock.
 */
#include "uDmCartaCorrecao.h"

namespace {

bool ler(TDmBase& dm, int slot, int tabela, const std::string& recurso)
{
    try {
        return dm.Buscar01(slot, tabela, recurso, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read showed its message; the callers check false
    }
}

} // namespace

TDmCartaCorrecao::TDmCartaCorrecao(QObject* parent) : TDmBase("Adm", parent) {}
qv::MemTable& TDmCartaCorrecao::Tabela() { return *RTabela(1, kTabela, true); }
bool TDmCartaCorrecao::Buscar(const std::string& Filtro)
{
    // The server is asked to leave out deleted letters: "id=5" goes as
    // CartaCorrecao/excluido=false&id=5, and with IsTabelaLocal as CartaCorrecao/id=5.
    return ler(*this, 1, kTabela, (IsTabelaLocal ? "CartaCorrecao/" : "CartaCorrecao/excluido=false&") + Filtro);
}
bool TDmCartaCorrecao::BuscarFiltros(const std::string& Tabela) { return ler(*this, 0, kTabela, "Filtro/" + Tabela); }
bool TDmCartaCorrecao::Incluir(TClassCartaCorrecao& o) { return Incluir01(1, "CartaCorrecao", "CartaCorrecao", &o, {}, {}); }
bool TDmCartaCorrecao::Alterar(TClassCartaCorrecao& o)
{
    const bool ok = Alterar01(1, "CartaCorrecao", "CartaCorrecao", &o, {}, {});
    // A refused change can leave the table outside Browse; cancelling drops the pending values so
    // the next operation starts from a settled row.
    if (!ok && Tabela().state() != qv::MemTable::State::Browse) Tabela().cancel();
    return ok;
}
bool TDmCartaCorrecao::AlterarStatus(TClassCartaCorrecao& o)
{
    // Same slot and table as Alterar, but sent to the CartaCorrecaoStatus resource.
    return Alterar01(1, "CartaCorrecao", "CartaCorrecaoStatus", &o, {}, {});
}
bool TDmCartaCorrecao::Excluir(std::int32_t AID)
{
    // Without the lock nothing is sent, so a letter held elsewhere is not deleted.
    if (!BloquearRegistro("CartaCorrecao", AID, true)) return false;
    return Excluir01(1, "CartaCorrecao", "CartaCorrecao/" + std::to_string(AID), std::to_string(AID), true);
}

TDmCartaCorrecao_Item::TDmCartaCorrecao_Item(QObject* parent) : TDmBase("Adm", parent) {}
qv::MemTable& TDmCartaCorrecao_Item::Tabela() { return *RTabela(1, kTabela, true); }
bool TDmCartaCorrecao_Item::Buscar(const std::string& Filtro)
{
    return ler(*this, 1, kTabela, (IsTabelaLocal ? "CartaCorrecao_Item/" : "CartaCorrecao_Item/excluido=false&") + Filtro);
}
bool TDmCartaCorrecao_Item::BuscarFiltros(const std::string& Tabela) { return ler(*this, 0, kTabela, "Filtro/" + Tabela); }
bool TDmCartaCorrecao_Item::Incluir(TClassCartaCorrecaoItem& o)
{
    return Incluir01(1, "CartaCorrecao_Item", "CartaCorrecao_Item", &o, {}, {});
}
bool TDmCartaCorrecao_Item::Alterar(TClassCartaCorrecaoItem& o)
{
    return Alterar01(1, "CartaCorrecao_Item", "CartaCorrecao_Item", &o, {}, {});
}
bool TDmCartaCorrecao_Item::Excluir(std::int32_t AID)
{
    if (!BloquearRegistro("CartaCorrecao_Item", AID, true)) return false;
    return Excluir01(1, "CartaCorrecao_Item", "CartaCorrecao_Item/" + std::to_string(AID), std::to_string(AID), true);
}
