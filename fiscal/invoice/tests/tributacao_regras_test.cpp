// The taxation rule's save checks: the IPI code against its cEnq, and the per-state items.
#include <gtest/gtest.h>

#include "uValidacaoTributacao.h"

using namespace qv::tributacao;

TEST(TributacaoCEnq, NormalizacaoECombinacoesComOCstIpi)
{
    // Padding applies to a purely numeric text: " 1 " loses its blanks and becomes "001", while
    // "1a" comes back unpadded and an empty text stays empty.
    EXPECT_EQ(NormalizarCEnq(" 1 "), "001");
    EXPECT_EQ(NormalizarCEnq("1a"), "1a");
    EXPECT_EQ(NormalizarCEnq(""), "");
    struct Caso {
        const char *cst, *cEnq, *mensagem;
    };
    // The rows also fix which message wins. "1a" gets the three-digit message, while "1a2",
    // already three characters long, gets the digits-only one. "360" lies between 301 and 399 and
    // is still refused, so the range alone does not admit a code.
    const Caso casos[] = {
        {"04", "1", ""},
        {"02", "350", ""},
        {"50", "", ""},
        {"50", "999", ""},
        {"", "", ""},
        {"02", "360", "cEnq inexistente na tabela de enquadramento legal do IPI."},
        {"02", "1a", "O cEnq deve conter ate tres digitos numericos."},
        {"02", "1a2", "O cEnq deve conter somente digitos numericos."},
        {"02", "", "Informe o enquadramento legal do IPI (cEnq) para o CST 02."},
        {"55", "", "Informe o enquadramento legal do IPI (cEnq) para o CST 55."},
        {"02", "001", "CST IPI 02: utilize cEnq de isencao (301 a 399), existente na tabela oficial."},
        {"54", "301", "CST IPI 54: utilize cEnq de imunidade (001 a 099), existente na tabela oficial."},
        {"05", "601", "CST IPI 05: utilize cEnq de suspensao (101 a 199), existente na tabela oficial."},
        {"50", "101", "Para este CST IPI utilize cEnq 601 a 608 ou 999, conforme a operacao."},
        {"07", "", "CST IPI invalido."},
        {"", "999", "Informe o CST IPI para utilizar o cEnq."},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValidarCstIpiCEnq(c.cst, c.cEnq), c.mensagem) << c.cst << " / " << c.cEnq;
}

TEST(TributacaoItens, EstadosCodigosEAliquotas)
{
    // Contributor and non-contributor fields get the same code and rate, so a row cannot fail on
    // the second pair merely because it was left blank.
    auto item = [](const char* uf, const char* cst, double icms, const char* status = "Ativo") {
        ItemTributacao i;
        i.Estado = uf;
        i.Cst_Icms = cst;
        i.Icms = Currency::fromDouble(icms);
        i.cst_ICMS_Nao_Contribuinte = cst;
        i.icms_Nao_Contribuinte = Currency::fromDouble(icms);
        i.Status = status;
        return i;
    };
    // Codes carrying ICMS in this table: 00, 10, 20, 90 and 51 (as the validation's table says).
    auto isIcms = [](const std::string& cst) {
        // Drops the origin digit and keeps two characters. "0101" therefore gives "10" and answers
        // true, so its row below passes only if the validation does not rely on this answer for a
        // four-character code.
        const std::string c = cst.size() >= 3 ? cst.substr(1, 2) : "";
        return c == "00" || c == "10" || c == "20" || c == "90" || c == "51";
    };
    struct Caso {
        std::vector<ItemTributacao> itens;
        std::string mensagem;
    };
    // States match without regard to blanks or case: "SP" and " sp" are a repetition. An excluded
    // row neither repeats a state nor counts as an item, however its status is capitalised. Codes
    // 090 and 051 pass with a zero rate although isIcms accepts them, while 000 does not.
    const Caso casos[] = {
        {{item("MG", "000", 18, "Inativo"), item("sp", "010", 12)}, ""},
        {{item("MG", "000", 18, "Inativo"), item("SP", "000", 12), item(" sp", "000", 7)},
         "O estado SP esta repetido nesta tributacao."},
        {{item("MG", "000", 18), item("SP", "000", 12, "Excluido"), item("SP", "000", 7)}, ""},
        {{item("XX", "000", 18)}, "Informe um estado valido para o item de tributacao."},
        {{item("MG", "", 18)}, "Informe o CST ICMS do estado MG."},
        {{item("MG", "090", 0)}, ""},
        {{item("MG", "051", 0)}, ""},
        {{item("MG", "000", 0)}, "Informe a aliquota de ICMS do estado MG (CST 000)."},
        {{item("MG", "040", 0)}, ""},
        // A Simples Nacional code (origin + CSOSN) has no ICMS rate to ask for, even where the
        // code table marks its group as carrying a rate (the credit of 101).
        {{item("MG", "0101", 0)}, ""},
        {{item("MG", "000", 101)}, "Aliquota de ICMS invalida no estado MG."},
        {{}, "Informe ao menos um estado para a tributacao de produto."},
        {{item("MG", "000", 18, "excluido")}, "Informe ao menos um estado para a tributacao de produto."},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValidarItensTributacao(c.itens, isIcms), c.mensagem) << c.mensagem;

    // Only the non-contributor code is blanked, which proves that it is required separately from
    // the contributor's code.
    ItemTributacao semNaoContribuinte = item("MG", "000", 18);
    semNaoContribuinte.cst_ICMS_Nao_Contribuinte = "";
    EXPECT_EQ(ValidarItensTributacao({semNaoContribuinte}), "Informe o CST ICMS Nao Contribuinte do estado MG.");
    // Without the ICMS test a missing rate passes.
    EXPECT_EQ(ValidarItensTributacao({item("MG", "000", 0)}), "");
}
