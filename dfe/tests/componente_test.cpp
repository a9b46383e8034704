/*
 * Exercises the component's own duties: raising errors and logging, writing XML files, finding
 * schemas, and passing work to linked print and mail components. Two fakes take the place of those
 * components and record the calls they receive, so the tests compare lists of calls instead of
 * printed pages or sent messages. Links are kept true when objects die: destroying a linked
 * component sets the main component's pointer to null. Tests that write files redirect the
 * program's folders before they build the component.
 */
#include "apoio.h"

#include <FscNFe.h>

#include <memory>

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// Records which print call arrived and with which index. Its class name can be changed by a test
// because the component numbers notes differently for different print classes.
struct DANFEFalso : IFscNFeDANFE {
    std::string classe = "TFscNFeDANFEFR";
    int indice = -1;
    std::vector<std::string> chamadas;
    std::string NomeClasse() const override { return classe; }
    dfe::TFscTipoImpressao TipoDANFE() const override { return dfe::TFscTipoImpressao::tiNFCe; }
    void SetIndexImpressaoIndividual(int i) override { indice = i; }
    void ImprimirDANFE(const TNFe*) override { chamadas.push_back("DANFE"); }
    void ImprimirDANFECancelado(const TNFe*) override { chamadas.push_back("Cancelado"); }
    void ImprimirDANFEResumido(const TNFe*) override { chamadas.push_back("Resumido"); }
    // A null note means print every loaded document, and is recorded under another name.
    void ImprimirDANFEPDF(const TNFe* n) override { chamadas.push_back(n ? "PDF" : "PDF todos"); }
    // Appends, so text left in the string by the caller would show in the result.
    void ImprimirDANFEPDF(std::string& s, const TNFe*) override { s += "%PDF"; }
    void ImprimirDANFEResumidoPDF(const TNFe*) override {}
    void ImprimirDANFEResumidoPDF(std::string&, const TNFe*) override {}
    // The event printouts read the events of the linked component.
    std::vector<std::string> eventosVistos;
    // Copies key, correction text and protocol of each event at the moment of printing. It reads
    // them through the link, so the fake must be attached to a component first.
    void VerEventos()
    {
        const TInfEventoCollection& ev = FscNFe()->EventoNFe().Evento();
        for (int i = 0; i < ev.Count(); ++i)
            eventosVistos.push_back(ev.Items(i).InfEvento.chNFe + ":" + ev.Items(i).InfEvento.detEvento.xCorrecao +
                                    ":" + ev.Items(i).RetInfEvento.nProt);
    }
    void ImprimirEVENTO(const TNFe*) override { chamadas.push_back("EVENTO"); VerEventos(); }
    void ImprimirEVENTOPDF(const TNFe*) override { chamadas.push_back("EVENTOPDF"); VerEventos(); }
    void ImprimirINUTILIZACAO(const TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(const TNFe*) override {}
};

// Writes the calls to one list, in order, so a test can check both contents and sequence.
// ClearAttachments leaves no entry.
struct MailFalso : dfe::TDODoZevu {
    std::vector<std::string> log;
    void Clear() override { log.push_back("clear"); }
    void AddAddress(const std::string& e, const std::string&) override { log.push_back("to:" + e); }
    void SetSubject(const std::string& s) override { log.push_back("subject:" + s); }
    void SetBody(const std::string& s) override { log.push_back("body:" + s); }
    void SetAltBody(const std::string& s) override { log.push_back("alt:" + s); }
    void ClearAttachments() override {}
    void AddAttachment(const std::string& d, const std::string& n) override { log.push_back("att:" + n + ":" + d); }
    void AddAttachmentFile(const std::string& f) override { log.push_back("file:" + f); }
    void AddCC(const std::string& e) override { log.push_back("cc:" + e); }
    void AddBCC(const std::string& e) override { log.push_back("bcc:" + e); }
    void AddReplyTo(const std::string& e) override { log.push_back("reply:" + e); }
    void Send() override { log.push_back("send"); }
};

} // namespace

