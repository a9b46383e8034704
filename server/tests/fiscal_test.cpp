// The simulated tax authority: issue, events, voiding, manifestation and the repository reads,
// with every produced document checked against the official schemas.
#include "server_fixture.h"

#include "schema_check.h"
#include "signature_check.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <set>

#include "FscDFeUtil.h"
#include "FscNFe.h"
#include "atomic_file.h"
#include "base64.h"
#include "fiscal_documents.h"
#include "commerce_routes.h"
#include "fiscal_routes.h"
#include "fiscal_sale_rows.h"
#include "xml_reader.h"

namespace qv::server::testing {
namespace {

using Json = nlohmann::json;

class FiscalTest : public ServerTest {
protected:
    void SetUp() override
    {
        if (std::string(QUORVEL_FIXTURES).empty())
            GTEST_SKIP() << "shared fixtures not found";
        ServerTest::SetUp();
        clock_ = qv::encodeDateTime(2026, 3, 10, 10, 0, 0, 0);
        FiscalOptions o;
        o.clock = [this] { return clock_; };
        o.schemaFolder = kSchemas;   // every signed document is checked as the server does
        o.nfseSchemaFolder = std::filesystem::path(QUORVEL_FIXTURES) / "nfse-schemas" / "nacional-1.00";
        o.beforeMailSend = [this] {
            if (beforeMail_)
                beforeMail_();
        };
        authority_ = registerFiscalRoutes(*server_, o);
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"cnpjCpf", "11.222.333/0001-81"},
                    {"razaoSocial", "Loja Exemplo Ltda"},
                    {"inscEstadual", "110042490114"},
                    {"logradouro", "Rua das Flores"},
                    {"numero", "100"},
                    {"bairro", "Centro"},
                    {"cidade", "São Paulo"},
                    {"uf", "SP"},
                    {"cod_Munic", "3550308"},
                    {"cep", "01001-000"},
                    {"regime", "Regime Normal"},
                    {"email", "loja@exemplo.com.br"},
                    {"csc", "ABCDEF0123456789"},
                    {"sequencial_CSC", "000001"}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
    }

    Answer rel(const std::string& path) { return call("GET", "Rel", path); }

    // A record with an invoice header of the model, `items` item lines and one installment.
    // Returns the record number (Parcela_Ref / Registro_Ref).
    std::int64_t makeRecord(const std::string& model, int items = 2, const std::string& obs = "", bool recipient = true)
    {
        const std::int64_t record = ++lastRecord_;
        for (const auto& [table, row] : fiscalSaleRows(record, model, items, obs, recipient))
            insert(table, row);
        return record;
    }

    Json invoiceOf(std::int64_t record) { return get("notafiscal/registro_Ref=" + std::to_string(record)).json().back(); }

    // The newest repository text of a record of a kind ("" when none).
    std::string xmlOf(std::int64_t record, const std::string& kind)
    {
        Answer a = rel("RepositorioXMLRegistro/id=" + std::to_string(record) + "&tipo=" + kind + "&NaoApresentaMensagemErro=s");
        EXPECT_EQ(a.status, 200) << a.body;
        Json j = a.json();
        return j.is_array() && !j.empty() ? j.at(0).value("xml", "") : "";
    }

    Json logOf(std::int64_t invoice) { return rel("LogNFe/id=" + std::to_string(invoice)).json(); }

    TDateTime clock_ = 0;
    std::function<void()> beforeMail_;   // set before the mail requests it should see
    std::shared_ptr<FiscalAuthority> authority_;
    std::int64_t lastRecord_ = 500;
};

// A series marked "Inativo" issues nothing, whichever model: the refusal names it and where it is
// switched on, and no number of it is used; switched on again, the invoice is issued on it.
TEST_F(FiscalTest, AnInactiveSeriesIssuesNothingAndTheRefusalNamesIt)
{
    for (const char* modelo : {"55", "65"}) {
        SCOPED_TRACE(modelo);
        const std::int64_t serie = insert("cfop_seriemodelo", {{"descricao", std::string("Serie ") + modelo}, {"serie", "1"},
                                                              {"modelo", modelo}, {"numeracao_Nf", 1}, {"status", "Inativo"}});
        const std::int64_t record = makeRecord(modelo, 1);
        Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(a.json(), std::string("Rejeição: A série 1 do modelo ") + modelo +
                                " está Inativa: ative-a em Configurações → Série / Modelo / Número NF, ou escolha no CFOP "
                                "(Configurações → CFOP) uma série ativa, e emita de novo.");
        Json nf = invoiceOf(record);
        EXPECT_EQ(nf.value("status", ""), "Rejeitada");
        EXPECT_EQ(nf.value("chave", ""), "");
        EXPECT_EQ(get("cfop_seriemodelo/id=" + std::to_string(serie)).json().at(0).value("numeracao_Nf", 0), 1);

        ASSERT_EQ(post("cfop_seriemodelo", Json{{"referencia", serie}, {"status", "Ativo"}}).status, 200);
        a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
        nf = invoiceOf(record);
        EXPECT_EQ(nf.value("status", ""), "Emitida") << a.text();
        EXPECT_EQ(nf.value("numero", 0), 2);
    }
}

TEST_F(FiscalTest, IssuedNFeIsAuthorisedStoredAndValidAgainstTheSchema)
{
    insert("cfop_seriemodelo", {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 41}, {"status", "Ativo"}});
    const std::int64_t record = makeRecord("55", 3);
    Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.json(), "Nota Fiscal enviada com sucesso");

    const Json nf = invoiceOf(record);
    EXPECT_EQ(nf.value("status", ""), "Emitida");
    EXPECT_EQ(nf.value("numero", 0), 42);   // the series' next number
    const std::string key = nf.value("chave", "");
    ASSERT_EQ(key.size(), 44u);
    EXPECT_TRUE(dfe::ChaveAcessoValida(key));
    EXPECT_EQ(std::to_string(nfe::CalcularDigitoChaveAcesso(key.substr(0, 43))), key.substr(43));
    EXPECT_EQ(key.substr(0, 6), "352603");                 // SP, March 2026
    EXPECT_EQ(key.substr(6, 14), "11222333000181");
    EXPECT_EQ(key.substr(20, 2), "55");
    EXPECT_EQ(key.substr(22, 3), "001");
    EXPECT_EQ(key.substr(25, 9), "000000042");
    const std::string protocol = nf.value("protocolo", "");
    EXPECT_EQ(protocol.size(), 15u);
    EXPECT_EQ(protocol.substr(0, 5), "13526");
    EXPECT_FALSE(nf.value("dHRecbto", "").empty());
    EXPECT_EQ(get("cfop_seriemodelo/").json().at(0).value("numeracao_Nf", 0), 42);

    const std::string proc = xmlOf(record, "Retorno_NFE");
    ASSERT_NE(proc.find("<nfeProc"), std::string::npos);
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    std::string broken = proc;
    broken.erase(broken.find("<vNF>"), std::string("<vNF>").size());
    EXPECT_NE(schemaErrors(broken, "procNFe_v4.00.xsd"), "");   // the check does catch a damaged document
    EXPECT_NE(proc.find("<verAplic>SIMULADO</verAplic>"), std::string::npos);
    EXPECT_NE(proc.find("<nProt>" + protocol + "</nProt>"), std::string::npos);
    EXPECT_NE(proc.find("<vNF>"), std::string::npos);
    EXPECT_FALSE(xmlOf(record, "Assinada_NFE").empty());
    // The record read without a kind gives the newest text first: the authorised one.
    EXPECT_NE(xmlOf(record, "").find("<nfeProc"), std::string::npos);

    const Json log = logOf(nf.value("referencia", 0));
    ASSERT_TRUE(log.is_array());
    EXPECT_EQ(log.at(0).value("cStat", 0), 100);
    EXPECT_NE(log.at(0).value("mensagem", "").find("SIMULADO"), std::string::npos);
    EXPECT_TRUE(rel("LogNFeRegistro/id=" + std::to_string(record)).json().is_array());

    // Issuing it again is a duplicate.
    Answer again = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(again.json(), fiscal::officialReason(204));
}

TEST_F(FiscalTest, IssuedNFCeCarriesQrCodeAndPassesTheSchema)
{
    const std::int64_t record = makeRecord("65", 2, "", false);
    Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(a.json(), "Nota Fiscal enviada com sucesso");
    const Json nf = invoiceOf(record);
    EXPECT_EQ(nf.value("numero", 0), 1);   // no series row: the first number of the series
    EXPECT_EQ(nf.value("chave", "").substr(20, 2), "65");
    EXPECT_FALSE(nf.value("qrcode", "").empty());
    const std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_NE(proc.find("<infNFeSupl><qrCode>"), std::string::npos);
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
}

// The IBS/CBS of the rows in an NFC-e: an item taxed with a reduced state IBS and a deferred
// municipal IBS (gRed, gDif), an immune one with its codes alone; the document passes the schema
// and the authority, and the totals are the first item's.
TEST_F(FiscalTest, NFCeWithIbsCbsRowsPassesTheSchema)
{
    const std::int64_t record = ++lastRecord_;
    int line = 0;
    for (auto [table, row] : fiscalSaleRows(record, "65", 2, "", false)) {
        if (table == "registro_item" && ++line == 1) {
            // Base 22,50; state IBS 0,1 % with its base reduced by 40 %: 13,50 x 0,1 % = 0,0135;
            // municipal IBS 0,05 % half deferred: 22,50 x 0,05 % = 0,01125 (0,01), 0,005625 deferred
            // (0,01), due 0,01 - 0,01 = 0,00; CBS 0,9 %: 0,2025.
            row.update({{"classTrib", "000001"}, {"valor_Base_IBS_CBS", 22.5}, {"aliquotaIBS_Estado", 0.1},
                        {"reducaoBaseIBS_Estado", 40}, {"valor_IBS_Estado", 0.0135}, {"aliquotaIBS_Municipio", 0.05},
                        {"diferimentoIBS_Municipio", 50}, {"valor_IBS_Municipio", 0.0056}, {"aliquota_CBS", 0.9},
                        {"valor_CBS", 0.2025}});
        } else if (table == "registro_item") {
            row.update({{"classTrib", "410001"}});
        }
        insert(table, row);
    }
    Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    ASSERT_EQ(a.json(), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(proc.find("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>22.50</vBC><gIBSUF>"
                        "<pIBSUF>0.1000</pIBSUF><gRed><pRedAliq>40.0000</pRedAliq><pAliqEfet>0.0600</pAliqEfet></gRed>"
                        "<vIBSUF>0.01</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.0500</pIBSMun><gDif><pDif>50.0000</pDif>"
                        "<vDif>0.01</vDif></gDif><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.01</vIBS><gCBS>"
                        "<pCBS>0.9000</pCBS><vCBS>0.20</vCBS></gCBS></gIBSCBS></IBSCBS>"),
              std::string::npos)
        << proc;
    EXPECT_NE(proc.find("<IBSCBS><CST>410</CST><cClassTrib>410001</cClassTrib></IBSCBS>"), std::string::npos);
    EXPECT_NE(proc.find("<IBSCBSTot><vBCIBSCBS>22.50</vBCIBSCBS><gIBS><gIBSUF><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib>"
                        "<vIBSUF>0.01</vIBSUF></gIBSUF><gIBSMun><vDif>0.01</vDif><vDevTrib>0.00</vDevTrib>"
                        "<vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.01</vIBS>"),
              std::string::npos)
        << proc;
}

TEST_F(FiscalTest, EachSimulationModeOfTheIssue)
{
    struct Case {
        const char* name;
        FiscalSimulation simulation;
        std::string obs;
        std::string model;
        std::string answer;
        std::string status;
        int cStat;
    };
    FiscalSimulation reject{FiscalSimulation::Mode::Reject, 539, "", ""};
    FiscalSimulation rejectText{FiscalSimulation::Mode::Reject, 611, "Rejeição: texto do teste", ""};
    FiscalSimulation deny{FiscalSimulation::Mode::Deny, 301, "", ""};
    FiscalSimulation silent{FiscalSimulation::Mode::NoAnswer, 0, "", ""};
    const std::vector<Case> cases{
        {"autoriza", {}, "", "55", "Nota Fiscal enviada com sucesso", "Emitida", 100},
        {"rejeita", reject, "", "55", fiscal::officialReason(539), "Rejeitada", 539},
        {"rejeita com texto", rejectText, "", "55", "Rejeição: texto do teste", "Rejeitada", 611},
        {"denega", deny, "", "55", fiscal::officialReason(301), "Rejeitada", 301},
        {"sem resposta", silent, "", "65", fiscal::officialReason(108), "Contingencia", 108},
        {"marcador", {}, "Entrega rapida [SEFAZ:539]", "55", fiscal::officialReason(539), "Rejeitada", 539},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->setFiscalSimulation(demo_.companyRef, c.simulation);
        const std::int64_t record = makeRecord(c.model, 1, c.obs);
        Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.json(), c.answer);
        const Json nf = invoiceOf(record);
        EXPECT_EQ(nf.value("status", ""), c.status);
        EXPECT_EQ(logOf(nf.value("referencia", 0)).at(0).value("cStat", 0), c.cStat);
        if (c.cStat == 301) {
            EXPECT_EQ(schemaErrors(xmlOf(record, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");
        }
        if (c.cStat == 108) {
            // The contingency NFC-e is signed offline (emission type 9) and authorised by the consult.
            EXPECT_NE(xmlOf(record, "Assinada_NFE").find("<tpEmis>9</tpEmis>"), std::string::npos);
            server_->setFiscalSimulation(demo_.companyRef, {});
            EXPECT_NE(rel("ConsultarNotaFiscalFSC/" + std::to_string(demo_.companyRef)).json().get<std::string>().find("1 nota"),
                      std::string::npos);
            EXPECT_EQ(invoiceOf(record).value("status", ""), "Emitida");
            EXPECT_EQ(schemaErrors(xmlOf(record, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");
        }
    }
}

TEST_F(FiscalTest, SimulationRuleFromTheSettingsFile)
{
    std::string ini = qv::readWholeFile(server_->settingsFile());
    ini += "\r\n[SimulacaoFiscal_" + std::to_string(demo_.companyRef) +
           "]\r\nModo=Rejeitar\r\ncStat=778\r\nMotivo=Rejeição: NCM inexistente\r\nValidadeCertificado=05/04/2027\r\n";
    qv::writeFileAtomically(server_->settingsFile(), ini);
    const std::int64_t record = makeRecord("55", 1);
    EXPECT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef)).json(),
              "Rejeição: NCM inexistente");
    EXPECT_EQ(logOf(invoiceOf(record).value("referencia", 0)).at(0).value("cStat", 0), 778);
    EXPECT_NE(rel("VerificarCertificado/").json().at(0).value("resultado", "").find("05/04/2027"), std::string::npos);
    // A rule set by the program wins over the file.
    server_->setFiscalSimulation(demo_.companyRef, {});
    EXPECT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(makeRecord("55", 1)) + "/" + std::to_string(demo_.companyRef)).json(),
              "Nota Fiscal enviada com sucesso");
}

TEST_F(FiscalTest, EachSimulationModeOfTheEventRoutes)
{
    const std::string company = std::to_string(demo_.companyRef);
    const std::int64_t record = makeRecord("55");
    ASSERT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + company).json(), "Nota Fiscal enviada com sucesso");
    const std::int64_t invoice = invoiceOf(record).value("referencia", 0);
    const std::int64_t letter = insert("CartaCorrecao", {{"notaFiscal_Ref", invoice}, {"sequenciaEvento", 1}});
    insert("CartaCorrecao_Item", {{"cartaCorrecao_Ref", letter}, {"item", 10}, {"especificacao", "Outros"},
                                  {"correcao", "Pedido de compra numero 4512"}});
    const std::int64_t exit = insert("NFeRegistroSaida", {{"notaFiscal_Ref", invoice}, {"sequenciaEvento", 1}});
    const std::vector<std::pair<const char*, std::string>> routes{
        {"cancelamento", "CancelarNotaFiscalFSC/id=" + std::to_string(record) + "&motivo=" + enc("Cliente desistiu da compra")},
        {"inutilizacao", "InutilizarNotaFiscalFSCLista/idi=50&idf=60&serie=1&modelo=55&motivo=" + enc("Numeracao pulada pelo sistema")},
        {"carta", "EnviarCartaCorrecaoFSC/" + std::to_string(letter) + "/" + company},
        {"saida", "EnviarNFeRegistroSaidaFSC/" + std::to_string(exit) + "/" + company},
    };
    const std::vector<std::pair<FiscalSimulation, std::string>> modes{
        {{FiscalSimulation::Mode::Reject, 656, "Rejeição: Consumo indevido", ""}, "Erro: 656 - Rejeição: Consumo indevido"},
        {{FiscalSimulation::Mode::NoAnswer, 0, "", ""}, "Erro: 108 - "},
    };
    for (const auto& [mode, expected] : modes) {
        server_->setFiscalSimulation(demo_.companyRef, mode);
        for (const auto& [name, path] : routes) {
            SCOPED_TRACE(std::string(name) + " / " + expected);
            Answer a = rel(path);
            EXPECT_EQ(a.status, 400);
            EXPECT_NE(a.body.find(expected), std::string::npos) << a.body;
        }
    }
    EXPECT_EQ(invoiceOf(record).value("status", ""), "Emitida");
    // Authorising again: every event goes through.
    server_->setFiscalSimulation(demo_.companyRef, {});
    for (const auto& [name, path] : {routes[2], routes[3], routes[1], routes[0]}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rel(path).status, 200);
    }
    EXPECT_EQ(invoiceOf(record).value("status", ""), "Cancelada");
}

