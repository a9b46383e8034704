/*
 * Reads and writes the users and their report rights, checks an e-mail or a master login with the
 * server, and copies the loaded user into the session. Table operations go through TDmBase's
 * helpers, while the two checks and the login release build their own request on DmPrincipal's
 * "Adm" client. AtualizarConfig depends on an earlier Buscar having filled slot 1.
 * LiberarLoginNoFechamento depends on the session values that this class and TDmToken store.
 */
#include "uDmUsuario.h"

#include <nlohmann/json.hpp>

#include "uFuncoesApoioSistema.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uRestCliente.h"

std::function<void(const std::string&)> TDmUsuario::AoAtualizarVendedor;

TDmUsuario::TDmUsuario(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmUsuario::Tabela() { return *RTabela(1, kTabelaUsuario, true); }
qv::MemTable& TDmUsuario::TabelaRelatorios() { return *RTabela(2, kTabelaUsuarioRelatorios, true); }

bool TDmUsuario::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // The prefix ends in "/" or "&", so the filter is appended without a separator: "login=x"
    // becomes "Usuario/excluido=false&login=x".
    const std::string prefixo = (IsTabelaLocal || IsSemFiltroExcluido) ? "Usuario/" : "Usuario/excluido=false&";
    return Buscar01(1, kTabelaUsuario, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                    true, true);
}

bool TDmUsuario::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmUsuario::BuscarRelatorio(const std::string& Filtro)
{
    // Unlike Buscar, this looks only at IsTabelaLocal; IsSemFiltroExcluido does not change the
    // report search.
    const std::string prefixo = IsTabelaLocal ? "UsuarioRelatorio/" : "UsuarioRelatorio/excluido=false&";
    return Buscar01(2, kTabelaUsuarioRelatorios, prefixo + Filtro, {}, {}, true, true);
}

bool TDmUsuario::Incluir(TClassUsuario& Usuario) { return Incluir01(1, "Usuario", "Usuario", &Usuario, {}, {}); }

bool TDmUsuario::Alterar(TClassUsuario& Usuario) { return Alterar01(1, "Usuario", "Usuario", &Usuario, {}, {}); }

bool TDmUsuario::Excluir(const std::string& Ref) { return Excluir01(1, "Usuario", "Usuario/" + Ref, Ref, true); }

bool TDmUsuario::AlterarRelatorio(TClassUsuario_RelatoriosCompleto& Relatorios)
{
    return Alterar01(2, "Usuario_Relatorios", "UsuarioRelatorio", &Relatorios, {}, {});
}

bool TDmUsuario::ValidarEmailUsuario(int Usuario_Ref, const std::string& Email)
{
    if (Email.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    if (!DmPrincipal) return false;
    const TConfigG* c = GetConfig();
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Delete;
    // The e-mail is encoded as one path component, since a "/" inside it would otherwise shift the
    // parts after it. Without a session the client reference is sent as 0.
    req.Recurso = "ValidarEmailUsuario/" + std::to_string(Usuario_Ref) + "/" + qv::rest::CodificarComponente(Email) +
                  "/" + std::to_string(c ? c->RefCliente : 0);
    qv::rest::TRestResposta r = DmPrincipal->RClient("Adm")->Executar(req);
    if (r.Status == 0) return false;  // the request itself failed
    return r.Status != 500;
}

bool TDmUsuario::ValidarUsuarioMaster(const std::string& Login, const std::string& Senha, std::string& Operador)
{
    // Cleared first, so a failed check cannot leave the role of an earlier one with the caller.
    Operador.clear();
    if (!DmPrincipal) return false;
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Post;
    req.Recurso = "ValidarUsuarioMaster";
    req.ComCorpo = true;
    req.TipoConteudo = "application/json";
    // Building the body through the JSON library escapes quotes and backslashes in the login or
    // password.
    req.Corpo = nlohmann::json{{"usuario", Login}, {"senha", Senha}}.dump();
    qv::rest::TRestResposta r = DmPrincipal->RClient("Adm")->Executar(req);
    if (!r.Sucesso2xx()) return false;
    try {
        const nlohmann::json j = nlohmann::json::parse(r.Corpo);
        // A 2xx status alone is not enough: the body must be an object with a text in
        // operador_NFCe. An empty text still counts as accepted.
        if (!j.is_object() || !j.contains("operador_NFCe") || !j["operador_NFCe"].is_string()) return false;
        Operador = j["operador_NFCe"].get<std::string>();
        return true;
    } catch (const std::exception&) {
        // an answer that cannot be read validates nobody: the release stays refused
        return false;
    }
}

void TDmUsuario::AtualizarConfig()
{
    qv::MemTable& t = Tabela();
    TConfigG* c = GetConfig();
    // A closed or empty table leaves the whole session unchanged, rather than overwriting it with
    // blanks.
    if (!t.active() || !c || t.isEmpty()) return;
    c->RefUsuario = static_cast<int32_t>(t.field("referencia").asInteger());
    c->Usuario = t.field("login").asString();
    c->NomeUsuario = t.field("nome").asString();
    c->Administrador = t.field("administrador").asBoolean();
    c->TipoCliente = t.field("tipoCliente").asString();
    // Reference and name are joined by a colon: 12 and "Balcao" give "12:Balcao".
    c->Vendedor = t.field("vendedorRef").asString() + ":" + t.field("nomeVendedor").asString();
    c->MultiplicadorPreco = t.field("multiplicadorPreco").asFloat();
    c->Operador_Financeiro = t.field("operador_Financeiro").asString();
    c->ApresentaCustoLinha = t.field("apresentaCustoLinha").asString();
    // Replaces the 0 that TDmToken::AtualizarConfigLogin puts here, so this copy has to come after
    // that one.
    c->VersaoDB = static_cast<int32_t>(t.field("localVersaoDB").asInteger());
    // Runs before LimiteOrdemCompra is copied, so a listener that reads the limit from the session
    // still sees the previous value.
    if (AoAtualizarVendedor) AoAtualizarVendedor(c->Vendedor);
    c->LimiteOrdemCompra = t.field("limiteOrdemCompra").asFloat();
}

void TDmUsuario::LiberarLoginNoFechamento(int Numero, bool /*Refazer*/, bool SomenteUsuario)
{
    if (!DmPrincipal) return;
    const TConfigG* c = GetConfig();
    if (!c) return;
    try {
        qv::rest::TRestRequisicao req;
        // The values are positional parts of the path. For user 5, client 9 and login 31 it starts
        // "LiberarLogin/5/9/31/"; with SomenteUsuario the login part is 0, giving
        // "LiberarLogin/5/9/0/".
        req.Recurso = "LiberarLogin/" + std::to_string(c->RefUsuario) + "/" + std::to_string(c->RefCliente) + "/" +
                      (SomenteUsuario ? std::string("0") : std::to_string(c->ReferenciaLogin)) + "/" + EdicaoSistema() +
                      "/" + std::to_string(c->TokenEquipamentoRef) + "/" + c->VersaoSistemaLocal + "/" +
                      std::to_string(Numero);
        // The answer is not examined, so a refusal by the server goes unreported to the caller.
        DmPrincipal->RClient("Adm")->Executar(req);
    } catch (...) {
        // the server ends the session by its own time-out when the release does not reach it
        TFuncoesApoioSistema::GravarLogFalha("TDmUsuario.LiberarLogin");
    }
}
