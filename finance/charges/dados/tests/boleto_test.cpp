// Bank slips through TDmBoleto against the stand-in server: issue, second copy, cancellation,
// settlement from a return (once), the remittance selection, and the previous-charge check.
#include <gtest/gtest.h>

#include <filesystem>

#include "atomic_file.h"
#include "base64.h"
#include "text.h"
#include "hash.h"
#include "charges_routes.h"
#include "cnab400_fixture.h"
#include "cnab_fixture.h"
#include "commerce_routes.h"
#include "paths.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMBase.h"
#include "uDMPrincipal.h"
#include "uDmBoleto.h"
#include "uDmRegistroCompleto.h"
#include "uDmRepositorioRemessaBoleto.h"
#include "uExibirMensagem.h"
#include "uTesteServidorLocal.h"
#include "uBoletosTeste.h"

namespace {

// Fixture for the tests below. It supplies the account that the base class works with, and tests
// that need other terms change that account afterwards through MudarConta or a direct update.
class Boletos : public BoletosTeste {
protected:
    // The starting nossoNumero of 100 decides the numbers expected throughout: the first slip
    // issued on the account gets 101, the next 102. The seven-digit convenio matters too, because
    // it appears in front of the title's number in remittance and return files.
    nlohmann::json DadosConta() const override
    {
        return {{"descricao", "Banco do Brasil"}, {"numero", "001"}, {"nossoNumero", 100},
                {"agencia", "1234"}, {"conta", "56789"}, {"convenio", "1234567"}, {"carteira", "17"}};
    }
};

} // namespace

TEST_F(Boletos, IssueSecondCopyAndCancellationFollowTheTitlesState)
{
    const std::int32_t ref = parcela("150.75");
    const TDateTime vencimento = qv::encodeDate(2027, 2, 10);
    EXPECT_FALSE(dm.isSegundaVia(ref));
    // The third argument is a charge added to the installment's value, so the title below is worth
    // 150.75 + 2.50 = 153.25.
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 2.5, vencimento)) << testing::PrintToString(textos());
    // rfind with position 0 can only match at the start of the string, so this is a prefix test.
    // It pins the installment, the ISO due date and the charge, and leaves whatever follows them
    // open.
    EXPECT_EQ(dm.UltimoRecurso.rfind("GerarBoletoFSC/" + std::to_string(ref) + "/1/2027-02-10/2.5", 0), 0u) << dm.UltimoRecurso;
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("nossoNumero").asString(), "101");
    EXPECT_EQ(dm.Tabela().field("valor").asCurrency(), Currency::parse("153.25"));
    EXPECT_DOUBLE_EQ(dm.Tabela().field("vencimento").asDateTime(), vencimento);
    EXPECT_EQ(registro(ref)["boletoGerado"], "Sim");

    // A first issue again is refused; the second copy rewrites the same title.
    EXPECT_TRUE(dm.isSegundaVia(ref));
    // The refusal must leave the existing title alone. The second copy that follows passes no
    // charge, so the value returns from 153.25 to 150.75, the due date moves five days, and the
    // search still finds one title.
    EXPECT_FALSE(dm.GerarBoletoFSC(ref, false, 0, vencimento));
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, true, 0, vencimento + 5));
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("valor").asCurrency(), Currency::parse("150.75"));
    EXPECT_DOUBLE_EQ(dm.Tabela().field("vencimento").asDateTime(), vencimento + 5);

    // Cancelled: waiting for a cancellation remittance, and a new issue is a first issue.
    ASSERT_TRUE(dm.CancelarBoleto(ref));
    // A cancelled title is kept and marked with -1 as its cancellation remittance, meaning that
    // the write-off has still to be sent to the bank.
    ASSERT_TRUE(dm.Buscar("bancoref=" + std::to_string(conta) + "&remessacancelamento=-1"));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_FALSE(dm.isSegundaVia(ref));
    // Issuing after a cancellation adds a second title with a fresh number instead of reviving the
    // cancelled one, hence two records for the same installment.
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, vencimento));
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref) + "&order=referencia"));
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    // The search is ordered by referencia, so the last row is the title created last. Without that
    // order the number checked next could belong to the cancelled title.
    dm.Tabela().last();
    EXPECT_EQ(dm.Tabela().field("nossoNumero").asString(), "102");
    // The account record holds the last number handed out. It moved from 100 to 102 over two first
    // issues, and the second copy in between used none.
    auto banco = servidor->records().get(demo.companyRef, *qv::server::findTable("banco"), conta);
    EXPECT_EQ((*banco)["nossoNumero"], 102);
    // Zero in both fields selects titles that wait for their first remittance. The cancelled title
    // carries -1 and drops out, leaving only number 102.
    ASSERT_TRUE(dm.Buscar("bancoref=" + std::to_string(conta) + "&remessacobranca=0&remessacancelamento=0"));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);

    // An unknown installment.
    EXPECT_FALSE(dm.GerarBoletoFSC(987654, false, 0, vencimento));
}

