// The XML export against the stand-in: the selected invoice and a period written to a folder,
// byte for byte as stored (UTF-8 signature, CR LF), names only from valid keys and protocols,
// the skipped invoices, the voided ranges, the e-mail list and the progress.
#include <QDate>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <set>

#include "atomic_file.h"
#include "uComandosTela.h"
#include "uEncaixeTela.h"
#include "uFrmExportarXML.h"
#include "uTesteNotaFiscalTelas.h"

namespace {

// The characters after the first 20 are 55, 65 and 55, matching the modelo the tests give to Nota
// with each key. Keep both in step when adding one.
const std::string kChaveA = "35261211222333000181550010000000011000000010";
const std::string kChaveB = "35261211222333000181650010000000021000000020";
const std::string kChaveC = "35261211222333000181550010000000031000000030";

// The folder in QUORVEL_ARTIFACTS_DIR wins over the one compiled in as QUORVEL_ARTIFACTS. It is
// created first because saving an image does not create missing folders.
void SalvarImagemExportar(QWidget& w)
{
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(pasta + "/tela_exportar_xml.png")));
}

// Swaps the program's save dialog for an answer held in escolha_, so btnExportarClick runs to its
// end without blocking on a modal window. Rows go straight into the server's tables through
// Inserir, and the results are read back from pasta_.
class ExportarXml : public TesteNotaFiscalTelas {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the export folder is made under the root of its
        // lugares_.
        TesteNotaFiscalTelas::SetUp();
        pasta_ = lugares_.root() / "exportados";
        std::filesystem::create_directories(pasta_);
        // PerguntarArquivo() gives access to one function shared by all instances of the screen,
        // so the program's own is kept here for TearDown to put back.
        dialogoPrograma_ = TfrmExportarXML::PerguntarArquivo();
        // Records each proposed name and answers pasta_ / escolha_. With escolha_ empty it answers
        // an empty text, which is how a cancelled dialog looks to the screen.
        TfrmExportarXML::PerguntarArquivo() = [this](QWidget*, const QString& proposto) {
            propostos_.push_back(proposto.toStdString());
            return escolha_.empty() ? QString() : QString::fromStdString((pasta_ / escolha_).string());
        };
    }
    void TearDown() override
    {
        // The replacement captures this fixture, so it must be gone before the fixture is, or a
        // later export would call into a destroyed object.
        TfrmExportarXML::PerguntarArquivo() = dialogoPrograma_;
        TesteNotaFiscalTelas::TearDown();
    }
    // Stores an invoice row and returns its reference. An empty data leaves dataCadastro out of
    // the row altogether instead of storing an empty text.
    std::int64_t Nota(const std::string& status, const std::string& modelo, const std::string& chave,
                      const std::string& data = "")
    {
        nlohmann::json n = {{"status", status}, {"modelo", modelo}, {"chave", chave}, {"registro_Ref", 0}};
        if (!data.empty()) n["dataCadastro"] = data;
        return Inserir("notafiscal", n);
    }
    // The repository row says model 55 even for an invoice of model 65. The period test filtered
    // by "65" still expects such a text, so the filter has to follow the invoice and not this
    // column.
    void Xml(std::int64_t nota, const std::string& tipo, const std::string& xml)
    {
        Inserir("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", tipo}, {"xml", xml}, {"modelo", "55"}});
    }
    // A letter takes two rows: its state in CartaCorrecao and its text in the repository, joined
    // by the sequence. Sequence 2, for example, is stored under the type Retorno_CCe_2.
    void Carta(std::int64_t nota, int sequencia, int status, const std::string& xml)
    {
        Inserir("CartaCorrecao", {{"notaFiscal_Ref", nota}, {"sequenciaEvento", sequencia}, {"statusCorrecao", status}});
        Xml(nota, "Retorno_CCe_" + std::to_string(sequencia), xml);
    }
    // Names of everything directly inside the folder, subfolders included. Being a set, it
    // compares without regard to the order in which the disk lists them.
    std::set<std::string> Arquivos() const
    {
        std::set<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(pasta_)) r.insert(e.path().filename().string());
        return r;
    }
    std::string Ler(const std::string& nome) const { return qv::readWholeFile(pasta_ / nome); }

    std::filesystem::path pasta_;
    // The file name the replaced dialog answers with; empty means the user cancelled.
    std::string escolha_;
    // One entry for each time the dialog was asked for, so its size also shows that a refusal came
    // before the question.
    std::vector<std::string> propostos_;
    TfrmExportarXML::TPerguntarArquivo dialogoPrograma_;   // the program's save dialog
};

} // namespace

