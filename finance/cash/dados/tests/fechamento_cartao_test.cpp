// Card closing against the stand-in server.
#include <gtest/gtest.h>

#include "uDmFechamentoCartao.h"
#include "uServidorFinanceiroTeste.h"

namespace {

using Json = nlohmann::json;

// Sets up two payment kinds in closing groups 7 and 8. Installments go straight into the server's
// records, so the module under test meets them only through its own searches.
class Cartao : public ServidorFinanceiroTeste {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the lines below already use servidor and demo.
        ServidorFinanceiroTeste::SetUp();
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        const auto formas = qv::server::findTable("TipoDocumento");
        formaDoGrupo = servidor->records().insert(autor, *formas, Json{{"descricao", "Crédito"}, {"grupoFechamento_Ref", 7}});
        outraForma = servidor->records().insert(autor, *formas, Json{{"descricao", "Débito"}, {"grupoFechamento_Ref", 8}});
    }
    // Fee rate and due date are the same for every installment; kind, amount, issue date and
    // executed flag are what the test varies.
    std::int64_t parcela(std::int64_t forma, const char* valor, const char* emissao, const char* executado = "Não")
    {
        return servidor->records().insert(autor, *qv::server::findTable("registro"),
                                          Json{{"tipoRegistro", "C"}, {"tipoDocumento_Ref", forma}, {"valor", std::stod(valor)},
                                               {"taxaCartao", 2.5}, {"dataCadastro", emissao}, {"vencimento", "2026-04-10T00:00:00.000"},
                                               {"executado", executado}, {"status", "Ativo"}, {"numeroParcela", 1}});
    }
    std::string executado(std::int64_t ref)
    {
        auto r = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), ref);
        // A record that is not found reads as "", which equals neither "Sim" nor "Não".
        return r ? r->value("executado", std::string()) : std::string();
    }
    qv::server::Author autor;
    std::int64_t formaDoGrupo = 0, outraForma = 0;
    TDmFechamentoCartao dm;
};

} // namespace

TEST_F(Cartao, TickedInstallmentsAreTotalledAndExecuted)
{
    // These two meet all the conditions of the search: group 7, issued in March, not executed.
    const auto a = parcela(formaDoGrupo, "100.00", "2026-03-05T10:00:00.000");
    const auto b = parcela(formaDoGrupo, "100.00", "2026-03-20T10:00:00.000");
    parcela(formaDoGrupo, "50.00", "2026-02-01T10:00:00.000");             // outside the period
    parcela(formaDoGrupo, "70.00", "2026-03-06T10:00:00.000", "Sim");      // already executed
    parcela(outraForma, "80.00", "2026-03-06T10:00:00.000");               // another group

    ASSERT_TRUE(dm.Buscar("id=0"));   // the grid's columns, no installment
    const TDateTime ini = *qv::tryEncodeDate(2026, 3, 1), fim = *qv::tryEncodeDate(2026, 3, 31);
    ASSERT_TRUE(dm.Buscar(fechamento_cartao::Filtro("7", "Emissão", ini, fim)));
    qv::MemTable& t = dm.Tabela();
    ASSERT_EQ(t.recordCount(), 2);
    // Rows count only once ticked, so two loaded installments still total zero here.
    EXPECT_EQ(dm.Totais().Valor, Currency());
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.field("marcado").setAsBoolean(true);
        t.post();
    }
    const auto totais = dm.Totais();
    // Two ticked rows of 100.00 give 200.00; 2.5% of each is 2.50, so the fee is 5.00 and 195.00
    // remains to receive.
    EXPECT_EQ(totais.Valor, Currency::parse("200.00"));
    EXPECT_EQ(totais.Taxa, Currency::parse("5.00"));
    EXPECT_EQ(totais.Receber(), Currency::parse("195.00"));

    // The first execution fails: the second still runs, and the message counts the failure.
    servidor->injectFault(qv::server::Fault{qv::server::Fault::Kind::Answer, "GET", "FechamentoCartaoExecutar", 1, {}, 400,
                                            "{\"error\":\"recusado\"}"});
    EXPECT_EQ(dm.ExecutarMarcados(), 1);
    EXPECT_EQ(textos().back(), "1 de 2 registros não foram executados. Os demais foram executados com sucesso.");
    // Exactly one of the two went through; the test does not depend on which was sent first.
    EXPECT_NE(executado(a), executado(b));

    // Searching again lists what is still open.
    ASSERT_TRUE(dm.Buscar(fechamento_cartao::Filtro("7", "Nenhum", ini, fim)));
    // "Nenhum" drops the period: one 100.00 left the list by being executed and the 50.00 of
    // February joins it, so the count is again 2.
    EXPECT_EQ(dm.Tabela().recordCount(), 2);   // the failed one and the one outside the period
}
