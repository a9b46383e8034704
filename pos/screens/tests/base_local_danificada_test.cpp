// A local base found damaged when the point of sale starts: three sales kept while the server did
// not answer wait in it, the program is closed and the file is damaged. At the next start the
// cashier is told what happened, the damaged file is kept under a dated name, every queued sale
// that can still be read reaches the server once, and selling with the server works at once.
#include "uGravacaoPDVTeste.h"

#include <set>

#include "classRegistroCompleto.h"
#include "uDanificarBase.h"
#include "uEspelhoLocal.h"
#include "uOfflineTipos.h"
#include "limite_espera.h"

namespace {

using qv::teste::TDano;

class BaseLocalDanificada : public GravacaoPDV {
protected:
    void SetUp() override
    {
        GravacaoPDV::SetUp();
        TBaseLocal::DefinirRelogio([] { return qv::encodeDateTime(2026, 12, 19, 16, 54, 7); });
    }
    void TearDown() override
    {
        TBaseLocal::DefinirRelogio({});
        GravacaoPDV::TearDown();
    }

    // The program ends as its main block ends it; its local base is closed and its log copied in.
    void Encerrar()
    {
        TLocalTablesConfig::PararSincronizacaoLeitura();
        TLoading::Hide();
        DesinstalarEnviadorFilaOffline();
        DefinirGravacaoVendaPDV(nullptr);   // the sale save's statements on the base go with it
        LiberarObjetosIniciais();
        TLocalTablesConfig::ReiniciarSincronizacao();
        ReiniciarTerminoAplicacao();
        qv::SqliteDatabase db(arquivo_, qv::SqliteDatabase::Mode::ReadWrite);
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Start and login with the server stopped: the offline login, which cannot go on with a base
    // made anew (its login tables come with the first load).
    void EntrarOfflineSemBase()
    {
        CriarObjetosIniciais(config_, [] { return new qv::pdv::TfrmPrincipal(); });
        frmSplash->TimerTimer();
        ASSERT_TRUE(EsperarAte([] { return frmLogin && frmLogin->isVisible(); }, qv::teste::kLimiteEsperaMs));
        frmLogin->cbxLogin->setEditText(QString::fromStdString(demo_.userEmail));
        frmLogin->edtSenha->setText(QString::fromStdString(demo_.userPassword));
        frmLogin->btnLogarClick();
        ASSERT_TRUE(EsperarAte([this] { return Mostrou("Dados locais de login nao encontrados"); }, qv::teste::kLimiteEsperaMs))
            << Mensagens();
        EXPECT_FALSE(frmPrincipalBase && frmPrincipalBase->isVisible());
        TLoading::Hide();
        LiberarObjetosIniciais();
        ReiniciarTerminoAplicacao();
    }
    // The sales of the queue in the open base that are not on the server yet: their keys.
    std::set<std::string> ChavesNaFila()
    {
        std::set<std::string> r;
        if (!Local().tableExists("OfflineSyncQueue")) return r;   // nothing rescued, nothing queued since
        auto st = Local().prepare("SELECT payload FROM OfflineSyncQueue WHERE status <> 'Sincronizado'");
        while (st.step())
            r.insert(qv::registro::RegistroCompletoDeJson(TOfflineRegistroPackage::DeJson(st.columnText(0)).RegistroCompletoJson)
                         ->ChaveVenda);
        return r;
    }

    std::filesystem::path arquivo_;
};

TEST_F(BaseLocalDanificada, CaixaAvisadoVendasDaFilaEnviadasUmaVezEVendaOnlineLogo)
{
    struct Caso {
        TDano dano;
        bool loginOfflineAntes;   // the first start after the damage is without the server
        int recuperadas;          // -1: what the cut left readable (checked against the server)
        bool arquivoNomeado;      // the message names the kept file (not everything was read)
    };
    const Caso casos[] = {
        {TDano::Truncada, false, -1, true},
        {TDano::CabecalhoSobrescrito, true, 0, true},
        {TDano::PaginaEmbaralhada, false, 3, false},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(qv::teste::NomeDano(c.dano));
        if (!primeiro) {
            TearDown();
            // Each case on a computer of its own: no base, no login index, nothing kept.
            std::filesystem::remove_all(TFuncoesApoio::PastaUsuario());
            SetUp();
        }
        primeiro = false;
        const std::int64_t clientes[] = {Cliente("Cliente Um"), Cliente("Cliente Dois"), Cliente("Cliente Tres")};
        const auto clienteOnline = Cliente("Cliente Online");
        Produto("CAFE 500G", 12.34, "7811");
        Forma("Dinheiro");

        // The first load online, then three sales without the server.
        ASSERT_NO_FATAL_FAILURE(Iniciar());
        arquivo_ = GetBaseLocal()->Arquivo();
        ASSERT_NO_FATAL_FAILURE(ReiniciarOffline());
        std::map<std::string, std::int64_t> clienteDaChave;
        for (std::int64_t cliente : clientes) {
            TfrmPDV& v = NovaVenda();
            PrepararImpressao(v);
            const std::string chave = v.ChaveVenda();
            ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7811", 1}}));
            Tecla(Qt::Key_F2);
            ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
            clienteDaChave[chave] = cliente;
        }
        ASSERT_EQ(LinhasNaFila(), 3);
        Encerrar();
        qv::teste::Danificar(arquivo_, c.dano, NomeTabelaLocal(38));
        const std::filesystem::path guardada =
            arquivo_.parent_path() / "BasesDanificadas" /
            ("DadosLocal_" + std::to_string(demo_.companyRef) + "_2026-12-19_16-54-07.db");
        gravador_->Limpar();

        if (c.loginOfflineAntes) {
            ASSERT_NO_FATAL_FAILURE(EntrarOfflineSemBase());
            EXPECT_TRUE(Mostrou("A base local deste caixa estava danificada e foi refeita.")) << Mensagens();
            EXPECT_FALSE(Mostrou("Erro ao abrir a base local")) << Mensagens();
        }
        // With the server: the main window, its first load, and the notice once.
        ServidorDeVolta();
        InstalarGravacaoVendaPDV();
        ASSERT_NO_FATAL_FAILURE(Iniciar());
        std::string aviso;
        int avisos = 0;
        for (const auto& m : gravador_->Mensagens())
            if (m.Texto.find("danificada e foi refeita") != std::string::npos) {
                aviso = m.Texto;
                ++avisos;
            }
        EXPECT_EQ(avisos, 1) << Mensagens();
        EXPECT_FALSE(Mostrou("não aberta")) << Mensagens();
        EXPECT_FALSE(Mostrou("não criada")) << Mensagens();
        EXPECT_TRUE(std::filesystem::exists(guardada));
        EXPECT_EQ(aviso.find(guardada.string()) != std::string::npos, c.arquivoNomeado) << aviso;

        // The rescued sales wait in the new base; the others are in the kept file only.
        const std::set<std::string> resgatadas = ChavesNaFila();
        if (c.recuperadas >= 0) {
            EXPECT_EQ(static_cast<int>(resgatadas.size()), c.recuperadas);
        }
        const std::string contagem = resgatadas.size() == 1 ? "1 venda feita sem o servidor"
                                                            : std::to_string(resgatadas.size()) + " vendas feitas sem o servidor";
        if (!resgatadas.empty()) {
            EXPECT_NE(aviso.find(contagem), std::string::npos) << aviso;
        }
        for (const std::string& chave : resgatadas) EXPECT_EQ(clienteDaChave.count(chave), 1u) << chave;

        // Selling with the server works at once.
        {
            TfrmPDV& v = NovaVenda();
            PrepararImpressao(v);
            ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteOnline, {{"7811", 2}}));
            Tecla(Qt::Key_F2);
            EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
            EXPECT_EQ(VendasNoServidor(clienteOnline).size(), 1u) << Mensagens();
        }

