// The suggested-price XML against a hand-checked golden file, checked well-formed by xmllint, and
// the file name rule.
#include "uXmlPrecoSugerido.h"

#include "atomic_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Declares the product columns before opening the table; both tests that build an XML share this
// layout.
void Colunas(qv::MemTable& t)
{
    t.addField("Referencia", qv::FieldType::Integer);
    t.addField("Descricao", qv::FieldType::Text);
    t.addField("EspecificacaoGeral", qv::FieldType::Text);
    t.addField("Cest", qv::FieldType::Text);
    t.addField("Ncm", qv::FieldType::Text);
    t.addField("Ean_Tributado", qv::FieldType::Text);
    t.addField("Ean", qv::FieldType::Text);
    t.addField("Unidade", qv::FieldType::Text);
    t.addField("PrecoSugerido", qv::FieldType::Money);
    t.addField("InicioVigenciaPrecoSugerido", qv::FieldType::DateTime);
    t.addField("FimVigenciaPrecoSugerido", qv::FieldType::DateTime);
    t.open();
}

// Appends one product whose specification, Cest and unit have blanks at both ends, so the golden
// file also settles how those are written. The price comes as text and is parsed straight to
// Currency, so 1234.567 never passes through a double.
void Produto(qv::MemTable& t, std::int64_t ref, const std::string& descricao, const std::string& eanTrib, const std::string& ean,
             const char* preco)
{
    t.append();
    t.field("Referencia").setValue(qv::Value::integer(ref));
    t.field("Descricao").setValue(qv::Value::text(descricao));
    t.field("EspecificacaoGeral").setValue(qv::Value::text(" Lata 350 ml "));
    t.field("Cest").setValue(qv::Value::text(" 0302100 "));
    t.field("Ncm").setValue(qv::Value::text("22030000"));
    t.field("Ean_Tributado").setValue(qv::Value::text(eanTrib));
    t.field("Ean").setValue(qv::Value::text(ean));
    t.field("Unidade").setValue(qv::Value::text(" UN "));
    t.field("PrecoSugerido").setValue(qv::Value::money(Currency::parse(preco)));
    t.field("InicioVigenciaPrecoSugerido").setValue(qv::Value::dateTime(qv::encodeDate(2026, 12, 1)));
    t.field("FimVigenciaPrecoSugerido").setValue(qv::Value::dateTime(qv::encodeDate(2027, 1, 31)));
    t.post();
}

// xmllint (libxml2-utils) reads the text as well-formed XML.
bool BemFormado(const std::string& xml)
{
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const auto arquivo = std::filesystem::temp_directory_path() / ("preco_sugerido_" + std::to_string(::getpid()) + ".xml");
    qv::writeFileAtomically(arquivo, xml);
    const std::string comando = "xmllint --noout '" + arquivo.string() + "' 2>/dev/null";
    // Only the exit status counts, as the output is discarded. A machine without xmllint also
    // gives a nonzero status, so the check then fails instead of being skipped.
    const int r = std::system(comando.c_str());
    std::filesystem::remove(arquivo);
    return r == 0;
}

} // namespace

// Compares the whole text byte by byte, so a change to the inputs here or to the layout needs a
// matching change in the golden file.
TEST(XmlPrecoSugerido, ArquivoComoOGolden)
{
    // No state registration ("ISENTO"), a CPF padded to 14, "&" and "]]>" in texts, one product
    // without the taxed EAN (the EAN instead) and one without either.
    TDeclarantePrecoSugerido d{"123.456.789-09", "  ", "Padaria & Confeitaria ]]> Sol", "Ana <Maria>", "(11) 4000-0000",
                               "contato@sol.com.br"};
    qv::MemTable t;
    Colunas(t);
    // The two EANs differ so that the output shows which one was taken.
    Produto(t, 7, "  Cerveja & Chopp ]]> gelada  ", "07891234567895", "7891111111111", "5.5");
    Produto(t, 12, "Refrigerante", "", " 7892222222222 ", "1234.567");
    Produto(t, 15, "Água", "", "", "0");
    int entre = 0;
    // The generation date is passed in, not read from the clock, which keeps the output the same
    // on every run. The callback runs twice for these three products.
    const std::string xml = XmlPrecoSugerido(d, t, qv::encodeDate(2026, 12, 16), [&] { ++entre; });
    EXPECT_EQ(entre, 2);   // between products, not before the first
    EXPECT_EQ(xml, qv::readWholeFile(std::filesystem::path(QUORVEL_TEST_DATA) / "dados" / "preco_sugerido.xml"));
    EXPECT_TRUE(BemFormado(xml));
    EXPECT_NE(xml.substr(0, 3), "\xEF\xBB\xBF");   // no byte-order mark
}

TEST(XmlPrecoSugerido, SemProdutoEInscricaoComPontos)
{
    TDeclarantePrecoSugerido d{"12.345.678/0001-95", "110.042.490.114", "Mercado", "", "", ""};
    qv::MemTable t;
    Colunas(t);
    // The callback is left out here, so it must stay optional.
    const std::string xml = XmlPrecoSugerido(d, t, qv::encodeDate(2026, 12, 16));
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tabProdutos><dadosDeclarante><CNPJ>12345678000195</CNPJ>"
              "<IE>110042490114</IE><nomeEmpresarial><![CDATA[Mercado]]></nomeEmpresarial><nomeResponsavelLegal><![CDATA[]]>"
              "</nomeResponsavelLegal><contatoResponsavelTelefone></contatoResponsavelTelefone><contatoResponsavelEmail>"
              "</contatoResponsavelEmail><dataGeracaoArquivo>16/12/2026</dataGeracaoArquivo></dadosDeclarante><listaProdutos>"
              "</listaProdutos></tabProdutos>\r\n");
    EXPECT_TRUE(BemFormado(xml));
}

TEST(XmlPrecoSugerido, NomeDoArquivo)
{
    const TDateTime agora = qv::encodeDateTime(2026, 12, 16, 10, 36, 2, 0);
    // After the 14 digits come year and month (202612), the full date (20261216) and the time
    // (103602), the last two taken from the moment passed in.
    EXPECT_EQ(NomeArquivoPrecoSugerido("12.345.678/0001-95", agora),
              "TabelaPrecoProdutos_Decreto_47466_2018_12345678000195_202612_20261216_103602.xml");
    // Eleven digits get three zeros in front to reach 14.
    EXPECT_EQ(CnpjPrecoSugerido("123.456.789-09"), "00012345678909");
    // Punctuation and blanks go first, leaving 16 digits, of which the last two are dropped.
    EXPECT_EQ(CnpjPrecoSugerido("12.345.678/0001-95 99"), "12345678000195");   // cut to 14
    EXPECT_EQ(CnpjPrecoSugerido(""), "00000000000000");
}
