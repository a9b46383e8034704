// The record data module against the stand-in server: whole aggregates saved, read back,
// updated, duplicated and deleted; the sale's own key; files fetched from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base64.h"
#include "atomic_file.h"
#include "fiscal_routes.h"
#include "uDMProcesso.h"
#include "record_aggregate.h"
#include "uDmGerarRelatorio.h"
#include "uDmRegistroCompleto.h"
#include "uServidorRegistroTeste.h"

namespace fs = std::filesystem;
using qv::server::Fault;

namespace {

// Builds an unsaved sale with the given numbers of installments and items, plus one invoice, two
// cost centers and one coupon. The amounts fit three installments: 333.34 + 333.33 + 333.33 =
// 1000.00, the same as the invoice and the cost centers. With other counts the installments no
// longer add up to 1000, so tests that check totals set or work out their own.
std::unique_ptr<TClassRegistroCompleto> NovaVenda(int parcelas, int itens)
{
    auto v = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= parcelas; ++i) {
        TClassRegistro& p = v->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro.assign(1, 'C');   // (assigning "C" trips a false GCC 12 overlap warning)
        p.ModeloRegistro = "IT";
        p.Descricao = "Venda balcão";
        p.Valor = Currency::parse("333.33");
        // The first installment takes the odd cent, which lets a test see whether amounts stay
        // with their own row.
        p.ValorTotal = i == 1 ? Currency::parse("333.34") : Currency::parse("333.33");
        // Fixed day numbers keep the due dates independent of today: installment 1 falls on 46030,
        // 2 on 46060, 3 on 46090.
        p.Vencimento = 46000 + 30 * i;
        p.Empresa_Ref = 9;
        p.Executado = "Não";
        p.MovimentaFinanceiro = "Sim";
    }
    for (int i = 1; i <= itens; ++i) {
        TClassRegistroItem& it = v->ListaRegistroItem->Add();
        // Products are numbered from 101, so each item of a sale has its own key.
        it.Produto_Ref = 100 + i;
        it.Produto_Desc = "Produto " + std::to_string(i);
        it.Quantidade = Currency::parse("1.5");
        it.ValorUnitario = 10.1;
        // 1.5 x 10.1 = 15.15, exact to the cent, so no rounding rule takes part in the comparison.
        it.ValorTotal = Currency::parse("15.15");
    }
    // The invoice gets no key here; the server assigns it, and the tests find it through
    // notaFiscal_Ref on the installments.
    TClassRNotaFiscal& nf = v->ListaRNotaFiscal->Add();
    nf.Modelo = "55";
    nf.ValorTotal = Currency::parse("1000");
    TClassRegistroCentroCusto& a = v->ListaRegistroCentroCusto->Add();
    a.CentroCusto_Ref = 4;
    a.Percentual = 60;
    // The shares are 60 + 40 = 100 percent and 600 + 400 = 1000 in money.
    a.Valor = Currency::parse("600");
    TClassRegistroCentroCusto& b = v->ListaRegistroCentroCusto->Add();
    b.CentroCusto_Ref = 5;
    b.Percentual = 40;
    b.Valor = Currency::parse("400");
    TClassCupomDesconto& c = v->ListaCupomDesconto->Add();
    c.Nome = "CUPOM10";
    c.Valor = Currency::parse("10");
    return v;
}

class RegistroCompleto : public ServidorRegistroTeste {
protected:
    // Runs one of dm's searches and counts the rows it left in `t`; the caller must pass the table
    // that belongs to that search. The two callbacks are given as empty because default arguments
    // do not apply through a member pointer. A table that is not active counts as 0 rows.
    int contar(bool (TDmRegistroCompleto::*busca)(const std::string&, TProc, TProc), qv::MemTable& t, const std::string& filtro)
    {
        EXPECT_TRUE((dm.*busca)(filtro, {}, {}));
        return t.active() ? t.recordCount() : 0;
    }
    // Besides counting, this leaves the installments in dm.Tabela(), and several tests walk
    // through that table right after the call.
    int parcelas(std::int32_t ref) { return contar(&TDmRegistroCompleto::Buscar, dm.Tabela(), "parcela_ref=" + std::to_string(ref)); }
    int itens(std::int32_t ref) { return contar(&TDmRegistroCompleto::BuscarItem, dm.TabelaItem(), "codregistro=" + std::to_string(ref)); }