TEST(ExportarXmlArquivo, ContentIsSignedUtf8WithCrLfLinesAndNamesComeOnlyFromDigits)
{
    struct Caso { std::string xml, arquivo; };
    // LF, CR LF and a lone CR each become one CR LF, and an empty line survives. A missing final
    // line end is added but never doubled: the second text already ends in CR LF and gains only
    // the three signature bytes.
    const Caso casos[] = {
        {"<a>\n<b>ç</b>\n</a>", "\xEF\xBB\xBF<a>\r\n<b>ç</b>\r\n</a>\r\n"},
        {"<a>\r\n<b/>\r\n", "\xEF\xBB\xBF<a>\r\n<b/>\r\n"},
        {"<a>\r<b/>", "\xEF\xBB\xBF<a>\r\n<b/>\r\n"},
        {"<a>\n\n<b/>", "\xEF\xBB\xBF<a>\r\n\r\n<b/>\r\n"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TfrmExportarXML::ConteudoArquivo(c.xml), c.arquivo) << c.xml;

    struct Nome { std::string xml, nome; };
    // Only digits survive, so "1352/../../x9" gives "13529" and "../" gives an empty name. In the
    // third text characters 7 to 26, counted from 1, are "defg" and sixteen digits, and the digits
    // are what remains.
    const Nome nomes[] = {
        {"<retInutNFe><infInut><nProt>135260000001234</nProt></infInut></retInutNFe>", "135260000001234"},
        {"<ret><nProt>1352/../../x9</nProt>", "13529"},
        {"<x>abcdefg12345678901234567890</x>", "1234567890123456"},   // no protocol: characters 7 to 26
        {"<ret><nProt>../</nProt>", ""},
    };
    for (const Nome& n : nomes) EXPECT_EQ(TfrmExportarXML::NomeInutilizacao(n.xml), n.nome) << n.xml;

    EXPECT_TRUE(TfrmExportarXML::ChaveValida(kChaveA));
    // In order: 43 digits, 45 digits, a path of exactly 44 characters, 44 characters ending in a
    // letter, and nothing. The third and fourth have the right length, so only a check of each
    // character turns them down.
    for (const std::string& k : {kChaveA.substr(1), kChaveA + "0", std::string("../../") + kChaveA.substr(6),
                                 kChaveA.substr(0, 43) + "x", std::string()})
        EXPECT_FALSE(TfrmExportarXML::ChaveValida(k)) << k;
}

// Both letters are written under the same file name, so the last one written is what stays. Taking
// them in list order would leave "segunda" on the disk.
TEST_F(ExportarXml, OfSeveralAuthorisedLettersTheLatestIsTheOneLeftWhateverTheListOrder)
{
    // A later correction letter replaces the earlier ones; the server lists these in the order
    // they were stored, the third before the second.
    const std::int64_t emitida = Nota("Emitida", "55", kChaveA);
    Xml(emitida, "Retorno_NFE", "<nfeProc/>");
    Carta(emitida, 3, 3, "<procEventoNFe>terceira</procEventoNFe>");
    Carta(emitida, 2, 3, "<procEventoNFe>segunda</procEventoNFe>");
    escolha_ = kChaveA + ".xml";
    TfrmExportarXML f;
    f.NotaSelecionada = {static_cast<std::int32_t>(emitida), "Emitida", "55", kChaveA, 0};
    f.btnExportarClick();
    EXPECT_EQ(Ler(kChaveA + "_110110-procEventoNFe.xml"), "\xEF\xBB\xBF<procEventoNFe>terceira</procEventoNFe>\r\n");
    EXPECT_TRUE(Mostrou("Exportação concluída"));
}

// One selected invoice, taken through the authorised, cancelled, refused and dialog-cancelled
// paths in turn. The steps share the folder and the list of questions, so their order matters.
TEST_F(ExportarXml, TheSelectedInvoiceWritesItsTextAndItsAuthorisedLetter)
{
    const std::int64_t emitida = Nota("Emitida", "55", kChaveA);
    Xml(emitida, "Retorno_NFE", "<nfeProc>\n<NFe/>\n</nfeProc>");
    Carta(emitida, 1, 4, "<procEventoNFe>primeira</procEventoNFe>");
    // The first letter has state 4 and the second state 3. Only the text of the second is
    // expected, so the state and not mere presence decides what is exported.
    Carta(emitida, 2, 3, "<procEventoNFe>segunda</procEventoNFe>");
    const std::int64_t cancelada = Nota("Cancelada", "65", kChaveB);
    Xml(cancelada, "Retorno_NFE", "<nfeProc/>");
    Xml(cancelada, "Retorno_Cancelamento", "<procEventoNFe>cancelamento</procEventoNFe>");

    std::vector<std::string> email;
    // Each call exports with a fresh screen, so no state passes from one export to the next.
    // Whatever the outcome, the button must be enabled again and the attachment list empty.
    auto exportar = [&](std::int64_t ref, const std::string& status, const std::string& modelo, const std::string& chave) {
        TfrmExportarXML f;
        f.NotaSelecionada = {static_cast<std::int32_t>(ref), status, modelo, chave, 0};
        f.chkEnviarEmailAnexo->setChecked(true);
        // The list is copied here because the screen's own list is expected to be empty once the
        // click returns.
        f.EnviarEmail = [&](const std::vector<std::string>& a) { email = a; };
        f.btnExportarClick();
        EXPECT_TRUE(f.btnExportar->isEnabled());
        EXPECT_TRUE(f.ListaArquivosEmail().empty());
    };

    escolha_ = kChaveA + ".xml";
    exportar(emitida, "Emitida", "55", kChaveA);
    EXPECT_EQ(Arquivos(), (std::set<std::string>{kChaveA + ".xml", kChaveA + "_110110-procEventoNFe.xml"}));
    EXPECT_EQ(Ler(kChaveA + ".xml"), "\xEF\xBB\xBF<nfeProc>\r\n<NFe/>\r\n</nfeProc>\r\n");
    EXPECT_EQ(Ler(kChaveA + "_110110-procEventoNFe.xml"), "\xEF\xBB\xBF<procEventoNFe>segunda</procEventoNFe>\r\n");
    // The order counts here: the invoice first, then its letter.
    EXPECT_EQ(email, (std::vector<std::string>{(pasta_ / (kChaveA + ".xml")).string(),
                                               (pasta_ / (kChaveA + "_110110-procEventoNFe.xml")).string()}));
    ASSERT_FALSE(propostos_.empty());
    EXPECT_EQ(std::filesystem::path(propostos_.back()).filename(), kChaveA + ".xml");
    EXPECT_TRUE(Mostrou("Exportação concluída"));

    // The cancelled invoice has both an authorisation and a cancellation text stored. The
    // cancellation is the one exported, under a name ending in -Canc.
    escolha_ = kChaveB + "-Canc.xml";
    exportar(cancelada, "Cancelada", "65", kChaveB);
    EXPECT_EQ(std::filesystem::path(propostos_.back()).filename(), kChaveB + "-Canc.xml");
    EXPECT_EQ(Ler(kChaveB + "-Canc.xml"), "\xEF\xBB\xBF<procEventoNFe>cancelamento</procEventoNFe>\r\n");

    // Refusals: nothing asked, nothing written, no e-mail.
    const std::size_t perguntas = propostos_.size();
    // The state before the refusals; the number of questions and the folder contents are compared
    // with it after the loop.
    const std::set<std::string> antes = Arquivos();
    struct Recusa { std::string status, chave, mensagem; };
    const Recusa recusas[] = {
        {"Pendente", kChaveC, "A NF não foi emitida pelo sistema"},
        {"Inutilizada", kChaveC, "A NF não foi emitida pelo sistema"},
        {"Emitida", "", "A NF não foi emitida pelo sistema"},
        {"Emitida", "../../" + kChaveC.substr(6), "../../"},
    };
    // The stored row is the authorised one throughout; only the status and key held by the screen
    // vary, so the refusal must come from the selection. The last key is a path of 44 characters,
    // and its message has to show it.
    for (const Recusa& r : recusas) {
        // A refused export never calls EnviarEmail, so a list left from an earlier export would
        // otherwise look like a new e-mail.
        email.clear();
        mensagens_->Limpar();
        exportar(emitida, r.status, "55", r.chave);
        EXPECT_TRUE(Mostrou(r.mensagem)) << r.status << " " << r.chave << Mensagens();
        EXPECT_TRUE(email.empty());
    }
    EXPECT_EQ(propostos_.size(), perguntas);
    EXPECT_EQ(Arquivos(), antes);

    // A cancelled save dialog writes nothing and says nothing.
    escolha_.clear();
    mensagens_->Limpar();
    exportar(emitida, "Emitida", "55", kChaveA);
    EXPECT_FALSE(Mostrou("Exportação concluída"));
    EXPECT_TRUE(email.empty());
}

// Five kinds of rows are stored once and exported under three model filters, each time into an
// emptied folder. Rows that must stay out have a text stored as well, so a missing file cannot be
// put down to missing data.
TEST_F(ExportarXml, APeriodWritesTheExportableInvoicesTheirLettersAndTheVoidedRanges)
{
    const std::int64_t a = Nota("Emitida", "55", kChaveA);
    Xml(a, "Retorno_NFE", "<nfeProc>A</nfeProc>\n");
    Carta(a, 1, 3, "<procEventoNFe>carta A</procEventoNFe>");
    const std::int64_t b = Nota("Cancelada", "65", kChaveB);
    Xml(b, "Retorno_Cancelamento", "<procEventoNFe>canc B</procEventoNFe>");
    const std::int64_t pendente = Nota("Pendente", "55", kChaveC);
    Xml(pendente, "Retorno_NFE", "<nfeProc>pendente</nfeProc>");
    // The key is a path of the same length as a real key. The export has to leave it out, go on
    // with the rest and name it in the end message.
    const std::int64_t hostil = Nota("Emitida", "55", "../../" + kChaveC.substr(6));
    Xml(hostil, "Retorno_NFE", "<nfeProc>hostil</nfeProc>");
    // Voided ranges belong to no invoice, hence reference 0, and carry no model here. They are
    // expected under every filter, "65" included.
    Inserir("repositorioxml", {{"notaFiscal_Ref", 0}, {"tipo", "Retorno_Inutilizacao"}, {"numero", 7},
                               {"xml", "<retInutNFe><nProt>135260000009999</nProt></retInutNFe>"}});
    // Its protocol holds no digit, so NomeInutilizacao gives an empty name and no file can be
    // written. The message then identifies the range by its numero, 8.
    Inserir("repositorioxml", {{"notaFiscal_Ref", 0}, {"tipo", "Retorno_Inutilizacao"}, {"numero", 8},
                               {"xml", "<ret><nProt>../</nProt></ret>"}});

    struct Caso { const char* modelo; std::set<std::string> arquivos; };
    const Caso casos[] = {
        {"Todos", {kChaveA + ".xml", kChaveA + "_110110-procEventoNFe.xml", kChaveB + "-Canc.xml", "135260000009999-Inut.xml"}},
        {"SE", {kChaveA + ".xml", kChaveA + "_110110-procEventoNFe.xml", kChaveB + "-Canc.xml", "135260000009999-Inut.xml"}},
        {"65", {kChaveB + "-Canc.xml", "135260000009999-Inut.xml"}},
    };
    for (const Caso& c : casos) {
        // Files of the previous case would hide one that this case failed to write.
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_);
        mensagens_->Limpar();
        escolha_ = "Arquivos.xml";
        TfrmExportarXML f;
        f.cbxTipoExportacao->setCurrentIndex(1);
        EXPECT_TRUE(f.edtDataInicial->isEnabled());
        f.cbxModeloNf->setCurrentText(QString::fromUtf8(c.modelo));
        // Starting yesterday keeps the rows inside the period even if the date changes while the
        // test runs.
        f.edtDataInicial->setDate(QDate::currentDate().addDays(-1));
        std::vector<QString> progresso;
        // Called during the export, the only time the bar can be seen. The form itself is never
        // shown, so isVisible would be false; isVisibleTo asks whether the bar would show if the
        // form did.
        f.AoAvancar = [&] {
            EXPECT_TRUE(f.pgbProgresso->isVisibleTo(&f));
            progresso.push_back(f.lblProgresso->text());
        };
        std::vector<std::string> email;
        f.chkEnviarEmailAnexo->setChecked(true);
        f.EnviarEmail = [&](const std::vector<std::string>& l) { email = l; };
        f.btnExportarClick();
        EXPECT_EQ(Arquivos(), c.arquivos) << c.modelo;
        EXPECT_EQ(email.size(), c.arquivos.size()) << c.modelo;
        // Equal sizes mean that no file was attached twice.
        EXPECT_EQ(std::set<std::string>(email.begin(), email.end()).size(), email.size()) << c.modelo;
        EXPECT_FALSE(f.pgbProgresso->isVisibleTo(&f));
        ASSERT_FALSE(progresso.empty());
        // arg fills both %1 marks with the number of steps seen: after four steps the last label
        // must read "4 de 4".
        EXPECT_EQ(progresso.back(), QStringLiteral("%1 de %1").arg(progresso.size())) << c.modelo;
        EXPECT_TRUE(Mostrou("Exportação concluída")) << Mensagens();
        // Invoice A and the one with the path as key are of model 55, so the "65" filter leaves
        // them out and there is nothing to check about them.
        if (std::string(c.modelo) != "65") {
            EXPECT_EQ(progresso.size(), 4u) << c.modelo;
            EXPECT_TRUE(Mostrou("../../" + kChaveC.substr(6))) << Mensagens();
            // A's stored text already ends in a line feed, which becomes the single final CR LF.
            EXPECT_EQ(Ler(kChaveA + ".xml"), "\xEF\xBB\xBF<nfeProc>A</nfeProc>\r\n");
        }
        EXPECT_TRUE(Mostrou("inutilização 8")) << Mensagens();
        EXPECT_FALSE(f.edtDataInicial->isEnabled());   // enabled again only by the next change of type
    }

    // A period with nothing to write asks for no e-mail.
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
    TfrmExportarXML f;
    f.cbxTipoExportacao->setCurrentIndex(1);
    // No stored row is dated in January 2020, so neither invoices nor voided ranges may come out,
    // even with the e-mail box ticked.
    f.edtDataInicial->setDate(QDate(2020, 1, 1));
    f.edtDataFinal->setDate(QDate(2020, 1, 31));
    bool enviado = false;
    f.chkEnviarEmailAnexo->setChecked(true);
    f.EnviarEmail = [&](const std::vector<std::string>&) { enviado = true; };
    f.btnExportarClick();
    EXPECT_TRUE(Arquivos().empty());
    EXPECT_FALSE(enviado);
}