TEST(Componente, GerarExceptionEFazerLog)
{
    TFscNFe nfe;
    std::vector<std::string> linhas;
    bool tratar = false;
    // The handler sets its second argument to say the error was dealt with; GerarException throws
    // when it stays false.
    nfe.OnGerarLog = [&](const std::string& l, bool& t) {
        linhas.push_back(l);
        t = tratar;
    };
    std::runtime_error e("falha interna");
    try {
        // An empty text leaves the exception's own message alone; with a context the two are
        // joined by CR LF.
        nfe.GerarException("", &e);
        FAIL();
    } catch (const dfe::EFscDFeException& x) {
        EXPECT_STREQ(x.what(), "falha interna");
    }
    try {
        nfe.GerarException("Contexto", &e);
        FAIL();
    } catch (const dfe::EFscDFeException& x) {
        EXPECT_STREQ(x.what(), "Contexto\r\nfalha interna");
    }
    tratar = true;
    EXPECT_NO_THROW(nfe.GerarException("tratado"));
    EXPECT_EQ(linhas.back(), "ERRO: tratado");
    size_t antes = linhas.size();
    // Starts as true to show that FazerLog resets it even for an empty line, which doesn't reach
    // the handler.
    bool t = true;
    nfe.FazerLog("", t);
    EXPECT_FALSE(t);
    EXPECT_EQ(linhas.size(), antes);
}

TEST(Componente, GravarArquivos)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    std::string pasta = (lugares.root() / "saida").string();
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta);
    // The marks between x and y are removed and the missing XML declaration is added.
    EXPECT_TRUE(nfe.Gravar("a.xml", "<a>x<-><->y</a>"));
    EXPECT_EQ(qv::readWholeFile(pasta + "/a.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>xy</a>");
    std::string declarado = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>ç</b>";
    // A name with a folder ignores the third argument and creates the missing folder; text that
    // already has a UTF-8 declaration is written as it is.
    EXPECT_TRUE(nfe.Gravar(pasta + "/sub/b.xml", declarado, "/ignorada"));
    EXPECT_EQ(qv::readWholeFile(pasta + "/sub/b.xml"), declarado);
    // With false as the last argument the ISO-8859-1 byte is converted to UTF-8 and the
    // declaration changed to match.
    EXPECT_TRUE(nfe.Gravar("c.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>\xE7</c>", pasta + "/x", false));
    EXPECT_EQ(qv::readWholeFile(pasta + "/x/c.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><c>ç</c>");
    // No log handler is set yet, so a path without a file name throws. The handler below marks
    // errors as handled, and failures then return false.
    EXPECT_THROW(nfe.Gravar(pasta + "/", "<a/>"), dfe::EFscDFeException);
    std::string logado;
    nfe.OnGerarLog = [&](const std::string& l, bool& t) {
        logado = l;
        t = true;
    };
    EXPECT_FALSE(nfe.Gravar("", "<a/>"));
    EXPECT_EQ(logado, "ERRO: Nome de arquivo não informado");
    // A plain file stands where a folder is needed, so the save fails. Only the start of the log
    // line is compared.
    qv::writeFileAtomically(lugares.root() / "arquivo", "x");
    EXPECT_FALSE(nfe.Gravar((lugares.root() / "arquivo" / "d.xml").string(), "<a/>"));
    EXPECT_EQ(logado.rfind("ERRO: Erro ao salvar.\r\n", 0), 0u);
}

TEST(Componente, Schemas)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    auto pasta = lugares.root() / "xsd";
    nfe.Configuracoes().Arquivos().SetPathSchemas(pasta.string());
    std::filesystem::create_directories(pasta);
    // Passed by reference: the version asked for goes in and the version found comes out.
    double v = 4;
    EXPECT_THROW(nfe.LocalizarArquivoSchema("nfe", v), dfe::EFscDFeException);
    for (const char* n : {"nfe_v3.10.xsd", "nfe_v4.00.xsd", "consStatServ_v4.00.xsd", "leiame.txt"})
        qv::writeFileAtomically(pasta / n, "<x/>");
    std::string dir = pasta.string() + "/";
    struct Caso { double pedido; std::string arquivo; double achada; };
    // The highest schema not above the request is chosen: 3.5 gives the 3.10 file and sets the
    // version to 3.1. No file is as low as 2, so the name is empty and the version 0.
    const Caso casos[] = {{4, "nfe_v4.00.xsd", 4}, {3.5, "nfe_v3.10.xsd", 3.1}, {2, "", 0}, {0, "", 0}};
    for (const Caso& c : casos) {
        v = c.pedido;
        EXPECT_EQ(nfe.LocalizarArquivoSchema("nfe", v), c.arquivo.empty() ? "" : dir + c.arquivo) << c.pedido;
        EXPECT_DOUBLE_EQ(v, c.achada) << c.pedido;
    }
    EXPECT_EQ(nfe.ExtrairVersaoSchema("envEvento_v1.00.xsd"), "1.00");
    EXPECT_EQ(nfe.ExtrairVersaoSchema("envEvento.xsd"), "");
    EXPECT_EQ(nfe.FormatarVersaoSchema(4), "4.00");
    EXPECT_EQ(nfe.FormatarVersaoSchema(0), "");
    EXPECT_DOUBLE_EQ(nfe.ConverterTextoEmVersao("3,10"), 3.1);
    EXPECT_DOUBLE_EQ(nfe.ConverterTextoEmVersao("abc"), 0);
    EXPECT_EQ(nfe.ObterNomeSchema("NfeConsultaProtocolo"), "consSitNFe");
    EXPECT_EQ(nfe.ObterNomeSchema("URL-QRCode"), "");
    EXPECT_EQ(nfe.GerarNomeArqSchema(TLayOut::LayNfeStatusServico, 4), dir + "consStatServ_v4.00.xsd");
    // The event files aren't in the folder: their names are built from the event code and version,
    // whether or not the file exists. Version 0 gives no name.
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 1), dir + "e110140NFe_v1.00.xsd");
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 1), dir + "e110110_v1.00.xsd");
    EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 0), "");
}