    TDmRegistroCompleto dm;
};

// Keeps each notice as a pair of reference and text, so a test can check that it came, how often
// and with what.
struct AvisoGravador : IAvisoEstornoRoravIdero {
    std::vector<std::pair<std::int32_t, std::string>> avisos;
    void Avisar(std::int32_t r, const std::string& t) override { avisos.emplace_back(r, t); }
};

} // namespace

TEST_F(RegistroCompleto, ASaleIsSavedWholeReadBackAndUpdated)
{
    auto venda = NovaVenda(3, 2);
    ASSERT_TRUE(dm.Incluir(*venda)) << testing::PrintToString(textos());
    const std::int32_t ref = dm.RefRetornoIncluir;
    ASSERT_GT(ref, 0);

    ASSERT_EQ(parcelas(ref), 3);
    // A reference to dm's own table, not a copy: after the update below, `t` shows the rows of the
    // newer search.
    qv::MemTable& t = dm.Tabela();
    std::vector<std::int32_t> linhas;
    std::int32_t nota = 0;
    for (t.first(); !t.eof(); t.next()) {
        const int n = static_cast<int>(t.field("numeroParcela").asInteger());
        EXPECT_EQ(t.field("parcela_Ref").asInteger(), ref);
        EXPECT_EQ(t.field("valorTotal").asCurrency(), n == 1 ? Currency::parse("333.34") : Currency::parse("333.33"));
        EXPECT_DOUBLE_EQ(t.field("vencimento").asDateTime(), 46000 + 30 * n);
        EXPECT_EQ(t.field("descricao").asString(), "Venda balcão");
        // Taken from the installments so that it can be compared with the key of the invoice
        // header read later.
        nota = static_cast<std::int32_t>(t.field("notaFiscal_Ref").asInteger());
        linhas.push_back(static_cast<std::int32_t>(t.field("referencia").asInteger()));
    }
    // The record's reference is the key of its first installment, which the other rows then carry
    // as parcela_Ref.
    EXPECT_EQ(linhas.front(), ref);
    EXPECT_GT(nota, 0);

    ASSERT_EQ(itens(ref), 2);
    for (dm.TabelaItem().first(); !dm.TabelaItem().eof(); dm.TabelaItem().next()) {
        EXPECT_EQ(dm.TabelaItem().field("quantidade").asCurrency(), Currency::parse("1.5"));
        EXPECT_EQ(dm.TabelaItem().field("valorTotal").asCurrency(), Currency::parse("15.15"));
    }
    ASSERT_TRUE(dm.BuscarRegistroCentroCusto("codregistro=" + std::to_string(ref)));
    ASSERT_EQ(dm.TabelaCentroCusto().recordCount(), 2);
    Currency soma;
    for (dm.TabelaCentroCusto().first(); !dm.TabelaCentroCusto().eof(); dm.TabelaCentroCusto().next())
        soma += dm.TabelaCentroCusto().field("valor").asCurrency();
    // 600 + 400 = 1000: both shares came back with their amounts.
    EXPECT_EQ(soma, Currency::parse("1000"));
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + std::to_string(ref)));
    ASSERT_EQ(dm.TabelaNotaFiscal().recordCount(), 1);
    // The installments and the invoice header must point at the same invoice.
    EXPECT_EQ(dm.TabelaNotaFiscal().field("referencia").asInteger(), nota);
    ASSERT_TRUE(dm.BuscarCupomDesconto("codregistro=" + std::to_string(ref)));
    EXPECT_EQ(dm.TabelaCupom().recordCount(), 1);

    // The update keeps two of the installments and one item: the third row and the old children go.
    auto alterada = NovaVenda(2, 1);
    (*alterada->ListaRegistro)[0]->Referencia = linhas[0];
    (*alterada->ListaRegistro)[1]->Referencia = linhas[1];
    (*alterada->ListaRegistro)[1]->ValorTotal = Currency::parse("666.66");
    // Rows are matched by Referencia: the first two are updated in place, and linhas[2], which is
    // not sent, is removed.
    ASSERT_TRUE(dm.Alterar(*alterada)) << testing::PrintToString(textos());
    ASSERT_EQ(parcelas(ref), 2);
    Currency total;
    for (t.first(); !t.eof(); t.next()) total += t.field("valorTotal").asCurrency();
    // 333.34 + 666.66 = 1000. A third row left behind would push the sum above that.
    EXPECT_EQ(total, Currency::parse("1000"));
    EXPECT_EQ(itens(ref), 1);
    ASSERT_TRUE(dm.BuscarRegistroCentroCusto("codregistro=" + std::to_string(ref)));
    // The new cost centers replace the old ones; adding them would give 4.
    EXPECT_EQ(dm.TabelaCentroCusto().recordCount(), 2);
}

