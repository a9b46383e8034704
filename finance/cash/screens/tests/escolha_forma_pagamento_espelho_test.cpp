// The payment-form chooser with the local base open: the list is made of the local mirror's
// forms, whatever the server's change read brings, and follows the mirror when the first load
// of the local tables fills it after the list was made.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "datetime.h"
#include "sqlite_db.h"
#include "uBaseLocal.h"
#include "uEspelhoLocal.h"
#include "finance_routes.h"
#include "uDmTipoDocumento.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uLocalSyncThread.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class EscolhaEspelho : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFinanceRoutes(s); }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        dinheiro_ = Inserir("tipodocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"},
                                              {"status", "Ativo"}, {"forma_Pgto_NFe", "01"}});
        cartao_ = Inserir("tipodocumento", {{"descricao", "Cartao"}, {"creditoDebito", "Crédito"},
                                            {"status", "Ativo"}, {"forma_Pgto_NFe", "03"}});
    }
    static std::vector<qlonglong> Referencias(const TfrmRegistroParcelaConsulta& tela)
    {
        std::vector<qlonglong> r;
        for (int i = 0; i < tela.ltbParcela->count(); ++i) r.push_back(tela.ltbParcela->item(i)->data(Qt::UserRole).toLongLong());
        std::sort(r.begin(), r.end());
        return r;
    }
    std::vector<qlonglong> Ambas() const { return {std::min(dinheiro_, cartao_), std::max(dinheiro_, cartao_)}; }

    std::int64_t dinheiro_ = 0, cartao_ = 0;
};

} // namespace

// The back office reads the server's changes since the mirror's last read: the list keeps
// every form the mirror holds when nothing (or only some forms) changed since.
TEST_F(EscolhaEspelho, RetaguardaListaAsFormasDoEspelhoQuandoOServidorNadaTemDeNovo)
{
    BaseLocal({"Quorvel", "Quorvel"});
    TfrmRegistroParcelaConsulta tela;
    ASSERT_EQ(Referencias(tela), Ambas()) << Mensagens();
    // the mirror already holds what the server changed up to a later moment
    TDmTipoDocumento controle;
    controle.GravarVersaoTabela("TabelaDef_23", qv::now() + 1);
    for (int vez = 0; vez < 2; ++vez) {
        tela.AtualizarDados();
        EXPECT_EQ(Referencias(tela), Ambas()) << vez;
    }
    // in the server's order of rows
    EXPECT_EQ(tela.ltbParcela->item(0)->data(Qt::UserRole).toLongLong(), dinheiro_);
    // the chosen form's details are found in the rows the list was made of
    EXPECT_TRUE(tela.TabelaFormas().locate("referencia", qv::Value::integer(cartao_)));
    EXPECT_EQ(tela.TabelaFormas().field("descricao").asString(), "Cartao");
}

// A mirror whose forms cannot be read is said; the list keeps what it showed, the forms it
// had are not dropped in silence.
TEST_F(EscolhaEspelho, FormasDoEspelhoIlegiveisSaoAvisadas)
{
    BaseLocal({"Quorvel", "Quorvel"});
    TfrmRegistroParcelaConsulta tela;
    ASSERT_EQ(Referencias(tela), Ambas()) << Mensagens();
    EXPECT_FALSE(Mostrou("Não foi possível ler as formas de pagamento")) << Mensagens();
    const std::string apagar = "DROP TABLE " + qv::quoteIdentifier(NomeTabelaLocal(TDmTipoDocumento::kTabela));
    GetBaseLocal()->Conexao().execute(apagar.c_str());
    tela.AtualizarDados();
    EXPECT_TRUE(Mostrou("Não foi possível ler as formas de pagamento da base local: ")) << Mensagens();
    EXPECT_EQ(Referencias(tela), Ambas());
}

// The point of sale reads its mirror only: a list made before the first load filled the
// mirror shows the forms once the load ends, and again at each refresh.
TEST_F(EscolhaEspelho, PontoDeVendaSegueAPrimeiraCargaTerminadaDepoisDaLista)
{
    BaseLocal({"Caixora", "Caixora PDV"});
    TfrmRegistroParcelaConsulta tela;
    tela.AtualizarDados();
    ASSERT_EQ(tela.ltbParcela->count(), 0);   // nothing in the mirror yet

    TDmTipoDocumento carga;
    bool concluiu = false;
    TLocalSyncThread primeiraCarga(
        [&](TLocalSyncThread& th) {
            carga.SetSincronizacaoInicial(&th);
            carga.CriarTabelaLocal(TDmTipoDocumento::kTabela, 1, "Descricao", "ultalteracao", false);
            carga.Buscar("NaoApresentaMensagemErro=S");
            carga.SetSincronizacaoInicial(nullptr);
        },
        [] { return true; }, [&] { concluiu = true; });
    primeiraCarga.start();
    ASSERT_TRUE(EsperarAte([&] { return concluiu; }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(primeiraCarga.Erros().empty()) << primeiraCarga.Erros().front();
    // nobody asks the list: the notice of the written mirror makes it again
    EXPECT_TRUE(EsperarAte([&] { return tela.ltbParcela->count() == 2; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_EQ(Referencias(tela), Ambas());
    EXPECT_EQ(tela.ltbParcela->currentRow(), 0);
    tela.AtualizarDados();
    EXPECT_EQ(Referencias(tela), Ambas());
}

// An area shown empty (the owner shows the list inside its own screen) reads the forms again.
TEST_F(EscolhaEspelho, AreaMostradaVaziaLeDeNovo)
{
    BaseLocal({"Caixora", "Caixora PDV"});
    TfrmRegistroParcelaConsulta tela;
    ASSERT_EQ(tela.ltbParcela->count(), 0);
    // rows written straight into the mirror send no notice
    TDmTipoDocumento servidor;
    ASSERT_TRUE(servidor.Buscar("")) << Mensagens();
    servidor.Sincronizar(servidor.Tabela(), 1, TDmTipoDocumento::kTabela, 0, false);
    ASSERT_EQ(tela.ltbParcela->count(), 0);
    QWidget dono;
    (new QVBoxLayout(&dono))->addWidget(tela.lytPrincipal);
    dono.show();
    EXPECT_TRUE(EsperarAte([&] { return tela.ltbParcela->count() == 2; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
}
