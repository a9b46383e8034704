/*
 * Exercises the conversions between layout codes and enumerated values, then the text helpers for
 * masks, access keys, municipality codes and ids. Decoders signal a refusal by an EFscException
 * with a fixed message, by a `bool&` or by their return value, and the tests pin down which way is
 * used. Encoders are checked apart from decoders because some tables are not one to one. Event
 * converters go into a registry shared by the whole process, so what one test registers stays
 * visible to later ones.
 */
#include "FscDFeConversao.h"
#include "FscDFeUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace dfe;

namespace {

enum class Cor : uint8_t { Azul, Verde, Vermelho, Preto };
// The two arrays are read in parallel: position i of one pairs with position i of the other. The
// repeats are deliberate: code "1" stands at 3 and 5, Verde at 1 and 4, Azul at 0 and 5, so a
// search from the front and one from the back give different answers.
constexpr std::string_view kCodigos[] = {"A", "SN", "01", "1", "X", "1"};
constexpr Cor kValores[] = {Cor::Azul, Cor::Verde, Cor::Vermelho, Cor::Preto, Cor::Verde, Cor::Azul};

// Gives back the text of an EFscException for exact comparison. When nothing is thrown it returns
// a marker that equals no expected message; an exception of another type passes through and fails
// the test.
std::string mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFscException& e) {
        return e.what();
    }
    return "(nada lançado)";
}

// Both parsers ignore the text and accept it, but return different types, so the result of a
// lookup tells which of them was called.
TFscTipoEvento parserA(bool& ok, std::string_view) { ok = true; return TFscTipoEvento::teCCe; }
TFscTipoEvento parserB(bool& ok, std::string_view) { ok = true; return TFscTipoEvento::teCancelamento; }

} // namespace

TEST(CodigoGenerico, DecodificaPrimeiroCodigoSemCaixaENaoApara)
{
    bool ok = false;
    EXPECT_EQ(DecodificarEnumerado<Cor>(ok, "sn", kCodigos, kValores), Cor::Verde);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarEnumerado<Cor>(ok, "1", kCodigos, kValores), Cor::Preto); // position 3, not 5
    EXPECT_TRUE(ok);
    // `ok` is still true from the call before, so this also proves that a miss sets it to false.
    // Blanks are not trimmed: "01 " and " 1" match nothing and yield Azul.
    EXPECT_EQ(DecodificarEnumerado<Cor>(ok, "01 ", kCodigos, kValores), Cor::Azul);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarEnumerado<Cor>(ok, " 1", kCodigos, kValores), Cor::Azul);
    EXPECT_FALSE(ok);
}

TEST(CodigoGenerico, CodificaOUltimoParEVazioSemPar)
{
    // Encoding takes the last matching pair: Verde stands at 1 ("SN") and 4 ("X") and gives "X";
    // Azul stands at 0 ("A") and 5 ("1") and gives "1". Decoding takes the first, so a round trip
    // can change the value: Azul to "1" to Preto.
    EXPECT_EQ(CodificarEnumerado(Cor::Verde, std::span<const std::string_view>(kCodigos), std::span<const Cor>(kValores)), "X");
    EXPECT_EQ(CodificarEnumerado(Cor::Azul, std::span<const std::string_view>(kCodigos), std::span<const Cor>(kValores)), "1");
    constexpr std::string_view codigos[] = {"a"};
    constexpr Cor valores[] = {Cor::Azul};
    EXPECT_EQ(CodificarEnumerado(Cor::Preto, std::span<const std::string_view>(codigos), std::span<const Cor>(valores)), "");
}

