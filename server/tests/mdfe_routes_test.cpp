// The transport-manifest routes over HTTP: the whole save and its refusals, the simulated issue,
// and the cancellation's reason and 24-hour rules (the documents themselves are read back and
// validated by the MDF-e data tests).
#include "server_fixture.h"

#include "mdfe_routes.h"
#include "signature_check.h"

namespace qv::server::testing {
namespace {

using Json = nlohmann::json;

// Runs one manifest through its whole life against a server whose time the test controls. The
// setup fills in the issuing company and stores a vehicle and a driver, whose keys go into each
// manifest sent. The single test then depends on its order: a refused save, a good one, a
// cancellation tried too early, the issue, the timed cancellations and a refused closing. The log
// read at the end must show these steps in the same sequence.
class MDFeRoutesTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        clock_ = qv::encodeDateTime(2026, 3, 10, 10, 0, 0, 0);
        // The routes ask for the time through this lambda at each call, so assigning clock_ later
        // moves the server's time without registering again.
        registerMDFeRoutes(*server_, [this] { return clock_; });
        // The stored company record is read and only some fields are overwritten, so the rest goes
        // back as it came.
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Transportes Exemplo"}, {"uf", "SP"},
                    {"cidade", "São Paulo"}, {"cod_Munic", "3550308"}, {"inscEstadual", "110042490114"}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
        vehicle_ = key(put("MDFeVeiculo", {{"descricao", "Cavalo"}, {"placa", "ABC1D23"}, {"uf", "SP"}, {"status", "Ativo"}}));
        driver_ = key(put("MDFeMotorista", {{"nome", "João"}, {"cpf", "12345678909"}, {"status", "Ativo"}}));
    }
    // Reads the key after the first colon of the answer's JSON string; without a colon the whole
    // string is parsed. An answer with no number there throws and fails the test.
    static std::int64_t key(const Answer& a)
    {
        const std::string t = a.json().get<std::string>();
        return std::stoll(t.substr(t.find(':') + 1));
    }
    // A ref of 0 saves a new manifest, another value addresses a stored one. The item's 777 is a
    // wrong parent key on purpose: the save must replace it with the manifest's own.
    Json manifest(std::int64_t ref, const std::string& uf)
    {
        return {{"listaClassMDFe",
                 Json::array({{{"referencia", ref}, {"municipio_Embarque", "São Paulo"}, {"uf_Embarque", "SP"},
                               {"municipio_Despacho", "São Paulo"}, {"uf_Despacho", "SP"}, {"veiculo_Ref", vehicle_}}})},
                {"listaClassMDFeItem", Json::array({{{"mDFe_Ref", 777}, {"numero", 1},
                                                     {"chave", "35240512345678000195550010000000011000000011"},
                                                     {"valor", 10.5}, {"peso", 2}}})},
                {"listaClassMDFePercurso", Json::array({{{"uf", uf}}})},
                {"listaClassMDFeCondutores", Json::array({{{"mDFe_Ref", driver_}, {"motorista_Ref", driver_}}})}};
    }
    Answer rel(const std::string& path) { return call("GET", "Rel", path); }
    Json head(std::int64_t ref) { return get("MDFe/id=" + std::to_string(ref)).json().at(0); }

    TDateTime clock_ = 0;
    std::int64_t vehicle_ = 0, driver_ = 0;
};

TEST_F(MDFeRoutesTest, SaveIssueAndCancelUnderTheirRules)
{
    const Answer bad = put("MDFeCompleto", manifest(0, "XX"));
    EXPECT_EQ(bad.status, 400);
    EXPECT_NE(bad.body.find("Trajeto 1: UF inválida: XX"), std::string::npos) << bad.body;

    const std::int64_t ref = key(put("MDFeCompleto", manifest(0, "RJ")));
    const Json items = get("MDFeItem/codmdfe=" + std::to_string(ref)).json();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.at(0).value("mDFe_Ref", 0), ref);
    // Nothing may remain under the key the client sent.
    EXPECT_EQ(get("MDFeItem/codmdfe=777").text(), "\"Sem registros!\"");

    const std::string cancel = "CancelarMDFeFSC/id=" + std::to_string(ref) + "&motivo=";
    EXPECT_EQ(rel(cancel + "Carga%20nao%20embarcada").status, 400);   // not issued yet
    ASSERT_EQ(rel("EnviarMDFeFSC/" + std::to_string(ref) + "/" + std::to_string(demo_.companyRef)).status, 200);
    const Json h = head(ref);
    EXPECT_EQ(h.value("status", ""), "Emitida");
    EXPECT_EQ(h.value("chave", "").size(), 44u);
    EXPECT_EQ(put("MDFeCompleto", manifest(ref, "RJ")).status, 400);   // an issued manifest is not changed
    // The stored manifest's digest is the one a verifier computes over its canonical form.
    std::string proc;
    // Picks the returned document among the stored XMLs; if there is none, proc stays empty and
    // the next assertion stops the test.
    for (const Json& r : get("RepositorioXmlMDFe/codmdfe=" + std::to_string(ref)).json())
        if (r.value("tipo", "") == "Retorno_MDFE")
            proc = r.value("xml", "");
    ASSERT_NE(proc.find("<infMDFe versao=\"3.00\" Id=\"MDFe"), std::string::npos);
    expectCanonicalDigest(proc, "infMDFe");

    struct Case {
        double hours;
        std::string reason;
        int status;
    };
    // Each refusal breaks one rule alone: a short reason within the time limit, then a good reason
    // after 24.5 hours. The success comes last because it changes the manifest's status.
    const Case cases[] = {{1, "curto%20demais", 400}, {24.5, "Carga%20nao%20embarcada", 400}, {23, "Carga%20nao%20embarcada", 200}};
    for (const Case& c : cases) {
        // A TDateTime counts days, hence the division by 24. Each case starts from the issue time,
        // 10:00 on 10 March: 24.5 hours gives 10:30 the next day, 23 gives 09:00.
        clock_ = qv::encodeDateTime(2026, 3, 10, 10, 0, 0, 0) + c.hours / 24.0;
        EXPECT_EQ(rel(cancel + c.reason).status, c.status) << c.hours << " " << c.reason;
    }
    EXPECT_EQ(head(ref).value("status", ""), "Cancelada");
    EXPECT_EQ(rel("EncerrarMDFeFSC/id=" + std::to_string(ref)).status, 400);
    const Json log = get("LogMDFe/id=" + std::to_string(ref)).json();
    std::vector<int> codes;
    for (const Json& r : log) codes.push_back(r.value("cStat", 0));
    // Not issued, authorised, reason too short, too late, cancelled, closing refused.
    EXPECT_EQ(codes, (std::vector<int>{580, 100, 215, 220, 135, 218}));
}

} // namespace
} // namespace qv::server::testing
