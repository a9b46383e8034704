// After the program's own start-up installs, every hook, picker and command a screen of the
// program can reach must hold a real implementation. The only ones left with their refusing
// defaults are listed below with the reason they cannot be built here.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "uCensoImplementacoes.h"
#include "uInstalacoesPrograma.h"

namespace {

// Hooks that keep their defaults in this program, each with its reason.
const std::map<std::string, std::string>& SemImplementacao()
{
#ifdef QUORVEL_VENDA_OFFLINE
    static const std::map<std::string, std::string> lista = {};
#else
    static const std::map<std::string, std::string> lista = {
        {"DefinirLoginOffline",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirSincronizacaoLocal",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirClienteOffline",
         "a base local do retaguarda é a base embutida do Windows; aqui só o ponto de venda tem base local (SQLite)"},
        {"DefinirGarantirEmitenteLocal",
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
    static const std::set<std::string> e = {"DefinirGravacaoVendaPDV", "DefinirGarantirEmitenteLocal",
                                            "DefinirMovimentacaoProduto", "DefinirCadastrosComplemento",
                                            "TfrmPrincipal::DefinirTelaOrcamento", "InstalarGanchosRelatorios"};
#else
    static const std::set<std::string> e = {"DefinirImpressaoFechamentoCaixa", "DefinirConsultaVinculoDRE",
                                            "DefinirCadastrosComplemento", "RegistrarSeletorTabela(Ncm)",
                                            "RegistrarComandoRegistro(btnEmitirNotaFiscal)", "InstalarGanchosRelatorios"};
#endif
    return e;
}

#ifdef QUORVEL_VENDA_OFFLINE
constexpr const char* kPrograma = "Caixora";
#else
constexpr const char* kPrograma = "Quorvel";
#endif

} // namespace

TEST(ImplementacoesInstaladas, TodasReaisAposInicioDoPrograma)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char nome[] = "implementacoes_instaladas";
    static char* argv[] = {nome, nullptr};
    static std::unique_ptr<QApplication> app =
        QApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv);

    InstalarImplementacoesPrograma();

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
