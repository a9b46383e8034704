// Manifests, drivers and vehicles against the stand-in server: the whole save, the reads of each
// slot with what the server completes, the simulated authority's issue, cancellation and closing,
// the documents it makes (read back by the MDF-e reader, valid against the official schemas) and
// the DAMDFE printed from the repository.
#include <gtest/gtest.h>

#include <fstream>

#include "FscMDFe.h"
#include "mdfe_routes.h"
#include "print_test_support.h"
#include "row_access.h"
#include "uDmMDFe.h"
#include "uDmMDFeFiscal.h"
#include "uDmMDFeMotorista.h"
#include "uDmMDFeVeiculo.h"
#include "uFuncoesApoioSistema.h"
#include "uTesteDadosServidor.h"

namespace {

using Json = nlohmann::json;

// The two keys differ, so the documents stay distinct on the server and in the manifest. Both have
// the 44 digits of an access key, the length the issue test also expects of the manifest's own
// key.
const std::string kChaveNFe1 = "35240512345678000195550010000012341000012345";
const std::string kChaveNFe2 = "35240512345678000195550010000012351000012356";

class MDFeDadosTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        // The lambda reads relogio_ when it is called, not when the routes are registered. A test
        // can therefore move the server's time just by assigning the member, as the cancellation
        // deadlines need.
        qv::server::registerMDFeRoutes(s, [this] { return relogio_; });
    }
    void SetUp() override
    {
        // The base must be set up first: the lines below use servidor_ and autor_.
        TesteDadosServidor::SetUp();
        // A fixed starting time keeps the deadline arithmetic independent of the day the tests
        // run.
        relogio_ = qv::encodeDateTime(2026, 3, 10, 9, 30, 0, 0);
        const auto& own = *qv::server::findTable("MinhaEmpresa");
        auto linhas = qv::server::liveRows(servidor_->records(), autor_.company, own, {});
        const Json dados{{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Transportes Exemplo Ltda"},
                         {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"numero", "100"},
                         {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"},
                         {"cep", "01001-000"}, {"telefone", "1133334444"}};
        // An existing company row is updated in place, so a second one is never added beside it.
        if (linhas.empty())
            Inserir("MinhaEmpresa", dados);
        else
            servidor_->records().update(autor_, own, qv::server::integer(linhas.front(), "referencia"), dados);
        // The two cities are those the manifest starts from and goes to. The header carries just
        // their names, and the issue test expects these codes in the XML, 3509502 for loading and
        // 3106200 for unloading.
        Inserir("Municipio", {{"codigoMunicipio", "3509502"}, {"nomeMunicipio", "Campinas"}, {"uf", "SP"}, {"status", "Ativo"}});
        Inserir("Municipio", {{"codigoMunicipio", "3106200"}, {"nomeMunicipio", "Belo Horizonte"}, {"uf", "MG"}, {"status", "Ativo"}});
        // The plate is stored with a hyphen on purpose: reading the header must return "ABC-1D23"
        // as typed, while the issued XML must hold "ABC1D23".
        cavalo_ = Inserir("MDFeVeiculo", {{"descricao", "Cavalo Volvo"}, {"placa", "ABC-1D23"}, {"uf", "SP"}, {"tara", 9000},
                                          {"capacidadeKG", 30000}, {"tipoRodado", "03 - Cavalo Mecânico"},
                                          {"tipoCarroceria", "00 - Não Aplicável"}, {"status", "Ativo"}});
        // Lower case on purpose, like the hyphen above: "xyz9876" comes back unchanged in the
        // header but goes into the XML as "XYZ9876".
        reboque_ = Inserir("MDFeVeiculo", {{"descricao", "Carreta Sider"}, {"placa", "xyz9876"}, {"uf", "SP"}, {"tara", 7000},
                                           {"capacidadeKG", 25000}, {"tipoCarroceria", "05 - Sider"}, {"status", "Ativo"}});
        // One CPF is punctuated and the other is bare. The driver read must keep "123.456.789-09",
        // and the XML must reduce it to "12345678909".
        joao_ = Inserir("MDFeMotorista", {{"nome", "João da Silva"}, {"cpf", "123.456.789-09"}, {"status", "Ativo"}});
        maria_ = Inserir("MDFeMotorista", {{"nome", "Maria Souza"}, {"cpf", "98765432100"}, {"status", "Ativo"}});
    }

    // A manifest with two documents, a route through MG and two drivers; MDFe_Ref of each child
    // carries something else (the picked row's reference), as the screen sends it.
    void Manifesto(TClassMDFeCompleto& c, std::int32_t referencia = 0)
    {
        // Rows are appended, so the aggregate should arrive empty; a second call on the same one
        // would leave it with two headers. With referencia 0 it is a new manifest for
        // IncluirCompleto, otherwise the existing one that AlterarCompleto is to replace.
        auto& h = c.ListaClassMDFe->Add();
        h.Referencia = referencia;
        h.Status = "Pendente";
        // Zero leaves the numbering to the server; the issue test expects number 1 afterwards.
        h.Numero = 0;
        h.Serie = "1";
        h.Municipio_Embarque = "Campinas";
        h.Uf_Embarque = "SP";
        h.Municipio_Despacho = "Belo Horizonte";
        h.Uf_Despacho = "MG";
        h.Veiculo_Ref = static_cast<std::int32_t>(cavalo_);
        h.Veiculo2_Ref = static_cast<std::int32_t>(reboque_);
        // The elements of the braced list must deduce to one tuple type, hence 250.0 and 80.0: a
        // plain 250 would deduce int and not compile. The totals checked after issue come from
        // here: 1500.5 + 250.0 = 1750.5 in value and 1200.25 + 80.0 = 1280.25 in weight.
        for (const auto& [chave, valor, peso, ref] : {std::tuple{kChaveNFe1, 1500.5, 1200.25, 901}, std::tuple{kChaveNFe2, 250.0, 80.0, 902}}) {
            auto& i = c.ListaClassMDFeItem->Add();
            i.MDFe_Ref = ref;
            i.Numero = 1234;
            i.Chave = chave;
            i.Valor = Currency::fromDouble(valor);
            i.Peso = peso;
            // No unloading city is set on the item. The issue test still expects both documents
            // under Belo Horizonte, the header's destination.
            i.Status = "Ativo";
        }
        auto& p = c.ListaClassMDFePercurso->Add();
        // MG is also the destination state, so the row is saved as part of the route but must not
        // appear among the crossed states of the XML.
        p.Uf = "MG";
        p.Status = "Ativo";
        // The order matters to the tests: João is the first driver in the XML, and deleting entry
        // 0 leaves Maria.
        for (std::int64_t m : {joao_, maria_}) {
            auto& d = c.ListaClassMDFeCondutores->Add();
            d.MDFe_Ref = static_cast<std::int32_t>(m);
            d.Motorista_Ref = static_cast<std::int32_t>(m);
            d.Status = "Ativo";
        }
    }

    // Saves a fresh standard manifest and returns the reference that IncluirCompleto writes back
    // into the aggregate. It uses EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value; after a failed save the caller still goes on with whatever
    // reference is there.
    std::int32_t Gravar()
    {
        TDmMDFe dm;
        TClassMDFeCompleto c;
        Manifesto(c);
        EXPECT_TRUE(dm.IncluirCompleto(c)) << Mensagens();
        return c.Referencia;
    }

    // Rows of a child table that belong to one manifest, filtered by its reference and the test
    // company. Rows marked deleted are left out, which lets the print test replace a repository's
    // contents.
    std::vector<Json> Linhas(const char* tabela, std::int64_t mdfe)
    {
        const auto& t = *qv::server::findTable(tabela);
        return qv::server::liveRows(servidor_->records(), autor_.company, t,
                                    {qv::server::equalsInteger(qv::server::dictionaryMember(t, "MDFe_Ref"), mdfe)});
    }
    // The result is dereferenced unchecked, so ref must be a manifest that exists for the test
    // company.
    Json Cabecalho(std::int64_t ref) { return *servidor_->records().get(autor_.company, *qv::server::findTable("MDFe"), ref); }
    std::string Repositorio(std::int64_t ref, const std::string& tipo)
    {
        // The first row of the wanted type wins. An empty result means there is no such row or its
        // XML is empty; the rejection test relies on this to show that nothing was stored.
        for (const Json& r : Linhas("RepositorioXmlMDFe", ref))
            if (qv::server::textNoCase(r, "tipo") == tipo) return qv::server::textNoCase(r, "xml");
        return {};
    }

    // xmllint's verdict on the text against a schema of the shared package ("" when valid).
    std::string ValidarEsquema(const std::string& xml, const std::string& esquema)
    {
        const auto pasta = lugares_.root() / "xml";
        std::filesystem::create_directories(pasta);
        const auto arquivo = pasta / "doc.xml";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before xmllint opens it. Binary mode keeps the bytes as the server stored them.
        std::ofstream(arquivo, std::ios::binary) << xml;
        const std::string xsd = std::string(QUORVEL_FIXTURES) + "/mdfe-schemas/" + esquema;
        // xmllint reports on stderr, so that is merged into the captured output, and the echo
        // appends the exit status as text. A document that fails gives its messages followed by a
        // non-zero "rc=".
        const std::string saida = printtest::run("xmllint --noout --schema " + printtest::quoted(xsd) + " " +
                                                 printtest::quoted(arquivo) + " 2>&1; echo rc=$?");
        // Returning the full output on failure lets a comparison with "" print the schema errors
        // in the test log.
        return saida.find("rc=0") != std::string::npos ? std::string() : saida;
    }

    // The time the server's routes see, counted in days: adding 1.0 moves it 24 hours.
    TDateTime relogio_ = 0;
    std::int64_t cavalo_ = 0, reboque_ = 0, joao_ = 0, maria_ = 0;
};

// Cuts the first stretch from a to the next b, both included, or gives "" when either is absent.
// For "x<rodo>1</rodo>", i is 1 and j is 8, so 8 + 7 - 1 = 14 characters are taken:
// "<rodo>1</rodo>".
std::string Entre(const std::string& s, const std::string& a, const std::string& b)
{
    auto i = s.find(a);
    if (i == std::string::npos) return {};
    auto j = s.find(b, i);
    return j == std::string::npos ? std::string() : s.substr(i, j + b.size() - i);
}

} // namespace