TEST(TiposEvento, CodigosENomes)
{
    EXPECT_EQ(CodificarTipoEvento(TFscTipoEvento::teCancelamento), "110111");
    EXPECT_EQ(CodificarTipoEvento(TFscTipoEvento::teNaoMapeado), "-99999");
    EXPECT_EQ(CodificarTipoEvento(TFscTipoEvento::teDesfazAlienacNFeABI), "112320");
    EXPECT_EQ(NomearTipoEvento(TFscTipoEvento::teCancSubst), "CancelamentoPorSubstituicao");
    EXPECT_EQ(NomearTipoEvento(TFscTipoEvento::teVinculoPgto), "VinculoPagamento");
    EXPECT_EQ(NomearTipoEvento(TFscTipoEvento::teautorizadoRedespIntermed), "AutorizadoRedespIntermed");
    // Two event types share one code, so the code alone cannot tell them apart; decoding therefore
    // also takes the kind of document.
    EXPECT_EQ(CodificarTipoEvento(TFscTipoEvento::teEncerramento), CodificarTipoEvento(TFscTipoEvento::teCancSubst));
    // A value outside the enumeration gives empty text, unlike teNaoMapeado, which has a code of
    // its own.
    EXPECT_EQ(CodificarTipoEvento(TFscTipoEvento(200)), "");
}

