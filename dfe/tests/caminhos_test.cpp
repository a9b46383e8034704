/*
 * Checks how the settings of the NF-e component turn options into folders on disk and document
 * file names. The tests work below a root held by the fixture, set options on the component's own
 * file settings and compare the path returned. The options feed a list of levels, OrdenacaoPath,
 * which is fixed on the first GetPath call and reused by later ones, so it has to be cleared
 * before changed options count.
 */
#include "apoio.h"

#include <FscNFe.h>

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfe;

namespace {

class Caminhos : public ::testing::Test {
protected:
    void SetUp() override { base = (lugares.root() / "base").string() + "/"; }
    TArquivosConfNFe& Arq() { return nfe.Configuracoes().Arquivos(); }
    bool Existe(const std::string& p) { return std::filesystem::is_directory(p); }
    // Declared before the component, so the redirected folders are in force when it's built and
    // still there when it's destroyed.
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    std::string base;
    // A one-digit month and day, so the zeros in 202403 and 2024/03/09 are tested.
    TDateTime marco = qv::encodeDate(2024, 3, 9);
};

} // namespace

TEST_F(Caminhos, PadroesComDonoESemDono)
{
    EXPECT_EQ(Arq().PathSalvar(), (qv::paths::dataDir() / "Docs").string() + "/");
    EXPECT_EQ(Arq().PathSchemas(), (qv::paths::dataDir() / "Schemas").string() + "/");
    EXPECT_EQ(Arq().IniServicos(), (qv::paths::dataDir() / "FscNFeServicos.ini").string());
    // Blanks are trimmed, backslashes turned and the closing slash added.
    Arq().SetPathSalvar("  C:\\pasta\\docs  ");
    EXPECT_EQ(Arq().PathSalvar(), "C:/pasta/docs/");
    TConfiguracoesNFe solta(nullptr);
    EXPECT_EQ(solta.Arquivos().PathSalvar(), "");
    EXPECT_EQ(solta.Arquivos().IniServicos(), "");
}

TEST_F(Caminhos, NiveisPorOpcao)
{
    struct Caso {
        const char* nome;
        bool cnpj, ie, modelo, ano, mes, dia, literal;
        std::string esperado;
    };
    // The levels come out in the order CNPJ, IE, model, date, literal. A month alone makes one
    // folder, 202403; with the year on, the month becomes a folder inside it, 2024/03.
    const Caso casos[] = {
        {"nenhum", false, false, false, false, false, false, false, ""},
        {"cnpj", true, false, false, false, false, false, false, "12345678000195"},
        {"cnpj e mes", true, false, false, false, true, false, false, "12345678000195/202403"},
        {"ano mes dia", false, false, false, true, true, true, false, "2024/03/09"},
        {"ano", false, false, false, true, false, false, false, "2024"},
        {"todos", true, true, true, false, true, false, true, "12345678000195/1234567890/NFCe/202403/Lit"},
    };
    for (const Caso& c : casos) {
        auto& a = Arq();
        // Without this, the levels fixed by the previous case would be used again and the new
        // flags ignored.
        a.OrdenacaoPath.Clear();
        a.SepararPorCNPJ = c.cnpj;
        a.SepararPorIE = c.ie;
        a.SepararPorModelo = c.modelo;
        a.SetSepararPorAno(c.ano);
        a.SetSepararPorMes(c.mes);
        a.SetSepararPorDia(c.dia);
        a.AdicionarLiteral = c.literal;
        std::string p = a.GetPath(base, "Lit", "12.345.678/0001-95", "123.456.789-0", marco, "NFCe");
        // With no level at all the base comes back with its closing slash; with levels there is
        // none.
        std::string esperado = c.esperado.empty() ? base : base + c.esperado;
        EXPECT_EQ(p, esperado) << c.nome;
        EXPECT_TRUE(Existe(p)) << c.nome;
    }
}

TEST_F(Caminhos, OrdemExplicitaEFixadaNaPrimeiraChamada)
{
    auto& a = Arq();
    a.SetSepararPorMes(true);
    // Items added by hand decide the order: here the date comes before the CNPJ, the reverse of
    // the order built from the flags.
    a.OrdenacaoPath.Add().Item = dfe::TTagOrdenacaoPath::opData;
    a.OrdenacaoPath.Add().Item = dfe::TTagOrdenacaoPath::opCNPJ;
    EXPECT_EQ(a.GetPath(base, "", "12345678000195", "", marco, ""), base + "202403/12345678000195");
    a.SepararPorIE = true;   // no effect until the order is cleared
    EXPECT_EQ(a.GetPath(base, "", "12345678000195", "99", marco, ""), base + "202403/12345678000195");
    a.OrdenacaoPath.Clear();
    a.SetSepararPorMes(false);
    a.SepararPorCNPJ = false;
    EXPECT_EQ(a.GetPath(base, "", "", "99", marco, ""), base + "99");
}

