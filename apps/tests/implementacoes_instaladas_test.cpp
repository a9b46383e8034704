// After the program's own start-up installs, every hook, picker and command a screen of the
// program can reach must hold a real implementation. The only ones left with their refusing
// defaults are listed below with the reason they cannot be built here.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QUrl>
#include <filesystem>
#include <functional>

#include "paths.h"
#include "uCensoImplementacoes.h"
#include "uDmGerarRelatorio.h"
#include "uDmRegistroFiscal.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioTela.h"
#include "uInstalacoesPrograma.h"
#include "uTabelaCenso.h"

namespace {

// Hooks that keep their defaults in this program, each with its reason.
const std::map<std::string, std::string>& SemImplementacao()
{
    // The rights look-up and the forms' titles belong to the main window's permission module: the
    // window installs them when it is made, before any screen opens, and takes them back when it goes.
    const std::string janela = "o módulo de permissões é da janela principal, que instala a consulta ao ser criada (depois destas "
                               "instalações e antes de qualquer tela) e a retira ao ser destruída";
#ifdef QUORVEL_VENDA_OFFLINE
    static const std::map<std::string, std::string> lista = {{"DefinirBuscarPermissao", janela}, {"DefinirTituloFormulario", janela}};
#else
    static const std::map<std::string, std::string> lista = {
        {"DefinirBuscarPermissao", janela},
        {"DefinirTituloFormulario", janela},
        {"DefinirLoginOffline",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirSincronizacaoLocal",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirClienteOffline",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirGarantirEmitenteLocal",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirResgateBaseLocal",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirEnvioFilaOffline",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
    };
#endif
    return lista;
}

// Hooks that must be in the census of this program (so that an empty census, or a unit that
// dropped out of the program, cannot pass).
const std::set<std::string>& Esperados()
{
#ifdef QUORVEL_VENDA_OFFLINE
    static const std::set<std::string> e = {"DefinirGravacaoVendaPDV", "DefinirGarantirEmitenteLocal", "DefinirBuscarPermissao",
                                            "DefinirFabricaBackendFiscal", "DefinirEnvioEmail",
                                            "DefinirMovimentacaoProduto", "DefinirCadastrosComplemento",
                                            "TfrmPrincipal::DefinirTelaOrcamento", "InstalarGanchosRelatorios",
                                            "DefinirIdentidadePrograma", "DefinirEnvioFilaOffline", "DefinirResgateBaseLocal",
                                            "TLocalTablesConfig::DefinirJanelaAtiva", "nfse::RegistrarProvedoresNFSe",
                                            "TfrmPrincipal::DefinirTelaMenu(btnMenuProdutos)",
                                            "TfrmConfiguracao::DefinirTelaConfiguracao(btnTributacao)",
                                            "RegistrarBotaoProduto(btnMovimentacao)",
                                            "RegistrarComandoTela(NotaFiscal: Exportar XML)"};
#else
    static const std::set<std::string> e = {"DefinirImpressaoFechamentoCaixa", "DefinirConsultaVinculoDRE", "DefinirBuscarPermissao",
                                            "DefinirFabricaBackendFiscal", "DefinirEnvioEmail",
                                            "DefinirCadastrosComplemento", "RegistrarSeletorTabela(Ncm)",
                                            "RegistrarComandoRegistro(btnEmitirNotaFiscal)", "InstalarGanchosRelatorios",
                                            "DefinirIdentidadePrograma", "nfse::RegistrarProvedoresNFSe",
                                            "TfrmPrincipal::DefinirTelaMenu(btnMenuCaixa)",
                                            "TfrmConfiguracao::DefinirTelaConfiguracao(btnTributacao)",
                                            "RegistrarBotaoProduto(btnMovimentacao)", "RegistrarComandoRegistro(btnGerarBoleto)",
                                            "RegistrarComandoTela(NotaFiscal: Exportar XML)"};
#endif
    return e;
}

#ifdef QUORVEL_VENDA_OFFLINE
constexpr const char* kPrograma = "Caixora";
#else
constexpr const char* kPrograma = "Quorvel";
#endif

// The program's start-up installs, run once for the tests of this file.
void InstalarUmaVez()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char nome[] = "implementacoes_instaladas";
    static char* argv[] = {nome, nullptr};
    static std::unique_ptr<QApplication> app =
        QApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv);
    static const bool instalado = [] {
        InstalarImplementacoesPrograma();
        return true;
    }();
    (void)instalado;
}

} // namespace

