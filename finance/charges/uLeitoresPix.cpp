#include "uLeitoresPix.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

TDiarioRoravIdero LerTextoDiarioRoravIdero(const std::string& texto)
{
    const nlohmann::json j = nlohmann::json::parse(texto, nullptr, false);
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
    const nlohmann::json j = nlohmann::json::parse(Resposta, nullptr, false);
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