TEST_F(MDFeDadosTest, GravaInteiroComFilhosDoManifestoELeCadaSlotCompletado)
{
    const std::int32_t ref = Gravar();
    ASSERT_GT(ref, 0);
    // Every child is keyed to the new manifest, whatever reference it carried.
    EXPECT_EQ(Linhas("MDFeItem", ref).size(), 2u);
    EXPECT_EQ(Linhas("MDFePercurso", ref).size(), 1u);
    EXPECT_EQ(Linhas("MDFeCondutores", ref).size(), 2u);
    // 901 was the MDFe_Ref sent with the first document; a row found here would mean the server
    // had trusted it.
    EXPECT_TRUE(Linhas("MDFeItem", 901).empty());
    EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), "Pendente");

    TDmMDFe dm;
    const std::string filtro = "codmdfe=" + std::to_string(ref);
    ASSERT_TRUE(dm.BuscarItem(filtro));
    // rfind with position 0 tests for a prefix, so whatever the client appends after the filter
    // does not matter.
    EXPECT_EQ(dm.UltimoRecurso.rfind("MDFeItem/" + filtro, 0), 0u) << dm.UltimoRecurso;
    EXPECT_EQ(dm.Tabela(2).recordCount(), 2);
    // Each query fills its own table, and active() is asked first so that the count is read just
    // from an open one.
    EXPECT_FALSE(dm.Tabela(1).active() && dm.Tabela(1).recordCount() > 0);   // slot 1 untouched
    ASSERT_TRUE(dm.BuscarCondutores(filtro));
    qv::MemTable& cond = dm.Tabela(4);
    cond.first();
    EXPECT_EQ(cond.field("Nome").asString(), "João da Silva");
    EXPECT_EQ(cond.field("Cpf").asString(), "123.456.789-09");
    ASSERT_TRUE(dm.Buscar("excluido=false&id=" + std::to_string(ref)));
    qv::MemTable& cab = dm.Tabela(1);
    ASSERT_EQ(cab.recordCount(), 1);
    EXPECT_EQ(cab.field("Veiculo_Desc").asString(), "Cavalo Volvo");
    EXPECT_EQ(cab.field("Veiculo_Placa").asString(), "ABC-1D23");
    EXPECT_EQ(cab.field("Veiculo2_Placa").asString(), "xyz9876");

    // An update replaces the children whole: one document, no route, one driver.
    TClassMDFeCompleto c;
    // The same contents under the existing reference, then cut down, so each child table has fewer
    // rows to send than the server holds: documents 2 to 1, route 1 to 0, drivers 2 to 1. Rows
    // left over from the first save would show in the counts.
    Manifesto(c, ref);
    c.ListaClassMDFeItem->Delete(1);
    c.ListaClassMDFePercurso->Clear();
    c.ListaClassMDFeCondutores->Delete(0);
    ASSERT_TRUE(dm.AlterarCompleto(c)) << Mensagens();
    EXPECT_EQ(Linhas("MDFeItem", ref).size(), 1u);
    EXPECT_TRUE(Linhas("MDFePercurso", ref).empty());
    ASSERT_EQ(Linhas("MDFeCondutores", ref).size(), 1u);
    // Entry 0, João, was deleted above, so the remaining row must be Maria's; the count alone
    // would not show which driver survived.
    EXPECT_EQ(qv::server::integer(Linhas("MDFeCondutores", ref).front(), "motorista_Ref"), maria_);

    // An aggregate with no children at all is still saved.
    TClassMDFeCompleto vazio;
    // Reference 0 again, so this is a second manifest rather than another change to the first; its
    // header stays, as the aggregate needs exactly one.
    Manifesto(vazio);
    vazio.ListaClassMDFeItem->Clear();
    vazio.ListaClassMDFePercurso->Clear();
    vazio.ListaClassMDFeCondutores->Clear();
    ASSERT_TRUE(dm.IncluirCompleto(vazio)) << Mensagens();
    EXPECT_GT(vazio.Referencia, ref);
    EXPECT_TRUE(Linhas("MDFeItem", vazio.Referencia).empty());
}

