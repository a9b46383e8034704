/*
 * Maps reads, saves and deletions of break-downs and recipes to base-module requests. Reads go to
 * slot 1 under each module's own table number. Headers are saved through the "Completo" routes
 * with the whole object but deleted by reference through the plain route.
 */
#include "uDmDesmembramento.h"

#include "uConfigG.h"

namespace {
// "Receita" gives "Receita/" for a local table and "Receita/excluido=false&" otherwise, so the
// caller's filter can be appended directly in both cases.
std::string prefixo(bool local, const std::string& nome) { return local ? nome + "/" : nome + "/excluido=false&"; }
} // namespace

bool TDmDesmembramento::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "Desmembramento") + Filtro, {}, {}, true, true);
}
bool TDmDesmembramento::Incluir(TClassDesmembramentoCompleto& D)
{
    return Incluir01(1, "Desmembramento", "DesmembramentoCompleto", &D, {}, {});
}
bool TDmDesmembramento::Alterar(TClassDesmembramentoCompleto& D)
{
    return Alterar01(1, "Desmembramento", "DesmembramentoCompleto", &D, {}, {});
}
bool TDmDesmembramento::Excluir(const std::string& Ref)
{
    return Excluir01(1, "Desmembramento", "Desmembramento/" + Ref, Ref, true);
}

bool TDmDesmembramentoItem::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "DesmembramentoItem") + Filtro, {}, {}, true, true);
}
bool TDmDesmembramentoItem::Excluir(const std::string& Ref)
{
    // The table name has an underscore and the route has none; the two arguments are not
    // interchangeable.
    return Excluir01(1, "Desmembramento_Item", "DesmembramentoItem/" + Ref, Ref, true);
}

bool TDmReceita::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "Receita") + Filtro, {}, {}, true, true);
}
bool TDmReceita::Incluir(TClassReceitaCompleto& R) { return Incluir01(1, "Receita", "ReceitaCompleto", &R, {}, {}); }
bool TDmReceita::Alterar(TClassReceitaCompleto& R) { return Alterar01(1, "Receita", "ReceitaCompleto", &R, {}, {}); }
bool TDmReceita::Excluir(const std::string& Ref) { return Excluir01(1, "Receita", "Receita/" + Ref, Ref, true); }

// Takes whole hundredths, so the route carries no decimal separator: a unit cost of 3,75 travels
// as 375.
bool TDmReceita::AtualizarCusto(std::int32_t Produto_Ref, std::int64_t CustoCentesimos)
{
    const TConfigG* c = GetConfig();
    // Without a configuration the client part is sent as 0, which keeps the route's three parts in
    // place.
    return Buscar02("ReceitaAtualizarCusto/" + std::to_string(Produto_Ref) + "/" + std::to_string(c ? c->RefCliente : 0) +
                        "/" + std::to_string(CustoCentesimos),
                    "Erro#Erro ao atualizar o custo do produto " + std::to_string(Produto_Ref) + ".", true, false);
}

bool TDmReceitaItem::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "ReceitaItem") + Filtro, {}, {}, true, true);
}
bool TDmReceitaItem::Excluir(const std::string& Ref)
{
    return Excluir01(1, "Receita_Item", "ReceitaItem/" + Ref, Ref, true);
}
