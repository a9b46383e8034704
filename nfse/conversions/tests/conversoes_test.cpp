#include "FscNFSeConversao.h"
#include "FscNFSeConversaoApoio.h"

#include <atomic_file.h>
#include <datetime.h>
#include <paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

using namespace nfse;

namespace {

// One decoding case of a paired table: the text, the expected member name and ok flag.
struct CasoPar {
    const char* descricao;
    std::function<std::pair<std::string_view, bool>(std::string_view)> decodificar;
    std::string texto;
    std::string_view membro;
    bool ok;
};

template <class E>
std::function<std::pair<std::string_view, bool>(std::string_view)> Par(E (*f)(bool&, std::string_view))
{
    return [f](std::string_view s) {
        bool ok = true;
        E v = f(ok, s);
        return std::pair{NomeValor(v), ok};
    };
}

} // namespace

TEST(ConversoesNFSe, TabelasPareadasPrimeiraLinhaEOk)
{
    const std::vector<CasoPar> casos = {
        {"status 2", Par(StrToStatusNFSe), "2", "snCancelado", true},
        {"status vazio", Par(StrToStatusNFSe), "", "snNormal", false},
        {"status com branco", Par(StrToStatusNFSe), " 2", "snNormal", false},
        {"versao", Par(StrToVersaoNFSe), "2.04", "ve204", true},
        {"versao sem zero", Par(StrToVersaoNFSe), "2.4", "ve100", false},
        {"nota tecnica aparada", Par(StrToVersaoNTPadraoNacional), " \t009.1.01 \r\n", "ntPN009v101", true},
        {"nota tecnica outra", Par(StrToVersaoNTPadraoNacional), "009.1.02", "ntPNNenhuma", false},
        {"regrec 01", Par(StrToRegRec), "01", "regNenhum", false},
        {"regrec vazio", Par(StrToRegRec), "", "regNenhum", true},
        {"frmrec 02", Par(StrToFrmRec), "02", "frmNenhum", false},
        {"operacao minuscula", Par(StrToOperacao), "j", "toIntermediacao", true},
        {"operacao E", Par(StrToOperacao), "E", "toSemDeducao", false},
        {"unidade 8", Par(StrToUnidade), "8", "tuHora", false},
        {"lancamento c", Par(StrToTipoLancamento), "c", "tlCancelado", true},
        {"lancamento X", Par(StrToTipoLancamento), "X", "tlDevidoNoMunicPrestador", false},
        {"frete com branco", Par(StrToFrete), "1 ", "tfPrestador", false},
        {"mdPrestacao vazio", Par(StrTomdPrestacao), "", "mpNenhum", true},
        {"mdPrestacao 5", Par(StrTomdPrestacao), "5", "mpDesconhecido", false},
        {"vincPrest 9", Par(StrTovincPrest), "9", "vpDesconhecido", true},
        {"vincPrest 7", Par(StrTovincPrest), "7", "vpSemVinculo", false},
        {"mecAFComexT 26", Par(StrTomecAFComexT), "26", "matsZPE", true},
        {"mecAFComexT 6", Par(StrTomecAFComexT), "6", "matsDesconhecido", false},
        {"categVeic 10", Par(StrTocategVeic), "10", "cvVeiculoIsento", true},
        {"categVeic 11", Par(StrTocategVeic), "11", "cvDesconhecido", false},
        {"imunidade 0", Par(StrTotpImunidade), "0", "timImunidade", true},
        {"imunidade vazio", Par(StrTotpImunidade), "", "timNenhum", true},
        {"imunidade 6", Par(StrTotpImunidade), "6", "timNenhum", false},
        {"tpBM vazio", Par(StrTotpBM), "", "tbNenhum", true},
        {"tpBM 5", Par(StrTotpBM), "5", "tbIsencao", false},
        {"tpSusp 3", Par(StrTotpSusp), "3", "tsNenhum", false},
        {"cMotivo 99", Par(StrTocMotivo), "99", "cmOutros", true},
        {"cMotivo 6", Par(StrTocMotivo), "6", "cmDesenquadramento", false},
        {"CST vazio", Par(StrToCST), "", "cstVazio", true},
        {"CST um digito", Par(StrToCST), "4", "cstVazio", false},
        {"CST tres digitos", Par(StrToCST), "049", "cstVazio", false},
        {"CST 49", Par(StrToCST), "49", "cst49", true},
        {"CST com branco", Par(StrToCST), "49 ", "cstVazio", false},
        {"CSTPis 99", Par(StrToCSTPis), "99", "cstPis99", true},
        {"retPisCofins vazio", Par(StrTotpRetPisCofins), "", "trVazio", true},
        {"retPisCofins letra", Par(StrTotpRetPisCofins), "a", "trpiscofinscsllNaoRetido", false},
        {"indTotTrib vazio", Par(StrToindTotTrib), "", "indNao", false},
        {"ambGer 2", Par(StrToambGer), "2", "agSistemaNacional", true},
        {"ambGer 3", Par(StrToambGer), "3", "agPrefeitura", false},
        {"NaoNIF vazio", Par(StrToNaoNIF), "", "tnnNenhum", true},
        {"NaoNIF 3", Par(StrToNaoNIF), "3", "tnnNaoInformado", false},
        {"procEmi vazio", Par(StrToprocEmi), "", "peWebService", false},
    };
    for (const auto& c : casos) {
        auto [membro, ok] = c.decodificar(c.texto);
        EXPECT_EQ(membro, c.membro) << c.descricao;
        EXPECT_EQ(ok, c.ok) << c.descricao;
    }

    EXPECT_EQ(VersaoNFSeToStr(TVersaoNFSe::ve302), "3.02");
    EXPECT_EQ(FrmRecToStr(TFrmRec::frmFixoMensal), "07");
    EXPECT_EQ(UnidadeToStr(TUnidade::tuQuilo), "7");
    EXPECT_EQ(mdPrestacaoToStr(TmdPrestacao::mpNenhum), "");
    EXPECT_EQ(tpBMToStr(TtpBM::tbNenhum), "");
    EXPECT_EQ(tpBMToStr(TtpBM::tbAliquota), "4");
    EXPECT_EQ(tpRetPisCofinsToStr(TtpRetPisCofins::trVazio), "");
    EXPECT_EQ(tpRetPisCofinsToStr(TtpRetPisCofins::trPisCsllRetidoCofinsNaoRetido), "9");
    EXPECT_EQ(tpRetPisCofinsDescricao(TtpRetPisCofins::trVazio), "-");
    EXPECT_EQ(tpRetPisCofinsDescricao(TtpRetPisCofins::trpiscofinscsllNaoRetido), "PIS/COFINS/CSLL Não Retidos");
    EXPECT_EQ(tpRetPisCofinsDescricao(TtpRetPisCofins::trCofinsCsllRetidoPisNaoRetido), "PIS Não Retido, COFINS/CSLL Retidos");
    EXPECT_EQ(ambGerDescricao(TambGer::agSistemaNacional), "Sistema Nacional");
    EXPECT_EQ(CSTToStr(TCST::cstVazio), "");
    EXPECT_EQ(CSTToStr(TCST::cst99), "99");
    EXPECT_EQ(static_cast<int>(TCST::cst49), 11);
    EXPECT_EQ(static_cast<int>(TCSTPis::cstPis99), 34);
}