TEST(TiposEvento, RegistroGuardaOPrimeiroPorTipoDeDocumento)
{
    // The names differ only in case and count as the same kind. The second registration must
    // neither replace the first (the lookup would give teCancelamento) nor add an entry.
    RegistrarConversorEvento(parserA, "TesteX");
    RegistrarConversorEvento(parserB, "TESTEX");
    bool ok = false;
    EXPECT_EQ(DecodificarTipoEventoDFe(ok, "110111", "testex"), TFscTipoEvento::teCCe);
    EXPECT_TRUE(ok);
    int entradas = 0;
    for (const auto& e : ListaConversoresEvento()) entradas += e.NomeDFe == "TESTEX";
    EXPECT_EQ(entradas, 1);
    // A failed lookup reports through `ok`, true until here, and returns teNaoMapeado; it does not
    // throw.
    EXPECT_EQ(DecodificarTipoEventoDFe(ok, "110110", "BPe"), TFscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(CodigosComuns, DecodificacaoExataEMensagens)
{
    EXPECT_EQ(DecodificarTipoAmbiente("2"), TFscTipoAmbiente::taHomologacao);
    // The match is on the exact text, with no numeric reading: "02" is not "2". The refused text
    // closes the message, so an empty one leaves it ending in a blank.
    EXPECT_EQ(mensagemDe([] { DecodificarTipoAmbiente("02"); }), "Valor string inválido para TFscTipoAmbiente: 02");
    EXPECT_EQ(mensagemDe([] { DecodificarTipoAmbiente(""); }), "Valor string inválido para TFscTipoAmbiente: ");
    EXPECT_EQ(DecodificarCSTIcms("90"), TCSTIcms::cst90);
    // "91" decodes to a value that encodes as "90", and "90" decodes to cst90, so writing back
    // what was read can change the code. cstPart10 behaves alike: read from "10part", written as
    // "10".
    EXPECT_EQ(DecodificarCSTIcms("91"), TCSTIcms::cstICMSOutraUF);
    EXPECT_EQ(CodificarCSTIcms(TCSTIcms::cstICMSOutraUF), "90");
    EXPECT_EQ(CodificarCSTIcms(TCSTIcms::cstPart10), "10");
    EXPECT_EQ(DecodificarCSTIcms("10part"), TCSTIcms::cstPart10);
    EXPECT_EQ(CodificarCSTIcms(TCSTIcms::cstICMSPrevisto), "IP");
    EXPECT_EQ(mensagemDe([] { DecodificarCSTIcms("sn"); }), "Valor string inválido para TCSTIcms: sn");
    EXPECT_EQ(CodificarOrigemMercadoria(TOrigemMercadoria::oeVazio), "");
    // Here empty text is an entry of the table and not an error, unlike the environment code
    // above.
    EXPECT_EQ(DecodificarOrigemMercadoria(""), TOrigemMercadoria::oeVazio);
    EXPECT_EQ(DecodificarRegTribISSQN("0"), TRegTribISSQN::RTISSNenhum);
    EXPECT_EQ(DecodificarRegTribISSQN("6"), TRegTribISSQN::RTISSMEEPP);
    EXPECT_EQ(DecodificarIndIEDest("9"), TindIEDest::inNaoContribuinte);
    EXPECT_EQ(mensagemDe([] { DecodificarIndIEDest("3"); }), "Valor string inválido para TindIEDest: 3");
    // The message says TCSTPIS while the C++ type is TCSTPis: the name is part of the expected
    // text and does not follow the identifier.
    EXPECT_EQ(mensagemDe([] { DecodificarCSTPis("10"); }), "Valor string inválido para TCSTPIS: 10");
    EXPECT_EQ(DecodificarCSTPis("07"), TCSTPis::pis07);
    EXPECT_EQ(DecodificarTpNFDebito("01"), TtpNFDebito::tdTransferenciaCreditoCooperativa);
    EXPECT_EQ(mensagemDe([] { DecodificarTpNFDebito("1"); }), "Valor string inválido para TtpNFDebito: 1");
    // "0" and empty text are different answers and must not be merged.
    EXPECT_EQ(DecodificarTpCredPresIBSZFM("0"), TTpCredPresIBSZFM::tcpSemCredito);
    EXPECT_EQ(DecodificarTpCredPresIBSZFM(""), TTpCredPresIBSZFM::tcpNenhum);
    EXPECT_EQ(DecodificarIndicadorEx(""), TIndicadorEx::tieNenhum);
    EXPECT_EQ(DecodificarCSTIBSCBS(""), TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(CodificarCSTIBSCBS(TCSTIBSCBS::cst830), "830");
    EXPECT_EQ(CodificarModal(TModal::mdMultimodal), "06");
    EXPECT_EQ(DecodificarTipoNavegacao(""), TTipoNavegacao::tnNenhum);
    TSituacaoDFe s{};
    // The Tentar forms return false for an unknown code where the Decodificar forms above throw.
    EXPECT_TRUE(TentarDecodificarSituacaoDFe("3", s));
    EXPECT_EQ(s, TSituacaoDFe::snCancelado);
    TCSOSNIcms c{};
    EXPECT_FALSE(TentarDecodificarCSOSNIcms("104", c));
}

TEST(CodigosComuns, TabelaUF)
{
    // ASSERT stops the test here, since the next line uses 24 as an index into the table. A miss,
    // including lower case, gives -1, which must not be used as an index.
    ASSERT_EQ(PosicaoUF("SP"), 24);
    EXPECT_EQ(TabelaUF[24].Codigo, 35);
    EXPECT_EQ(PosicaoUF("sp"), -1);
    for (const auto& uf : TabelaUF) EXPECT_TRUE(ValidarCodigoUF(uf.Codigo)) << uf.Sigla;
}

TEST(Utilitarios, MascaraDeCnpjECpfDeTodosOsImpressos)
{
    // Fourteen characters are grouped 2.3.3/4-2 and eleven 3.3.3-2. Letters keep their case, and
    // masking a masked CNPJ changes nothing.
    const std::pair<const char*, const char*> casos[] = {
        {"12345678000195", "12.345.678/0001-95"},
        {"12.345.678/0001-95", "12.345.678/0001-95"},  // already masked
        {"XT9CDVWJ000172", "XT.9CD.VWJ/0001-72"},      // alphanumeric CNPJ: letters kept
        {"xt.9cd.vwj/0001-72", "xt.9cd.vwj/0001-72"},
        {"12345678909", "123.456.789-09"},
        {"123", "123"},                                // any other count as given
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(FormatarCNPJCPF(texto), esperado) << texto;
}

TEST(Utilitarios, FormatacaoDeNumerosEChaves)
{
    // The number is trimmed and padded to nine digits. A longer one keeps its first nine:
    // 1234567890 loses the final 0.
    EXPECT_EQ(FormatarNumeroDFe(" 1234 "), "000.001.234");
    EXPECT_EQ(FormatarNumeroDFe("1234567890"), "123.456.789");
    EXPECT_EQ(FormatarNumeroDFe(""), "000.000.000");
    EXPECT_EQ(FormatarNumeroNFSe("123"), "0000.00000000123");
    const std::string chave = "35240512345678000190550010000012341000012345";
    // Only the digits after the last other character remain: "N1Fe12" gives "12", not "112", and
    // "a1b2c", which ends in a letter, gives nothing.
    EXPECT_EQ(FiltrarChaveNumerica("NFe" + chave), chave);
    EXPECT_EQ(FiltrarChaveNumerica("a1b2c"), "");
    EXPECT_EQ(FiltrarChaveNumerica("N1Fe12"), "12");
    EXPECT_EQ(FormatarChaveAcesso(chave), "3524 0512 3456 7800 0190 5500 1000 0012 3410 0001 2345");
    EXPECT_EQ(FormatarChaveAcesso(chave + "9"), "3524 0512 3456 7800 0190 5500 1000 0012 3410 0001 2345 9");
    EXPECT_EQ(FormatarChaveAcesso(""), "");
    EXPECT_EQ(ExtrairModeloChaveAcesso("NFe" + chave), "55");
    std::string contingencia = chave;
    // Counting from 0, the model is at positions 20 and 21 of the bare key and the emission type
    // at 34.
    contingencia[34] = '9';
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(contingencia), 9);
    // With model 59 the answer is 0 although position 34 holds 1; a text too short for a key gives
    // 0 too.
    std::string sat = chave;
    sat[20] = '5';
    sat[21] = '9';
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(sat), 0);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso("1234"), 0);
    EXPECT_TRUE(ContemAssinatura("<a><Signature xmlns=\"x\"/></a>"));
    EXPECT_FALSE(ContemAssinatura("<a>sign</a>"));
}

TEST(Utilitarios, CodigoUFEDigitoDeMunicipio)
{
    EXPECT_TRUE(ValidarCodigoUF(90));
    EXPECT_TRUE(ValidarCodigoUF(91));
    EXPECT_FALSE(ValidarCodigoUF(10));
    EXPECT_FALSE(ValidarCodigoUF(99));
    EXPECT_FALSE(ValidarCodigoUF(1));
    struct Caso { const char* codigo; const char* esperado; };
    // The seventh digit is computed from the first six, so a wrong one is replaced. For 355030,
    // weights 1,2,1,2,1,2 with the digits of the products added give 3+1+5+0+3+0 = 12, hence 8. By
    // that rule 220191 would end in 1, so its 9 is an exception. 9999999 passes unchanged although
    // state code 99 is refused.
    const Caso casos[] = {
        {"9999999", "9999999"}, {"220191", "2201919"}, {"2201910", "2201919"}, {"355030", "3550308"},
        {"3550301", "3550308"}, {"330455", "3304557"}, {"9900000", "Codigo Invalido"},
        {"350000", "Codigo Invalido"}, {"35503", "Codigo Invalido"},
    };
    for (const auto& c : casos) EXPECT_EQ(CalcularDigitoMunicipio(c.codigo), c.esperado) << c.codigo;
    // A letter among six characters throws, while a wrong length or an unknown state returns the
    // text "Codigo Invalido"; callers have to handle both.
    EXPECT_THROW(CalcularDigitoMunicipio("35A030"), std::invalid_argument);
}

TEST(Utilitarios, FormaDoIdAntesDeNomearArquivo)
{
    const std::string chave = "35240512345678000190550010000012341000012345";
    EXPECT_TRUE(ChaveAcessoValida(chave));
    EXPECT_FALSE(ChaveAcessoValida(chave.substr(1)));
    EXPECT_FALSE(ChaveAcessoValida("../../../../etc/passwd/0000000000000000000000"));
    EXPECT_TRUE(IdDFeValido("NFe" + chave));
    // An event id has digits on both sides of the key: the event type before it and the sequence
    // after it.
    EXPECT_TRUE(IdDFeValido("ID110110" + chave + "01"));
    EXPECT_FALSE(IdDFeValido(chave));                       // no prefix
    // Dots and slashes are refused before, inside or after the key, since the id becomes part of a
    // file name.
    EXPECT_FALSE(IdDFeValido("NFe" + chave + "/.."));
    EXPECT_FALSE(IdDFeValido("NFe../" + chave));
    EXPECT_FALSE(IdDFeValido(""));
}