TEST_F(Boletos, AReturnSettlesTheInstallmentOnce)
{
    const std::int32_t ref = parcela("80");
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 3, 1)));
    const TDateTime pago = qv::encodeDate(2027, 2, 28);
    // The installment is settled by its reference, with the payment date and the amount received.
    // The two empty Currency values in between are zero amounts.
    ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(ref, pago, Currency(), Currency(), Currency::parse("80")));
    EXPECT_EQ(dm.UltimoRecurso, "ExecutarRetornoBoletoFSC/");
    nlohmann::json r = registro(ref);
    EXPECT_EQ(r["executado"], "Sim");
    // The stored payment date is kept for comparison, because the repeated call below also returns
    // true. Only an unchanged date shows that the later day, pago + 3, was not written over the
    // first one.
    const auto primeiroPagamento = r["pagamento"];
    // The same return again changes nothing.
    ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(ref, pago + 3, Currency(), Currency(), Currency::parse("80")));
    EXPECT_EQ(registro(ref)["pagamento"], primeiroPagamento);
    EXPECT_FALSE(dm.ExecutarRetornoBoletoFSC(999999, pago, Currency(), Currency(), Currency::parse("80")));
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
    EXPECT_EQ(dm.Tabela().field("status").asString(), "Pago");

    // Undoing a settlement needs the title's own number as well as the installment. 999 belongs to
    // no title here and is refused, while 101 is the number this installment's slip received.
    EXPECT_FALSE(dm.CancelarRetornoBoletoFSC(ref, "999"));
    EXPECT_TRUE(dm.CancelarRetornoBoletoFSC(ref, "101"));
}