TEST_F(MDFeDadosTest, RecusasDoServidorAoGravar)
{
    TDmMDFe dm;
    struct Caso {
        const char* nome;
        std::function<void(TClassMDFeCompleto&)> mudar;
    };
    // Each case spoils one thing in an otherwise valid manifest, so the refusal can be put down to
    // it. The first adds a bad state after the valid MG; the second uses a single blank, which
    // must count as missing although the text is not empty.
    const Caso casos[] = {
        {"UF fora das 27", [](TClassMDFeCompleto& c) { c.ListaClassMDFePercurso->Add().Uf = "XX"; }},
        {"sem cidade de embarque", [](TClassMDFeCompleto& c) { (*c.ListaClassMDFe)[0]->Municipio_Embarque = std::string(1, ' '); }},
    };
    for (const Caso& k : casos) {
        // Without clearing, the message from the first case would satisfy the check of the second.
        mensagens_->Limpar();
        TClassMDFeCompleto c;
        Manifesto(c);
        k.mudar(c);
        EXPECT_FALSE(dm.IncluirCompleto(c)) << k.nome;
        EXPECT_FALSE(mensagens_->Mensagens().empty()) << k.nome;
    }
    // Checked after both refusals: a refused save must leave no header behind, even when the fault
    // lies in a child row.
    EXPECT_TRUE(qv::server::liveRows(servidor_->records(), autor_.company, *qv::server::findTable("MDFe"), {}).empty());
}

