// The XML repository: the filter keys, the clean-up of texts from the local mirror, and the
// local look-up with every value bound (a kind with a quote finds its row), newest first.
#include "operacoes_fixture.h"

#include "uDmRepositorioXML.h"

TEST(RepositorioXML, FilterKeysAndTextCleanUp)
{
    struct Caso {
        const char* filtro;
        const char* chave;
        const char* valor;
    };
    for (const Caso& c : {Caso{"ID=12&tipo=Retorno_NFE", "id", "12"}, Caso{"codnotafiscal=7&TIPO=Retorno_CCe_2", "tipo", "Retorno_CCe_2"},
                          Caso{"datai=01/01/2026&dataf=31/01/2026", "id", ""}, Caso{"id=5", "tipo", ""},
                          Caso{"id=5&tipo=", "tipo", ""}}) {
        SCOPED_TRACE(c.filtro);
        EXPECT_EQ(TDmRepositorioXML::ValorFiltro(c.filtro, c.chave), c.valor);
    }
    EXPECT_EQ(TDmRepositorioXML::ValorFiltroInteiro("id=abc", "id"), 0);
    EXPECT_EQ(TDmRepositorioXML::ValorFiltroInteiro("x=1&Id=42&", "id"), 42);

    struct Limpeza {
        std::string de, para;
    };
    for (const Limpeza& l : {Limpeza{"ab??cd?", "abcd"}, Limpeza{"a?b", "a?b"}, Limpeza{std::string("x\0y", 3), "xy"},
                             Limpeza{"a\x01" "b\tc\r\nd", "a b\tc\r\nd"}, Limpeza{"texto ? ? ", "texto ?"},
                             Limpeza{"fim???", "fim"}, Limpeza{"", ""}}) {
        SCOPED_TRACE(l.de);
        EXPECT_EQ(TDmRepositorioXML::LimparTexto(l.de), l.para);
    }
}

TEST_F(OperacoesFiscais, TheLocalMirrorAnswersFirstWithBoundValues)
{
    const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", 950}, {"modelo", "55"}});
    Inserir("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_CCe_'1"}, {"xml", "<a>antigo??x?</a>?"},
                               {"dataCadastro", "2026-03-10T10:00:00.000Z"}, {"modelo", "55"}});
    Inserir("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_CCe_'1"}, {"xml", "<a>novo</a>"},
                               {"dataCadastro", "2026-03-11T10:00:00.000Z"}, {"modelo", "55"}});
    Inserir("repositorioxml", {{"notaFiscal_Ref", nota}, {"tipo", "Retorno_NFE"}, {"xml", "<nfeProc/>"},
                               {"dataCadastro", "2026-03-12T10:00:00.000Z"}, {"modelo", "55"}});
    BaseLocal();
    {
        TDmRepositorioXML espelho;
        ASSERT_TRUE(espelho.CriarTabelaLocal(TDmRepositorioXML::kTabelaRepositorio, 1, "Referencia", "ultalteracao", false));
        ASSERT_TRUE(espelho.Buscar("codnotafiscal=" + std::to_string(nota))) << espelho.UltimoRecurso << Mensagens();   // the server's rows fill the mirror
    }
    ServidorFora();
    TDmRepositorioXML dm;
    ASSERT_TRUE(dm.BuscarLocal("codnotafiscal=" + std::to_string(nota) + "&tipo=Retorno_CCe_'1", false));
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    dm.Tabela().first();
    EXPECT_EQ(dm.Tabela().field("Xml").asString(), "<a>novo</a>");   // newest first
    dm.Tabela().next();
    EXPECT_EQ(dm.Tabela().field("Xml").asString(), "<a>antigox?</a>");   // cleaned on the way
    // A kind that only looks like SQL finds nothing and breaks nothing.
    EXPECT_FALSE(dm.BuscarLocal("id=" + std::to_string(nota) + "&tipo=x' OR '1'='1", false));
    EXPECT_TRUE(dm.BuscarLocal("id=" + std::to_string(nota), false));
    EXPECT_EQ(dm.Tabela().recordCount(), 3);
    // By record the invoice and record mirrors are needed too: without them, nothing locally.
    EXPECT_FALSE(dm.BuscarLocal("id=950", true));
    // No reference: never local.
    EXPECT_FALSE(dm.BuscarLocal("datai=01/03/2026&dataf=31/03/2026", false));
    ServidorDeVolta();
}
