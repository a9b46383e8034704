/*
 * Exercises the collection of notes: how text, byte streams and files become items, and what Erro
 * or an exception reports when they do not. Each load appends to what the collection already
 * holds, and its result reflects the items present, so tests call Clear or use a fresh component
 * when they need a known start. Input comes from teste::Doc, changed by text replacement where a
 * case needs a broken or unusual document. The last test adds an empty item and checks the
 * defaults it takes from the configuration.
 */
#include "apoio.h"

#include <FscNFe.h>

#include <arquivos_teste.h>
#include <encoding.h>

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// Gives each test a new component and its own copy of the expected values. The folder override is
// declared before the component, so it exists while the component is built and until it is
// destroyed.
class NotasFiscais : public ::testing::Test {
protected:
    std::string Proc(const std::string& chave, const std::string& cStat = "100")
    {
        teste::Doc d;
        d.chave = chave;
        d.cStat = cStat;
        return d.Xml();
    }
    // The bare "NFe" element of a processed text.
    static std::string Nua(const std::string& proc)
    {
        // Both tags must be present: without the opening one, substr would throw. The 6 is the
        // length of "</NFe>", which keeps the closing tag in the result.
        size_t i = proc.find("<NFe ");
        size_t f = proc.find("</NFe>") + 6;
        return proc.substr(i, f - i);
    }
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    std::map<std::string, std::string> esp = teste::Esperados();
};

} // namespace

