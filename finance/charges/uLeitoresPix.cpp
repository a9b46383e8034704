#include "uLeitoresPix.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "text.h"

TDiarioRoravIdero LerTextoDiarioRoravIdero(const std::string& texto)
{
    const nlohmann::json j = qv::parseJsonOrDiscarded(texto);
    if (!j.is_object()) throw std::runtime_error("Diario local invalido. Concilie antes de continuar.");
    const auto v = j.find("valorCentavos");
    if (v == j.end() || !v->is_number_integer() || v->get<std::int64_t>() < 1 || v->get<std::int64_t>() > 9999999)
        throw std::runtime_error("Valor do diario anterior invalido. Concilie antes de continuar.");
    const auto c = j.find("chave");
    if (c == j.end() || !c->is_string() || c->get<std::string>().empty())
        throw std::runtime_error("Diario local sem chave. Concilie antes de continuar.");
    return TDiarioRoravIdero{c->get<std::string>(), v->get<std::int64_t>()};
}

std::string AvaliarAvisoEstornoRoravIdero(std::int32_t Referencia, const std::string& Resposta, std::string& Erro)
{
    Erro.clear();
    const nlohmann::json j = qv::parseJsonOrDiscarded(Resposta);
    if (!j.is_object()) {
        Erro = "Resposta de tipo documento invalida.";
        return {};
    }
    const auto tipo = j.find("tipoDocumentoRoravIdero");
    const auto aviso = j.find("aviso");
    const bool confirmado = tipo != j.end() && tipo->is_boolean() && tipo->get<bool>();
    if (!confirmado) {
        if (tipo == j.end() || !tipo->is_boolean() || aviso == j.end())
            Erro = "Servidor nao confirmou a verificacao do tipo documento.";
        return {};
    }
    if (aviso == j.end() || !aviso->is_string())
        return "Nao foi possivel consultar a conciliacao Rorav Idero do registro " + std::to_string(Referencia) +
               ". Se houve pagamento Rorav Idero, confira e estorne pelo painel da loja. A operacao fiscal ou exclusao nao devolve esse pagamento.";
    return aviso->get<std::string>();
}

std::string ErroJsonRoravIdero(const std::string& codigo, const std::string& mensagem, bool repetir, int retryAfter)
{
    nlohmann::json e = {{"codigo", codigo}, {"mensagem", mensagem}, {"repetir", repetir}, {"retryAfter", retryAfter}};
    return nlohmann::json{{"erro", e}}.dump(-1, ' ', true);
}

std::string RespostaServicoRoravIdero(int status, const std::string& corpo, const std::string& retryAfter, bool configuracao)
{
    if (status >= 200 && status <= 299) return corpo;
    const nlohmann::json j = qv::parseJsonOrDiscarded(corpo);
    if (j.is_object() && j.contains("erro") && j["erro"].is_object())
        return nlohmann::json{{"erro", j["erro"]}}.dump(-1, ' ', true);
    std::string mensagem;
    if (status == 401 || status == 403)
        mensagem = "Acesso ao servidor nao autorizado. Confira as credenciais, a base e o servidor do sistema.";
    else if (configuracao)
        mensagem = "Servidor recusou a operacao de configuracao. Confira o servidor e tente consultar novamente.";
    else
        mensagem = "Servidor recusou a operacao. A cobranca pode existir; mantenha a mesma chave.";
    int espera = 2;
    const std::string ra = qv::trim(retryAfter);
    if (!ra.empty() && ra.size() < 9 && ra.find_first_not_of("0123456789") == std::string::npos) espera = std::stoi(ra);
    return ErroJsonRoravIdero("SERVIDOR_HTTP_" + std::to_string(status), mensagem, status == 429 || status >= 500, espera);
}

std::string LerTextoJSON(const nlohmann::json* Objeto, const std::string& Membro)
{
    if (!Objeto || !Objeto->is_object()) return {};
    auto it = Objeto->find(Membro);
    if (it == Objeto->end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

TRespostaConfigRoravIdero LerRespostaConfiguracaoRoravIdero(const std::string& resposta)
{
    TRespostaConfigRoravIdero r;
    const nlohmann::json j = qv::parseJsonOrDiscarded(resposta);
    if (!j.is_object()) return r;
    r.Valida = true;
    if (j.contains("erro")) {
        r.Erro = true;
        const nlohmann::json e = j["erro"].is_object() ? j["erro"] : nlohmann::json::object();
        r.TextoErro = LerTextoJSON(&e, "codigo") + ": " + LerTextoJSON(&e, "mensagem");
        return r;
    }
    r.Configurado = LerTextoJSON(&j, "configurado") == "true";
    r.Ambiente = LerTextoJSON(&j, "ambiente");
    r.PontoDeVendaId = LerTextoJSON(&j, "pontoDeVendaId");
    r.Nome = LerTextoJSON(&j, "nome");
    return r;
}
