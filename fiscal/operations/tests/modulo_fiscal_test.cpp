// The fiscal module's routes and verdicts against the stand-in: each simulation mode of the
// authority with the log rows it leaves and the contingency scan, the routes with free texts,
// the payment warning after each operation, the server-rendered PDF token, the readiness texts.
#include "operacoes_fixture.h"

#include <fstream>

#include "FscNFe.h"
#include "uConfigG.h"
#include "uDmLogNFe.h"
#include "uDmNFeRegistroSaida.h"
#include "uDmRegistroCompleto.h"
#include "uDmRepositorioXML.h"

namespace fs = std::filesystem;

namespace {

// Records each warning instead of acting on it, so a test can count the calls and read the last
// one. Both entry points append to the same list in call order. The plain one has no fiscal data,
// so it fills model and series with empty text and the last number with 0.
struct AvisoGravador : IAvisoEstornoRoravIdero {
    struct Aviso {
        std::int32_t ref;
        std::string modo, modelo;
        std::int32_t ultimo;
        std::string serie;
    };
    std::vector<Aviso> avisos;
    void Avisar(std::int32_t r, const std::string& t) override { avisos.push_back({r, t, "", 0, ""}); }
    void AvisarFiscal(std::int32_t r, const std::string& modo, const std::string& modelo, std::int32_t ultimo,
                      const std::string& serie) override
    {
        avisos.push_back({r, modo, modelo, ultimo, serie});
    }
};

} // namespace

TEST_F(OperacoesFiscais, EachAuthorityVerdictReachesTheCallerAndTheLog)
{
    using Modo = qv::server::FiscalSimulation::Mode;
    // One simulated verdict and what it must produce. cStat is the code given to the simulation
    // and cStatLog the one read back from the log. They differ when 0 is given: Authorise then
    // logs 100 and NoAnswer logs 108.
    struct Caso {
        Modo modo;
        int cStat;
        bool emitida;
        const char* mensagem;   // part of the server's text the caller gets
        int cStatLog;
        bool contingencia;
    };
    const Caso casos[] = {
        {Modo::Authorise, 0, true, "Nota Fiscal enviada com sucesso", 100, false},
        {Modo::Reject, 539, false, "Duplicidade", 539, false},
        {Modo::Deny, 301, false, "Irregularidade fiscal do emitente", 301, false},
        {Modo::NoAnswer, 0, false, "", 108, true},
    };
    // Each turn sells a new record, so the log rows found by its id belong to this verdict alone
    // and not to the turn before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cStatLog);
        qv::server::FiscalSimulation sim;
        sim.mode = c.modo;
        sim.cStat = c.cStat;
        servidor_->setFiscalSimulation(demo_.companyRef, sim);
        const std::int64_t registro = Venda("55");
        TDmRegistroFiscal dm;
        EXPECT_EQ(dm.EnviarNotaFiscalFSC(std::to_string(registro)), c.emitida);
        EXPECT_NE(dm.UltimaMensagemEmissao().find(c.mensagem), std::string::npos) << dm.UltimaMensagemEmissao();

        TDmLogNFe log;
        ASSERT_TRUE(log.RegistroBuscar("id=" + std::to_string(registro)));
        EXPECT_EQ(log.Tabela().field("cStat").asInteger(), c.cStatLog);   // newest first
        // The log row points to the invoice, not to the record it was searched by. Venda filled
        // notas_ with that pair when it wrote the rows.
        EXPECT_EQ(log.Tabela().field("NotaFiscal_Ref").asInteger(), notas_[registro]);
        // Verificar is static and judges from the table handed to it, so the search above has to
        // have filled that table first.
        const TVerificacaoLogNFe v = TDmLogNFe::Verificar(log.Tabela());
        EXPECT_EQ(v.isContingencia, c.contingencia);
        EXPECT_FALSE(v.isInutilizada);
        // The same rows by invoice.
        ASSERT_TRUE(log.Buscar("id=" + std::to_string(notas_[registro])));
        EXPECT_EQ(log.Tabela().field("cStat").asInteger(), c.cStatLog);
    }
    // The codes that ask for contingency, and the voided number.
    for (int cStat : {12002, 12007, 12029, 12030, 12031, 12152, 108, 109}) EXPECT_TRUE(TDmLogNFe::CodigoContingencia(cStat));
    // 12001 is here to show that neighbours of the listed codes are not taken in as a range: 12002
    // asks for contingency, 12001 does not.
    for (int cStat : {100, 102, 110, 12001, 0}) EXPECT_FALSE(TDmLogNFe::CodigoContingencia(cStat));
}

