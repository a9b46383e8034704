// The point of sale end to end against the stand-in, with the queue installed as the programs
// install it: a cash session opened, given a withdrawal and closed while the server is away
// reaches the server once when it answers again.
#include "fixture_caixa.h"

#include "uDmFechamentoCaixa.h"
#include "uDmRegistroCompleto.h"
#include "uEnviadorFilaOffline.h"
#include "uInstalarFiscalOffline.h"
#include "uVendaOffline.h"
#include "venda_exemplo.h"

#include <QNetworkAccessManager>

TEST_F(FilaCaixaTest, ASessionKeptOfflineReachesTheServerOnceWhenItAnswers)
{
    InstalarFechamentoCaixaOffline();
    struct Desinstalar {
        ~Desinstalar() { DesinstalarFechamentoCaixaOffline(); }
    } desinstalar;
    TDmFechamentoCaixa caixa;
    TDmRegistroCompleto registros;
    ServidorFora();
    ASSERT_TRUE(caixa.AbrirCaixa(demo_.userRef, "01")) << Mensagens();
    TClassRegistroCaixa sangria;
    sangria.Descricao = "Sangria";
    sangria.Valor = Currency::fromDouble(-30);
    sangria.Caixa_NFCe = "01";
    sangria.Usuario_Ref = demo_.userRef;
    ASSERT_TRUE(registros.IncluirSangriaSuprimento(&sangria)) << Mensagens();
    EXPECT_GE(sangria.Referencia, kPrimeiraReferenciaLocal);
    ASSERT_TRUE(caixa.FecharCaixa(demo_.userRef, "01")) << Mensagens();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE Status = 'Pendente'"), 1);

    ServidorDeVolta();
    // The next read of the sessions sends the queue first.
    ASSERT_TRUE(caixa.Buscar("usuario=" + std::to_string(demo_.userRef))) << Mensagens();
    ASSERT_TRUE(caixa.Buscar("usuario=" + std::to_string(demo_.userRef))) << Mensagens();
    const auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    EXPECT_EQ(qv::server::textNoCase(sessoes[0], "aberto"), "N");
    EXPECT_EQ(qv::server::integer(sessoes[0], "usuario_Ref"), demo_.userRef);
    const auto movimentos = NoServidor("Registro_Caixa");
    ASSERT_EQ(movimentos.size(), 1u);
    EXPECT_EQ(qv::server::number(movimentos[0], "valor"), -30);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM FechamentoCaixaSyncQueue WHERE Status = 'Sincronizado'"), 1);
}

TEST_F(FilaCaixaTest, ASaleNamingItsRegisterSavesBeforeAnySessionTableExists)
{
    PrepararEstruturaLocalVenda(db());
    // A local base made before the sale's structure held the cash-session tables: they are
    // made by the queue, inside the sale's own transaction.
    for (const char* t : {"TabelaDef_32", "TabelaDef_33", "TabelaDef_104"})
        db().execute((std::string("DROP TABLE IF EXISTS ") + t).c_str());
    ASSERT_FALSE(db().tableExists("TabelaDef_33"));
    InstalarFechamentoCaixaOffline();
    struct Desinstalar {
        ~Desinstalar() { DesinstalarFechamentoCaixaOffline(); }
    } desinstalar;
    auto v = NovaVenda(1, 1);
    (*v->ListaRegistro)[0]->Caixa_NFCe = "01";
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TabelaDef_33"), 0);
}

TEST_F(FilaCaixaTest, TheChangeFundOfASessionOpenedOfflineCountsOnceInItsClosing)
{
    PrepararEstruturaLocalVenda(db());
    InstalarFechamentoCaixaOffline();
    struct Desinstalar {
        ~Desinstalar() { DesinstalarFechamentoCaixaOffline(); }
    } desinstalar;
    TDmFechamentoCaixa caixa;
    ServidorFora();
    ASSERT_TRUE(caixa.AbrirCaixa(demo_.userRef, "01", Currency::parse("100.00"))) << Mensagens();
    EXPECT_EQ(caixa.Tabela().field("valorAbertura").asCurrency(), Currency::parse("100.00"));
    // One cash sale of 27,50 made while the server is away, paid at the counter.
    auto venda = NovaVenda(1, 1);
    TClassRegistro& parcela = *(*venda->ListaRegistro)[0];
    parcela.Caixa_NFCe = "01";
    parcela.Valor = parcela.ValorTotal = Currency::parse("27.50");
    parcela.Executado = "Sim";
    std::int32_t ref = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(db(), venda.get(), ref, erro)) << erro;

    ServidorDeVolta();
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor_->baseUrl("Adm"), demo_.companyDatabase, demo_.token, 5000, 15000};
    const TResultadoEnvio enviado = EnviarFilaOffline(db(), rede, acesso, demo_.companyRef);
    ASSERT_EQ(enviado.Enviados, 1) << enviado.Erro;
    // The read of the open session sends the session first; read twice, it is sent once.
    const std::string filtro = "usuario=" + std::to_string(demo_.userRef) + "&aberto=S&numerocaixa=01";
    ASSERT_TRUE(caixa.Buscar(filtro)) << Mensagens();
    ASSERT_TRUE(caixa.Buscar(filtro)) << Mensagens();
    const auto sessoes = NoServidor("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u);
    EXPECT_EQ(qv::server::number(sessoes[0], "valorAbertura"), 100);
    ASSERT_TRUE(caixa.VerificaCaixaAberto(demo_.userRef, "01"));
    ASSERT_TRUE(caixa.CalcularTotal(demo_.userRef, "01")) << caixa.ErroTotal;
    // 100,00 of change + 27,50 received in cash.
    EXPECT_EQ(caixa.Totais.Abertura, Currency::parse("100.00"));
    EXPECT_EQ(caixa.Totais.Recebido, Currency::parse("27.50"));
    EXPECT_EQ(caixa.Totais.Total, Currency::parse("127.50"));
}