TEST(ConversoesNFSe, ComparacaoSemCaixaDobraLetrasAcentuadasEMantemAcentos)
{
    constexpr std::array<std::string_view, 3> codigos = {"Sim", "Não", "Outro"};
    constexpr std::array<int, 3> valores = {1, 2, 3};
    bool ok = false;
    EXPECT_EQ(DecodificarPares<int>(ok, "NÃO", codigos, valores), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarPares<int>(ok, "nÃo", codigos, valores), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarPares<int>(ok, "NAO", codigos, valores), 1);   // accents count
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarPares<int>(ok, "N\xC3", codigos, valores), 1);   // broken UTF-8: no match, no crash
    EXPECT_FALSE(ok);

    // Encoding: the last row holding the value wins; a value in no row gives the empty text.
    constexpr std::array<std::string_view, 3> repetidos = {"1", "S", "2"};
    constexpr std::array<int, 3> valoresRepetidos = {1, 1, 2};
    EXPECT_EQ(CodificarPares<int>(1, repetidos, valoresRepetidos), "S");
    EXPECT_EQ(CodificarPares<int>(7, repetidos, valoresRepetidos), "");
    EXPECT_EQ(DecodificarPares<int>(ok, "s", repetidos, valoresRepetidos), 1);
    EXPECT_TRUE(ok);
}

