// A shop's month issued through the stand-in and declared in its SPED Fiscal file: every line
// checked against the official record layout (code, field count, decimals, place in the record
// tree) and the figures against the ones worked by hand from the guide's rules.
#include "server_fixture.h"
#include "commerce_routes.h"

#include "efd_layout_check.h"
#include "schema_check.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base64.h"
#include "FscNFe.h"
#include "efd_balances.h"
#include "fiscal_routes.h"
#include "process_table.h"
#include "taxfile_routes.h"
#include "text.h"
#include "text_values.h"

namespace qv::server::testing {
namespace {

using Json = nlohmann::json;

class MesFiscal : public ServerTest {
protected:
    void SetUp() override
    {
        if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "shared fixtures not found";
        ServerTest::SetUp();
        clock_ = qv::encodeDateTime(2024, 3, 10, 10, 0, 0, 0);
        // The records' routes as the server has them, with the invoices' index of their date
        // that the month's reads go through.
        registerCommerceRoutes(*server_);
        FiscalOptions o;
        o.clock = [this] { return clock_; };
        o.schemaFolder = kSchemas;
        authority_ = registerFiscalRoutes(*server_, o);
        registerTaxFileRoutes(*server_);
        server_->processes().setClock([this] { return jobClock_; });
        if (!fillOwnCompany_) return;
        Json own = get("minhaempresa/").json().at(0);
        own.update({{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"nomeFantasia", "Loja Exemplo"},
                    {"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"numero", "100"},
                    {"bairro", "Centro"}, {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"},
                    {"cep", "01001-000"}, {"regime", "Regime Normal"}, {"email", "loja@exemplo.com.br"},
                    {"csc", "ABCDEF0123456789"}, {"sequencial_CSC", "000001"}, {"contador_Nome", "Ana Contadora"},
                    {"contador_Cpf", "529.982.247-25"}, {"contador_Crc", "SP123456"}, {"contador_Email", "ana@contab.com.br"},
                    {"contador_CodMunic", 3550308}});
        ASSERT_EQ(post("minhaempresa", own).status, 200);
    }

    Answer rel(const std::string& path) { return call("GET", "Rel", path); }

    // A sale of one item (the item's members changed by `item`) with its installments and the
    // invoice header changed by `header`, made on 10/03/2024; issued, answers the record.
    std::int64_t sale(const std::string& model, const Json& item, const std::vector<Json>& installments, const Json& header,
                      const std::vector<Json>& moreItems = {})
    {
        const std::int64_t record = ++lastRecord_;
        for (std::size_t n = 0; n < moreItems.size(); ++n) {   // the items after the first, whole
            Json more = moreItems[n];
            more.update({{"registro_Ref", record}, {"itemSequencial", n + 2}});
            insert("registro_item", more);
        }
        Json it{{"registro_Ref", record}, {"itemSequencial", 1}, {"produto_Ref", 7}, {"produto_Desc", "Caixa de papelao"},
                {"quantidade", 2}, {"valorUnitario", 13.98}, {"valorTotal", 27.96}, {"unidade", "UN"}, {"ncm", "48191000"},
                {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0}, {"baseCalculo_Icms", 27.96}, {"valor_Icms", 5.03},
                {"cst_Pis", "01"}, {"pis", 1.65}, {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 27.96}};
        if (item.is_object()) it.update(item);
        insert("registro_item", it);
        int n = 0;
        for (Json row : installments) {
            row.update({{"parcela_Ref", record}, {"numeroParcela", ++n}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                        {"tipoDocumento_Desc", "Dinheiro"}});
            insert("registro", row);
        }
        Json nf{{"registro_Ref", record}, {"modelo", model}, {"serie", "1"}, {"cfop_Desc", "5.102 - Venda de mercadoria"},
                {"status", ""}, {"dataCadastro", "2024-03-10T09:00:00.000"}};
        if (model == "55")
            nf.update({{"empresa_Ref", 41}, {"empresa_Desc", "Cliente Exemplo SA"}, {"cnpj", "34.028.316/0001-03"},
                       {"logradouro", "Avenida Central"}, {"endNumero", "2000"}, {"bairro", "Centro"}, {"cidade", "São Paulo"},
                       {"cod_Munic", "3550308"}, {"estado", "SP"}, {"cep", "01001-000"}});
        if (header.is_object()) nf.update(header);
        insert("notafiscal", nf);
        const std::string answer =
            rel("EnviarNotaFiscalFSC/" + std::to_string(record) + "/" + std::to_string(demo_.companyRef)).json().get<std::string>();
        EXPECT_EQ(answer, "Nota Fiscal enviada com sucesso") << model << " " << header.dump();
        return record;
    }
    Json invoiceOf(std::int64_t record) { return get("notafiscal/registro_Ref=" + std::to_string(record)).json().back(); }

    // The made file of a job, once the job is over.
    std::string fileOf(const std::string& request)
    {
        Answer start = get(request);
        EXPECT_EQ(start.status, 200) << start.body;
        told_ = start.json()[0].value("descricao", std::string());
        const std::int64_t ref = start.json()[0].value("referencia", std::int64_t(0));
        EXPECT_GT(ref, 0) << start.body;
        jobClock_ += std::chrono::seconds(1);
        const Json row = get("Processo/id=" + std::to_string(ref)).json()[0];
        const std::string name = row.value("conteudo", std::string());
        std::string bytes;
        for (int n = 1; n < 10000; ++n) {
            const Json seg = get("AtualizaArquivoParcial/" + name + "/" + std::to_string(ref) + "/" +
                                 std::to_string(demo_.companyRef) + "/0/" + std::to_string(n))
                                 .json();
            if (!seg.is_object()) {
                ADD_FAILURE() << seg.dump();
                break;
            }
            bytes += base64Decode(seg.value("arquivo", std::string()));
            if (seg.value("segmento", 0) == 0) break;
        }
        return bytes;
    }

    // A supplier's NF-e imported, entered on `day` ("yyyy-mm-dd"): one item (members changed by
    // `item`) of 10 x 10,00 at 18 % (18,00 of ICMS credit), PIS and COFINS of situation 50.
    std::int64_t purchase(const std::string& day, std::int64_t number, const Json& item = {})
    {
        if (supplier_ == 0) {
            supplier_ = insert("empresa", {{"razaoSocial", "Distribuidora Paulista Ltda"}, {"cnpj", "60.701.190/0001-04"},
                                           {"inscEstadual", "111222333444"}, {"status", "Ativo"}});
            insert("empresa_endereco", {{"empresa_Ref", supplier_}, {"tipo", "Principal"}, {"logradouro", "Rua do Porto"},
                                        {"bairro", "Lapa"}, {"cep", "05065-000"}, {"estado", "SP"}, {"cod_Munic", "3550308"},
                                        {"status", "Ativo"}});
        }
        const std::int64_t record = ++lastRecord_;
        Json it{{"registro_Ref", record}, {"itemSequencial", 1}, {"produto_Ref", 9}, {"produto_Desc", "Copo descartavel"},
                {"quantidade", 10}, {"quantidade_Nota_Fiscal", 10}, {"valorUnitario", 10.0}, {"valorTotal", 100.0},
                {"unidade", "CX"}, {"ncm", "39241000"}, {"operacao", "1.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                {"baseCalculo_Icms", 100.0}, {"valor_Icms", 18.0}, {"cst_Pis", "50"}, {"pis", 1.65}, {"cst_Cofins", "50"},
                {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 100.0}};
        if (item.is_object()) it.update(item);
        insert("registro_item", it);
        std::string key = "352403607011900001045500100000" + std::to_string(1000 + number) + "100001234";
        key += std::to_string(::nfe::CalcularDigitoChaveAcesso(key));
        insert("notafiscal", {{"registro_Ref", record}, {"status", "Importada"}, {"tipoRegistro", "D"}, {"modeloXML", "55"},
                              {"serieXML", "1"}, {"numero", number}, {"chave", key}, {"empresa_Ref", supplier_},
                              {"dataCadastro", day + "T00:00:00.000"}, {"dataSaida", day + "T00:00:00.000"},
                              {"valorTotal", it.value("valorTotal", 0.0)}, {"fretePorConta", "9 - Sem Ocorrência de Transporte"}});
        return record;
    }
    // The lines of a made file, and those of one record code split in fields.
    static std::vector<std::string> linesOfText(const std::string& text)
    {
        std::vector<std::string> lines;
        for (std::size_t p = 0, q; (q = text.find("\r\n", p)) != std::string::npos; p = q + 2) lines.push_back(text.substr(p, q - p));
        return lines;
    }
    static std::vector<std::vector<std::string>> recordsOf(const std::string& text, const std::string& reg)
    {
        std::vector<std::vector<std::string>> r;
        for (const std::string& l : linesOfText(text))
            if (l.rfind("|" + reg + "|", 0) == 0) r.push_back(fieldsOf(l));
        return r;
    }
    // A company setting stored as the screens store it (changed when stored before).
    void setting(const std::string& key, const std::string& value)
    {
        Author admin;
        admin.company = demo_.companyRef;
        admin.user = demo_.userRef;
        const TableInfo& config = *findTable("config");
        if (auto it = settings_.find(key); it != settings_.end())
            server_->records().update(admin, config, it->second, {{"conteudo", value}});
        else
            settings_[key] = server_->records().insert(admin, config, {{"descricao", key}, {"conteudo", value}, {"status", "Ativo"}});
    }

    // What the start of the last file's job told beside the route's name (its lines after the first).
    std::string told() const { return told_.find('\n') == std::string::npos ? std::string() : told_.substr(told_.find('\n') + 1); }
    std::string refusalOf(const std::string& request) { return get(request).json()[0].value("conteudo", std::string()); }

    bool fillOwnCompany_ = true;   // Minha Empresa filled as a shop fills it
    std::string told_;
    std::map<std::string, std::int64_t> settings_;
    std::int64_t supplier_ = 0;
    TDateTime clock_ = 0;
    std::chrono::steady_clock::time_point jobClock_ = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    std::shared_ptr<FiscalAuthority> authority_;
    std::int64_t lastRecord_ = 700;
};

TEST_F(MesFiscal, ArquivosDoMes)
{
    // 1. In-state sale to a company: 2 x 13,98 at 18 % (ICMS 27,96 x 18 % = 5,03), paid in cash.
    const std::int64_t local = sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    // 2. Interstate sale to a consumer of RJ: 49,90 less 4,90 plus 10,00 of freight = 55,00 at 12 %
    //    (6,60); DIFAL (20 - 12) % x 55,00 = 4,40 and FCP 2 % x 55,00 = 1,10; two instalments due
    //    later; freight by the issuer (modFrete 0).
    const std::int64_t difal = sale(
        "55",
        {{"quantidade", 1}, {"valorUnitario", 49.90}, {"valorTotal", 45.0}, {"desconto", 4.9}, {"rateio_Frete", 10.0},
         {"operacao", "6.108"}, {"icms", 12.0}, {"baseCalculo_Icms", 55.0}, {"valor_Icms", 6.6}, {"valor_Base_PIS_COFINS", 55.0},
         {"isICMSPartilhaItem", "Sim"}, {"pERCENTUAL_PARTILHA", 100}, {"iCMS_INTERESTADUAL", 12}, {"bC_UF_DESTINO", 55.0},
         {"fCP_UF_DESTINO", 2}, {"iCMS_UF_DESTINO", 20}, {"vALOR_FCP_UF_DESTINO", 1.1}, {"vALOR_ICMS_UF_DESTINO", 4.4},
         {"vALOR_ICMS_UF_REMETENTE", 0}},
        {{{"valorTotal", 27.5}, {"desconto", 2.45}, {"frete", 5.0}, {"vencimento", "2024-04-10T00:00:00"}},
         {{"valorTotal", 27.5}, {"desconto", 2.45}, {"frete", 5.0}, {"vencimento", "2024-05-10T00:00:00"}}},
        {{"empresa_Ref", 42}, {"empresa_Desc", "Maria da Silva"}, {"cnpj", ""}, {"cpf", "529.982.247-25"},
         {"inscEstadual", "Não Contribuinte"}, {"estado", "RJ"}, {"cidade", "Rio de Janeiro"}, {"cod_Munic", "3304557"},
         {"cep", "20010-000"}, {"tipoConsumidor", "1 - Consumidor Final"},
         {"presencaConsumidor", "2 - Operação não presencial, pela Internet"}, {"cfop_Desc", "6.108 - Venda"},
         {"fretePorConta", "0 - Contratação do Frete por conta do Remetente (CIF)"}});
    // 3. Sale to a company of MG: 27,96 at 12 % = 3,36 (3,3552 rounded).
    const std::int64_t mg = sale("55", {{"operacao", "6.102"}, {"icms", 12.0}, {"valor_Icms", 3.36}}, {{{"valorTotal", 27.96}}},
                                 {{"empresa_Ref", 43}, {"empresa_Desc", "Comercio Mineiro Ltda"}, {"cnpj", "45.997.418/0001-53"},
                                  {"inscEstadual", "0623079040081"}, {"estado", "MG"}, {"cidade", "Belo Horizonte"},
                                  {"cod_Munic", "3106200"}, {"cep", "30112-000"}, {"cfop_Desc", "6.102 - Venda"}});
    // 4. In-state sale with ST: own ICMS 5,03; ST base 40,00 x 18 % = 7,20 less the own 5,03 = 2,17;
    //    the document 27,96 + 2,17 = 30,13.
    const std::int64_t st = sale("55",
                                 {{"operacao", "5.403"}, {"cst_Icms", "010"}, {"mva", 43.06}, {"baseCalculo_Icms_St", 40.0},
                                  {"icms_St", 18.0}, {"valor_Icms_St", 2.17}},
                                 {{{"valorTotal", 30.13}}}, {{"cfop_Desc", "5.403 - Venda com ST"}});
    // 5. A sale issued and cancelled.
    const std::int64_t cancelled = sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    Answer c = rel("CancelarNotaFiscalFSC/id=" + std::to_string(cancelled) + "&motivo=Cliente%20desistiu%20da%20compra");
    ASSERT_EQ(c.status, 200) << c.body;
    ASSERT_EQ(invoiceOf(cancelled).value("status", ""), "Cancelada") << c.body;
    // 6. A counter sale on an NFC-e with the buyer's CPF (no registration): 27,96 at 18 % = 5,03.
    const std::int64_t nfce = sale("65", {}, {{{"valorTotal", 27.96}}}, {{"cpf", "529.982.247-25"}});
    // 7. A supplier's NF-e imported on 05/03/2024: 10 x 10,00 at 18 % = 18,00 of credit, one
    //    instalment due in April.
    const std::int64_t supplier = insert("empresa", {{"razaoSocial", "Distribuidora Paulista Ltda"}, {"cnpj", "60.701.190/0001-04"},
                                                     {"inscEstadual", "111222333444"}, {"status", "Ativo"}});
    insert("empresa_endereco", {{"empresa_Ref", supplier}, {"tipo", "Principal"}, {"logradouro", "Rua do Porto"},
                                {"bairro", "Lapa"}, {"cep", "05065-000"}, {"estado", "SP"}, {"cod_Munic", "3550308"},
                                {"status", "Ativo"}});
    const std::int64_t purchase = ++lastRecord_;
    const std::string purchaseKey = "35240360701190000104550010000012341000012346";
    insert("registro_item", {{"registro_Ref", purchase}, {"itemSequencial", 1}, {"produto_Ref", 9}, {"produto_Desc", "Copo descartavel"},
                             {"quantidade", 10}, {"quantidade_Nota_Fiscal", 10}, {"valorUnitario", 10.0}, {"valorTotal", 100.0},
                             {"unidade", "CX"}, {"ncm", "39241000"}, {"operacao", "1.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                             {"baseCalculo_Icms", 100.0}, {"valor_Icms", 18.0}, {"cst_Pis", "50"}, {"pis", 1.65},
                             {"cst_Cofins", "50"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 100.0}});
    insert("registro", {{"parcela_Ref", purchase}, {"numeroParcela", 1}, {"tipoRegistro", "D"}, {"valorTotal", 100.0},
                        {"vencimento", "2024-04-05T00:00:00"}});
    insert("notafiscal", {{"registro_Ref", purchase}, {"status", "Importada"}, {"tipoRegistro", "D"}, {"modeloXML", "55"},
                          {"serieXML", "1"}, {"numero", 1234}, {"chave", purchaseKey}, {"empresa_Ref", supplier},
                          {"dataCadastro", "2024-03-05T00:00:00.000"}, {"dataSaida", "2024-03-04T00:00:00.000"},
                          {"valorTotal", 100.0}, {"fretePorConta", "9 - Sem Ocorrência de Transporte"}});

    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::vector<std::string> lines;
    for (std::size_t p = 0, q; (q = text.find("\r\n", p)) != std::string::npos; p = q + 2) lines.push_back(text.substr(p, q - p));
    ASSERT_GT(lines.size(), 20u) << text;

    // Every line against the layout: a record of it with its field count, amounts with the
    // layout's decimals, a record below the parent the layout names.
    std::map<std::string, int> counted;
    checkAgainstLayout(lines, counted);
    // Block 9: one 9900 per record code with its count, 9999 the number of lines.
    std::map<std::string, int> declared;
    for (const std::string& l : lines)
        if (l.rfind("|9900|", 0) == 0) declared[fieldsOf(l)[1]] = std::stoi(fieldsOf(l)[2]);
    EXPECT_EQ(declared, counted);
    EXPECT_EQ(lines.back(), "|9999|" + std::to_string(lines.size()) + "|");

    // Every document once, with its C190s summing to it.
    struct Doc {
        std::vector<std::string> c100;
        std::vector<std::vector<std::string>> c101, c170, c190;
    };
    std::vector<Doc> docs;
    for (const std::string& l : lines) {
        const auto f = fieldsOf(l);
        if (f[0] == "C100") docs.push_back({f, {}, {}, {}});
        else if (f[0] == "C101") docs.back().c101.push_back(f);
        else if (f[0] == "C170") docs.back().c170.push_back(f);
        else if (f[0] == "C190") docs.back().c190.push_back(f);
    }
    ASSERT_EQ(docs.size(), 7u) << text;
    std::map<std::string, const Doc*> byKey;
    for (const Doc& d : docs) {
        EXPECT_TRUE(byKey.emplace(d.c100[8], &d).second) << "twice: " << d.c100[8];
    }
    auto docOf = [&](std::int64_t record) -> const Doc& {
        static const Doc none;
        auto it = byKey.find(invoiceOf(record).value("chave", ""));
        EXPECT_NE(it, byKey.end()) << record;
        return it == byKey.end() ? none : *it->second;
    };
    auto cents = [](const std::string& v) -> std::int64_t {   // "1234,56" -> 123456
        if (v.empty()) return std::int64_t(0);
        std::string d;
        for (char ch : v) if (ch != ',') d += ch;
        return std::stoll(d);
    };
    for (const Doc& d : docs) {
        if (d.c100[5] == "02") continue;
        std::int64_t opr = 0, bc = 0, icms = 0, st = 0;
        for (const auto& g : d.c190) {
            opr += cents(g[4]);
            bc += cents(g[5]);
            icms += cents(g[6]);
            st += cents(g[8]);
        }
        EXPECT_EQ(opr, cents(d.c100[11])) << d.c100[8];   // VL_DOC
        EXPECT_EQ(bc, cents(d.c100[20])) << d.c100[8];
        EXPECT_EQ(icms, cents(d.c100[21])) << d.c100[8];
        EXPECT_EQ(st, cents(d.c100[23])) << d.c100[8];
    }
    using V = std::vector<std::string>;
    // C100 fields 02..: IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, NUM_DOC, CHV, DT_DOC,
    // DT_E_S, VL_DOC, IND_PGTO, VL_DESC, VL_ABAT_NT, VL_MERC, IND_FRT, VL_FRT, VL_SEG, VL_OUT_DA,
    // VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS, VL_COFINS.
    auto c100 = [&](std::int64_t record, std::size_t from, std::size_t to) {
        const V& f = docOf(record).c100;
        return f.size() > to ? V(f.begin() + from, f.begin() + to + 1) : V();
    };
    EXPECT_EQ(c100(local, 1, 5), (V{"1", "0", "41", "55", "00"}));
    EXPECT_EQ(c100(local, 11, 22), (V{"27,96", "0", "0,00", "0,00", "27,96", "9", "0,00", "0,00", "0,00", "27,96", "5,03", "0,00"}));
    // The DIFAL sale: in two instalments (1), freight by the issuer (0) and its 10,00.
    EXPECT_EQ(c100(difal, 11, 22), (V{"55,00", "1", "4,90", "0,00", "49,90", "0", "10,00", "0,00", "0,00", "55,00", "6,60", "0,00"}));
    EXPECT_EQ(docOf(difal).c101, (std::vector<V>{{"C101", "1,10", "4,40", "0,00"}}));
    EXPECT_EQ(docOf(difal).c190, (std::vector<V>{{"C190", "000", "6108", "12,00", "55,00", "55,00", "6,60", "0,00", "0,00", "0,00", "0,00", ""}}));
    EXPECT_EQ(docOf(mg).c190, (std::vector<V>{{"C190", "000", "6102", "12,00", "27,96", "27,96", "3,36", "0,00", "0,00", "0,00", "0,00", ""}}));
    EXPECT_TRUE(docOf(mg).c101.empty());
    EXPECT_EQ(docOf(st).c190, (std::vector<V>{{"C190", "010", "5403", "18,00", "30,13", "27,96", "5,03", "40,00", "2,17", "0,00", "0,00", ""}}));
    // The cancelled NF-e by its key alone.
    const V& cancel = docOf(cancelled).c100;
    ASSERT_EQ(cancel.size(), 29u);
    EXPECT_EQ(V(cancel.begin(), cancel.begin() + 9),
              (V{"C100", "1", "0", "", "55", "02", "1", std::to_string(invoiceOf(cancelled).value("numero", 0)),
                 invoiceOf(cancelled).value("chave", "")}));
    for (std::size_t i = 9; i < cancel.size(); ++i) EXPECT_EQ(cancel[i], "") << i;
    EXPECT_TRUE(docOf(cancelled).c190.empty());
    // The NFC-e: no participant, no ST, IPI, PIS or COFINS; its C190.
    EXPECT_EQ(c100(nfce, 1, 5), (V{"1", "0", "", "65", "00"}));
    EXPECT_EQ(c100(nfce, 23, 28), (V{"", "", "", "", "", ""}));
    EXPECT_EQ(docOf(nfce).c190.size(), 1u);
    // The purchase: an entry of a third party's document, in instalments, with its item.
    const Doc& in = *byKey.at(purchaseKey);
    EXPECT_EQ(V(in.c100.begin() + 1, in.c100.begin() + 6), (V{"0", "1", std::to_string(supplier), "55", "00"}));
    EXPECT_EQ(in.c100[9], "04032024");
    EXPECT_EQ(in.c100[10], "05032024");
    EXPECT_EQ(in.c100[12], "1");
    ASSERT_EQ(in.c170.size(), 1u);
    EXPECT_EQ(V(in.c170[0].begin(), in.c170[0].begin() + 16),
              (V{"C170", "1", "9", "", "10,00000", "CX", "100,00", "0,00", "0", "000", "1102", "", "100,00", "18,00", "18,00", "0,00"}));
    EXPECT_EQ(in.c190, (std::vector<V>{{"C190", "000", "1102", "18,00", "100,00", "100,00", "18,00", "0,00", "0,00", "0,00", "0,00", ""}}));

    // Block 0: the participants the documents name, once each; the item and unit of the entry.
    std::vector<std::string> parties;
    for (const std::string& l : lines)
        if (l.rfind("|0150|", 0) == 0) parties.push_back(fieldsOf(l)[1]);
    ASSERT_LT(supplier, 41);   // the first company registered: codes in number order
    EXPECT_EQ(parties, (std::vector<std::string>{std::to_string(supplier), "41", "42", "43"}));
    EXPECT_EQ(counted["0190"], 1);
    EXPECT_EQ(counted["0200"], 1);

    // E110: debits 5,03 + 6,60 + 3,36 + 5,03 + 5,03 (NFC-e) = 25,05 from the exits' C190s;
    // credits 18,00 from the entry's; 25,05 - 18,00 = 7,05 to pay (E116).
    auto linesOf = [&](const std::string& reg) {
        std::vector<V> r;
        for (const std::string& l : lines)
            if (l.rfind("|" + reg + "|", 0) == 0) r.push_back(fieldsOf(l));
        return r;
    };
    EXPECT_EQ(linesOf("E110"), (std::vector<V>{{"E110", "25,05", "0,00", "0,00", "0,00", "18,00", "0,00", "0,00", "0,00", "0,00",
                                                "7,05", "0,00", "7,05", "0,00", "0,00"}}));
    ASSERT_EQ(linesOf("E116").size(), 1u);
    EXPECT_EQ(linesOf("E116")[0][1], "000");
    EXPECT_EQ(linesOf("E116")[0][2], "7,05");
    EXPECT_EQ(linesOf("E116")[0][9], "032024");
    // ST retained for SP: 2,17.
    EXPECT_EQ(linesOf("E200"), (std::vector<V>{{"E200", "SP", "01032024", "31032024"}}));
    ASSERT_EQ(linesOf("E210").size(), 1u);
    EXPECT_EQ(linesOf("E210")[0][7], "2,17");    // VL_RETENCAO_ST
    EXPECT_EQ(linesOf("E210")[0][12], "2,17");   // VL_ICMS_RECOL_ST
    // DIFAL and FCP of RJ, from the C101: 4,40 and 1,10, each with its obligation.
    EXPECT_EQ(linesOf("E300"), (std::vector<V>{{"E300", "RJ", "01032024", "31032024"}}));
    ASSERT_EQ(linesOf("E310").size(), 1u);
    const V e310 = linesOf("E310")[0];
    EXPECT_EQ(e310[3], "4,40");    // VL_TOT_DEBITOS_DIFAL
    EXPECT_EQ(e310[9], "4,40");    // VL_RECOL_DIFAL
    EXPECT_EQ(e310[13], "1,10");   // VL_TOT_DEB_FCP
    EXPECT_EQ(e310[19], "1,10");   // VL_RECOL_FCP
    const auto e316 = linesOf("E316");
    ASSERT_EQ(e316.size(), 2u);
    EXPECT_EQ(V({e316[0][1], e316[0][2], e316[1][1], e316[1][2]}), (V{"000", "4,40", "006", "1,10"}));

    const std::string sintegra = fileOf("GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;61;53;54;57;75;"
                                        "&datainventario=2023-12-31&&operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&");
    std::vector<std::string> sl;
    for (std::size_t p = 0, q; (q = sintegra.find("\r\n", p)) != std::string::npos; p = q + 2) sl.push_back(sintegra.substr(p, q - p));
    ASSERT_GT(sl.size(), 5u) << sintegra;
    std::map<std::string, int> kinds;
    std::string order;
    for (const std::string& l : sl) {
        EXPECT_EQ(l.size(), 126u) << l;   // every record is 126 characters
        if (order.size() < 2 || order.substr(order.size() - 2) != l.substr(0, 2)) order += l.substr(0, 2);
        ++kinds[l.substr(0, 2)];
    }
    EXPECT_EQ(order, "10115053547590");   // the records in the layout's order
    EXPECT_EQ(sl[0], "1011222333000181110042490114  LOJA EXEMPLO LTDA                  SAO PAULO                     SP"
                     "0000000000" "20240301" "20240331" "3" "3" "1");
    // One record 50 per NF-e of the month and CFOP (the NFC-e is not a document of this file):
    // the consumer's CPF in the CNPJ field, "ISENTO", the sale of 55,00 at 12 %.
    auto number6 = [&](std::int64_t record) {
        const std::string n = std::to_string(invoiceOf(record).value("numero", 0));
        return std::string(6 - n.size(), '0') + n;
    };
    auto fifty = [&](const std::string& number) {
        std::vector<std::string> r;
        for (const std::string& l : sl)
            if (l.rfind("50", 0) == 0 && l.substr(45, 6) == number) r.push_back(l);
        return r;
    };
    for (std::int64_t record : {local, difal, mg, st, cancelled}) EXPECT_EQ(fifty(number6(record)).size(), 1u) << record;
    EXPECT_EQ(fifty(number6(difal)).at(0), "50" "00052998224725" "ISENTO        " "20240310" "RJ" "55" "1  " + number6(difal) +
                                               "6108" "P" "0000000005500" "0000000005500" "0000000000660" "0000000000000"
                                               "0000000000000" "1200" "N");
    // The ST sale: 30,13 of which 27,96 is the ICMS base, the rest (the ST) other.
    EXPECT_EQ(fifty(number6(st)).at(0).substr(51), "5403" "P" "0000000003013" "0000000002796" "0000000000503" "0000000000000"
                                                   "0000000000217" "1800" "N");
    EXPECT_EQ(fifty(number6(cancelled)).at(0).substr(56), std::string(65, '0') + "0000" "S");
    EXPECT_EQ(fifty("001234").at(0), "50" "60701190000104" "111222333444  " "20240305" "SP" "55" "1  " "001234" "1102" "T"
                                     "0000000010000" "0000000010000" "0000000001800" "0000000000000" "0000000000000" "1800" "N");
    // Record 53 of the ST sale: base 40,00, ICMS retained 2,17.
    ASSERT_EQ(kinds["53"], 1);
    for (const std::string& l : sl) {
        if (l.rfind("53", 0) != 0) continue;
        EXPECT_EQ(l.substr(2), "34028316000103" "ISENTO        " "20240310" "SP" "55" "1  " + number6(st) + "5403" "P"
                                   "0000000004000" "0000000000217" "0000000000000" "N" " " + std::string(29, ' '));
    }
    // Records 54: five items and the freight of the DIFAL sale (item 991, 10,00).
    EXPECT_EQ(kinds["54"], 6);
    bool freight = false;
    for (const std::string& l : sl)
        freight = freight || (l.rfind("54", 0) == 0 && l.substr(34, 3) == "991" && l.substr(74, 12) == "000000001000");
    EXPECT_TRUE(freight) << sintegra;
    EXPECT_EQ(kinds["75"], 2);
    // Record 90: 6 of 50, 1 of 53, 6 of 54, 2 of 75, 18 lines in all; one record 90.
    EXPECT_EQ(sl.back(), "90" "11222333000181" "110042490114  " "50" "00000006" "53" "00000001" "54" "00000006" "75" "00000002"
                         "99" "00000018" + std::string(45, ' ') + "1");
    EXPECT_EQ(sl.size(), 18u);

    const std::string contribuicoes = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    std::vector<std::string> cl;
    for (std::size_t p = 0, q; (q = contribuicoes.find("\r\n", p)) != std::string::npos; p = q + 2)
        cl.push_back(contribuicoes.substr(p, q - p));
    ASSERT_GT(cl.size(), 20u) << contribuicoes;
    std::map<std::string, int> ccount, cdeclared;
    std::set<std::string> ckeys;
    std::vector<V> m;
    for (const std::string& l : cl) {
        const auto f = fieldsOf(l);
        ++ccount[f[0]];
        if (f[0] == "9900") cdeclared[f[1]] = std::stoi(f[2]);
        if (f[0] == "C100") {
            EXPECT_TRUE(ckeys.insert(f[8]).second) << "twice: " << l;
        }
        if (f[0][0] == 'M' && f[0] != "M001" && f[0] != "M990") m.push_back(f);
    }
    EXPECT_EQ(cdeclared, ccount);
    EXPECT_EQ(cl.back(), "|9999|" + std::to_string(cl.size()) + "|");
    // The same seven documents as the SPED Fiscal; items of the NF-e (four sales and the
    // purchase), the NFC-e by its analytic record.
    std::set<std::string> fiscalKeys;
    for (const auto& [k, d] : byKey) fiscalKeys.insert(k);
    EXPECT_EQ(ckeys, fiscalKeys);
    EXPECT_EQ(ccount["C170"], 5);
    EXPECT_EQ(ccount["C175"], 1);
    EXPECT_EQ(cl.at(0), "|0000|006|0|||01032024|31032024|Loja Exemplo Ltda|11222333000181|SP|3550308||00|2|");
    // The sales' PIS and COFINS at the basic non-cumulative rates on a base of
    // 27,96 x 4 + 55,00 = 166,84: the contribution is the base times the rate (VL_CONT_APUR =
    // VL_BC_CONT_AJUS x ALIQ / 100), PIS 166,84 x 1,65 % = 2,75286 -> 2,75 and COFINS
    // 166,84 x 7,6 % = 12,67984 -> 12,68 (the items' own amounts, 4 x 2,12 + 4,18, sum to 12,66).
    // The purchase (situation 50, goods for resale: credit 101, nature 01) gives a credit of
    // 100,00 x 1,65 % = 1,65 and 100,00 x 7,6 % = 7,60, taken whole against the non-cumulative
    // contribution: PIS 2,75 - 1,65 = 1,10 and COFINS 12,68 - 7,60 = 5,08 to collect, each by the
    // revenue code of its guide (6912-01, 5856-01) in field 08 of the total. The cancelled sale
    // pays none.
    EXPECT_EQ(m, (std::vector<V>{
                     {"M100", "101", "0", "100,00", "1,6500", "", "", "1,65", "0,00", "0,00", "0,00", "1,65", "0", "1,65", "0,00"},
                     {"M105", "01", "50", "100,00", "", "100,00", "100,00", "", "", ""},
                     {"M200", "2,75", "1,65", "0,00", "1,10", "0,00", "0,00", "1,10", "0,00", "0,00", "0,00", "0,00", "1,10"},
                     {"M205", "08", "691201", "1,10"},
                     {"M210", "01", "166,84", "166,84", "0,00", "0,00", "166,84", "1,6500", "", "", "2,75", "0,00", "0,00", "",
                      "", "2,75"},
                     {"M500", "101", "0", "100,00", "7,6000", "", "", "7,60", "0,00", "0,00", "0,00", "7,60", "0", "7,60", "0,00"},
                     {"M505", "01", "50", "100,00", "", "100,00", "100,00", "", "", ""},
                     {"M600", "12,68", "7,60", "0,00", "5,08", "0,00", "0,00", "5,08", "0,00", "0,00", "0,00", "0,00", "5,08"},
                     {"M605", "08", "585601", "5,08"},
                     {"M610", "01", "166,84", "166,84", "0,00", "0,00", "166,84", "7,6000", "", "", "12,68", "0,00", "0,00", "",
                      "", "12,68"}}))
        << contribuicoes;

    // Exclusively cumulative, consolidated by competence: the sales by situation, rate, model and
    // CFOP in F550 and no document in block C; the rates the items carry are not the regime's basic
    // ones (0,65 % and 3 %), so the contribution codes are 52. By cash the file is refused.
    const TableInfo& config = *findTable("config");
    Author admin;
    admin.company = demo_.companyRef;
    admin.user = demo_.userRef;
    server_->records().insert(admin, config, {{"descricao", "SPED_COD_INC_TRIB"}, {"conteudo", "2 - ESCRITURAÇÃO ... CUMULATIVO"}, {"status", "Ativo"}});
    const std::int64_t criterion = server_->records().insert(
        admin, config, {{"descricao", "SPED_IND_REG_CUM"}, {"conteudo", "2 - REGIME DE COMPETÊNCIA - ESCRITURAÇÃO CONSOLIDADA"}, {"status", "Ativo"}});
    const std::string consolidated = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    std::vector<std::string> f550, documents, m210;
    for (std::size_t p = 0, q; (q = consolidated.find("\r\n", p)) != std::string::npos; p = q + 2) {
        const std::string l = consolidated.substr(p, q - p);
        if (l.rfind("|F550|", 0) == 0) f550.push_back(l);
        if (l.rfind("|C100|", 0) == 0) documents.push_back(l);
        if (l.rfind("|M210|", 0) == 0) m210.push_back(l);
    }
    EXPECT_TRUE(documents.empty()) << consolidated;
    // A cumulative regime takes no credit of its purchases.
    EXPECT_EQ(consolidated.find("|M100|"), std::string::npos) << consolidated;
    EXPECT_EQ(consolidated.find("|M500|"), std::string::npos) << consolidated;
    // (55, 5102) 27,96: PIS 0,46, COFINS 2,12; (55, 5403) and (55, 6102) the same; (55, 6108) 55,00:
    // 0,91 and 4,18; (65, 5102) 27,96.
    auto line550 = [](const char* base, const char* pis, const char* cofins, const char* model, const char* cfop) {
        return std::string("|F550|") + base + "|01|0,00|" + base + "|1,6500|" + pis + "|01|0,00|" + base + "|7,6000|" + cofins +
               "|" + model + "|" + cfop + "|||";
    };
    EXPECT_EQ(f550, (std::vector<std::string>{line550("27,96", "0,46", "2,12", "55", "5102"),
                                              line550("27,96", "0,46", "2,12", "55", "5403"),
                                              line550("27,96", "0,46", "2,12", "55", "6102"),
                                              line550("55,00", "0,91", "4,18", "55", "6108"),
                                              line550("27,96", "0,46", "2,12", "65", "5102")}))
        << consolidated;
    ASSERT_EQ(m210.size(), 1u) << consolidated;
    EXPECT_EQ(m210[0].rfind("|M210|52|166,84|166,84|", 0), 0u) << m210[0];
    server_->records().update(admin, config, criterion, {{"conteudo", "1 - REGIME DE CAIXA - ESCRITURAÇÃO CONSOLIDADA"}});
    EXPECT_EQ(get("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&").json()[0].value("conteudo", ""),
              "ERRO O regime de caixa (\"Critério de escrituração e apuração\" 1) declara os recebimentos do mês, que este "
              "servidor não tem: escolha o regime de competência (2 ou 9) e gere de novo.");

    // A sale whose recipient has no registration code cannot be declared: each file is refused,
    // saying what to do, and none is made.
    const std::int64_t unregistered = sale("55", {}, {{{"valorTotal", 27.96}}}, {{"empresa_Ref", 0}});
    const std::string expected = "ERRO A NF-e " + std::to_string(invoiceOf(unregistered).value("numero", 0)) +
                                 " (série 1) tem destinatário sem código de cadastro: vincule o cliente cadastrado à nota (ou "
                                 "cadastre-o) antes de gerar o arquivo.";
    for (const char* route : {"GerarSpedFiscal", "GerarSintegra", "GerarSpedPisCofins"}) {
        Answer a = get(std::string(route) + "/datai=2024-03-01&dataf=2024-03-31&registro=;50;&");
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.json()[0].value("referencia", -1), 0) << route;
        EXPECT_EQ(a.json()[0].value("conteudo", ""), expected) << route;
    }
}

// A shop that never filled Minha Empresa (its registration as a new server makes it: a name and
// nothing else): none of the month's files is made, each naming the first required field it
// would leave empty and where to fill it.
class MesSemMinhaEmpresa : public MesFiscal {
protected:
    MesSemMinhaEmpresa() { fillOwnCompany_ = false; }
};

TEST_F(MesSemMinhaEmpresa, CadaArquivoRecusaNomeandoOCampo)
{
    purchase("2024-03-05", 1234);
    const std::string company = ", que é obrigatório: preencha-o no cadastro Minha Empresa e gere o arquivo de novo.";
    const std::pair<const char*, std::string> files[] = {
        {"GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31",
         "O registro 0000 (a empresa) do Sped Fiscal ficaria sem o campo UF (Sigla da unidade da federação da entidade)"},
        {"GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&",
         "O registro 0000 (a empresa) do Sped Contribuições ficaria sem o campo CNPJ (Número de inscrição do estabelecimento "
         "matriz da pessoa jurídica no CNPJ)"},
        {"GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;51;53;54;61;75;&datainventario=2023-12-31&&"
         "operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&",
         "O registro 10 (a empresa) do Sintegra ficaria sem o campo CNPJ (CNPJ do estabelecimento informante)"},
    };
    for (const auto& [request, message] : files) {
        SCOPED_TRACE(request);
        Answer a = get(request);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.json()[0].value("referencia", -1), 0);   // no job, no file
        EXPECT_EQ(a.json()[0].value("conteudo", ""), "ERRO " + message + company);
    }
}

// The company's data the EFD-Contribuições and the Sintegra require, each left empty in turn in a
// registration otherwise filled: the file, the record, the field and where it is typed.
TEST_F(MesFiscal, CampoObrigatorioDaEmpresaNosOutrosArquivos)
{
    purchase("2024-03-05", 1234);
    const std::string contribuicoes = "GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&";
    const std::string sintegra = "GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;54;&datainventario=2023-12-31&&"
                                 "operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&";
    const std::string company = "preencha-o no cadastro Minha Empresa e gere o arquivo de novo.";
    const std::string accountant =
        "preencha-o em \"Dados do Contador\" na tela de geração do Sped Contribuições e gere o arquivo de novo.";
    struct Case {
        const char* member;   // of Minha Empresa
        const std::string& request;
        const char* message;   // after "ERRO ", up to the fill
        const std::string& fill;
    };
    const Case cases[] = {
        {"razaoSocial", contribuicoes, "O registro 0000 (a empresa) do Sped Contribuições"
         " ficaria sem o campo NOME (Nome empresarial da pessoa jurídica)", company},
        {"cnpjCpf", contribuicoes, "O registro 0000 (a empresa) do Sped Contribuições"
         " ficaria sem o campo CNPJ (Número de inscrição do estabelecimento matriz da pessoa jurídica no CNPJ)", company},
        {"uf", contribuicoes, "O registro 0000 (a empresa) do Sped Contribuições"
         " ficaria sem o campo UF (Sigla da Unidade da Federação da pessoa jurídica)", company},
        {"cod_Munic", contribuicoes, "O registro 0000 (a empresa) do Sped Contribuições"
         " ficaria sem o campo COD_MUN (Código do município do domicílio fiscal da pessoa jurídica)", company},
        {"contador_Nome", contribuicoes, "O registro 0100 (o contabilista) do Sped Contribuições"
         " ficaria sem o campo NOME (Nome do contabilista)", accountant},
        {"contador_Cpf", contribuicoes, "O registro 0100 (o contabilista) do Sped Contribuições"
         " ficaria sem o campo CPF (Número de inscrição do contabilista no CPF)", accountant},
        {"contador_Crc", contribuicoes, "O registro 0100 (o contabilista) do Sped Contribuições"
         " ficaria sem o campo CRC (Número de inscrição do contabilista no Conselho Regional de Contabilidade)", accountant},
        {"razaoSocial", sintegra, "O registro 10 (a empresa) do Sintegra"
         " ficaria sem o campo Nome do Contribuinte (Nome comercial (razão social / denominação) do contribuinte)", company},
        {"cnpjCpf", sintegra, "O registro 10 (a empresa) do Sintegra"
         " ficaria sem o campo CNPJ (CNPJ do estabelecimento informante)", company},
        {"cidade", sintegra, "O registro 10 (a empresa) do Sintegra"
         " ficaria sem o campo Município (Município onde está domiciliado o estabelecimento informante)", company},
        {"uf", sintegra, "O registro 10 (a empresa) do Sintegra"
         " ficaria sem o campo Unidade da Federação (Sigla da unidade da federação do estabelecimento informante)", company},
        {"logradouro", sintegra, "O registro 11 (o endereço da empresa) do Sintegra"
         " ficaria sem o campo Logradouro (Logradouro do estabelecimento informante)", company},
        {"cep", sintegra, "O registro 11 (o endereço da empresa) do Sintegra"
         " ficaria sem o campo CEP (Código de Endereçamento Postal do estabelecimento informante)", company},
    };
    const Json own = get("minhaempresa/").json().at(0);
    // Filled, both are made.
    EXPECT_FALSE(fileOf(contribuicoes).empty());
    EXPECT_FALSE(fileOf(sintegra).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.request.substr(0, c.request.find('/')));
        Json blank = own;
        blank[c.member] = own.at(c.member).is_number() ? Json(0) : Json("");
        ASSERT_EQ(post("minhaempresa", blank).status, 200);
        EXPECT_EQ(refusalOf(c.request), "ERRO " + std::string(c.message) + ", que é obrigatório: " + c.fill);
        ASSERT_EQ(post("minhaempresa", own).status, 200);
    }
}

// An industrial month in Sintegra: record 51, the IPI totals of each note with IPI by CFOP, read
// back field by field (positions of the agreement's layout); a note without IPI has none.
TEST_F(MesFiscal, SintegraRegistro51DoIpi)
{
    setting("SPED_FISCAL_IND_ATIV", "0 - Industrial");
    // The supplier's note: 100,00 of raw material with 5 % of IPI (5,00), entered on 05/03.
    purchase("2024-03-05", 1234, {{"operacao", "1.101"}, {"cst_Ipi", "50"}, {"ipi", 5.0}, {"baseCalculo_Ipi", 100.0}, {"valor_Ipi", 5.0}});
    // A sale of 27,96 with 10 % of IPI (2,80) and a second item of 10,00 exempt of IPI (52); a
    // sale without IPI.
    const std::int64_t withIpi =
        sale("55", {{"cst_Ipi", "50"}, {"ipi", 10.0}, {"baseCalculo_Ipi", 27.96}, {"valor_Ipi", 2.8}}, {{{"valorTotal", 40.76}}}, {},
             {{{"produto_Ref", 8}, {"produto_Desc", "Fita adesiva"}, {"quantidade", 1}, {"valorUnitario", 10.0}, {"valorTotal", 10.0},
               {"unidade", "UN"}, {"ncm", "39191000"}, {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
               {"baseCalculo_Icms", 10.0}, {"valor_Icms", 1.8}, {"cst_Ipi", "52"}, {"cst_Pis", "01"}, {"pis", 1.65},
               {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 10.0}}});
    sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    const std::string text = fileOf("GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;51;53;54;61;75;&"
                                    "datainventario=2023-12-31&&operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&");
    std::vector<std::string> r51;
    int counted51 = -1;
    for (const std::string& l : linesOfText(text)) {
        EXPECT_EQ(l.size(), 126u) << l;
        if (l.rfind("51", 0) == 0) r51.push_back(l);
        if (l.rfind("90", 0) == 0)
            for (std::size_t p = 30; p + 10 <= 120; p += 10)
                if (l.substr(p, 2) == "51") counted51 = std::stoi(l.substr(p + 2, 8));
    }
    ASSERT_EQ(r51.size(), 2u) << text;
    EXPECT_EQ(counted51, 2) << text;   // counted in record 90
    // Fields: type, CNPJ, IE, date, UF, series, number, CFOP, total, IPI, exempt or untaxed,
    // other, blanks, situation.
    auto fields = [](const std::string& l) {
        const std::size_t widths[] = {2, 14, 14, 8, 2, 3, 6, 4, 13, 13, 13, 13, 20, 1};
        std::vector<std::string> f;
        std::size_t at = 0;
        for (std::size_t w : widths) {
            f.push_back(l.substr(at, w));
            at += w;
        }
        return f;
    };
    using V = std::vector<std::string>;
    const std::string number = std::to_string(invoiceOf(withIpi).value("numero", 0));
    const std::string sold = std::string(6 - number.size(), '0') + number;
    // The sale: 27,96 + 2,80 + 10,00 = 40,76, IPI 2,80, 10,00 exempt.
    EXPECT_EQ(fields(r51[0]), (V{"51", "34028316000103", "ISENTO        ", "20240310", "SP", "1  ", sold, "5102", "0000000004076",
                                 "0000000000280", "0000000001000", "0000000000000", std::string(20, ' '), "N"}))
        << r51[0];
    // The purchase: 100,00 + 5,00 = 105,00, IPI 5,00, by the day it entered.
    EXPECT_EQ(fields(r51[1]), (V{"51", "60701190000104", "111222333444  ", "20240305", "SP", "1  ", "001234", "1101", "0000000010500",
                                 "0000000000500", "0000000000000", "0000000000000", std::string(20, ' '), "N"}))
        << r51[1];
}

// Months in a row: what one month's file carries is where the next one starts.
TEST_F(MesFiscal, SaldoCredorDeUmMesParaOOutro)
{
    using V = std::vector<std::string>;
    // January without a file before it: the credit the screen was told (3,00) is field 10;
    // nothing moved, so 3,00 goes on (field 14).
    setting("SPED_SALDO_CREDOR_ANTERIOR", "3,00");
    const std::string january = fileOf("GerarSpedFiscal/datai=2024-01-01&dataf=2024-01-31");
    EXPECT_EQ(recordsOf(january, "E110"), (std::vector<V>{{"E110", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                                            "3,00", "0,00", "0,00", "0,00", "3,00", "0,00"}}))
        << january;
    // February: a purchase of 100,00 at 18 % gives 18,00 of credit and no sale takes it; with
    // January's 3,00: 18,00 + 3,00 = 21,00 carried.
    purchase("2024-02-05", 1234);
    const std::string february = fileOf("GerarSpedFiscal/datai=2024-02-01&dataf=2024-02-29");
    EXPECT_EQ(recordsOf(february, "E110"), (std::vector<V>{{"E110", "0,00", "0,00", "0,00", "0,00", "18,00", "0,00", "0,00",
                                                             "0,00", "3,00", "0,00", "0,00", "0,00", "21,00", "0,00"}}))
        << february;
    EXPECT_TRUE(recordsOf(february, "E116").empty());
    // March: one sale of 27,96 at 18 % (5,03 of debit) against February's 21,00: nothing to
    // pay (no E116) and 21,00 - 5,03 = 15,97 carried to April.
    sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    const std::string march = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    EXPECT_EQ(recordsOf(march, "E110"), (std::vector<V>{{"E110", "5,03", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                                          "21,00", "0,00", "0,00", "0,00", "15,97", "0,00"}}))
        << march;
    EXPECT_TRUE(recordsOf(march, "E116").empty()) << march;
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(march), counted);
    // February made again after a second purchase replaces the first: March then starts from
    // 18,00 x 2 + 3,00 = 39,00 and carries 39,00 - 5,03 = 33,97.
    purchase("2024-02-20", 1235);
    const std::string corrected = fileOf("GerarSpedFiscal/datai=2024-02-01&dataf=2024-02-29");
    EXPECT_EQ(recordsOf(corrected, "E110").at(0).at(13), "39,00") << corrected;
    EXPECT_EQ(recordsOf(fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31"), "E110").at(0).at(13), "33,97");

    // A credit told that is no amount refuses the file, saying what to write.
    setting("SPED_SALDO_CREDOR_ANTERIOR", "três reais");
    EXPECT_EQ(get("GerarSpedFiscal/datai=2023-12-01&dataf=2023-12-31").json()[0].value("conteudo", ""),
              "ERRO O valor \"três reais\" de \"Saldo credor anterior\" não é um valor em reais: corrija-o (por exemplo "
              "1.234,56) e gere o arquivo de novo.");
}

// Months whose previous file is missing, a first month with the balances brought from before,
// and a month made again while a later month's file was made from its old balances.
TEST_F(MesFiscal, MesesSemArquivoAnteriorEPrimeiroMes)
{
    using V = std::vector<std::string>;
    // October 2024 is the shop's first month here: a purchase of 100,00 at 18 % (18,00 of ICMS
    // credit; PIS 1,65 and COFINS 7,60 of credit, situation 50) and the balances brought from
    // before typed on the screens.
    purchase("2024-10-05", 1234);
    // November made with October's files absent is refused, each file naming the month to make first.
    EXPECT_EQ(refusalOf("GerarSpedFiscal/datai=2024-11-01&dataf=2024-11-30"),
              "ERRO O Sped Fiscal de 10/2024 ainda não foi gerado neste servidor e o de 11/2024 começa dos saldos que ele "
              "transporta: gere primeiro o Sped Fiscal de 10/2024 e depois o de 11/2024 (ou, se 11/2024 é o primeiro mês da "
              "empresa com os arquivos gerados aqui, informe-o na tela como o primeiro mês, com os saldos trazidos de antes).");
    EXPECT_EQ(refusalOf("GerarSpedPisCofins/datai=2024-11-01&dataf=2024-11-30&"),
              "ERRO O EFD-Contribuições de 10/2024 ainda não foi gerado neste servidor e o de 11/2024 começa dos saldos que "
              "ele transporta: gere primeiro o EFD-Contribuições de 10/2024 e depois o de 11/2024 (ou, se 11/2024 é o primeiro "
              "mês da empresa com os arquivos gerados aqui, informe-o na tela como o primeiro mês, com os saldos trazidos de "
              "antes).");

    setting("SPED_SALDO_CREDOR_ANTERIOR", "47,82");
    setting("SPED_SALDO_ST_ANTERIOR", "SP=1,00");
    setting("SPED_SALDO_DIFAL_ANTERIOR", "RJ=4,40/1,10");
    setting("SPED_CREDITO_PIS_ANTERIOR", "101 09/2024 0,50");
    const std::string october = fileOf("GerarSpedFiscal/datai=2024-10-01&dataf=2024-10-31");
    EXPECT_EQ(told(), "Primeiro mês da empresa neste sistema (10/2024): saldos informados na tela (ICMS 47,82; ST SP 1,00; "
                      "DIFAL RJ 4,40 e FCP 1,10).");
    // E110: credits 18,00, previous credit 47,82 (field 10): 47,82 + 18,00 = 65,82 carried (field 14).
    EXPECT_EQ(recordsOf(october, "E110"), (std::vector<V>{{"E110", "0,00", "0,00", "0,00", "0,00", "18,00", "0,00", "0,00",
                                                            "0,00", "47,82", "0,00", "0,00", "0,00", "65,82", "0,00"}}))
        << october;
    // E210 of SP: 1,00 brought (field 03) and carried (field 14); E310 of RJ: 4,40 and 1,10
    // brought (03, 13) and carried (11, 21).
    EXPECT_EQ(recordsOf(october, "E210"), (std::vector<V>{{"E210", "0", "1,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",
                                                            "0,00", "0,00", "0,00", "0,00", "1,00", "0,00"}}));
    const auto e310 = recordsOf(october, "E310");
    ASSERT_EQ(e310.size(), 1u) << october;
    EXPECT_EQ(V({e310[0][2], e310[0][10], e310[0][12], e310[0][20]}), V({"4,40", "4,40", "1,10", "1,10"}));
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(october), counted);
    // EFD-Contribuições: September's PIS credit 101 of 0,50 typed, unused (no sale) and carried
    // whole (1100: worked 0,50, available 0,50, final balance 0,50).
    const std::string contributions = fileOf("GerarSpedPisCofins/datai=2024-10-01&dataf=2024-10-31&");
    EXPECT_EQ(told(), "Primeiro mês da empresa neste sistema (10/2024): saldos informados na tela (PIS 101 de 09/2024 0,50).");
    const auto r1100 = recordsOf(contributions, "1100");
    ASSERT_FALSE(r1100.empty()) << contributions;
    EXPECT_EQ(r1100[0], (V{"1100", "092024", "01", "", "101", "0,50", "0,00", "0,50", "0,00", "0,00", "0,00", "0,50", "0,00",
                           "0,00", "0,00", "0,00", "0,00", "0,50"}))
        << contributions;

    // November starts from October's file, and says so; what was typed is not read again.
    const std::string november = fileOf("GerarSpedFiscal/datai=2024-11-01&dataf=2024-11-30");
    EXPECT_EQ(told().rfind("Saldos de 11/2024 vindos do Sped Fiscal de 10/2024 (arquivo SIMULADO_SpedFiscal_", 0), 0u) << told();
    EXPECT_EQ(recordsOf(november, "E110").at(0).at(9), "65,82") << november;
    EXPECT_EQ(recordsOf(november, "E110").at(0).at(13), "65,82") << november;

    // October made again after a second purchase (18,00 more): November's file carries the old
    // balance, and the screen is told to make it again.
    purchase("2024-10-20", 1235);
    const std::string remade = fileOf("GerarSpedFiscal/datai=2024-10-01&dataf=2024-10-31");
    EXPECT_EQ(recordsOf(remade, "E110").at(0).at(13), "83,82") << remade;   // 47,82 + 18,00 x 2
    EXPECT_EQ(told(), "Primeiro mês da empresa neste sistema (10/2024): saldos informados na tela (ICMS 47,82; ST SP 1,00; "
                      "DIFAL RJ 4,40 e FCP 1,10). O arquivo já gerado de 11/2024 começou dos saldos que este mês tinha antes: "
                      "gere esse mês de novo, em ordem, a partir do seguinte a este.");
    fileOf("GerarSpedFiscal/datai=2024-12-01&dataf=2024-12-31");
    fileOf("GerarSpedFiscal/datai=2024-10-01&dataf=2024-10-31");
    EXPECT_NE(told().find("Os arquivos já gerados de 11/2024 e 12/2024 começaram dos saldos que este mês tinha antes"),
              std::string::npos) << told();
    // A later month made is not named by an earlier one's file of another kind.
    fileOf("GerarSpedPisCofins/datai=2024-10-01&dataf=2024-10-31&");
    EXPECT_EQ(told().find("já gerado"), std::string::npos) << told();

    // October's latest file spoilt: November is refused, naming it.
    namespace fs = std::filesystem;
    const fs::path folder = server_->dataDir() / "arquivos_fiscais" / std::to_string(demo_.companyRef);
    const fs::path spoilt = folder / "SIMULADO_SpedFiscal_20241001_zz.txt";
    {
        std::ofstream out(spoilt, std::ios::binary);
        out << "|0000|018|0|01102024|31102024|Loja Exemplo Ltda|11222333000181||SP|110042490114|3550308||A|1|\r\n"
               "|E110|0,00|ilegível|\r\n";
    }
    fs::last_write_time(spoilt, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(refusalOf("GerarSpedFiscal/datai=2024-11-01&dataf=2024-11-30"),
              "ERRO O Sped Fiscal de 10/2024 guardado no servidor (arquivo SIMULADO_SpedFiscal_20241001_zz.txt) não se lê: "
              "gere de novo o Sped Fiscal de 10/2024 e depois o de 11/2024.");
}

// A sale issued at 23:30 of September's last day in São Paulo (dhEmi ...-03:00) while the
// server's own zone is three hours ahead (its row made at 02:30 of 1 October): it is
// September's in every file, and in none of October's.
TEST_F(MesFiscal, VendaNoFimDoUltimoDiaComOServidorAFrente)
{
    clock_ = qv::encodeDateTime(2024, 10, 1, 2, 30, 0, 0);   // the instant, in UTC
    const std::int64_t late = sale("55",
                                   {{"quantidade", 1}, {"valorUnitario", 100.0}, {"valorTotal", 100.0}, {"baseCalculo_Icms", 100.0},
                                    {"valor_Icms", 18.0}, {"valor_Base_PIS_COFINS", 100.0}},
                                   {{{"valorTotal", 100.0}}}, {{"dataCadastro", "2024-10-01T02:30:00.000"}});
    const std::string key = qv::digitsOnly(invoiceOf(late).value("chave", std::string()));
    ASSERT_EQ(key.size(), 44u);
    ASSERT_EQ(key.substr(2, 4), "2409");   // issued in September, in the issuer's zone
    const std::string september = fileOf("GerarSpedFiscal/datai=2024-09-01&dataf=2024-09-30");
    // One sale of 100,00 at 18 %: 18,00 of debits (E110 field 02), 18,00 to pay.
    const auto c100 = recordsOf(september, "C100");
    ASSERT_EQ(c100.size(), 1u) << september;
    EXPECT_EQ(c100[0][8], key);
    EXPECT_EQ(c100[0][9], "30092024");   // DT_DOC
    EXPECT_EQ(recordsOf(september, "E110").at(0).at(1), "18,00") << september;
    EXPECT_EQ(recordsOf(september, "E110").at(0).at(12), "18,00") << september;
    const std::string contributions = fileOf("GerarSpedPisCofins/datai=2024-09-01&dataf=2024-09-30&");
    ASSERT_EQ(recordsOf(contributions, "C100").size(), 1u) << contributions;
    EXPECT_EQ(recordsOf(contributions, "C100")[0][8], key);
    const std::string sintegraSeptember = fileOf("GerarSintegra/datai=2024-09-01&dataf=2024-09-30&registro=;50;&");
    EXPECT_NE(sintegraSeptember.find("\r\n50"), std::string::npos) << sintegraSeptember;

    // October has none of it.
    const std::string october = fileOf("GerarSpedFiscal/datai=2024-10-01&dataf=2024-10-31");
    EXPECT_TRUE(recordsOf(october, "C100").empty()) << october;
    EXPECT_EQ(recordsOf(october, "E110").at(0).at(1), "0,00") << october;
    const std::string sintegraOctober = fileOf("GerarSintegra/datai=2024-10-01&dataf=2024-10-31&registro=;50;&");
    EXPECT_EQ(sintegraOctober.find("\r\n50"), std::string::npos) << sintegraOctober;
}

// The balances read back from a file's block E: the period it closes, the ICMS credit and, per
// state, the ST, DIFAL and poverty fund credits; a file of another period or a line that cannot
// be read gives none.
TEST(SaldosDoArquivo, LidosDoBlocoE)
{
    const std::string file = "|0000|018|0|01022024|29022024|Loja|11222333000181||SP|110042490114|3550308||||A|1|\r\n"
                             "|E110|0,00|0,00|0,00|0,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|18,00|0,00|\r\n"
                             "|E200|SP|01022024|29022024|\r\n"
                             "|E210|1|0,00|7,20|0,00|0,00|0,00|2,17|0,00|0,00|0,00|0,00|0,00|5,03|0,00|\r\n"
                             "|E300|RJ|01022024|29022024|\r\n"
                             "|E310|0|4,40|0,00|0,00|0,00|0,00|0,00|0,00|0,00|4,40|0,00|1,10|0,00|0,00|0,00|0,00|0,00|0,00|"
                             "0,00|1,10|0,00|\r\n";
    const auto b = taxfiles::carriedBalancesOf(file, "29022024");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->icms, Currency::parse("18"));
    EXPECT_EQ(b->st, (std::map<std::string, Currency>{{"SP", Currency::parse("5.03")}}));
    ASSERT_EQ(b->difal.count("RJ"), 1u);
    EXPECT_EQ(b->difal.at("RJ").difal, Currency::parse("4.40"));
    EXPECT_EQ(b->difal.at("RJ").fcp, Currency::parse("1.10"));
    EXPECT_FALSE(taxfiles::carriedBalancesOf(file, "31012024").has_value());   // another period
    std::string bad = file;
    bad.replace(bad.find("|18,00|0,00|\r\n|E200"), 7, "|18.00|");
    EXPECT_FALSE(taxfiles::carriedBalancesOf(bad, "29022024").has_value());
    EXPECT_FALSE(taxfiles::carriedBalancesOf("|E110|0,00|\r\n", "29022024").has_value());   // no 0000 first
    // The IPI credit carried is E520's field 07 (VL_SC_IPI); a balance below zero, or one with a
    // digit past the layout's two decimals, is none.
    const auto ipi = taxfiles::carriedBalancesOf(file + "|E520|0,00|0,00|5,00|0,00|0,00|5,00|0,00|\r\n", "29022024");
    ASSERT_TRUE(ipi.has_value());
    EXPECT_EQ(ipi->ipi, Currency::parse("5"));
    for (const char* odd : {"|E520|0,00|0,00|5,00|0,00|0,00|-5,00|0,00|\r\n", "|E520|0,00|0,00|5,00|0,00|0,00|5,001|0,00|\r\n",
                            "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|\r\n"})   // no field 14
        EXPECT_FALSE(taxfiles::carriedBalancesOf(file + odd, "29022024").has_value()) << odd;
}

// The credits an EFD-Contribuições leaves to the next month, read from its 1100/1500 rows: only
// those with a balance, what was used before and in the month summed; a row that does not add up
// (a credit transferred, field 16) or a file of another period gives none.
TEST(SaldosDoArquivo, CreditosDoBloco1)
{
    const std::string file = "|0000|006|0|||01032024|31032024|Loja|11222333000181|SP|3550308||00|2|\r\n"
                             "|1100|022024|01||101|5,00|0,00|5,00|1,00|0,00|0,00|4,00|4,00|0,00|0,00|0,00|0,00|0,00|\r\n"
                             "|1100|032024|01||201|0,96|0,00|0,96|0,00|0,00|0,00|0,96|0,69|0,00|0,00|0,00|0,00|0,27|\r\n"
                             "|1500|022024|01||101|9,00|0,00|9,00|2,00|1,00|0,00|6,00|3,00|0,00|0,00|0,00|0,00|3,00|\r\n";
    const auto c = taxfiles::carriedCreditsOf(file, "31032024");
    ASSERT_TRUE(c.has_value());
    ASSERT_EQ(c->pis.size(), 1u);   // 101 of February was used up
    EXPECT_EQ(c->pis[0].period, "032024");
    EXPECT_EQ(c->pis[0].code, 201);
    EXPECT_EQ(c->pis[0].discounted, Currency::parse("0.69"));
    EXPECT_EQ(c->pis[0].available, Currency::parse("0.27"));
    ASSERT_EQ(c->cofins.size(), 1u);
    EXPECT_EQ(c->cofins[0].discounted, Currency::parse("5"));   // 2,00 before February and 3,00 in it
    EXPECT_EQ(c->cofins[0].refunded, Currency::parse("1"));
    EXPECT_EQ(c->cofins[0].available, Currency::parse("3"));
    EXPECT_FALSE(taxfiles::carriedCreditsOf(file, "29022024").has_value());
    std::string moved = file;
    moved.replace(moved.find("|0,00|0,00|0,27|"), 16, "|0,10|0,00|0,17|");
    EXPECT_FALSE(taxfiles::carriedCreditsOf(moved, "31032024").has_value());
}

// A sale to a consumer of RJ with DIFAL and its return in the same month: the return's NF-e
// carries the sharing group of the goods given back, its C101 is written, and E310 takes it as a
// credit against the same state.
TEST_F(MesFiscal, DevolucaoDeVendaComDifal)
{
    using V = std::vector<std::string>;
    // 100,00 at 12 % (12,00); DIFAL (20 - 12) % x 100,00 = 8,00 and FCP 2 % x 100,00 = 2,00.
    const Json item{{"quantidade", 1}, {"valorUnitario", 100.0}, {"valorTotal", 100.0}, {"operacao", "6.108"}, {"icms", 12.0},
                    {"baseCalculo_Icms", 100.0}, {"valor_Icms", 12.0}, {"valor_Base_PIS_COFINS", 100.0},
                    {"isICMSPartilhaItem", "Sim"}, {"pERCENTUAL_PARTILHA", 100}, {"iCMS_INTERESTADUAL", 12},
                    {"bC_UF_DESTINO", 100.0}, {"fCP_UF_DESTINO", 2}, {"iCMS_UF_DESTINO", 20}, {"vALOR_FCP_UF_DESTINO", 2.0},
                    {"vALOR_ICMS_UF_DESTINO", 8.0}, {"vALOR_ICMS_UF_REMETENTE", 0}};
    const Json consumer{{"empresa_Ref", 42}, {"empresa_Desc", "Maria da Silva"}, {"cnpj", ""}, {"cpf", "529.982.247-25"},
                        {"inscEstadual", "Não Contribuinte"}, {"estado", "RJ"}, {"cidade", "Rio de Janeiro"},
                        {"cod_Munic", "3304557"}, {"cep", "20010-000"}, {"tipoConsumidor", "1 - Consumidor Final"},
                        {"presencaConsumidor", "2 - Operação não presencial, pela Internet"}, {"cfop_Desc", "6.108 - Venda"}};
    const std::int64_t sold = sale("55", item, {{{"valorTotal", 100.0}}}, consumer);
    Json back = item;
    back["operacao"] = "2.202";
    Json header = consumer;
    header.update({{"cfop_Desc", "2.202 - Devolução de venda"}, {"finalidade", "4 - Devolução"},
                   {"devolucao_Ref", invoiceOf(sold).value("referencia", 0LL)}});
    const std::int64_t returned = sale("55", back, {}, header);
    const std::string returnKey = qv::digitsOnly(invoiceOf(returned).value("chave", std::string()));
    ASSERT_EQ(returnKey.size(), 44u);

    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(text), counted);
    // Each document with its C101: the sale's and the return's, 2,00 of FCP and 8,00 of DIFAL.
    std::map<std::string, V> c101ByKey;
    std::string key;
    for (const std::string& l : linesOfText(text)) {
        const auto f = fieldsOf(l);
        if (f[0] == "C100") key = f[8];
        if (f[0] == "C101") c101ByKey[key] = f;
    }
    EXPECT_EQ(c101ByKey.size(), 2u) << text;
    EXPECT_EQ(c101ByKey[returnKey], (V{"C101", "2,00", "8,00", "0,00"})) << text;
    // E310 of RJ: debits 8,00 (04) and 2,00 (14), the return's credits 8,00 (06) and 2,00 (16):
    // nothing due (08 = 10 = 0,00, 18 = 20 = 0,00), no E316.
    EXPECT_EQ(recordsOf(text, "E300"), (std::vector<V>{{"E300", "RJ", "01032024", "31032024"}})) << text;
    EXPECT_EQ(recordsOf(text, "E310"), (std::vector<V>{{"E310", "1", "0,00", "8,00", "0,00", "8,00", "0,00", "0,00", "0,00",
                                                         "0,00", "0,00", "0,00", "0,00", "2,00", "0,00", "2,00", "0,00",
                                                         "0,00", "0,00", "0,00", "0,00", "0,00"}}))
        << text;
    EXPECT_TRUE(recordsOf(text, "E316").empty()) << text;
}

// An industrial establishment's IPI, month to month: February's purchase with IPI credit, March's
// sale with IPI debited; a shop of another activity writes no IPI settlement.
TEST_F(MesFiscal, IndustrialComIpi)
{
    using V = std::vector<std::string>;
    setting("SPED_FISCAL_IND_ATIV", "0 - Industrial");
    // February: 100,00 of raw material at 18 % of ICMS and 5 % of IPI (5,00), entered with credit
    // (situation 00): E510 of 1102/00, the accounting value 100,00 + 5,00 = 105,00; E520 credits
    // 5,00 (field 04), nothing due, 5,00 carried (field 07).
    purchase("2024-02-05", 1234, {{"cst_Ipi", "00"}, {"ipi", 5.0}, {"baseCalculo_Ipi", 100.0}, {"valor_Ipi", 5.0}});
    const std::string february = fileOf("GerarSpedFiscal/datai=2024-02-01&dataf=2024-02-29");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(february), counted);
    EXPECT_EQ(recordsOf(february, "E500"), (std::vector<V>{{"E500", "0", "01022024", "29022024"}})) << february;
    EXPECT_EQ(recordsOf(february, "E510"), (std::vector<V>{{"E510", "1102", "00", "105,00", "100,00", "5,00"}})) << february;
    EXPECT_EQ(recordsOf(february, "E520"), (std::vector<V>{{"E520", "0,00", "0,00", "5,00", "0,00", "0,00", "5,00", "0,00"}}))
        << february;
    // March: a sale of 27,96 with 10 % of IPI (2,796 -> 2,80), situation 50: E510 of 5102/50 with
    // the accounting value 27,96 + 2,80 = 30,76; E520 from February's 5,00 (field 02) less the
    // debit 2,80 (field 03): 2,20 carried, nothing due.
    sale("55", {{"cst_Ipi", "50"}, {"ipi", 10.0}, {"baseCalculo_Ipi", 27.96}, {"valor_Ipi", 2.8}}, {{{"valorTotal", 30.76}}}, {});
    const std::string march = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    checkAgainstLayout(linesOfText(march), counted);
    EXPECT_EQ(recordsOf(march, "E510"), (std::vector<V>{{"E510", "5102", "50", "30,76", "27,96", "2,80"}})) << march;
    EXPECT_EQ(recordsOf(march, "E520"), (std::vector<V>{{"E520", "5,00", "2,80", "0,00", "0,00", "0,00", "2,20", "0,00"}}))
        << march;
    // Of another activity: no IPI settlement.
    setting("SPED_FISCAL_IND_ATIV", "1 - Outros");
    const std::string other = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    EXPECT_TRUE(recordsOf(other, "E500").empty()) << other;
    EXPECT_TRUE(recordsOf(other, "E520").empty()) << other;
}

// A month with an ST sale and its return, ST to another state and a complementary note.
TEST_F(MesFiscal, DevolucaoComSTEOutroEstado)
{
    using V = std::vector<std::string>;
    // The district of the shop with an accent: the file is ISO 8859-1.
    Json own = get("minhaempresa/").json().at(0);
    own["bairro"] = "Jardim São João";
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    const Json st{{"operacao", "5.403"}, {"cst_Icms", "010"}, {"mva", 43.06}, {"baseCalculo_Icms_St", 40.0}, {"icms_St", 18.0},
                  {"valor_Icms_St", 2.17}};
    // 1. In-state sale with ST: own ICMS 5,03, ST 40,00 x 18 % - 5,03 = 2,17.
    const std::int64_t sold = sale("55", st, {{{"valorTotal", 30.13}}}, {{"cfop_Desc", "5.403 - Venda com ST"}});
    // 2. Its return (1.410): the own ICMS 5,03 comes back as a credit and the ST 2,17 as the ST
    //    returned (E210 field 04), so the ST of the month is nothing to pay.
    Json back = st;
    back["operacao"] = "1.410";
    sale("55", back, {}, {{"cfop_Desc", "1.410 - Devolução de venda com ST"}, {"finalidade", "4 - Devolução"},
                          {"devolucao_Ref", invoiceOf(sold).value("referencia", 0LL)}});
    // 3. Sale with ST to a company of MG: 3,00 of ST retained for MG, collected by operation on
    //    the national guide (obligation 999, revenue 100099), not as the own state's.
    sale("55", {{"operacao", "6.403"}, {"cst_Icms", "010"}, {"icms", 12.0}, {"valor_Icms", 3.36}, {"baseCalculo_Icms_St", 36.0},
                {"icms_St", 18.0}, {"valor_Icms_St", 3.0}},
         {{{"valorTotal", 30.96}}},
         {{"empresa_Ref", 43}, {"empresa_Desc", "Comercio Mineiro Ltda"}, {"cnpj", "45.997.418/0001-53"},
          {"inscEstadual", "0623079040081"}, {"estado", "MG"}, {"cidade", "Belo Horizonte"}, {"cod_Munic", "3106200"},
          {"cep", "30112-000"}, {"cfop_Desc", "6.403 - Venda com ST"}});
    // 4. A complement of the first sale's amounts: situation 06 (complementary document).
    const std::int64_t complement = sale("55", {}, {{{"valorTotal", 27.96}}},
                                         {{"finalidade", "2 - Complementar"}, {"complemento_Ref", invoiceOf(sold).value("referencia", 0LL)}});

    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    const auto lines = linesOfText(text);
    std::map<std::string, int> counted;
    checkAgainstLayout(lines, counted);
    EXPECT_NE(text.find("|Jardim S\xE3o Jo\xE3o|"), std::string::npos) << text;
    // Block B without data between blocks 0 and C.
    std::string blocks;
    for (const std::string& l : lines)
        if (l.size() > 5 && l.substr(2, 4) == "001|") blocks += l.substr(1, 1);
    EXPECT_EQ(blocks, "0BCDEGHK19");
    EXPECT_EQ(recordsOf(text, "B001"), (std::vector<V>{{"B001", "1"}}));
    EXPECT_EQ(recordsOf(text, "B990"), (std::vector<V>{{"B990", "2"}}));
    // The complement's C100 by its key: situation 06.
    bool found = false;
    for (const V& c : recordsOf(text, "C100"))
        if (c.size() > 8 && c[8] == invoiceOf(complement).value("chave", "")) {
            found = true;
            EXPECT_EQ(c[5], "06");
        }
    EXPECT_TRUE(found) << text;
    // ST: SP retained 2,17 and returned 2,17 (11 = 08 - 04 = 0, nothing due, no E250 for SP);
    // MG 3,00 retained and due.
    EXPECT_EQ(recordsOf(text, "E200"), (std::vector<V>{{"E200", "MG", "01032024", "31032024"}, {"E200", "SP", "01032024", "31032024"}}));
    EXPECT_EQ(recordsOf(text, "E210"),
              (std::vector<V>{{"E210", "1", "0,00", "0,00", "0,00", "0,00", "0,00", "3,00", "0,00", "0,00", "3,00", "0,00", "3,00",
                               "0,00", "0,00"},
                              {"E210", "1", "0,00", "2,17", "0,00", "0,00", "0,00", "2,17", "0,00", "0,00", "0,00", "0,00", "0,00",
                               "0,00", "0,00"}}))
        << text;
    const auto e250 = recordsOf(text, "E250");
    ASSERT_EQ(e250.size(), 1u) << text;
    EXPECT_EQ(V(e250[0].begin(), e250[0].begin() + 3), (V{"E250", "999", "3,00"}));
    EXPECT_EQ(e250[0][4], "100099");
    // ICMS: debits 5,03 + 3,36 + 5,03 (the complement); credit 5,03 of the return: 8,39 to pay.
    ASSERT_EQ(recordsOf(text, "E110").size(), 1u);
    EXPECT_EQ(recordsOf(text, "E110")[0][1], "13,42");
    EXPECT_EQ(recordsOf(text, "E110")[0][5], "5,03");
    EXPECT_EQ(recordsOf(text, "E110")[0][12], "8,39");
}

// The cumulative regime, detailed by document: a sale returned comes off the contribution's
// base and its entry is declared without credit.
TEST_F(MesFiscal, DevolucaoNoRegimeCumulativo)
{
    using V = std::vector<std::string>;
    setting("SPED_COD_INC_TRIB", "2 - Escrituração de operações com incidência exclusivamente no regime cumulativo");
    setting("SPED_IND_REG_CUM", "9 - Regime de Competência - Escrituração detalhada");
    const Json cumulative{{"pis", 0.65}, {"cofins", 3.0}, {"quantidade", 1}};
    // Sales of 2.026,00 and 100,00 at 0,65 % and 3 %; the second returned whole (1.202).
    Json big = cumulative, small = cumulative;
    big.update({{"valorUnitario", 2026.0}, {"valorTotal", 2026.0}, {"baseCalculo_Icms", 2026.0}, {"valor_Icms", 364.68},
                {"valor_Base_PIS_COFINS", 2026.0}});
    small.update({{"valorUnitario", 100.0}, {"valorTotal", 100.0}, {"baseCalculo_Icms", 100.0}, {"valor_Icms", 18.0},
                  {"valor_Base_PIS_COFINS", 100.0}});
    sale("55", big, {{{"valorTotal", 2026.0}}}, {});
    const std::int64_t returned = sale("55", small, {{{"valorTotal", 100.0}}}, {});
    Json back = small;
    back["operacao"] = "1.202";
    const std::int64_t entry = sale("55", back, {}, {{"cfop_Desc", "1.202 - Devolução de venda"}, {"finalidade", "4 - Devolução"},
                                                     {"devolucao_Ref", invoiceOf(returned).value("referencia", 0LL)}});
    const std::string text = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    // The return's item: situation 98 (another entry), no base, rate or amount.
    const auto c170 = recordsOf(text, "C170");
    ASSERT_EQ(c170.size(), 3u) << text;
    EXPECT_EQ(V(c170[2].begin() + 24, c170[2].end()),
              (V{"98", "0,00", "", "", "", "0,00", "98", "0,00", "", "", "", "0,00", ""}))
        << text;
    // Base 2.026,00 + 100,00 = 2.126,00 less the 100,00 returned (VL_AJUS_REDUC_BC, with its
    // M215: reduction 0, returns 02, the document) = 2.026,00; PIS 2.026,00 x 0,65 % = 13,169 ->
    // 13,17 and COFINS 2.026,00 x 3 % = 60,78, to collect by the cumulative codes 8109-02 and
    // 2172-01 in field 12.
    const std::string day = "10032024", number = std::to_string(invoiceOf(entry).value("numero", 0));
    EXPECT_EQ(recordsOf(text, "M210"), (std::vector<V>{{"M210", "51", "2126,00", "2126,00", "0,00", "100,00", "2026,00", "0,6500",
                                                         "", "", "13,17", "0,00", "0,00", "", "", "13,17"}}))
        << text;
    EXPECT_EQ(recordsOf(text, "M215"),
              (std::vector<V>{{"M215", "0", "100,00", "02", number, "Devolu\xE7\xE3o de venda", day, "", "11222333000181", ""}}));   // ISO 8859-1
    EXPECT_EQ(recordsOf(text, "M610"), (std::vector<V>{{"M610", "51", "2126,00", "2126,00", "0,00", "100,00", "2026,00", "3,0000",
                                                         "", "", "60,78", "0,00", "0,00", "", "", "60,78"}}));
    EXPECT_EQ(recordsOf(text, "M615").size(), 1u);
    EXPECT_EQ(recordsOf(text, "M205"), (std::vector<V>{{"M205", "12", "810902", "13,17"}}));
    EXPECT_EQ(recordsOf(text, "M605"), (std::vector<V>{{"M605", "12", "217201", "60,78"}}));
    EXPECT_TRUE(recordsOf(text, "M100").empty());
}

// A supplier's note with the poverty fund and IPI, an NFC-e of two alike items and an export.
TEST_F(MesFiscal, CompraComFcpIpiENfceDeDoisItens)
{
    using V = std::vector<std::string>;
    // The purchase: ICMS 18,00 and the fund 2,00 (C170 and C190 both 20,00); IPI 5,00 of the
    // supplier's taxed exit (50) enters as another entry (49), the shop taking no IPI credit;
    // PIS and COFINS at 1,65 % and 7,6 % beside their base.
    purchase("2024-03-05", 1234, {{"valor_Fcp", 2.0}, {"cst_Ipi", "50"}, {"baseCalculo_Ipi", 100.0}, {"ipi", 5.0}, {"valor_Ipi", 5.0}});
    // An NFC-e of two items of the same CFOP, situations and rates: one C175 of 27,96 x 2.
    const Json second{{"itemSequencial", 2}, {"produto_Ref", 8}, {"produto_Desc", "Fita adesiva"}, {"quantidade", 2},
                      {"valorUnitario", 13.98}, {"valorTotal", 27.96}, {"unidade", "UN"}, {"ncm", "39191000"}, {"operacao", "5.102"},
                      {"cst_Icms", "000"}, {"icms", 18.0}, {"baseCalculo_Icms", 27.96}, {"valor_Icms", 5.03}, {"cst_Pis", "01"},
                      {"pis", 1.65}, {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", 27.96}};
    sale("65", {}, {{{"valorTotal", 55.92}}}, {{"cpf", "529.982.247-25"}}, {second});
    // A sale to a company, of a shop that pays no IPI.
    sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    // An export (7.102): block 1 says the month had exports (1010 IND_EXP "S").
    sale("55", {{"operacao", "7.102"}, {"cst_Icms", "041"}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0}},
         {{{"valorTotal", 27.96}}}, {{"cfop_Desc", "7.102 - Exportação"}});

    const std::string fiscal = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(fiscal), counted);
    const auto c170 = recordsOf(fiscal, "C170");
    ASSERT_EQ(c170.size(), 1u) << fiscal;
    EXPECT_EQ(c170[0][14], "20,00");   // VL_ICMS, the fund with it
    EXPECT_EQ(c170[0][19], "49");      // CST_IPI
    EXPECT_EQ(V(c170[0].begin() + 24, c170[0].begin() + 36),
              (V{"50", "100,00", "1,6500", "", "", "1,65", "50", "100,00", "7,6000", "", "", "7,60"}));
    ASSERT_EQ(recordsOf(fiscal, "1010").size(), 1u);
    EXPECT_EQ(recordsOf(fiscal, "1010")[0][1], "S");
    bool entry = false;
    for (const V& c : recordsOf(fiscal, "C190"))
        if (c[2] == "1102") {
            entry = true;
            EXPECT_EQ(c[6], "20,00") << fiscal;   // the same as its C170
        }
    EXPECT_TRUE(entry) << fiscal;

    const std::string contribuicoes = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    const auto c175 = recordsOf(contribuicoes, "C175");
    ASSERT_EQ(c175.size(), 1u) << contribuicoes;
    EXPECT_EQ(V(c175[0].begin(), c175[0].begin() + 7), (V{"C175", "5102", "55,92", "0,00", "01", "55,92", "1,6500"}));
    // CST_IPI: empty on the sales' items (the shop pays none), 49 on the purchase's.
    std::vector<std::string> ipi;
    for (const V& c : recordsOf(contribuicoes, "C170")) ipi.push_back(c[19]);
    EXPECT_EQ(ipi, (V{"", "", "49"})) << contribuicoes;
}

// The settings as the two request screens store them, read as each file means them.
TEST_F(MesFiscal, ConfiguracoesDasDuasTelas)
{
    // The accountant's city code as the SPED Fiscal screen saves it: a number.
    Json own = get("minhaempresa/").json().at(0);
    own["contador_CodMunic"] = 3550308;
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    struct Case {
        const char* stored;    // SPED_IND_ATIV as a screen stored it when both shared that key
        const char* ownFiscal, *ownContributions;   // what each screen stores under its own key now
        const char* fiscal;    // 0000 IND_ATIV of the SPED Fiscal (0 industrial, 1 other)
        const char* contributions;   // of the EFD-Contribuições (0 industrial, 1 services, 2 commerce...)
    };
    for (const Case& c : {Case{"2 - Atividade de comércio", "", "", "1", "2"}, Case{"1 - Outros", "", "", "1", "2"},
                          Case{"1 - Prestador de serviços", "", "", "1", "1"}, Case{"0 - Industrial", "", "", "0", "0"},
                          // A service provider whose SPED Fiscal screen saved "1 - Outros" stays a service
                          // provider in its EFD-Contribuições; each file reads its own key first.
                          Case{"1 - Outros", "1 - Outros", "1 - Prestador de serviços", "1", "1"},
                          Case{"2 - Atividade de comércio", "0 - Industrial", "0 - Industrial ou equiparado a industrial", "0", "0"}}) {
        SCOPED_TRACE(c.stored);
        setting("SPED_IND_ATIV", c.stored);
        setting("SPED_FISCAL_IND_ATIV", c.ownFiscal);
        setting("SPED_CONTRIBUICOES_IND_ATIV", c.ownContributions);
        const std::string fiscal = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
        const std::string contributions = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
        ASSERT_EQ(recordsOf(fiscal, "0000").size(), 1u) << fiscal;
        EXPECT_EQ(recordsOf(fiscal, "0000")[0][14], c.fiscal);
        EXPECT_EQ(recordsOf(fiscal, "0002").size(), std::string(c.fiscal) == "0" ? 1u : 0u);
        ASSERT_EQ(recordsOf(contributions, "0000").size(), 1u) << contributions;
        EXPECT_EQ(recordsOf(contributions, "0000")[0][13], c.contributions);
        // 0100 COD_MUN, the last field of both.
        EXPECT_EQ(recordsOf(fiscal, "0100").at(0).back(), "3550308");
        EXPECT_EQ(recordsOf(contributions, "0100").at(0).back(), "3550308");
        // The accountant has no CEP nor phone: both files leave them empty (fields 06 and 11), not zeros.
        EXPECT_EQ(recordsOf(fiscal, "0100").at(0).at(5), "");
        EXPECT_EQ(recordsOf(fiscal, "0100").at(0).at(10), "");
        EXPECT_EQ(recordsOf(contributions, "0100").at(0).at(5), "");
        EXPECT_EQ(recordsOf(contributions, "0100").at(0).at(10), "");
        // Homologation: the participant by the invoice's name, not the authority's test text.
        EXPECT_EQ(recordsOf(fiscal, "0150").at(0).at(2), "Cliente Exemplo SA");
        EXPECT_EQ(recordsOf(contributions, "0150").at(0).at(2), "Cliente Exemplo SA");
    }
}

// An invoice row made long before the document is issued belongs to the month of its issue.
TEST_F(MesFiscal, NotaCriadaMuitoAntesDaEmissao)
{
    // Made on 15/01/2024, issued on 10/03/2024 (the authority's clock).
    const std::int64_t late = sale("55", {}, {{{"valorTotal", 27.96}}}, {{"dataCadastro", "2024-01-15T09:00:00.000"}});
    const std::string key = invoiceOf(late).value("chave", "");
    ASSERT_EQ(key.substr(2, 4), "2403");
    // And one made within the days before the month, issued in it too.
    const std::int64_t nearer = sale("55", {}, {{{"valorTotal", 27.96}}}, {{"dataCadastro", "2024-02-20T09:00:00.000"}});
    const std::string nearerKey = invoiceOf(nearer).value("chave", "");
    ASSERT_EQ(nearerKey.substr(2, 4), "2403");
    auto keysOf = [&](const std::string& text) {
        std::vector<std::string> keys;
        for (const auto& c : recordsOf(text, "C100")) keys.push_back(c.at(8));
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::vector<std::string> both{key, nearerKey};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(keysOf(fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31")), both);
    EXPECT_EQ(keysOf(fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&")), both);
    EXPECT_TRUE(keysOf(fileOf("GerarSpedFiscal/datai=2024-02-01&dataf=2024-02-29")).empty());
    EXPECT_TRUE(keysOf(fileOf("GerarSpedFiscal/datai=2024-01-01&dataf=2024-01-31")).empty());
}

// A month of more documents than are read at once: every one declared once, in number order,
// and of two unreadable stored XMLs far apart the one met first in the rows is the one refused.
TEST_F(MesFiscal, MesDeMuitasNotas)
{
    constexpr int kSales = 300;
    std::vector<std::int64_t> records;
    for (int i = 0; i < kSales; ++i)
        records.push_back(sale("55", {}, {{{"valorTotal", 27.96}}}, {}));
    const std::string request = "GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31";
    std::vector<std::int64_t> numbers;
    for (const auto& c : recordsOf(fileOf(request), "C100"))
        numbers.push_back(std::stoll(c.at(7)));   // NUM_DOC
    std::vector<std::int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(numbers, sorted);
    EXPECT_EQ(std::set<std::int64_t>(numbers.begin(), numbers.end()).size(), std::size_t(kSales));

    // The stored answer of an invoice spoiled as a failing disk would leave it.
    const TableInfo& xmlTable = *findTable("repositorioxml");
    Author admin;
    admin.company = demo_.companyRef;
    admin.user = demo_.userRef;
    auto spoil = [&](std::int64_t record, bool spoiled) {
        const Json nf = invoiceOf(record);
        const Json row = get("RepositorioXML/codnotafiscal=" + std::to_string(nf.value("referencia", std::int64_t(0))) +
                             "&tipo=Retorno_NFE&")
                             .json()
                             .back();
        std::string xml = row.value("xml", std::string());
        xml = spoiled ? xml.substr(0, xml.size() / 2) : xml;
        return std::pair{row.value("referencia", std::int64_t(0)), xml};
    };
    const auto early = spoil(records[20], false), late = spoil(records[280], false);
    const auto earlyBad = spoil(records[20], true), lateBad = spoil(records[280], true);
    const auto named = [&](std::int64_t record) {
        return "ERRO A NF-e " + std::to_string(invoiceOf(record).value("numero", std::int64_t(0))) +
               " (série 1) tem um XML guardado que não se lê (";
    };
    ASSERT_TRUE(server_->records().update(admin, xmlTable, lateBad.first, {{"xml", lateBad.second}}));
    ASSERT_TRUE(server_->records().update(admin, xmlTable, earlyBad.first, {{"xml", earlyBad.second}}));
    EXPECT_EQ(refusalOf(request).substr(0, named(records[20]).size()), named(records[20]));
    ASSERT_TRUE(server_->records().update(admin, xmlTable, early.first, {{"xml", early.second}}));
    EXPECT_EQ(refusalOf(request).substr(0, named(records[280]).size()), named(records[280]));
    ASSERT_TRUE(server_->records().update(admin, xmlTable, late.first, {{"xml", late.second}}));
    EXPECT_EQ(recordsOf(fileOf(request), "C100").size(), std::size_t(kSales));
}

// The month's invoices made between rows of a later month, one by one: no run of keys long enough
// to be read as a range, every key looked up. Every one of the month's is declared, none of the
// others.
TEST_F(MesFiscal, NotasDoMesEntreNotasDeOutroMes)
{
    constexpr int kEach = 70;
    for (int i = 0; i < kEach; ++i) {
        sale("55", {}, {{{"valorTotal", 27.96}}}, {});
        sale("55", {}, {{{"valorTotal", 27.96}}}, {{"dataCadastro", "2024-05-15T09:00:00.000"}});
    }
    EXPECT_EQ(recordsOf(fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31"), "C100").size(), std::size_t(kEach));
    EXPECT_EQ(recordsOf(fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&"), "C100").size(), std::size_t(kEach));
}

// The inventory at a past date is today's stock less every movement since: the records that
// moved stock after the day as well as the adjustments.
TEST_F(MesFiscal, InventarioNumaDataPassada)
{
    using V = std::vector<std::string>;
    Author admin;
    admin.company = demo_.companyRef;
    admin.user = demo_.userRef;
    // 11 on hand today: 10 on 29/02, 2 sold on 05/03 and 3 bought on 06/03 (saved as they moved).
    const std::int64_t copo = server_->records().insert(admin, *findTable("produto"),
                                                        {{"descricao", "Copo descartavel"}, {"unidade", "UN"}, {"estoque", 11},
                                                         {"custoMedio", 2.5}, {"ncm", "39241000"}, {"status", "Ativo"}});
    for (const auto& [kind, quantity, day] : {std::tuple{"C", 2, "2024-03-05"}, std::tuple{"D", 3, "2024-03-06"}}) {
        const std::int64_t record = ++lastRecord_;
        insert("registro", {{"parcela_Ref", record}, {"numeroParcela", 1}, {"tipoRegistro", kind}, {"modeloRegistro", "IT"},
                            {"movimentaEstoque", "Sim"}, {"valorTotal", 2.5 * quantity}, {"dataCadastro", std::string(day) + "T10:00:00.000"}});
        insert("registro_item", {{"registro_Ref", record}, {"itemSequencial", 1}, {"produto_Ref", copo}, {"quantidade", quantity},
                                 {"valorUnitario", 2.5}, {"valorTotal", 2.5 * quantity}, {"unidade", "UN"}});
    }
    setting("SPED_GERAR_INVENTARIO", "S");
    setting("SPED_DATA_INVENTARIO", "29/02/2024");
    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    // 11 - 3 + 2 = 10 at 2,50: 25,00.
    EXPECT_EQ(recordsOf(text, "H005"), (std::vector<V>{{"H005", "29022024", "25,00", "01"}})) << text;
    EXPECT_EQ(recordsOf(text, "H010"),
              (std::vector<V>{{"H010", std::to_string(copo), "UN", "10,000", "2,500000", "25,00", "0", "", "", "", ""}}));
}

// A Simples Nacional supplier's note, and a Simples Nacional company's own files.
TEST_F(MesFiscal, SimplesNacional)
{
    // The supplier's CSOSN 101 with origin 0 ("0101"): taxed with credit is the situation 090 in
    // every file (three digits: origin and the table's code), never "010" (which is ST).
    purchase("2024-03-05", 1234, {{"cst_Icms", "0101"}, {"baseCalculo_Icms", 0}, {"icms", 0}, {"valor_Icms", 0}});
    const std::string fiscal = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    ASSERT_EQ(recordsOf(fiscal, "C170").size(), 1u) << fiscal;
    EXPECT_EQ(recordsOf(fiscal, "C170")[0][9], "090");   // CST_ICMS
    EXPECT_EQ(recordsOf(fiscal, "C190").at(0).at(1), "090");
    // Goods for resale (1.102): item type 00.
    EXPECT_EQ(recordsOf(fiscal, "0200").at(0).at(6), "00");
    const std::string sintegra = fileOf("GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;54;&datainventario=2023-12-31&&"
                                        "operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&");
    std::vector<std::string> r54;
    for (const std::string& l : linesOfText(sintegra))
        if (l.rfind("54", 0) == 0) r54.push_back(l.substr(31, 3));
    EXPECT_EQ(r54, std::vector<std::string>{"090"}) << sintegra;
    const std::string contribuicoes = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    EXPECT_EQ(recordsOf(contribuicoes, "C170").at(0).at(9), "090");

    // The shop itself in the Simples Nacional: no EFD-Contribuições, saying why.
    Json own = get("minhaempresa/").json().at(0);
    own["regime"] = "Simples Nacional";
    ASSERT_EQ(post("minhaempresa", own).status, 200);
    EXPECT_EQ(get("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&").json()[0].value("conteudo", ""),
              "ERRO Empresa do Simples Nacional é dispensada da EFD-Contribuições (IN RFB 1.252/2012, art. 5º): as "
              "contribuições vão no PGDAS-D. Se a empresa saiu do Simples, corrija o regime no cadastro da empresa antes de "
              "gerar o arquivo.");
}

// A participant or item without what the layout requires stops the file, saying what to fill.
TEST_F(MesFiscal, CampoObrigatorioVazio)
{
    // A supplier registered without its municipality.
    supplier_ = insert("empresa", {{"razaoSocial", "Atacado Sem Cidade Ltda"}, {"cnpj", "60.701.190/0001-04"}, {"status", "Ativo"}});
    insert("empresa_endereco", {{"empresa_Ref", supplier_}, {"tipo", "Principal"}, {"logradouro", "Rua do Porto"},
                                {"estado", "SP"}, {"status", "Ativo"}});
    purchase("2024-03-05", 1234);
    EXPECT_EQ(get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31").json()[0].value("conteudo", ""),
              "ERRO O registro 0150 (código " + std::to_string(supplier_) +
                  ") do Sped Fiscal ficaria sem o campo COD_MUN (Código do município do participante), que é obrigatório: "
                  "preencha-o no cadastro de onde ele vem e gere o arquivo de novo.");

    // The company's own registration (0000, 0005) and its accountant (0100), each member left
    // empty in turn: the record, the field and where to fill it.
    struct Case {
        const char* member;    // of Minha Empresa
        const char* message;   // after "ERRO "
    };
    const std::string company = "preencha-o no cadastro Minha Empresa e gere o arquivo de novo.";
    const std::string accountant = "preencha-o em \"Dados do Contador\" na tela de geração do Sped Fiscal e gere o arquivo de novo.";
    const std::pair<Case, std::string> cases[] = {
        {{"razaoSocial", "O registro 0000 (a empresa) do Sped Fiscal ficaria sem o campo NOME (Nome empresarial da entidade)"}, company},
        {{"uf", "O registro 0000 (a empresa) do Sped Fiscal ficaria sem o campo UF (Sigla da unidade da federação da entidade)"}, company},
        // Neither CNPJ nor CPF: the company is known by one of them.
        {{"cnpjCpf", "O registro 0000 (a empresa) do Sped Fiscal ficaria sem o campo CNPJ (Número de inscrição da entidade no "
                     "CNPJ)"}, company},
        {{"nomeFantasia", "O registro 0005 (a empresa) do Sped Fiscal ficaria sem o campo FANTASIA (Nome de fantasia associado ao "
                          "nome empresarial)"}, company},
        {{"bairro", "O registro 0005 (a empresa) do Sped Fiscal ficaria sem o campo BAIRRO (Bairro em que o imóvel está situado)"}, company},
        {{"contador_Nome", "O registro 0100 (o contabilista) do Sped Fiscal ficaria sem o campo NOME (Nome do contabilista)"}, accountant},
        {{"contador_Crc", "O registro 0100 (o contabilista) do Sped Fiscal ficaria sem o campo CRC (Número de inscrição do "
                          "contabilista no Conselho Regional de Contabilidade)"}, accountant},
        {{"contador_Email", "O registro 0100 (o contabilista) do Sped Fiscal ficaria sem o campo EMAIL (Endereço do correio "
                            "eletrônico)"}, accountant},
    };
    const Json own = get("minhaempresa/").json().at(0);
    for (const auto& [c, fill] : cases) {
        SCOPED_TRACE(c.member);
        Json blank = own;
        blank[c.member] = "";
        ASSERT_EQ(post("minhaempresa", blank).status, 200);
        EXPECT_EQ(get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31").json()[0].value("conteudo", ""),
                  "ERRO " + std::string(c.message) + ", que é obrigatório: " + fill);
        ASSERT_EQ(post("minhaempresa", own).status, 200);
    }
}

// The non-cumulative regime: a sale returned is a credit of the return (nature 12).
TEST_F(MesFiscal, DevolucaoNoRegimeNaoCumulativo)
{
    using V = std::vector<std::string>;
    const std::int64_t returned = sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    Json back{{"operacao", "1.202"}};
    sale("55", back, {}, {{"cfop_Desc", "1.202 - Devolução de venda"}, {"finalidade", "4 - Devolução"},
                          {"devolucao_Ref", invoiceOf(returned).value("referencia", 0LL)}});
    const std::string text = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    // The return's item with the credit situation 50; the credit 27,96 x 1,65 % = 0,46 and
    // 27,96 x 7,6 % = 2,12, taken whole against the sale's 0,46 and 2,12: nothing to collect.
    const auto c170 = recordsOf(text, "C170");
    ASSERT_EQ(c170.size(), 2u) << text;
    EXPECT_EQ(c170[1][24], "50");
    EXPECT_EQ(c170[1][30], "50");
    EXPECT_EQ(recordsOf(text, "M105"), (std::vector<V>{{"M105", "12", "50", "27,96", "", "27,96", "27,96", "", "", ""}})) << text;
    const auto m100 = recordsOf(text, "M100");
    ASSERT_EQ(m100.size(), 1u) << text;
    EXPECT_EQ(V(m100[0].begin(), m100[0].begin() + 8), (V{"M100", "101", "0", "27,96", "1,6500", "", "", "0,46"}));
    EXPECT_EQ(recordsOf(text, "M200").at(0).at(7), "0,00");   // VL_CONT_NC_REC
    EXPECT_EQ(recordsOf(text, "M600").at(0).at(7), "0,00");
    EXPECT_TRUE(recordsOf(text, "M205").empty());
}

// Numbers voided at the authority are declared in the month they were voided: one C100 each
// with situation 05, by model, series and number alone.
TEST_F(MesFiscal, NumeracaoInutilizada)
{
    using V = std::vector<std::string>;
    Answer voided = rel("InutilizarNotaFiscalFSCLista/idi=20&idf=22&serie=1&modelo=55&motivo=Numeracao%20pulada%20por%20falha");
    ASSERT_EQ(voided.status, 200) << voided.body;
    ASSERT_NE(voided.body.find("homologada"), std::string::npos) << voided.body;
    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(text), counted);
    std::vector<V> c100;
    for (const V& c : recordsOf(text, "C100")) c100.push_back(V(c.begin(), c.begin() + 10));
    EXPECT_EQ(c100, (std::vector<V>{{"C100", "1", "0", "", "55", "05", "1", "20", "", ""},
                                    {"C100", "1", "0", "", "55", "05", "1", "21", "", ""},
                                    {"C100", "1", "0", "", "55", "05", "1", "22", "", ""}}))
        << text;
    EXPECT_EQ(recordsOf(text, "C001"), (std::vector<V>{{"C001", "0"}}));
    EXPECT_TRUE(recordsOf(fileOf("GerarSpedFiscal/datai=2024-02-01&dataf=2024-02-29"), "C100").empty());
    // Sintegra: one record 50 per number voided, the company's own CNPJ, registration and state,
    // the day the voiding was accepted (10/03/2024), no CFOP nor amounts, situation 4; record 90
    // counts them (3 of 50, 3 + 10, 11 and 90 = 6 lines).
    const std::string sintegra = fileOf("GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;&");
    std::vector<std::string> r50;
    for (const std::string& l : linesOfText(sintegra))
        if (l.rfind("50", 0) == 0) r50.push_back(l);
    std::vector<std::string> expected;
    for (const char* n : {"000020", "000021", "000022"})
        expected.push_back(std::string("50" "11222333000181" "110042490114  " "20240310" "SP" "55" "1  ") + n + "0000" "P" +
                           std::string(65, '0') + "0000" "4");
    EXPECT_EQ(r50, expected) << sintegra;
    EXPECT_NE(sintegra.find("50" "00000003" "99" "00000006"), std::string::npos) << sintegra;
}

// Items entered without a product of the registration: each its own item, under its own NCM, in
// both files that declare items (not all "0" under the first one's NCM); bought again, the same code.
TEST_F(MesFiscal, ItemSemProdutoCadastrado)
{
    using V = std::vector<std::string>;
    purchase("2024-03-05", 1234, {{"produto_Ref", 0}, {"produto_Desc", "Copo de vidro"}, {"ncm", "70133700"}, {"unidade", "UN"}});
    purchase("2024-03-06", 1235, {{"produto_Ref", 0}, {"produto_Desc", "Prato raso"}, {"ncm", "69120000"}, {"unidade", "UN"}});
    purchase("2024-03-07", 1236, {{"produto_Ref", 0}, {"produto_Desc", "Copo de vidro"}, {"ncm", "70133700"}, {"unidade", "UN"}});
    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(text), counted);
    std::map<std::string, std::string> ncmOf;   // 0200: code -> NCM
    for (const V& r : recordsOf(text, "0200")) ncmOf[r.at(1)] = r.at(7);
    ASSERT_EQ(ncmOf.size(), 2u) << text;
    EXPECT_EQ(ncmOf.count("0"), 0u) << text;
    std::vector<std::string> c170;   // the item of each entry, in note order
    for (const V& r : recordsOf(text, "C170")) c170.push_back(r.at(2));
    ASSERT_EQ(c170.size(), 3u) << text;
    EXPECT_EQ(c170[0], c170[2]);   // the same item bought again
    EXPECT_NE(c170[0], c170[1]);
    EXPECT_EQ(ncmOf.at(c170[0]), "70133700");
    EXPECT_EQ(ncmOf.at(c170[1]), "69120000");
    const std::string contributions = fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&");
    std::set<std::string> declared;
    for (const V& r : recordsOf(contributions, "0200")) declared.insert(r.at(1));
    EXPECT_EQ(declared, (std::set<std::string>{c170[0], c170[1]})) << contributions;
}

// The type of an item by what it was bought for.
TEST_F(MesFiscal, TipoDoItemPelaEntrada)
{
    purchase("2024-03-05", 1234, {{"operacao", "1.556"}, {"produto_Ref", 11}});   // use and consumption: 07
    purchase("2024-03-05", 1235, {{"operacao", "1.551"}, {"produto_Ref", 12}});   // fixed assets: 08
    purchase("2024-03-05", 1236, {{"operacao", "1.101"}, {"produto_Ref", 13}});   // raw material: 01
    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, std::string> types;
    for (const auto& r : recordsOf(text, "0200")) types[r.at(1)] = r.at(6);
    EXPECT_EQ(types, (std::map<std::string, std::string>{{"11", "07"}, {"12", "08"}, {"13", "01"}})) << text;
}

// A product bought in another unit than its registration's says the conversion (0220).
TEST_F(MesFiscal, ProdutoCompradoEmOutraUnidade)
{
    using V = std::vector<std::string>;
    Author admin;
    admin.company = demo_.companyRef;
    admin.user = demo_.userRef;
    const std::int64_t copo = server_->records().insert(admin, *findTable("produto"),
                                                        {{"descricao", "Copo descartavel"}, {"unidade", "UN"}, {"ncm", "39241000"},
                                                         {"status", "Ativo"}});
    // Bought by the unit once and by the box of 50 once: 2 boxes are 100 units.
    purchase("2024-03-05", 1234, {{"produto_Ref", copo}, {"unidade", "UN"}});
    purchase("2024-03-06", 1235, {{"produto_Ref", copo}, {"unidade", "CX"}, {"quantidade", 100}, {"quantidade_Nota_Fiscal", 2},
                                  {"valorUnitario", 50.0}});
    const std::string text = fileOf("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    std::map<std::string, int> counted;
    checkAgainstLayout(linesOfText(text), counted);   // 0220 below its 0200
    EXPECT_EQ(recordsOf(text, "0190").size(), 2u);
    ASSERT_EQ(recordsOf(text, "0200").size(), 1u) << text;
    EXPECT_EQ(recordsOf(text, "0200")[0][5], "UN");   // the registration's unit
    EXPECT_EQ(recordsOf(text, "0220"), (std::vector<V>{{"0220", "CX", "50,000000", ""}})) << text;
}

// Credits shared between kinds of revenue (situations 53 to 56), apportioned by the month's gross
// revenue, and the credit the month cannot take carried to the next one.
TEST_F(MesFiscal, CreditoComumRateadoEmMesesSeguidos)
{
    using V = std::vector<std::string>;
    // March's revenue, 300,00: 100,00 taxed (PIS/COFINS 01), 100,00 at zero rate (06) and 100,00
    // exported (7.102, 08), each a third.
    const Json one{{"quantidade", 1}, {"valorUnitario", 100.0}, {"valorTotal", 100.0}, {"baseCalculo_Icms", 100.0},
                   {"valor_Icms", 18.0}, {"valor_Base_PIS_COFINS", 100.0}};
    sale("55", one, {{{"valorTotal", 100.0}}}, {});
    Json zero = one;
    zero.update({{"cst_Pis", "06"}, {"pis", 0}, {"cst_Cofins", "06"}, {"cofins", 0}, {"valor_Base_PIS_COFINS", 0}});
    sale("55", zero, {{{"valorTotal", 100.0}}}, {});
    Json exported = zero;
    exported.update({{"operacao", "7.102"}, {"cst_Icms", "041"}, {"icms", 0}, {"baseCalculo_Icms", 0}, {"valor_Icms", 0},
                     {"cst_Pis", "08"}, {"cst_Cofins", "08"}});
    sale("55", exported, {{{"valorTotal", 100.0}}}, {{"cfop_Desc", "7.102 - Exportação"}});
    // Goods for resale (nature 01) bought with shared credits: 100,00 of situation 56 (all three
    // kinds) and 50,00 of 53 (taxed and untaxed in the home market only).
    purchase("2024-03-05", 1234, {{"cst_Pis", "56"}, {"cst_Cofins", "56"}});
    purchase("2024-03-06", 1235, {{"cst_Pis", "53"}, {"cst_Cofins", "53"}, {"valorUnitario", 5.0}, {"valorTotal", 50.0},
                                  {"baseCalculo_Icms", 50.0}, {"valor_Icms", 9.0}, {"pis", 0.83}, {"cofins", 3.8},
                                  {"valor_Base_PIS_COFINS", 50.0}});

    // Appropriated directly (the default) the parts would come from cost accounting: refused.
    const std::string march = "GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&";
    EXPECT_EQ(get(march).json()[0].value("conteudo", ""),
              "ERRO O item da nota 1234 tem o CST 56 (crédito comum a receitas de tipos diferentes), que pede o rateio do "
              "crédito entre as receitas do mês: pela apropriação direta a parte de cada receita vem da contabilidade de "
              "custos, que este servidor não tem. Escolha \"2 - Método de Rateio Proporcional (Receita Bruta)\" em \"Método "
              "de apropriação de créditos\" na tela da EFD-Contribuições e gere de novo, ou informe no item o CST 50, 51 ou "
              "52 conforme a receita a que o crédito se vincula.");

    setting("SPED_IND_APRO_CRED", "2 - Método de Rateio Proporcional (Receita Bruta)");
    const std::string text = fileOf(march);
    EXPECT_EQ(recordsOf(text, "0110").at(0).at(2), "2") << text;
    // 0111: taxed 100,00, untaxed 100,00, exports 100,00, cumulative 0,00, total 300,00.
    EXPECT_EQ(recordsOf(text, "0111"), (std::vector<V>{{"0111", "100,00", "100,00", "100,00", "0,00", "300,00"}})) << text;
    // Each part is the base x its kind's revenue / the revenue of the kinds the situation names,
    // to the cent, the last taking the remainder. 56: 100,00 x 100/300 = 33,33 taxed (1xx), 33,33
    // untaxed (2xx), 100,00 - 66,66 = 33,34 exports (3xx). 53 leaves the exports out: 50,00 x
    // 100/200 = 25,00 taxed and 25,00 untaxed. M105: total, cumulative part (none), non-cumulative
    // total, the part of the credit's type; each type with its own situations.
    // PIS at 1,65 %: 101 and 201 on 33,33 + 25,00 = 58,33 -> 0,962445 -> 0,96; 301 on 33,34 ->
    // 0,55011 -> 0,55. The sale's 100,00 x 1,65 % = 1,65 takes 101 whole (0,96) and 0,69 of 201
    // (balance 0,27); nothing of 301 (balance 0,55): nothing to collect.
    // COFINS at 7,6 %: 58,33 -> 4,43308 -> 4,43 twice; 33,34 -> 2,53384 -> 2,53. The sale's 7,60
    // takes 4,43 and 3,17 of 201 (balance 1,26); 301 keeps 2,53.
    std::vector<V> m;
    for (const std::string& l : linesOfText(text)) {
        const V f = fieldsOf(l);
        if (f[0][0] == 'M' && f[0] != "M001" && f[0] != "M990" && f[0] != "M210" && f[0] != "M610") m.push_back(f);
    }
    EXPECT_EQ(m, (std::vector<V>{
                     {"M100", "101", "0", "58,33", "1,6500", "", "", "0,96", "0,00", "0,00", "0,00", "0,96", "0", "0,96", "0,00"},
                     {"M105", "01", "53", "50,00", "", "50,00", "25,00", "", "", ""},
                     {"M105", "01", "56", "100,00", "", "100,00", "33,33", "", "", ""},
                     {"M100", "201", "0", "58,33", "1,6500", "", "", "0,96", "0,00", "0,00", "0,00", "0,96", "1", "0,69", "0,27"},
                     {"M105", "01", "53", "50,00", "", "50,00", "25,00", "", "", ""},
                     {"M105", "01", "56", "100,00", "", "100,00", "33,33", "", "", ""},
                     {"M100", "301", "0", "33,34", "1,6500", "", "", "0,55", "0,00", "0,00", "0,00", "0,55", "1", "0,00", "0,55"},
                     {"M105", "01", "56", "100,00", "", "100,00", "33,34", "", "", ""},
                     {"M200", "1,65", "1,65", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
                     {"M500", "101", "0", "58,33", "7,6000", "", "", "4,43", "0,00", "0,00", "0,00", "4,43", "0", "4,43", "0,00"},
                     {"M505", "01", "53", "50,00", "", "50,00", "25,00", "", "", ""},
                     {"M505", "01", "56", "100,00", "", "100,00", "33,33", "", "", ""},
                     {"M500", "201", "0", "58,33", "7,6000", "", "", "4,43", "0,00", "0,00", "0,00", "4,43", "1", "3,17", "1,26"},
                     {"M505", "01", "53", "50,00", "", "50,00", "25,00", "", "", ""},
                     {"M505", "01", "56", "100,00", "", "100,00", "33,33", "", "", ""},
                     {"M500", "301", "0", "33,34", "7,6000", "", "", "2,53", "0,00", "0,00", "0,00", "2,53", "1", "0,00", "2,53"},
                     {"M505", "01", "56", "100,00", "", "100,00", "33,34", "", "", ""},
                     {"M600", "7,60", "7,60", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}}))
        << text;
    // The balances to carry, one control row per type of the month (032024, own operations 01):
    // worked out (06 = 08), nothing used before (09..11), available (12 = 08), discounted now (13),
    // left (18 = 12 - 13).
    EXPECT_EQ(recordsOf(text, "1001"), (std::vector<V>{{"1001", "0"}})) << text;
    EXPECT_EQ(recordsOf(text, "1100"),
              (std::vector<V>{{"1100", "032024", "01", "", "201", "0,96", "0,00", "0,96", "0,00", "0,00", "0,00", "0,96", "0,69",
                               "0,00", "0,00", "0,00", "0,00", "0,27"},
                              {"1100", "032024", "01", "", "301", "0,55", "0,00", "0,55", "0,00", "0,00", "0,00", "0,55", "0,00",
                               "0,00", "0,00", "0,00", "0,00", "0,55"}}))
        << text;
    EXPECT_EQ(recordsOf(text, "1500"),
              (std::vector<V>{{"1500", "032024", "01", "", "201", "4,43", "0,00", "4,43", "0,00", "0,00", "0,00", "4,43", "3,17",
                               "0,00", "0,00", "0,00", "0,00", "1,26"},
                              {"1500", "032024", "01", "", "301", "2,53", "0,00", "2,53", "0,00", "0,00", "0,00", "2,53", "0,00",
                               "0,00", "0,00", "0,00", "0,00", "2,53"}}))
        << text;

    // April: one taxed sale of 20,00 and no purchase. PIS 20,00 x 1,65 % = 0,33 takes March's
    // credits oldest type first: 201's 0,27 whole and 0,06 of 301 (0,55 - 0,06 = 0,49 left), so
    // M200 field 04 (credits of earlier periods) is 0,33 and nothing is due. COFINS 20,00 x 7,6 % =
    // 1,52: 201's 1,26 and 0,26 of 301 (2,53 - 0,26 = 2,27 left). Each row says what March used
    // (09) and what is available now (12 = 08 - 09).
    clock_ = qv::encodeDateTime(2024, 4, 10, 10, 0, 0, 0);
    Json twenty = one;
    twenty.update({{"valorUnitario", 20.0}, {"valorTotal", 20.0}, {"baseCalculo_Icms", 20.0}, {"valor_Icms", 3.6},
                   {"valor_Base_PIS_COFINS", 20.0}});
    sale("55", twenty, {{{"valorTotal", 20.0}}}, {{"dataCadastro", "2024-04-10T09:00:00.000"}});
    const std::string april = fileOf("GerarSpedPisCofins/datai=2024-04-01&dataf=2024-04-30&");
    EXPECT_EQ(recordsOf(april, "0111"), (std::vector<V>{{"0111", "20,00", "0,00", "0,00", "0,00", "20,00"}})) << april;
    EXPECT_TRUE(recordsOf(april, "M100").empty()) << april;
    EXPECT_EQ(recordsOf(april, "M200"),
              (std::vector<V>{{"M200", "0,33", "0,00", "0,33", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}}))
        << april;
    EXPECT_EQ(recordsOf(april, "M600"),
              (std::vector<V>{{"M600", "1,52", "0,00", "1,52", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"}}))
        << april;
    EXPECT_TRUE(recordsOf(april, "M205").empty()) << april;
    EXPECT_EQ(recordsOf(april, "1100"),
              (std::vector<V>{{"1100", "032024", "01", "", "201", "0,96", "0,00", "0,96", "0,69", "0,00", "0,00", "0,27", "0,27",
                               "0,00", "0,00", "0,00", "0,00", "0,00"},
                              {"1100", "032024", "01", "", "301", "0,55", "0,00", "0,55", "0,00", "0,00", "0,00", "0,55", "0,06",
                               "0,00", "0,00", "0,00", "0,00", "0,49"}}))
        << april;
    EXPECT_EQ(recordsOf(april, "1500"),
              (std::vector<V>{{"1500", "032024", "01", "", "201", "4,43", "0,00", "4,43", "3,17", "0,00", "0,00", "1,26", "1,26",
                               "0,00", "0,00", "0,00", "0,00", "0,00"},
                              {"1500", "032024", "01", "", "301", "2,53", "0,00", "2,53", "0,00", "0,00", "0,00", "2,53", "0,26",
                               "0,00", "0,00", "0,00", "0,00", "2,27"}}))
        << april;

    // May moves nothing: only what is left goes on (301: 0,49 and 2,27, the uses of March and
    // April together in 09), and the file is no empty month.
    const std::string may = fileOf("GerarSpedPisCofins/datai=2024-05-01&dataf=2024-05-31&");
    EXPECT_EQ(recordsOf(may, "1100"),
              (std::vector<V>{{"1100", "032024", "01", "", "301", "0,55", "0,00", "0,55", "0,06", "0,00", "0,00", "0,49", "0,00",
                               "0,00", "0,00", "0,00", "0,00", "0,49"}}))
        << may;
    EXPECT_EQ(recordsOf(may, "1500"),
              (std::vector<V>{{"1500", "032024", "01", "", "301", "2,53", "0,00", "2,53", "0,26", "0,00", "0,00", "2,27", "0,00",
                               "0,00", "0,00", "0,00", "0,00", "2,27"}}))
        << may;
    EXPECT_TRUE(recordsOf(may, "0120").empty()) << may;
}

// A month without operations (no revenue, no credit, nothing carried) says so in 0120: the month
// and the reason 04 (a company in general without operations giving revenue or credits).
TEST_F(MesFiscal, MesSemOperacoesDaContribuicoes)
{
    using V = std::vector<std::string>;
    const std::string text = fileOf("GerarSpedPisCofins/datai=2024-01-01&dataf=2024-01-31&");
    EXPECT_EQ(recordsOf(text, "0120"), (std::vector<V>{{"0120", "012024", "04"}})) << text;
    EXPECT_TRUE(recordsOf(text, "C100").empty()) << text;
    EXPECT_TRUE(recordsOf(text, "M200").empty()) << text;
    // The record sits in block 0 after the accountant and the regime (0100, 0110) and before the
    // establishment (0140).
    std::string order;
    for (const std::string& l : linesOfText(text))
        if (l.rfind("|01", 0) == 0) order += l.substr(1, 4) + " ";
    EXPECT_EQ(order, "0100 0110 0120 0140 ") << text;
    // A month with a sale has none.
    sale("55", {}, {{{"valorTotal", 27.96}}}, {});
    EXPECT_TRUE(recordsOf(fileOf("GerarSpedPisCofins/datai=2024-03-01&dataf=2024-03-31&"), "0120").empty());
}

} // namespace
} // namespace qv::server::testing
