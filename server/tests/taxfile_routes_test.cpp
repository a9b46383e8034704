// The monthly tax files of the stand-in: a request without its period is an error row; a request
// starts a job whose result names a small file saying it is simulated, echoing the request and
// the settings; the file is served only to the company that asked for it.
#include "server_fixture.h"

#include "base64.h"
#include "process_table.h"
#include "table_info.h"
#include "taxfile_routes.h"

namespace qv::server::testing {
namespace {

class TaxFileRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerTaxFileRoutes(*server_);
        server_->processes().setClock([this] { return clock_; });
    }
    std::chrono::steady_clock::time_point clock_ = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
};

TEST_F(TaxFileRoutes, JobLeavesASimulatedFileForItsCompanyOnly)
{
    for (const char* route : {"GerarSpedFiscal", "GerarSintegra", "GerarSpedPisCofins"}) {
        Answer sem = get(std::string(route) + "/dataf=2024-03-31");
        ASSERT_EQ(sem.status, 200) << route;
        EXPECT_NE(sem.json()[0].value("conteudo", std::string()).find("ERRO "), std::string::npos) << route;
    }
    Author autor;
    autor.company = demo_.companyRef;
    autor.user = demo_.userRef;
    server_->records().insert(autor, *findTable("config"), {{"descricao", "SPED_COD_EST"}, {"conteudo", "002"}, {"status", "Ativo"}});
    Answer a = get("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    ASSERT_EQ(a.status, 200) << a.body;
    const std::int64_t ref = a.json()[0].value("referencia", std::int64_t(0));
    ASSERT_GT(ref, 0);
    EXPECT_EQ(get("Processo/id=" + std::to_string(ref)).json()[0].value("percentual", -1), 0);
    clock_ += std::chrono::seconds(1);
    nlohmann::json row = get("Processo/id=" + std::to_string(ref)).json()[0];
    EXPECT_EQ(row.value("percentual", -1), 100);
    const std::string name = row.value("conteudo", std::string());
    ASSERT_NE(name.find("SIMULADO"), std::string::npos) << name;

    // The whole file, segment after segment (ten bytes each here).
    std::string bytes;
    for (int n = 1; n < 1000; ++n) {
        nlohmann::json seg = get("AtualizaArquivoParcial/" + name + "/" + std::to_string(ref) + "/" +
                                 std::to_string(demo_.companyRef) + "/0/" + std::to_string(n))
                                 .json();
        ASSERT_TRUE(seg.is_object()) << seg.dump();
        bytes += base64Decode(seg.value("arquivo", std::string()));
        if (seg.value("segmento", 0) == 0) break;
    }
    EXPECT_EQ(bytes.rfind("ARQUIVO SIMULADO PELO SERVIDOR LOCAL - NAO E UM ARQUIVO PARA ENTREGA", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("PEDIDO datai=2024-03-01&dataf=2024-03-31"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("CONFIGURACAO SPED_COD_EST=002"), std::string::npos) << bytes;

    // Another company asking for the same file, with its own credentials, gets nothing.
    Credentials outra = server_->addCompany("Outra Loja", "outra@loja.test");
    Answer alheio = call("GET", "Adm",
                         "AtualizaArquivoParcial/" + name + "/" + std::to_string(ref) + "/" +
                             std::to_string(outra.companyRef) + "/0/1",
                         "", outra.companyDatabase, outra.token);
    EXPECT_EQ(alheio.text(), "\"Sem registros!\"") << alheio.status << " " << alheio.body;
}

} // namespace
} // namespace qv::server::testing