TEST_F(OperacoesFiscais, FreeTextsStayValuesAndThePaymentWarningFollowsTheOperations)
{
    // The test keeps its own shared pointer, so it can read the list while the module reports to
    // the same object.
    auto avisos = std::make_shared<AvisoGravador>();
    DefinirAvisoEstornoRoravIdero(avisos);
    const std::int64_t registro = Venda("55");
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro)));

    // A motive with the route's own signs arrives whole: the cancellation event carries it
    // (as a plain line: accents out, "&" written "e").
    const std::string motivo = "Pedido 12/3 & cliente=desistiu? ção #2";
    ASSERT_TRUE(dm.CancelarNotaFiscalFSC(std::to_string(registro), motivo)) << Mensagens();
    // Traced: "/" becomes %2F, "=" %3D, "?" %3F, "#" %23 and each space %20, while "ção" was
    // already reduced to "cao". The match runs on into "&databasecliente=" to prove that the
    // motive ends where it should and the next parameter is still separate. UltimoRecurso holds
    // the latest route, so it is read before dm sends anything else.
    EXPECT_NE(dm.UltimoRecurso.find("motivo=Pedido%2012%2F3%20e%20cliente%3Ddesistiu%3F%20cao%20%232&databasecliente="),
              std::string::npos)
        << dm.UltimoRecurso;
    TDmRepositorioXML repositorio;
    ASSERT_TRUE(repositorio.BuscarRegistro("id=" + std::to_string(registro) + "&tipo=Retorno_Cancelamento"));
    // The event holds the decoded text, so the escapes of the route are gone, while the "e" for
    // "&" and the missing accents remain.
    EXPECT_NE(repositorio.Tabela().field("Xml").asString().find("<xJust>Pedido 12/3 e cliente=desistiu? cao #2</xJust>"),
              std::string::npos);

    // Refused by the authority (already cancelled): no warning for it.
    const std::size_t antes = avisos->avisos.size();
    // The count was taken after the first cancellation, so only a warning from this second,
    // refused one could change it.
    EXPECT_FALSE(dm.CancelarNotaFiscalFSC(std::to_string(registro), motivo));
    EXPECT_EQ(avisos->avisos.size(), antes);

    // A range voided: the warning names the first number, model, last number and series.
    ASSERT_TRUE(dm.InutilizarNotaFiscalFSCLista(50, 52, "1", "55", "Numeracao pulada por falha no sistema")) << Mensagens();
    ASSERT_FALSE(avisos->avisos.empty());
    // A reference into the vector: it is good only until the next warning is appended, so every
    // check of the range comes before the status updates below.
    const auto& faixa = avisos->avisos.back();
    EXPECT_EQ(faixa.modo, "numero");
    // In mode "numero" the reference carries the first number of the range. In mode "registro",
    // checked at the end of this test, it carries the record.
    EXPECT_EQ(faixa.ref, 50);
    EXPECT_EQ(faixa.ultimo, 52);
    EXPECT_EQ(faixa.modelo, "55");
    EXPECT_EQ(faixa.serie, "1");

    // The issue warns whatever its result; the status updates warn only on final states.
    struct Caso {
        const char* status;
        bool avisa;
    };
    // The spellings vary on purpose: lower case with a trailing space, a code after the word, and
    // upper case. All three still count as final, and "Pendente" does not.
    for (const Caso& c : {Caso{"cancelada ", true}, Caso{"Rejeitada 539", true}, Caso{"Pendente", false}, Caso{"EXCLUIDO", true}}) {
        SCOPED_TRACE(c.status);
        const std::size_t n = avisos->avisos.size();
        ASSERT_TRUE(dm.AtualizarStatusNF(c.status, std::to_string(registro))) << Mensagens();
        EXPECT_EQ(avisos->avisos.size(), n + (c.avisa ? 1 : 0));
    }
    qv::server::FiscalSimulation rejeita;
    rejeita.mode = qv::server::FiscalSimulation::Mode::Reject;
    rejeita.cStat = 539;
    servidor_->setFiscalSimulation(demo_.companyRef, rejeita);
    const std::int64_t outra = Venda("55");
    const std::size_t n = avisos->avisos.size();
    EXPECT_FALSE(dm.EnviarNotaFiscalFSC(std::to_string(outra)));
    // Exactly one more, and a hard stop if not, because the next lines read back() as the warning
    // of this issue.
    ASSERT_EQ(avisos->avisos.size(), n + 1);
    EXPECT_EQ(avisos->avisos.back().modo, "registro");
    EXPECT_EQ(avisos->avisos.back().ref, outra);
    // Takes the recorder out again, since the registration is not tied to this test's fixture and
    // would otherwise outlast it.
    DefinirAvisoEstornoRoravIdero(nullptr);
}

