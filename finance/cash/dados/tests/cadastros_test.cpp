// Charts of accounts, payment forms and cheques against the stand-in server.
#include <gtest/gtest.h>

#include "uDmCheque.h"
#include "uDmPlanoContas.h"
#include "uDmTipoDocumento.h"
#include "uServidorFinanceiroTeste.h"

namespace {

using qv::server::Fault;

class Cadastros : public ServidorFinanceiroTeste {
protected:
    std::unique_ptr<TClassCheque> novo(const char* numero, const char* agencia, const char* valor)
    {
        auto c = std::make_unique<TClassCheque>();
        cheque::NovoCheque(*c, qv::today(), 5, "Cliente");
        c->Numero = numero;
        c->Agencia = agencia;
        c->Conta = "123";
        c->Vencimento = qv::today() + 30;
        c->Valor = Currency::parse(valor);
        return c;
    }
    std::vector<std::string> numerosGravados()
    {
        std::vector<std::string> r;
        EXPECT_TRUE(cheques.Buscar("order=numero"));
        for (cheques.Tabela().first(); !cheques.Tabela().eof(); cheques.Tabela().next())
            r.push_back(cheques.Tabela().field("numero").asString());
        return r;
    }
    TDmCheque cheques;
};

} // namespace

TEST_F(Cadastros, ChartsAndPaymentFormsAreReadAndWritten)
{
    TDmPlanoContas plano;
    TClassPlanoContas nominal, efetiva;
    plano_contas::NovaConta(nominal, qv::now());
    nominal.Descricao = "Despesas";
    nominal.TipoConta = "Nominal";
    ASSERT_TRUE(plano.Incluir(nominal));
    plano_contas::NovaConta(efetiva, qv::now());
    efetiva.Descricao = "Aluguel";
    efetiva.PlanoContas_Nominal_Ref = nominal.Referencia;
    ASSERT_TRUE(plano.Incluir(efetiva));
    ASSERT_TRUE(plano.Buscar("tipoconta=Efetiva"));
    ASSERT_EQ(plano.Tabela().recordCount(), 1);
    EXPECT_EQ(plano.Tabela().field("descricao").asString(), "Aluguel");
    EXPECT_EQ(plano.Tabela().field("planoContas_Nominal_Ref").asInteger(), nominal.Referencia);

    TDmPlanoContasContabil contabil;
    TClassPlanoContasContabil cc;
    plano_contas::NovaContaContabil(cc, qv::now());
    cc.Cod_Cta = "1.01";
    cc.Descricao = "Caixa";
    ASSERT_TRUE(contabil.Incluir(cc));
    ASSERT_TRUE(contabil.Excluir(std::to_string(cc.Referencia)));
    ASSERT_TRUE(contabil.Buscar(""));
    EXPECT_TRUE(contabil.Tabela().isEmpty());

    TDmTipoDocumento formas;
    TClassTipoDocumento f;
    f.Descricao = "PIX";
    f.Status = "Ativo";
    f.forma_Pgto_NFe = "17";
    f.CreditoDebito = "Todos";
    f.TipoControle = "QRCode Pix";
    ASSERT_TRUE(formas.Incluir(f));
    ASSERT_TRUE(formas.Buscar("status=ativo"));
    ASSERT_EQ(formas.Tabela().recordCount(), 1);
    EXPECT_TRUE(tipo_documento::OferecidoNoPdv(formas.Tabela().field("creditoDebito").asString(),
                                               formas.Tabela().field("status").asString(),
                                               formas.Tabela().field("forma_Pgto_NFe").asString()));
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
}

TEST_F(Cadastros, ABatchKeepsTheChequesThatFailed)
{
    std::vector<std::unique_ptr<TClassCheque>> lote;
    lote.push_back(novo("1001", "0001", "10.00"));
    lote.push_back(novo("1002", "", "20.00"));       // no agency: not sent
    lote.push_back(novo("1003", "0001", "30.00"));   // its insert fails
    lote.push_back(novo("1004", "0001", "40.00"));
    servidor->injectFault(Fault{Fault::Kind::Delay, "PUT", "Cheque", 1, {}, 200, {}});
    servidor->injectFault(Fault{Fault::Kind::Status500, "PUT", "Cheque", 1, {}, 200, {}});
    EXPECT_FALSE(cheques.GravarLote(lote));
    ASSERT_EQ(lote.size(), 1u);
    EXPECT_EQ(lote[0]->Numero, "1003");
    EXPECT_EQ(textos().back(), "Cheques não gravados: 1003. Eles continuam no lote para nova tentativa.");
    EXPECT_EQ(numerosGravados(), (std::vector<std::string>{"1001", "1004"}));

    // The same batch again, now that the server answers.
    EXPECT_TRUE(cheques.GravarLote(lote));
    EXPECT_TRUE(lote.empty());
    EXPECT_EQ(numerosGravados(), (std::vector<std::string>{"1001", "1003", "1004"}));
}

TEST_F(Cadastros, ChequesAreExecutedAndRecoveredOnce)
{
    std::vector<std::unique_ptr<TClassCheque>> lote;
    lote.push_back(novo("2001", "0001", "15.00"));
    ASSERT_TRUE(cheques.GravarLote(lote));
    ASSERT_TRUE(cheques.Buscar(""));
    const std::string id = cheques.Tabela().field("referencia").asString();
    ASSERT_TRUE(cheques.ExecutarCheque(id));
    ASSERT_TRUE(cheques.Buscar("id=" + id));
    EXPECT_EQ(cheques.Tabela().field("executado").asString(), "Sim");
    EXPECT_FALSE(cheques.ExecutarCheque(id));   // already executed
    ASSERT_TRUE(cheques.RecuperarCheque(id));
    ASSERT_TRUE(cheques.Buscar("id=" + id));
    EXPECT_EQ(cheques.Tabela().field("executado").asString(), "Não");
    EXPECT_FALSE(cheques.RecuperarCheque(id));
}