TEST_F(MDFeDadosTest, ExclusoesVaoComEmpresaEUsuario)
{
    const auto v = Inserir("MDFeVeiculo", {{"descricao", "Van"}, {"placa", "AAA1111"}, {"status", "Ativo"}});
    TDmMDFeVeiculo dm;
    ASSERT_TRUE(dm.Excluir(static_cast<std::int32_t>(v), demo_.userRef)) << Mensagens();
    // The path carries the record, then the company, then the user, in that order.
    EXPECT_EQ(dm.UltimoRecurso, "MDFeVeiculo/" + std::to_string(v) + "/" + std::to_string(demo_.companyRef) + "/" +
                                    std::to_string(demo_.userRef));
    TDmMDFeMotorista dmm;
    // The two drivers are those of SetUp; deleting a vehicle must not touch them.
    ASSERT_TRUE(dmm.Buscar("excluido=false&"));
    EXPECT_EQ(dmm.Tabela().recordCount(), 2);
}

TEST_F(MDFeDadosTest, EmissaoAutorizadaProduzDocumentoValidoELidoPeloLeitor)
{
    const std::int32_t ref = Gravar();
    TDmMDFeFiscal fiscal;   // reads the company, its settings and its logo (none here) quietly
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();
    ASSERT_TRUE(fiscal.EnviarMDFeFSC(std::to_string(ref))) << Mensagens();
    EXPECT_EQ(fiscal.UltimoRecurso.rfind("EnviarMDFeFSC/" + std::to_string(ref) + "/" + std::to_string(demo_.companyRef), 0), 0u);
    const Json cab = Cabecalho(ref);
    EXPECT_EQ(qv::server::textNoCase(cab, "status"), "Emitida");
    const std::string chave = qv::server::textNoCase(cab, "chave");
    ASSERT_EQ(chave.size(), 44u);
    // In an access key, the state (2 digits), year and month (4) and CNPJ (14) come first, so the
    // document model starts at index 20; 58 is the MDF-e.
    EXPECT_EQ(chave.substr(20, 2), "58");
    EXPECT_EQ(qv::server::integer(cab, "numero"), 1);

    const std::string proc = Repositorio(ref, "Retorno_MDFE");
    ASSERT_FALSE(proc.empty());
    EXPECT_EQ(ValidarEsquema(proc, "procMDFe_v3.00.xsd"), "");
    const std::string rodo = Entre(proc, "<rodo>", "</rodo>");
    ASSERT_FALSE(rodo.empty());
    // The road group is also checked against its own schema. Cut out of the document, it no longer
    // inherits the namespace of its ancestors, so it is declared on the root here. The closing tag
    // does not contain "<rodo>" and is left alone by the replacement.
    EXPECT_EQ(ValidarEsquema(qv::replaceAll(rodo, "<rodo>", "<rodo xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"),
                             "mdfeModalRodoviario_v3.00.xsd"),
              "");

    mdfe::TFscMDFe comp;
    ASSERT_TRUE(comp.Manifestos.LoadFromString(proc));
    // m refers into comp, which must stay alive and loaded while the checks below run.
    const mdfe::TMDFe& m = comp.Manifestos.Items(0).MDFe();
    EXPECT_EQ(comp.Manifestos.Items(0).NumID(), chave);
    EXPECT_EQ(m.procMDFe.cStat, 100);
    EXPECT_EQ(m.Ide.nMDF, 1);
    EXPECT_EQ(m.Ide.UFIni, "SP");
    EXPECT_EQ(m.Ide.UFFim, "MG");
    ASSERT_EQ(m.Ide.infMunCarrega.Count(), 1);
    EXPECT_EQ(m.Ide.infMunCarrega.Items(0).cMunCarrega, 3509502);
    EXPECT_EQ(m.Ide.infPercurso.Count(), 0);   // MG is the final state: not a state crossed
    EXPECT_EQ(m.rodo.veicTracao.placa, "ABC1D23");
    ASSERT_EQ(m.rodo.veicTracao.condutor.Count(), 2);
    EXPECT_EQ(m.rodo.veicTracao.condutor.Items(0).CPF, "12345678909");
    ASSERT_EQ(m.rodo.veicReboque.Count(), 1);
    EXPECT_EQ(m.rodo.veicReboque.Items(0).placa, "XYZ9876");
    ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(m.infDoc.infMunDescarga.Items(0).cMunDescarga, 3106200);
    EXPECT_EQ(m.infDoc.infMunDescarga.Items(0).infNFe.Count(), 2);
    EXPECT_EQ(m.tot.qNFe, 2);
    // Sums of the two documents; these values are exact in binary, so no tolerance is needed for
    // them.
    EXPECT_DOUBLE_EQ(m.tot.vCarga, 1750.5);
    EXPECT_DOUBLE_EQ(m.tot.qCarga, 1280.25);
    EXPECT_EQ(m.infMDFeSupl.qrCodMDFe.find("chMDFe=" + chave), m.infMDFeSupl.qrCodMDFe.find("chMDFe="));
    EXPECT_NE(m.infMDFeSupl.qrCodMDFe.find(chave), std::string::npos);

    // The log holds the authorisation; a second issue is refused and logged.
    TDmMDFe dm;
    EXPECT_FALSE(fiscal.EnviarMDFeFSC(std::to_string(ref)));
    ASSERT_TRUE(dm.BuscarLog("id=" + std::to_string(ref)));
    qv::MemTable& log = dm.Tabela(5);
    // One row for the authorisation and one for the refused second attempt; the first must still
    // be the authorisation, with status 100.
    ASSERT_EQ(log.recordCount(), 2);
    log.first();
    EXPECT_EQ(log.field("cStat").asInteger(), 100);
}

