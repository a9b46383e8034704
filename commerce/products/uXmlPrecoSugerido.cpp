/*
 * Builds the suggested-price XML and its file name as strings in memory; saving them is left to
 * the caller. The company number goes through the same normalising function for both, so the name
 * and the CNPJ element agree. Product values are read by column name from the caller's table,
 * whose cursor the loop moves and leaves at the end.
 */
#include "uXmlPrecoSugerido.h"

#include "text.h"
#include "uFuncoesAdicionais.h"
#include "xml_writer.h"

namespace {

std::string soDigitos(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// A column's text, or "" when the answer has no such column.
std::string texto(qv::MemTable& t, const char* coluna)
{
    return t.fieldIndex(coluna) >= 0 ? t.field(coluna).asString() : std::string();
}

// A date column in the short date format; "" when empty.
std::string data(qv::MemTable& t, const char* coluna)
{
    if (t.fieldIndex(coluna) < 0 || t.field(coluna).isNull()) return {};
    return qv::formatDateBR(t.field(coluna).asDateTime());
}

} // namespace

std::string CnpjPrecoSugerido(const std::string& CnpjCpf)
{
    std::string d = soDigitos(CnpjCpf).substr(0, 14);
    // The cut to 14 above keeps this subtraction from going below zero, which would wrap around as
    // an unsigned size. An 11-digit number gets three leading zeros; an empty one becomes fourteen
    // zeros.
    return std::string(14 - d.size(), '0') + d;
}

std::string NomeArquivoPrecoSugerido(const std::string& CnpjCpf, TDateTime Agora)
{
    // Both time parts come from the same Agora, so the month and the full stamp cannot disagree: 5
    // March 2024 at 14:07:09 gives "202403_20240305_140709".
    return "TabelaPrecoProdutos_Decreto_47466_2018_" + CnpjPrecoSugerido(CnpjCpf) + "_" +
           qv::formatDateTime("yyyymm", Agora) + "_" + qv::formatDateTime("yyyymmdd_hhnnss", Agora) + ".xml";
}

std::string XmlPrecoSugerido(const TDeclarantePrecoSugerido& Declarante, qv::MemTable& Produtos, TDateTime Hoje,
                             const std::function<void()>& EntreProdutos)
{
    qv::XmlWriter w(true);
    w.open("tabProdutos");
    w.open("dadosDeclarante");
    w.leaf("CNPJ", CnpjPrecoSugerido(Declarante.CnpjCpf));
    const std::string ie = soDigitos(Declarante.InscEstadual);
    w.leaf("IE", qv::trim(Declarante.InscEstadual).empty() ? std::string("ISENTO") : ie);
    w.cdataLeaf("nomeEmpresarial", Declarante.RazaoSocial);
    w.cdataLeaf("nomeResponsavelLegal", Declarante.Responsavel);
    w.leaf("contatoResponsavelTelefone", Declarante.Telefone);
    w.leaf("contatoResponsavelEmail", Declarante.Email);
    w.leaf("dataGeracaoArquivo", qv::formatDateBR(Hoje));
    w.close();
    w.open("listaProdutos");
    int sequencial = 0;
    // An inactive or empty table still yields a complete document, with a listaProdutos that holds
    // no products.
    if (Produtos.active())
        for (Produtos.first(); !Produtos.eof(); Produtos.next()) {
            // Runs before the second and later products, so three products give two calls. The
            // cursor already stands on the product about to be written, so the callback must not
            // move or close this table.
            if (sequencial > 0 && EntreProdutos) EntreProdutos();
            w.open("produto");
            w.leaf("sequencial", std::to_string(++sequencial));
            w.leaf("codigoProprio", qv::trim(texto(Produtos, "Referencia")));
            w.cdataLeaf("descricao", qv::trim(texto(Produtos, "Descricao")));
            w.cdataLeaf("especificacaoGeral", qv::trim(texto(Produtos, "EspecificacaoGeral")));
            w.leaf("codigoCest", qv::trim(texto(Produtos, "Cest")));
            w.leaf("codigoNcm", qv::trim(texto(Produtos, "Ncm")));
            std::string ean = qv::trim(texto(Produtos, "Ean_Tributado"));
            // The plain EAN stands in only when the taxable one is missing or blank.
            if (ean.empty()) ean = qv::trim(texto(Produtos, "Ean"));
            w.leaf("codigoEanTrib", ean);
            const std::string unidade = qv::trim(texto(Produtos, "Unidade"));
            w.cdataLeaf("unidadeCom", unidade);
            w.cdataLeaf("unidadeTrib", unidade);
            // Without the price column the product is still listed, priced at zero.
            const double preco = Produtos.fieldIndex("PrecoSugerido") >= 0 ? Produtos.field("PrecoSugerido").asFloat() : 0;
            w.leaf("valorUnitario", qv::trim(TFuncoesAdicionais::xFLOAT_STR(preco, 10, 2)));
            w.leaf("vigenciaInicio", qv::trim(data(Produtos, "InicioVigenciaPrecoSugerido")));
            w.leaf("vigenciaFim", qv::trim(data(Produtos, "FimVigenciaPrecoSugerido")));
            w.close();
        }
    w.close();
    w.close();
    return w.str() + "\r\n";
}