TEST_F(FiscalTest, OfflineNFCeIsConfirmedLaterAndVoidedAfterARejection)
{
    const std::string company = std::to_string(demo_.companyRef);
    server_->setFiscalSimulation(demo_.companyRef, {FiscalSimulation::Mode::NoAnswer, 0, "", ""});
    const std::int64_t record = makeRecord("65", 1, "", false);
    Answer a = rel("EnviarNotaFiscalFSCOffLine/" + std::to_string(record) + "/3/" + company);
    EXPECT_EQ(a.json(), "Nota Fiscal enviada com sucesso");   // valid as issued offline
    Json nf = invoiceOf(record);
    EXPECT_EQ(nf.value("status", ""), "Contingencia");
    EXPECT_EQ(nf.value("numero", 0), 3);   // the new number skips as asked
    EXPECT_EQ(nf.value("chave", "").substr(34, 1), "9");   // offline emission type in the key
    const std::string confirm = "ConfirmacaoOfflineFSC/numero=3&serie=1&databasecliente=" + company;
    EXPECT_NE(rel(confirm).body.find("Erro: 108"), std::string::npos);
    server_->setFiscalSimulation(demo_.companyRef, {});
    EXPECT_EQ(rel(confirm).json(), "Nota Fiscal enviada com sucesso");
    EXPECT_EQ(invoiceOf(record).value("status", ""), "Emitida");
    EXPECT_EQ(schemaErrors(xmlOf(record, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");

    // Another offline NFC-e the authority refused: its number is voided.
    Answer voided = rel("InutilizarNotaFiscalFSCRejeicaoOffline/numero=4&serie=1&msg=" + enc("539 - Duplicidade") +
                        "&databasecliente=" + company);
    EXPECT_EQ(voided.status, 200) << voided.body;
    EXPECT_EQ(voided.json().at(0).value("cStat", 0), 102);
    EXPECT_NE(rel("InutilizarNotaFiscalFSCSubstituicao/numero=3&serie=1").body.find("Erro: 241"), std::string::npos);
}

TEST_F(FiscalTest, CancellationFollowsTheAuthorityRules)
{
    const std::int64_t nfe = makeRecord("55");
    const std::int64_t nfce = makeRecord("65", 1, "", false);
    for (std::int64_t r : {nfe, nfce})
        ASSERT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(r) + "/" + std::to_string(demo_.companyRef)).json(),
                  "Nota Fiscal enviada com sucesso");
    const std::string motive = enc("Erro na digitacao do pedido");
    auto cancel = [&](std::int64_t r, const std::string& m) {
        return rel("CancelarNotaFiscalFSC/id=" + std::to_string(r) + "&motivo=" + m + "&databasecliente=" +
                   std::to_string(demo_.companyRef));
    };

    Answer shortMotive = cancel(nfe, enc("curto demais"));
    EXPECT_EQ(shortMotive.status, 400);
    EXPECT_NE(shortMotive.body.find("Erro: 215"), std::string::npos);

    clock_ += 31.0 / (24 * 60);   // 31 minutes: too late for the NFC-e, in time for the NF-e
    Answer late = cancel(nfce, motive);
    EXPECT_EQ(late.status, 400);
    EXPECT_NE(late.body.find("Erro: 501"), std::string::npos);
    EXPECT_EQ(invoiceOf(nfce).value("status", ""), "Emitida");
    EXPECT_EQ(logOf(invoiceOf(nfce).value("referencia", 0)).at(0).value("cStat", 0), 501);

    // The sale has a second installment, already settled.
    insert("registro", Json{{"parcela_Ref", nfe}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"valorTotal", 10.0},
                            {"executado", "Sim"}, {"status", ""}});
    Answer ok = cancel(nfe, motive);
    EXPECT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(invoiceOf(nfe).value("status", ""), "Cancelada");
    // Its open installment is no receivable any more; the settled one is money received and stays.
    const Json parts = get("registro/parcela_ref=" + std::to_string(nfe)).json();
    ASSERT_EQ(parts.size(), 2u) << parts.dump();
    for (const Json& p : parts)
        EXPECT_EQ(p.value("status", ""), p.value("executado", "") == "Sim" ? "" : "Cancelado") << p.dump();
    // The NFC-e refused above left its sale as it was.
    for (const Json& p : get("registro/parcela_ref=" + std::to_string(nfce)).json())
        EXPECT_NE(p.value("status", ""), "Cancelado") << p.dump();
    EXPECT_EQ(schemaErrors(xmlOf(nfe, "Retorno_Cancelamento"), "procEventoCancNFe_v1.00.xsd"), "");
    EXPECT_NE(cancel(nfe, motive).body.find("Erro: 218"), std::string::npos);

    const std::int64_t later = makeRecord("55");
    rel("EnviarNotaFiscalFSC/" + std::to_string(later) + "/" + std::to_string(demo_.companyRef));
    clock_ += 1.0 + 1.0 / (24 * 60);   // 24 hours and a minute
    EXPECT_NE(cancel(later, motive).body.find("Erro: 501"), std::string::npos);
}

TEST_F(FiscalTest, VoidingNeverOverlapsAnIssuedOrVoidedNumber)
{
    const std::int64_t issued = makeRecord("55");   // number 1 of series 1
    rel("EnviarNotaFiscalFSC/" + std::to_string(issued) + "/" + std::to_string(demo_.companyRef));
    auto range = [&](int first, int last) {
        return rel("InutilizarNotaFiscalFSCLista/idi=" + std::to_string(first) + "&idf=" + std::to_string(last) +
                   "&serie=1&modelo=55&motivo=" + enc("Numeracao pulada pelo sistema") + "&databasecliente=" +
                   std::to_string(demo_.companyRef));
    };
    EXPECT_NE(range(1, 3).body.find("Erro: 241"), std::string::npos);
    Answer ok = range(5, 9);
    EXPECT_EQ(ok.status, 200) << ok.body;
    EXPECT_NE(range(9, 12).body.find("Erro: 256"), std::string::npos);
    EXPECT_NE(range(7, 4).body.find("Erro: "), std::string::npos);
    Json rows = rel("RepositorioXML/codnotafiscal=0&tipo=Retorno_Inutilizacao").json();
    ASSERT_TRUE(rows.is_array());
    EXPECT_EQ(schemaErrors(rows.at(0).value("xml", ""), "procInutNFe_v4.00.xsd"), "");

    // Voiding the number of a rejected invoice (numbered before it was sent) marks it voided.
    server_->setFiscalSimulation(demo_.companyRef, {FiscalSimulation::Mode::Reject, 539, "", ""});
    const std::int64_t rejected = makeRecord("55");
    Json numbered = invoiceOf(rejected);
    numbered["numero"] = 20;
    ASSERT_EQ(post("notafiscal", numbered).status, 200);
    rel("EnviarNotaFiscalFSC/" + std::to_string(rejected) + "/" + std::to_string(demo_.companyRef));
    server_->setFiscalSimulation(demo_.companyRef, {});
    Answer voided = rel("InutilizarNotaFiscalFSC/id=" + std::to_string(rejected) + "&motivo=" + enc("Nota rejeitada pela SEFAZ") +
                        "&databasecliente=" + std::to_string(demo_.companyRef));
    EXPECT_EQ(voided.status, 200) << voided.body;
    EXPECT_EQ(invoiceOf(rejected).value("status", ""), "Inutilizada");
    EXPECT_EQ(schemaErrors(xmlOf(rejected, "Retorno_Inutilizacao"), "procInutNFe_v4.00.xsd"), "");
}

TEST_F(FiscalTest, CorrectionLetterAndExitDateEvents)
{
    const std::int64_t record = makeRecord("55");
    rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    const std::int64_t invoice = invoiceOf(record).value("referencia", 0);
    auto letter = [&](int sequence, const std::string& correction) {
        const std::int64_t ref = insert("CartaCorrecao", {{"notaFiscal_Ref", invoice}, {"sequenciaEvento", sequence}, {"statusCorrecao", 0}});
        insert("CartaCorrecao_Item", {{"cartaCorrecao_Ref", ref}, {"item", 3}, {"especificacao", "Descrição dos Produtos"},
                                      {"correcao", correction}});
        return ref;
    };
    const std::int64_t first = letter(1, "Produto correto: refrigerante 2 litros");
    Answer a = rel("EnviarCartaCorrecaoFSC/" + std::to_string(first) + "/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(a.status, 200) << a.body;
    const Json stored = call("GET", "Adm", "CartaCorrecao/notafiscalref=" + std::to_string(invoice)).json();
    EXPECT_EQ(stored.at(0).value("statusCorrecao", 0), 3);
    EXPECT_EQ(stored.at(0).value("protocolo", "").size(), 15u);
    const Json cce = rel("RepositorioXML/codnotafiscal=" + std::to_string(invoice) + "&tipo=Retorno_CCe_1").json();
    EXPECT_EQ(schemaErrors(cce.at(0).value("xml", ""), "procCCeNFe_v1.00.xsd"), "");

    EXPECT_NE(rel("EnviarCartaCorrecaoFSC/" + std::to_string(letter(21, "Correcao de numero vinte e um")) + "/" +
                  std::to_string(demo_.companyRef)).body.find("Erro: 594"), std::string::npos);
    EXPECT_NE(rel("EnviarCartaCorrecaoFSC/" + std::to_string(letter(2, "")) + "/" + std::to_string(demo_.companyRef))
                  .body.find("Erro: 215"), std::string::npos);

    const std::int64_t exit = insert("NFeRegistroSaida", {{"notaFiscal_Ref", invoice}, {"sequenciaEvento", 1},
                                                          {"statusRegistro", 0}, {"placaVeiculo", "ABC1D23"}});
    EXPECT_EQ(rel("EnviarNFeRegistroSaidaFSC/" + std::to_string(exit) + "/" + std::to_string(demo_.companyRef)).status, 200);
    EXPECT_EQ(call("GET", "Adm", "NFeRegistroSaida/registroref=" + std::to_string(record) + "&naocancelado=s").json().at(0).value(
                  "statusRegistro", 0), 3);
    EXPECT_EQ(rel("EnviarCancNFeRegistroSaidaFSC/" + std::to_string(exit) + "/" + std::to_string(demo_.companyRef)).status, 200);
    EXPECT_EQ(call("GET", "Adm", "NFeRegistroSaida/notafiscalref=" + std::to_string(invoice)).json().at(0).value("statusRegistro", 0), 4);
    EXPECT_EQ(call("GET", "Adm", "NFeRegistroSaida/registroref=" + std::to_string(record) + "&naocancelado=s").json(), "Sem registros!");
}

TEST_F(FiscalTest, BadInputIsRefusedWithTheAuthorityTextAndALogRow)
{
    const std::string company = std::to_string(demo_.companyRef);
    struct Case {
        std::string path;
        int status;
        std::string contains;
    };
    const std::vector<Case> cases{
        {"EnviarNotaFiscalFSC/12ab/" + company, 200, "Rejeição"},
        {"EnviarNotaFiscalFSC/9999/" + company, 200, "sem nota fiscal"},
        {"EnviarNotaFiscalFSC/1/" + std::to_string(demo_.companyRef + 1), 403, "Empresa"},
        {"CancelarNotaFiscalFSC/id=abc&motivo=x&databasecliente=" + company, 400, "Erro: 217"},
        {"InutilizarNotaFiscalFSCLista/idi=a&idf=2&serie=1&modelo=55&motivo=x", 400, "Erro: 215"},
        {"EnviarCartaCorrecaoFSC/77/" + company, 400, "Erro: 999"},
        {"BuscarNFeManifestacaoNsuChave/ultnsu=12x", 400, "Erro: 215"},
        {"EnviarEmailTesteFSC/" + enc("a@b.com>, x@y.com") + "/" + company, 400, "Erro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Answer a = rel(c.path);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_NE(a.body.find(c.contains), std::string::npos) << a.body;
    }
    EXPECT_GE(rel("LogNFe/id=0").json().size(), 5u);
    // A header break in an address never reaches a message.
    EXPECT_NE(rel("EnviarEmailTesteFSC/" + enc("a@b.com\r\nBcc: x@y.com") + "/" + company).status, 200);
    EXPECT_FALSE(std::filesystem::exists(authority_->outbox()));
}

TEST_F(FiscalTest, AnInvoiceMadeFromAnotherNamesItByItsKeyOnlyWhenAuthorised)
{
    const std::string company = std::to_string(demo_.companyRef);
    auto issue = [&](std::int64_t record) { return rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + company).json(); };
    const std::int64_t nfe = makeRecord("55"), nfce = makeRecord("65", 2, "", false), pending = makeRecord("55");
    ASSERT_EQ(issue(nfe), "Nota Fiscal enviada com sucesso");
    ASSERT_EQ(issue(nfce), "Nota Fiscal enviada com sucesso");
    const Json first = invoiceOf(nfe), sale = invoiceOf(nfce), waiting = invoiceOf(pending);
    // A supplier's notes as the purchase import stores them: its key (with the "NFe" of the
    // document's Id) and its authorisation protocol; one without a protocol.
    const std::string supplierKey = "35261258716523000119550010000000301000000305";
    auto imported = [&](const std::string& protocol) {
        const std::int64_t record = ++lastRecord_;
        insert("notafiscal", {{"registro_Ref", record}, {"modelo", "55"}, {"numero", 30}, {"status", "Importada"},
                              {"chave", "NFe" + supplierKey}, {"protocolo", protocol}, {"tipoRegistro", "D"}});
        return invoiceOf(record).value("referencia", 0LL);
    };
    const std::int64_t purchase = imported("135260000000301"), unauthorised = imported("");

    struct Case {
        std::int64_t referenced;
        std::string key;   // empty: refused
        const char* link = "complemento_Ref";   // a complement, or the return of a sale's goods
        const char* purpose = "2 - Complementar";
    };
    const Case cases[] = {{first.value("referencia", 0LL), first.value("chave", "")},
                          {sale.value("referencia", 0LL), sale.value("chave", "")},
                          {waiting.value("referencia", 0LL), ""},
                          {987654, ""},
                          {first.value("referencia", 0LL), first.value("chave", ""), "devolucao_Ref", "4 - Devolução"},
                          {waiting.value("referencia", 0LL), "", "devolucao_Ref", "4 - Devolução"},
                          // Goods going back to their supplier name its note by its key.
                          {purchase, supplierKey, "devolucao_Ref", "4 - Devolução"},
                          {unauthorised, "", "devolucao_Ref", "4 - Devolução"},
                          // A supplier's note is no document of the shop's to complement.
                          {purchase, "", "complemento_Ref", "2 - Complementar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.referenced) + " " + c.link);
        const std::int64_t record = makeRecord("55");
        Json nf = invoiceOf(record);
        ASSERT_EQ(post("notafiscal", {{"referencia", nf.value("referencia", 0LL)}, {c.link, c.referenced},
                                       {"finalidade", c.purpose}}).status, 200);
        const std::string answer = issue(record).get<std::string>();
        nf = invoiceOf(record);
        if (!c.key.empty()) {
            ASSERT_EQ(c.key.size(), 44u);
            EXPECT_EQ(answer, "Nota Fiscal enviada com sucesso");
            const std::string proc = xmlOf(record, "Retorno_NFE");
            // In the identification, after the issuing program: one reference, the key.
            EXPECT_NE(proc.find("<verProc>Quorvel</verProc><NFref><refNFe>" + c.key + "</refNFe></NFref></ide>"), std::string::npos)
                << proc;
            EXPECT_NE(proc.find(std::string("<finNFe>") + c.purpose[0] + "</finNFe>"), std::string::npos);
            if (c.purpose[0] == '4') {
                // a return pays and bills nothing
                EXPECT_NE(proc.find("<pag><detPag><tPag>90</tPag><vPag>0.00</vPag></detPag></pag>"), std::string::npos) << proc;
                EXPECT_EQ(proc.find("<cobr>"), std::string::npos) << proc;
            }
            EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        } else {
            EXPECT_NE(answer.find("referenciada não autorizada"), std::string::npos) << answer;
            EXPECT_EQ(nf.value("status", ""), "Rejeitada");
            EXPECT_EQ(nf.value("numero", 0), 0);
            EXPECT_EQ(xmlOf(record, ""), "");
            const Json log = logOf(nf.value("referencia", 0));
            ASSERT_TRUE(log.is_array());
            EXPECT_NE(log.at(0).value("mensagem", "").find("referenciada não autorizada"), std::string::npos);
        }
    }
    // An invoice that refers to none carries no reference.
    EXPECT_EQ(xmlOf(nfe, "Retorno_NFE").find("<NFref>"), std::string::npos);
}

TEST_F(FiscalTest, AComplementOfTaxAloneCarriesLinesWithoutQuantity)
{
    const std::string company = std::to_string(demo_.companyRef);
    auto issue = [&](std::int64_t record) { return rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + company).json(); };
    const std::int64_t original = makeRecord("55");
    ASSERT_EQ(issue(original), "Nota Fiscal enviada com sucesso");
    const Json first = invoiceOf(original);

    // A line of ICMS only: no quantity, no price. The purpose is left blank, as the complement
    // screen leaves it; naming the complemented invoice makes it a complement.
    auto taxOnly = [&](std::int64_t referenced) {
        const std::int64_t record = ++lastRecord_;
        for (auto [table, row] : fiscalSaleRows(record, "55", 1, "", true)) {
            if (table == "registro_item")
                row.update({{"quantidade", 0}, {"valorUnitario", 0}, {"baseCalculo_Icms", 100.0}, {"valor_Icms", 18.0}});
            if (table == "registro")
                row["valorTotal"] = 0;   // the complement's total: ICMS ST + IPI + products
            if (table == "notafiscal")
                row.update({{"complemento_Ref", referenced}, {"finalidade", ""}});
            insert(table, row);
        }
        return record;
    };
    const std::int64_t complement = taxOnly(first.value("referencia", 0LL));
    EXPECT_EQ(issue(complement), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(complement, "Retorno_NFE");
    EXPECT_NE(proc.find("<finNFe>2</finNFe>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<qCom>0.0000</qCom>"), std::string::npos) << proc;
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");

    // The same lines on an invoice that complements nothing stay refused.
    const std::int64_t plain = taxOnly(0);
    EXPECT_NE(issue(plain).get<std::string>().find("quantidade ou valor inválido"), std::string::npos);
}

TEST_F(FiscalTest, ARefusedBuildConsumesNoNumber)
{
    insert("cfop_seriemodelo", {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 7}, {"status", "Ativo"}});
    const std::int64_t record = makeRecord("55", 0);   // no items: the authority refuses the document
    Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(a.json(), "Rejeição: NF-e sem itens");
    const Json nf = invoiceOf(record);
    EXPECT_EQ(nf.value("status", ""), "Rejeitada");
    EXPECT_EQ(nf.value("numero", 0), 0);
    EXPECT_EQ(get("cfop_seriemodelo/").json().at(0).value("numeracao_Nf", 0), 7);
    EXPECT_EQ(xmlOf(record, ""), "");
}

TEST_F(FiscalTest, ServiceInvoiceInTheNationalLayout)
{
    const std::string company = std::to_string(demo_.companyRef);
    const std::int64_t record = makeRecord("SE", 2);
    Answer a = rel("EnviarNotaFiscalServicoFSC_NFSeProcesso/" + std::to_string(record) + "/" + company);
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.json(), "Nota Fiscal de Serviço enviada com sucesso");
    const Json nf = invoiceOf(record);
    EXPECT_EQ(nf.value("status", ""), "Emitida");
    const std::string key = nf.value("chave", "");
    ASSERT_EQ(key.size(), 50u);
    EXPECT_EQ(key.substr(0, 7), "3550308");
    EXPECT_EQ(key.substr(9, 14), "11222333000181");
    EXPECT_EQ(std::to_string(nfe::CalcularDigitoChaveAcesso(key.substr(0, 49))), key.substr(49));

    const std::string xml = xmlOf(record, "Retorno_NFSE");
    const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
    EXPECT_EQ(doc.root().localName(), "NFSe");
    EXPECT_EQ(doc.root().namespaceUri(), fiscal::kNFSeNamespace);
    const qv::XmlNode inf = doc.root().child("infNFSe");
    EXPECT_EQ(inf.attribute("Id"), "NFS" + key);
    EXPECT_EQ(inf.readText("nNFSe"), "1");
    EXPECT_EQ(inf.readText("verAplic"), "SIMULADO");
    EXPECT_EQ(inf.child("emit").readText("CNPJ"), "11222333000181");
    EXPECT_EQ(inf.child("DPS").child("infDPS").child("toma").readText("CNPJ"), "34028316000103");
    // Two lines of 11.25 x 2 and 12.25 x 3.
    EXPECT_EQ(inf.child("DPS").child("infDPS").child("valores").child("vServPrest").readText("vServ"), "59.25");
    EXPECT_EQ(inf.child("valores").readText("vLiq"), "59.25");
    EXPECT_NE(rel("EnviarNotaFiscalServicoFSC_NFSeProcesso/" + std::to_string(record) + "/" + company).body.find("Erro: 204"),
              std::string::npos);

    auto cancel = [&](const std::string& why) {
        return rel("CancelarNotaFiscalServicoFSC/id=" + std::to_string(record) + "&motivo=" + enc(why) + "&databasecliente=" + company);
    };
    EXPECT_NE(cancel("curto").body.find("Erro: 215"), std::string::npos);
    EXPECT_EQ(cancel("Servico prestado em duplicidade").status, 200);
    EXPECT_EQ(invoiceOf(record).value("status", ""), "Cancelada");
    EXPECT_NE(xmlOf(record, "Retorno_Cancelamento").find("<e101101>"), std::string::npos);
    EXPECT_NE(rel("EnviarNotaFiscalServicoServidor/" + std::to_string(record + 1000) + "/" + company).body.find("Erro: 217"),
              std::string::npos);
}

