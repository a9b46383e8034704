/*
 * Maintains the users' rights per form and answers what the filled user may do in a given form.
 * PreencherPermissaoUsuarioFormulario must run first: it loads the forms and the user's rows and
 * points DsFormulario and DsUsuario at them. BuscarPermissao and TituloFormulario then search
 * these tables in memory, with no further request.
 */
#include "uDmPermissaoUsuario.h"
#include "text.h"

TDmPermissaoUsuario::TDmPermissaoUsuario(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmPermissaoUsuario::Tabela() { return *RTabela(1, kTabelaPermissao, true); }

bool TDmPermissaoUsuario::Buscar(const std::string& Filtro)
{
    // DsUsuario points at this same slot, so a search on a filled instance replaces the rows that
    // BuscarPermissao consults.
    return Buscar01(1, kTabelaPermissao, "PermissaoUsuario/" + Filtro, {}, {}, true, true);
}

bool TDmPermissaoUsuario::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmPermissaoUsuario::Incluir(TClassPermissaoUsuarioCompleto& Lista)
{
    return Incluir01(1, "permissao_usuario", "PermissaoUsuarioCompleto", &Lista, {}, {});
}

bool TDmPermissaoUsuario::Alterar(TClassPermissaoUsuarioCompleto& Lista)
{
    return Alterar01(1, "permissao_usuario", "PermissaoUsuarioCompleto", &Lista, {}, {});
}

bool TDmPermissaoUsuario::Excluir(const std::string& Ref)
{
    return Excluir01(1, "permissao_usuario", "PermissaoUsuario", Ref, true);
}

bool TDmPermissaoUsuario::PreencherPermissaoUsuarioFormulario(const std::string& Usuario)
{
    try {
        if (!Buscar01(2, kTabelaFormulario, "PermissaoFormulario/", {}, {}, true, true)) return false;
    } catch (const ERestConsulta&) {
        // the read showed its message; false makes the start refuse the user
        return false;
    }
    DsFormulario = RTabela(2, kTabelaFormulario, true);
    try {
        if (!Buscar01(1, kTabelaPermissao, "PermissaoUsuario/&idusuario=" + Usuario, {}, {}, true, true)) return false;
    } catch (const ERestConsulta&) {
        // the read showed its message; false makes the start refuse the user
        return false;
    }
    DsUsuario = RTabela(1, kTabelaPermissao, true);
    return true;
}

// Goes from name to reference to rights. "notafiscal" and "NotaFiscal" both compare as
// "NOTAFISCAL"; if that form has referencia 12, the row with formulario_Ref 12 supplies the four
// flags.
TPermissao TDmPermissaoUsuario::BuscarPermissao(const std::string& Formulario, const std::string& /*Usuario*/) const
{
    TPermissao p;
    // The default TPermissao grants all four rights, so an unfilled instance restricts nothing.
    if (!DsFormulario || !DsFormulario->active()) return p;
    const std::string nome = qv::toUpperAscii(Formulario);
    // Stays -1 when no name matches; 0 and above count as found.
    std::int64_t refFormulario = -1;
    // The method is const, but the search moves the cursor of the shared table. A caller walking
    // DsFormulario or DsUsuario loses its place.
    for (DsFormulario->first(); !DsFormulario->eof(); DsFormulario->next()) {
        if (qv::toUpperAscii(DsFormulario->field("nome").asString()) == nome) {
            refFormulario = DsFormulario->field("referencia").asInteger();
            break;
        }
    }
    if (refFormulario < 0 || !DsUsuario || !DsUsuario->active()) return p;
    for (DsUsuario->first(); !DsUsuario->eof(); DsUsuario->next()) {
        if (DsUsuario->field("formulario_Ref").asInteger() == refFormulario) {
            p.Consultar = DsUsuario->field("permissao_Consultar").asBoolean();
            p.Inserir = DsUsuario->field("permissao_Inserir").asBoolean();
            p.Editar = DsUsuario->field("permissao_Editar").asBoolean();
            p.Excluir = DsUsuario->field("permissao_Excluir").asBoolean();
            break;
        }
    }
    return p;
}

std::string TDmPermissaoUsuario::TituloFormulario(const std::string& Formulario) const
{
    if (!DsFormulario || !DsFormulario->active()) return {};
    const std::string nome = qv::toUpperAscii(Formulario);
    for (DsFormulario->first(); !DsFormulario->eof(); DsFormulario->next())
        if (qv::toUpperAscii(DsFormulario->field("nome").asString()) == nome) return DsFormulario->field("Titulo").asString();
    return {};
}
