// The stand-in server's simulated tax authority reading what a client sends it to issue: the
// invoice header, item and installment rows of a sale, stored through the record routes and then
// issued (normal, offline contingency or as a process), the pending ones consulted after.
// Input: one byte for the issue route, then a JSON object {"notafiscal": {...}, "registro_item":
// [...], "registro": [...]} whose rows are stored under a fresh record number. Seeded with sales
// of models 55 and 65 as the fiscal tests issue them.
// Promise: every request gets an answer, and no answer is an internal error (an exception that no
// route expected): an invoice the authority cannot issue is rejected with its reason.
#include "apoio_servidor_fuzz.h"

#include <fiscal_routes.h>
#include <json_limits.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

// The issuing company: what the authority needs of it to issue at all.
void PrepararEmpresa(fuzz::ServidorFuzz& s)
{
    const auto lida = s.Enviar("GET", "/api/Adm/minhaempresa/", s.ComoDemo());
    Json propria = qv::parseJsonOrDiscarded(lida->body);
    fuzz::Exigir(propria.is_array() && !propria.empty(), "empresa própria não lida: " + lida->body);
    propria = propria.at(0);
    propria.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"},
                    {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"numero", "100"},
                    {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"},
                    {"cep", "01001-000"}, {"regime", "Regime Normal"}, {"csc", "ABCDEF0123456789"},
                    {"sequencial_CSC", "000001"}});
    fuzz::Exigir(s.Enviar("POST", "/api/Adm/minhaempresa", s.ComoDemo(), propria.dump())->status == 200,
                 "empresa própria não gravada");
    for (const char* modelo : {"55", "65"}) {
        const Json serie{{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", modelo}, {"numeracao_Nf", 1}, {"status", "Ativo"}};
        fuzz::ServidorFuzz::ExigirSemErroInterno(s.Enviar("POST", "/api/Adm/cfop_seriemodelo", s.ComoDemo(), serie.dump()),
                                                 "POST cfop_seriemodelo");
    }
}

fuzz::ServidorFuzz& Ambiente()
{
    static fuzz::ServidorFuzz ambiente([](qv::server::Server& s) { qv::server::registerFiscalRoutes(s); });
    static const bool preparado = (PrepararEmpresa(ambiente), true);
    (void)preparado;
    return ambiente;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    fuzz::ServidorFuzz& s = Ambiente();
    if (tamanho < 2) return 0;
    static const char* const rotas[] = {"EnviarNotaFiscalFSC", "EnviarNotaFiscalFSCOffLine", "EnviarNotaFiscalFSCProcesso"};
    const std::string rota = rotas[dados[0] % 3];
    const Json venda = qv::parseJsonOrDiscarded(fuzz::Texto(dados + 1, tamanho - 1));
    if (!venda.is_object()) return 0;   // the record routes' reading of any body is requisicao_servidor's

    static std::int64_t ultimo = 100000;
    const std::int64_t registro = ++ultimo;
    auto gravar = [&](const std::string& tabela, Json linha, const char* chave) {
        if (!linha.is_object()) return;
        linha[chave] = registro;
        const auto r = s.Enviar("POST", "/api/Adm/" + tabela, s.ComoDemo(), linha.dump());
        fuzz::ServidorFuzz::ExigirSemErroInterno(r, "POST " + tabela);
    };
    for (const char* tabela : {"registro_item", "registro"})
        if (auto it = venda.find(tabela); it != venda.end() && it->is_array())
            for (const Json& linha : *it) gravar(tabela, linha, tabela == std::string("registro") ? "parcela_Ref" : "registro_Ref");
    if (auto it = venda.find("notafiscal"); it != venda.end()) gravar("notafiscal", *it, "registro_Ref");

    const std::string pedido = "/api/Rel/" + rota + "/" + std::to_string(registro) + "/" + std::to_string(s.demo.companyRef);
    fuzz::ServidorFuzz::ExigirSemErroInterno(s.Enviar("GET", pedido, s.ComoDemo()), "GET " + pedido);
    fuzz::ServidorFuzz::ExigirSemErroInterno(s.Enviar("GET", "/api/Rel/ConsultarNotaFiscalFSC", s.ComoDemo()),
                                             "GET ConsultarNotaFiscalFSC");
    return 0;
}