TEST_F(Boletos, AReturnFileListsWhatEachTitleWouldDoAndForeignFilesAreRefused)
{
    const std::int32_t a = parcela("150.75"), b = parcela("80"), c = parcela("20");
    // The order of issue fixes which number each installment gets, and the return file below
    // refers to the titles by those numbers alone.
    for (std::int32_t p : {a, b, c}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101, 102, 103
    // Settling b beforehand gives the file one title that is already paid, so its row must read as
    // executed although the file reports it just like title 101.
    ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(b, qv::encodeDate(2027, 2, 1), Currency(), Currency(), Currency::parse("80")));
    cnab_teste::Arquivo arq;
    // Each entry is an occurrence code, a title number and an amount in cents, so 15075 stands for
    // 150.75. Five entries give four rows: the second entry for 101, with code 02, only confirms
    // registration, while the unknown number 777 still gets a row of its own.
    arq.titulos = {cnab_teste::TituloPago("06", "101", 15075), cnab_teste::TituloPago("06", "102", 8000), cnab_teste::TituloPago("09", "103", 2000),
                   cnab_teste::TituloPago("06", "777", 500), cnab_teste::TituloPago("02", "101", 15075)};
    const auto arquivo = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(arquivo, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    // The second pass shows that loading replaces the rows of TabelaRetorno. If it appended to
    // them, the count would be 8.
    for (int vez = 0; vez < 2; ++vez) {   // the same file loaded twice reads the same
        ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(arquivo.string(), static_cast<std::int32_t>(conta), 0, 0))
            << testing::PrintToString(textos());
        qv::MemTable& t = dm.TabelaRetorno();
        ASSERT_EQ(t.recordCount(), 4);   // the entry confirmation settles nothing
        std::vector<std::string> status;
        for (t.first(); !t.eof(); t.next())
            status.push_back(t.field("nossoNumero").asString() + " " + t.field("status").asString());
        EXPECT_EQ(status, (std::vector<std::string>{"101 Boleto a executar", "102 Boleto já executado",
                                                    "103 Boleto cancelado", "777 Boleto não existe no sistema"}));
        t.first();
        EXPECT_EQ(t.field("valorRecebido").asCurrency(), Currency::parse("150.75"));
        EXPECT_EQ(t.field("registro_Ref").asInteger(), a);
    }

    // Another bank's file: refused naming the line and field.
    arq.banco = "237";
    qv::writeFileAtomically(arquivo, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    EXPECT_FALSE(dm.CarregarRetornoBoletoFSC(arquivo.string(), static_cast<std::int32_t>(conta), 0, 0));
    EXPECT_NE(textos().back().find("Linha 1, campo banco"), std::string::npos) << textos().back();
}

TEST_F(Boletos, AReturnFileTooLargeToSendIsRefusedBeforeItIsRead)
{
    // 13 MB (sparse): in Base64 it would pass the server's largest request; refused by its size,
    // with the size and the limit, and nothing asked of the server.
    const auto arquivo = lugares.root() / "retorno_enorme.ret";
    qv::writeFileAtomically(arquivo, "");
    // Growing the empty file gives it 13 x 1,048,576 = 13,631,488 bytes without writing them from
    // here. Base64 turns every three bytes into four characters, which would make about 18 million
    // characters.
    std::filesystem::resize_file(arquivo, 13u << 20);
    // Earlier messages are cleared so that the text checked below comes from this load.
    gravador->Limpar();
    EXPECT_FALSE(dm.CarregarRetornoBoletoFSC(arquivo.string(), static_cast<std::int32_t>(conta), 0, 0));
    ASSERT_FALSE(textos().empty());
    EXPECT_NE(textos().back().find("tem 13 MB e passa do limite de 12 MB"), std::string::npos) << textos().back();
    // UltimoRecurso names the last resource requested. If it is not the load's resource, the
    // refusal came before any request for it.
    EXPECT_NE(dm.UltimoRecurso, "CarregarRetornoBoletoFSC/");
}

TEST_F(Boletos, AReturnFindsTitlesByTheBanksNumberAndListsWhatSettlesNothing)
{
    // Banco do Brasil writes the convênio in front of the title's number; the row carries what the
    // bank credited (paid less the fee), a tariff without a title and an unknown code are listed.
    MudarConta({{"carteira", "17"}});
    const std::int32_t a = parcela("150.75"), b = parcela("80");
    for (std::int32_t p : {a, b}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101, 102
    cnab_teste::Arquivo arq;
    // The bank's form of the number is the convenio 1234567 followed by the title number in ten
    // digits, 0000000101. The load has to match this to the title stored simply as 101.
    cnab_teste::Titulo pago = cnab_teste::TituloPago("06", "12345670000000101", 15075);
    // A fee of 190 cents on 15075 paid leaves 14885, which is the 148.85 expected as valorRecebido
    // below, with 1.90 shown apart as taxa.
    pago.tarifaCentavos = 190;
    // A tariff entry names no title and pays nothing. Its row therefore has a registro_Ref of 0
    // and carries only the 3.50 fee.
    cnab_teste::Titulo tarifa = cnab_teste::TituloPago("28", "", 0);
    tarifa.tarifaCentavos = 350;
    // This entry names a real title, b, but uses an occurrence code the system does not know. The
    // row must still point to b, so that the user can see which slip it concerns.
    cnab_teste::Titulo estranho = cnab_teste::TituloPago("98", "12345670000000102", 8000);
    arq.titulos = {pago, tarifa, estranho};
    const auto arquivo = lugares.root() / "retorno_bb.ret";
    qv::writeFileAtomically(arquivo, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(arquivo.string(), static_cast<std::int32_t>(conta), 0, 0))
        << testing::PrintToString(textos());
    qv::MemTable& t = dm.TabelaRetorno();
    std::vector<std::string> status;
    for (t.first(); !t.eof(); t.next()) status.push_back(t.field("status").asString());
    EXPECT_EQ(status, (std::vector<std::string>{"Boleto a executar", "Registro sem título (ocorrência 28)",
                                                "Ocorrência desconhecida: 98"}));
    t.first();
    EXPECT_EQ(t.field("registro_Ref").asInteger(), a);
    EXPECT_EQ(t.field("valorRecebido").asCurrency(), Currency::parse("148.85"));
    EXPECT_EQ(t.field("taxa").asCurrency(), Currency::parse("1.90"));
    t.next();
    EXPECT_EQ(t.field("taxa").asCurrency(), Currency::parse("3.50"));
    EXPECT_EQ(t.field("registro_Ref").asInteger(), 0);
    t.next();
    // An unknown code is shown for the title it names (its status, above, is none that executes).
    EXPECT_EQ(t.field("registro_Ref").asInteger(), b);
}

TEST_F(Boletos, ACaixaReturnFindsTitlesWithTheirDigitAndSettlesAtWhatThePayerPaid)
{
    // Caixa writes the nosso número with its check digit last and credits the whole amount paid,
    // debiting its tariff apart: the title is found, and what the row shows as received (with
    // the fee added back) is what the payer paid, the fee beside it.
    MudarConta({{"numero", "104"}, {"convenio", ""}, {"codigoNoBanco", "123456"}, {"carteira", "RG"}});
    const std::int32_t a = parcela("80"), b = parcela("150.75"), c = parcela("20");
    // The return file read here is fixed data, so the numbers must come out as 101 for a, 102 for
    // b and 103 for c. Changing the order or count of these issues would break the match with the
    // file.
    for (std::int32_t p : {a, b, c}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101, 102, 103
    // The path climbs from this suite's data folder to the server's own test data, so both sets of
    // tests read the same return file. Moving either folder breaks it.
    const std::string arquivo = std::string(QUORVEL_TEST_DATA) + "/../../../../server/tests/dados/retorno_104.ret";
    ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(arquivo, static_cast<std::int32_t>(conta), 0, 0)) << testing::PrintToString(textos());
    qv::MemTable& t = dm.TabelaRetorno();
    ASSERT_EQ(t.recordCount(), 2);   // the entry confirmation of 103 settles nothing
    struct Linha {
        // Received amount and fee together give what the payer paid: 78.75 + 1.25 = 80.00 for a,
        // and 152.00 + 1.25 = 153.25 for b, which is 2.50 above b's installment value.
        std::int32_t registro;
        const char *recebido, *taxa;
    } esperado[] = {{a, "78.75", "1.25"}, {b, "152.00", "1.25"}};
    t.first();
    // The rows are walked in step with the expected list, without an end check. This relies on the
    // count of 2 asserted above and on the rows keeping the file's order.
    for (const Linha& l : esperado) {
        EXPECT_EQ(t.field("status").asString(), "Boleto a executar");
        EXPECT_EQ(t.field("registro_Ref").asInteger(), l.registro);
        EXPECT_EQ(t.field("valorRecebido").asCurrency(), Currency::parse(l.recebido));
        EXPECT_EQ(t.field("taxa").asCurrency(), Currency::parse(l.taxa));
        t.next();
    }
}

TEST_F(Boletos, RemittancesAreNumberedWrittenAndKept)
{
    // Blank entries are dropped, spaces around a reference are trimmed, and each part ends in a
    // semicolon. The user always comes last, even when no title is selected.
    EXPECT_EQ(TDmBoleto::SelecaoRemessa({"10", "", " 11 ", "12"}, 5), "10;11;12;usuario=5;");
    EXPECT_EQ(TDmBoleto::SelecaoRemessa({}, 5), "usuario=5;");

    // No file chosen: cancelled, nothing asked of the server.
    EXPECT_FALSE(dm.GerarRemessaBoletoFSC({"10"}));
    EXPECT_TRUE(dm.RemessaCancelada);

    const std::int32_t a = parcela("150.75"), b = parcela("80");
    for (std::int32_t p : {a, b}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));
    // Remittances are selected by the title's referencia, not the installment's. Ordering by it
    // puts a's title in titulos[0] and b's in titulos[1], which the last steps of this test rely
    // on.
    ASSERT_TRUE(dm.Buscar("bancoref=" + std::to_string(conta) + "&remessacobranca=0&order=referencia"));
    std::vector<std::string> titulos;
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next()) titulos.push_back(dm.Tabela().field("referencia").asString());
    ASSERT_EQ(titulos.size(), 2u);

    const auto arquivo = lugares.root() / "remessa.rem";
    std::string proposto;
    // The chooser is set on the class, not on dm, and stands in for the file dialog. It captures
    // this test's locals by reference, so it may only be called while they exist.
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string& nome, const std::string&) {
        proposto = nome;
        return arquivo.string();
    };
    ASSERT_TRUE(dm.GerarRemessaBoletoFSC(titulos)) << testing::PrintToString(textos());
    EXPECT_EQ(proposto.size(), 12u);
    const std::string conteudo = qv::readWholeFile(arquivo);
    std::vector<std::string> l;
    // Each line is 240 characters plus CR and LF, hence the step of 242. Checking the line ending
    // on every pass catches a line of the wrong length before its fields are compared.
    for (std::size_t i = 0; i < conteudo.size(); i += 242) {
        ASSERT_EQ(conteudo.substr(i + 240, 2), "\r\n");
        l.push_back(conteudo.substr(i, 240));
    }
    // Two titles make eight lines: file header, batch header, segments P and Q for each title,
    // batch trailer and file trailer.
    ASSERT_EQ(l.size(), 8u);
    // Positions are given as bank layouts state them, counted from 1 with both ends included.
    // Positions 9 to 13 therefore become substr(8, 5). The line index, however, counts from 0.
    auto campo = [&](std::size_t linha, int de, int ate) { return l[linha].substr(static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1)); };
    struct Campo {
        std::size_t linha;
        int de, ate;
        const char* valor;
    };
    // The trailers must agree with the content. The batch has 6 records (header, four segments,
    // trailer) and 2 titles totalling 150.75 + 80.00 = 230.75, written as 23075 cents, and the
    // file has 8 lines. Dates are written as day, month and year, so 10 February 2027 is 10022027.
    for (const Campo& c : std::vector<Campo>{
             // Banco do Brasil's agreement field: convênio in nine digits, "0014", carteira 17, no variation.
             {0, 1, 8, "00100000"}, {0, 18, 32, "298765432000110"}, {0, 33, 52, "001234567001417000  "},
             {0, 53, 57, "01234"}, {0, 59, 70, "000000056789"}, {0, 143, 143, "1"}, {0, 158, 163, "000001"},
             {1, 8, 9, "1R"}, {1, 184, 191, "00000001"},
             {2, 8, 8, "3"}, {2, 9, 13, "00001"}, {2, 14, 17, "P 01"}, {2, 38, 57, "12345670000000101   "},
             {2, 78, 85, "10022027"}, {2, 86, 100, "000000000015075"}, {2, 228, 229, "09"},
             {3, 14, 17, "Q 01"}, {3, 18, 33, "2012345678000195"}, {3, 34, 73, "CLIENTE ACAO LTDA                       "},
             {3, 129, 136, "80010000"}, {3, 137, 151, "CURITIBA       "}, {3, 152, 153, "PR"},
             {4, 38, 57, "12345670000000102   "}, {4, 86, 100, "000000000008000"},
             {6, 8, 8, "5"}, {6, 18, 23, "000006"}, {6, 24, 29, "000002"}, {6, 30, 46, "00000000000023075"},
             {7, 4, 8, "99999"}, {7, 18, 23, "000001"}, {7, 24, 29, "000008"}})
        EXPECT_EQ(campo(c.linha, c.de, c.ate), c.valor) << "linha " << c.linha + 1 << " posições " << c.de << "-" << c.ate;
    // The account counts its remittances from 1, and each title sent is stamped with that number,
    // which is what remessacobranca=1 finds next.
    auto banco = servidor->records().get(demo.companyRef, *qv::server::findTable("banco"), conta);
    EXPECT_EQ((*banco)["numeroRemessa"], 1);
    ASSERT_TRUE(dm.Buscar("bancoref=" + std::to_string(conta) + "&remessacobranca=1"));
    EXPECT_EQ(dm.Tabela().recordCount(), 2);
    const auto repositorio = servidor->records().read(demo.companyRef, *qv::server::findTable("repositorioremessaboleto"), {});
    ASSERT_EQ(repositorio.size(), 1u);
    // The stored hash is compared with the bytes read back from disk, so the file the user saved
    // and the copy kept in the repository have to be identical.
    EXPECT_EQ(nlohmann::json::parse(repositorio[0])["hashArquivo"], qv::sha256Hex(conteudo));

    // A title cancelled in the system goes into the next remittance as a write-off; one already
    // sent does not go again.
    ASSERT_TRUE(dm.CancelarBoleto(a));
    // The same two titles are selected again, but b's was already sent and has nothing pending.
    // Only a's write-off goes in, making six lines: two headers, two lines for the title and two
    // trailers.
    ASSERT_TRUE(dm.GerarRemessaBoletoFSC(titulos));
    const std::string segunda = qv::readWholeFile(arquivo);
    ASSERT_EQ(segunda.size(), 6u * 242u);
    // The offset skips two lines of 242 and then 13 characters, reaching positions 14 to 17 of the
    // third line. The movement code there is 02 for the write-off, where the first remittance had
    // 01.
    EXPECT_EQ(segunda.substr(242 * 2 + 13, 4), "P 02");
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(a)));
    EXPECT_EQ(dm.Tabela().field("numeroRemessa_Cancelamento").asInteger(), 2);
    gravador->Limpar();
    // With only b's title selected nothing is left to send, and the call fails with a message
    // instead of writing an empty remittance.
    EXPECT_FALSE(dm.GerarRemessaBoletoFSC({titulos[1]}));
    EXPECT_NE(textos().back().find("Nenhum boleto da seleção entra em remessa"), std::string::npos) << textos().back();
}