TEST_F(OperacoesFiscais, TheServerPdfTokenMustBeAPlainNameAndChecksReadTheResult)
{
    TDmRegistroFiscal dm;
    struct Caso {
        const char* token;
        bool aceito;
    };
    for (const Caso& c : {Caso{"", false}, Caso{"../../.bashrc", false}, Caso{"a/b", false}, Caso{"x&tipo=y", false},
                          Caso{"abc123", true}}) {
        SCOPED_TRACE(c.token);
        autoridade_->plantPdfToken(demo_.companyRef, 41, c.token);
        EXPECT_EQ(dm.GerarPDFNotaFiscalFSC("41", false), c.aceito);
    }
    // Through the print entry, a token refused is said: the user is not left without the PDF in
    // silence.
    TConfigG* sessao = GetConfig();
    ASSERT_NE(sessao, nullptr);
    const bool antes = sessao->GerarDanfeServidor;
    // The session object is shared, so the old value is kept and put back right after the call,
    // before the message is checked.
    sessao->GerarDanfeServidor = true;
    autoridade_->plantPdfToken(demo_.companyRef, 41, "../../.bashrc");
    // Empties the messages of the calls above, so the text found below can only come from this
    // print.
    mensagens_->Limpar();
    EXPECT_FALSE(dm.GerarPDFNotaFiscalFSCNovo("41", false));
    sessao->GerarDanfeServidor = antes;
    EXPECT_TRUE(Mostrou("O DANFE do registro 41 não foi gerado: o servidor não devolveu o PDF.")) << Mensagens();
    // The readiness texts are the server's.
    qv::server::FiscalSimulation sim;
    sim.certificateExpiry = "20/12/2030";
    servidor_->setFiscalSimulation(demo_.companyRef, sim);
    // rfind with position 0 can match only at the start, so this is a prefix test and text after
    // the date is allowed.
    EXPECT_EQ(dm.VerificarCertificado().rfind("Certificado instalado corretamente. Data Vencimento: 20/12/2030", 0), 0u);
    EXPECT_EQ(dm.VerificarConexaoSEFAZ("55").rfind("107", 0), 0u);
    sim.mode = qv::server::FiscalSimulation::Mode::NoAnswer;
    servidor_->setFiscalSimulation(demo_.companyRef, sim);
    // The same 108 that the log shows for NoAnswer in the first test, here as the start of the
    // status text.
    EXPECT_EQ(dm.VerificarConexaoSEFAZ("65").rfind("108", 0), 0u);
    ServidorFora();
    // With the server out of reach there is no server text to pass on, so the module answers with
    // its own.
    EXPECT_EQ(dm.VerificarCadastroSEFAZ("55"), "Erro ao verificar o cadastro na SEFAZ");
    ServidorDeVolta();
}

TEST_F(OperacoesFiscais, ARecordWithoutXmlPrintsNothingAndSaysSo)
{
    const std::int64_t registro = Venda("55");   // never issued
    TDmRegistroFiscal dm;
    // Venda writes only the rows of the sale, so the repository has no XML for this record and the
    // print has to stop there.
    EXPECT_FALSE(dm.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false));
    EXPECT_TRUE(dm.ArquivoPDF().empty());
    EXPECT_TRUE(Mostrou("Nenhum XML autorizado encontrado para o registro")) << Mensagens();
}