TEST_F(MDFeDadosTest, EmissaoRecusadaGuardaOManifestoRejeitado)
{
    const std::int32_t ref = Gravar();
    // The simulated authority now rejects this company's manifests with code 611, the code
    // expected in the log below.
    servidor_->setFiscalSimulation(demo_.companyRef, {qv::server::FiscalSimulation::Mode::Reject, 611, "Rejeição: teste", ""});
    TDmMDFeFiscal fiscal;
    EXPECT_FALSE(fiscal.EnviarMDFeFSC(std::to_string(ref)));
    EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), "Rejeitada");
    // A rejection changes the status and adds a log row, but the saved documents stay, so the
    // manifest is not lost.
    EXPECT_EQ(Linhas("MDFeItem", ref).size(), 2u);
    auto logs = Linhas("LogMDFe", ref);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(qv::server::integer(logs.front(), "cStat"), 611);
    EXPECT_TRUE(Repositorio(ref, "Retorno_MDFE").empty());
}

TEST_F(MDFeDadosTest, CancelamentoPrazoMotivoEAcentos)
{
    struct Caso {
        const char* nome;
        double horas;
        std::string motivo;
        bool aceito;
    };
    // The cases sit on both sides of the limits: reasons of 14 and 15 characters, one of 256, and
    // cancellation at 24 and at 25 hours. In each refused case the other value is acceptable, so
    // just one rule can be the cause.
    const Caso casos[] = {
        {"14 caracteres", 1, "Carga avariada", false},
        {"15 caracteres", 1, "Carga avariadas", true},
        {"256 caracteres", 1, std::string(256, 'x'), false},
        {"24 horas exatas", 24, "Carga não embarcada, avaria & perda", true},
        {"25 horas", 25, "Carga não embarcada por avaria", false},
    };
    for (const Caso& k : casos) {
        mensagens_->Limpar();
        // The clock is put back before each issue because the loop moves it forward. Each case
        // also gets its own manifest, since an accepted cancellation ends the previous one.
        relogio_ = qv::encodeDateTime(2026, 3, 10, 9, 30, 0, 0);
        const std::int32_t ref = Gravar();
        TDmMDFeFiscal fiscal;
        ASSERT_TRUE(fiscal.EnviarMDFeFSC(std::to_string(ref))) << k.nome << Mensagens();
        // Hours become days: 24 / 24.0 = 1.0 takes 09:30 on 10 March to 09:30 on 11 March, which
        // is still accepted, while 25 hours gives 10:30 and is refused.
        relogio_ += k.horas / 24.0;
        EXPECT_EQ(fiscal.CancelarMDFeFSC(std::to_string(ref), k.motivo), k.aceito) << k.nome << Mensagens();
        EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), k.aceito ? "Cancelada" : "Emitida") << k.nome;
        if (!k.aceito) continue;
        const std::string ev = Repositorio(ref, "Retorno_Cancelamento");
        EXPECT_EQ(ValidarEsquema(ev, "procEventoMDFe_v3.00.xsd"), "") << k.nome;
        mdfe::TEventoMDFe eventos;
        EXPECT_TRUE(eventos.LerXMLFromString(ev)) << k.nome;
        // Converted to std::string because comparing two char pointers would compare addresses,
        // not text.
        if (std::string(k.nome) == "24 horas exatas") {
            // Accents (and "&") replaced by the plain-line rule, then encoded.
            EXPECT_NE(fiscal.UltimoRecurso.find("motivo=Carga%20nao%20embarcada%2C%20avaria%20e%20perda&databasecliente="),
                      std::string::npos)
                << fiscal.UltimoRecurso;
            EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "justificativa_Cancelamento"), "Carga nao embarcada, avaria e perda");
        }
    }
}

