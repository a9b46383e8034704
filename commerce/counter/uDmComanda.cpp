/*
 * Turns comanda operations into requests of the base class and hands the open items to other
 * screens as plain records. Reads land in the slot 1 table, which the caller then walks.
 * TComandaRegistroDm keeps no state: each call builds its own TDmComanda, and one shared instance
 * is registered by InstalarComandaRegistro.
 */
#include "uDmComanda.h"

#include "uConfigG.h"
#include "uRestCliente.h"

bool TDmComanda::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, "Comanda/status=true&" + Filtro, {}, {}, true, true);
}

bool TDmComanda::Incluir(TClassComanda& OComanda) { return Incluir01(1, "Comanda", "Comanda", &OComanda, {}, {}); }

bool TDmComanda::Alterar(TClassComanda& OComanda) { return Alterar01(1, "Comanda", "Comanda", &OComanda, {}, {}); }

bool TDmComanda::Excluir(std::int64_t Id)
{
    const std::string ref = std::to_string(Id);
    return Excluir01(1, "Comanda", "Comanda/" + ref, ref, true);
}

bool TDmComanda::RetirarItensComanda(std::int32_t Comanda)
{
    const TConfigG* c = GetConfig();
    // Without a session the company goes out as 0: comanda 12 gives "RetirarItensComanda/12/0".
    const std::string recurso =
        "RetirarItensComanda/" + std::to_string(Comanda) + "/" + std::to_string(c ? c->RefCliente : 0);
    return AlterarPost(recurso, nullptr, "Erro#Erro ao apagar a Comanda!", {}, {});
}

bool TComandaRegistroDm::BuscarItensComanda(std::int32_t Numero, std::vector<TItemComandaRegistro>& Itens)
{
    // Emptied before the read, so a false return never leaves an earlier comanda's items behind.
    // True with an empty list means the comanda has no open items.
    Itens.clear();
    TDmComanda dm;
    try {
        // Buscar puts its own status filter in front: for comanda 12 the request is
        // "Comanda/status=true&status=1&numero_comanda=12".
        if (!dm.Buscar("status=1&numero_comanda=" + std::to_string(Numero))) return false;
    } catch (const std::exception&) {
        return false;   // the read has shown its message
    }
    qv::MemTable& t = dm.Tabela();
    if (!t.active()) return false;
    if (t.state() == qv::MemTable::State::Insert) t.cancel();   // the blank row of an empty answer
    for (t.first(); !t.eof(); t.next()) {
        if (t.field("referencia").asInteger() <= 0) continue;   // the blank row of an empty answer
        TItemComandaRegistro i;
        i.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
        i.Numero_Comanda = static_cast<std::int32_t>(t.field("Numero_Comanda").asInteger());
        i.Produto_Ref = static_cast<std::int32_t>(t.field("Produto_Ref").asInteger());
        i.Descricao_Item = t.field("Descricao_Item").asString();
        i.Quantidade = t.field("Quantidade").asFloat();
        i.Venda = t.field("Venda").asCurrency();
        i.Custo = t.field("Custo").asCurrency();
        Itens.push_back(std::move(i));
    }
    return true;
}

bool TComandaRegistroDm::RetirarItensComanda(std::int32_t Numero)
{
    TDmComanda dm;
    return dm.RetirarItensComanda(Numero);
}

void InstalarComandaRegistro() { DefinirComandaRegistro(std::make_shared<TComandaRegistroDm>()); }