// The two lists are independent: A has its XML but no PDF and appears in one, while C has neither
// and appears in both. Names within a list are separated by a carriage return.
TEST_F(ExportarXml, APeriodWithDanfeNamesTheInvoicesWhosePdfOrXmlDidNotComeOut)
{
    // A's stored text is no authorised NF-e (no PDF can be drawn from it), C has no stored XML at
    // all: the export still writes A's XML, and its end message names both instead of a bare
    // "Exportação concluída".
    const std::int64_t a = Nota("Emitida", "55", kChaveA);
    Xml(a, "Retorno_NFE", "<nfeProc>A</nfeProc>\n");
    Nota("Emitida", "55", kChaveC);
    escolha_ = "Arquivos.xml";
    TfrmExportarXML f;
    f.cbxTipoExportacao->setCurrentIndex(1);
    f.cbxModeloNf->setCurrentText(QStringLiteral("55"));
    f.edtDataInicial->setDate(QDate::currentDate().addDays(-1));
    f.cbxDanfe->setChecked(true);
    f.btnExportarClick();
    EXPECT_EQ(Arquivos(), std::set<std::string>{kChaveA + ".xml"});
    EXPECT_TRUE(Mostrou("Exportação concluída")) << Mensagens();
    EXPECT_TRUE(Mostrou("Sem XML no repositório (não exportados):\r" + kChaveC)) << Mensagens();
    EXPECT_TRUE(Mostrou("Sem DANFE (o PDF não foi gerado):\r" + kChaveA + "\r" + kChaveC)) << Mensagens();
}

