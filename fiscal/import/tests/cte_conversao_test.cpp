/*
 * Checks the CT-e code tables in both directions. The tolerant decoders go through one table of
 * cases that compares the value returned and the flag written through the bool reference. The
 * strict decoders are called directly, for the values they accept and for the exact text of the
 * exception they raise. The last test covers the opposite direction, from a model to its code and
 * from a version to its number.
 */
#include <FscCTeConversao.h>

#include <gtest/gtest.h>

using namespace cte;

TEST(CTeConversao, TabelaIgnoraCaixaEDaPrimeiroValorQuandoNaoAcha)
{
    struct Caso {
        const char* nome;
        // A plain function pointer can hold the lambdas below because they capture nothing.
        int (*decodificar)(bool&, std::string_view);
        std::string_view texto;
        int esperado;
        bool achado;
    };
// The decoders return different enum types; casting each result to int lets them share one
// signature and one table.
#define D(F) [](bool& ok, std::string_view t) { return int(F(ok, t)); }
    // An empty text is a matter of each table: CRT lists it as a valid entry (crtNenhum, found),
    // while the period type does not and gives tdSemData with the flag false.
    const Caso casos[] = {
        {"direc n", D(DecodificarDirecao), "n", int(TDirecao::drNorte), true},
        {"direc O", D(DecodificarDirecao), "O", int(TDirecao::drOeste), true},
        {"tpProp p", D(DecodificarTipoPropriedade), "p", int(TTipoPropriedade::tpProprio), true},
        {"tpServ 5", D(DecodificarTipoServico), "5", int(TTipoServico::tsNormal), false},
        {"tpServ 9", D(DecodificarTipoServico), "9", int(TTipoServico::tsGTV), true},
        {"tpServ 6", D(DecodificarTipoServico), "6", int(TTipoServico::tsTranspPessoas), true},
        {"tpPer -1", D(DecodificarTipoDataPeriodo), "-1", int(TTipoDataPeriodo::tdNaoInformado), true},
        {"tpPer vazio", D(DecodificarTipoDataPeriodo), "", int(TTipoDataPeriodo::tdSemData), false},
        {"CRT vazio", D(DecodificarCRT), "", int(TCRT::crtNenhum), true},
        {"CRT 4", D(DecodificarCRT), "4", int(TCRT::crtSimplesNacionalMEI), true},
        {"tpFretamento vazio", D(DecodificarTpFretamento), "", int(TtpFretamento::tfNenhum), true},
        {"tpDoc 65", D(DecodificarTipoDocumento), "65", int(TTipoDocumento::tdNFCe), true},
        {"docAnt 99", D(DecodificarTipoDocumentoAnterior), "99", int(TTipoDocumentoAnterior::daOutros), true},
        {"cInfManu 99", D(DecodificarInfManu), "99", int(TpInfManu::imOUTRO), true},
        {"cInfManu 16", D(DecodificarInfManu), "16", int(TpInfManu::imCEEAV), false},
        {"tpCTe 9", D(DecodificarTipoCTe), "9", int(TTipoCTe::tcNormal), false},
        {"tpCTe 6", D(DecodificarTipoCTe), "6", int(TTipoCTe::tcSubstCTeSimpl), true},
        {"texto sem trim", D(DecodificarTomador), " 1", int(TTomador::tmRemetente), false},
        {"tpComp 6", D(DecodificarTpComp), "6", int(TtpComp::tcOutros), true},
    };
#undef D
    for (const Caso& c : casos) {
        // The flag starts as the opposite of what is expected, so a decoder that never writes it
        // fails the second check.
        bool ok = !c.achado;
        EXPECT_EQ(c.decodificar(ok, c.texto), c.esperado) << c.nome;
        EXPECT_EQ(ok, c.achado) << c.nome;
    }
}

TEST(CTeConversao, EstritasFalhamComAMensagemDoTipo)
{
    EXPECT_EQ(DecodificarModeloNF("01"), TModeloNF::moNF011AAvulsa);
    EXPECT_EQ(DecodificarModeloNF("04"), TModeloNF::moNFProdutor);
    EXPECT_EQ(DecodificarTpContratacao(""), TtpContratacao::tcNenhum);
    EXPECT_EQ(DecodificarClassDuto("3"), TclassDuto::tcdOleoduto);
    // Only EFscException is turned into text; an exception of another type leaves the lambda and
    // fails the test.
    auto mensagem = [](auto f) {
        try {
            f();
        } catch (const dfe::EFscException& e) {
            return std::string(e.what());
        }
        return std::string("nenhuma exceção");
    };
    EXPECT_EQ(mensagem([] { DecodificarModeloNF("02"); }), "Valor string inválido para TModeloNF: 02");
    EXPECT_EQ(mensagem([] { DecodificarClassDuto("4"); }), "Valor string inválido para TclassDuto: 4");
    EXPECT_EQ(mensagem([] { DecodificarTpContratacao("a"); }), "Valor string inválido para TtpContratacao: a");
}

TEST(CTeConversao, ModeloEVersaoParaOutroLado)
{
    EXPECT_EQ(CodificarModeloCTe(TModeloCTe::moCTe), "57");
    EXPECT_EQ(CodificarModeloCTe(TModeloCTe::moGTVe), "64");
    EXPECT_EQ(CodificarModeloCTe(TModeloCTe::moCTeOS), "67");
    // The simplified CT-e shares code 57 with the normal one, so the code alone does not tell the
    // two models apart.
    EXPECT_EQ(CodificarModeloCTe(TModeloCTe::moCTeSimp), "57");
    EXPECT_DOUBLE_EQ(ConverterVersaoCTe(TVersaoCTe::ve200), 2.0);
    EXPECT_DOUBLE_EQ(ConverterVersaoCTe(TVersaoCTe::ve400), 4.0);
    // Version 7 is a cast outside the named versions and must give 0, not an exception.
    EXPECT_DOUBLE_EQ(ConverterVersaoCTe(TVersaoCTe(7)), 0.0);
}