TEST_F(RegistroCompleto, ATwoRowTransferKeepsBothLocations)
{
    // An internal stock transfer is one record with two rows, "C" at location 1 and "D" at
    // location 2. Both have installment number 1, so the number alone cannot tell them apart.
    TClassRegistroCompleto transferencia;
    transferencia.TransferenciaEstoqueInterna = true;
    for (int i = 0; i < 2; ++i) {
        TClassRegistro& p = transferencia.ListaRegistro->Add();
        p.TipoRegistro = i == 0 ? "C" : "D";
        p.ModeloRegistro = "TR";
        p.NumeroParcela = 1;
        p.SetEstoque_Ref(i == 0 ? 1 : 2);
        p.ValorTotal = Currency::parse("50");
    }
    transferencia.ListaRegistroItem->Add().Produto_Ref = 7;
    ASSERT_TRUE(dm.Incluir(transferencia));
    const std::int32_t ref = dm.RefRetornoIncluir;
    ASSERT_EQ(parcelas(ref), 2);
    std::vector<std::string> kinds;
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
        kinds.push_back(dm.Tabela().field("tipoRegistro").asString() + std::to_string(dm.Tabela().field("estoque_Ref").asInteger()));
    // Type and location are joined, so "C1", "D2" proves that each row kept its own pair and that
    // the order held.
    EXPECT_EQ(kinds, (std::vector<std::string>{"C1", "D2"}));
    EXPECT_EQ(itens(ref), 1);
}

TEST_F(RegistroCompleto, TheSalesOwnKeyStoresItOnceOnlineAndOffline)
{
    auto venda = NovaVenda(1, 1);
    // The key comes from the sale itself and not from the server. A second save with the same key
    // is answered with the first record.
    venda->ChaveVenda = "caixa-7-000123";
    ASSERT_TRUE(dm.Incluir(*venda));
    const std::int32_t ref = dm.RefRetornoIncluir;
    auto repetida = NovaVenda(1, 1);
    repetida->ChaveVenda = "caixa-7-000123";
    // The repeat must succeed and return the stored reference, so a client that did not get the
    // first answer can simply send again.
    ASSERT_TRUE(dm.Incluir(*repetida));
    EXPECT_EQ(dm.RefRetornoIncluir, ref);
    // The offline import of the same sale answers the same record.
    qv::server::AggregateResult r = qv::server::storeRecordAggregate(
        servidor->records(), autor, nlohmann::json::parse(repetida->ParaJson()), repetida->ChaveVenda);
    EXPECT_TRUE(r.repeated);
    EXPECT_EQ(r.ref, ref);
    // An empty filter lists everything. Three saves of a one-installment sale must leave one row.
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);
}

TEST_F(RegistroCompleto, AMalformedAggregateIsRefusedNamingTheMemberAndNothingIsStored)
{
    // An item's quantity given as text.
    auto venda = NovaVenda(2, 2);
    std::string json = venda->ParaJson();
    // The change is made in the JSON because the typed item holds Quantidade as a Currency and
    // could not carry a text.
    nlohmann::json j = nlohmann::json::parse(json);
    // Index 1 is the second item. The first item and both installments stay valid, so a store that
    // wrote as it went would leave rows behind.
    j["listaClassregistroItem"]["listHelper"][1]["quantidade"] = "muito";
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Put;
    req.Recurso = "RegistroCompleto";
    req.ComCorpo = true;
    req.Corpo = j.dump();
    req.TipoConteudo = "application/json";
    // Sent through the same client that dm's module uses, but by hand, so that the raw status and
    // body can be read.
    qv::rest::TRestResposta r = DmPrincipal->RClient("Adm")->Executar(req);
    EXPECT_EQ(r.Status, 400);
    // The message gives the place as list, index and member, without the listHelper level of the
    // JSON.
    EXPECT_NE(r.Corpo.find("listaClassregistroItem[1].quantidade"), std::string::npos) << r.Corpo;
    // Installments and items are both looked up with no filter, so a half-stored aggregate would
    // show up whichever part was written first.
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_TRUE(dm.Tabela().isEmpty());
    ASSERT_TRUE(dm.BuscarItem(""));
    EXPECT_TRUE(dm.TabelaItem().isEmpty());
}