TEST(ConversoesNFSe, VetoresDeCodigoComparamExatoELevantamAMensagem)
{
    auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const dfe::EFscException& e) {
            return std::string(e.what());
        }
        return std::string("(nada levantado)");
    };
    EXPECT_EQ(StrToNaturezaOperacao(""), TnfseNaturezaOperacao::noNenhum);
    EXPECT_EQ(static_cast<int>(TnfseNaturezaOperacao::noNenhum), 113);
    EXPECT_EQ(StrToNaturezaOperacao("991"), TnfseNaturezaOperacao::no991);
    EXPECT_EQ(NaturezaOperacaoToStr(TnfseNaturezaOperacao::noNenhum), "");
    EXPECT_EQ(NaturezaOperacaoToStr(TnfseNaturezaOperacao::no17), "17");
    EXPECT_EQ(mensagem([] { StrToNaturezaOperacao("16"); }), "Valor string inválido para TnfseNaturezaOperacao: 16");
    for (const char* s : {"016", " 1", "73", "120"})
        EXPECT_THROW(StrToNaturezaOperacao(s), dfe::EFscException) << s;

    EXPECT_EQ(StrTocMotivoEmisTI(""), TcMotivoEmisTI::meNenhum);
    EXPECT_EQ(mensagem([] { StrTocMotivoEmisTI("5"); }), "Valor string inválido para TcMotivoEmisTI: 5");
    EXPECT_EQ(mensagem([] { StrTocMotivoEmisTI("1 "); }), "Valor string inválido para TcMotivoEmisTI: 1 ");
    EXPECT_EQ(static_cast<int>(StrToServicoAPIPadraoNacional("ConsultarNFSeRPS")), 0);
    EXPECT_EQ(StrToServicoAPIPadraoNacional("ObterDANFSE"), TServicoAPIPadraoNacional::sapObterDANFSE);
    EXPECT_THROW(StrToServicoAPIPadraoNacional("consultarnfserps"), dfe::EFscException);

    EXPECT_EQ(cStatNFSeDescricao(101), "NFS-e de Substituição Gerada");
    EXPECT_EQ(cStatNFSeDescricao(0), "0");
    EXPECT_EQ(cStatNFSeDescricao(104), "104");
    EXPECT_EQ(cStatNFSeDescricao(-7), "-7");

    // Blank rule of indFinal: trimmed only to test for nothing, then compared untrimmed.
    for (const char* s : {"", " ", " \t\r\n "}) EXPECT_EQ(StrToindFinal(s), TindFinal::ifNao) << '[' << s << ']';
    EXPECT_EQ(StrToindFinal("1"), TindFinal::ifSim);
    EXPECT_EQ(StrToindFinal("0"), TindFinal::ifNao);
    EXPECT_EQ(mensagem([] { StrToindFinal(" 1"); }), "Valor string inválido para TindFinal:  1");
    EXPECT_EQ(mensagem([] { StrToindFinal("1 "); }), "Valor string inválido para TindFinal: 1 ");

    EXPECT_EQ(mensagem([] { StrTofinNFSe(""); }), "Valor string inválido para TfinNFSe: ");
    EXPECT_EQ(StrTofinNFSe("2"), TfinNFSe::fnfsDebito);
    EXPECT_EQ(finNFSeDescricao(TfinNFSe::fnfsDebito), "Débito");
    EXPECT_EQ(StrTotpOperGovNFSe(""), TtpOperGovNFSe::togNenhum);
    EXPECT_THROW(StrTotpOperGovNFSe("6"), dfe::EFscException);
    EXPECT_THROW(StrTotpReeRepRes("1"), dfe::EFscException);
    EXPECT_EQ(StrTotpReeRepRes("01"), TtpReeRepRes::trrr01);
    EXPECT_EQ(StrTotipoChaveDFe("9"), TtipoChaveDFe::tcOutro);
    EXPECT_THROW(StrTotipoChaveDFe("4"), dfe::EFscException);
    EXPECT_THROW(StrToindDest(""), dfe::EFscException);
    EXPECT_EQ(StrTotpAjusteBC("99"), TtpAjusteBC::tajbc99);
    EXPECT_EQ(static_cast<int>(StrTotpAjusteBC("99")), 6);
    EXPECT_EQ(static_cast<int>(StrTotpAjusteBC("199")), 12);
    for (const char* s : {"1", "3", "4", "100"})
        EXPECT_EQ(mensagem([s] { StrTotpAjusteBC(s); }), std::string("Valor string invalido para TtpAjusteBC: ") + s);
    EXPECT_EQ(mensagem([] { StrTotpAjusteBCLocImoveis("5"); }), "Valor string invalido para TtpAjusteBCLocImoveis: 5");
}