TEST_F(MDFeDadosTest, EncerramentoEConsultaDosPendentes)
{
    const std::int32_t ref = Gravar();
    TDmMDFeFiscal fiscal;
    EXPECT_FALSE(fiscal.EncerrarMDFeFSC(std::to_string(ref)));   // not issued yet
    // The authority gives no answer: sending fails, yet the manifest must stay "Pendente" and not
    // become "Rejeitada", because its outcome is unknown.
    servidor_->setFiscalSimulation(demo_.companyRef, {qv::server::FiscalSimulation::Mode::NoAnswer, 0, "", ""});
    EXPECT_FALSE(fiscal.EnviarMDFeFSC(std::to_string(ref)));
    EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), "Pendente");
    // The default simulation answers again, and the query alone, without a second send, must
    // settle the pending manifest as issued.
    servidor_->setFiscalSimulation(demo_.companyRef, {});
    ASSERT_TRUE(fiscal.ConsultarMDFeFSC()) << Mensagens();
    EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), "Emitida");
    ASSERT_TRUE(fiscal.EncerrarMDFeFSC(std::to_string(ref))) << Mensagens();
    EXPECT_EQ(qv::server::textNoCase(Cabecalho(ref), "status"), "Encerrada");
    const std::string ev = Repositorio(ref, "Retorno_Encerramento");
    EXPECT_EQ(ValidarEsquema(ev, "procEventoMDFe_v3.00.xsd"), "");
    mdfe::TEventoMDFe eventos;
    EXPECT_TRUE(eventos.LerXMLFromString(ev));
    // The reason is long enough and the clock has not moved since the issue, so the refusal can
    // come just from the manifest being closed.
    EXPECT_FALSE(fiscal.CancelarMDFeFSC(std::to_string(ref), "Motivo com mais de quinze"));
}

