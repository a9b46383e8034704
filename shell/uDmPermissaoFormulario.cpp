/*
 * Maintains the list of restrictable forms, with one request to TDmBase's helpers per operation.
 * Buscar loads slot 1, which Tabela exposes.
 */
#include "uDmPermissaoFormulario.h"

TDmPermissaoFormulario::TDmPermissaoFormulario(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmPermissaoFormulario::Tabela() { return *RTabela(1, kTabelaFormulario, true); }

bool TDmPermissaoFormulario::Buscar(const std::string& Filtro)
{
    // Without a success callback a failed read raises ERestConsulta, which passes to the caller
    // here.
    return Buscar01(1, kTabelaFormulario, "PermissaoFormulario/" + Filtro, {}, {}, true, true);
}

bool TDmPermissaoFormulario::BuscarFiltros(const std::string& Tabela)
{
    // Filter rows use slot 0, so the forms in slot 1 stay loaded.
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmPermissaoFormulario::Incluir(TClassPermissaoFormulario& Formulario)
{
    return Incluir01(1, "PermissaoFormulario", "PermissaoFormulario", &Formulario, {}, {});
}

bool TDmPermissaoFormulario::Alterar(TClassPermissaoFormulario& Formulario)
{
    return Alterar01(1, "PermissaoFormulario", "PermissaoFormulario", &Formulario, {}, {});
}

bool TDmPermissaoFormulario::Excluir(const std::string& Ref)
{
    return Excluir01(1, "PermissaoFormulario", "PermissaoFormulario", Ref, true);
}