TEST_F(NotasFiscais, UmDocumentoProcessado)
{
    auto& col = nfe.NotasFiscais();
    ASSERT_TRUE(col.LoadFromString(Proc(esp["chave_sp"])));
    ASSERT_EQ(col.Count(), 1);
    const NotaFiscal& n = col.Items(0);
    // rfind with position 0 only matches at the start, so this is a test for a prefix.
    EXPECT_EQ(n.XMLOriginal().rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc", 0), 0u);
    EXPECT_EQ(n.XMLOriginal().substr(n.XMLOriginal().size() - 10), "</nfeProc>");
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    EXPECT_EQ(n.NumID(), esp["chave_sp"]);
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_TRUE(n.Processada());
    EXPECT_FALSE(n.Cancelada());
    EXPECT_EQ(n.NFe().Emit.xNome, "Emitente Ação Ltda");
    EXPECT_EQ(n.NomeArq, "");
    // Cancelada follows the current protocol status: changing 100 to 101 in the loaded note flips
    // it without another load. The next test gets the same answer from a document with 135.
    col.Items(0).NFe().procNFe.cStat = 101;
    EXPECT_TRUE(col.Items(0).Cancelada());
}

TEST_F(NotasFiscais, VariosDocumentosEmOrdemEDocumentoNu)
{
    auto& col = nfe.NotasFiscais();
    std::string dois = Proc(esp["chave_sp"]) + "\r\n" + Proc(esp["chave_rs"], "135");
    ASSERT_TRUE(col.LoadFromString(dois));
    ASSERT_EQ(col.Count(), 2);
    EXPECT_EQ(col.Items(0).NumID(), esp["chave_sp"]);
    EXPECT_EQ(col.Items(1).NumID(), esp["chave_rs"]);
    EXPECT_TRUE(col.Items(1).Cancelada());
    col.Clear();
    std::string nuas = Nua(Proc(esp["chave_sp"])) + "  \n" + Nua(Proc(esp["chave_rs"]));
    ASSERT_TRUE(col.LoadFromString(nuas));
    ASSERT_EQ(col.Count(), 2);
    EXPECT_EQ(col.Items(1).NumID(), esp["chave_rs"]);
    // A bare note carries no protocol, so its status is 0 and it counts as neither confirmed,
    // processed nor cancelled.
    EXPECT_EQ(col.Items(0).cStat(), 0);
    EXPECT_FALSE(col.Items(0).Confirmada());
    EXPECT_FALSE(col.Items(0).Processada());
    EXPECT_FALSE(col.Items(0).Cancelada());
    // Defaults survive where the document says nothing.
    EXPECT_EQ(col.Items(0).NFe().Ide.verProc, "1.0");
    EXPECT_EQ(col.Items(0).NFe().Emit.EnderEmit.cPais, 1058);
}

TEST_F(NotasFiscais, TextoSemNFeNaoCarregaEItensAnterioresContam)
{
    auto& col = nfe.NotasFiscais();
    EXPECT_FALSE(col.LoadFromString("<?xml version=\"1.0\"?><cteProc><CTe/></cteProc>"));
    EXPECT_EQ(col.Count(), 0);
    col.LoadFromString(Proc(esp["chave_sp"]));
    EXPECT_EQ(col.Erro(), "");
    // Returns true although nothing was read, because the note loaded before is still in the
    // collection. Erro is what tells the two cases apart; the successful load had cleared it.
    EXPECT_TRUE(col.LoadFromString("<CTe/>"));
    EXPECT_EQ(col.Count(), 1);
    EXPECT_EQ(col.Erro(), "Nenhuma NF-e encontrada no texto.");
}

TEST_F(NotasFiscais, CargaSemDocumentoDizPorque)
{
    // A document written with a namespace prefix is refused by the authority: not read, and said so.
    std::string prefixado = Proc(esp["chave_sp"]);
    // Opening and closing tags are renamed together so that the text stays well formed and the
    // prefix is the only thing wrong with it.
    teste::Trocar(prefixado, "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"",
                  "<nfe:nfeProc xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"");
    teste::Trocar(prefixado, "</nfeProc>", "</nfe:nfeProc>");
    teste::Trocar(prefixado, "<NFe ", "<nfe:NFe ");
    teste::Trocar(prefixado, "</NFe>", "</nfe:NFe>");
    const std::string prefixo = "Nenhuma NF-e encontrada no texto: o elemento <nfe:nfeProc> está escrito com prefixo";
    struct Caso {
        const char* nome;
        std::string texto, mensagem;
    };
    const Caso casos[] = {
        {"vazio", "", "Nenhuma NF-e encontrada no texto."},
        {"CT-e", "<cteProc><CTe/></cteProc>", "Nenhuma NF-e encontrada no texto."},
        {"NF-e com prefixo", prefixado, prefixo},
        {"só o NFe com prefixo", "<nfe:NFe xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></nfe:NFe>",
         "Nenhuma NF-e encontrada no texto: o elemento <nfe:NFe> está escrito com prefixo"},
    };
    for (const Caso& c : casos) {
        // A new component for each case: a note or an error left by the previous one would change
        // the result.
        TFscNFe comp;
        auto& col = comp.NotasFiscais();
        EXPECT_FALSE(col.LoadFromString(c.texto)) << c.nome;
        EXPECT_FALSE(col.LoadFromStream(c.texto)) << c.nome;
        EXPECT_EQ(col.Count(), 0) << c.nome;
        // Only the beginning is compared, since the message about a prefix goes on after the part
        // written in the table.
        EXPECT_EQ(col.Erro().substr(0, c.mensagem.size()), c.mensagem) << c.nome << ": " << col.Erro();
    }
    // A file load names the file.
    std::string caminho = (lugares.root() / "prefixada.xml").string();
    qv::writeFileAtomically(caminho, prefixado);
    auto& col = nfe.NotasFiscais();
    EXPECT_FALSE(col.LoadFromFile(caminho));
    EXPECT_EQ(col.Erro().rfind("Nenhuma NF-e encontrada no arquivo " + caminho + ": o elemento <nfe:nfeProc>", 0), 0u)
        << col.Erro();

    // Files above the XML layer's limit are refused from their size, before any byte is read.
    ASSERT_TRUE(col.LoadFromString(Proc(esp["chave_sp"])));
    qv::teste::ConferirRecusasPorTamanho(
        lugares.root(), "<nfeProc>", [&](const std::filesystem::path& a) { col.LoadFromFile(a.string()); },
        [&] { return col.Count() == 1; });
}

TEST_F(NotasFiscais, ArquivosComBOMLatin1ESemDeclaracao)
{
    auto dir = lugares.root();
    std::string proc = Proc(esp["chave_sp"]);
    // BOM + UTF-8 declaration.
    qv::writeFileAtomically(dir / "bom.xml", "\xEF\xBB\xBF" + proc);
    // No declaration: read as UTF-8.
    qv::writeFileAtomically(dir / "semdecl.xml", proc.substr(proc.find("?>") + 2));
    // Latin-1 declaration with Latin-1 bytes.
    std::string latin = proc;
    // The declaration and the bytes have to change together: the reader picks the decoding from
    // the declared name.
    teste::Trocar(latin, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    qv::writeFileAtomically(dir / "latin.xml", qv::utf8ToLatin1(latin));
    for (const char* nome : {"bom.xml", "semdecl.xml", "latin.xml"}) {
        auto& col = nfe.NotasFiscais();
        col.Clear();
        // A note from text goes in first, so the file becomes item 1. Only that item may carry the
        // file name; item 0 keeps its empty one.
        col.LoadFromString(Proc(esp["chave_rs"]));
        std::string caminho = (dir / nome).string();
        ASSERT_TRUE(col.LoadFromFile(caminho)) << nome;
        ASSERT_EQ(col.Count(), 2) << nome;
        EXPECT_EQ(col.Items(0).NomeArq, "") << nome;
        EXPECT_EQ(col.Items(1).NomeArq, caminho) << nome;
        EXPECT_EQ(col.Items(1).NFe().Emit.xNome, "Emitente Ação Ltda") << nome;
        EXPECT_EQ(col.Items(1).NFe().Dest.EnderDest.xMun, "São Paulo") << nome;
    }
    try {
        // A missing file raises an exception, unlike a readable file without a note, which returns
        // false and fills Erro.
        nfe.NotasFiscais().LoadFromFile((dir / "nao.xml").string());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Arquivo: " + (dir / "nao.xml").string() + " não encontrado.");
    }
    // A device is named for what it is and never read (it may not end).
    try {
        nfe.NotasFiscais().LoadFromFile("/dev/zero");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O arquivo /dev/zero não pode ser lido: não é um arquivo comum (é um dispositivo ou outra entrada do sistema)");
    }
    // A byte stream: UTF-8 when it declares it.
    nfe.NotasFiscais().Clear();
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromStream(proc));
    EXPECT_EQ(nfe.NotasFiscais().Items(0).NFe().Emit.xNome, "Emitente Ação Ltda");
}

TEST_F(NotasFiscais, ErroDoLeitorPropagaEItensSeguintesNaoSaoLidos)
{
    auto& col = nfe.NotasFiscais();
    std::string ruim = Proc(esp["chave_sp"]);
    // The search text includes the line break and six blanks before <ide>, which ties it to the
    // version on infNFe. It has to follow the template's indentation exactly.
    teste::Trocar(ruim, "versao=\"4.00\">\n      <ide>", ">\n      <ide>");   // no "versao" on infNFe
    EXPECT_ANY_THROW(col.LoadFromString(ruim + Proc(esp["chave_rs"])));
    // The item of the broken document stays in the collection, and the good document after it is
    // not reached.
    EXPECT_EQ(col.Count(), 1);
}

TEST_F(NotasFiscais, PadroesDoItemVemDaConfiguracao)
{
    nfe.Configuracoes().Geral().SetModeloDF(TModeloDF::moNFCe);
    nfe.Configuracoes().WebServices().Ambiente = dfe::TFscTipoAmbiente::taProducao;
    // The configuration is changed before Add because the new item takes its model (65) and
    // environment from it at that moment.
    NotaFiscal& n = nfe.NotasFiscais().Add();
    EXPECT_EQ(n.NFe().Ide.modelo, 65);
    EXPECT_EQ(n.NFe().Ide.tpAmb, dfe::TFscTipoAmbiente::taProducao);
    EXPECT_EQ(n.NFe().Ide.tpNF, dfe::TTipoNFe::tnSaida);
    EXPECT_EQ(n.NFe().Ide.verProc, "FscNFe");
    EXPECT_EQ(n.NFe().Emit.EnderEmit.nro, "SEM NUMERO");
    EXPECT_EQ(n.NFe().infNFe.Versao, 4.0);
    EXPECT_THROW(n.Imprimir(), EFscNFeException);
    try {
        // The item, whose model is 65, names DANFCe in its message; the collection names DANFE
        // under the same configuration.
        n.ImprimirPDF();
    } catch (const EFscNFeException& e) {
        EXPECT_STREQ(e.what(), "Componente DANFCe não associado.");
    }
    try {
        nfe.NotasFiscais().Imprimir();
    } catch (const EFscNFeException& e) {
        EXPECT_STREQ(e.what(), "Componente DANFE não associado.");
    }
}
