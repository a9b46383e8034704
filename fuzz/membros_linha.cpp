// A stored row's top-level members read from its text without building its document, and members
// set in that text (`server/store/json_member.cpp`, used by the lists that complete their rows and
// by the point of sale's product read).
// Promise: the walk takes a text exactly when the JSON parser takes it as an object nested at most
// 64 deep, and gives the parser's members in the order written (names given once); a plain row with
// two members set reads, through the parser, as its document with those members set.
#include "apoio_fuzz.h"

#include <nlohmann/json.hpp>

#include <set>

#include <json_limits.h>
#include <json_member.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::LimitarTamanho(argc, argv, 4096);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    using Json = nlohmann::json;
    const std::string texto(fuzz::Texto(dados, tamanho));
    try {
        const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(texto, nullptr, false);
        const bool fundo = qv::jsonNestingDepth(texto, 64) > 64;
        std::vector<std::pair<std::string, Json>> lidos;
        std::size_t fecho = 0;
        const bool tomado = qv::server::walkTopMembers(
            texto, [&](const qv::server::TopMember& m) { lidos.emplace_back(std::string(m.key), qv::server::topMemberValue(texto, m)); },
            fecho);
        fuzz::Exigir(tomado == (doc.is_object() && !fundo), "o texto é tomado por objeto quando o leitor de JSON não o toma, ou o contrário");
        if (!tomado)
            return 0;
        fuzz::Exigir(fecho < texto.size() && texto[fecho] == '}', "o fecho do objeto não está onde foi dito");
        std::set<std::string> nomes;
        for (const auto& [nome, valor] : lidos)
            nomes.insert(nome);
        if (nomes.size() == lidos.size()) {
            fuzz::Exigir(lidos.size() == doc.size(), "membros a mais ou a menos que o documento");
            const Json porNome = Json::parse(texto);
            std::size_t i = 0;
            for (auto it = doc.begin(); it != doc.end(); ++it, ++i) {
                const Json& esperado = porNome.at(it.key());
                fuzz::Exigir(lidos[i].first == it.key(), "membro fora da ordem do texto");
                fuzz::Exigir(esperado.is_structured() ? lidos[i].second == Json::array() : lidos[i].second == esperado,
                             "valor de membro diferente do documento");
            }
        }
        // Two members set in the text: the first one read and one the row may not have.
        std::vector<std::string> pedidos{"zzz", lidos.empty() ? std::string("a") : lidos.front().first};
        if (pedidos[0] == pedidos[1])
            pedidos.pop_back();
        qv::server::RowText linha(pedidos);
        fuzz::Exigir(linha.read(texto), "o texto tomado pela leitura de membros não é tomado pela linha");
        if (linha.plain()) {
            std::vector<std::pair<std::size_t, std::string>> valores;
            for (std::size_t k = 0; k < pedidos.size(); ++k)
                valores.emplace_back(k, Json("valor " + std::to_string(k)).dump());
            if (const std::optional<std::string> escrito = linha.with(valores)) {
                Json esperado = Json::parse(texto);
                for (std::size_t k = 0; k < pedidos.size(); ++k)
                    esperado[pedidos[k]] = "valor " + std::to_string(k);
                fuzz::Exigir(Json::parse(*escrito, nullptr, false) == esperado, "os membros postos no texto não dão o documento com eles");
            }
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