TEST_F(Boletos, ARemittanceRegistersTheChargesTheSlipStates)
{
    // 3 % a month from the day after the due date, a 2 % fine, 5 % off until two days before it,
    // protest after 5 days: the file carries the slip's values.
    MudarConta({{"jurosMes", 3}, {"multa", 2}, {"descontoMes", 5}, {"diasJuros", 1}, {"diasDesconto", 2}, {"tipoDesconto", 1}});
    const std::int32_t a = parcela("150.75");
    ASSERT_TRUE(dm.GerarBoletoFSC(a, false, 0, qv::encodeDate(2027, 2, 10)));
    // The protest term is kept on the title, not on the account, so it can only be set once the
    // slip has been issued.
    MudarTitulo(a, {{"diasProtesto", 5}});
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(a)));
    const std::string titulo = dm.Tabela().field("referencia").asString();
    const auto arquivo = lugares.root() / "remessa_encargos.rem";
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return arquivo.string(); };
    ASSERT_TRUE(dm.GerarRemessaBoletoFSC({titulo})) << testing::PrintToString(textos());
    const std::string conteudo = qv::readWholeFile(arquivo);
    // One title now takes three segments instead of two. R is the additional one, and it carries
    // the fine.
    ASSERT_EQ(conteudo.size(), 7u * 242u);   // headers, P, Q, R, trailers
    auto campo = [&](std::size_t linha, int de, int ate) {
        return conteudo.substr(linha * 242 + static_cast<std::size_t>(de - 1), static_cast<std::size_t>(ate - de + 1));
    };
    // Interest goes out as an amount per day: 150.75 x 0.03 / 30 = 0.15075, cut to 0.15 and
    // written as 15 cents. It starts on 11 February, one day (diasJuros) after the due date.
    EXPECT_EQ(campo(2, 118, 141), "1" "11022027" "000000000000015");   // 150.75 x 3 % / 30 a day
    // The discount goes out as a percentage with two decimals, so 500 means 5.00 %. Its limit is 8
    // February, two days (diasDesconto) before the due date.
    EXPECT_EQ(campo(2, 142, 165), "2" "08022027" "000000000000500");
    EXPECT_EQ(campo(2, 221, 223), "1" "05");
    EXPECT_EQ(campo(3, 14, 14), "Q");
    EXPECT_EQ(campo(4, 14, 14), "R");
    // The fine has the same form: 200 means 2.00 %, applied from the day after the due date.
    EXPECT_EQ(campo(4, 66, 89), "2" "11022027" "000000000000200");
    EXPECT_EQ(campo(5, 18, 23), "000005");
}