TEST_F(FiscalTest, SalesWithoutInvoiceAreListedByKindAndOnlyServiceOnesIssued)
{
    const std::string company = std::to_string(demo_.companyRef);
    const std::int64_t customer = insert("empresa", {{"razaoSocial", "Cliente Exemplo SA"}, {"cnpj", "34.028.316/0001-03"},
                                                     {"cidade", "Belo Horizonte"}, {"estado", "MG"}, {"status", "Ativo"}});
    // A saved record of one installment (its own group) and one line.
    auto sale = [&](const std::string& kind, const std::string& payment) {
        const std::int64_t ref = insert("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"tipoTributacao", kind},
                                                     {"pagamento", payment + "T10:00:00.000"}, {"empresa_Ref", customer},
                                                     {"valorTotal", 80.0}, {"status", "Ativo"}});
        Author author;
        author.company = demo_.companyRef;
        author.user = demo_.userRef;
        server_->records().update(author, *findTable("registro"), ref, Json{{"parcela_Ref", ref}});
        insert("registro_item", {{"registro_Ref", ref}, {"itemSequencial", 1}, {"produto_Desc", "Instalacao"}, {"quantidade", 2.0},
                                 {"valorUnitario", 40.0}, {"codigoListaServico", "14.01"}, {"iss", 5.0}, {"status", "Ativo"}});
        return ref;
    };
    const std::int64_t service = sale("Serviço", "2026-03-12"), goods = sale("Produto", "2026-03-20");
    auto refs = [&](const std::string& filter) {
        std::set<std::int64_t> r;
        const Json j = get("registro/" + filter).json();
        if (j.is_array())
            for (const Json& row : j) r.insert(row.value("referencia", 0LL));
        return r;
    };
    EXPECT_EQ(refs("tipotributacao=S&notafiscalref=0"), std::set<std::int64_t>{service});
    EXPECT_EQ(refs("tipotributacao=p&notafiscalref=0"), std::set<std::int64_t>{goods});
    EXPECT_EQ(refs("datapagti=2026-03-15&datapagtf=2026-03-31"), std::set<std::int64_t>{goods});
    EXPECT_EQ(refs("datapagti=2026-03-12&datapagtf=2026-03-12"), std::set<std::int64_t>{service});
    for (const char* bad : {"tipotributacao=Servi%C3%A7o", "notafiscalref=-1", "notafiscalref=abc", "datapagti=12%2F03%2F2026",
                            "datapagtf=2026-03-01%27%20OR%201%3D1"}) {
        const Answer a = get(std::string("registro/") + bad);
        EXPECT_EQ(a.status, 400) << bad << " " << a.body;
    }

    // The service sale gets its service invoice made and authorised, once.
    const Answer issued = rel("EnviarNotaFiscalServicoServidor/" + std::to_string(service) + "/" + company);
    EXPECT_EQ(issued.status, 200) << issued.body;
    const Json nf = invoiceOf(service);
    EXPECT_EQ(nf.value("modelo", ""), "SE");
    EXPECT_EQ(nf.value("status", ""), "Emitida");
    EXPECT_EQ(nf.value("empresa_Ref", 0LL), customer);
    EXPECT_NE(xmlOf(service, "Retorno_NFSE").find("34028316000103"), std::string::npos);
    EXPECT_EQ(refs("tipotributacao=S&notafiscalref=0"), std::set<std::int64_t>{}) << "the record now has its invoice";
    EXPECT_EQ(refs("notafiscalref=" + std::to_string(nf.value("referencia", 0LL))), std::set<std::int64_t>{service});
    EXPECT_NE(rel("EnviarNotaFiscalServicoServidor/" + std::to_string(service) + "/" + company).body.find("Erro: 204"), std::string::npos);
    EXPECT_EQ(get("notafiscal/registro_Ref=" + std::to_string(service)).json().size(), 1u);

    // A goods sale is refused: no invoice made, the reason in the record's log.
    EXPECT_NE(rel("EnviarNotaFiscalServicoServidor/" + std::to_string(goods) + "/" + company).body.find("Erro: 217"), std::string::npos);
    EXPECT_FALSE(get("notafiscal/registro_Ref=" + std::to_string(goods)).json().is_array());
    const Json log = rel("LogNFeRegistro/id=" + std::to_string(goods)).json();
    ASSERT_TRUE(log.is_array()) << log.dump();
    EXPECT_NE(log.at(0).value("mensagem", "").find("de produtos sem nota fiscal"), std::string::npos) << log.dump();
    EXPECT_EQ(refs("tipotributacao=P&notafiscalref=0"), std::set<std::int64_t>{goods});
}

TEST_F(FiscalTest, ReadinessMailAndPdf)
{
    const std::string company = std::to_string(demo_.companyRef);
    EXPECT_NE(rel("VerificarCertificado/").json().at(0).value("resultado", "").find("não instalado"), std::string::npos);
    server_->setFiscalSimulation(demo_.companyRef, {FiscalSimulation::Mode::Authorise, 0, "", "31/12/2026"});
    EXPECT_EQ(rel("VerificarCertificado/&databasecliente=" + company).json().at(0).value("resultado", "").rfind(
                  "Certificado instalado corretamente. Data Vencimento: 31/12/2026 ", 0), 0u);
    EXPECT_EQ(rel("VerificarConexaoSEFAZ/modelo=55").json().at(0).value("resultado", "").substr(0, 6), "107 - ");
    EXPECT_EQ(rel("VerificarCadastroSEFAZ/modelo=55").json().at(0).value("resultado", "").substr(0, 6), "111 - ");

    const std::int64_t record = makeRecord("55");
    rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + company);
    Answer mail = rel("EnviarEmailNFeFSCDigitado/" + std::to_string(record) + "/" + enc("a@cliente.com; b@cliente.com") + "/" + company);
    EXPECT_EQ(mail.status, 200) << mail.body;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(authority_->outbox()))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string eml = qv::readWholeFile(files.front());
    EXPECT_NE(eml.find("To: a@cliente.com, b@cliente.com\r\n"), std::string::npos);
    EXPECT_NE(eml.find("filename=\"" + invoiceOf(record).value("chave", "") + "-nfe.xml\""), std::string::npos);

    EXPECT_EQ(rel("GerarPDFNotaFiscalFSC/id=" + std::to_string(record)).json().at(0).value("token", "x"), "");
    authority_->plantPdfToken(demo_.companyRef, record, "abc123");
    EXPECT_EQ(rel("GerarPDFNotaFiscalFSC/id=" + std::to_string(record)).json().at(0).value("token", ""), "abc123");
}

// A mail on its way out holds no other fiscal route: while one is held just before it goes, another
// sale's NF-e is cancelled and a third one issued, each answered; the mail goes once let go.
TEST_F(FiscalTest, AMailOnItsWayHoldsNoOtherFiscalRoute)
{
    const std::string company = std::to_string(demo_.companyRef);
    const std::int64_t mailed = makeRecord("55");
    const std::int64_t cancelled = makeRecord("55");
    for (std::int64_t r : {mailed, cancelled})
        ASSERT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(r) + "/" + company).json(), "Nota Fiscal enviada com sucesso");

    std::mutex m;
    std::condition_variable cv;
    bool held = false, released = false;
    beforeMail_ = [&] {
        std::unique_lock l(m);
        held = true;
        cv.notify_all();
        cv.wait(l, [&] { return released; });
    };
    Answer mail;
    std::thread sender([&] { mail = rel("EnviarEmailNFeFSC/" + std::to_string(mailed) + "/" + company); });
    auto release = [&] {
        std::lock_guard l(m);
        released = true;
        cv.notify_all();
    };
    // Whatever fails below, the mail is let go and its request ends before the server stops.
    struct Ending {
        std::function<void()> release;
        std::thread& sender;
        ~Ending()
        {
            release();
            if (sender.joinable())
                sender.join();
        }
    } ending{release, sender};
    {
        std::unique_lock l(m);
        ASSERT_TRUE(cv.wait_for(l, std::chrono::milliseconds(qv::teste::kLimiteEsperaMs), [&] { return held; }));
    }

    Answer cancel = rel("CancelarNotaFiscalFSC/id=" + std::to_string(cancelled) + "&motivo=" + enc("Erro na digitacao do pedido") +
                        "&databasecliente=" + company);
    EXPECT_EQ(cancel.status, 200) << cancel.body;
    EXPECT_EQ(invoiceOf(cancelled).value("status", ""), "Cancelada");
    const std::int64_t third = makeRecord("55");
    EXPECT_EQ(rel("EnviarNotaFiscalFSC/" + std::to_string(third) + "/" + company).json(), "Nota Fiscal enviada com sucesso");
    auto messages = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(authority_->outbox(), ec))
            n += e.path().extension() == ".eml";
        return n;
    };
    EXPECT_EQ(messages(), 0);   // the mail is still held

    release();
    sender.join();
    EXPECT_EQ(mail.status, 200) << mail.body;
    EXPECT_EQ(messages(), 1);
}

TEST_F(FiscalTest, ManifestationServesSummaryUntilAcknowledged)
{
    // Two supplier invoices addressed to the company and one to someone else, in NSU order.
    std::filesystem::create_directories(authority_->distribution());
    auto supplier = [&](const std::string& file, const std::string& recipientCnpj, int number) {
        fiscal::NFeInput in;
        in.issuer = fiscal::issuerOf(Json{{"cnpjCpf", "34028316000103"}, {"razaoSocial", "Fornecedor Exemplo"},
                                          {"uf", "MG"}, {"cod_Munic", "3106200"}, {"inscEstadual", "0623079040081"}});
        in.invoice = Json{{"cnpj", recipientCnpj}, {"estado", "SP"}, {"cod_Munic", "3550308"}, {"empresa_Desc", "Loja"}};
        in.items = {Json{{"produto_Ref", 7}, {"produto_Desc", "Caixa"}, {"quantidade", 2}, {"valorUnitario", 15.5}, {"cst_Icms", "040"}}};
        in.number = number;
        in.cNF = 12345678;
        in.emission = clock_;
        const auto out = fiscal::buildNFe(in);
        fiscal::Protocol p;
        p.key = out.key;
        p.received = clock_;
        p.number = "131260000000001";
        p.digest = out.digest;
        p.reason = "Autorizado o uso da NF-e";
        qv::writeFileAtomically(authority_->distribution() / file, fiscal::nfeProc(out.xml, fiscal::protNFe(p)));
        return out.key;
    };
    const std::string first = supplier("001.xml", "11222333000181", 10);
    supplier("002.xml", "99888777000166", 11);
    const std::string third = supplier("003.xml", "11222333000181", 12);

    Answer q = rel("BuscarNFeManifestacaoNsuChave/ultnsu=0&databasecliente=" + std::to_string(demo_.companyRef));
    EXPECT_EQ(q.status, 200) << q.body;
    const Json list = call("GET", "Rel", "ManifestacaoDestinatario/excluido=false").json();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).value("chave", ""), first);
    EXPECT_EQ(list.at(0).value("sitConf", ""), "Pendente");
    auto settingOf = [&](const std::string& key) {
        return call("GET", "Adm", "config/descricao=" + key).json().at(0).value("conteudo", "");
    };
    EXPECT_EQ(settingOf("UltimoNSU"), "000000000000003");
    EXPECT_EQ(settingOf("MaximoNSU"), "000000000000003");
    EXPECT_EQ(settingOf("RetornoNSU"), "138");

    const std::string summary = rel("RepositorioXMLEntrada/chave=" + third).json().at(0).value("xml", "");
    EXPECT_NE(summary.find("<resNFe"), std::string::npos);
    EXPECT_EQ(schemaErrors(summary, "resNFe_v1.01.xsd"), "");

    auto send = [&](const std::string& key, const std::string& type, const std::string& why) {
        return rel("EnviarNFeManifestacao/chave=" + key + "&tipomanifestacao=" + enc(type) + "&justificativa=" + enc(why) +
                   "&databasecliente=" + std::to_string(demo_.companyRef));
    };
    EXPECT_NE(send(third, "Operação não Realizada", "curta").body.find("Erro: 215"), std::string::npos);
    Answer sent = send(third, "Ciência da Operação", "");
    EXPECT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(settingOf("RetornoNSU"), "135");
    const std::string full = rel("RepositorioXMLEntrada/chave=" + third).json().at(0).value("xml", "");
    EXPECT_NE(full.find("<nfeProc"), std::string::npos);
    const Json events = rel("RepositorioXML/codnotafiscal=0&tipo=Retorno_Manifestacao_210210").json();
    EXPECT_EQ(schemaErrors(events.at(0).value("xml", ""), "procConfRecebtoNFe_v1.00.xsd"), "");
    EXPECT_NE(rel("RepositorioXMLEntrada/chave=" + first).json().at(0).value("xml", "").find("<resNFe"), std::string::npos);
}

} // namespace
TEST_F(FiscalTest, ApagarNotasDeHomologacaoComoProcesso)
{
    struct Caso {
        const char* ambiente;
        bool apagada;
    };
    const Caso casos[] = {{"H", true}, {"2", true}, {"P", false}, {"1", false}};
    std::vector<std::int64_t> refs;
    for (const Caso& c : casos)
        refs.push_back(insert("notafiscal", {{"modelo", "55"}, {"serie", "1"}, {"numero", 10 + refs.size()}, {"ambiente", c.ambiente}}));
    const std::string dono = std::to_string(demo_.companyRef) + "/" + std::to_string(demo_.userRef);
    EXPECT_EQ(get("RegistroDeletarHomologacao/" + std::to_string(demo_.companyRef + 1) + "/1").status, 403);
    Answer a = get("RegistroDeletarHomologacao/" + dono);
    ASSERT_EQ(a.status, 200) << a.body;
    const std::int64_t processo = a.json().at(0).at("referencia").get<std::int64_t>();
    ASSERT_GT(processo, 0);
    Author autor;
    autor.company = demo_.companyRef;
    autor.user = demo_.userRef;
    for (std::size_t i = 0; i < refs.size(); ++i)   // a live invoice can still be deleted, a deleted one not
        EXPECT_EQ(server_->records().markDeleted(autor, *findTable("notafiscal"), refs[i]), !casos[i].apagada)
            << casos[i].ambiente;
    auto linha = server_->processes().row(demo_.companyRef, processo);
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->at("descricao"), "Apagar NF Homologação");
}