TEST(ConversoesNFSe, ProvedorPeloNome)
{
    const std::vector<std::pair<std::string, TnfseProvedor>> casos = {
        {"ISSNET", TnfseProvedor::proISSNet},         {"Betha", TnfseProvedor::proBetha},
        {"betha", TnfseProvedor::proBetha},           {"PadraoNacional", TnfseProvedor::proPadraoNacional},
        {"Nenhum", TnfseProvedor::proNenhum},         {"", TnfseProvedor::proNenhum},
        {"Inexistente", TnfseProvedor::proNenhum},    {" Betha", TnfseProvedor::proNenhum},
        {"fintelISS", TnfseProvedor::profintelISS},   {"XTRTecnologia", TnfseProvedor::proXTRTecnologia},
        {"proBetha", TnfseProvedor::proNenhum},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(StrToProvedor(nome), esperado) << nome;
    EXPECT_EQ(InfoEnumerado<TnfseProvedor>::Quantidade, 147);
    EXPECT_EQ(static_cast<int>(TnfseProvedor::proPadraoNacional), 1);
}

TEST(ConversoesNFSe, ChaveNFSe)
{
    TDateTime marco2024 = qv::encodeDate(2024, 3, 15);
    std::string chave = GerarChaveNFSe(35, "12345678000195", 56, marco2024, 123);
    EXPECT_EQ(chave, "35" "2403" "12345678000195" "56" "000000000000123");
    EXPECT_EQ(chave.size(), 37u);
    // Nothing is validated: an empty CNPJ shortens the key, a long number is cut on the right.
    EXPECT_EQ(GerarChaveNFSe(5, "", 56, qv::encodeDate(2009, 12, 1), 1234567890123456789),
              "05" "0912" "56" "123456789012345");
}

TEST(ConversoesNFSe, DescricaoServicoExterna)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto arquivo = lugares.places().data / "TabServicos.txt";
    std::filesystem::create_directories(arquivo.parent_path());
    EXPECT_EQ(ObterDescricaoServicoExt("1.01"), "");   // no file

    auto gravar = [&](const std::string& bytes) { qv::writeFileAtomically(arquivo, bytes); };
    gravar("11.01 Hospedagem\r\n1.01 Analise\r\n");
    EXPECT_EQ(ObterDescricaoServicoExt("1.01"), "1 Hospedagem");   // the plain substring trap
    EXPECT_EQ(ObterDescricaoServicoExt(""), "");
    EXPECT_EQ(ObterDescricaoServicoExt("9.99"), "");

    gravar("1.02\r1.02   \n1.02 Servi\xE7o de inform\xE1tica\n");   // Windows-1252, CR line breaks
    EXPECT_EQ(ObterDescricaoServicoExt("1.02"), "Serviço de informática");
    gravar("\xEF\xBB\xBF" "1.03 Programação");
    EXPECT_EQ(ObterDescricaoServicoExt("1.03"), "Programação");
    gravar(std::string("\xFF\xFE" "1\0.\0" "0\0" "4\0 \0X\0", 14));
    EXPECT_EQ(ObterDescricaoServicoExt("1.04"), "X");
}