TEST(ImplementacoesInstaladas, TodasReaisAposInicioDoPrograma)
{
    InstalarUmaVez();

    std::set<std::string> nomes;
    std::string faltando;
    for (const TGanchoInstalavel& g : GanchosRegistrados()) {
        nomes.insert(g.Nome);
        const bool isento = SemImplementacao().count(g.Nome) > 0;
        if (g.Instalado()) {
            EXPECT_FALSE(isento) << kPrograma << ": " << g.Nome << " já tem implementação; tire-o da lista de exceções";
        } else if (!isento) {
            faltando += "\n  " + g.Nome;
        }
    }
    EXPECT_TRUE(faltando.empty()) << kPrograma << " ainda tem a implementação padrão (que recusa) em:" << faltando;
    for (const auto& [nome, motivo] : SemImplementacao())
        EXPECT_TRUE(nomes.count(nome)) << kPrograma << ": a exceção " << nome << " (" << motivo << ") não existe no programa";
    for (const std::string& nome : Esperados())
        EXPECT_TRUE(nomes.count(nome)) << kPrograma << ": " << nome << " não está no levantamento";
}

// apps/README.md keeps one table of what each program installs; this program's column must be
// what its census finds. On a difference the test prints the table to paste into the README.
TEST(ImplementacoesInstaladas, TabelaDoReadmeIgualAoPrograma)
{
    InstalarUmaVez();
    const std::string readme = std::string(QUORVEL_RAIZ) + "/apps/README.md";
    std::ifstream in(readme, std::ios::binary);
    ASSERT_TRUE(in) << "não abriu " << readme;
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string erro;
    const censo::TTabela lida = censo::LerTabela(texto, erro);
    EXPECT_TRUE(erro.empty()) << readme << ": " << erro;

    std::map<std::string, std::pair<std::string, std::string>> encontrado;
    for (const TGanchoInstalavel& g : GanchosRegistrados())
        encontrado[g.Nome] = {PastaDoGancho(g.Arquivo, QUORVEL_RAIZ, QUORVEL_COMPILACAO), g.Instalado() ? censo::kInstalada : censo::kPadrao};
    ASSERT_FALSE(encontrado.empty());
    const censo::TTabela nova = censo::ComColuna(lida, kPrograma, encontrado);
    EXPECT_TRUE(censo::Iguais(lida, nova))
        << "A coluna " << kPrograma << " da tabela de " << readme
        << " difere do que o programa instala; a tabela certa (troque a do README por ela):\n"
        << censo::Escrever(nova);
}

// A printout saved as a PDF that no program of the machine opens: whichever kind it is (a report, a
// DANFE), the program says where the file was saved instead of nothing.
TEST(ImplementacoesInstaladas, PdfQueNenhumProgramaAbreDizOndeFicou)
{
    InstalarUmaVez();
    qv::paths::ScopedPlacesOverride lugares;   // a PDF the program wrote into its own data folder
    const std::filesystem::path pasta = qv::paths::dataDir() / "Relatorio";
    std::filesystem::create_directories(pasta);
    const std::filesystem::path arquivo = std::filesystem::weakly_canonical(pasta) / "documento.pdf";
    std::ofstream(arquivo) << "%PDF-1.4\n";
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    int tentativas = 0;
    TFuncoesApoioTela::DefinirAbridorUrl([&](const QUrl&) {
        ++tentativas;
        return false;
    });
    const std::pair<const char*, std::function<void(const std::string&)>> abridores[] = {
        {"relatório", [](const std::string& a) { TDmGerarRelatorio::AbrirArquivo(a); }},
        {"DANFE", [](const std::string& a) { TDmRegistroFiscal::AbrirArquivo(a); }},
    };
    for (const auto& [nome, abrir] : abridores) {
        SCOPED_TRACE(nome);
        gravador->Limpar();
        tentativas = 0;
        abrir(arquivo.string());
        EXPECT_EQ(tentativas, 1);
        const auto vistas = gravador->Mensagens();
        ASSERT_EQ(vistas.size(), 1u);
        EXPECT_EQ(vistas[0].Texto, "Nenhum programa abriu o arquivo. Ele foi salvo em: " + arquivo.string());
    }
    TFuncoesApoioTela::DefinirAbridorUrl({});
}