TEST(Componente, TestesDeStatusAutorizacaoESchema)
{
    EXPECT_FALSE(TFscNFe::CstatProcessado(110));
    EXPECT_TRUE(TFscNFe::CstatConfirmada(120));
    EXPECT_TRUE(TFscNFe::CstatCancelada(135));
    EXPECT_FALSE(TFscNFe::CstatCancelada(100));
    // The third argument matters for an NFC-e at version 3.10: 13 is refused there but 35 is
    // accepted. At 4.00, 13 is accepted too.
    EXPECT_FALSE(TFscNFe::EhAutorizacao(TVersaoDF::ve310, TModeloDF::moNFCe, 13));
    EXPECT_TRUE(TFscNFe::EhAutorizacao(TVersaoDF::ve310, TModeloDF::moNFCe, 35));
    EXPECT_FALSE(TFscNFe::EhAutorizacao(TVersaoDF::ve300, TModeloDF::moNFe, 35));
    EXPECT_TRUE(TFscNFe::EhAutorizacao(TVersaoDF::ve400, TModeloDF::moNFCe, 13));
    // With both tags present the note wins over the event. For events the tpEvento value picks the
    // schema, and blanks around it are ignored.
    EXPECT_EQ(TFscNFe::IdentificaSchema("<infNFe/><infEvento/>"), TSchemaNFe::schNfe);
    EXPECT_EQ(TFscNFe::IdentificaSchema("<infEvento><tpEvento> 210240 </tpEvento>"), TSchemaNFe::schEnvConfRecebto);
    EXPECT_EQ(TFscNFe::IdentificaSchema("<infEvento><tpEvento>110110</tpEvento>"), TSchemaNFe::schEnvCCe);
    EXPECT_EQ(TFscNFe::IdentificaSchema("<infEvento><tpEvento>110111</tpEvento>"), TSchemaNFe::schEnvEventoCancNFe);
    EXPECT_EQ(TFscNFe::IdentificaSchema("<infInut/>"), TSchemaNFe::schInutNFe);
}