TEST(ConversoesNFSe, CodigoMunicipalParaIBGE)
{
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"7107", "3550308"}, {"6001", "3304557"}, {"9701", "5300108"}, {"9997", "5003157"}, {"4123", "3106200"},
        {"33", "1100015"}, {"033", "1100015"}, {"0033", "1100015"}, {"00007107", "3550308"},
        {"0", "5101837"}, {"0000", "5101837"}, {"+0", "5101837"}, {"-0", "5101837"},
        {"", "5101837"}, {"   ", "5101837"}, {"+", "5101837"}, {"-", "5101837"}, {"$", "5101837"},
        {"0x", "5101837"}, {"x", "5101837"}, {"71A7", "5101837"}, {"7107 ", "5101837"}, {"\t7107", "5101837"},
        {"  7107", "3550308"}, {"+7107", "3550308"},
        {"-1", "-1"}, {"-7107", "-1"}, {"-4294960189", "3550308"},
        {"9998", "-1"}, {"10000", "-1"}, {"319", "-1"},
        {"4294974403", "3550308"}, {"4294967296", "5101837"}, {"4294967295", "-1"},
        {"$1BC3", "3550308"}, {"x1BC3", "3550308"}, {"0X1BC3", "3550308"}, {"$1bc3", "3550308"},
        {"-$1BC3", "-1"}, {"$00000000000000001BC3", "3550308"}, {"$10000000000001BC3", "5101837"},
        {"$FFFFFFFF00001BC3", "3550308"},
        {"9223372036854775807", "-1"}, {"9223372036854775808", "5101837"}, {"-9223372036854775808", "5101837"},
        {"99999999999999999999999", "5101837"},
        {"2287", "2201919"}, {"6055", "4305871"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(CodMunicipioToCodIBGE(texto), esperado) << '[' << texto << ']';
}

TEST(ConversoesNFSe, TabelaMunicipalPorEstado)
{
    // The counts and key ranges per state of the complete table; the build already refuses a key
    // outside its state's range, a repeated value and a key above 9997.
    ASSERT_EQ(LinhasTomIbge, 5571);
    std::map<int, int> linhas, menor, maior;
    for (int k = 0; k < static_cast<int>(TabelaTomIbge.size()); ++k) {
        int v = TabelaTomIbge[k];
        if (v < 0) continue;
        int uf = v / 100000;
        ++linhas[uf];
        if (!menor.count(uf)) menor[uf] = k;
        maior[uf] = k;
    }
    for (const auto& e : EstadosTomIbge) {
        EXPECT_EQ(linhas[e.CodigoUF], e.Linhas) << e.UF;
        EXPECT_EQ(menor[e.CodigoUF], e.MenorChave) << e.UF;
        EXPECT_EQ(maior[e.CodigoUF], e.MaiorChave) << e.UF;
    }
    int vaziosAte999 = 0;
    for (int k = 0; k <= 999; ++k) vaziosAte999 += TabelaTomIbge[k] < 0;
    EXPECT_EQ(vaziosAte999, 1);
    EXPECT_LT(TabelaTomIbge[319], 0);
}