// ---- the authority's rules: local time of the issuer's state, numbering, amounts, texts

// The text of the first element `tag` of `xml` ("" when there is none).
std::string firstText(const std::string& xml, const std::string& tag)
{
    const std::size_t a = xml.find("<" + tag + ">");
    if (a == std::string::npos)
        return "";
    const std::size_t from = a + tag.size() + 2;
    return xml.substr(from, xml.find("</" + tag + ">", from) - from);
}

class FiscalRulesTest : public FiscalTest {
protected:
    std::string issue(std::int64_t record)
    {
        return rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef))
            .json()
            .get<std::string>();
    }
    void setIssuerState(const std::string& uf, const std::string& city)
    {
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"uf", uf}, {"cod_Munic", city}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
    }
    // The invoice of a record with its stored rows changed by `changes`.
    void changeInvoice(std::int64_t record, const Json& changes)
    {
        Json nf = invoiceOf(record);
        nf.update(changes);
        ASSERT_EQ(post("notafiscal", nf).status, 200);
    }
    // One item of 27.96 (PIS 1.65 %, COFINS 7.6 %) with the given ICMS members, and installments.
    std::int64_t recordWith(const std::string& model, const Json& itemChanges, const std::vector<Json>& installments,
                            bool recipient = true)
    {
        const std::int64_t record = ++lastRecord_;
        Json item{{"registro_Ref", record}, {"itemSequencial", 1}, {"produto_Ref", 7}, {"produto_Desc", "Caixa de papelao"},
                  {"quantidade", 2}, {"valorUnitario", 13.98}, {"valorTotal", 27.96}, {"unidade", "UN"},
                  {"ncm", "48191000"}, {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                  {"baseCalculo_Icms", 27.96}, {"valor_Icms", 5.03}, {"cst_Pis", "01"}, {"pis", 1.65},
                  {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 27.96}};
        if (itemChanges.is_object())
            item.update(itemChanges);
        insert("registro_item", item);
        int n = 0;
        for (Json row : installments) {
            row.update({{"parcela_Ref", record}, {"numeroParcela", ++n}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}});
            if (!row.contains("tipoDocumento_Desc"))
                row["tipoDocumento_Desc"] = "Dinheiro";
            insert("registro", row);
        }
        Json nf{{"registro_Ref", record}, {"modelo", model}, {"serie", "1"}, {"cfop_Desc", "5.102 - Venda de mercadoria"},
                {"empresa_Desc", "Cliente Exemplo SA"}, {"status", ""}};
        if (recipient)
            nf.update({{"cnpj", "34.028.316/0001-03"}, {"logradouro", "Avenida Central"}, {"endNumero", "2000"},
                       {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"cod_Munic", "3550308"}, {"estado", "SP"},
                       {"cep", "01001-000"}});
        insert("notafiscal", nf);
        return record;
    }
};