TEST(Componente, VinculoComODANFEEImpressao)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    EXPECT_THROW(nfe.ImprimirEventoPDF(), dfe::EFscDFeException);
    DANFEFalso a;
    nfe.AtribuirDANFE(&a);
    // Linking the same object again must not disturb the link.
    nfe.AtribuirDANFE(&a);
    EXPECT_EQ(a.FscNFe(), &nfe);
    nfe.ImprimirEventoPDF();
    EXPECT_EQ(a.chamadas.back(), "EVENTOPDF");

    teste::Doc d;
    d.chave = teste::Esperados().at("chave_sp");
    std::string x = d.Xml();
    // Three copies joined in one string load as three notes, so Items(2) is the last.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(x + x + x));
    EXPECT_EQ(nfe.NotasFiscais().Items(0).NFe().Ide.tpImp, dfe::TFscTipoImpressao::tiNFCe);
    // Item 2 is passed as 3 to this class and, after the name changes below, as 2: one counts from
    // 1, the other from 0.
    nfe.NotasFiscais().Items(2).ImprimirPDF();
    EXPECT_EQ(a.indice, 3);
    a.classe = "TFscNFeDANFeRL";
    nfe.NotasFiscais().Items(2).ImprimirPDF();
    EXPECT_EQ(a.indice, 2);
    // The fake appends, so exactly %PDF comes back only if the string is emptied before the call
    // reaches it.
    std::string pdf = "velho";
    EXPECT_TRUE(nfe.NotasFiscais().Items(0).ImprimirPDF(pdf));
    EXPECT_EQ(pdf, "%PDF");
    nfe.NotasFiscais().ImprimirPDF();
    EXPECT_EQ(a.chamadas.back(), "PDF todos");

    {
        // Linking b releases a, and b is destroyed at the end of the block while still linked.
        DANFEFalso b;
        nfe.AtribuirDANFE(&b);
        EXPECT_EQ(a.FscNFe(), nullptr);
        EXPECT_EQ(b.FscNFe(), &nfe);
    }
    EXPECT_EQ(nfe.DANFE(), nullptr);   // the destroyed print component unlinked itself
}

TEST(Componente, EventoCarregadoNoComponenteChegaAImpressao)
{
    const std::string chave = "35260512345678000195550010000012341123456783";
    // Builds a correction letter event with its reply. The two made below share key, type and
    // sequence number, and differ in correction text and protocol.
    auto cce = [&](const std::string& correcao, const std::string& protocolo) {
        return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110" + chave +
               "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + chave +
               "</chNFe><dhEvento>2026-05-11T10:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
               "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
               "<descEvento>Carta de Correção</descEvento><xCorrecao>" + correcao +
               "</xCorrecao></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
               "<tpAmb>2</tpAmb><cStat>135</cStat><chNFe>" + chave + "</chNFe><nProt>" + protocolo +
               "</nProt></infEvento></retEvento></procEventoNFe>";
    };
    TFscNFe nfe;
    EXPECT_EQ(nfe.EventoNFe().Evento().Count(), 0);
    ASSERT_TRUE(nfe.EventoNFe().LerXMLFromString(cce("Rua A-1", "135260000099999")));
    // Loading again adds to the list rather than replacing it, so each print call sees both events
    // in loading order.
    ASSERT_TRUE(nfe.EventoNFe().LerXMLFromString(cce("Rua B-2", "135260000099998")));

    DANFEFalso a;
    nfe.AtribuirDANFE(&a);
    nfe.ImprimirEventoPDF();
    nfe.ImprimirEvento();
    const std::string um = chave + ":Rua A-1:135260000099999", dois = chave + ":Rua B-2:135260000099998";
    EXPECT_EQ(a.chamadas, (std::vector<std::string>{"EVENTOPDF", "EVENTO"}));
    EXPECT_EQ(a.eventosVistos, (std::vector<std::string>{um, dois, um, dois}));
    // The container belongs to the component: loading documents leaves it alone.
    nfe.NotasFiscais().Clear();
    EXPECT_EQ(nfe.EventoNFe().Evento().Count(), 2);
}

