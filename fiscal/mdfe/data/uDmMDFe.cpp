/*
 * Passes each manifest operation to the base data module as a slot, a table number and a route. A
 * read that raises ERestConsulta comes back as false, while other exceptions still reach the
 * caller.
 */
#include "uDmMDFe.h"


bool LerSlotMDFe(TDmBase& dm, int slot, int tabela, const std::string& recurso)
{
    try {
        return dm.Buscar01(slot, tabela, recurso, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the base showed the failure
    }
}

bool TDmMDFe::IncluirCompleto(TClassMDFeCompleto& MDFe, TProc FuncaoErro, TProc FuncaoSucesso)
{
    if (FuncaoSucesso) return Incluir01(1, "MDFe", "MDFeCompleto", &MDFe, std::move(FuncaoSucesso), std::move(FuncaoErro));
    return Incluir01(1, "MDFe", "MDFeCompleto", &MDFe, {}, {});
}

bool TDmMDFe::AlterarCompleto(TClassMDFeCompleto& MDFe) { return Alterar01(1, "MDFe", "MDFeCompleto", &MDFe, {}, {}); }

bool TDmMDFe::Excluir(std::int32_t Referencia, std::int32_t)
{
    // The base appends the company and the user of the session.
    return Excluir01(1, "MDFe", "MDFe/" + std::to_string(Referencia), std::to_string(Referencia), true);
}

qv::MemTable& TDmMDFe::Tabela(int slot)
{
    static constexpr int tabelas[] = {0, kTabela, kTabelaItem, kTabelaPercurso, kTabelaCondutores, kTabelaLog, kTabelaRepositorio};
    // Index 0 is a filler, so slot 4 picks 170 directly; a slot outside 1 to 6 picks 163.
    return *RTabela(slot, tabelas[slot >= 1 && slot <= 6 ? slot : 1], true);
}
