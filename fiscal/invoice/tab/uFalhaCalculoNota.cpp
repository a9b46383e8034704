/*
 * Turns a computation's error text into an instruction for the user by matching its opening words
 * against known failures. The step prefix is removed first, then the patterns are tried in turn
 * and the first match returns its sentence, with the captured numbers or the sought CFOPs put in.
 * A text that matches none is returned without its prefix. The patterns depend on the exact
 * wording of the errors, so rewording one there silently loses its explanation here.
 */
#include "uFalhaCalculoNota.h"

#include <regex>
#include <vector>

namespace {

const char* const kTributacao = "Configurações → Tributação";
const char* const kTributacaoIbs = "Configurações → Tributação IBS/CBS";
const char* const kCfop = "Configurações → CFOP";
const char* const kSerie = "Configurações → Série / Modelo / Número NF";
// Closes the sentences built below, hence the leading space and the final period.
const char* const kDepois = " e avance de novo até a Nota Fiscal.";

// "5.102;6.102;" as "5.102 ou 6.102"
std::string Lista(const std::set<std::string>& procurados)
{
    // A vector keeps the order in which codes are first met. "5.102;6.102;" and "6.102;5.405" give
    // "5.102, 6.102 ou 5.405": the repeated 6.102 is dropped.
    std::vector<std::string> codigos;
    for (const std::string& texto : procurados) {
        std::size_t inicio = 0;
        while (inicio < texto.size()) {
            std::size_t fim = texto.find(';', inicio);
            // The last code may lack its semicolon; it then runs to the end of the text.
            if (fim == std::string::npos) fim = texto.size();
            std::string c = texto.substr(inicio, fim - inicio);
            // For a piece of only spaces the search gives npos and this erases everything; the
            // next line then erases from 0 of an empty text, and the piece is skipped as empty.
            c.erase(0, c.find_first_not_of(' '));
            c.erase(c.find_last_not_of(' ') + 1);
            bool novo = !c.empty();
            for (const std::string& j : codigos) novo = novo && j != c;
            if (novo) codigos.push_back(c);
            inicio = fim + 1;
        }
    }
    std::string r;
    // The separator goes before each code: none for the first, " ou " for the last, a comma
    // otherwise.
    for (std::size_t i = 0; i < codigos.size(); ++i)
        r += (i == 0 ? "" : i + 1 == codigos.size() ? " ou " : ", ") + codigos[i];
    return r;
}

} // namespace

std::string ExplicarFalhaCalculoNota(const std::string& erro, const std::set<std::string>& cfopsProcurados)
{
    // the step wrapper ("Passo [etapa]: texto") names the computation, not what to do
    static const std::regex passo(R"(^[A-Za-z_][A-Za-z0-9_]* \[[^\]]*\]: )");
    // Must come before the matching, since every pattern is anchored at the start and would miss a
    // text still carrying its prefix.
    const std::string texto = std::regex_replace(erro, passo, "", std::regex_constants::format_first_only);
    // The matches point into texto, which therefore has to stay alive and unchanged while m is
    // read.
    std::smatch m;
    static const std::regex semCodigo(R"(^Tributacao (\d+) sem Cst_(Pis|Cofins)_Sai na base local)");
    if (std::regex_search(texto, m, semCodigo))
        return "A tributação " + m[1].str() + " não tem o Cst " + m[2].str() + " Saída: informe-o em " + kTributacao + kDepois;
    static const std::regex semEstado(R"(^Tributacao (\d+) sem configuracao ativa para a UF (\w*))");
    if (std::regex_search(texto, m, semEstado))
        return "A tributação " + m[1].str() + " não tem o estado " + m[2].str() + ": inclua-o em " + kTributacao + kDepois;
    static const std::regex naoAchada(R"(^Tributacao (\d+) nao encontrada na base local)");
    if (std::regex_search(texto, m, naoAchada))
        return "A tributação " + m[1].str() + " do produto não foi encontrada: confira-a em " + kTributacao +
               " e a do produto em Produtos" + kDepois;
    static const std::regex produtoSemRegra(R"(^Produto (\d+) sem Tributacao_Ref na base local)");
    if (std::regex_search(texto, m, produtoSemRegra))
        return "O produto " + m[1].str() + " não tem Tributação: escolha-a no cadastro do produto em Produtos" + kDepois;
    static const std::regex semClassTrib(R"(^Tributacao IBS/CBS (\d+) sem ClassTrib na base local)");
    if (std::regex_search(texto, m, semClassTrib))
        return "A tributação IBS/CBS " + m[1].str() + " não tem a classificação tributária: informe-a em " + kTributacaoIbs +
               kDepois;
    // A plain starts-with test: rfind from position 0 can match only there.
    if (texto.rfind("Nenhum CFOP foi calculado", 0) == 0) {
        // With no known candidates the sentence says "CFOP de venda" instead of listing codes.
        const std::string lista = Lista(cfopsProcurados);
        return "Não há CFOP " + (lista.empty() ? std::string("de venda") : lista) +
               " com série para esta empresa: cadastre-o em " + kCfop + ", com a série em " + kSerie + kDepois;
    }
    static const std::regex principal(R"(^CFOP principal (\S+) nao localizado)");
    if (std::regex_search(texto, m, principal))
        return "O CFOP " + m[1].str() + " não está cadastrado para a série e o modelo desta nota: cadastre-o em " + kCfop +
               ", com a série em " + kSerie + kDepois;
    // Five different errors share one answer because the user's remedy is the same; nothing is
    // captured, so the codes come from cfopsProcurados.
    static const std::regex semSerie(R"(^(CFOP sem serie/modelo vinculado|Serie/modelo 55 ativo nao localizado|Serie da NF-e 55 nao informada|Serie da NFe/NFCe nao encontrada|Modelo da NFe/NFCe nao encontrado))");
    if (std::regex_search(texto, semSerie)) {
        const std::string lista = Lista(cfopsProcurados);
        return (lista.empty() ? std::string("O CFOP desta nota") : "O CFOP " + lista + " desta nota") +
               " não tem uma série ativa do seu modelo: cadastre a série em " + kSerie + ", escolha-a no CFOP em " + kCfop +
               kDepois;
    }
    return texto;
}
