/*
 * Checks the record rules behind the accounts, payment forms and cheques without opening a screen.
 * The save checks return the message for the user, with an empty text meaning accepted. The
 * account and cheque tests change one record step by step, so each expectation depends on the
 * assignments above it and the order of the lines matters.
 */
#include <gtest/gtest.h>

#include "classCheque.h"
#include "classPlanoContas.h"
#include "classTipoDocumento.h"

TEST(PlanoContas, NewAccountsAndTheSaveCheck)
{
    TClassPlanoContas c;
    plano_contas::NovaConta(c, 46000.5);
    EXPECT_EQ(c.Tipo, "Receber");
    EXPECT_EQ(c.TipoConta, "Efetiva");
    EXPECT_EQ(c.ItemDRE, "100 - RECEITAS");
    EXPECT_EQ(c.PlanoContas_Nominal_Ref, 0);
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "");
    // Case and surrounding blanks are ignored when the account type is checked.
    c.TipoConta = " nominal ";
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "");
    c.TipoConta = "Sintética";
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "Informe se a conta é Nominal ou Efetiva.");
    c.TipoConta = "Efetiva";
    c.Referencia = 8;
    c.PlanoContas_Nominal_Ref = 8;
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "A conta não pode ser vinculada a si mesma.");
    c.Referencia = 0;   // a new account cannot point at itself yet
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "");

    // The reference is the number before the separator, with blanks around it ignored: " 7  -
    // Sete" gives 7. An empty item, a missing separator or a prefix that is not a number gives 0,
    // the value a new account has for no nominal account.
    struct { const char* item; int ref; } itens[] = {{"12 - Despesas gerais", 12}, {"", 0}, {" - sem número", 0},
                                                     {"x - Outra", 0}, {"Sem separador", 0}, {" 7  - Sete", 7}};
    for (const auto& i : itens) EXPECT_EQ(plano_contas::RefNominalDoItem(i.item), i.ref) << i.item;

    TClassPlanoContasContabil cc;
    plano_contas::NovaContaContabil(cc, 46000);
    EXPECT_EQ(cc.Natureza, "01 - Contas de ativo");
    EXPECT_EQ(cc.Tipo, "S - Sintética (grupo de contas)");
    EXPECT_EQ(cc.TipoProduto, "Nenhum");
}

TEST(TipoDocumento, ChooserOffersActiveReceivingFormsWithAnNFeCode)
{
    struct { const char* direcao; const char* status; const char* codigo; bool oferecido; } casos[] = {
        {"Crédito", "Ativo", "01", true},  {"credito", "ativo", "17", true}, {"C", "ATIVO", "03", true},
        {"Todos", "Ativo", "99", true},    {"  ", "Ativo", "01", true},      {"Débito", "Ativo", "01", false},
        {"D", "Ativo", "01", false},       {"Crédito", "Inativo", "01", false}, {"Crédito", "Ativo", "  ", false},
        {"Crédito", "Ativo", "", false},   {"Crédito", "Ativo", "x5", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tipo_documento::OferecidoNoPdv(c.direcao, c.status, c.codigo), c.oferecido)
            << c.direcao << "|" << c.status << "|" << c.codigo;
}

TEST(Cheque, ChecksOfABatchAndOfAnExecutedCheque)
{
    TClassCheque c;
    // The time of day is dropped: 46000.75 is stored as 46000, so a cheque due on its registration
    // day passes the date check.
    cheque::NovoCheque(c, 46000.75, 5, "Cliente");
    EXPECT_EQ(c.DataCadastro, 46000);
    EXPECT_EQ(c.CreditoDebito, "Crédito");
    EXPECT_EQ(c.Executado, "Não");
    EXPECT_EQ(c.Empresa_Ref, 5);
    c.Vencimento = 46000;   // the same day is accepted
    c.Valor = Currency::parse("0.00");
    EXPECT_EQ(cheque::ValidarGravacao(c), "Valor digitado deve ser maior que 0.");
    c.Valor = Currency::parse("10.00");
    EXPECT_EQ(cheque::ValidarGravacao(c), "");
    // One day before the registration date; the amount stays at 10.00, so only the date rule can
    // refuse.
    c.Vencimento = 45999;
    EXPECT_EQ(cheque::ValidarGravacao(c), "Data Vencimento deve ser maior ou igual a Data Cadastro.");

    EXPECT_FALSE(cheque::EntraNoLote(c));   // no agency
    c.Agencia = "0001";
    EXPECT_TRUE(cheque::EntraNoLote(c));

    // The flag picks the message, true for exclusion and false for alteration. Vencimento is still
    // 45999 here, so this check does not repeat the due-date rule.
    EXPECT_EQ(cheque::ValidarAlteracao(c, true), "");
    c.Executado = "Sim";
    EXPECT_EQ(cheque::ValidarAlteracao(c, true), "Exclusão cancelada. Recupere o pagamento para excluir o registro.");
    EXPECT_EQ(cheque::ValidarAlteracao(c, false), "Alteração cancelada. Recupere o pagamento para alterar o registro.");
}
