/*
 * Reads and writes the DRE model of the configured company as one JSON document. Both operations
 * build a request, send it through the main data module and turn any status they do not accept
 * into an exception with the text for the user. Neither keeps state between calls.
 */
#include "uDmDREConfiguracao.h"
#include "json_limits.h"

#include <cstdio>
#include <stdexcept>

#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uGradeDRE.h"
#include "uJsonRegistro.h"
#include "uRestCliente.h"

namespace {

// The model must hold a single %d. Only the model goes through the 160-byte buffer; the content is
// appended afterwards and is not cut: status 500 with "x" ends in "HTTP 500: x".
std::string http(const char* modelo, int status, const std::string& conteudo = {})
{
    char buf[160];
    std::snprintf(buf, sizeof buf, modelo, status);
    return conteudo.empty() ? std::string(buf) : std::string(buf) + ": " + conteudo;
}

qv::rest::TRestResposta executar(const std::string& servico, qv::rest::TRestRequisicao req)
{
    if (!DmPrincipal) throw std::runtime_error("Sem conexão com o servidor.");
    return DmPrincipal->RClient(servico)->Executar(req);
}

// Status 0 means no HTTP answer arrived, so the failure detail stands in for the body.
std::string conteudo(const qv::rest::TRestResposta& r) { return r.Status == 0 ? r.DetalheFalha() : r.Corpo; }

} // namespace

TDmDREConfiguracao::TDmDREConfiguracao(QObject* parent) : TDmBase("Adm", parent) {}

nlohmann::json TDmDREConfiguracao::Buscar()
{
    const TConfigG* c = GetConfig();
    qv::rest::TRestRequisicao req;
    req.Recurso = "DREConfiguracao/" + std::to_string(c ? c->RefCliente : 0);
    const qv::rest::TRestResposta r = executar(GetServico(), req);
    if (r.Status != 200)
        throw std::runtime_error(http("Erro ao consultar a configuracao da DRE. HTTP %d", r.Status, conteudo(r)));
    const nlohmann::json doc = qv::parseJsonOrDiscarded(r.Corpo);
    if (doc.is_discarded())
        throw std::runtime_error("O servidor retornou uma resposta vazia ao consultar a configuracao da DRE.");
    // The type check comes before empty() because a JSON null also counts as empty; null, like a
    // filled array, goes on to the format error below.
    if ((doc.is_object() || doc.is_array()) && doc.empty()) return TGradeDRE::DocumentoVazio();
    if (!doc.is_object())
        throw std::runtime_error("O servidor retornou um formato invalido ao consultar a configuracao da DRE.");
    return doc;
}

bool TDmDREConfiguracao::Salvar(TClassDREModelo& Obj)
{
    const TConfigG* c = GetConfig();
    const int empresa = c ? c->RefCliente : 0;
    // The caller's object itself is stamped, and keeps these values even when the PUT fails.
    Obj.BaseDadosCliente = empresa;
    Obj.VersaoDB = c ? c->VersaoDB : 0;
    Obj.LoginUsuario_Ref = c ? c->RefUsuario : 0;
    Obj.VersaoSistema = c ? c->VersaoSistemaLocal : std::string();
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Put;
    req.Recurso = "DREConfiguracao/" + std::to_string(empresa);
    req.ComCorpo = true;
    req.Corpo = qv::registro::ParaJson(Obj, false);
    req.TipoConteudo = "application/json";
    const qv::rest::TRestResposta r = executar(GetServico(), req);
    if (r.Status == 200 || r.Status == 201) return true;
    // A body of blanks counts as no reason given, so the message then ends at the status.
    const std::string texto = qv::trim(conteudo(r));
    throw std::runtime_error(texto.empty() ? http("Erro ao gravar a configuracao da DRE. HTTP %d.", r.Status)
                                           : http("Erro ao gravar a configuracao da DRE. HTTP %d", r.Status, texto));
}