TEST_F(Boletos, BradescoAndItauAccountsWriteAndReadThe400PositionLayouts)
{
    const auto& bancos = *qv::server::findTable("banco");
    const auto arquivo = lugares.root() / "remessa400.rem";
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return arquivo.string(); };
    struct Caso {
        const char* numero;
        const char* carteira;
        const char* conta;
        const char* layout;    // "layoutBoleto": "0" 400 positions, "1" 240, empty: the bank's usual
        std::size_t largura;   // 0: refused
    };
    // The cases cover the bank's usual layout when none is set, an explicit choice of 400, an
    // explicit 240 that overrides the usual 400 of bank 237, and a bank for which the 400 layout
    // is not available.
    for (const Caso& c : std::vector<Caso>{{"237", "09", "1234567", "", 400},
                                           {"341", "109/I", "12345", "0", 400},
                                           {"237", "09", "1234567", "1", 240},
                                           {"756", "1", "12345", "0", 0}}) {
        SCOPED_TRACE(std::string(c.numero) + " layout \"" + c.layout + "\"");
        // Every case rewrites the same account in place instead of creating a new one, so the
        // title's number is read back on each pass and not assumed.
        servidor->records().update(autor, bancos, conta,
                                   {{"numero", c.numero}, {"carteira", c.carteira}, {"conta", c.conta}, {"digitoConta", "8"},
                                    {"convenio", "4567"}, {"layoutBoleto", c.layout}});
        const std::int32_t p = parcela("150.75");
        ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 3, 1)));
        ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(p)));
        const std::string titulo = dm.Tabela().field("referencia").asString();
        const std::string nosso = dm.Tabela().field("nossoNumero").asString();
        gravador->Limpar();
        // The slip itself is issued even for this bank. Only the remittance is refused, because
        // the layout is checked when the file is generated.
        if (c.largura == 0) {
            EXPECT_FALSE(dm.GerarRemessaBoletoFSC({titulo}));
            EXPECT_NE(textos().back().find("Layout de remessa não disponível no servidor local"), std::string::npos)
                << textos().back();
            continue;
        }
        ASSERT_TRUE(dm.GerarRemessaBoletoFSC({titulo})) << testing::PrintToString(textos());
        const std::string conteudo = qv::readWholeFile(arquivo);
        // The position of the first line ending equals the line width, which shows which layout
        // was chosen. The remainder test after it makes sure that the file ends on a whole line.
        ASSERT_EQ(conteudo.find("\r\n"), c.largura);
        EXPECT_EQ(conteudo.size() % (c.largura + 2), 0u);
        if (c.largura == 240)
            continue;
        // Skipping the 400-character header and its two-character line ending gives the second
        // line, the title's detail record.
        const std::string detalhe = conteudo.substr(402, 400);
        EXPECT_EQ(detalhe.substr(108, 2), "01");
        // The number is padded with zeros on the left to 11 digits for bank 237 and to 8 for bank
        // 341, so 101 becomes 00000000101 or 00000101. The std::string conversion is needed
        // because comparing two char pointers with == would compare addresses, not text.
        EXPECT_EQ(detalhe.substr(c.numero == std::string("237") ? 70 : 62, c.numero == std::string("237") ? 11 : 8),
                  std::string(c.numero == std::string("237") ? 11 - nosso.size() : 8 - nosso.size(), '0') + nosso);
        EXPECT_EQ(detalhe.substr(126, 13), "0000000015075");

        // Its return: the paid title is to be executed, an unknown nosso número is listed as such,
        // and once executed the same file shows it executed (it never pays twice).
        cnab400_teste::Retorno r;
        r.banco = c.numero;
        r.agencia = "1234";
        r.conta = c.conta;
        cnab400_teste::TituloRetorno pago;
        pago.nossoNumero = nosso;
        pago.valor = 15075;
        pago.pago = 15075;
        // Copying the paid entry leaves the title number as the only difference, so the other
        // status can come only from the unknown number.
        cnab400_teste::TituloRetorno estranho = pago;
        estranho.nossoNumero = "9999";
        r.titulos = {pago, estranho};
        const auto retorno = lugares.root() / "retorno400.ret";
        qv::writeFileAtomically(retorno, cnab400_teste::Texto(cnab400_teste::LinhasRetorno(r)));
        // Each call loads the file again, so the second call shows the effect of the settlement
        // made in between. It uses EXPECT_TRUE because the ASSERT macros need a function that
        // returns void, and this one returns the list.
        auto status = [&] {
            std::vector<std::string> s;
            EXPECT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
                << testing::PrintToString(textos());
            qv::MemTable& t = dm.TabelaRetorno();
            for (t.first(); !t.eof(); t.next())
                s.push_back(t.field("nossoNumero").asString() + " " + t.field("status").asString());
            return s;
        };
        EXPECT_EQ(status(), (std::vector<std::string>{nosso + " Boleto a executar", "9999 Boleto não existe no sistema"}));
        ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(p, qv::encodeDate(2027, 2, 9), Currency(), Currency(), Currency::parse("150.75")));
        EXPECT_EQ(status(), (std::vector<std::string>{nosso + " Boleto já executado", "9999 Boleto não existe no sistema"}));

        // Another account's file is refused naming the line and field.
        r.agencia = "4321";
        qv::writeFileAtomically(retorno, cnab400_teste::Texto(cnab400_teste::LinhasRetorno(r)));
        EXPECT_FALSE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0));
        EXPECT_NE(textos().back().find(c.numero == std::string("237") ? "Linha 2, campo agência" : "Linha 1, campo agência"),
                  std::string::npos)
            << textos().back();
    }
}

