// Settlement rules of the record list: the payment button's choice, the panel's values and
// checks, and the account closing's checks.
#include <gtest/gtest.h>

#include "uEtiquetaRegistro.h"
#include "uLiquidacaoRegistro.h"

using namespace qv::registro;

namespace {
// Takes a point as the decimal mark, unlike the typed amounts further down, which use a comma.
Currency C(const char* s) { return Currency::parse(s); }
}

TEST(Liquidacao, PaymentButtonChoosesByRowState)
{
    // The row's four values are the record's reference, the note's status, a number that is
    // nonzero in the "devolucao" cases, and whether the record is executed.
    struct Caso {
        const char* nome;
        bool haLinha;
        TLinhaPagamento linha;
        bool multiplo;
        TAcaoPagamento acao;
        const char* trecho;
    };
    // The cases fix the order of the rules. A missing row or a reference of 0 refuses even when
    // multiplo is true; multiplo then wins over a cancelled note; the note and the return come
    // next. Letter case matters for the note ("CANCELADA" goes on to Executar) but not for the
    // executed mark ("sim" still refuses the return). With nothing refused, an open record gives
    // Executar and an executed one Recuperar.
    const Caso casos[] = {
        {"lista vazia", false, {5, "", 0, "Não"}, false, TAcaoPagamento::Recusar, "Selecione um registro válido"},
        {"sem referencia", true, {0, "", 0, "Não"}, true, TAcaoPagamento::Recusar, "Selecione um registro válido"},
        {"multiplo antes da nota", true, {5, "Cancelada", 0, "Sim"}, true, TAcaoPagamento::Multiplo, ""},
        {"nota cancelada", true, {5, "Cancelada", 0, "Não"}, false, TAcaoPagamento::Recusar, "nota fiscal cancelada"},
        {"CANCELADA passa", true, {5, "CANCELADA", 0, "Não"}, false, TAcaoPagamento::Executar, ""},
        {"devolucao executada", true, {5, "", 3, "sim"}, false, TAcaoPagamento::Recusar, "devolução"},
        {"devolucao aberta", true, {5, "", 3, "Não"}, false, TAcaoPagamento::Executar, ""},
        {"aberta", true, {5, "", 0, "não"}, false, TAcaoPagamento::Executar, ""},
        {"executada", true, {5, "", 0, "Sim"}, false, TAcaoPagamento::Recuperar, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDecisaoPagamento d = DecidirPagamento(c.haLinha, c.linha, c.multiplo);
        EXPECT_EQ(d.Acao, c.acao);
        // An empty trecho is found in any text, so for accepted cases this line proves nothing;
        // the next one does, by demanding a message exactly when the action is Recusar.
        EXPECT_NE(d.Mensagem.find(c.trecho), std::string::npos) << d.Mensagem;
        EXPECT_EQ(d.Mensagem.empty(), c.acao != TAcaoPagamento::Recusar);
    }
}

TEST(Liquidacao, PanelValuesAreCappedAndTotalled)
{
    // The fields run Valor, Juros, Desconto, ValorTotal, Frete, Despesa. This installment
    // therefore has a ceiling of 100 + 10 + 5 = 115.
    const TValoresExecucao parcela{C("100"), C("0"), C("0"), C("100"), C("10"), C("5")};
    struct Caso {
        const char* nome;
        const char *valor, *juros, *desconto;
        bool multiplo;
        const char *valorEsperado, *totalEsperado;
    };
    // The total is value plus interest less discount: 80 + 5 - 2 = 83. A value of 200 comes down
    // to the ceiling, and 15, which only equals freight plus expenses, goes up by one cent to
    // 15.01. With multiplo the ceiling does not apply, so 300 stays and the total is 301.
    const Caso casos[] = {
        {"dentro do teto", "80", "5", "2", false, "80", "83"},
        {"acima do teto", "200", "0", "0", false, "115", "115"},
        {"abaixo de frete e despesas", "15", "0", "0", false, "15.01", "15.01"},
        {"multiplo sem teto", "300", "1", "0", true, "300", "301"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The panel's own total, freight and expenses are zero, so the total must be computed and
        // the limits must come from parcela.
        TValoresExecucao painel{C(c.valor), C(c.juros), C(c.desconto), C("0"), C("0"), C("0")};
        const TValoresExecucao r = RecalcularExecucao(painel, parcela, c.multiplo);
        EXPECT_EQ(r.Valor, C(c.valorEsperado));
        EXPECT_EQ(r.ValorTotal, C(c.totalEsperado));
    }
}

TEST(Liquidacao, ExecutionChecksInOrder)
{
    const TDateTime cadastro = qv::encodeDate(2026, 3, 10);
    struct Caso {
        const char* nome;
        TDateTime pagamento;
        const char* tipo;
        const char *valor, *juros, *desconto, *total;
        const char* mensagem;   // "" accepted
        bool repreparar;
    };
    // The date rule binds type C in either letter case and not D, and it compares days only:
    // cadastro + 0.9 is 21:36 of the same day. Interest is checked against the total, so 4 paid
    // with 5 of interest is refused. The ceiling is 100 + 5 - 2 = 103: 103.01 fails, 103 and a
    // partial 50 pass, and 100.004 against 100 passes because it rounds to 100.00.
    const Caso casos[] = {
        {"venda paga antes do cadastro", cadastro - 1, "c", "100", "0", "0", "100",
         "Alerta#Data de Pagamento menor que Data de Cadastro não permitido.", true},
        {"compra paga antes do cadastro", cadastro - 1, "D", "100", "0", "0", "100", "", false},
        {"mesmo dia mais tarde", cadastro + 0.9, "C", "100", "0", "0", "100", "", false},
        {"juros acima do total", cadastro, "C", "100", "5", "0", "4",
         "Alerta#Valor de pagamento menor que juros não permitido.", false},
        {"acima do total", cadastro, "C", "100", "5", "2", "103.01",
         "Alerta#Valor de pagamento maior que total do registro não permitido.", false},
        {"exato", cadastro, "C", "100", "5", "2", "103", "", false},
        {"parcial", cadastro, "C", "100", "5", "2", "50", "", false},
        {"meio centavo arredonda para baixo", cadastro, "C", "100", "0", "0", "100.004", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRecusaExecucao r =
            ValidarExecucao(c.pagamento, cadastro, c.tipo, {C(c.valor), C(c.juros), C(c.desconto), C(c.total), {}, {}});
        EXPECT_EQ(r.Mensagem, c.mensagem);
        EXPECT_EQ(r.Repreparar, c.repreparar);
        // A refusal either asks for the panel to be prepared again or names a field to focus, not
        // both; an accepted payment does neither.
        EXPECT_EQ(r.Foco.empty(), std::string(c.mensagem).empty() || c.repreparar);
    }
}

TEST(Liquidacao, TypedAmountsAreReadExactlyOrRefused)
{
    struct Caso {
        const char* texto;
        std::optional<Currency> esperado;
    };
    // A point only groups thousands, so it needs three digits after it: "12.34" and "1.23,4" are
    // refused instead of being read as something else. Empty text and amounts too large give no
    // value, which callers must tell apart from a typed "0,00", a valid zero.
    const Caso casos[] = {
        {"150,00", C("150")}, {"1.234,56", C("1234.56")}, {" 50,5 ", C("50.5")}, {"0,00", C("0")},
        {"1.234.567,8", C("1234567.8")}, {"12.34", std::nullopt}, {"1.23,4", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},   {"abc", std::nullopt},      {"12,3x", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(LerValorDigitado(c.texto), c.esperado);
    }
}

TEST(Liquidacao, LabelsAccountAndDuplication)
{
    EXPECT_EQ(TextoIssRetido(C("0"), C("100")), "");
    // The net value is the second argument less the tax, 100 - 5 = 95, and the two lines are
    // parted by a bare carriage return.
    EXPECT_EQ(TextoIssRetido(C("5"), C("100")), "ISS Retido: R$ 5,00\rValor Liquido: R$ 95,00");
    EXPECT_EQ(TextoFreteDespesa(C("1000"), C("234.5")), "Frete + Despesas : R$ 1.234,50");

    // Receber goes with C here, so only the account's kind can cause this refusal. The cases below
    // pair Pagar with D, refuse the crossed pairs, and ignore letter case in the kind and in the
    // document type.
    EXPECT_EQ(ValidarContaExecucao("Sintetica", "Receber", "C"), "Alerta#Selecione uma conta Efetiva.");
    EXPECT_EQ(ValidarContaExecucao("efetiva", "Pagar", "c"), "Alerta#Tipo da conta(Pagar) não permitido para o tipo de documento(C)");
    EXPECT_EQ(ValidarContaExecucao("Efetiva", "Receber", "D"), "Alerta#Tipo da conta(Receber) não permitido para o tipo de documento(D)");
    EXPECT_EQ(ValidarContaExecucao("Efetiva", "Receber", "C"), "");
    EXPECT_EQ(ValidarContaExecucao("Efetiva", "Pagar", "D"), "");

    EXPECT_FALSE(GeraDuplicacao(""));
    EXPECT_FALSE(GeraDuplicacao("Sem Duplicação"));
    EXPECT_TRUE(GeraDuplicacao("Mensal"));

    // Adding goes field by field, the total included: 101 + 48 = 149, which still agrees with 150
    // + 1 - 2.
    TValoresExecucao soma;
    soma += {C("100"), C("1"), C("0"), C("101"), C("10"), C("0")};
    soma += {C("50"), C("0"), C("2"), C("48"), C("0"), C("3")};
    EXPECT_EQ(soma.Valor, C("150"));
    EXPECT_EQ(soma.ValorTotal, C("149"));
    EXPECT_EQ(soma.Frete + soma.Despesa, C("13"));
}

TEST(Liquidacao, ClosingChecks)
{
    EXPECT_EQ(ValidarInicioFechamento(1, true, ""),
              "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver vários registros selecionados.");
    EXPECT_NE(ValidarInicioFechamento(2, false, "").find("mesma empresa"), std::string::npos);
    // The company flag is false here too, yet the message must still list the records that came
    // from a closing.
    EXPECT_NE(ValidarInicioFechamento(3, false, "12, 15").find("Registro(s) com origem em fechamento: 12, 15"), std::string::npos);
    EXPECT_EQ(ValidarInicioFechamento(2, true, ""), "");

    const TDateTime hoje = qv::encodeDate(2026, 6, 1), cadastro = qv::encodeDate(2026, 5, 20);
    // The day before registration is also before today, so this message shows that the
    // registration date is checked first.
    EXPECT_EQ(ValidarVencimentoFechamento(cadastro - 1, cadastro, hoje), "Alerta#Data de Vencimento menor que Data de Cadastro não permitido.");
    EXPECT_EQ(ValidarVencimentoFechamento(hoje - 1, cadastro, hoje), "Alerta#Data de Vencimento menor que Data atual não permitido.");
    // A due date of today is accepted even when the clock says noon, because the time of day does
    // not count.
    EXPECT_EQ(ValidarVencimentoFechamento(hoje, cadastro, hoje + 0.5), "");

    struct Caso {
        const char* nome;
        TLinhaFechamento linha;
        TRecuperacaoFechamento acao;
        const char* mensagem;
    };
    // A note blocks recovery unless it is cancelled, and here "CANCELADA" in capitals counts as
    // cancelled. The origin is also matched in either letter case. A wrong origin and a reference
    // of 0 share one message. Perguntar carries no text, so the caller has to word the question.
    const Caso casos[] = {
        {"nota autorizada", {9, 4, "Autorizada", "Não", "TRANSFERENCIA"}, TRecuperacaoFechamento::Recusar,
         "Alerta#Fechamento de Conta possui Nota Fiscal e não pode ser recuperado."},
        {"nota cancelada", {9, 4, "CANCELADA", "Não", "Transferencia"}, TRecuperacaoFechamento::Perguntar, ""},
        {"executado", {9, 0, "", "Sim", "TRANSFERENCIA"}, TRecuperacaoFechamento::Recusar,
         "Alerta#Fechamento de Conta está executado e não pode ser recuperado."},
        {"outra origem", {9, 0, "", "Não", "VENDA"}, TRecuperacaoFechamento::Recusar, "Alerta#Erro ao recuperad Fechamento de Conta."},
        {"sem referencia", {0, 0, "", "Não", "TRANSFERENCIA"}, TRecuperacaoFechamento::Recusar,
         "Alerta#Erro ao recuperad Fechamento de Conta."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TDecisaoRecuperacao d = DecidirRecuperacaoFechamento(c.linha);
        EXPECT_EQ(d.Acao, c.acao);
        EXPECT_EQ(d.Mensagem, c.mensagem);
    }
}

TEST(Etiquetas, QuantityRoundsHalvesToEven)
{
    struct Caso {
        const char* texto;
        int esperado;
    };
    // Halves go to the even neighbour: 2,5 gives 2 and 3,5 gives 4. The point groups thousands, so
    // "1.000" is a thousand labels. Empty, unreadable and negative texts all give 0, so the result
    // alone cannot tell a typing error from a typed zero.
    const Caso casos[] = {{"3", 3}, {"2,5", 2}, {"3,5", 4}, {"2,6", 3}, {"0", 0}, {"0,4", 0}, {"", 0}, {"abc", 0}, {"-2", 0}, {"1.000", 1000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(QuantidadeEtiquetas(c.texto), c.esperado);
    }
}
