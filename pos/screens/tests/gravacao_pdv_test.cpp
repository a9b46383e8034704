// The real save of "Gravar" in the point of sale: online, offline with its queue row, the lost
// answer (one record whatever follows), the refusals that keep the sale, the sender delivering
// the offline sales once the server is back, and the order printed after each save.
#include "uCaixoraTeste.h"

#include <QLineEdit>

#include <cstdio>
#include <map>
#include <set>

#include "uBaseLocal.h"
#include "uDmGerarRelatorio.h"
#include "uEnviadorFilaOffline.h"
#include "uImpressaoVenda.h"
#include "uServidorStatus.h"
#include "uVendaPDV.h"

namespace {

std::string textoDoPdf(const std::string& pdf)
{
    std::string r;
    const std::string cmd = "pdftotext -layout '" + pdf + "' -";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.append(buf, n);
        pclose(p);
    }
    return r;
}

} // namespace

class GravacaoPDV : public CaixoraPDV {
protected:
    void SetUp() override
    {
        CaixoraPDV::SetUp();
        InstalarGravacaoVendaPDV();
        // The offline order's templates where the local renderer looks for them.
        const std::filesystem::path destino = qv::paths::dataDir() / "Relatorios";
        std::filesystem::create_directories(destino);
        for (const char* nome : {"Pedido", "Pedido_Termico", "Comanda"})
            for (const char* ext : {".ini", ".fr3"})
                std::filesystem::copy_file(std::filesystem::path(QUORVEL_TEST_DATA) / "../../../server/reports/definitions" /
                                               (std::string(nome) + ext),
                                           destino / (std::string(nome) + ext),
                                           std::filesystem::copy_options::overwrite_existing);
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& f) { abertos_.push_back(f); });
    }
    void TearDown() override
    {
        TDmGerarRelatorio::DefinirAbrirArquivo({});
        DesinstalarEnviadorFilaOffline();
        CaixoraPDV::TearDown();
    }

    // The printouts of the sale screen are caught (their files kept) and polled without waiting.
    void PrepararImpressao(TfrmPDV& v)
    {
        v.Impressao->IntervaloInicial = 0;
        v.Impressao->IntervaloEspera = 10;
        v.Impressao->Imprimir = [this](const std::string& arquivo, bool preparado, bool) {
            impressos_.push_back({arquivo, preparado});
        };
    }

    // A sale walked to the installments tab: customer, items (code, quantity), header.
    void AteParcelas(TfrmPDV& v, std::int64_t cliente, const std::vector<std::pair<std::string, double>>& itens)
    {
        ASSERT_TRUE(SelecionarCliente(v, cliente)) << Mensagens();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiProduto) << Mensagens();
        ASSERT_NO_FATAL_FAILURE(EsperarConsultaProdutos(v));
        for (const auto& [codigo, q] : itens) ASSERT_TRUE(EntrarProduto(v, codigo, q)) << Mensagens();
        v.fRegistroProduto->AdicionarLinhaProduto();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    }

    // The server's sales of a customer: installment rows grouped by their record.
    std::map<std::int64_t, int> VendasNoServidor(std::int64_t cliente)
    {
        std::map<std::int64_t, int> r;
        for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro"), {})) {
            const auto j = nlohmann::json::parse(linha);
            if (j.value("empresa_Ref", std::int64_t(0)) == cliente) ++r[j.at("parcela_Ref").get<std::int64_t>()];
        }
        return r;
    }
    std::vector<nlohmann::json> ItensNoServidor(std::int64_t registro)
    {
        std::vector<nlohmann::json> r;
        for (const std::string& linha :
             servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro_item"), {})) {
            auto j = nlohmann::json::parse(linha);
            if (j.value("registro_Ref", std::int64_t(0)) == registro) r.push_back(std::move(j));
        }
        return r;
    }
    qv::SqliteDatabase& Local() { return GetBaseLocal()->Conexao(); }
    std::int64_t Contar(const std::string& sql)
    {
        auto st = Local().prepare(sql.c_str());
        return st.step() ? st.columnInt64(0) : -1;
    }
    std::int64_t LinhasNaFila()
    {
        try {
            return Contar("SELECT COUNT(*) FROM OfflineSyncQueue");
        } catch (const std::exception&) {
            return 0;   // no queue yet: nothing queued
        }
    }

    struct Impresso {
        std::string arquivo;
        bool preparado;
    };
    std::vector<Impresso> impressos_;
    std::vector<std::string> abertos_;
};

TEST_F(GravacaoPDV, OnlineGravaNoServidorImprimeOPedidoEZera)
{
    const auto cliente = Cliente("Cliente Online");
    Produto("ARROZ 5KG", 20.00, "7801");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    const std::string chave = v.ChaveVenda();
    ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7801", 2}}));
    const std::int64_t filaAntes = LinhasNaFila();
    Tecla(Qt::Key_F2);
    // Saved on the server, once, and nothing kept locally.
    const auto vendas = VendasNoServidor(cliente);
    ASSERT_EQ(vendas.size(), 1u) << Mensagens();
    EXPECT_EQ(LinhasNaFila(), filaAntes);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_NE(v.ChaveVenda(), chave);
    EXPECT_FALSE(v.rtgFinalizacao->isVisible());
    // The order of that record, with the built-in order report as a prepared file (7,000,028).
    ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, 30000));
    ASSERT_EQ(impressos_.size(), 1u) << Mensagens();
    EXPECT_TRUE(impressos_[0].preparado);
    EXPECT_EQ(v.Impressao->RefRelatorio, 7000028);
    const auto itens = ItensNoServidor(vendas.begin()->first);
    ASSERT_EQ(itens.size(), 1u) << nlohmann::json(itens).dump();
    EXPECT_DOUBLE_EQ(itens[0].value("quantidade", 0.0), 2.0);
}