TEST(ConversoesNFSe, Paises)
{
    EXPECT_EQ(CodigoPaisToSiglaISO(1058), "BR");
    EXPECT_EQ(CodigoPaisToNomePais(1058), "BRASIL");
    EXPECT_EQ(SiglaISOToCodigoPais("BR"), 1058);
    EXPECT_EQ(CodigoISOToCodigoPais(76), 1058);
    for (const char* s : {"br", "BR ", "", "AX"}) EXPECT_EQ(SiglaISOToCodigoPais(s), 0) << s;
    EXPECT_EQ(CodigoPaisToSiglaISO(0), "");
    EXPECT_EQ(CodigoPaisToSiglaISO(200), "");
    EXPECT_EQ(CodigoPaisToSiglaISO(2003), "CW");
    EXPECT_EQ(CodigoPaisToSiglaISO(477), "NL");
    EXPECT_EQ(CodigoPaisToNomePais(477), "ANTILHAS HOLANDESAS");
    EXPECT_EQ(SiglaISOToCodigoPais("NL"), 5738);
    EXPECT_EQ(SiglaISOToCodigoPais("SX"), 6980);
    EXPECT_EQ(CodigoPaisToSiglaISO(6980), "MF");
    EXPECT_EQ(CodigoISOToCodigoPais(531), 200);
    EXPECT_EQ(CodigoISOToCodigoPais(534), 6980);

    // Round trip over table B: alpha-2 -> central-bank code (B) -> alpha-2 (A).
    const std::map<std::string_view, std::string_view> outros = {{"SX", "MF"}, {"MF", "SX"}};
    const std::set<std::string_view> semVolta = {"CW", "GG", "JE", "YT", "AQ", "BL", "BQ",
                                                 "BV", "GS", "HM", "SJ", "TF", "WF"};
    for (const auto& p : TabelaPaisesISO) {
        std::string volta = CodigoPaisToSiglaISO(SiglaISOToCodigoPais(p.Sigla));
        if (outros.count(p.Sigla))
            EXPECT_EQ(volta, outros.at(p.Sigla)) << p.Sigla;
        else if (semVolta.count(p.Sigla))
            EXPECT_EQ(volta, "") << p.Sigla;
        else
            EXPECT_EQ(volta, p.Sigla) << p.Sigla;
    }
}

TEST(ConversoesNFSe, NenhumDecodificadorQuebraComBytesQuaisquer)
{
    // Random byte strings (fixed seed) through every decoder: a paired table answers, a code
    // array answers or raises EFscException, nothing else happens.
    std::mt19937 gerador(20240301);
    std::uniform_int_distribution<int> byte(0, 255), tamanho(0, 12);
    std::vector<std::function<void(std::string_view)>> decodificadores = {
        Par(StrToStatusNFSe), Par(StrToVersaoNFSe), Par(StrToVersaoNTPadraoNacional), Par(StrToFrete),
        Par(StrToRegRec), Par(StrToFrmRec), Par(StrToOperacao), Par(StrToUnidade), Par(StrToTipoLancamento),
        Par(StrTotpEmit), Par(StrToOptanteSN), Par(StrToRegimeApuracaoSN), Par(StrTocMotivo), Par(StrTomdPrestacao),
        Par(StrTovincPrest), Par(StrTomecAFComexP), Par(StrTomecAFComexT), Par(StrToMovTempBens), Par(StrTocateg),
        Par(StrToobjeto), Par(StrTocategVeic), Par(StrTotribISSQN), Par(StrTotpImunidade), Par(StrTotpRetISSQN),
        Par(StrTotpBM), Par(StrTotpSusp), Par(StrToCST), Par(StrToCSTPis), Par(StrTotpRetPisCofins),
        Par(StrToindTotTrib), Par(StrToambGer), Par(StrTotpEmis), Par(StrToprocEmi), Par(StrToNaoNIF),
        [](std::string_view s) { StrToNaturezaOperacao(s); }, [](std::string_view s) { StrTocMotivoEmisTI(s); },
        [](std::string_view s) { StrToServicoAPIPadraoNacional(s); }, [](std::string_view s) { StrTofinNFSe(s); },
        [](std::string_view s) { StrToindFinal(s); }, [](std::string_view s) { StrToindDest(s); },
        [](std::string_view s) { StrTotpOperGovNFSe(s); }, [](std::string_view s) { StrTotipoChaveDFe(s); },
        [](std::string_view s) { StrTotpReeRepRes(s); }, [](std::string_view s) { StrTotpAjusteBCLocImoveis(s); },
        [](std::string_view s) { StrTotpAjusteBC(s); }, [](std::string_view s) { StrToProvedor(s); },
        [](std::string_view s) {
            std::string r = CodMunicipioToCodIBGE(s);
            if (r != "-1" && r.size() != 7) throw std::logic_error("result " + r);
        },
        [](std::string_view s) { SiglaISOToCodigoPais(s); },
    };
    for (int i = 0; i < 3000; ++i) {
        std::string s(tamanho(gerador), '\0');
        for (char& c : s) c = static_cast<char>(byte(gerador));
        for (auto& d : decodificadores) {
            try {
                d(s);
            } catch (const dfe::EFscException&) {
            }
        }
    }
}
