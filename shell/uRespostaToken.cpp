#include "uRespostaToken.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "uRespostaServidor.h"

TRespostaToken LerRespostaToken(std::string_view corpo, qv::MemTable& tabela, std::string& recusa)
{
    recusa.clear();
    const qv::resposta::TCorpoLeitura lido(corpo);
    switch (lido.Classe()) {
    case qv::resposta::TClasseLeitura::Linhas:
        lido.CarregarEm(tabela);
        if (!tabela.active()) tabela.open();
        tabela.first();
        return TRespostaToken::Linhas;
    case qv::resposta::TClasseLeitura::SemLinhas:
        tabela.close();
        tabela.open();
        return TRespostaToken::SemLinhas;
    default:
        recusa = TextoErroToken(corpo);
        return TRespostaToken::Recusada;
    }
}

std::string TextoErroToken(std::string_view corpo)
{
    // Within the limits of the JSON layer this never raises: an answer that is not JSON carries
    // no error text of its own.
    const nlohmann::json j = qv::parseJsonOrDiscarded(corpo);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}