        // The sender delivers each rescued sale once.
        InstalarEnviadorFilaOffline();
        Janela()->TimerServidorTimer();
        ASSERT_TRUE(EsperarAte([&] { return ChavesNaFila().empty(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        for (const auto& [chave, cliente] : clienteDaChave)
            EXPECT_EQ(VendasNoServidor(cliente).size(), resgatadas.count(chave)) << chave;
    }
}

} // namespace

namespace {

// The local base of the counter cannot be written: another program holds it locked. The cashier
// gets one notice in the shop's words saying what to do, selling with the server works, and the
// sales waiting in the file are left as they are.
TEST_F(BaseLocalDanificada, BaseQueNaoPodeSerGravadaUmAvisoEVendaComOServidor)
{
    const std::int64_t cliente = Cliente("Cliente Um");
    const auto clienteOnline = Cliente("Cliente Online");
    Produto("CAFE 500G", 12.34, "7811");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    arquivo_ = GetBaseLocal()->Arquivo();
    ASSERT_NO_FATAL_FAILURE(ReiniciarOffline());
    {
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7811", 1}}));
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
    }
    ASSERT_EQ(LinhasNaFila(), 1);
    Encerrar();
    gravador_->Limpar();

    qv::SqliteDatabase outro(arquivo_, qv::SqliteDatabase::Mode::ReadWrite);
    outro.execute("PRAGMA locking_mode = EXCLUSIVE");
    outro.execute("BEGIN EXCLUSIVE");
    ServidorDeVolta();
    InstalarGravacaoVendaPDV();
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    int avisos = 0;
    for (const auto& m : gravador_->Mensagens())
        if (m.Texto.find("em uso por outro programa") != std::string::npos) ++avisos;
    EXPECT_EQ(avisos, 1) << Mensagens();
    EXPECT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
    EXPECT_FALSE(Mostrou("não criada")) << Mensagens();
    EXPECT_FALSE(Mostrou("locked")) << Mensagens();
    {
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteOnline, {{"7811", 2}}));
        Tecla(Qt::Key_F2);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(VendasNoServidor(clienteOnline).size(), 1u) << Mensagens();
    }
    outro.execute("ROLLBACK");
    EXPECT_EQ(VendasNoServidor(cliente).size(), 0u);
}

} // namespace