TEST_F(MDFeDadosTest, ImpressaoDoRepositorioComESemCancelamento)
{
    const std::int32_t ref = Gravar();
    TDmMDFeFiscal fiscal;
    ASSERT_TRUE(fiscal.EnviarMDFeFSC(std::to_string(ref)));
    const std::string chave = qv::server::textNoCase(Cabecalho(ref), "chave");
    std::string aberto;
    // Records the path instead of opening a viewer. The callback holds a reference to aberto, so
    // it must not be called once that variable is gone.
    fiscal.AbrirArquivo = [&](const std::string& a) { aberto = a; };
    // A logo the form cannot read: taken as it is, and the PDF is written without it.
    std::filesystem::create_directories(TDmMDFeFiscal::PastaMDFe());
    // Plain text under an image name, to show that a logo which cannot be decoded does not stop
    // the PDF.
    std::ofstream(TDmMDFeFiscal::PastaMDFe() / "Logomarca.jpg") << "isto não é uma imagem";
    ASSERT_TRUE(fiscal.GerarPDFMDFeFSCNovo(std::to_string(ref), true, "")) << Mensagens();
    EXPECT_EQ(fiscal.FscMDFeDAMDFERL1->Logo, (TDmMDFeFiscal::PastaMDFe() / "Logomarca.jpg").string());
    const auto pdf = TDmMDFeFiscal::PastaMDFe() / "PDF" / (chave + "-mdfe.pdf");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(aberto, pdf.string());
    // The final "-" makes pdftotext write to its standard output, where the stamp must be absent
    // while the manifest is merely authorised.
    EXPECT_EQ(printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -").find("MDF-e CANCELADO"), std::string::npos);

    // A repository whose first row already holds the authorised document: the cancellation
    // record is still read and the stamp printed.
    ASSERT_TRUE(fiscal.CancelarMDFeFSC(std::to_string(ref), "Carga nao embarcada por avaria"));
    const auto& repo = *qv::server::findTable("RepositorioXmlMDFe");
    for (const Json& r : Linhas("RepositorioXmlMDFe", ref)) servidor_->records().markDeleted(autor_, repo, qv::server::integer(r, "referencia"));
    // The authorised XML is copied from the component that the earlier print loaded, since the
    // repository rows have just been marked deleted. It has to be taken before the next print
    // reloads the component.
    const std::string proc = fiscal.FscMDFeP->Manifestos.Items(0).XMLOriginal;
    // The empty type means that this row can be recognised by its XML alone. It goes in before the
    // cancellation row to give the order under test.
    Inserir("RepositorioXmlMDFe", {{qv::server::dictionaryMember(repo, "MDFe_Ref"), ref}, {"tipo", ""}, {"xml", proc}});
    Inserir("RepositorioXmlMDFe", {{qv::server::dictionaryMember(repo, "MDFe_Ref"), ref}, {"tipo", "Retorno_Cancelamento"},
                                   {"xml", "<procEventoMDFe/>"}});
    // The earlier PDF has the same name; removing it ensures that the text read below comes from
    // the new print.
    std::filesystem::remove(pdf);
    ASSERT_TRUE(fiscal.GerarPDFMDFeFSCNovo(std::to_string(ref), false, "")) << Mensagens();
    // The model must turn from 100, authorised, to 101, cancelled, even though the cancellation
    // record inserted above is an empty element.
    EXPECT_EQ(fiscal.FscMDFeP->Manifestos.Items(0).MDFe().procMDFe.cStat, 101);
    EXPECT_NE(printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -").find("MDF-e CANCELADO"), std::string::npos);

    // A repository read answering 500: no PDF (a cancelled manifest is never drawn without its
    // stamp), and the message names the text that could not be read.
    const std::string doManifesto = "O DAMDFE do manifesto " + std::to_string(ref) + " não foi gerado: ";
    struct Falha { const char* caminho; std::string mensagem; };
    // Each path fragment picks the request that fails: the first hits the cancellation read, the
    // second the repository read. The different messages show which of the two stopped the print.
    const Falha falhas[] = {
        {"Retorno_Cancelamento", doManifesto + "o retorno de cancelamento do MDF-e não pôde ser lido"},
        {"RepositorioXMLMDFe/", doManifesto + "o repositório de XML do MDF-e não pôde ser lido"},
    };
    for (const Falha& f : falhas) {
        SCOPED_TRACE(f.caminho);
        // Removed before each case, so that a file found afterwards could not be one left by an
        // earlier print.
        std::filesystem::remove(pdf);
        mensagens_->Limpar();
        servidor_->injectFault(qv::server::Fault::status500("GET", f.caminho, 0));
        EXPECT_FALSE(fiscal.GerarPDFMDFeFSCNovo(std::to_string(ref), false, ""));
        // Cleared inside the loop so that one case's fault cannot reach the next case or the final
        // check.
        servidor_->clearFaults();
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_TRUE(Mostrou(f.mensagem)) << Mensagens();
    }

    // Nothing authorised in the repository: no PDF, and the message says so.
    const std::int32_t outro = Gravar();
    mensagens_->Limpar();
    EXPECT_FALSE(fiscal.GerarPDFMDFeFSCNovo(std::to_string(outro), false, ""));
    EXPECT_TRUE(Mostrou("O DAMDFE do manifesto " + std::to_string(outro) + " não foi gerado: nenhum XML autorizado encontrado."))
        << Mensagens();
}
