// The settings screen's keys: what a stored value is saved back as when nothing is changed, and the
// order phases list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "uConfigG.h"
#include "uConfiguracaoChaves.h"
#include "uDmConfiguracao.h"
#include "uTesteServidorLocal.h"

namespace {

// Each row gives a rule, the stored text and the text that saving writes back.
TEST(ChavesConfiguracao, ValorLidoSalvoSemAlteracao)
{
    using R = TRegraChave;
    struct Caso { R regra; const char* lido; const char* salvo; };
    // SimNao does not trim, so " S" is saved as "N", and its default is no. SimNaoPadraoSim turns
    // the default round: of the texts here just "N" stays "N", while an empty text or "x" becomes
    // "S".
    const Caso casos[] = {
        {R::SimNao, "S", "S"}, {R::SimNao, "s", "S"}, {R::SimNao, "", "N"}, {R::SimNao, " S", "N"},
        {R::SimNaoPadraoSim, "", "S"}, {R::SimNaoPadraoSim, "x", "S"}, {R::SimNaoPadraoSim, "N", "N"},
        {R::FormaCampo, "", "3"}, {R::FormaCampo, "0", "0"}, {R::FormaCampo, "2", "2"}, {R::FormaCampo, "3", "3"},
        {R::FormaCampo, "abc", "3"},
        {R::TipoImpressao, "", ""}, {R::TipoImpressao, "T", "T"}, {R::TipoImpressao, "t", "T"},
        {R::TipoImpressao, "X", ""},
        {R::PrioridadeCodigo, "CB", "CB"}, {R::PrioridadeCodigo, "REF", ""},
        {R::TipoBalanca, "A", "A"}, {R::TipoBalanca, "f", "F"}, {R::TipoBalanca, "G", ""}, {R::TipoBalanca, "AB", ""},
        {R::TipoBalanca, "", ""},
        {R::CasasEtiqueta, "3", "3"}, {R::CasasEtiqueta, "2", "2"}, {R::CasasEtiqueta, "4", "2"},
        {R::CasasEtiqueta, "", "2"},
        {R::CasasDecimaisDanfe, "", "2"}, {R::CasasDecimaisDanfe, "  ", "2"}, {R::CasasDecimaisDanfe, "5", "5"},
        {R::Texto, " HP LaserJet ", " HP LaserJet "}, {R::TextoAparado, " 12 ", "12"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorNormalizado(c.regra, c.lido), c.salvo) << static_cast<int>(c.regra) << " '" << c.lido << "'";
}

TEST(ChavesConfiguracao, TelaAbertaEGravadaSemAlteracaoEscreveCadaChaveNormalizada)
{
    AplicacaoTeste("shell_tests");
    TConfigG cfg;
    // The configuration is registered by address, so this local must outlive the data module in
    // the inner block and be unregistered at the end.
    DefinirConfig(&cfg);
    {
        TDmConfiguracao dm;
        qv::MemTable& t = dm.Tabela();
        t.open();
        // Five keys get a row, in part with values outside their rule; the remaining keys stay
        // without one and are read as empty text.
        for (auto [k, v] : {std::pair{"TipoImpressaoPDV", "Q"}, {"CasasEtiqueta", "9"}, {"TipoBalanca", "c"},
                            {"AdicionaProdutoAutomaticamente", "N"}, {"ExigirSerieVenda", "s"}}) {
            t.append();
            t.field("descricao").setAsString(k);
            t.field("conteudo").setAsString(v);
            t.post();
        }
        // Does what opening and saving the screen untouched does: each key is read, normalized by
        // its own rule and written back. "CasasEtiqueta" goes from "9" to "2", and "FormaCampo",
        // which has no row, from empty to "3".
        for (const auto& c : ChavesTelaConfiguracao())
            dm.SetarConfiguracao(c.Chave, ValorNormalizado(c.Regra, dm.ObterConfiguracao(c.Chave)));

        // Mixes keys that had a row with keys the loop had to create from their defaults.
        const std::vector<std::pair<std::string, std::string>> esperado = {
            {"FormaCampo", "3"}, {"CasasDecimaisDanfe", "2"}, {"TipoImpressaoPDV", ""}, {"CasasEtiqueta", "2"},
            {"TipoBalanca", "C"}, {"AdicionaProdutoAutomaticamente", "N"}, {"ExigirSerieVenda", "S"},
            {"PermitirEmpresaDuplicada", "N"}, {"PrioridadeCodigoProduto", ""}, {"ImpressoraPedido", ""},
        };
        for (const auto& [k, v] : esperado) EXPECT_EQ(dm.ObterConfiguracao(k), v) << k;
    }
    // Every key once, none forgotten or written twice.
    std::set<std::string> chaves;
    // insert().second is false for a key already in the set, which names the repeated one.
    for (const auto& c : ChavesTelaConfiguracao()) EXPECT_TRUE(chaves.insert(c.Chave).second) << c.Chave;
    // A key added to or taken from the list has to change this count too.
    EXPECT_EQ(chaves.size(), 33u);
    DefinirConfig(nullptr);
}

TEST(ChavesConfiguracao, FasesDoPedido)
{
    // Empty and blank text both give an empty list, not a list holding one empty phase.
    EXPECT_EQ(LerFasesPdv(""), std::vector<std::string>{});
    EXPECT_EQ(LerFasesPdv("  "), std::vector<std::string>{});
    EXPECT_EQ(LerFasesPdv("separar;; ;Conferir;entregar"),
              (std::vector<std::string>{"SEPARAR", "CONFERIR", "ENTREGAR"}));
    // Blank rows between phases are dropped, the others upper-cased and kept in order.
    const std::vector<std::string> grade = {"separar", "", "  ", "Conferir", ""};
    EXPECT_EQ(ReorganizarFasesPdv(grade), (std::vector<std::string>{"SEPARAR", "CONFERIR"}));
    // Each phase is closed by ";", the last one too. Reading back therefore meets an empty last
    // piece, which LerFasesPdv drops; the round trip below relies on that.
    EXPECT_EQ(JuntarFasesPdv(grade), "SEPARAR;CONFERIR;");
    EXPECT_EQ(JuntarFasesPdv({"", " "}), "");
    EXPECT_EQ(LerFasesPdv(JuntarFasesPdv(grade)), ReorganizarFasesPdv(grade));
}

} // namespace
