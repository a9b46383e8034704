/*
 * Builds the filter that finds a supplier's product code and runs the link's read and write
 * through the base data module. xBuscarNFRefProCli applies CodificarFiltro itself, so callers pass
 * it the text from FiltroVinculo not yet coded.
 */
#include "uDmImportacaoXml.h"

#include "uFuncoesApoio.h"

namespace {

std::string Substituir(std::string s, const std::string& de, const std::string& para)
{
    // The search resumes after the inserted text, so a substitute that held the searched text
    // would not be replaced again.
    for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
    return s;
}

} // namespace

std::string TDmImportacaoXml::FiltroVinculo(const std::string& EmpresaRef, const std::string& CodigoProduto)
{
    // "&" and "=" take the list screen's substitutes too, so that a code holding them stays one value.
    const std::string codigo = Substituir(Substituir(Substituir(CodigoProduto, "/", "!@"), "&", "!~"), "=", "@|");
    return "empresaref=" + EmpresaRef + "&codprodutonf=" + codigo;
}

std::string TDmImportacaoXml::CodificarFiltro(const std::string& Filtro)
{
    // The code "A/1+2" arrives here as "A!@1+2" and leaves as "A!@1$mais_2".
    return Substituir(Substituir(TFuncoesApoio::UsarTag(Filtro), "+", "$mais_"), "-", "$menos_");
}

bool TDmImportacaoXml::xBuscarNFRefProCli(const std::string& Filtro)
{
    try {
        return Buscar01(1, kTabela, "NotaFiscalRefProdCli/" + CodificarFiltro(Filtro), {}, {}, true, true);
    } catch (const std::exception&) {
        return false;   // the read showed its message
    }
}

bool TDmImportacaoXml::IncluirNFRefProCli(TClassNotaFiscalRefProdCli& Vinculo)
{
    return AlterarPut("NotaFiscalRefProdCli", &Vinculo, "Erro#Não foi possível gravar o vínculo do produto.");
}