TEST_F(Boletos, StoredRemittancesArePagedAndExportedOnlyWhenIntact)
{
    const std::int32_t a = parcela("42.10");
    ASSERT_TRUE(dm.GerarBoletoFSC(a, false, 0, qv::encodeDate(2027, 4, 1)));
    // This search leaves the new title as the current row, which is where the remittance call
    // below takes its referencia from.
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(a)));
    const auto gerado = lugares.root() / "gerado.rem";
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return gerado.string(); };
    ASSERT_TRUE(dm.GerarRemessaBoletoFSC({dm.Tabela().field("referencia").asString()}));

    TDmRepositorioRemessaBoleto historico;
    // Zero for numremessa means no filter on the number, as the remittance found here is number 1.
    ASSERT_TRUE(historico.ConsultarArquivos("banco=" + std::to_string(conta) + "&numremessa=0"));
    ASSERT_EQ(historico.Tabela().recordCount(), 1);
    EXPECT_EQ(historico.Tabela().field("remessaBase64").asString(), "");   // the list does not carry the file
    EXPECT_EQ(historico.Tabela().field("disponivel").asString(), "S");
    const std::int32_t ref = static_cast<std::int32_t>(historico.Tabela().field("referencia").asInteger());
    const auto exportado = lugares.root() / "exportado.rem";
    historico.ExportarArquivo(ref, exportado.string());
    EXPECT_EQ(qv::readWholeFile(exportado), qv::readWholeFile(gerado));

    // A stored file that no longer matches its hash is refused and nothing is written.
    const auto& tabela = *qv::server::findTable("repositorioremessaboleto");
    // The replacement has exactly the length of the real file, so a size check would not notice it
    // and only the hash can.
    servidor->records().update(autor, tabela, ref, {{"remessaBase64", qv::base64Encode(std::string(qv::readWholeFile(gerado).size(), 'X'))}});
    const auto adulterado = lugares.root() / "adulterado.rem";
    try {
        historico.ExportarArquivo(ref, adulterado.string());
        ADD_FAILURE() << "a tampered file was exported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Falha na integridade do arquivo remessa.");
    }
    EXPECT_FALSE(std::filesystem::exists(adulterado));
    // A row whose content is empty has nothing to export and raises an error, and so does a
    // reference of 0, which names no stored remittance.
    servidor->records().update(autor, tabela, ref, {{"remessaBase64", ""}});
    EXPECT_THROW(historico.ExportarArquivo(ref, adulterado.string()), std::runtime_error);
    EXPECT_THROW(historico.ExportarArquivo(0, adulterado.string()), std::runtime_error);
    // The hash is right but the stated size is 4 for three bytes, so the size is checked on its
    // own. The next line shows that the case of the hash's hex digits does not matter.
    EXPECT_THROW(ConferirArquivoRemessa(qv::base64Encode("abc"), CalcularHashSHA256("abc"), 4), std::runtime_error);
    EXPECT_EQ(ConferirArquivoRemessa(qv::base64Encode("abc"), qv::toUpperAscii(CalcularHashSHA256("abc")), 3), "abc");

    // Pages of 200, newest first.
    servidor->records().batch([&] {
        // These rows are numbered 100 to 299 and join the real remittance, making 201. The first
        // page therefore holds 200 rows starting at 299, and the page at offset 200 holds the
        // single row left.
        for (int i = 0; i < 200; ++i)
            servidor->records().insert(autor, tabela, {{"numeroRemessa", 100 + i}, {"banco_Ref", conta}, {"data", "2027-01-05T10:00:00.000"}});
    });
    ASSERT_TRUE(historico.ConsultarArquivos("banco=0&numremessa=0&inicio=0"));
    EXPECT_EQ(historico.Tabela().recordCount(), 200);
    historico.Tabela().first();
    EXPECT_EQ(historico.Tabela().field("numeroRemessa").asInteger(), 299);
    ASSERT_TRUE(historico.ConsultarArquivos("banco=0&numremessa=0&inicio=200"));
    EXPECT_EQ(historico.Tabela().recordCount(), 1);
    // Start and end are the same day while the rows are stamped 10:00, so the end date has to
    // cover the whole day. Were it read as midnight, no row would match.
    ASSERT_TRUE(historico.ConsultarArquivos("banco=0&numremessa=0&datainicial=2027-01-05&datafinal=2027-01-05&inicio=0"));
    EXPECT_EQ(historico.Tabela().recordCount(), 200);
}

