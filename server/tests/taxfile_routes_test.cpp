// The monthly tax files of the stand-in: a request without its period is an error row; a request
// starts a job whose result names a file of the company's month, made with its settings; the
// file is served only to the company that asked for it.
#include "server_fixture.h"

#include <algorithm>
#include <map>

#include "base64.h"
#include "efd_layout_check.h"
#include "process_table.h"
#include "row_access.h"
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

    // The shop's own registration with what its month's files require of the company (0000, 0005,
    // Sintegra's 10 and 11) and of its accountant (0100).
    void registrarEmpresa()
    {
        const TableInfo& own = *findTable("MinhaEmpresa");
        const nlohmann::json empresa{{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Exemplo Ltda"},
                                     {"nomeFantasia", "Loja Exemplo"}, {"inscEstadual", "110.042.490.114"},
                                     {"logradouro", "Av Paulista"}, {"numero", "1000"}, {"bairro", "Bela Vista"},
                                     {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"}, {"cep", "01310-100"},
                                     {"contador_Nome", "Ana Contadora"}, {"contador_Cpf", "529.982.247-25"},
                                     {"contador_Crc", "SP123456"}, {"contador_Email", "ana@contab.com.br"},
                                     {"contador_CodMunic", 3550308}};
        auto linhas = liveRows(server_->records(), demo_.companyRef, own, {});
        if (linhas.empty())
            server_->records().insert(autor(), own, empresa);
        else
            server_->records().update(autor(), own, integer(linhas.front(), "referencia"), empresa);
    }

    Author autor() const
    {
        Author a;
        a.company = demo_.companyRef;
        a.user = demo_.userRef;
        return a;
    }
    // The made file of a started job, once the job is over, segment after segment.
    std::string Baixar(const Answer& inicio)
    {
        const std::int64_t ref = inicio.json()[0].value("referencia", std::int64_t(0));
        EXPECT_GT(ref, 0) << inicio.body;
        clock_ += std::chrono::seconds(1);
        nlohmann::json row = get("Processo/id=" + std::to_string(ref)).json()[0];
        EXPECT_EQ(row.value("percentual", -1), 100);
        const std::string name = row.value("conteudo", std::string());
        EXPECT_NE(name.find("SIMULADO"), std::string::npos) << name;
        std::string bytes;
        for (int n = 1; n < 1000; ++n) {
            nlohmann::json seg = get("AtualizaArquivoParcial/" + name + "/" + std::to_string(ref) + "/" +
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
    registrarEmpresa();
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
    // The company's EFD-Contribuições of the period, its establishment coded as the settings say.
    EXPECT_EQ(bytes.rfind("|0000|006|0|||01032024|31032024|", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("\r\n|0140|002|"), std::string::npos) << bytes;

    // Another company asking for the same file, with its own credentials, gets nothing.
    Credentials outra = server_->addCompany("Outra Loja", "outra@loja.test");
    Answer alheio = call("GET", "Adm",
                         "AtualizaArquivoParcial/" + name + "/" + std::to_string(ref) + "/" +
                             std::to_string(outra.companyRef) + "/0/1",
                         "", outra.companyDatabase, outra.token);
    EXPECT_EQ(alheio.text(), "\"Sem registros!\"") << alheio.status << " " << alheio.body;
}

// The SPED Fiscal file is an EFD ICMS/IPI text of the company and the period asked for: the
// company in 0000, a cancelled NF-e of the period by its key only, none of another month, and
// every count of the blocks' closing records and of block 9 right. An NF-e of the period marked
// issued whose authorised XML is not stored cannot be declared: the job is refused, saying so.
TEST_F(TaxFileRoutes, SpedFiscalDaEmpresaEDoPeriodo)
{
    registrarEmpresa();
    server_->records().insert(autor(), *findTable("config"), {{"descricao", "SPED_IND_PERFIL"}, {"conteudo", "B - PERFIL B"}, {"status", "Ativo"}});
    const std::string emitida = "35240311222333000181550010000000071000000071";
    const std::string cancelada = "35240311222333000181550010000000081000000082";
    const std::string outroMes = "35240411222333000181550010000000091000000093";
    const TableInfo& nf = *findTable("notafiscal");
    auto nota = [&](const std::string& chave, int numero, const char* status, const char* dia) {
        server_->records().insert(autor(), nf,
                                  {{"chave", chave}, {"numero", numero}, {"serie", "1"}, {"modelo", "55"}, {"status", status},
                                   {"dataCadastro", dia}, {"valorTotal", 55.8}, {"empresa_Ref", 41},
                                   {"empresa_Desc", "MARIA DA SILVA"}, {"cpf", "529.982.247-25"}, {"cod_Munic", "3550308"}});
    };
    nota(cancelada, 8, "Cancelada", "2024-03-31T23:00:00.000");
    nota(outroMes, 9, "Emitida", "2024-04-01T08:00:00.000");

    const std::string texto = Baixar(get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31"));
    std::vector<std::string> ls;
    for (std::size_t p = 0, q; (q = texto.find("\r\n", p)) != std::string::npos; p = q + 2) ls.push_back(texto.substr(p, q - p));
    ASSERT_FALSE(ls.empty()) << texto;
    EXPECT_EQ(ls.front(), "|0000|018|0|01032024|31032024|Loja Exemplo Ltda|11222333000181||SP|110042490114|3550308|||B|1|");
    auto com = [&](const std::string& inicio) {
        std::vector<std::string> r;
        for (const std::string& l : ls)
            if (l.rfind(inicio, 0) == 0) r.push_back(l);
        return r;
    };
    ASSERT_EQ(com("|C100|").size(), 1u) << texto;
    EXPECT_EQ(com("|C100|")[0], "|C100|1|0||55|02|1|8|" + cancelada + "|||||||||||||||||||||") << texto;
    for (const std::string& l : com("|C100|")) EXPECT_EQ(std::count(l.begin(), l.end(), '|'), 30) << l;   // its 29 fields
    EXPECT_TRUE(com("|0150|").empty()) << texto;
    EXPECT_EQ(texto.find(outroMes), std::string::npos);
    // Counts: each block's closing record counts its lines, block 9 each record and the file.
    std::map<std::string, int> porRegistro;
    std::map<char, int> porBloco;
    for (const std::string& l : ls) {
        const std::string reg = l.substr(1, 4);
        ++porRegistro[reg];
        ++porBloco[reg[0]];
    }
    for (const auto& [bloco, n] : porBloco) {
        std::string fecho = "|";
        fecho += bloco;
        fecho += "990|";
        const auto fim = com(fecho);
        ASSERT_EQ(fim.size(), 1u) << bloco;
        EXPECT_EQ(fim[0], fecho + std::to_string(n) + "|") << bloco;
    }
    EXPECT_EQ(com("|9900|").size(), porRegistro.size());
    for (const auto& [reg, n] : porRegistro)
        EXPECT_EQ(com("|9900|" + reg + "|").size() == 1 ? com("|9900|" + reg + "|")[0] : "", "|9900|" + reg + "|" + std::to_string(n) + "|");
    EXPECT_EQ(ls.back(), "|9999|" + std::to_string(ls.size()) + "|");

    nota(emitida, 7, "Emitida", "2024-03-05T10:00:00.000");
    Answer recusa = get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    ASSERT_EQ(recusa.status, 200) << recusa.body;
    EXPECT_EQ(recusa.json()[0].value("referencia", -1), 0);
    EXPECT_EQ(recusa.json()[0].value("conteudo", ""),
              "ERRO A NF-e 7 (série 1) está emitida mas o XML autorizado dela não está guardado no servidor: consulte a "
              "nota (ou emita-a de novo) antes de gerar o arquivo.");
}

} // namespace
} // namespace qv::server::testing

namespace qv::server::testing {
namespace {

// With the inventory asked for, the SPED Fiscal's block H and the Sintegra's record 74 list the
// products in stock at the end of the inventory day: today's balance less what the stock
// adjustments after that day moved, at the average cost. Asked for what they cannot declare,
// the jobs are refused with what to do.
TEST_F(TaxFileRoutes, InventarioDoDiaERecusas)
{
    registrarEmpresa();
    const TableInfo& produto = *findTable("produto");
    // 12 in stock, 2 of them counted in after the inventory day: 10 x 2,50 = 25,00.
    const std::int64_t copo = server_->records().insert(autor(), produto, {{"descricao", "Copo descartavel"}, {"unidade", "UN"},
                                                                          {"estoque", 12}, {"custoMedio", 2.5}, {"custo", 9.0},
                                                                          {"ncm", "39241000"}, {"icms", 18.0}, {"status", "Ativo"}});
    // 5 in stock, all of them counted in after the day: none that day.
    const std::int64_t prato = server_->records().insert(autor(), produto, {{"descricao", "Prato"}, {"unidade", "UN"}, {"estoque", 5},
                                                                           {"custo", 1.0}, {"status", "Ativo"}});
    server_->records().insert(autor(), produto, {{"descricao", "Sem estoque"}, {"unidade", "UN"}, {"estoque", 0}, {"status", "Ativo"}});
    const TableInfo& ajuste = *findTable("AjusteEstoque");
    for (const auto& [p, q] : {std::pair<std::int64_t, int>{copo, 2}, {prato, 5}})
        server_->records().insert(autor(), ajuste, {{"dataAjuste", "2024-03-05T00:00:00"}, {"produto_Ref", p}, {"estoqueAjuste", q},
                                                    {"estoque_Ref", 1}, {"status", "Ativo"}});
    // An adjustment on the day itself is part of that day's stock.
    server_->records().insert(autor(), ajuste, {{"dataAjuste", "2024-02-29T00:00:00"}, {"produto_Ref", copo}, {"estoqueAjuste", 1},
                                                {"estoque_Ref", 1}, {"status", "Ativo"}});
    const TableInfo& config = *findTable("config");
    const std::int64_t gerar = server_->records().insert(autor(), config, {{"descricao", "SPED_GERAR_INVENTARIO"}, {"conteudo", "S"}, {"status", "Ativo"}});

    // Without the inventory's date the SPED Fiscal is refused.
    Answer semData = get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31");
    EXPECT_EQ(semData.json()[0].value("conteudo", ""), "ERRO Informe a \"Data Inventário\" para gerar o Sped Fiscal com o inventário.");
    server_->records().insert(autor(), config, {{"descricao", "SPED_DATA_INVENTARIO"}, {"conteudo", "29/02/2024"}, {"status", "Ativo"}});
    server_->records().insert(autor(), config, {{"descricao", "SPED_MOT_INV"}, {"conteudo", "01 - NO FINAL NO PERÍODO"}, {"status", "Ativo"}});

    const std::string sped = Baixar(get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31"));
    std::vector<std::string> all;
    for (std::size_t p = 0, q; (q = sped.find("\r\n", p)) != std::string::npos; p = q + 2) all.push_back(sped.substr(p, q - p));
    std::map<std::string, int> counted;
    checkAgainstLayout(all, counted);   // block H's records too
    EXPECT_EQ(counted["H010"], 1);
    std::vector<std::string> h;
    for (std::size_t p = 0, q; (q = sped.find("\r\n", p)) != std::string::npos; p = q + 2)
        if (sped.compare(p, 2, "|H") == 0 || sped.compare(p, 6, "|0200|") == 0) h.push_back(sped.substr(p, q - p));
    EXPECT_EQ(h, (std::vector<std::string>{"|0200|" + std::to_string(copo) + "|Copo descartavel|||UN|00|39241000||39||||",
                                           "|H001|0|", "|H005|29022024|25,00|01|",
                                           "|H010|" + std::to_string(copo) + "|UN|10,000|2,500000|25,00|0|||||", "|H990|4|"}))
        << sped;

    const std::string sintegra =
        Baixar(get("GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;74;75;&datainventario=2024-02-29&&operacao=3%20-%20Totalidade&&finalidade=1%20-%20Normal&"));
    std::vector<std::string> r74;
    for (std::size_t p = 0, q; (q = sintegra.find("\r\n", p)) != std::string::npos; p = q + 2)
        if (sintegra.compare(p, 2, "74") == 0) r74.push_back(sintegra.substr(p, q - p));
    std::string codigo = std::to_string(copo);
    codigo.resize(14, ' ');
    ASSERT_EQ(r74.size(), 1u) << sintegra;
    EXPECT_EQ(r74[0].substr(0, 51), "74" "20240229" + codigo + "0000000010000" "0000000002500" "1");
    EXPECT_EQ(r74[0].size(), 126u);

    // An industrial establishment's classification (0002) follows the opening of block 0.
    server_->records().insert(autor(), config, {{"descricao", "SPED_IND_ATIV"}, {"conteudo", "0 - INDUSTRIAL"}, {"status", "Ativo"}});
    server_->records().insert(autor(), config, {{"descricao", "SPED_CLAS_ESTAB_IND"}, {"conteudo", "05 - EQUIPARADO A INDUSTRIAL - POR OPÇÃO"}, {"status", "Ativo"}});
    const std::string industrial = Baixar(get("GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31"));
    EXPECT_NE(industrial.find("\r\n|0001|0|\r\n|0002|05|\r\n|0005|"), std::string::npos) << industrial;
    EXPECT_EQ(industrial.substr(0, industrial.find("\r\n")).substr(industrial.find("\r\n") - 3), "|0|");   // IND_ATIV 0

    server_->records().update(autor(), config, gerar, {{"conteudo", "N"}});
    server_->records().insert(autor(), config, {{"descricao", "SPED_GERAR_BLOCO_K"}, {"conteudo", "S"}, {"status", "Ativo"}});
    struct Recusa {
        std::string pedido, mensagem;
    };
    const Recusa recusas[] = {
        {"GerarSpedFiscal/datai=2024-03-01&dataf=2024-03-31",
         "ERRO O bloco K (produção e estoque) não é gerado por este servidor: desmarque \"Gerar Bloco K\" e gere o Sped Fiscal "
         "sem ele."},
        {"GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;50;70;&",
         "ERRO O registro 70 não é gerado por este servidor: desmarque \"Reg 70 Mod\" e gere o Sintegra sem ele."},
        {"GerarSintegra/datai=2024-03-01&dataf=2024-03-31&registro=;88STES;88STITNF;88EAN;&",
         "ERRO O registro 88STES não é gerado por este servidor: desmarque \"Decreto 47.547\" e gere o Sintegra sem ele."},
    };
    for (const Recusa& r : recusas) {
        Answer a = get(r.pedido);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.json()[0].value("referencia", -1), 0) << r.pedido;
        EXPECT_EQ(a.json()[0].value("conteudo", ""), r.mensagem) << r.pedido;
    }
}

} // namespace
} // namespace qv::server::testing
