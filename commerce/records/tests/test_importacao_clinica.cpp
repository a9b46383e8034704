// The clinic payments file: read whole and exactly, or refused naming the line and field.
#include <gtest/gtest.h>

#include "uImportacaoClinica.h"

using namespace qv::registro;

namespace {
// A valid CPF and CNPJ (check digits right).
const char* kCpf = "529.982.247-25";
const char* kCnpj = "11.222.333/0001-81";

// Builds one row of ten quoted fields separated by semicolons, without a line ending, so each test
// adds its own: CRLF in the first, LF in the second. Arguments go in unescaped, so a quote inside
// one would break the row.
std::string linha(const std::string& data, const std::string& valor, const std::string& doc, const std::string& modulo = "X")
{
    return "\"" + data + "\";\"" + valor + "\";\"" + doc + "\";\"José da Silva\";\"Rua A\";\"10\";\"\";\"30100-000\";\"Belo Horizonte\";\"" +
           modulo + "\"";
}
} // namespace

TEST(ImportacaoClinica, ReadsTheFilesOneFormExactly)
{
    const std::string arquivo = "\"Data\";\"Valor\";\"Documento\"\r\n" + linha("2026-03-01 10:20:30", "1,234.56", kCpf) + "\r\n" +
                                linha("2026-03-02 00:00:00", "50", kCnpj, "") + "\r\n\r\n";
    const TLeituraClinica r = LerArquivoClinica(arquivo);
    ASSERT_EQ(r.Erro, "");
    ASSERT_EQ(r.Linhas.size(), 2u);
    EXPECT_EQ(r.Linhas[0].Linha, 2);
    EXPECT_EQ(r.Linhas[0].Valor, Currency::parse("1234.56"));
    EXPECT_EQ(r.Linhas[0].Nome, "Jose da Silva") << "accents taken out";
    EXPECT_DOUBLE_EQ(r.Linhas[0].Pagamento, qv::encodeDateTime(2026, 3, 1, 10, 20, 30, 0));
    EXPECT_EQ(r.Linhas[1].Valor, Currency::parse("50"));

    // The second argument comes back as NumeroBase, and the document lands in Cpf or Cnpj by its
    // kind, with the other left empty.
    const auto cpf = MontarPagamentoClinica(r.Linhas[0], 7);
    EXPECT_EQ(cpf->Cpf, kCpf);
    EXPECT_EQ(cpf->Cnpj, "");
    EXPECT_EQ(cpf->Modulo_Pelmar_Id, 1);
    // The row has no state field, so MG is not copied from the file.
    EXPECT_EQ(cpf->Estado, "MG");
    EXPECT_EQ(cpf->TipoDocumento_Ref, 4);
    EXPECT_EQ(cpf->NumeroBase, 7);
    EXPECT_DOUBLE_EQ(cpf->Valor, 1234.56);
    const auto cnpj = MontarPagamentoClinica(r.Linhas[1], 7);
    EXPECT_EQ(cnpj->Cnpj, kCnpj);
    EXPECT_EQ(cnpj->Modulo_Pelmar_Id, 2);
}

TEST(ImportacaoClinica, ABadLineRefusesTheWholeFileNamingLineAndField)
{
    struct Caso {
        std::string linhaRuim;
        const char* erro;
    };
    // Messages are compared whole. 6666666666666666666 is well-formed digits, so it is reported as
    // out of range and not as malformed. A row of three fields is refused at the fourth, Nome, the
    // first one absent. In the last case the document "x" is bad too, but the unquoted amount
    // comes first and is the one named.
    const Caso casos[] = {
        {linha("2026-03-01 10:20:30", "1.234,56", kCpf), "Linha 2, campo Valor: valor inválido \"1.234,56\" (use 1,234.56)"},
        {linha("2026-03-01 10:20:30", "abc", kCpf), "Linha 2, campo Valor: valor inválido \"abc\" (use 1,234.56)"},
        {linha("2026-03-01 10:20:30", "6666666666666666666", kCpf), "Linha 2, campo Valor: valor fora do limite \"6666666666666666666\""},
        {linha("01/03/2026", "10.00", kCpf), "Linha 2, campo Data Pagamento: data inválida \"01/03/2026\" (use aaaa-mm-dd hh:nn:ss)"},
        {linha("2026-02-30 10:00:00", "10.00", kCpf), "Linha 2, campo Data Pagamento: data inválida \"2026-02-30 10:00:00\""},
        {linha("2026-03-01 10:20:30", "10.00", "529.982.247-24"), "Linha 2, campo CPF/CNPJ: CPF inválido \"529.982.247-24\""},
        {linha("2026-03-01 10:20:30", "10.00", "11.222.333/0001-80"), "Linha 2, campo CPF/CNPJ: CNPJ inválido \"11.222.333/0001-80\""},
        {"\"2026-03-01 10:20:30\";\"10.00\";\"" + std::string(kCpf) + "\"", "Linha 2, campo Nome: campo ausente (a linha tem 3 campos)"},
        {"\"2026-03-01 10:20:30\";10.00;\"x\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"", "Linha 2, campo Valor: o valor deve vir entre aspas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.erro);
        // A good row stands before the bad one, so the empty list checked below proves that rows
        // already read are dropped as well.
        const TLeituraClinica r = LerArquivoClinica(linha("2026-03-01 10:20:30", "5.00", kCpf) + "\n" + c.linhaRuim + "\n");
        EXPECT_EQ(r.Erro, c.erro);
        EXPECT_TRUE(r.Linhas.empty()) << "nothing is sent when one line is bad";
    }
}