TEST_F(Boletos, TheSlipEmailIsRecordedNotSent)
{
    const std::int32_t ref = parcela("10");
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 1, 5)));
    // Success here means that the message was written to the email_saida folder under the server's
    // data directory, which must exist and hold something afterwards.
    ASSERT_TRUE(dm.EnviarEmailBoletoFSC(ref));
    const auto pasta = servidor->dataDir() / "email_saida";
    ASSERT_TRUE(std::filesystem::exists(pasta));
    EXPECT_FALSE(std::filesystem::is_empty(pasta));
}

TEST(CobrancaAnterior, PreviousChargesAreReadStrictly)
{
    const nlohmann::json base = {{"referenciaExterna", "V-77"}, {"valorCentavos", "1500"}, {"id", "pay_1"}, {"status", "PENDENTE"}};
    struct Caso {
        // The fields to change on the base charge. An empty value leaves the charge as it is.
        nlohmann::json mudanca;
        std::int64_t centavos;
        int esperado;   // 1 true, 0 false, -1 raises "confirmar", -2 raises "desconhecido"
    };
    // The function returns true for a charge that has ended (expired, cancelled or refunded) and
    // false for one pending or paid. A status in another case counts as unknown. A reference
    // differing in case, an empty id, an erro field, an amount with decimals or an expected amount
    // of 0 means the charge cannot be confirmed.
    const std::vector<Caso> casos = {
        {{}, 1500, 0},
        {{{"status", "PAGA"}}, 1500, 0},
        {{{"status", "EXPIRADA"}}, 1500, 1},
        {{{"status", "CANCELADA"}}, 1500, 1},
        {{{"status", "ESTORNADA"}}, 1500, 1},
        {{{"status", "pendente"}}, 1500, -2},
        {{{"valorCentavos", "1500.00"}}, 1500, -1},
        {{{"referenciaExterna", "v-77"}}, 1500, -1},
        {{{"id", ""}}, 1500, -1},
        {{{"erro", "x"}}, 1500, -1},
        {{}, 0, -1},
    };
    for (const Caso& c : casos) {
        nlohmann::json o = base;
        for (auto it = c.mudanca.begin(); it != c.mudanca.end(); ++it) o[it.key()] = it.value();
        try {
            const bool r = ConferirCobrancaAnterior("V-77", &o, c.centavos);
            // A normal return also fails the cases that expect an exception, since 0 or 1 can
            // never equal a negative esperado.
            EXPECT_EQ(r ? 1 : 0, c.esperado) << o.dump();
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            EXPECT_EQ(c.esperado == -2 ? m.find("desconhecido") != std::string::npos
                                       : m.find("Nao foi possivel confirmar") != std::string::npos,
                      c.esperado < 0)
                << o.dump() << " " << m;
        }
    }
    // Having no previous charge to look at raises an error instead of giving an answer either way.
    EXPECT_THROW(ConferirCobrancaAnterior("V-77", nullptr, 1500), std::runtime_error);
    nlohmann::json o = {{"a", nullptr}, {"b", "x"}};
    // A null value, a missing key and a null object all read as empty text, so callers need no
    // separate check for each.
    EXPECT_EQ(LerTextoJSON(&o, "a"), "");
    EXPECT_EQ(LerTextoJSON(&o, "c"), "");
    EXPECT_EQ(LerTextoJSON(&o, "b"), "x");
    EXPECT_EQ(LerTextoJSON(nullptr, "b"), "");
}