#ifndef QUORVEL_VENDA_OFFLINE
// The table's reading and the merge of one program's column, on a small table.
TEST(TabelaCenso, ColunaDeUmProgramaTrocadaSemTocarNasOutras)
{
    const std::string readme = std::string("texto antes\n") + censo::kInicio +
                               "\n| Hook | Folder | Quorvel | Caixora |\n|---|---|---|---|\n"
                               "| `DefinirA` | `common` | installed | installed |\n"
                               "| `DefinirPdv` | `pos/screens` | — | installed |\n"
                               "| `DefinirVelho` | `shell` | default | — |\n" +
                               censo::kFim + "\ntexto depois\n";
    std::string erro;
    const censo::TTabela lida = censo::LerTabela(readme, erro);
    ASSERT_TRUE(erro.empty()) << erro;
    ASSERT_EQ(lida.size(), 3u);
    EXPECT_EQ(lida.at("DefinirPdv").Pasta, "pos/screens");
    EXPECT_EQ(lida.at("DefinirPdv").Programa.at("Caixora"), "installed");

    using TEncontrado = std::map<std::string, std::pair<std::string, std::string>>;
    struct TCaso {
        const char* nome;
        TEncontrado quorvel;
        bool iguais;
    };
    const TCaso casos[] = {
        {"o mesmo que a tabela", {{"DefinirA", {"common", "installed"}}, {"DefinirVelho", {"shell", "default"}}}, true},
        {"outra pasta", {{"DefinirA", {"shell", "installed"}}, {"DefinirVelho", {"shell", "default"}}}, false},
        {"passou a instalar", {{"DefinirA", {"common", "installed"}}, {"DefinirVelho", {"shell", "installed"}}}, false},
        {"gancho a menos", {{"DefinirA", {"common", "installed"}}}, false},
        {"gancho a mais",
         {{"DefinirA", {"common", "installed"}}, {"DefinirVelho", {"shell", "default"}}, {"DefinirNovo", {"data", "installed"}}},
         false},
    };
    for (const TCaso& c : casos) {
        const censo::TTabela nova = censo::ComColuna(lida, "Quorvel", c.quorvel);
        EXPECT_EQ(censo::Iguais(lida, nova), c.iguais) << c.nome;
        // The other program's column is kept as it was.
        EXPECT_EQ(nova.at("DefinirPdv").Programa.at("Caixora"), "installed") << c.nome;
        EXPECT_EQ(nova.at("DefinirPdv").Programa.at("Quorvel"), censo::kAusente) << c.nome;
        // What is printed reads back as the same table.
        const censo::TTabela relida = censo::LerTabela(censo::Escrever(nova), erro);
        EXPECT_TRUE(erro.empty()) << c.nome << ": " << erro;
        EXPECT_TRUE(censo::Iguais(nova, relida)) << c.nome;
    }
    // A hook that only Quorvel had, and no longer has, leaves the table.
    EXPECT_FALSE(censo::ComColuna(lida, "Quorvel", {{"DefinirA", {"common", "installed"}}}).count("DefinirVelho"));

    EXPECT_TRUE(censo::LerTabela("sem tabela", erro).empty());
    EXPECT_FALSE(erro.empty());
    censo::LerTabela(std::string(censo::kInicio) + "\n| H | F | Q | C |\n|---|\n| `X` | `a` | installed |\n" + censo::kFim, erro);
    EXPECT_NE(erro.find("colunas"), std::string::npos) << erro;
}
#endif