TEST_F(RegistroCompleto, ADeleteRunsAsAJobAndWarnsAboutGatewayCharges)
{
    // The test keeps its own shared pointer so it can read the notices after the module has used
    // the object.
    auto aviso = std::make_shared<AvisoGravador>();
    DefinirAvisoEstornoRoravIdero(aviso);
    auto venda = NovaVenda(2, 3);
    ASSERT_TRUE(dm.Incluir(*venda));
    const std::int32_t ref = dm.RefRetornoIncluir;
    const std::string id = std::to_string(ref);

    // Another user holds the record: nothing is deleted.
    auto outro = servidor->addUser(demo.companyRef, "outro@demo.local");
    // The lock is held by a second user of the same company, on the record's own reference.
    servidor->locks().lock(demo.companyRef, "registro", ref, outro.userRef, 1);
    EXPECT_FALSE(dm.Excluir(id));
    EXPECT_EQ(parcelas(ref), 2);
    // A refused delete must not warn about charges either, since the record is still there.
    EXPECT_TRUE(aviso->avisos.empty());
    // Without this release the delete below would be refused again.
    servidor->locks().release(demo.companyRef, "registro", ref, outro.userRef);

    ASSERT_TRUE(dm.Excluir(id)) << testing::PrintToString(textos());
    // The request goes to the process route with the record's id, which shows that the delete ran
    // as a job and not as a direct call.
    EXPECT_NE(dm.UltimoRecurso.find("RegistroCompletoProcesso/" + id + "/"), std::string::npos);
    EXPECT_EQ(parcelas(ref), 0);
    EXPECT_EQ(itens(ref), 0);
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + id));
    EXPECT_TRUE(dm.TabelaNotaFiscal().isEmpty());
    // Exactly one notice for the whole record, not one per installment or item, and none from the
    // refused attempt.
    EXPECT_EQ(aviso->avisos, (std::vector<std::pair<std::int32_t, std::string>>{{ref, "registro"}}));
    // Reference 0 needs no request.
    dm.UltimoRecurso.clear();
    EXPECT_TRUE(dm.Excluir("0"));
    EXPECT_TRUE(dm.UltimoRecurso.empty());
    // The receiver is registered outside the fixture, so it is taken off here; otherwise later
    // tests would still report to this one.
    DefinirAvisoEstornoRoravIdero(nullptr);
}

TEST_F(RegistroCompleto, TheInvoiceHeaderIsDeletedAlone)
{
    auto venda = NovaVenda(1, 1);
    ASSERT_TRUE(dm.Incluir(*venda));
    const std::int32_t ref = dm.RefRetornoIncluir;
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + std::to_string(ref)));
    const std::string nota = dm.TabelaNotaFiscal().field("referencia").asString();
    // Takes the key of the invoice header, not the reference of the record.
    ASSERT_TRUE(dm.ExcluirNotaFiscal(nota));
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + std::to_string(ref)));
    EXPECT_TRUE(dm.TabelaNotaFiscal().isEmpty());
    ASSERT_EQ(parcelas(ref), 1);
    // The installment survives with its link set back to 0, so it does not point at a deleted
    // invoice.
    EXPECT_EQ(dm.Tabela().field("notaFiscal_Ref").asInteger(), 0);
}