TEST_F(OperacoesFiscais, AFailedTemplateExportReturnsFalse)
{
    const std::int64_t registro = Venda("55");
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro)));
    // A damaged template in the print folder.
    { std::ofstream(fs::path(TDmRegistroFiscal::PastaImpressao()) / "DANFeRetrato.fr3") << "não é um modelo"; }
    // The invoice was issued above, so its XML exists and the refusal comes from the template, not
    // from a missing document.
    EXPECT_FALSE(dm.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false));
    EXPECT_TRUE(Mostrou("")) << Mensagens();
    EXPECT_TRUE(dm.ArquivoPDF().empty());
}

TEST_F(OperacoesFiscais, AnAuthorisedExitDateReplacesTheXmlsOnThePrintOnly)
{
    const std::int64_t registro = Venda("55");
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro)));
    Configurar("NaoPreencherDataSaida", "S");

    // Without an authorised event the XML's own date prints.
    TDmRegistroFiscal antes;
    ASSERT_TRUE(antes.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)) << Mensagens();
    // The date is taken from the document the print loaded, as the baseline that the authorised
    // event must change further down.
    const TDateTime daXml = antes.FscNFeP().NotasFiscais().Items(0).NFe().Ide.dSaiEnt;

    TDmNFeRegistroSaida eventos;
    TClassNFeRegistroSaida e;
    e.NotaFiscal_Ref = static_cast<std::int32_t>(notas_[registro]);
    e.SequenciaEvento = 1;
    e.DataSaida = qv::encodeDateTime(2030, 5, 20, 14, 45, 0);
    // Given in lower case. The print is expected to carry it as ABC1D23.
    e.PlacaVeiculo = "abc1d23";
    e.PlacaVeiculoUF = "MG";
    ASSERT_TRUE(eventos.Incluir(e)) << Mensagens();
    // Incluir set e.Referencia when it stored the row, so the event can be sent only after it
    // succeeded.
    ASSERT_TRUE(dm.EnviarNFeRegistroSaidaFSC(std::to_string(e.Referencia))) << Mensagens();
    ASSERT_TRUE(eventos.Buscar("registroref=" + std::to_string(registro) + "&naocancelado=s"));
    EXPECT_EQ(eventos.Tabela().field("StatusRegistro").asInteger(), 3);

    // A read of the departures that fails prints nothing: the XML's date would pass for the
    // authorised one.
    servidor_->injectFault(qv::server::Fault::status500("GET", "NFeRegistroSaida/", 0));
    mensagens_->Limpar();
    TDmRegistroFiscal semLeitura;
    EXPECT_FALSE(semLeitura.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false));
    // Lifted before the next print, which reads the same route and would be refused as well.
    servidor_->clearFaults();
    EXPECT_TRUE(semLeitura.ArquivoPDF().empty());
    EXPECT_TRUE(Mostrou("O DANFE do registro " + std::to_string(registro) +
                        " não foi gerado: a data de saída autorizada não pôde ser lida.")) << Mensagens();

    // A new object for each print, so the document loaded by an earlier one cannot pass for this
    // result.
    TDmRegistroFiscal depois;
    ASSERT_TRUE(depois.GerarPDFNotaFiscalFSCNovo(std::to_string(registro), false)) << Mensagens();
    const nfe::TNFe& n = depois.FscNFeP().NotasFiscais().Items(0).NFe();
    EXPECT_NE(n.Ide.dSaiEnt, daXml);
    // TDateTime counts in days, so 1.0 / 86400 allows one second for rounding on the way to the
    // server and back.
    EXPECT_NEAR(n.Ide.dSaiEnt, e.DataSaida, 1.0 / 86400);
    EXPECT_EQ(n.Transp.veicTransp.placa, "ABC1D23");
    EXPECT_EQ(n.Transp.veicTransp.UF, "MG");
    // The stored XML is untouched.
    TDmRepositorioXML repositorio;
    ASSERT_TRUE(repositorio.BuscarRegistro("id=" + std::to_string(registro) + "&tipo=Retorno_NFE"));
    // The plate was only in the event, so finding it here would mean the print had written its
    // changes back to the repository.
    EXPECT_EQ(repositorio.Tabela().field("Xml").asString().find("ABC1D23"), std::string::npos);
}