TEST_F(Boletos, TheInstallmentReadsTakeTheSlipFilterKeysAndRefuseBadValues)
{
    const std::int32_t a = parcela("10"), b = parcela("20");
    // The due dates are written straight to the records, one in May and one in June, so that a
    // date range can select one installment or both.
    servidor->records().update(autor, *qv::server::findTable("registro"), a, {{"vencimento", "2027-05-10T00:00:00.000"}});
    servidor->records().update(autor, *qv::server::findTable("registro"), b, {{"vencimento", "2027-06-10T00:00:00.000"}});
    TDmRegistroCompleto registros;
    struct Caso {
        std::string filtro;
        int linhas;              // -1: refused
        const char* mensagem;    // the refusal's reason
    };
    // The filter takes the account as reference and description joined by a colon, while text
    // without a number, such as abc, is refused.
    const std::string banco = std::to_string(conta) + ":Banco do Brasil";
    for (const Caso& c : std::vector<Caso>{
             {"datavenci=2027-05-01&datavencf=2027-05-31", 1, ""},
             {"datavenci=2027-05-01&datavencf=2027-06-30&banco=" + banco + "&boletoemitido=N", 2, ""},
             {"banco=" + std::to_string(conta + 1) + ":Outro", 0, ""},
             {"datavenci=2027-13-45", -1, "data inválida em datavenci"},
             {"banco=abc", -1, "banco inválido"},
             {"boletoemitido=talvez", -1, "valor inválido para boletoemitido"}}) {
        SCOPED_TRACE(c.filtro);
        gravador->Limpar();
        // A refused filter has to throw, not return false or an empty list, so reaching
        // ADD_FAILURE means that the bad value was accepted.
        if (c.linhas < 0) {
            // A refused synchronous read raises the server's reason.
            try {
                registros.Buscar(c.filtro);
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
            }
            continue;
        }
        const bool lido = registros.Buscar(c.filtro);
        ASSERT_TRUE(lido) << testing::PrintToString(textos());
        int n = 0;
        // Only rows with a positive referencia count as installments, so a row without one cannot
        // make up the expected number.
        for (registros.Tabela().first(); !registros.Tabela().eof(); registros.Tabela().next())
            n += registros.Tabela().field("referencia").asInteger() > 0 ? 1 : 0;
        EXPECT_EQ(n, c.linhas);
    }
    // Once a slip was issued the installment leaves the "boletoemitido=N" list.
    ASSERT_TRUE(dm.GerarBoletoFSC(a, false, 0, qv::encodeDate(2027, 5, 10)));
    ASSERT_TRUE(registros.Buscar("datavenci=2027-05-01&datavencf=2027-06-30&boletoemitido=N"));
    registros.Tabela().first();
    EXPECT_EQ(registros.Tabela().field("referencia").asInteger(), b);
}

// An installment made while its payment form had no account: once the form has one, the
// installment reads as able to issue a slip, and the slip issued goes to that account, which
// the installment then keeps. Without any account the issue is refused.
TEST_F(Boletos, AnInstallmentWithoutAnAccountIssuesOnItsPaymentFormsAccount)
{
    MudarConta({{"emissaoBoletoAtiva", true}});
    const auto& formas = *qv::server::findTable("tipodocumento");
    const auto& registros = *qv::server::findTable("registro");
    const std::int64_t forma = servidor->records().insert(autor, formas, {{"descricao", "Boleto"}, {"status", "Ativo"}});
    const std::int32_t ref = parcela("80.10");
    // The installment is detached from its account and tied to the new payment form, which has no
    // account yet either, so there is nowhere to issue from.
    servidor->records().update(autor, registros, ref, {{"banco_Ref", 0}, {"tipoDocumento_Ref", forma}});
    const TDateTime vencimento = qv::encodeDate(2027, 4, 1);
    TDmRegistroCompleto leitura;
    // The installment is read again on each call, because the answer depends on the payment form's
    // account and changes without the installment itself being touched.
    auto podeEmitir = [&] {
        EXPECT_TRUE(leitura.Buscar("id=" + std::to_string(ref)));
        return leitura.Tabela().field("emissaoBoletoAtiva").asBoolean();
    };

    EXPECT_FALSE(podeEmitir());
    EXPECT_FALSE(dm.GerarBoletoFSC(ref, false, 0, vencimento));
    // The refused issue must not leave an account behind on the installment.
    EXPECT_EQ(registro(ref)["banco_Ref"], 0);

    // Only the payment form receives the account. The installment still has none, so the ability
    // to issue seen next comes through the form.
    servidor->records().update(autor, formas, forma, {{"banco_Ref", conta}});
    EXPECT_TRUE(podeEmitir());
    ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, vencimento)) << testing::PrintToString(textos());
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("banco_Ref").asInteger(), conta);
    // Number 101 also shows that the refused attempt used up no number, since the account started
    // at 100.
    EXPECT_EQ(dm.Tabela().field("nossoNumero").asString(), "101");
    // Issuing writes the account and its description to the installment, so from then on it no
    // longer depends on the form for them.
    EXPECT_EQ(registro(ref)["banco_Ref"], conta);
    EXPECT_EQ(registro(ref)["banco_Desc"], "Banco do Brasil");
}