TEST_F(RegistroCompleto, DuplicationMakesAnOpenCopyWithoutTheInvoice)
{
    auto venda = NovaVenda(2, 2);
    (*venda->ListaRegistro)[0]->Executado = "Sim";
    ASSERT_TRUE(dm.Incluir(*venda));
    const std::int32_t ref = dm.RefRetornoIncluir;
    ASSERT_TRUE(dm.DuplicarRegistro(std::to_string(ref)));
    // New rows get higher keys, so in this order the last of the 2 + 2 = 4 rows belongs to the
    // copy. Its parcela_Ref gives the copy's reference.
    ASSERT_TRUE(dm.Buscar("order=referencia"));
    ASSERT_EQ(dm.Tabela().recordCount(), 4);
    dm.Tabela().last();
    const std::int32_t copia = static_cast<std::int32_t>(dm.Tabela().field("parcela_Ref").asInteger());
    EXPECT_NE(copia, ref);
    ASSERT_EQ(parcelas(copia), 2);
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next()) {
        EXPECT_EQ(dm.Tabela().field("executado").asString(), "Não");
        // Items and cost centers are copied, but the invoice is not: no header exists for the copy
        // and its rows link to 0.
        EXPECT_EQ(dm.Tabela().field("notaFiscal_Ref").asInteger(), 0);
        EXPECT_EQ(dm.Tabela().field("descricao").asString(), "Venda balcão");
    }
    EXPECT_EQ(itens(copia), 2);
    ASSERT_TRUE(dm.BuscarRegistroCentroCusto("codregistro=" + std::to_string(copia)));
    EXPECT_EQ(dm.TabelaCentroCusto().recordCount(), 2);
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + std::to_string(copia)));
    EXPECT_TRUE(dm.TabelaNotaFiscal().isEmpty());
    // Duplicating a record that does not exist must fail and not create an empty one.
    EXPECT_FALSE(dm.DuplicarRegistro("999999"));
}

TEST_F(RegistroCompleto, PaymentFormChecksAndCashMovements)
{
    auto venda = NovaVenda(2, 1);
    ASSERT_TRUE(dm.Incluir(*venda));
    const std::int32_t ref = dm.RefRetornoIncluir;

    // The credit a customer used: open receivables, with the "/" of the answer read as a comma.
    EXPECT_EQ(dm.CreditoUtilizado("9"), "666,67");
    // A prepared answer replaces the route's own result, so the change of "/" to a comma is tested
    // on a known text.
    servidor->injectFault(Fault{Fault::Kind::Answer, "GET", "CreditoUtilizado", 1, {}, 200, R"([{"resultado":"12/50"}])"});
    EXPECT_EQ(dm.CreditoUtilizado("9"), "12,50");
    // An empty text means nothing stands against issuing the invoice; otherwise the text is the
    // reason, as for the unknown record below.
    EXPECT_EQ(dm.VerificarEmissaoNF(std::to_string(ref)), "");
    EXPECT_EQ(dm.VerificarEmissaoNF("987654"), "Registro não encontrado.");
    EXPECT_EQ(dm.VerificarEmissaoNFSTRetida(std::to_string(ref), "F"), "");

    // The payment form of the stored record changes on every row.
    nlohmann::json forma = {{"descricao", "PIX"}, {"status", "Ativo"}};
    // The payment form is inserted directly in the server's store, because the test needs only its
    // key and description.
    const std::int64_t f = servidor->records().insert(autor, *qv::server::findTable("tipodocumento"), forma);
    ASSERT_TRUE(dm.AlterarFormaPagamento(std::to_string(ref), std::to_string(f)));
    ASSERT_EQ(parcelas(ref), 2);
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next()) {
        EXPECT_EQ(dm.Tabela().field("tipoDocumento_Ref").asInteger(), f);
        // Only the key was sent, so the description must have come from the stored form.
        EXPECT_EQ(dm.Tabela().field("tipoDocumento_Desc").asString(), "PIX");
    }
    ASSERT_TRUE(dm.BuscarNotaFiscal("codregistro=" + std::to_string(ref)));
    EXPECT_TRUE(dm.AtualizarDadosNF(dm.TabelaNotaFiscal().field("referencia").asString()));

    // A null movement is answered with false and must not be dereferenced.
    EXPECT_FALSE(dm.IncluirSangriaSuprimento(nullptr));
    TClassRegistroCaixa sangria;
    sangria.Descricao = "Sangria";
    // The sign tells the direction: a withdrawal is negative and must be stored as -150, not as
    // its absolute value.
    sangria.Valor = Currency::parse("-150");
    sangria.Caixa_NFCe = "001";
    ASSERT_TRUE(dm.IncluirSangriaSuprimento(&sangria));
    // The call writes the new key back into the caller's object. Status, which the test does not
    // set, must read "Ativo" afterwards.
    EXPECT_GT(sangria.Referencia, 0);
    EXPECT_EQ(sangria.Status, "Ativo");
    // Read from the store itself, so the check does not depend on what dm wrote into the object.
    auto gravada = servidor->records().get(demo.companyRef, *qv::server::findTable("Registro_Caixa"), sangria.Referencia);
    ASSERT_TRUE(gravada);
    EXPECT_DOUBLE_EQ((*gravada)["valor"].get<double>(), -150.0);
}