// Each case breaks one step only, and the files of the other steps must still come out.
TEST_F(ExportarXml, APeriodNamesTheLettersAndVoidedRangesThatDidNotComeOut)
{
    // What the export could not read or write is named in its end message, beside what it did
    // write: letters whose read answers 500, a voided range whose file name is taken by a folder.
    const std::int64_t a = Nota("Emitida", "55", kChaveA);
    Xml(a, "Retorno_NFE", "<nfeProc>A</nfeProc>\n");
    Carta(a, 1, 3, "<procEventoNFe>carta A</procEventoNFe>");
    Inserir("repositorioxml", {{"notaFiscal_Ref", 0}, {"tipo", "Retorno_Inutilizacao"}, {"numero", 7},
                               {"xml", "<retInutNFe><nProt>135260000009999</nProt></retInutNFe>"}});
    const std::string nota = std::to_string(a);
    struct Caso { const char* falha; const char* pastaNoLugar; std::set<std::string> arquivos; std::string nomeado; };
    // The first case fails the list of letters, so no sequence can be named; the second fails one
    // letter's text, so letter 1 is named. The third puts a folder where the voided range's file
    // should go, and Arquivos lists that folder too.
    const Caso casos[] = {
        {"CartaCorrecao/", nullptr, {kChaveA + ".xml", "135260000009999-Inut.xml"},
         "cartas de correção da nota " + nota + " (não lidas do servidor)"},
        {"Retorno_CCe_", nullptr, {kChaveA + ".xml", "135260000009999-Inut.xml"},
         "carta de correção 1 da nota " + nota + " (não lida do servidor)"},
        {nullptr, "135260000009999-Inut.xml", {kChaveA + ".xml", kChaveA + "_110110-procEventoNFe.xml", "135260000009999-Inut.xml"},
         "inutilização 135260000009999 (Não foi possível gravar o arquivo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nomeado);
        std::filesystem::remove_all(pasta_);
        std::filesystem::create_directories(pasta_);
        if (c.pastaNoLugar) std::filesystem::create_directory(pasta_ / c.pastaNoLugar);
        if (c.falha) Falhar("GET", c.falha);
        mensagens_->Limpar();
        escolha_ = "Arquivos.xml";
        TfrmExportarXML f;
        f.cbxTipoExportacao->setCurrentIndex(1);
        f.edtDataInicial->setDate(QDate::currentDate().addDays(-1));
        std::vector<std::string> email;
        f.chkEnviarEmailAnexo->setChecked(true);
        f.EnviarEmail = [&](const std::vector<std::string>& l) { email = l; };
        f.btnExportarClick();
        // The fault is removed before the next case, which must fail at its own step only.
        servidor_->clearFaults();
        EXPECT_EQ(Arquivos(), c.arquivos);
        EXPECT_TRUE(Viu("Aviso#Exportação concluída")) << Mensagens();
        EXPECT_TRUE(Mostrou("Sem XML no repositório (não exportados):")) << Mensagens();
        EXPECT_TRUE(Mostrou(c.nomeado)) << Mensagens();
        // Only what was written goes by e-mail.
        EXPECT_EQ(email.size(), c.pastaNoLugar ? 2u : c.arquivos.size());
    }
}

TEST_F(ExportarXml, TheInvoiceListCommandOpensTheExport)
{
    int mostrado = 0;
    // The default action runs a modal exec, which would block the test. This one shows the form,
    // checks it and closes it while the command is still running.
    TfrmExportarXML::Mostrar() = [&](TfrmExportarXML& f) {
        ++mostrado;
        f.resize(420, 320);
        f.show();
        // Lets the layout and painting finish before the picture is taken.
        QApplication::processEvents();
        SalvarImagemExportar(f);
        EXPECT_EQ(f.windowTitle(), "Exportar XML");
        EXPECT_EQ(f.cbxTipoExportacao->currentText(), "NF atual");
        EXPECT_FALSE(f.edtDataInicial->isEnabled());
        EXPECT_EQ(f.edtDataInicial->date(), QDate::currentDate());
        EXPECT_TRUE(ProblemasEncaixe(&f).empty());
        f.close();
    };
    RegistrarExportarXML();
    bool achou = false;
    for (const TComandoTela& c : ComandosTela("NotaFiscal"))
        if (c.Texto == "Exportar XML") {
            achou = true;
            c.Acao(nullptr);
        }
    // Registering the same text with an empty action takes the effect of RegistrarExportarXML away
    // again.
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Exportar XML"), {}});   // other tests expect it absent
    EXPECT_TRUE(achou);
    EXPECT_EQ(mostrado, 1);
    // The replacement captures mostrado, a local of this test, so the modal exec is put back
    // before the test ends.
    TfrmExportarXML::Mostrar() = [](TfrmExportarXML& f) { f.exec(); };
}

TEST_F(ExportarXml, TheSaveDialogProposesTheKeyAsTheNameAndAFolderThatCannotBeWrittenIsNamed)
{
    const std::int64_t emitida = Nota("Emitida", "55", kChaveA);
    Xml(emitida, "Retorno_NFE", "<nfeProc/>");
    // This test needs the real dialog, so SetUp's replacement is undone.
    TfrmExportarXML::PerguntarArquivo() = dialogoPrograma_;
    // In the program's dialog the user keeps the proposed name and types, before it, a folder
    // that does not exist.
    const std::filesystem::path semPasta = pasta_ / "nao existe";
    QString proposto;
    QTimer vigia;
    // btnExportarClick does not return while the dialog is open, but timers still fire in the
    // dialog's own event loop. The timer looks every 20 ms until the file name input exists.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* nome = d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!nome) return;
        // Stopped before typing, so a later tick cannot start typing a second time.
        vigia.stop();
        proposto = nome->text();
        nome->setFocus();
        // Home drops any selection and puts the cursor before the proposed name, so the typed
        // folder goes in front of it instead of replacing it.
        QTest::keyClick(nome, Qt::Key_Home);
        QTest::keyClicks(nome, QString::fromStdString(semPasta.string()) + u'/');
        QTest::keyClick(nome, Qt::Key_Return);
        // If Return did not close the dialog, it is rejected here; otherwise the export would wait
        // forever.
        if (d->isVisible()) d->reject();
    });
    vigia.start(20);
    TfrmExportarXML f;
    f.NotaSelecionada = {static_cast<std::int32_t>(emitida), "Emitida", "55", kChaveA, 0};
    f.btnExportarClick();
    vigia.stop();
    EXPECT_EQ(proposto.toStdString(), kChaveA + ".xml");
    EXPECT_TRUE(Mostrou("Não foi possível gravar o arquivo " + (semPasta / (kChaveA + ".xml")).string() +
                        ". Verifique se a pasta escolhida existe")) << Mensagens();
    // The user must read about the chosen file, not about an intermediate one used while writing.
    for (const auto& m : mensagens_->Mensagens()) EXPECT_EQ(m.Texto.find("temporary"), std::string::npos) << m.Texto;
    EXPECT_FALSE(std::filesystem::exists(semPasta));
    EXPECT_TRUE(f.btnExportar->isEnabled());
}
