// The invoice page's failures as the user reads them: the registration to make and where, never
// the computation's step names or stored field names.
#include <gtest/gtest.h>

#include "uFalhaCalculoNota.h"

// Runs a table of raw computation errors through ExplicarFalhaCalculoNota and compares each answer
// with the full Portuguese sentence the user should read. Each row pairs an error with the set of
// CFOP codes known for the invoice, since some sentences name those codes. A second check on the
// same answer looks for leftovers of internal naming, so a new row is covered by both checks
// without further code.
TEST(FalhaCalculoNota, DizQualCadastroFazerEOndeSemNomesInternos)
{
    // Rows are filled by position, so reordering these fields means reordering every initialiser
    // below.
    struct Caso {
        // Usually a function name, the step in brackets, a colon and the reason. The number shown
        // to the user comes from the reason, not the step: "item 7" with "Tributacao 2" must give
        // "A tributação 2".
        std::string erro;
        // An entry may hold several codes, each closed by a semicolon. "5.102;" and "5.405;5.102;"
        // together must read "5.102 ou 5.405": split, without the repeat and without semicolons.
        // An empty set calls for wording that names no code.
        std::set<std::string> cfops;
        std::string esperado;
    };
    const Caso casos[] = {
        {"ConfigurarTributacaoProduto [tributacao base do item 1]: Tributacao 1 sem Cst_Pis_Sai na base local", {},
         "A tributação 1 não tem o Cst Pis Saída: informe-o em Configurações → Tributação e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [tributacao base do item 1]: Tributacao 3 sem Cst_Cofins_Sai na base local", {},
         "A tributação 3 não tem o Cst Cofins Saída: informe-o em Configurações → Tributação e avance de novo até a Nota "
         "Fiscal."},
        {"ConfigurarTributacaoProduto [tributacao base do item 7]: Tributacao 2 sem configuracao ativa para a UF SP", {},
         "A tributação 2 não tem o estado SP: inclua-o em Configurações → Tributação e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [tributacao base do item 7]: Produto 7 sem Tributacao_Ref na base local", {},
         "O produto 7 não tem Tributação: escolha-a no cadastro do produto em Produtos e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: Nenhum CFOP foi calculado para os itens da nota.",
         {"5.102;"},
         "Não há CFOP 5.102 com série para esta empresa: cadastre-o em Configurações → CFOP, com a série em Configurações → "
         "Série / Modelo / Número NF e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: Nenhum CFOP foi calculado para os itens da nota.",
         {"5.102;", "5.405;5.102;"},
         "Não há CFOP 5.102 ou 5.405 com série para esta empresa: cadastre-o em Configurações → CFOP, com a série em "
         "Configurações → Série / Modelo / Número NF e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: Nenhum CFOP foi calculado para os itens da nota.", {},
         "Não há CFOP de venda com série para esta empresa: cadastre-o em Configurações → CFOP, com a série em "
         "Configurações → Série / Modelo / Número NF e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: CFOP sem serie/modelo vinculado para preparar a NF-e 55.", {},
         "O CFOP desta nota não tem uma série ativa do seu modelo: cadastre a série em Configurações → Série / Modelo / "
         "Número NF, escolha-a no CFOP em Configurações → CFOP e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: Serie/modelo 55 ativo nao localizado no servidor para o CFOP.",
         {},
         "O CFOP desta nota não tem uma série ativa do seu modelo: cadastre a série em Configurações → Série / Modelo / "
         "Número NF, escolha-a no CFOP em Configurações → CFOP e avance de novo até a Nota Fiscal."},
        {"ConfigurarTributacaoProduto [definir CFOP principal]: Serie da NFe/NFCe nao encontrada para o CFOP 5.102.",
         {"5.102;"},
         "O CFOP 5.102 desta nota não tem uma série ativa do seu modelo: cadastre a série em Configurações → Série / Modelo / "
         "Número NF, escolha-a no CFOP em Configurações → CFOP e avance de novo até a Nota Fiscal."},
        // a text already meant for the user is kept, without the step that wrapped it
        {"ConfigurarTributacaoProduto [definir CFOP principal]: A NF-e modelo 55 exige conexao com o nosso servidor. Conecte "
         "e tente novamente.",
         {}, "A NF-e modelo 55 exige conexao com o nosso servidor. Conecte e tente novamente."},
        {"Serviço sem código", {}, "Serviço sem código"},
    };
    for (const Caso& c : casos) {
        const std::string r = ExplicarFalhaCalculoNota(c.erro, c.cfops);
        // The comparison is byte for byte, accents and arrows included. A mismatch doesn't stop
        // the loop, and the raw error printed with it tells which row failed.
        EXPECT_EQ(r, c.esperado) << c.erro;
        // The search is case-sensitive and matches fragments: "Configurar" doesn't hit the menu
        // name "Configurações", where "ç" follows "Configura", and "_Sai" leaves "Saída" alone.
        // The bracket catches a step prefix left in place.
        for (const char* interno : {"Configurar", "_Sai", "Tributacao_Ref", "base local", "["})
            EXPECT_EQ(r.find(interno), std::string::npos) << r;
    }
}