TEST_F(FiscalRulesTest, DatesAreTheIssuerStatesWallTimeWhateverTheMachineZone)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    ::setenv("TZ", "Asia/Tokyo", 1);   // the machine's zone must play no part
    ::tzset();
    struct Case {
        const char *uf, *city, *offset, *day, *time, *keyMonth;
    };
    // 01/04/2026 02:30 UTC: still March in every Brazilian state.
    const Case cases[] = {{"SP", "3550308", "-03:00", "2026-03-31", "23:30:00", "2603"},
                          {"AM", "1302603", "-04:00", "2026-03-31", "22:30:00", "2603"},
                          {"MT", "5103403", "-04:00", "2026-03-31", "22:30:00", "2603"},
                          {"AC", "1200401", "-05:00", "2026-03-31", "21:30:00", "2603"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uf);
        setIssuerState(c.uf, c.city);
        clock_ = qv::encodeDateTime(2026, 4, 1, 2, 30, 0, 0);
        const std::int64_t record = recordWith("55", {}, {{{"valorTotal", 27.96}, {"vencimento", "2026-04-30T00:00:00"}}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        const std::string moment = std::string(c.day) + "T" + c.time + c.offset;
        EXPECT_EQ(firstText(proc, "dhEmi"), moment);
        EXPECT_EQ(firstText(proc, "dhSaiEnt"), moment);
        EXPECT_EQ(firstText(proc, "dhRecbto"), moment);
        const Json nf = invoiceOf(record);
        EXPECT_EQ(nf.value("chave", "").substr(2, 4), c.keyMonth);
        EXPECT_EQ(nf.value("dHRecbto", "").substr(0, 19), std::string(c.day) + "T" + c.time);
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        const Answer cancelled = rel("CancelarNotaFiscalFSC/id=" + std::to_string(record) + "&motivo=" +
                                     enc("Cliente desistiu da compra") + "&databasecliente=" + std::to_string(demo_.companyRef));
        EXPECT_EQ(cancelled.status, 200) << cancelled.body;
        const std::string event = xmlOf(record, "Retorno_Cancelamento");
        EXPECT_EQ(firstText(event, "dhEvento"), moment);
        // The event answer's layout carries offsets down to -04:00: a registration for Acre is
        // written in the registering authority's (Brasília) time, the same instant.
        EXPECT_EQ(firstText(event, "dhRegEvento"),
                  std::string(c.uf) == "AC" ? std::string(c.day) + "T23:30:00-03:00" : moment);
        EXPECT_EQ(schemaErrors(event, "procEventoCancNFe_v1.00.xsd"), "");
    }
    if (before)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(FiscalRulesTest, VoidedAndRejectedNumbersAreNeverHandedOutAgain)
{
    const std::vector<Json> cash{{{"valorTotal", 27.96}}};
    const std::string company = std::to_string(demo_.companyRef);
    auto voidRange = [&](int first, int last) {
        return rel("InutilizarNotaFiscalFSCLista/idi=" + std::to_string(first) + "&idf=" + std::to_string(last) +
                   "&serie=1&modelo=55&motivo=" + enc("Numeracao pulada pelo sistema") + "&databasecliente=" + company);
    };
    struct Case {
        const char* name;
        bool seriesRow;   // numbered by the series' registration row, or above the highest stored number
    };
    for (const Case c : {Case{"acima do maior numero", false}, Case{"linha da serie", true}}) {
        SCOPED_TRACE(c.name);
        const int base = c.seriesRow ? 40 : 0;
        if (c.seriesRow) {
            // Fresh numbering of the series from 40 (the stored invoices are above the range used here).
            insert("cfop_seriemodelo", {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", base},
                                        {"status", "Ativo"}});
        }
        const std::int64_t first = recordWith("55", {}, cash);
        ASSERT_EQ(issue(first), "Nota Fiscal enviada com sucesso");
        EXPECT_EQ(invoiceOf(first).value("numero", 0), base + 1);

        // Voided: 2-3 are passed over.
        ASSERT_EQ(voidRange(base + 2, base + 3).status, 200);
        const std::int64_t second = recordWith("55", {}, cash), third = recordWith("55", {}, cash);
        ASSERT_EQ(issue(second), "Nota Fiscal enviada com sucesso");
        ASSERT_EQ(issue(third), "Nota Fiscal enviada com sucesso");
        EXPECT_EQ(invoiceOf(second).value("numero", 0), base + 4);
        EXPECT_EQ(invoiceOf(third).value("numero", 0), base + 5);
        // An invoice numbered by hand with a voided number is refused.
        const std::int64_t numbered = recordWith("55", {}, cash);
        changeInvoice(numbered, {{"numero", base + 3}});
        EXPECT_EQ(issue(numbered), fiscal::officialReason(206));
        EXPECT_EQ(invoiceOf(numbered).value("status", ""), "Rejeitada");

        // Rejected: the number is not used; the next invoice takes it, and a resend takes the next.
        const std::int64_t rejected = recordWith("55", {}, cash);
        changeInvoice(rejected, {{"obs", "Entrega [SEFAZ:539]"}});
        EXPECT_EQ(issue(rejected), fiscal::officialReason(539));
        EXPECT_EQ(invoiceOf(rejected).value("status", ""), "Rejeitada");
        EXPECT_EQ(invoiceOf(rejected).value("numero", 0), 0);
        const std::int64_t next = recordWith("55", {}, cash);
        ASSERT_EQ(issue(next), "Nota Fiscal enviada com sucesso");
        EXPECT_EQ(invoiceOf(next).value("numero", 0), base + 6);
        changeInvoice(rejected, {{"obs", "Entrega"}, {"status", ""}});
        ASSERT_EQ(issue(rejected), "Nota Fiscal enviada com sucesso");
        EXPECT_EQ(invoiceOf(rejected).value("numero", 0), base + 7);
        if (c.seriesRow) {
            Json rows = get("cfop_seriemodelo/").json();
            EXPECT_EQ(rows.back().value("numeracao_Nf", 0), base + 7);
        }
        EXPECT_EQ(schemaErrors(xmlOf(rejected, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");
    }
}

TEST_F(FiscalRulesTest, DocumentContentsFollowTheRowsAndTheLayout)
{
    struct Case {
        const char* name;
        std::string model;
        std::string environment;   // the invoice's "ambiente"
        Json item;
        std::vector<Json> installments;
        bool recipient;
        std::vector<std::pair<std::string, std::string>> expected;   // element, first text
        std::vector<std::string> present, absent;
    };
    const std::string homologation = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
    const std::vector<Case> cases{
        // 27.96 x 7.6 % = 2.12496: one rounding gives 2.12.
        {"PIS e COFINS arredondados uma vez", "55", "", {}, {{{"valorTotal", 27.96}}}, true,
         {{"vPIS", "0.46"}, {"vCOFINS", "2.12"}}, {"<vPIS>0.46</vPIS><vCOFINS>2.12</vCOFINS><vOutro>"}, {}},
        // Exact half cents round up: 10.00 x 1.65 % = 0.165, 150.00 x 1.65 % = 2.475, 106.25 x 7.6 % = 8.075.
        {"PIS em meio centavo", "55", "",
         {{"quantidade", 1}, {"valorUnitario", 10.0}, {"valorTotal", 10.0}, {"baseCalculo_Icms", 10.0}, {"valor_Icms", 1.8},
          {"valor_Base_PIS_COFINS", 10.0}},
         {{{"valorTotal", 10.0}}}, true, {{"vPIS", "0.17"}, {"vCOFINS", "0.76"}}, {"<vPIS>0.17</vPIS><vCOFINS>0.76</vCOFINS>"}, {}},
        {"PIS de 150 em meio centavo", "55", "",
         {{"quantidade", 1}, {"valorUnitario", 150.0}, {"valorTotal", 150.0}, {"baseCalculo_Icms", 150.0}, {"valor_Icms", 27.0},
          {"valor_Base_PIS_COFINS", 150.0}},
         {{{"valorTotal", 150.0}}}, true, {{"vPIS", "2.48"}, {"vCOFINS", "11.40"}}, {}, {}},
        {"COFINS em meio centavo", "55", "",
         {{"quantidade", 1}, {"valorUnitario", 106.25}, {"valorTotal", 106.25}, {"baseCalculo_Icms", 106.25}, {"valor_Icms", 19.13},
          {"valor_Base_PIS_COFINS", 106.25}},
         {{{"valorTotal", 106.25}}}, true, {{"vPIS", "1.75"}, {"vCOFINS", "8.08"}}, {"<vPIS>1.75</vPIS><vCOFINS>8.08</vCOFINS>"}, {}},
        {"ICMS 10 com MVA", "55", "",
         {{"cst_Icms", "010"}, {"mva", 40.0}, {"reducaoBaseST", 10.0}, {"icms_St", 18.0}, {"baseCalculo_Icms_St", 35.23},
          {"valor_Icms_St", 1.31}},
         {{{"valorTotal", 29.27}}}, true,
         {{"modBCST", "4"}, {"pMVAST", "40.0000"}, {"pRedBCST", "10.0000"}, {"vBCST", "35.23"}, {"vNF", "29.27"}}, {}, {}},
        {"NF-e em homologacao", "55", "2", {}, {{{"valorTotal", 27.96}}}, true,
         {{"xNome", "Loja Exemplo Ltda"}, {"xProd", "Caixa de papelao"}}, {"<dest><CNPJ>34028316000103</CNPJ><xNome>" + homologation}, {}},
        {"NFC-e em homologacao", "65", "2", {}, {{{"valorTotal", 27.96}}}, true,
         {{"xProd", "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"}},
         {"<dest><CNPJ>34028316000103</CNPJ><xNome>" + homologation, "<qrCode>https://www.homologacao.nfce.fazenda.sp.gov.br/",
          "<urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave>"},
         {}},
        {"NFC-e em producao", "65", "1", {}, {{{"valorTotal", 27.96}}}, true,
         {{"xProd", "Caixa de papelao"}}, {"<xNome>Cliente Exemplo SA</xNome>", "<qrCode>https://www.nfce.fazenda.sp.gov.br/"},
         {homologation}},
        // Header discount 2.96 and freight 5.00 stored on the installment: 27.96 - 2.96 + 5.00.
        {"frete e desconto do cabecalho", "55", "", {}, {{{"valorTotal", 30.00}, {"desconto", 2.96}, {"frete", 5.0}}}, true,
         {{"vFrete", "5.00"}, {"vDesc", "2.96"}, {"vNF", "30.00"}},
         {"<vFrete>5.00</vFrete><vSeg>0.00</vSeg><vDesc>2.96</vDesc>"}, {}},
        {"troco registrado", "65", "", {}, {{{"valorTotal", 50.0}, {"troco", 22.04}}}, false,
         {{"vPag", "50.00"}, {"vTroco", "22.04"}}, {}, {}},
        {"parcelas", "55", "",
         {}, {{{"valorTotal", 13.98}, {"vencimento", "2026-04-09T00:00:00"}, {"tipoDocumento_Desc", "Boleto"}},
              {{"valorTotal", 13.98}, {"vencimento", "2026-05-09T00:00:00"}, {"tipoDocumento_Desc", "Boleto"}}},
         true, {{"nFat", ""}, {"vOrig", "27.96"}, {"vLiq", "27.96"}},
         {"<dup><nDup>001</nDup><dVenc>2026-04-09</dVenc><vDup>13.98</vDup></dup>"
          "<dup><nDup>002</nDup><dVenc>2026-05-09</dVenc><vDup>13.98</vDup></dup></cobr>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t record = recordWith(c.model, c.item, c.installments, c.recipient);
        if (!c.environment.empty())
            changeInvoice(record, {{"ambiente", c.environment}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        for (const auto& [tag, value] : c.expected)
            EXPECT_EQ(firstText(proc, tag), tag == "nFat" ? std::to_string(invoiceOf(record).value("numero", 0)) : value) << tag;
        for (const std::string& text : c.present)
            EXPECT_NE(proc.find(text), std::string::npos) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(proc.find(text), std::string::npos) << text;
    }
}

// ---- the audit's invoices: a number authorised twice, a refused typed number that moved the
// numbering, header freight and discount outside the tax bases, a digest of the text as written

// The number of an authorised invoice is refused to any other invoice of the model and series:
// 204 when the access key comes out the same (same month), 539 when it differs (a later month).
// A new shop's series 1 without its registration row: its own NF-e count on from its own
// documents, whatever numbers its suppliers' notes of their own series 1 carry; nor does a
// supplier's note of the number the shop issues next make that number a duplicate.
TEST_F(FiscalRulesTest, ASuppliersNoteNeverMovesTheShopsOwnNumbering)
{
    const std::vector<Json> cash{{{"valorTotal", 27.96}}};
    const std::string company = std::to_string(demo_.companyRef);
    for (int n = 1; n <= 10; ++n)
        ASSERT_EQ(issue(recordWith("55", {}, cash)), "Nota Fiscal enviada com sucesso") << n;
    ASSERT_EQ(rel("InutilizarNotaFiscalFSCLista/idi=11&idf=12&serie=1&modelo=55&motivo=" + enc("Numeracao pulada pelo sistema") +
                  "&databasecliente=" + company)
                  .status,
              200);
    auto supplierKey = [](int number) {
        const std::string n = std::to_string(number);
        return "NFe352603" + std::string("12345678000195") + "55001" + std::string(9 - n.size(), '0') + n + "1123456780";
    };
    struct Supplier {
        int number;
        const char* status;
    };
    for (const Supplier s : {Supplier{777, "Importada"}, Supplier{1234, "Importada"}, Supplier{4321, "Importada"},
                             Supplier{13, "Cancelada"}})
        insert("notafiscal", {{"modelo", "55"}, {"serie", "1"}, {"modeloXML", "55"}, {"serieXML", "1"}, {"numero", s.number},
                              {"status", s.status}, {"tipoRegistro", "D"}, {"chave", supplierKey(s.number)},
                              {"empresa_Desc", "Fornecedor"}});
    for (const int expected : {13, 14}) {
        const std::int64_t record = recordWith("55", {}, cash);
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso") << expected;
        EXPECT_EQ(invoiceOf(record).value("numero", 0), expected);
    }
}

TEST_F(FiscalRulesTest, ANumberAlreadyAuthorisedIsRefusedAsADuplicate)
{
    struct Case {
        const char* name;
        std::string model;
        bool nextMonth;
        int cStat;
    };
    const std::vector<Json> cash{{{"valorTotal", 27.96}}};
    for (const Case& c : {Case{"NF-e, mesma chave", "55", false, 204}, Case{"NF-e, chave diferente", "55", true, 539},
                          Case{"NFC-e, mesma chave", "65", false, 204}}) {
        SCOPED_TRACE(c.name);
        clock_ = qv::encodeDateTime(2026, 3, 10, 10, 0, 0, 0);
        const std::int64_t first = recordWith(c.model, {}, cash, c.model == "55");
        ASSERT_EQ(issue(first), "Nota Fiscal enviada com sucesso");
        const Json authorised = invoiceOf(first);
        const std::string firstProc = xmlOf(first, "Retorno_NFE");

        if (c.nextMonth)
            clock_ = qv::encodeDateTime(2026, 4, 2, 10, 0, 0, 0);
        const std::int64_t typed = recordWith(c.model, {}, cash, c.model == "55");
        changeInvoice(typed, {{"numero", authorised.value("numero", 0)}});
        EXPECT_EQ(issue(typed), fiscal::officialReason(c.cStat));
        const Json refused = invoiceOf(typed);
        EXPECT_EQ(refused.value("status", ""), "Rejeitada");
        EXPECT_EQ(refused.value("protocolo", ""), "");
        EXPECT_EQ(xmlOf(typed, "Assinada_NFE"), "");   // nothing stored
        EXPECT_EQ(xmlOf(typed, "Retorno_NFE"), "");
        EXPECT_EQ(logOf(refused.value("referencia", 0)).back().value("cStat", 0), c.cStat);
        // The authorised invoice is untouched.
        EXPECT_EQ(invoiceOf(first).value("protocolo", ""), authorised.value("protocolo", ""));
        EXPECT_EQ(xmlOf(first, "Retorno_NFE"), firstProc);
    }
}

// An invoice typed with a number ahead of its series row (as the complementary screen types the
// row's number + 1) moves the row on when it is authorised, so that the next number read from the
// row is a free one; a refused one leaves the row alone.
TEST_F(FiscalRulesTest, AnAuthorisedTypedNumberIsTheSeriesCurrentNumber)
{
    insert("cfop_seriemodelo", {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 10}, {"status", "Ativo"}});
    // A CFOP row carrying its own number of the series reports the same.
    insert("cfop", {{"codigo", "5.929-0"}, {"descricao", "Complemento"}, {"modelo", "55"}, {"serie", "1"}, {"numeracao_Nf", 10},
                    {"status", "Ativo"}});
    const std::vector<Json> cash{{{"valorTotal", 27.96}}};
    auto rowNumber = [&] {
        const int cfop = get("cfop/").json().at(0).value("numeracao_Nf", 0);
        const int row = get("cfop_seriemodelo/").json().at(0).value("numeracao_Nf", 0);
        EXPECT_EQ(cfop, row);
        return row;
    };
    const std::int64_t refused = recordWith("55", {}, cash);
    changeInvoice(refused, {{"numero", 20}, {"obs", "Entrega [SEFAZ:539]"}});
    EXPECT_EQ(issue(refused), fiscal::officialReason(539));
    EXPECT_EQ(rowNumber(), 10);
    for (int typed : {11, 12}) {   // each time the row's number + 1, as the screen writes it
        const std::int64_t record = recordWith("55", {}, cash);
        changeInvoice(record, {{"numero", rowNumber() + 1}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        EXPECT_EQ(invoiceOf(record).value("numero", 0), typed);
        EXPECT_EQ(rowNumber(), typed);
    }
    const std::int64_t automatic = recordWith("55", {}, cash);
    ASSERT_EQ(issue(automatic), "Nota Fiscal enviada com sucesso");
    EXPECT_EQ(invoiceOf(automatic).value("numero", 0), 13);
}

// A refused invoice typed with a number far ahead uses no number: the automatic numbering
// carries on from the highest number actually issued.
TEST_F(FiscalRulesTest, ARefusedTypedNumberDoesNotMoveTheNumbering)
{
    const std::vector<Json> cash{{{"valorTotal", 27.96}}};
    const std::int64_t first = recordWith("55", {}, cash);
    ASSERT_EQ(issue(first), "Nota Fiscal enviada com sucesso");
    const int issued = invoiceOf(first).value("numero", 0);
    const std::int64_t typed = recordWith("55", {}, cash);
    changeInvoice(typed, {{"numero", issued + 49}, {"obs", "Entrega [SEFAZ:539]"}});
    EXPECT_EQ(issue(typed), fiscal::officialReason(539));
    EXPECT_EQ(invoiceOf(typed).value("status", ""), "Rejeitada");
    const std::int64_t next = recordWith("55", {}, cash);
    ASSERT_EQ(issue(next), "Nota Fiscal enviada com sucesso");
    EXPECT_EQ(invoiceOf(next).value("numero", 0), issued + 1);
}

// Freight 10.00 and discount 5.00 on the installment, shared out by the stand-in over a taxed
// item of 300.00 and an untaxed one of 200.00 (freight 6.12 and 3.88, discount 3.04 and 1.96):
// the taxed item's ICMS base is 300 + 6.12 - 3.04 and the PIS/COFINS bases take the shares too.
TEST_F(FiscalRulesTest, HeaderFreightAndDiscountEnterTheTaxBases)
{
    const std::int64_t record = recordWith(
        "55",
        {{"quantidade", 1}, {"valorUnitario", 300.0}, {"valorTotal", 300.0}, {"baseCalculo_Icms", 300.0}, {"valor_Icms", 54.0},
         {"valor_Base_PIS_COFINS", 300.0}},
        {{{"valorTotal", 505.0}, {"desconto", 5.0}, {"frete", 10.0}}});
    insert("registro_item", {{"registro_Ref", record}, {"itemSequencial", 2}, {"produto_Ref", 8}, {"produto_Desc", "Livro"},
                             {"quantidade", 1}, {"valorUnitario", 200.0}, {"valorTotal", 200.0}, {"unidade", "UN"},
                             {"ncm", "49019900"}, {"operacao", "5.102"}, {"cst_Icms", "040"}, {"cst_Pis", "01"}, {"pis", 1.65},
                             {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 200.0}});
    ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    // The discount 5.00 by the items' 500.00: 3.00 and 2.00; the freight 10.00 by the 495.00
    // left: 6.00 and 4.00 (never by the installments' 505.00, which hold the freight). First
    // item: ICMS 18 % of 303.00 = 54.54, PIS 4.9995, COFINS 23.028. Second: PIS and COFINS on
    // 200 + 4.00 - 2.00 = 202.00.
    EXPECT_NE(proc.find("<vFrete>6.00</vFrete><vDesc>3.00</vDesc>"), std::string::npos);
    EXPECT_NE(proc.find("<vFrete>4.00</vFrete><vDesc>2.00</vDesc>"), std::string::npos);
    EXPECT_NE(proc.find("<vBC>303.00</vBC><pICMS>18.0000</pICMS><vICMS>54.54</vICMS>"), std::string::npos);
    EXPECT_NE(proc.find("<vBC>303.00</vBC><pPIS>1.6500</pPIS><vPIS>5.00</vPIS>"), std::string::npos);
    EXPECT_NE(proc.find("<vBC>303.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>23.03</vCOFINS>"), std::string::npos);
    EXPECT_NE(proc.find("<vBC>202.00</vBC><pPIS>1.6500</pPIS><vPIS>3.33</vPIS>"), std::string::npos);
    EXPECT_NE(proc.find("<vBC>202.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>15.35</vCOFINS>"), std::string::npos);
    const std::string totals = proc.substr(proc.find("<ICMSTot>"));
    for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
             {"vBC", "303.00"}, {"vICMS", "54.54"}, {"vPIS", "8.33"}, {"vCOFINS", "38.38"},
             {"vFrete", "10.00"}, {"vDesc", "5.00"}, {"vNF", "505.00"}})
        EXPECT_EQ(firstText(totals, tag), value) << tag;

    // A reduced base (CST 20, 33,33 % off at 18 %): the freight is part of the ICMS base (LC 87/96
    // art. 13 §1º II b) and the reduction cuts it as it cuts the goods: 666,70 + 50,00 x 0,6667 =
    // 666,70 + 33,335 -> 700,04 (1.050,00 x 0,6667 = 700,035), ICMS 126,0072 -> 126,01; not 716,70
    // and 129,01.
    const std::int64_t reduced = recordWith(
        "55",
        {{"quantidade", 1}, {"valorUnitario", 1000.0}, {"valorTotal", 1000.0}, {"cst_Icms", "020"}, {"reducaoBase", 33.33},
         {"baseCalculo_Icms", 666.70}, {"valor_Icms", 120.01}, {"valor_Base_PIS_COFINS", 1000.0}},
        {{{"valorTotal", 1050.0}, {"frete", 50.0}}});
    ASSERT_EQ(issue(reduced), "Nota Fiscal enviada com sucesso");
    const std::string reducedProc = xmlOf(reduced, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(reducedProc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(reducedProc.find("<pRedBC>33.3300</pRedBC><vBC>700.04</vBC><pICMS>18.0000</pICMS><vICMS>126.01</vICMS>"),
              std::string::npos)
        << reducedProc;
    EXPECT_EQ(firstText(reducedProc.substr(reducedProc.find("<ICMSTot>")), "vNF"), "1050.00");
}

// The authority adds up what the items carry and refuses a document whose totals they do not
// make: shares of the record's freight, discount or expenses that miss the installments' amount
// by a cent are the client's fault, and no number is used for them.
TEST_F(FiscalRulesTest, SharesThatMissTheRecordsAmountsAreRefused)
{
    struct Case {
        const char* name;
        Json item;
        Json installment;
        int cStat;   // 0: authorised
    };
    const Case cases[] = {
        {"frete rateado um centavo a menos", {{"rateio_Frete", 4.99}}, {{"valorTotal", 32.96}, {"frete", 5.0}}, 535},
        {"desconto rateado a mais", {{"desconto", 3.0}, {"valorTotal", 24.96}}, {{"valorTotal", 25.0}, {"desconto", 2.96}}, 537},
        {"despesa rateada a menos", {{"rateio_Despesa", 1.0}}, {{"valorTotal", 29.46}, {"despesa", 1.5}}, 604},
        {"frete rateado certo", {{"rateio_Frete", 5.0}}, {{"valorTotal", 32.96}, {"frete", 5.0}}, 0},
        {"desconto do item e do registro", {{"desconto", 2.96}, {"descontoItem", 1.0}, {"valorTotal", 24.0}},
         {{"valorTotal", 24.0}, {"desconto", 2.96}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t record = recordWith("55", c.item, {c.installment});
        const std::string answer = issue(record);
        const Json nf = invoiceOf(record);
        if (c.cStat == 0) {
            ASSERT_EQ(answer, "Nota Fiscal enviada com sucesso");
            EXPECT_EQ(schemaErrors(xmlOf(record, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");
            continue;
        }
        EXPECT_EQ(answer, fiscal::officialReason(c.cStat));
        EXPECT_EQ(nf.value("status", ""), "Rejeitada");
        EXPECT_EQ(nf.value("numero", 0), 0);
        EXPECT_EQ(logOf(nf.value("referencia", 0)).at(0).value("cStat", 0), c.cStat);
    }
}

// The record's other expenses, shared over the items by the stand-in, enter their ICMS bases as
// the invoice puts them there (the buyer pays them), as the freight does; the insurance an item
// carries is written in the item and in the totals.
TEST_F(FiscalRulesTest, SharedExpensesEnterTheIcmsBaseAndTheInsuranceIsWritten)
{
    const std::int64_t record = recordWith(
        "55",
        {{"quantidade", 1}, {"valorUnitario", 37.02}, {"valorTotal", 37.02}, {"baseCalculo_Icms", 37.02},
         {"valor_Icms", 6.66}, {"valor_Base_PIS_COFINS", 37.02}},
        {{{"valorTotal", 50.95}, {"despesa", 7.0}}});
    insert("registro_item", {{"registro_Ref", record}, {"itemSequencial", 2}, {"produto_Ref", 8}, {"produto_Desc", "Fita"},
                             {"quantidade", 1}, {"valorUnitario", 6.93}, {"valorTotal", 6.93}, {"unidade", "UN"},
                             {"ncm", "48191000"}, {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                             {"baseCalculo_Icms", 6.93}, {"valor_Icms", 1.25}, {"cst_Pis", "01"}, {"pis", 1.65},
                             {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 6.93}});
    ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
    std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    // 7,00 by the items' 43,95: x 37,02 = 5,8963 -> 5,90 and 1,10. Bases 42,92 and 8,03; 18 %:
    // 7,7256 -> 7,73 and 1,4454 -> 1,45; 9,18 in all (not 6,66 + 1,25 = 7,91).
    EXPECT_NE(proc.find("<vOutro>5.90</vOutro>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<vOutro>1.10</vOutro>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<vBC>42.92</vBC><pICMS>18.0000</pICMS><vICMS>7.73</vICMS>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<vBC>8.03</vBC><pICMS>18.0000</pICMS><vICMS>1.45</vICMS>"), std::string::npos) << proc;
    std::string totals = proc.substr(proc.find("<ICMSTot>"));
    for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
             {"vBC", "50.95"}, {"vICMS", "9.18"}, {"vOutro", "7.00"}, {"vNF", "50.95"}})
        EXPECT_EQ(firstText(totals, tag), value) << tag;

    // 27,96 with 10,00 of insurance: the ICMS base 37,96 at 18 % = 6,8328 -> 6,83, and vSeg 10,00 in
    // the item, in the totals and in vNF, 37,96.
    const std::int64_t insured = recordWith(
        "55", {{"rateio_Seguro", 10.0}, {"baseCalculo_Icms", 37.96}, {"valor_Icms", 6.83}, {"valor_Base_PIS_COFINS", 37.96}},
        {{{"valorTotal", 37.96}}});
    ASSERT_EQ(issue(insured), "Nota Fiscal enviada com sucesso");
    proc = xmlOf(insured, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(proc.find("<vSeg>10.00</vSeg>"), std::string::npos) << proc;
    totals = proc.substr(proc.find("<ICMSTot>"));
    EXPECT_EQ(firstText(totals, "vSeg"), "10.00");
    EXPECT_EQ(firstText(totals, "vNF"), "37.96");
}

// The groups of the layout for a deferral, for ST retained before and for how the ST base was
// reached, read back from the authorised XML, which the schema takes.
TEST_F(FiscalRulesTest, DeferralRetainedStAndTheStBaseMethodAreWritten)
{
    struct Case {
        const char* name;
        bool simples;
        Json item;
        const char* group;   // the item's ICMS group as written
    };
    const Case cases[] = {
        // CST 51, 1.000,00 at 18 % = 180,00, 33,33 % deferred: 59,994 -> 59,99; due 120,01 (as the
        // invoice computed it).
        {"diferimento CST 51", false,
         {{"quantidade", 10}, {"valorUnitario", 100.0}, {"valorTotal", 1000.0}, {"cst_Icms", "051"},
          {"baseCalculo_Icms", 1000.0}, {"valor_Icms", 120.01}, {"diferimento", 33.33}, {"valor_Base_PIS_COFINS", 1000.0}},
         "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><vBC>1000.00</vBC><pICMS>18.0000</pICMS>"
         "<vICMSOp>180.00</vICMSOp><pDif>33.3300</pDif><vICMSDif>59.99</vICMSDif><vICMS>120.01</vICMS></ICMS51>"},
        // With its FCP 2 % (NT 2016.002, the FCP group of ICMS51 after vICMS): on the base
        // 1.000,00, 20,00, also in the total vFCP.
        {"diferimento CST 51 com FCP", false,
         {{"quantidade", 10}, {"valorUnitario", 100.0}, {"valorTotal", 1000.0}, {"cst_Icms", "051"},
          {"baseCalculo_Icms", 1000.0}, {"valor_Icms", 120.01}, {"diferimento", 33.33}, {"fcp", 2},
          {"baseCalculo_Fcp", 1000.0}, {"valor_Fcp", 20.0}, {"valor_Base_PIS_COFINS", 1000.0}},
         "<vICMS>120.01</vICMS><vBCFCP>1000.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>20.00</vFCP></ICMS51>"},
        // CST 60: the product carries the ST retained before per unit (base 14,00 at 18 % = 2,52
        // less the substitute's own 1,20: 1,32); the item states them for its 10 units (layout,
        // vBCSTRet / vICMSSubstituto / vICMSSTRet of the item): 140,00, 12,00, 13,20.
        {"ST retida CST 60", false,
         {{"quantidade", 10}, {"valorUnitario", 10.0}, {"valorTotal", 100.0}, {"valor_Base_PIS_COFINS", 100.0},
          {"cst_Icms", "060"}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}, {"bC_ST_Ret", 14.0},
          {"aliq_ST_Ret", 18}, {"iCMS_Substituto", 1.2}, {"iCMS_ST_Ret", 1.32}},
         "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>140.00</vBCSTRet><pST>18.0000</pST>"
         "<vICMSSubstituto>12.00</vICMSSubstituto><vICMSSTRet>13.20</vICMSSTRet></ICMS60>"},
        {"ST retida CSOSN 500", true,
         {{"quantidade", 10}, {"valorUnitario", 10.0}, {"valorTotal", 100.0}, {"valor_Base_PIS_COFINS", 100.0},
          {"cst_Icms", "0500"}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}, {"bC_ST_Ret", 14.0},
          {"aliq_ST_Ret", 18}, {"iCMS_Substituto", 1.2}, {"iCMS_ST_Ret", 1.32}},
         "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>140.00</vBCSTRet><pST>18.0000</pST>"
         "<vICMSSubstituto>12.00</vICMSSubstituto><vICMSSTRet>13.20</vICMSSTRet></ICMSSN500>"},
        // The FCP retained before likewise: 3 units of base 14,00 at 2 % (0,28 a unit): 42,00 and
        // 0,84 (vBCFCPSTRet / vFCPSTRet), which the total vFCPSTRet sums.
        {"FCP retido CST 60", false,
         {{"quantidade", 3}, {"valorUnitario", 10.0}, {"valorTotal", 30.0}, {"valor_Base_PIS_COFINS", 30.0},
          {"cst_Icms", "060"}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}, {"bC_ST_Ret", 14.0},
          {"aliq_ST_Ret", 18}, {"iCMS_Substituto", 1.2}, {"iCMS_ST_Ret", 1.32}, {"bC_FCP_ST_Ret", 14.0},
          {"aliq_FCP_ST_Ret", 2}, {"fCP_ST_Ret", 0.28}},
         "<vBCSTRet>42.00</vBCSTRet><pST>18.0000</pST><vICMSSubstituto>3.60</vICMSSubstituto><vICMSSTRet>3.96</vICMSSTRet>"
         "<vBCFCPSTRet>42.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.84</vFCPSTRet></ICMS60>"
         "</ICMS>"},
        // CST 10 with the ST base from the suggested price: 2 x 20,00 = 40,00, 18 % = 7,20 less the
        // own 5,03: 2,17; modBCST 0, not the margin's 4.
        {"ST pelo preco sugerido", false,
         {{"cst_Icms", "010"}, {"precoSugerido", 20.0}, {"icms_St", 18}, {"baseCalculo_Icms_St", 40.0},
          {"valor_Icms_St", 2.17}},
         "<modBCST>0</modBCST><vBCST>40.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>2.17</vICMSST>"},
        // The list price of the base (pauta): modBCST 5.
        {"ST pela pauta", false,
         {{"cst_Icms", "010"}, {"base_ST_Pauta", 20.0}, {"icms_St", 18}, {"baseCalculo_Icms_St", 40.0},
          {"valor_Icms_St", 2.17}},
         "<modBCST>5</modBCST><vBCST>40.00</vBCST>"},
        {"ST pela margem", false,
         {{"cst_Icms", "010"}, {"mva", 40}, {"icms_St", 18}, {"baseCalculo_Icms_St", 39.14}, {"valor_Icms_St", 2.02}},
         "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>39.14</vBCST>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"regime", c.simples ? "Simples Nacional" : "Regime Normal"}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
        const double value = c.item.value("valorTotal", 27.96);
        const double st = c.item.value("valor_Icms_St", 0.0);
        const std::int64_t record = recordWith("55", c.item, {{{"valorTotal", value + st}}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        EXPECT_NE(proc.find(c.group), std::string::npos) << proc;
        if (c.item.contains("fCP_ST_Ret")) {
            EXPECT_EQ(firstText(proc.substr(proc.find("<ICMSTot>")), "vFCPSTRet"), "0.84");
        }
        if (c.item.contains("valor_Fcp")) {
            EXPECT_EQ(firstText(proc.substr(proc.find("<ICMSTot>")), "vFCP"), "20.00");
        }
    }
}

// An item whose state's rule states a motive of relief carries the ICMS relieved, the motive and
// whether it comes off the total, and the total vICMSDeson sums it; the total vNF loses it only
// when the indicator says so. A rule without a motive (as rules stored before) carries none.
TEST_F(FiscalRulesTest, TheIcmsReliefIsStatedInTheItemAndTheTotal)
{
    struct Case {
        const char* name;
        Json item;
        double paid;             // the installments: the total the document comes to
        const char* group;       // the end of the item's ICMS group as written
        const char* deson;       // total vICMSDeson
        const char* vNF;
        Json invoice = Json::object();   // changes to the invoice row (the recipient)
    };
    const Json finalConsumer{{"tipoConsumidor", "1 - Consumidor Final"}};
    const Json base{{"quantidade", 10}, {"valorUnitario", 100.0}, {"valorTotal", 1000.0}, {"valor_Base_PIS_COFINS", 1000.0}};
    auto with = [&](const Json& changes) {
        Json j = base;
        j.update(changes);
        return j;
    };
    const Case cases[] = {
        // CST 20, 1.000,00 with 33,33 % off the base at 18 %: base 666,70, ICMS 120,006 -> 120,01.
        // The reduced part of the base, 1.000,00 x 33,33 % = 333,30, at 18 % = 59,994 -> 59,99
        // relieved; motive 9 (others), kept in the total: vNF 1.000,00.
        {"CST 20 base reduzida", with({{"cst_Icms", "020"}, {"reducaoBase", 33.33}, {"baseCalculo_Icms", 666.70},
                                       {"valor_Icms", 120.01}, {"motivoDesoneracao", "9"}}),
         1000.0,
         "<pRedBC>33.3300</pRedBC><vBC>666.70</vBC><pICMS>18.0000</pICMS><vICMS>120.01</vICMS>"
         "<vICMSDeson>59.99</vICMSDeson><motDesICMS>9</motDesICMS><indDeduzDeson>0</indDeduzDeson></ICMS20>",
         "59.99", "1000.00"},
        // A Free Trade Zone sale (SUFRAMA, motive 7), CST 40 at the interstate 7 %: the ICMS the
        // operation would owe, 1.000,00 x 7 % = 70,00, given as the buyer's discount: taken off,
        // vNF 1.000,00 - 70,00 = 930,00.
        {"CST 40 Zona Franca", with({{"cst_Icms", "040"}, {"icms", 7.0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0},
                                     {"motivoDesoneracao", "7"}, {"deduzDesoneracao", "Sim"}}),
         930.0,
         "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>70.00</vICMSDeson><motDesICMS>7</motDesICMS>"
         "<indDeduzDeson>1</indDeduzDeson></ICMS40>",
         "70.00", "930.00"},
        // CST 30, exempt with ST, 1.000,00 at 18 %: 180,00 relieved (motive 9), kept; the ST the
        // item carries, 1.400,00 x 18 % = 252,00 less the 180,00 = 72,00, in vNF: 1.072,00.
        {"CST 30 isenta com ST", with({{"cst_Icms", "030"}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}, {"mva", 40},
                                       {"icms_St", 18}, {"baseCalculo_Icms_St", 1400.0}, {"valor_Icms_St", 72.0},
                                       {"motivoDesoneracao", "9"}}),
         1072.0,
         "<vBCST>1400.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>72.00</vICMSST><vICMSDeson>180.00</vICMSDeson>"
         "<motDesICMS>9</motDesICMS><indDeduzDeson>0</indDeduzDeson></ICMS30>",
         "180.00", "1072.00"},
        // CST 70, 1.000,00 with 20 % off at 12 %: base 800,00, ICMS 96,00; the reduced part
        // 200,00 at 12 % = 24,00 relieved (motive 3, farming), taken off; the ST 1.120,00 x 18 % =
        // 201,60 less 96,00 = 105,60: vNF 1.000,00 + 105,60 - 24,00 = 1.081,60.
        {"CST 70 base reduzida com ST", with({{"cst_Icms", "070"}, {"icms", 12.0}, {"reducaoBase", 20}, {"baseCalculo_Icms", 800.0},
                                              {"valor_Icms", 96.0}, {"mva", 40}, {"icms_St", 18},
                                              {"baseCalculo_Icms_St", 1120.0}, {"valor_Icms_St", 105.6},
                                              {"motivoDesoneracao", "03"}, {"deduzDesoneracao", "Sim"}}),
         1081.6,
         "<vICMSST>105.60</vICMSST><vICMSDeson>24.00</vICMSDeson><motDesICMS>3</motDesICMS>"
         "<indDeduzDeson>1</indDeduzDeson></ICMS70>",
         "24.00", "1081.60"},
        // CST 90, 1.000,00 at 18 % charging 90,00 on a base of 500,00: owed 180,00, relieved
        // 180,00 - 90,00 = 90,00 (motive 12), taken off: vNF 910,00.
        {"CST 90", with({{"cst_Icms", "090"}, {"baseCalculo_Icms", 500.0}, {"valor_Icms", 90.0},
                         {"motivoDesoneracao", "12"}, {"deduzDesoneracao", "Sim"}}),
         910.0,
         "<vICMS>90.00</vICMS><vICMSDeson>90.00</vICMSDeson><motDesICMS>12</motDesICMS>"
         "<indDeduzDeson>1</indDeduzDeson></ICMS90>",
         "90.00", "910.00"},
        // The relief is the ICMS owed without it less the ICMS charged, each rounded once (layout,
        // vICMSDeson of ICMS20): 999,99 x 18 % = 179,9982 -> 180,00 owed; the base 999,99 x 66,67 %
        // = 666,69 at 18 % = 120,0042 -> 120,00 charged; 180,00 - 120,00 = 60,00 relieved (the
        // reduced part, 333,30 at 18 %, would be 59,99, a cent short of what the state forgoes).
        {"CST 20 arredondada uma vez", with({{"quantidade", 1}, {"valorUnitario", 999.99}, {"valorTotal", 999.99},
                                             {"valor_Base_PIS_COFINS", 999.99}, {"cst_Icms", "020"}, {"reducaoBase", 33.33},
                                             {"baseCalculo_Icms", 666.69}, {"valor_Icms", 120.0}, {"motivoDesoneracao", "9"}}),
         999.99,
         "<vBC>666.69</vBC><pICMS>18.0000</pICMS><vICMS>120.00</vICMS><vICMSDeson>60.00</vICMSDeson>", "60.00", "999.99"},
        // The same for CST 70, 33,33 % off at 18 % with ST: 180,00 owed less 120,00 charged = 60,00
        // relieved, taken off; the ST: 999,99 x 1,40 = 1.399,99 at 18 % = 251,9982 -> 252,00 less
        // 120,00 = 132,00: vNF 999,99 + 132,00 - 60,00 = 1.071,99.
        {"CST 70 arredondada uma vez", with({{"quantidade", 1}, {"valorUnitario", 999.99}, {"valorTotal", 999.99},
                                             {"valor_Base_PIS_COFINS", 999.99}, {"cst_Icms", "070"}, {"reducaoBase", 33.33},
                                             {"baseCalculo_Icms", 666.69}, {"valor_Icms", 120.0}, {"mva", 40},
                                             {"icms_St", 18}, {"baseCalculo_Icms_St", 1399.99}, {"valor_Icms_St", 132.0},
                                             {"motivoDesoneracao", "3"}, {"deduzDesoneracao", "Sim"}}),
         1071.99, "<vICMSST>132.00</vICMSST><vICMSDeson>60.00</vICMSDeson>", "60.00", "1071.99"},
        // To a final consumer the IPI is in the ICMS base (CF art. 155 §2º XI; LC 87/96 art. 13
        // §2º), and so in the relief's: CST 20, 1.000,00 + IPI 100,00, 33,33 % off at 18 %: owed
        // 1.100,00 x 18 % = 198,00; charged 733,37 x 18 % = 132,0066 -> 132,01; relieved 65,99.
        // vNF 1.000,00 + IPI 100,00 = 1.100,00 (kept).
        {"CST 20 consumidor final com IPI", with({{"cst_Icms", "020"}, {"reducaoBase", 33.33}, {"baseCalculo_Icms", 733.37},
                                                  {"valor_Icms", 132.01}, {"cst_Ipi", "50"}, {"ipi", 10.0},
                                                  {"baseCalculo_Ipi", 1000.0}, {"valor_Ipi", 100.0},
                                                  {"motivoDesoneracao", "9"}}),
         1100.0, "<vICMS>132.01</vICMS><vICMSDeson>65.99</vICMSDeson>", "65.99", "1100.00", finalConsumer},
        // CST 40 to a final consumer with IPI: the ICMS the operation would owe, 1.100,00 x 18 % =
        // 198,00 (motive 9), kept: vNF 1.100,00.
        {"CST 40 consumidor final com IPI", with({{"cst_Icms", "040"}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0},
                                                  {"cst_Ipi", "50"}, {"ipi", 10.0}, {"baseCalculo_Ipi", 1000.0},
                                                  {"valor_Ipi", 100.0}, {"motivoDesoneracao", "9"}}),
         1100.0, "<CST>40</CST><vICMSDeson>198.00</vICMSDeson>", "198.00", "1100.00", finalConsumer},
        // Between contributors for resale the IPI stays out (LC 87/96 art. 13 §2º): CST 40 with IPI
        // 100,00 to a company: 1.000,00 x 18 % = 180,00.
        {"CST 40 contribuinte com IPI", with({{"cst_Icms", "040"}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0},
                                              {"cst_Ipi", "50"}, {"ipi", 10.0}, {"baseCalculo_Ipi", 1000.0},
                                              {"valor_Ipi", 100.0}, {"motivoDesoneracao", "9"}}),
         1100.0, "<CST>40</CST><vICMSDeson>180.00</vICMSDeson>", "180.00", "1100.00"},
        // The same CST 20 from a rule without a motive: no relief, as before.
        {"CST 20 sem motivo", with({{"cst_Icms", "020"}, {"reducaoBase", 33.33}, {"baseCalculo_Icms", 666.70},
                                    {"valor_Icms", 120.01}}),
         1000.0, "<vICMS>120.01</vICMS></ICMS20>", "0.00", "1000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t record = recordWith("55", c.item, {{{"valorTotal", c.paid}}});
        if (!c.invoice.empty())
            changeInvoice(record, c.invoice);
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        EXPECT_NE(proc.find(c.group), std::string::npos) << proc;
        const std::string totals = proc.substr(proc.find("<ICMSTot>"));
        EXPECT_EQ(firstText(totals, "vICMSDeson"), c.deson);
        EXPECT_EQ(firstText(totals, "vNF"), c.vNF);
    }

    // A motive the group does not admit (SUFRAMA on a reduced base) is refused, naming those it
    // admits, and the document keeps no number.
    const std::int64_t record = recordWith("55", with({{"cst_Icms", "020"}, {"reducaoBase", 33.33}, {"baseCalculo_Icms", 666.70},
                                                       {"valor_Icms", 120.01}, {"motivoDesoneracao", "7"}}),
                                           {{{"valorTotal", 1000.0}}});
    const std::string answer = issue(record);
    EXPECT_NE(answer.find("motivo de desoneração do ICMS 7 não cabe no CST 20 (motivos aceitos: 3, 9, 12)"), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("Corrija o motivo de desoneração do estado na regra de tributação"), std::string::npos) << answer;
    EXPECT_EQ(invoiceOf(record).value("numero", 0), 0);

    // A Simples Nacional seller's item is refused naming its CSOSN, the code it carries (the
    // layout's ICMSSN102 has no relief), not a CST.
    Json own = get("minhaempresa/").json().at(0);
    own.update({{"regime", "Simples Nacional"}});
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    const std::int64_t simples = recordWith("55", with({{"cst_Icms", "0102"}, {"icms", 0}, {"baseCalculo_Icms", 0},
                                                        {"valor_Icms", 0}, {"motivoDesoneracao", "9 - Outros"}}),
                                            {{{"valorTotal", 1000.0}}});
    const std::string refused = issue(simples);
    EXPECT_NE(refused.find("motivo de desoneração do ICMS 9 não cabe no CSOSN 102, que não tem desoneração"),
              std::string::npos)
        << refused;
    EXPECT_EQ(invoiceOf(simples).value("numero", 0), 0);
}

// A return of a sale's goods states no more tax than the sale it returns: the whole return or a
// part of it passes, a return charging more ICMS than the sale is refused, naming it.
TEST_F(FiscalRulesTest, AReturnStatesNoMoreTaxThanTheSaleItReturns)
{
    // The sale: 2 x 13,98 = 27,96 at 18 %: 5,03.
    const std::int64_t sale = recordWith("55", Json::object(), {{{"valorTotal", 27.96}}});
    ASSERT_EQ(issue(sale), "Nota Fiscal enviada com sucesso");
    const std::int64_t saleInvoice = invoiceOf(sale).value("referencia", 0LL);
    struct Case {
        const char* name;
        Json item;
        const char* refusal;   // "" authorised
    };
    const Case cases[] = {
        {"devolucao de tudo", Json::object(), ""},
        // One of the two: 13,98 at 18 % = 2,5164 -> 2,52.
        {"devolucao de metade",
         {{"quantidade", 1}, {"valorTotal", 13.98}, {"baseCalculo_Icms", 13.98}, {"valor_Icms", 2.52},
          {"valor_Base_PIS_COFINS", 13.98}},
         ""},
        // Three units where two were sold: 41,94 at 18 % = 7,55, more than the sale's 5,03.
        {"devolucao acima da venda",
         {{"quantidade", 3}, {"valorTotal", 41.94}, {"baseCalculo_Icms", 41.94}, {"valor_Icms", 7.55},
          {"valor_Base_PIS_COFINS", 41.94}},
         "Rejeição: a devolução declara ICMS de R$ 7,55, mais que os R$ 5,03 da NF-e de venda que devolve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t record = recordWith("55", c.item, {{{"valorTotal", 27.96}}});
        changeInvoice(record, {{"devolucao_Ref", saleInvoice}, {"finalidade", "4 - Devolução"},
                               {"cfop_Desc", "5.202 - Devolucao"}});
        const std::string answer = issue(record);
        if (!*c.refusal) {
            ASSERT_EQ(answer, "Nota Fiscal enviada com sucesso");
            EXPECT_EQ(schemaErrors(xmlOf(record, "Retorno_NFE"), "procNFe_v4.00.xsd"), "");
            continue;
        }
        EXPECT_EQ(answer.rfind(c.refusal, 0), 0u) << answer;
        EXPECT_NE(answer.find("Refaça os impostos da devolução"), std::string::npos) << answer;
        EXPECT_EQ(invoiceOf(record).value("status", ""), "Rejeitada");
        EXPECT_EQ(invoiceOf(record).value("numero", 0), 0);
    }
}

// A return by a shop that does not charge the IPI (its item has no taxing IPI situation) states
// the IPI paid on the goods it returns in impostoDevol and the total vIPIDevol, in vNF, never as
// an IPI it charges; a shop that charges it (CST 50) writes it in IPITrib as before. pDevol is the
// share of the sale's goods the item returns. A return must name the note it returns.
TEST_F(FiscalRulesTest, AReturnByAShopThatDoesNotChargeTheIpiStatesItAsReturned)
{
    // The sale returned: 10 x 10,00 = 100,00, IPI 10 % = 10,00 (CST 50), ICMS 18 % = 18,00.
    auto goods = [](int units) {
        const double value = units * 10.0;
        return Json{{"quantidade", units}, {"valorUnitario", 10.0}, {"valorTotal", value}, {"baseCalculo_Icms", value},
                    {"valor_Icms", value * 0.18}, {"valor_Base_PIS_COFINS", value}, {"ipi", 10},
                    {"baseCalculo_Ipi", value}, {"valor_Ipi", value / 10}};
    };
    Json soldItem = goods(10);
    soldItem["cst_Ipi"] = "50";
    const std::int64_t sale = recordWith("55", soldItem, {{{"valorTotal", 110.0}}});
    ASSERT_EQ(issue(sale), "Nota Fiscal enviada com sucesso");
    const std::int64_t saleInvoice = invoiceOf(sale).value("referencia", 0LL);
    struct Case {
        const char* name;
        const char* cst;
        const char* finalidade;
        int units;
        bool returned;
        const char* pDevol;   // the layout's pDevol: units returned / units sold x 100
        const char* vIPI;     // the IPI of the goods returned (or charged)
        const char* vNF;
    };
    const Case cases[] = {
        {"devolucao sem IPI proprio", "53", "4 - Devolução", 10, true, "100.00", "10.00", "110.00"},
        {"devolucao sem situacao de IPI", "", "4 - Devolução", 10, true, "100.00", "10.00", "110.00"},
        // 3 of the 10 units: pDevol 3 / 10 = 30,00 %; their IPI 30,00 x 10 % = 3,00; vNF 33,00.
        {"devolucao de 3 de 10", "53", "4 - Devolução", 3, true, "30.00", "3.00", "33.00"},
        // 7 of the 10: 70,00 %, IPI 7,00, vNF 77,00.
        {"devolucao de 7 de 10", "", "4 - Devolução", 7, true, "70.00", "7.00", "77.00"},
        {"devolucao de quem cobra o IPI", "50", "4 - Devolução", 10, false, "", "10.00", "110.00"},
        {"venda de quem cobra o IPI", "50", "1 - Normal", 10, false, "", "10.00", "110.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json item = goods(c.units);
        item["cst_Ipi"] = c.cst;
        const std::int64_t record = recordWith("55", item, {{{"valorTotal", c.units * 11.0}}});
        Json invoice{{"finalidade", c.finalidade}, {"cfop_Desc", "5.202 - Devolucao"}};
        if (std::string(c.finalidade).rfind("4", 0) == 0)
            invoice["devolucao_Ref"] = saleInvoice;
        changeInvoice(record, invoice);
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        const std::string totals = proc.substr(proc.find("<ICMSTot>"));
        EXPECT_EQ(firstText(totals, "vNF"), c.vNF);
        if (c.returned) {
            EXPECT_NE(proc.find(std::string("</imposto><impostoDevol><pDevol>") + c.pDevol + "</pDevol><IPI><vIPIDevol>" +
                                c.vIPI + "</vIPIDevol></IPI></impostoDevol>"),
                      std::string::npos)
                << proc;
            EXPECT_EQ(proc.find("<IPITrib>"), std::string::npos) << proc;
            EXPECT_EQ(firstText(totals, "vIPI"), "0.00");
            EXPECT_EQ(firstText(totals, "vIPIDevol"), c.vIPI);
        } else {
            EXPECT_NE(proc.find(std::string("<vIPI>") + c.vIPI + "</vIPI></IPITrib>"), std::string::npos) << proc;
            EXPECT_EQ(proc.find("<impostoDevol>"), std::string::npos) << proc;
            EXPECT_EQ(firstText(totals, "vIPIDevol"), "0.00");
        }
    }

    // A return that names no note it returns (finNFe 4 without NFref) is refused as the authority
    // refuses it (rejection 321), and keeps no number.
    Json item = goods(3);
    item["cst_Ipi"] = "53";
    const std::int64_t unreferenced = recordWith("55", item, {{{"valorTotal", 33.0}}});
    changeInvoice(unreferenced, {{"finalidade", "4 - Devolução"}, {"cfop_Desc", "5.202 - Devolucao"}});
    EXPECT_EQ(issue(unreferenced), "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado");
    EXPECT_EQ(invoiceOf(unreferenced).value("status", ""), "Rejeitada");
    EXPECT_EQ(invoiceOf(unreferenced).value("numero", 0), 0);
}

// Amounts of half a cent are written rounded item by item, and the totals are the sums of what
// the items say (never the rounding of the unrounded sum), so the authority takes them.
// A Simples Nacional shop sends 4 of the 24 units it bought back to their supplier, whose note
// (CSOSN 202: ST base 168,00, ST 8,64) it imported: the return (CFOP 5.411, finNFe 4) names the
// supplier's note by its key and repeats its ST for the quantity returned, as the invoice put it
// in the item (4 x 7,00 = 28,00 of base, 4 x 0,36 = 1,44 of ST, at the 18 % it was retained at),
// in the group of the other operations (CSOSN 900) rather than as goods resold with the ST
// retained (500): vST 1,44 and vNF 20,00 + 1,44 = 21,44. A normal shop's CST 60 goes as CST 90.
TEST_F(FiscalRulesTest, APurchaseGoesBackToItsSupplierWithTheSuppliersSt)
{
    struct Case {
        const char* name;
        bool simples;
        const char* cst;
        const char* group;
    };
    const Case cases[] = {
        {"Simples CSOSN 500", true, "0500",
         "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBCST>6</modBCST><vBCST>28.00</vBCST><pICMSST>18.0000</pICMSST>"
         "<vICMSST>1.44</vICMSST></ICMSSN900>"},
        {"regime normal CST 60", false, "060",
         "<ICMS90><orig>0</orig><CST>90</CST><modBCST>6</modBCST><vBCST>28.00</vBCST><pICMSST>18.0000</pICMSST>"
         "<vICMSST>1.44</vICMSST></ICMS90>"},
    };
    const std::string supplierKey = "35261258716523000119550010000000301000000305";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"regime", c.simples ? "Simples Nacional" : "Regime Normal"}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
        const std::int64_t bought = ++lastRecord_;
        insert("notafiscal", {{"registro_Ref", bought}, {"modelo", "55"}, {"numero", 30}, {"status", "Importada"},
                              {"chave", "NFe" + supplierKey}, {"protocolo", "135260000000301"}, {"tipoRegistro", "D"}});
        insert("registro_item", {{"registro_Ref", bought}, {"itemSequencial", 1}, {"produto_Ref", 7}, {"quantidade", 24},
                                 {"valorUnitario", 5.0}, {"valorTotal", 120.0}, {"operacao", "1.403"}});
        const std::int64_t record = recordWith(
            "55",
            {{"quantidade", 4}, {"valorUnitario", 5.0}, {"valorTotal", 20.0}, {"operacao", "5.411"}, {"cst_Icms", c.cst},
             {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}, {"bC_ST_Ret", 7.0}, {"aliq_ST_Ret", 18},
             {"iCMS_Substituto", 0.9}, {"iCMS_ST_Ret", 0.36}, {"baseCalculo_Icms_St", 28.0}, {"valor_Icms_St", 1.44},
             {"cst_Pis", "49"}, {"cst_Cofins", "49"}, {"pis", 0}, {"cofins", 0}, {"valor_Base_PIS_COFINS", 0}},
            {{{"valorTotal", 21.44}}});
        changeInvoice(record, {{"finalidade", "4 - Devolução"}, {"cfop_Desc", "5.411 - Devolucao de compra com ST"},
                               {"devolucao_Ref", invoiceOf(bought).value("referencia", 0LL)}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        EXPECT_NE(proc.find("<NFref><refNFe>" + supplierKey + "</refNFe></NFref>"), std::string::npos) << proc;
        EXPECT_NE(proc.find("<tpNF>1</tpNF>"), std::string::npos) << proc;
        EXPECT_NE(proc.find("<finNFe>4</finNFe>"), std::string::npos) << proc;
        EXPECT_NE(proc.find(c.group), std::string::npos) << proc;
        const std::string totals = proc.substr(proc.find("<ICMSTot>"));
        for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
                 {"vBCST", "28.00"}, {"vST", "1.44"}, {"vProd", "20.00"}, {"vNF", "21.44"}})
            EXPECT_EQ(firstText(totals, tag), value) << tag;
    }
}

TEST_F(FiscalRulesTest, TotalsAddTheItemsAmountsAsWritten)
{
    const Json halfCents{{"baseCalculo_Icms", 13.985}, {"valor_Icms", 2.5173}};
    const std::int64_t record = recordWith("55", halfCents, {{{"valorTotal", 55.92}}});
    Json second{{"registro_Ref", record}, {"itemSequencial", 2}, {"produto_Ref", 8}, {"produto_Desc", "Caixa grande"},
                {"quantidade", 2}, {"valorUnitario", 13.98}, {"valorTotal", 27.96}, {"unidade", "UN"}, {"ncm", "48191000"},
                {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0}, {"cst_Pis", "01"}, {"pis", 1.65},
                {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 27.96}};
    second.update(halfCents);
    insert("registro_item", second);
    ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_NE(proc.find("<vBC>13.99</vBC><pICMS>18.0000</pICMS><vICMS>2.52</vICMS>"), std::string::npos) << proc;
    const std::string totals = proc.substr(proc.find("<ICMSTot>"));
    EXPECT_EQ(firstText(totals, "vBC"), "27.98");
    EXPECT_EQ(firstText(totals, "vICMS"), "5.04");
}

// A sale to a final consumer of another state who pays no ICMS carries, item by item, the
// sharing of the ICMS with the destination state; the authority refuses it without the group.
// A buyer at the shop, or an exempt contributor, makes no such sale.
TEST_F(FiscalRulesTest, InterstateSaleToANonContributingConsumerNeedsTheSharingGroup)
{
    // 55.00 at 12 % to RJ: DIFAL (20 - 12) % = 4.40, FCP 2 % = 1.10.
    const Json sharing{{"isICMSPartilhaItem", "Sim"}, {"pERCENTUAL_PARTILHA", 100}, {"iCMS_INTERESTADUAL", 12},
                       {"bC_UF_DESTINO", 55.0}, {"fCP_UF_DESTINO", 2}, {"iCMS_UF_DESTINO", 20},
                       {"vALOR_FCP_UF_DESTINO", 1.1}, {"vALOR_ICMS_UF_DESTINO", 4.4}, {"vALOR_ICMS_UF_REMETENTE", 0}};
    const Json noSharing{{"isICMSPartilhaItem", "Não"}};
    struct Case {
        const char* name;
        Json item;
        const char* presence;
        const char* ie;
        const char* answer;   // "" authorised
        const char* idDest;
        const char* indIEDest;
    };
    const std::string refused = fiscal::officialReason(694) + " [nItem:1]";
    const Case cases[] = {
        {"sem o grupo", noSharing, "2 - Operação não presencial, pela Internet", "Não Contribuinte", refused.c_str(), "", ""},
        {"sem a partilha marcada", Json::object(), "9 - Operação não presencial, outros", "", refused.c_str(), "", ""},
        {"com o grupo", sharing, "2 - Operação não presencial, pela Internet", "Não Contribuinte", "", "2", "9"},
        {"comprador presente", noSharing, "1 - Operação presencial", "Não Contribuinte", "", "1", "9"},
        {"presente fora da loja", noSharing, "5 - Operação presencial, fora do estabelecimento", "", "", "1", "9"},
        {"contribuinte isento", noSharing, "2 - Operação não presencial, pela Internet", "Isento", "", "2", "2"},
        // An exempt item (situation 40) never shares: it goes without the group.
        {"item isento", {{"isICMSPartilhaItem", "Não"}, {"cst_Icms", "040"}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}},
         "2 - Operação não presencial, pela Internet", "Não Contribuinte", "", "2", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json item{{"quantidade", 1}, {"valorUnitario", 49.90}, {"valorTotal", 45.0}, {"desconto", 4.9}, {"rateio_Frete", 10.0},
                  {"operacao", c.idDest == std::string("1") ? "5.102" : "6.108"}, {"icms", 12.0},
                  {"baseCalculo_Icms", 55.0}, {"valor_Icms", 6.6}, {"valor_Base_PIS_COFINS", 55.0}};
        item.update(c.item);
        const std::int64_t record = recordWith("55", item, {{{"valorTotal", 27.5}, {"desconto", 2.45}, {"frete", 5.0}},
                                                            {{"valorTotal", 27.5}, {"desconto", 2.45}, {"frete", 5.0}}});
        changeInvoice(record, {{"cnpj", ""}, {"cpf", "529.982.247-25"}, {"inscEstadual", c.ie}, {"estado", "RJ"},
                               {"cidade", "Rio de Janeiro"}, {"cod_Munic", "3304557"}, {"cep", "20010-000"},
                               {"tipoConsumidor", "1 - Consumidor Final"}, {"presencaConsumidor", c.presence},
                               {"cfop_Desc", std::string(c.idDest) == "1" ? "5.102 - Venda" : "6.108 - Venda"}});
        const std::string answer = issue(record);
        const Json nf = invoiceOf(record);
        if (*c.answer) {
            EXPECT_EQ(answer, c.answer);
            EXPECT_EQ(nf.value("status", ""), "Rejeitada");
            EXPECT_EQ(nf.value("numero", 0), 0);
            EXPECT_EQ(logOf(nf.value("referencia", 0)).at(0).value("cStat", 0), 694);
            continue;
        }
        ASSERT_EQ(answer, "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        EXPECT_EQ(firstText(proc, "idDest"), c.idDest);
        EXPECT_EQ(firstText(proc, "indFinal"), "1");
        EXPECT_EQ(firstText(proc, "indIEDest"), c.indIEDest);
        if (c.item.empty() || c.item.value("isICMSPartilhaItem", "") != "Sim") {
            EXPECT_EQ(proc.find("ICMSUFDest"), std::string::npos);
            EXPECT_EQ(proc.find("vICMSUFRemet"), std::string::npos);
            continue;
        }
        EXPECT_NE(proc.find("<ICMSUFDest><vBCUFDest>55.00</vBCUFDest><vBCFCPUFDest>55.00</vBCFCPUFDest>"
                            "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>20.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                            "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>1.10</vFCPUFDest>"
                            "<vICMSUFDest>4.40</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"),
                  std::string::npos)
            << proc;
        EXPECT_NE(proc.find("<vICMSDeson>0.00</vICMSDeson><vFCPUFDest>1.10</vFCPUFDest><vICMSUFDest>4.40</vICMSUFDest>"
                            "<vICMSUFRemet>0.00</vICMSUFRemet>"),
                  std::string::npos)
            << proc;
    }
}

// A Simples Nacional seller's sale states the ICMS credit it gives the buyer: the rate of its
// band on the operation's value (LC 123/2006, art. 23), in the item and in the document's text.
TEST_F(FiscalRulesTest, ASimplesSellersCreditIsStatedInTheItemAndTheText)
{
    Json own = get("minhaempresa/").json().at(0);
    own.update({{"regime", "Simples Nacional"}});
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    struct Case {
        const char* name;
        double quantity, unit, rate;
        const char* obs;
        const char* group;    // the item's ICMS group as written
        const char* text;     // infCpl
        const char* cst = "0101";
    };
    const Case cases[] = {
        // 10 x 100,00 = 1.000,00 at 2,56 %: 25,60.
        {"CSOSN 101", 10, 100, 2.56, "",
         "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5600</pCredSN><vCredICMSSN>25.60</vCredICMSSN></ICMSSN101>",
         "PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 25,60; CORRESPONDENTE À ALÍQUOTA DE 2,56%, NOS "
         "TERMOS DO ART. 23 DA LC 123/2006"},
        // 3 x 33,33 = 99,99 at 1,25 %: 1,249875, to the cent 1,25; the shop's own note follows.
        {"CSOSN 101 com observacao", 3, 33.33, 1.25, "Pedido 12",
         "<pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>",
         "PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 1,25; CORRESPONDENTE À ALÍQUOTA DE 1,25%, NOS "
         "TERMOS DO ART. 23 DA LC 123/2006 Pedido 12"},
        // 1.234 x 10,00 = 12.340,00 at 3,95 %: 487,43.
        {"credito acima de mil", 1234, 10, 3.95, "",
         "<pCredSN>3.9500</pCredSN><vCredICMSSN>487.43</vCredICMSSN>",
         "PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 487,43; CORRESPONDENTE À ALÍQUOTA DE 3,95%, NOS "
         "TERMOS DO ART. 23 DA LC 123/2006"},
        // CSOSN 900 states the credit too where the rule gives its rate (layout, pCredSN and
        // vCredICMSSN of ICMSSN900): 10 x 100,00 = 1.000,00 at 2,56 %: 25,60, with the sentence.
        {"CSOSN 900", 10, 100, 2.56, "",
         "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><pCredSN>2.5600</pCredSN><vCredICMSSN>25.60</vCredICMSSN></ICMSSN900>",
         "PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 25,60; CORRESPONDENTE À ALÍQUOTA DE 2,56%, NOS "
         "TERMOS DO ART. 23 DA LC 123/2006", "0900"},
        // A CSOSN 900 rule without a rate of credit: the bare group, no sentence.
        {"CSOSN 900 sem credito", 10, 100, 0, "", "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>", "", "0900"},
    };
    auto itemOf = [](const Case& c) {
        const double total = std::round(c.quantity * c.unit * 100) / 100;
        return Json{{"quantidade", c.quantity}, {"valorUnitario", c.unit}, {"valorTotal", total}, {"cst_Icms", c.cst},
                    {"aliqAproveitamento", c.rate}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0},
                    {"valor_Base_PIS_COFINS", total}};
    };
    std::int64_t firstSale = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json item = itemOf(c);
        const std::int64_t record = recordWith("55", item, {{{"valorTotal", item.at("valorTotal")}}});
        changeInvoice(record, {{"obs", c.obs}});
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
        EXPECT_NE(proc.find(c.group), std::string::npos) << proc;
        EXPECT_EQ(firstText(proc, "infCpl"), c.text);
        if (!firstSale)
            firstSale = invoiceOf(record).value("referencia", 0LL);
    }

    // The customer's return of the first sale, an entry (CFOP 1.202, finNFe 4): the credit is the
    // buyer's on its acquisitions (LC 123/2006 art. 23) and a return is none; the manual's CSOSN
    // table puts a return in 900 ("outros"), not in 101 (a sale giving a credit): no credit is
    // stated and the note carries no sentence.
    Json item = itemOf(cases[0]);
    item["operacao"] = "1.202";
    const std::int64_t back = recordWith("55", item, {{{"valorTotal", item.at("valorTotal")}}});
    changeInvoice(back, {{"finalidade", "4 - Devolução"}, {"cfop_Desc", "1.202 - Devolucao de venda"},
                         {"devolucao_Ref", firstSale}});
    ASSERT_EQ(issue(back), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(back, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(proc.find("<tpNF>0</tpNF>"), std::string::npos) << proc;
    EXPECT_NE(proc.find("<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>"), std::string::npos) << proc;
    EXPECT_EQ(proc.find("ICMSSN101"), std::string::npos) << proc;
    EXPECT_EQ(proc.find("APROVEITAMENTO"), std::string::npos) << proc;
}

// An amount of IBS or CBS partly deferred: what is due is the tax less the deferred part, each to
// the cent, so the two never add to more than the tax.
TEST_F(FiscalRulesTest, DeferredIbsCbsLeavesDueTheTaxLessTheDeferredPart)
{
    // 10,00 at CBS 0,9 % = 0,09, half deferred: 0,045 to the cent 0,05 deferred, 0,09 - 0,05 = 0,04
    // due (the row holds 0,045 due, unrounded).
    const std::int64_t record = recordWith(
        "55",
        {{"quantidade", 1}, {"valorUnitario", 10.0}, {"valorTotal", 10.0}, {"baseCalculo_Icms", 10.0}, {"valor_Icms", 1.8},
         {"valor_Base_PIS_COFINS", 10.0}, {"classTrib", "000001"}, {"valor_Base_IBS_CBS", 10.0}, {"aliquota_CBS", 0.9},
         {"diferimento_CBS", 50}, {"valor_CBS", 0.045}},
        {{{"valorTotal", 10.0}}});
    ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
    const std::string proc = xmlOf(record, "Retorno_NFE");
    EXPECT_EQ(schemaErrors(proc, "procNFe_v4.00.xsd"), "");
    EXPECT_NE(proc.find("<gCBS><pCBS>0.9000</pCBS><gDif><pDif>50.0000</pDif><vDif>0.05</vDif></gDif><vCBS>0.04</vCBS>"
                        "</gCBS>"),
              std::string::npos)
        << proc;
    const std::string totals = proc.substr(proc.find("<IBSCBSTot>"));
    EXPECT_NE(totals.find("<gCBS><vDif>0.05</vDif><vDevTrib>0.00</vDevTrib><vCBS>0.04</vCBS>"), std::string::npos)
        << totals;
}

// The digest in the signature is the one a verifier computes: over the canonical form of the
// signed element (whose attributes are written "versao" before "Id"), for NF-e and NFC-e alike.
TEST_F(FiscalRulesTest, TheDigestIsTakenOverTheCanonicalForm)
{
    for (const std::string model : {"55", "65"}) {
        SCOPED_TRACE(model);
        const std::int64_t record = recordWith(model, {}, {{{"valorTotal", 27.96}}}, model == "55");
        ASSERT_EQ(issue(record), "Nota Fiscal enviada com sucesso");
        const std::string proc = xmlOf(record, "Retorno_NFE");
        ASSERT_NE(proc.find("<infNFe versao=\"4.00\" Id=\"NFe"), std::string::npos);
        expectCanonicalDigest(proc, "infNFe");
        // The authorisation protocol carries the same digest.
        EXPECT_EQ(firstText(proc, "digVal"), firstText(proc, "DigestValue"));
    }
}

TEST_F(FiscalRulesTest, PaymentAboveTheTotalWithoutChangeIsRefused)
{
    for (const std::string model : {"65", "55"}) {
        SCOPED_TRACE(model);
        const std::int64_t record = recordWith(model, {}, {{{"valorTotal", 50.0}}}, model == "55");
        EXPECT_EQ(issue(record), fiscal::officialReason(866));
        const Json nf = invoiceOf(record);
        EXPECT_EQ(nf.value("status", ""), "Rejeitada");
        EXPECT_EQ(nf.value("numero", 0), 0);
        EXPECT_EQ(logOf(nf.value("referencia", 0)).at(0).value("cStat", 0), 866);
    }
}

TEST_F(FiscalTest, InvoiceHeadersAreReadByTheirRecord)
{
    registerCommerceRoutes(*server_);
    const std::int64_t a = makeRecord("SE", 1), b = makeRecord("55", 1);
    for (const std::int64_t record : {a, b}) {
        Answer r = get("RegistroNotaFiscal/registroref=" + std::to_string(record));
        ASSERT_EQ(r.status, 200) << r.body;
        const Json rows = r.json();
        ASSERT_EQ(rows.size(), 1u) << rows.dump();
        EXPECT_EQ(rows.at(0).value("registro_Ref", 0), record);
    }
}

TEST_F(FiscalTest, RepositoryReadOfOneKindKeepsOnlyThatKindOfTheInvoice)
{
    Author author;
    author.company = demo_.companyRef;
    author.user = demo_.userRef;
    const TableInfo& repositorio = *findTable("repositorioxml");
    auto guardar = [&](std::int64_t invoice, const std::string& kind, const std::string& xml) {
        return server_->records().insert(author, repositorio, Json{{"notaFiscal_Ref", invoice}, {"tipo", kind}, {"xml", xml},
                                                                   {"dataCadastro", "2026-03-10T10:00:00.000"}});
    };
    guardar(7, "Assinada_NFE", "<assinada7/>");
    guardar(7, "Retorno_NFE", "<retorno7/>");
    guardar(8, "Retorno_NFE", "<retorno8/>");
    const std::int64_t apagada = guardar(7, "Retorno_Cancelamento", "<cancelamento7/>");
    ASSERT_TRUE(server_->records().markDeleted(author, repositorio, apagada));
    auto xmls = [&](const std::string& filtro) {
        std::multiset<std::string> out;
        const Json j = rel("RepositorioXML/" + filtro + "&NaoApresentaMensagemErro=s").json();
        if (j.is_array())
            for (const Json& row : j) out.insert(row.value("xml", ""));
        return out;
    };
    using Xmls = std::multiset<std::string>;
    EXPECT_EQ(xmls("id=7&tipo=Retorno_NFE"), (Xmls{"<retorno7/>"}));
    EXPECT_EQ(xmls("id=8&tipo=Retorno_NFE"), (Xmls{"<retorno8/>"}));
    EXPECT_EQ(xmls("id=7&offline=s"), (Xmls{"<assinada7/>"}));
    EXPECT_EQ(xmls("id=7&tipo=Retorno_NFE&offline=s"), Xmls{});   // two kinds asked at once: none is both
    EXPECT_EQ(xmls("id=7&tipo=Retorno_Cancelamento"), Xmls{});     // the deleted row stays out
    EXPECT_EQ(xmls("id=8&tipo=Assinada_NFE"), Xmls{});
    EXPECT_EQ(xmls("id=7"), (Xmls{"<assinada7/>", "<retorno7/>"}));
}

TEST_F(FiscalTest, ASignedDocumentOutsideTheSchemaIsRejectedWith225AndSchemasAreParsedOnce)
{
    // A seven-digit NCM breaks the item's pattern: nothing is authorised, the log says why.
    const std::int64_t bad = makeRecord("55", 1);
    for (Json& item : get("registro_item/registro_Ref=" + std::to_string(bad)).json())
        ASSERT_EQ(post("registro_item", {{"referencia", item.at("referencia")}, {"ncm", "2202100"}}).status, 200);
    Answer a = rel("EnviarNotaFiscalFSC/" + std::to_string(bad) + "/" + std::to_string(demo_.companyRef));
    EXPECT_NE(a.body.find("Rejeição: Falha no Schema XML da NFe: "), std::string::npos) << a.body;
    EXPECT_NE(a.body.find("NCM"), std::string::npos) << a.body;   // libxml2 names the element
    const Json nf = invoiceOf(bad);
    EXPECT_EQ(nf.value("status", ""), "Rejeitada");
    EXPECT_EQ(xmlOf(bad, "Retorno_NFE"), "");
    const Json log = logOf(nf.at("referencia").get<std::int64_t>());
    ASSERT_TRUE(log.is_array() && !log.empty()) << log.dump();
    EXPECT_EQ(log.back().value("cStat", 0), 225);

    // Valid documents pass; the NF-e schema was compiled once for all of them.
    for (int i = 0; i < 2; ++i) {
        const std::int64_t good = makeRecord("55", 2);
        Answer ok = rel("EnviarNotaFiscalFSC/" + std::to_string(good) + "/" + std::to_string(demo_.companyRef));
        EXPECT_NE(ok.body.find("Nota Fiscal enviada com sucesso"), std::string::npos) << ok.body;
    }
    EXPECT_EQ(authority_->parsedSchemas(), 1);

    // The service invoice is checked against the national NFS-e schema (compiled once more).
    const std::int64_t service = makeRecord("SE", 1);
    Answer s = rel("EnviarNotaFiscalServicoFSC_NFSeProcesso/" + std::to_string(service) + "/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(s.json(), "Nota Fiscal de Serviço enviada com sucesso");
    EXPECT_EQ(authority_->parsedSchemas(), 2);
}

// The authority checks the tree built with the document, not its text parsed again: that tree
// is the parse of the text it answers (the NFC-e's supplement and the signature included), and
// its digest is the one of the signed element in that tree.
TEST(FiscalDocuments, TheCheckedTreeIsTheTextAnswered)
{
    for (const int model : {55, 65}) {
        SCOPED_TRACE(model);
        fiscal::NFeInput in;
        in.issuer = fiscal::issuerOf(Json{{"cnpjCpf", "34028316000103"}, {"razaoSocial", "Loja & Filhos <Ltda>"},
                                          {"uf", "SP"}, {"cod_Munic", "3550308"}, {"inscEstadual", "110042490114"},
                                          {"sequencial_CSC", "1"}, {"csc", "CSC-TESTE"}});
        in.invoice = Json{{"cnpj", "11222333000181"}, {"estado", "SP"}, {"cod_Munic", "3550308"}, {"empresa_Desc", "Cliente"},
                          {"obs", "entrega \"rápida\" & sem custo"}};
        in.items = {Json{{"produto_Ref", 7}, {"produto_Desc", "Caixa <grande>"}, {"quantidade", 2}, {"valorUnitario", 15.5},
                         {"cst_Icms", "040"}}};
        in.model = model;
        in.number = 10;
        in.cNF = 12345678;
        in.emission = qv::encodeDateTime(2026, 12, 19, 10, 30, 0);
        if (model == 65) {
            // In contingency the QR code carries the digest.
            in.emissionType = 9;
            in.contingencySince = in.emission - 1.0 / 24;
            in.contingencyReason = "Sem comunicacao com a autoridade fiscal";
        }
        const fiscal::NFeOutput out = fiscal::buildNFe(in);
        ASSERT_FALSE(out.document.empty());
        const qv::XmlDocument parsed = qv::XmlDocument::parse(out.xml);
        EXPECT_EQ(out.document.root().outerXml(), parsed.root().outerXml());
        EXPECT_EQ(out.document.root().canonicalXml(), parsed.root().canonicalXml());
        EXPECT_EQ(bool(out.document.root().child("infNFeSupl")), model == 65);
        EXPECT_EQ(out.document.root().descendant("DigestValue").trimmedText(), out.digest);
        expectCanonicalDigest(out.xml, "infNFe");
        if (model == 65) {
            EXPECT_NE(out.qrCode.find("|" + qv::toHex(out.digest) + "|"), std::string::npos) << out.qrCode;
        }
    }
}

// Without a schema folder the checks are skipped, and the server's log says so.
class FiscalSemEsquemas : public ServerTest {};

TEST_F(FiscalSemEsquemas, WithoutASchemaFolderTheCheckIsLoggedAsSkipped)
{
    auto authority = registerFiscalRoutes(*server_, FiscalOptions{});
    Json own = get("minhaempresa/").json().at(0);
    own.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja"}, {"inscEstadual", "110042490114"},
                {"logradouro", "Rua A"}, {"numero", "1"}, {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"},
                {"cod_Munic", "3550308"}, {"cep", "01001-000"}, {"regime", "Regime Normal"}});
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    insert("registro_item", {{"registro_Ref", 9}, {"itemSequencial", 1}, {"produto_Ref", 1}, {"produto_Desc", "Item"},
                             {"quantidade", 1}, {"valorUnitario", 10}, {"unidade", "UN"}, {"ncm", "2202100"},
                             {"operacao", "5.102"}, {"cst_Icms", "000"}, {"cst_Pis", "01"}, {"cst_Cofins", "01"}});
    insert("notafiscal", {{"registro_Ref", 9}, {"modelo", "55"}, {"serie", "1"}, {"cnpj", "34.028.316/0001-03"},
                          {"empresa_Desc", "Cliente"}, {"logradouro", "Av"}, {"endNumero", "2"}, {"bairro", "B"},
                          {"cidade", "Belo Horizonte"}, {"cod_Munic", "3106200"}, {"estado", "MG"}, {"cep", "30112-000"}});
    call("GET", "Rel", "EnviarNotaFiscalFSC/9/" + std::to_string(demo_.companyRef));
    EXPECT_EQ(authority->parsedSchemas(), 0);
    std::string lines;
    if (std::filesystem::exists(server_->dataDir() / "log"))
        for (const auto& e : std::filesystem::directory_iterator(server_->dataDir() / "log")) {
            std::ifstream in(e.path());
            lines += std::string(std::istreambuf_iterator<char>(in), {});
        }
    EXPECT_NE(lines.find("validação de nfe_v4.00.xsd ignorada: pasta de esquemas não configurada"), std::string::npos) << lines;
}

// An invoice that does not state its environment takes its company's, in either spelling the
// own company may hold ("P"/"H" from its screen, "1"/"2" from the layout).
TEST_F(FiscalTest, ApagarHomologacaoLeOAmbienteDaEmpresaNasQuatroGrafias)
{
    const std::string dono = std::to_string(demo_.companyRef) + "/" + std::to_string(demo_.userRef);
    Author autor;
    autor.company = demo_.companyRef;
    autor.user = demo_.userRef;
    int numero = 100;
    for (const auto& [ambiente, homologacao] :
         {std::pair{"P", false}, std::pair{"1", false}, std::pair{"H", true}, std::pair{"2", true}, std::pair{" p ", false}}) {
        Json own = get("minhaempresa/").json().at(0);
        own["ambiente_NFe"] = ambiente;
        own["ambiente_NFCe"] = ambiente;
        ASSERT_EQ(post("minhaempresa", own).status, 200);
        const std::int64_t semAmbiente =
            insert("notafiscal", {{"modelo", "55"}, {"serie", "1"}, {"numero", ++numero}, {"ambiente", ""}});
        const std::int64_t nfce = insert("notafiscal", {{"modelo", "65"}, {"serie", "1"}, {"numero", ++numero}});
        const std::int64_t producao =
            insert("notafiscal", {{"modelo", "55"}, {"serie", "1"}, {"numero", ++numero}, {"ambiente", "1"}});
        ASSERT_EQ(get("RegistroDeletarHomologacao/" + dono).status, 200);
        // A live invoice can still be deleted, a deleted one not.
        EXPECT_EQ(server_->records().markDeleted(autor, *findTable("notafiscal"), semAmbiente), !homologacao) << ambiente;
        EXPECT_EQ(server_->records().markDeleted(autor, *findTable("notafiscal"), nfce), !homologacao) << ambiente;
        EXPECT_TRUE(server_->records().markDeleted(autor, *findTable("notafiscal"), producao)) << ambiente;
    }
}

} // namespace qv::server::testing