// ---- files the server generated ----------------------------------------------------------------

namespace {

// Fixture for saving files the server sends. The route GerarArquivoTeste is answered with whatever
// responder was given last, and files that would be opened are only noted in `abertos`.
class SalvarArquivo : public ServidorRegistroTeste {
protected:
    void SetUp() override
    {
        // The base prepares the server first; only then is the opener replaced, so no real program
        // is started by a test.
        ServidorRegistroTeste::SetUp();
        // The answer of the file route is set per case.
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos.push_back(a); });
    }
    void TearDown() override
    {
        // The opener captured `this`, so it must be removed before the fixture is destroyed.
        TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
        ServidorRegistroTeste::TearDown();
    }
    void responder(const nlohmann::json& corpo)
    {
        // Drops the answer set before; without this an earlier one could still be served.
        servidor->clearFaults();
        servidor->injectFault(Fault{Fault::Kind::Answer, "GET", "GerarArquivoTeste", 0, {}, 200, corpo.dump()});
    }
    // The folder is worked out the way the module is expected to do it: user profile, then
    // .Brenvik, then the folder name given to SalvarArquivo.
    fs::path pasta() const { return qv::paths::userProfileDir() / ".Brenvik" / "Remessa"; }

    TDmRegistroCompleto dm;
    std::vector<std::string> abertos;
};

} // namespace

TEST_F(SalvarArquivo, TheFileLandsUnderTheFolderOrAtTheGivenName)
{
    // The bytes 11 14 4E split into the six-bit values 4, 17, 17, 14, which Base64 writes as E, R,
    // R, O. A valid file can thus look like an error answer, and it must still be saved. The
    // explicit length 3 fixes how many bytes are taken.
    const std::string bytes = std::string("\x11\x14\x4e", 3) + "linha 1\r\n";   // its Base64 starts with "ERRO"
    ASSERT_EQ(qv::base64Encode(bytes).substr(0, 4), "ERRO");
    responder({{"arquivo", qv::base64Encode(bytes)}, {"nomeArquivo", "CB010101.REM"}, {"segmento", 0}});
    ASSERT_TRUE(dm.SalvarArquivo("GerarArquivoTeste/1", "Remessa", "", true, true)) << testing::PrintToString(textos());
    // The module adds the company's reference to the route it was given.
    EXPECT_NE(dm.UltimoRecurso.find("&databasecliente=" + std::to_string(demo.companyRef)), std::string::npos);
    // The comparison covers the raw bytes including "\r\n", so a save in text mode that changed
    // line ends would fail.
    EXPECT_EQ(qv::readWholeFile(pasta() / "CB010101.REM"), bytes);
    EXPECT_EQ(abertos, (std::vector<std::string>{(pasta() / "CB010101.REM").string()}));

    const fs::path exato = lugares.root() / "escolhido.rem";
    // A full name given by the caller wins over both the folder and the name the server sent.
    ASSERT_TRUE(dm.SalvarArquivo("GerarArquivoTeste/1", "Remessa", exato.string(), false, false));
    EXPECT_EQ(qv::readWholeFile(exato), bytes);

    // An empty content saves nothing and is no failure.
    responder({{"arquivo", "  "}, {"nomeArquivo", "vazio.rem"}});
    EXPECT_TRUE(dm.SalvarArquivo("GerarArquivoTeste/1", "Remessa", "", false, false));
    EXPECT_FALSE(fs::exists(pasta() / "vazio.rem"));
    // The recorder was not emptied in this test, so this covers all three saves: none may leave a
    // message.
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
}