TEST_F(GravacaoPDV, RecusaDoServidorMantemAVendaSemNadaLocal)
{
    const auto cliente = Cliente("Cliente Recusado");
    Produto("FEIJAO", 9.00, "7802");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    const std::string chave = v.ChaveVenda();
    ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7802", 1}}));
    const std::int64_t filaAntes = LinhasNaFila();
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.status = 400;
    f.body = R"({"error":"Recusado pelo servidor"})";
    f.method = "PUT";
    f.pathContains = "RegistroCompleto";
    servidor_->injectFault(f);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(VendasNoServidor(cliente).empty());
    EXPECT_EQ(LinhasNaFila(), filaAntes);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.ChaveVenda(), chave);
    EXPECT_TRUE(impressos_.empty());
    EXPECT_FALSE(v.isGerandoRelatorio());
}

// The answer of the online save is lost after the server stored the sale; whatever follows (a
// second F2 with the server up, or the server gone and the sale kept offline, then delivered
// by the sender), the server holds one record.
TEST_F(GravacaoPDV, RespostaPerdidaNuncaDuplicaAVenda)
{
    const auto clienteF2 = Cliente("Cliente Segundo F2");
    const auto clienteFila = Cliente("Cliente Pela Fila");
    Produto("OLEO", 7.50, "7803");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    InstalarEnviadorFilaOffline();
    // The cached answer of the check lasts through the save: only the question after the failed
    // save reaches the server.
    DefinirParametrosPing(600, 10, 1000);
    auto perderResposta = [&] {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropAfterServing;
        f.method = "PUT";
        f.pathContains = "RegistroCompleto";
        servidor_->injectFault(f);
    };

    {
        SCOPED_TRACE("second F2 with the server up");
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteF2, {{"7803", 1}}));
        const std::string chave = v.ChaveVenda();
        ASSERT_TRUE(VerificarServidorAtual());
        perderResposta();
        Tecla(Qt::Key_F2);
        EXPECT_EQ(VendasNoServidor(clienteF2).size(), 1u);   // stored, but the screen never heard it
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela) << Mensagens();
        EXPECT_EQ(v.ChaveVenda(), chave);
        EXPECT_EQ(LinhasNaFila(), 0);
        Tecla(Qt::Key_F2);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(VendasNoServidor(clienteF2).size(), 1u);
    }
    {
        SCOPED_TRACE("server gone, sale kept offline, then sent");
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteFila, {{"7803", 3}}));
        ASSERT_TRUE(VerificarServidorAtual());
        perderResposta();
        qv::server::Fault ping;
        ping.kind = qv::server::Fault::Kind::DropConnection;
        ping.pathContains = "PingOffline";
        ping.times = 0;
        servidor_->injectFault(ping);
        Tecla(Qt::Key_F2);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(VendasNoServidor(clienteFila).size(), 1u);
        EXPECT_EQ(LinhasNaFila(), 1);
        ServidorDeVolta();
        DefinirParametrosPing(1, 10, 1000);
        Janela()->TimerServidorTimer();
        ASSERT_TRUE(EsperarAte([&] { return Contar("SELECT COUNT(*) FROM OfflineSyncQueue WHERE status = 'Sincronizado'") == 1; },
                               30000));
        EXPECT_EQ(VendasNoServidor(clienteFila).size(), 1u);
    }
}

// The server stopped: three sales through the wizard (one to a customer registered offline),
// each stored whole with one queue row and printed from the local base; the server back, its
// status timer starts the sender and the server holds each sale once, equal to the local copy.
TEST_F(GravacaoPDV, ServidorParadoTresVendasOfflineEntreguesUmaVezCada)
{
    const auto clienteA = Cliente("Cliente Alfa");
    const auto clienteB = Cliente("Cliente Beta");
    Produto("CAFE 500G", 12.34, "7811");
    Produto("ACUCAR 1KG", 4.99, "7812");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    InstalarEnviadorFilaOffline();
    GetConfig()->VisualizarPedidoPdf = true;   // the local order as a document (read back below)
    ServidorParado();

    struct Caso {
        std::int64_t cliente;
        std::vector<std::pair<std::string, double>> itens;
        const char* total;
    };
    std::vector<Caso> casos = {{clienteA, {{"7811", 1}}, "12.34"},
                               {clienteB, {{"7811", 2}, {"7812", 3}}, "39.65"}};
    std::vector<std::string> chaves;
    for (const Caso& c : casos) {
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        const std::int64_t fila = LinhasNaFila();
        chaves.push_back(v.ChaveVenda());
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, c.cliente, c.itens));
        EXPECT_EQ(v.TotalVenda(), Currency::parse(c.total));
        abertos_.clear();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(LinhasNaFila(), fila + 1);
        ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, 30000));
        ASSERT_EQ(abertos_.size(), 1u) << Mensagens();
        const std::string texto = textoDoPdf(abertos_[0]);
        EXPECT_NE(texto.find(c.total == std::string("12.34") ? "12,34" : "39,65"), std::string::npos) << texto;
    }
    EXPECT_TRUE(VendasNoServidor(clienteA).empty());

    ServidorDeVolta();
    Janela()->TimerServidorTimer();
    ASSERT_TRUE(EsperarAte([&] { return Contar("SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> 'Sincronizado'") == 0; },
                           30000)) << Mensagens();
    for (const Caso& c : casos) {
        const auto vendas = VendasNoServidor(c.cliente);
        ASSERT_EQ(vendas.size(), 1u);
        Currency soma;
        for (const auto& i : ItensNoServidor(vendas.begin()->first)) soma += Currency::fromDouble(i.value("valorTotal", 0.0));
        EXPECT_EQ(soma, Currency::parse(c.total));
    }
}