TEST(Componente, EnviarEmailPeloComponenteDeMail)
{
    TFscNFe nfe;
    EXPECT_THROW(nfe.EnviarEmail("a@b", "x"), dfe::EFscDFeException);
    MailFalso m;
    nfe.SetMAIL(&m);
    std::vector<TStatusFscNFe> estados;
    // The handler receives the base type; the cast holds because the sender is the TFscNFe
    // declared above.
    nfe.OnStatusChange = [&](dfe::TFscDFe& s) { estados.push_back(static_cast<TFscNFe&>(s).Status()); };
    std::vector<std::string> msg{"<b>Olá</b>", "linha"}, cc{"c@d"};
    std::string xml = "<nfe/>";
    // Message lines are joined, each ending in CR LF, and the alternative body is the same text
    // without its tags: the first line becomes Olá. Sending comes last, after the addresses and
    // the attachment.
    nfe.EnviarEmail("a@b", "Assunto", &msg, &cc, nullptr, &xml, "nota.xml");
    EXPECT_EQ(m.log, (std::vector<std::string>{"clear", "to:a@b", "subject:Assunto", "body:<b>Olá</b>\r\nlinha\r\n",
                                               "alt:Olá\r\nlinha\r\n", "att:nota.xml:<nfe/>", "cc:c@d", "send"}));
    EXPECT_EQ(estados, (std::vector<TStatusFscNFe>{TStatusFscNFe::stNFeEmail, TStatusFscNFe::stIdle}));
}

TEST(Componente, LinksToMailAndIntegratorClearThemselves)
{
    TFscNFe nfe;
    // Held by pointers so the test chooses when each one is destroyed.
    auto m = std::make_unique<MailFalso>();
    auto outro = std::make_unique<MailFalso>();
    auto integrador = std::make_unique<dfe::TFscIntegrador>();
    nfe.SetMAIL(m.get());
    nfe.SetMAIL(m.get());   // the same twice: one link
    nfe.SetIntegrador(integrador.get());
    EXPECT_EQ(nfe.MAIL(), m.get());
    // Linking another mail releases the first: destroying it leaves the new link alone.
    nfe.SetMAIL(outro.get());
    m.reset();
    EXPECT_EQ(nfe.MAIL(), outro.get());
    // Now the linked mail goes, and the link becomes null by itself; the integrator's link isn't
    // touched.
    outro.reset();
    EXPECT_EQ(nfe.MAIL(), nullptr);
    EXPECT_EQ(nfe.Integrador(), integrador.get());
    integrador.reset();
    EXPECT_EQ(nfe.Integrador(), nullptr);
    EXPECT_THROW(nfe.EnviarEmail("a@b", "x"), dfe::EFscDFeException);

    // A component destroyed before the mail: the mail outlives it without a dangling watcher.
    MailFalso sobrevive;
    {
        TFscNFe curta;
        curta.SetMAIL(&sobrevive);
    }
    TFscNFe nova;
    nova.SetMAIL(&sobrevive);
    EXPECT_EQ(nova.MAIL(), &sobrevive);
    nova.SetMAIL(nullptr);
    // The transmission events exist and are never fired by this system.
    EXPECT_FALSE(nova.OnTransmit);
    EXPECT_FALSE(nova.OnTransmitError);
    EXPECT_FALSE(nova.OnTransmitted);
}