TEST_F(SalvarArquivo, RefusedAnswersAndHostileNamesWriteNothing)
{
    struct Caso {
        nlohmann::json corpo;
        const char* mensagem;
    };
    const std::string b64 = qv::base64Encode("conteudo");
    // The first five names would leave the folder or name a place and not a file: parent steps
    // with either slash, a subfolder, an absolute path and a bare "..". Then come content that is
    // not Base64 and a body that is a plain text where an object is expected. All are answered
    // with status 200, so the refusal must come from the content.
    const std::vector<Caso> casos = {
        {{{"arquivo", b64}, {"nomeArquivo", "../fora.rem"}}, "Nome de arquivo inválido"},
        {{{"arquivo", b64}, {"nomeArquivo", "sub/fora.rem"}}, "Nome de arquivo inválido"},
        {{{"arquivo", b64}, {"nomeArquivo", "..\\fora.rem"}}, "Nome de arquivo inválido"},
        {{{"arquivo", b64}, {"nomeArquivo", "/tmp/fora.rem"}}, "Nome de arquivo inválido"},
        {{{"arquivo", b64}, {"nomeArquivo", ".."}}, "Nome de arquivo inválido"},
        {{{"arquivo", "não é base64!"}, {"nomeArquivo", "ok.rem"}}, "Base64"},
        {"Erro: layout de remessa não disponível", "layout de remessa"},
    };
    for (const Caso& c : casos) {
        responder(c.corpo);
        // Emptied in each round, so a case cannot pass on the message of the one before.
        gravador->Limpar();
        EXPECT_FALSE(dm.SalvarArquivo("GerarArquivoTeste/1", "Remessa", "", false, false)) << c.corpo.dump();
        ASSERT_FALSE(textos().empty()) << c.corpo.dump();
        EXPECT_NE(textos().back().find(c.mensagem), std::string::npos) << textos().back();
        // The last saved name must stay empty after a refusal, or a caller could pick up a file
        // that was not written.
        EXPECT_TRUE(dm.UltimoArquivoSalvo.empty());
    }
    // The place where "../fora.rem" would land if the name were simply joined to the folder.
    EXPECT_FALSE(fs::exists(pasta().parent_path() / "fora.rem"));
    EXPECT_FALSE(fs::exists(pasta() / "ok.rem"));
    // The folder may or may not have been created, and both are fine. If it exists it must be
    // empty, which also catches partly written files.
    if (fs::exists(pasta()))
        for (const auto& e : fs::directory_iterator(pasta())) ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(RegistroCompleto, ApagarHomologacaoAnswersAProcessAndDeletesOnlyTestInvoices)
{
    // The fiscal routes are added in this test, before the call that needs them.
    qv::server::registerFiscalRoutes(*servidor);
    const auto* nf = qv::server::findTable("notafiscal");
    // The two invoices share a model and differ in number and ambiente, "H" against "P". Only the
    // one with "H" may be deleted.
    const std::int64_t teste = servidor->records().insert(autor, *nf, {{"modelo", "65"}, {"numero", 1}, {"ambiente", "H"}});
    const std::int64_t producao = servidor->records().insert(autor, *nf, {{"modelo", "65"}, {"numero", 2}, {"ambiente", "P"}});
    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.ApagarHomologacao());
    // The call itself only reports that the process was started; its answer is kept in a table of
    // dm and read from there.
    const TInicioProcesso inicio = LerInicioProcesso(dm.RTabela(8, TDmRegistroCompleto::kTabelaProcesso, true));
    EXPECT_TRUE(inicio.TemReferencia);
    EXPECT_GT(inicio.Referencia, 0);
    EXPECT_EQ(inicio.Conteudo.find("ERRO"), std::string::npos) << inicio.Conteudo;
    // markDeleted answers whether there was still a row to delete, so it serves as the probe:
    // false for the test invoice, true for the production one. The second call deletes its row, so
    // it has to stay the last check.
    EXPECT_FALSE(servidor->records().markDeleted(autor, *nf, teste));     // already deleted
    EXPECT_TRUE(servidor->records().markDeleted(autor, *nf, producao));   // still there
}