TEST_F(Caminhos, LiteralNaoRepeteEModeloDoComponente)
{
    auto& a = Arq();
    a.AdicionarLiteral = true;
    // The folder already ends in the literal, so it isn't added twice.
    EXPECT_EQ(a.GetPath(base + "Evento", "Evento", "", "", marco, ""), base + "Evento");
    a.OrdenacaoPath.Clear();
    a.AdicionarLiteral = false;
    a.SepararPorModelo = true;
    // An empty model argument takes the model from the general settings; one that would climb out
    // of the base is refused.
    nfe.Configuracoes().Geral().SetModeloDF(TModeloDF::moNFCe);
    EXPECT_EQ(a.GetPath(base, "", "", "", marco, ""), base + "NFCe");
    EXPECT_THROW(a.GetPath(base, "", "", "", marco, "../fora"), dfe::EFscDFeException);
}

TEST_F(Caminhos, CNPJDoCertificadoQuandoNaoInformado)
{
    teste::Pfx pfx;
    teste::CriarPfx(pfx, "x", "98765432000198");
    nfe.Configuracoes().Certificados().SetDadosPFX(pfx.der);
    nfe.Configuracoes().Certificados().SetSenha("x");
    // The CNPJ argument is left empty, so the number comes from the certificate, where CriarPfx
    // wrote it in the subject name.
    Arq().SepararPorCNPJ = true;
    EXPECT_EQ(Arq().GetPath(base, "", "", "", marco, ""), base + "98765432000198");
}

TEST_F(Caminhos, PastasNFeEventoInutilizacaoEDownload)
{
    auto& a = Arq();
    a.PathNFe = base + "nfe";
    a.SepararPorModelo = true;
    EXPECT_EQ(a.GetPathNFe(marco, "", "", 65), base + "nfe/NFCe");
    EXPECT_EQ(a.GetPathNFe(marco, "", "", 0), base + "nfe/NFe");
    a.OrdenacaoPath.Clear();
    a.SepararPorModelo = false;
    a.AdicionarLiteral = true;
    a.PathEvento = base + "ev";
    // Events get two levels, the literal Evento and then the kind of event.
    EXPECT_EQ(a.GetPathEvento(dfe::TFscTipoEvento::teCCe, "", "", marco), base + "ev/Evento/CCe");
    EXPECT_TRUE(Existe(base + "ev/Evento/CCe"));
    a.PathInu = base + "inu";
    EXPECT_EQ(a.GetPathInu("", "", ""), base + "inu/Inu");
    a.SetPathSalvar(base + "salvar");
    a.DownloadDFe.SepararPorNome = true;
    // Spaces and the ampersand are dropped from the name. This test sets no PathDownload, so the
    // save folder is used and stored there.
    EXPECT_EQ(a.GetPathDownload("Loja & Cia Ltda", "", "", marco), base + "salvar/LojaCiaLtda/Down");
    EXPECT_EQ(a.DownloadDFe.PathDownload, base + "salvar/");
    EXPECT_EQ(a.GetPathDownloadEvento(dfe::TFscTipoEvento::teCancelamento, "", "", "", marco),
              base + "salvar/Evento/Cancelamento");
}

TEST_F(Caminhos, NomeDoArquivoDoDocumentoExigeChaveValida)
{
    teste::Doc d;
    d.chave = teste::Esperados().at("chave_sp");
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(d.Xml()));
    auto& nota = nfe.NotasFiscais().Items(0);
    Arq().PathNFe = base + "nfe";
    EXPECT_EQ(nota.CalcularNomeArquivoCompleto(), base + "nfe/" + d.chave + "-nfe.xml");
    // A folder in the name wins over the second argument, which serves only a bare name.
    EXPECT_EQ(nota.CalcularNomeArquivoCompleto("/outra/pasta/a.xml", "/ignorada"), "/outra/pasta/a.xml");
    EXPECT_EQ(nota.CalcularNomeArquivoCompleto("a.xml", "/p"), "/p/a.xml");
    // The ID becomes part of a file name, so one that isn't a valid key, or is empty, throws
    // instead of giving a path.
    nota.NFe().infNFe.ID = "NFe../../etc/passwd";
    EXPECT_THROW(nota.CalcularNomeArquivoCompleto(), EFscNFeException);
    nota.NFe().infNFe.ID = "";
    EXPECT_THROW(nota.CalcularNomeArquivoCompleto(), EFscNFeException);
}
