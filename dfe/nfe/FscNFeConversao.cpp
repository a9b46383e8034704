/*
 * Translates between the enums of the NF-e model and the codes used for them as text, and supplies
 * the descriptions printed for people. Two macros generate most Codificar and Decodificar pairs:
 * NFE_TABELA searches rows of code and value and reports an unknown code through ok, while
 * NFE_INDEXADO uses the enum value as table position and raises an error instead. The event
 * decoder is also registered under "NFe" while the program loads. The remaining functions convert
 * versions, layouts and schemas or choose a text by switch or by position, with a fallback for
 * values they do not list.
 */
#include "FscNFeConversao.h"

#include <atomic>
#include <charconv>

namespace nfe {

namespace {

// One row of a code table. codigo is a view and owns nothing, so rows must be built from text that
// lives as long as the table, as the string literals below do.
template <class E>
struct Par {
    std::string_view codigo;
    E valor;
};

// Finds the code of an enum value by scanning the whole table. A value that has no row gives an
// empty string and no error, so a new enumerator without a row is silently written as empty text.
template <class E, size_t N>
std::string codificar(E valor, const Par<E> (&t)[N])
{
    std::string r;
    // The scan does not stop at the first hit, so the last row with the value decides.
    // crtRegimeNormal has two rows in its table, and the later one makes it come out as "3".
    // Adding a break here would change the code that is written.
    for (const auto& p : t)
        if (p.valor == valor) r = std::string(p.codigo);
    return r;
}

// The reverse search, where the first matching row wins. "RecepcaoEvento" stands in three layout
// rows and decodes to the first, LayNFeCCe, although LayNFeEvento and LayNFeEventoAN are encoded
// to the same text. Such values do not survive a round trip.
template <class E, size_t N>
E decodificar(bool& ok, std::string_view s, const Par<E> (&t)[N])
{
    for (const auto& p : t) {
        if (MesmoTextoSemCaixa(s, p.codigo)) {
            ok = true;
            return p.valor;
        }
    }
    // An unknown code still yields a usable value, that of the first row: "7" read as
    // FinalidadeNFe returns fnNormal with ok false. Callers must look at ok before using the
    // result, and putting another row first changes this fallback.
    ok = false;
    return t[0].valor;
}

// The enum value itself is the position in the table, so the codes have to stand in the order in
// which the enumerators are declared. In the TpNFCredito table, for example, the enumerator with
// value 2 becomes "02".
template <class E, size_t N>
std::string codificarIndexado(E valor, const std::string_view (&t)[N])
{
    // The cast to size_t turns a negative value into a very large one, so the single test i < N
    // covers both ends; outside the table the result is an empty string.
    size_t i = size_t(valor);
    return i < N ? std::string(t[i]) : std::string();
}

// Finds the position of the text and turns it back into the enum. The comparison is exact, so "1"
// does not match "01". There is no ok flag: failure goes through GerarErroValorInvalido, and
// callers must be prepared for that.
template <class E, size_t N>
E decodificarIndexado(std::string_view s, const std::string_view (&t)[N], std::string_view tipo)
{
    for (size_t i = 0; i < N; ++i)
        if (t[i] == s) return E(i);
    // Nothing is returned after this call, so it must not come back. tipo carries the enum's name,
    // passed by the macro, so the error can say which kind of value was rejected.
    GerarErroValorInvalido(tipo, s);
}

} // namespace

// Defines the table and both functions for one enum. Stem forms the names kTabela, Codificar and
// Decodificar, so it must be unique in this file and match the declared functions. The table is
// hidden in an unnamed namespace while the functions stay in nfe, so the macro must be used at
// that level and not inside another unnamed namespace.
#define NFE_TABELA(Tipo, Stem, ...)                                                   \
    namespace {                                                                        \
    using P##Stem = Par<Tipo>;                                                         \
    constexpr P##Stem kTabela##Stem[] = {__VA_ARGS__};                                  \
    }                                                                                  \
    std::string Codificar##Stem(Tipo valor) { return codificar(valor, kTabela##Stem); } \
    Tipo Decodificar##Stem(bool& ok, std::string_view texto) { return decodificar(ok, texto, kTabela##Stem); }
// Counterpart of NFE_TABELA for enums whose values run from 0 without gaps. It takes bare codes,
// one per enumerator in order, and the generated Decodificar has no ok parameter. #Tipo hands the
// enum's name to the error routine.
#define NFE_INDEXADO(Tipo, Stem, ...)                                                        \
    namespace {                                                                               \
    constexpr std::string_view kCodigos##Stem[] = {__VA_ARGS__};                              \
    }                                                                                         \
    std::string Codificar##Stem(Tipo valor) { return codificarIndexado(valor, kCodigos##Stem); } \
    Tipo Decodificar##Stem(std::string_view texto) { return decodificarIndexado<Tipo>(texto, kCodigos##Stem, #Tipo); }

using enum TFinalidadeNFe;
using enum TDestinoOperacao;
using enum TConsumidorFinal;
using enum TPresencaComprador;
using enum TindIntermed;
using enum TECFModRef;
using enum TModeloDF;
using enum TCRT;
using enum TTipoPagamento;
using enum TBandeiraCartao;
using enum TDeterminacaoBaseIcms;
using enum TDeterminacaoBaseIcmsST;
using enum TMotivoDesoneracaoICMS;
using enum TmotRedAdRem;
using enum TCstIpi;
using enum TIndSomaPISST;
using enum TIndSomaCOFINSST;
using enum TISSQNcSitTrib;
using enum TindISS;
using enum TIndicadorTotal;
using enum TIndEscala;
using enum TTipoViaTransp;
using enum TTipoIntermedio;
using enum TTipoOperacao;
using enum TCondicaoVeiculo;
using enum TTipoArma;
using enum TindImport;
using enum TModalidadeFrete;
using enum TIndicadorProcesso;
using enum TtpAto;
using enum TTipoAutor;
using enum TAutorizacao;
using enum TtpMotivo;
using enum TIndOperacao;
using enum TVersaoDF;
using enum TVersaoQrCode;
using enum TLayOut;
using enum TSchemaNFe;
using enum TFscTipoEvento;

// In the NFE_INDEXADO tables the position is the meaning: an enumerator inserted in the middle
// without its code in the same place shifts each later one. In the NFE_TABELA tables the order
// matters in three cases: the first row is the fallback for unknown codes, the first of equal
// codes is the one decoded, and the last of equal values is the one encoded.
NFE_INDEXADO(TIndicadorPagamento, IndicadorPagamento, "0", "1", "2", "")
NFE_TABELA(TFinalidadeNFe, FinalidadeNFe, {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao},
           {"5", fnCredito}, {"6", fnDebito})
NFE_TABELA(TDestinoOperacao, DestinoOperacao, {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior})
NFE_TABELA(TConsumidorFinal, ConsumidorFinal, {"0", cfNao}, {"1", cfConsumidorFinal})
NFE_TABELA(TPresencaComprador, PresencaComprador, {"0", pcNao}, {"1", pcPresencial}, {"2", pcInternet},
           {"3", pcTeleatendimento}, {"4", pcEntregaDomicilio}, {"5", pcPresencialForaEstabelecimento}, {"9", pcOutros})
NFE_TABELA(TindIntermed, IndIntermed, {"", iiSemOperacao}, {"0", iiOperacaoSemIntermediador},
           {"1", iiOperacaoComIntermediador})
NFE_INDEXADO(TtpNFCredito, TpNFCredito, "", "01", "02", "03", "04", "05", "06")
NFE_TABELA(TECFModRef, ECFModRef, {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D})
NFE_TABELA(TModeloDF, ModeloDF, {"55", moNFe}, {"65", moNFCe})
NFE_TABELA(TCRT, CRT, {"", crtRegimeNormal}, {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita},
           {"3", crtRegimeNormal}, {"4", crtMEI})
NFE_TABELA(TTipoPagamento, TipoPagamento, {"01", fpDinheiro}, {"02", fpCheque}, {"03", fpCartaoCredito},
           {"04", fpCartaoDebito}, {"05", fpCreditoLoja}, {"10", fpValeAlimentacao}, {"11", fpValeRefeicao},
           {"12", fpValePresente}, {"13", fpValeCombustivel}, {"14", fpDuplicataMercantil}, {"15", fpBoletoBancario},
           {"16", fpDepositoBancario}, {"17", fpPagamentoInstantaneo}, {"18", fpTransfBancario},
           {"19", fpProgramaFidelidade}, {"90", fpSemPagamento}, {"98", fpRegimeEspecial}, {"99", fpOutro},
           {"20", fpPagamentoInstantaneoEstatico}, {"21", fpCreditoEmLojaPorDevolucao}, {"22", fpFalhaHardware},
           {"91", fpPagamentoPosterior}, {"23", fpPagInstantaneoPIXAutomatico}, {"24", fpTEFBookTransfer})
NFE_TABELA(TBandeiraCartao, BandeiraCartao, {"01", bcVisa}, {"02", bcMasterCard}, {"03", bcAmericanExpress},
           {"04", bcSorocred}, {"05", bcDinersClub}, {"06", bcElo}, {"07", bcHipercard}, {"08", bcAura},
           {"09", bcCabal}, {"10", bcAlelo}, {"11", bcBanesCard}, {"12", bcCalCard}, {"13", bcCredz},
           {"14", bcDiscover}, {"15", bcGoodCard}, {"16", bcGreenCard}, {"17", bcHiper}, {"18", bcJcB},
           {"19", bcMais}, {"20", bcMaxVan}, {"21", bcPolicard}, {"22", bcRedeCompras}, {"23", bcSodexo},
           {"24", bcValeCard}, {"25", bcVerocheque}, {"26", bcVR}, {"27", bcTicket}, {"99", bcOutros},
           {"", bcNaoInformado})
NFE_TABELA(TDeterminacaoBaseIcms, DeterminacaoBaseIcms, {"0", dbiMargemValorAgregado}, {"1", dbiPauta},
           {"2", dbiPrecoTabelado}, {"3", dbiValorOperacao}, {"", dbiNenhum})
NFE_TABELA(TDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsST, {"0", dbisPrecoTabelado}, {"1", dbisListaNegativa},
           {"2", dbisListaPositiva}, {"3", dbisListaNeutra}, {"4", dbisMargemValorAgregado}, {"5", dbisPauta},
           {"6", dbisValordaOperacao}, {"", dbisNaoInformado})
NFE_TABELA(TMotivoDesoneracaoICMS, MotivoDesoneracaoICMS, {"1", mdiTaxi}, {"2", mdiDeficienteFisico},
           {"3", mdiProdutorAgropecuario}, {"4", mdiFrotistaLocadora}, {"5", mdiDiplomaticoConsular},
           {"6", mdiAmazoniaLivreComercio}, {"7", mdiSuframa}, {"8", mdiVendaOrgaosPublicos}, {"9", mdiOutros},
           {"10", mdiDeficienteCondutor}, {"11", mdiDeficienteNaoCondutor}, {"12", mdiOrgaoFomento},
           {"16", mdiOlimpiadaRio2016}, {"90", mdiSolicitadoFisco}, {"", mdiNaoInformado})
NFE_TABELA(TmotRedAdRem, MotRedAdRem, {"1", motTranspColetivo}, {"9", motOutros})
NFE_TABELA(TCstIpi, CstIpi, {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01}, {"02", ipi02},
           {"03", ipi03}, {"04", ipi04}, {"05", ipi05}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53}, {"54", ipi54},
           {"55", ipi55})
NFE_TABELA(TIndSomaPISST, IndSomaPISST, {"", ispNenhum}, {"0", ispPISSTNaoCompoe}, {"1", ispPISSTCompoe})
NFE_TABELA(TIndSomaCOFINSST, IndSomaCOFINSST, {"", iscNenhum}, {"0", iscCOFINSSTNaoCompoe}, {"1", iscCOFINSSTCompoe})
NFE_TABELA(TISSQNcSitTrib, ISSQNcSitTrib, {"", ISSQNcSitTribVazio}, {"N", ISSQNcSitTribNORMAL},
           {"R", ISSQNcSitTribRETIDA}, {"S", ISSQNcSitTribSUBSTITUTA}, {"I", ISSQNcSitTribISENTA})
NFE_TABELA(TindISS, IndISS, {"1", iiExigivel}, {"2", iiNaoIncidencia}, {"3", iiIsencao}, {"4", iiExportacao},
           {"5", iiImunidade}, {"6", iiExigSuspDecisaoJudicial}, {"7", iiExigSuspProcessoAdm})
NFE_TABELA(TIndicadorTotal, IndicadorTotal, {"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe})
NFE_TABELA(TIndEscala, IndEscala, {"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum})
NFE_INDEXADO(TcAtivSN, CAtivSN, "", "01", "02", "03", "04", "90")
NFE_TABELA(TTipoViaTransp, TipoViaTransp, {"1", tvMaritima}, {"2", tvFluvial}, {"3", tvLacustre}, {"4", tvAerea},
           {"5", tvPostal}, {"6", tvFerroviaria}, {"7", tvRodoviaria}, {"8", tvConduto}, {"9", tvMeiosProprios},
           {"10", tvEntradaSaidaFicta}, {"11", tvCourier}, {"12", tvEmMaos}, {"13", tvPorReboque})
NFE_TABELA(TTipoIntermedio, TipoIntermedio, {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda})
NFE_TABELA(TTipoOperacao, TipoOperacao, {"1", toVendaConcessionaria}, {"2", toFaturamentoDireto},
           {"3", toVendaDireta}, {"0", toOutros})
NFE_TABELA(TCondicaoVeiculo, CondicaoVeiculo, {"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado})
NFE_TABELA(TTipoArma, TipoArma, {"0", taUsoPermitido}, {"1", taUsoRestrito})
NFE_TABELA(TindImport, IndImport, {"0", iiNacional}, {"1", iiImportado})
NFE_TABELA(TModalidadeFrete, ModalidadeFrete, {"0", mfContaEmitente}, {"1", mfContaDestinatario},
           {"2", mfContaTerceiros}, {"3", mfProprioRemetente}, {"4", mfProprioDestinatario}, {"9", mfSemFrete})
NFE_TABELA(TIndicadorProcesso, IndicadorProcesso, {"0", ipSEFAZ}, {"1", ipJusticaFederal}, {"2", ipJusticaEstadual},
           {"3", ipSecexRFB}, {"4", ipCONFAZ}, {"9", ipOutros})
NFE_TABELA(TtpAto, TpAto, {"", taNenhum}, {"08", taTermoAcordo}, {"10", taRegimeEspecial},
           {"12", taAutorizacaoEspecifica}, {"14", taAjusteSNIEF}, {"15", taConvenioICMS})
NFE_INDEXADO(TtpGuia, TpGuia, "", "1", "2", "3", "4", "5", "6", "7")
NFE_TABELA(TTipoAutor, TipoAutor, {"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria}, {"3", taEmpresa},
           {"5", taFisco}, {"6", taRFB}, {"9", taOutros}, {"8", taEmpresaSucessora})
NFE_TABELA(TAutorizacao, Autorizacao, {"0", taNaoPermite}, {"1", taPermite}, {"", taNaoInformar})
NFE_TABELA(TtpMotivo, TpMotivo, {"1", tmNaoEncontrado}, {"2", tmRecusa}, {"3", tmInexistente}, {"4", tmOutro})
NFE_TABELA(TIndOperacao, IndOperacao, {"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC})
NFE_TABELA(TVersaoDF, VersaoDF, {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400})
NFE_TABELA(TVersaoQrCode, VersaoQrCode, {"0", veqr000}, {"1", veqr100}, {"2", veqr200}, {"3", veqr300})
NFE_TABELA(TLayOut, LayOut, {"NfeRecepcao", LayNfeRecepcao}, {"NfeRetRecepcao", LayNfeRetRecepcao},
           {"NfeCancelamento", LayNfeCancelamento}, {"NfeInutilizacao", LayNfeInutilizacao},
           {"NfeConsultaProtocolo", LayNfeConsulta}, {"NfeStatusServico", LayNfeStatusServico},
           {"NfeConsultaCadastro", LayNfeCadastro}, {"RecepcaoEvento", LayNFeCCe}, {"RecepcaoEvento", LayNFeEvento},
           {"RecepcaoEvento", LayNFeEventoAN}, {"NfeConsultaDest", LayNFeConsNFeDest},
           {"NfeDownloadNF", LayNFeDownloadNFe}, {"NfeAutorizacao", LayNfeAutorizacao},
           {"NfeRetAutorizacao", LayNfeRetAutorizacao}, {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
           {"NFeDistribuicaoDFe", LayDistDFeInt}, {"EventoEPEC", LayNFCeEPEC},
           {"NFCeListagemChaves", LayNFCeListagemChaves}, {"NFCeDownloadXML", LayNFCeDownloadXML})
NFE_TABELA(TSchemaNFe, SchemaEvento, {"e110001", schCancGenerico}, {"e110110", schEnvCCe}, {"e110111", schcancNFe},
           {"e110112", schCancSubst}, {"e110140", schEnvEPEC}, {"e111500", schPedProrrog1},
           {"e111501", schPedProrrog2}, {"e111502", schCanPedProrrog1}, {"e111503", schCanPedProrrog2},
           {"e210200", schManifDestConfirmacao}, {"e210210", schManifDestCiencia},
           {"e210220", schManifDestDesconhecimento}, {"e210240", schManifDestOperNaoRealizada},
           {"e110130", schCompEntrega}, {"e110131", schCancCompEntrega}, {"e110150", schAtorInteressadoNFe},
           {"e110192", schInsucessoEntregaNFe}, {"e110193", schCancInsucessoEntregaNFe},
           {"e110750", schConcFinanceira}, {"e110751", schCancConcFinanceira},
           {"e112110", schPagIntegLibCredPresAdq}, {"e112120", schImporALCZFM},
           {"e112130", schPerecPerdaRouboFurtoTranspContratFornec}, {"e112140", schFornecNaoRealizPagAntec},
           {"e211110", schSolicApropCredPres}, {"e211120", schDestItemConsPessoal},
           {"e211124", schPerecPerdaRouboFurtoTranspContratAqu}, {"e211128", schAceiteDebitoApuracaoNotaCredito},
           {"e211130", schImobilizacaoItem}, {"e211140", schSolicApropCredCombustivel},
           {"e211150", schSolicApropCredBensServicos}, {"e212110", schManifPedTransfCredIBSSucessao},
           {"e212120", schManifPedTransfCredCBSSucessao}, {"e112150", schAtualizacaoDataPrevisaoEntrega},
           {"e110300", schevVincPgto})

NFE_TABELA(TFscTipoEvento, TipoEventoNFeTabela, {"-99999", teNaoMapeado}, {"110110", teCCe},
           {"110111", teCancelamento}, {"110112", teCancSubst}, {"110140", teEPECNFe}, {"111500", tePedProrrog1},
           {"111501", tePedProrrog2}, {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2},
           {"210200", teManifDestConfirmacao}, {"210210", teManifDestCiencia}, {"210220", teManifDestDesconhecimento},
           {"210240", teManifDestOperNaoRealizada}, {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
           {"790700", teAverbacaoExportacao}, {"990900", teVistoriaSuframa}, {"990910", teConfInternalizacao},
           {"110180", teComprEntrega}, {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe},
           {"610615", teCancelamentoMDFeAutComCTe}, {"610610", teMDFeAutorizado}, {"110130", teComprEntregaNFe},
           {"110131", teCancComprEntregaNFe}, {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe},
           {"610131", teCancComprEntregaCTe}, {"610601", teCTeCancelado}, {"110192", teInsucessoEntregaNFe},
           {"110193", teCancInsucessoEntregaNFe}, {"610514", teRegPasNfeProMDFeCte},
           {"610500", teRegistroPassagemNFe}, {"110750", teConcFinanceira}, {"110751", teCancConcFinanceira},
           {"510630", teRegistroPassagemMDFe}, {"110001", teCancGenerico}, {"112110", tePagIntegLibCredPresAdq},
           {"112120", teImporALCZFM}, {"112130", tePerecPerdaRouboFurtoTranspContratFornec},
           {"112140", teFornecNaoRealizPagAntec}, {"211110", teSolicApropCredPres},
           {"211120", teDestItemConsPessoal}, {"211124", tePerecPerdaRouboFurtoTranspContratAqu},
           {"211128", teAceiteDebitoApuracaoNotaCredito}, {"211130", teImobilizacaoItem},
           {"211140", teSolicApropCredCombustivel}, {"211150", teSolicApropCredBensServicos},
           {"212110", teManifPedTransfCredIBSSucessao}, {"212120", teManifPedTransfCredCBSSucessao},
           {"112150", teAtualizacaoDataPrevisaoEntrega}, {"110300", teVinculoPgto}, {"110301", teCancVinculoPgto})

TFscTipoEvento DecodificarTipoEventoNFe(bool& ok, std::string_view s) { return DecodificarTipoEventoNFeTabela(ok, s); }

// Only two names exist, so a value other than moNFCe is named "NFe".
std::string NomearModeloDF(TModeloDF modelo) { return modelo == moNFCe ? "NFCe" : "NFe"; }

namespace {
// The constructor of the atomic is constexpr, so the counter is already 0 before any initialiser
// runs. RegistrarConversoresNFe may therefore be called while other units are still being
// initialised.
std::atomic<int> contadorRegistro{0};
}

// Registers the event decoder once, however often it is called. fetch_add returns the count before
// the increment, so the first caller gets 0 and registers, while the second gets 1 and does
// nothing. The load-time initialiser below normally is that first caller, and an explicit call
// later has no further effect.
void RegistrarConversoresNFe()
{
    if (contadorRegistro.fetch_add(1) == 0) RegistrarConversorEvento(DecodificarTipoEventoNFe, "NFe");
}

namespace {
// Unit initialisation: the NF-e parser is in the registry before main() runs.
const bool registradoNaCarga = (RegistrarConversoresNFe(), true);
} // namespace

// Gives the version as a number, for comparing or for writing. The inverse is
// ConverterNumeroEmVersaoDF, which returns the same enumerator for each of the four numbers
// produced here.
double ConverterVersaoDFEmNumero(TVersaoDF v)
{
    switch (v) {
    case ve200: return 2;
    case ve300: return 3;
    case ve310: return 3.1;
    case ve400: return 4;
    }
    // Reached when v holds a value that is none of the enumerators listed. The 0 is not an error
    // for the inverse function: it would turn it into ve200.
    return 0;
}

// Places the number in a range instead of demanding an exact version: each version reaches up to
// the next one. So 3.05 gives ve300, 3.5 gives ve310 and 10 gives ve400.
TVersaoDF ConverterNumeroEmVersaoDF(bool& ok, double n)
{
    ok = true;
    // The lowest range is open downwards: 0 and negative numbers also give ve200 with ok true, so
    // a missing version read as 0 is not reported.
    if (n == 2 || n < 3) return ve200;
    if (n >= 3 && n < 3.1) return ve300;
    // The literal 3.1 is the same double that ConverterVersaoDFEmNumero returns, so the exact
    // comparison holds for it. A 3.1 obtained by arithmetic could fall just below and be taken as
    // ve300.
    if (n >= 3.1 && n < 4) return ve310;
    if (n >= 4) return ve400;
    // The ranges above cover each ordinary number, so this is reached for NaN, with which every
    // comparison is false.
    ok = false;
    return ve310;
}

// veqr000 has no case of its own and gets its 0 from the default, so the result does not separate
// version 0 from an unlisted value.
double ConverterVersaoQrCodeEmNumero(TVersaoQrCode v)
{
    switch (v) {
    case veqr100: return 1;
    case veqr200: return 2;
    case veqr300: return 3;
    default: return 0;
    }
}

// Chooses the schema that goes with a service layout. Several layouts may share one: sending a
// batch uses schNfe whether it goes through LayNfeRecepcao or LayNfeAutorizacao.
TSchemaNFe ConverterLayOutEmSchema(TLayOut l)
{
    switch (l) {
    case LayNfeRecepcao:
    case LayNfeAutorizacao: return schNfe;
    case LayNfeRetRecepcao: return schconsReciNFe;
    case LayNfeCancelamento: return schcancNFe;
    case LayNfeInutilizacao: return schInutNFe;
    case LayNfeConsulta: return schconsSitNFe;
    case LayNfeStatusServico: return schconsStatServ;
    case LayNfeCadastro: return schconsCad;
    // Event layouts lead to the schema of the common envelope. The schema of the particular event
    // is found elsewhere, from its code: DecodificarSchemaEvento turns "e110110" into schEnvCCe.
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN: return schenvEvento;
    case LayNFeConsNFeDest: return schconsNFeDest;
    case LayNFeDownloadNFe: return schdownloadNFe;
    case LayNfeRetAutorizacao: return schretEnviNFe;
    case LayAdministrarCSCNFCe: return schadmCscNFCe;
    case LayDistDFeInt: return schdistDFeInt;
    case LayNFCeEPEC: return scheventoEPEC;
    case LayNFCeListagemChaves: return schnfceListagemChaves;
    case LayNFCeDownloadXML: return schnfceDownloadXML;
    // A layout without a case gives schErro, so a new enumerator has to be added above before its
    // service can find a schema.
    default: return schErro;
    }
}

// Returns the schema name without the "sch" prefix of the enumerator, taken by position. A value
// beyond the table gives an empty string, whereas schErro, if that is the value given, has a name
// like the others.
std::string NomearSchemaNFe(TSchemaNFe s)
{
    static constexpr std::string_view kNomes[] = {
        "Erro", "Nfe", "cancNFe", "InutNFe", "EnvCCe", "EnvEventoCancNFe", "EnvConfRecebto", "EnvEPEC", "consReciNFe",
        "consSitNFe", "consStatServ", "consCad", "envEvento", "consNFeDest", "downloadNFe", "retEnviNFe", "admCscNFCe",
        "distDFeInt", "eventoEPEC", "CancSubst", "PedProrrog1", "PedProrrog2", "CanPedProrrog1", "CanPedProrrog2",
        "ManifDestConfirmacao", "ManifDestCiencia", "ManifDestDesconhecimento", "ManifDestOperNaoRealizada",
        "CompEntrega", "CancCompEntrega", "AtorInteressadoNFe", "InsucessoEntregaNFe", "CancInsucessoEntregaNFe",
        "ConcFinanceira", "CancConcFinanceira", "CancGenerico", "PagIntegLibCredPresAdq", "ImporALCZFM",
        "PerecPerdaRouboFurtoTranspContratFornec", "FornecNaoRealizPagAntec", "SolicApropCredPres",
        "DestItemConsPessoal", "PerecPerdaRouboFurtoTranspContratAqu", "AceiteDebitoApuracaoNotaCredito",
        "ImobilizacaoItem", "SolicApropCredCombustivel", "SolicApropCredBensServicos",
        "ManifPedTransfCredIBSSucessao", "ManifPedTransfCredCBSSucessao", "AtualizacaoDataPrevisaoEntrega",
        "evVincPgto", "nfceListagemChaves", "nfceDownloadXML"};
    // Ties the number of names to the last enumerator, so adding a schema at the end without its
    // name, or a name without its schema, stops the build. It checks the count alone: two names in
    // swapped places would still compile.
    static_assert(std::size(kNomes) == size_t(schnfceDownloadXML) + 1);
    size_t i = size_t(s);
    return i < std::size(kNomes) ? std::string(kNomes[i]) : std::string();
}

// ------------------------------------------------------------------------ printed texts

std::string DescreverTipoPagamento(TTipoPagamento tPag, std::string_view xPag)
{
    // The free text replaces the fixed one for fpOutro alone. With an empty xPag the function goes
    // on and prints "Outro".
    if (tPag == fpOutro && !xPag.empty()) return std::string(xPag);
    // The texts follow the order of the enum, not that of the codes: "PIX - Estático" is at
    // position 18, right after "Outro", although their codes are "20" and "99". Sorting the list
    // by code would print wrong descriptions.
    static constexpr std::string_view kTextos[] = {
        "Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito", "Cartão da Loja (Private Label)",
        "Vale Alimentação", "Vale Refeição", "Vale Presente", "Vale Combustível", "Duplicata Mercantil",
        "Boleto Bancário", "Deposito Bancário", "PIX - Dinâmico", "Transferência Bancária", "Programa Fidelidade",
        "Sem Pagamento", "Regime Especial NFF", "Outro", "PIX - Estático", "Crédito em Loja",
        "Falha de hardware do sistema emissor", "Pagamento Posterior", "PIX - Automatico", "TEF - Book Transfer"};
    // A value past the last text gives an empty string; the list is not tied to the enum by a
    // static_assert, so a new payment type needs its text added here by hand.
    size_t i = size_t(tPag);
    return i < std::size(kTextos) ? std::string(kTextos[i]) : std::string();
}

std::string DescreverBandeiraCartao(TBandeiraCartao b)
{
    // Position again equals the enum value, with "Outros" as the last of the texts. bcNaoInformado
    // has no text of its own.
    static constexpr std::string_view kTextos[] = {
        "Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard", "Aura", "Cabal",
        "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais",
        "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
    size_t i = size_t(b);
    return i < std::size(kTextos) ? std::string(kTextos[i]) : std::string();
}

// Switches on the enumerators, so their order does not matter here, unlike in the functions that
// pick a text by position. A value outside the listed cases gives an empty string.
std::string DescreverIndicadorProcesso(TIndicadorProcesso i)
{
    switch (i) {
    case ipSEFAZ: return "SEFAZ";
    case ipJusticaFederal: return "JUSTIÇA FEDERAL";
    case ipJusticaEstadual: return "JUSTIÇA ESTADUAL";
    case ipSecexRFB: return "SECEX / RFB";
    case ipCONFAZ: return "CONFAZ";
    case ipOutros: return "OUTROS";
    }
    return {};
}

// The version matters for the first two modes alone, whose wording changed: mode 0 reads "0 -
// REMETENTE" for ve400 and "0 - EMITENTE" for the others. The remaining modes are printed the same
// for each version.
std::string DescreverModalidadeFrete(TModalidadeFrete m, TVersaoDF v)
{
    switch (m) {
    case mfContaEmitente: return v == ve400 ? "0 - REMETENTE" : "0 - EMITENTE";
    case mfContaDestinatario: return v == ve400 ? "1 - DESTINATARIO" : "1 - DEST/REM";
    case mfContaTerceiros: return "2 - TERCEIROS";
    case mfProprioRemetente: return "3 - PROP/REMT";
    case mfProprioDestinatario: return "4 - PROP/DEST";
    case mfSemFrete: return "9 - SEM FRETE";
    }
    return {};
}

// Tests for the restricted kind and treats whatever else it gets as permitted use, so there is no
// empty result.
std::string DescreverTipoArma(TTipoArma t) { return t == taUsoRestrito ? "1-USO RESTRITO" : "0-USO PERMITIDO"; }

// The digit in the text is the code from the TipoOperacao table; keep the two in step when a kind
// is added.
std::string DescreverTipoOperacao(TTipoOperacao t)
{
    switch (t) {
    case toVendaConcessionaria: return "1-VENDA CONCESSIONÁRIA";
    case toFaturamentoDireto: return "2-FAT. DIRETO CONS. FINAL";
    case toVendaDireta: return "3-VENDA DIRETA";
    case toOutros: return "0-OUTROS";
    }
    return {};
}

std::string DescreverCondicaoVeiculo(TCondicaoVeiculo c)
{
    switch (c) {
    case cvAcabado: return "1-ACABADO";
    case cvInacabado: return "2-INACABADO";
    case cvSemiAcabado: return "3-SEMI-ACABADO";
    }
    return {};
}

// Expects the single capital letter exactly: "r" or "R " counts as not defined.
std::string DescreverCondicaoVIN(std::string_view c)
{
    if (c == "R") return "R-REMARCADO";
    if (c == "N") return "N-NORMAL";
    return "NÃO DEFINIDA";
}

// Takes the raw number from the vehicle group, as tpRest has no enum. The known codes are 0 to 4
// and 9; the gap between them is why this is a switch and not a table.
std::string DescreverRestricaoVeiculo(int r)
{
    switch (r) {
    case 0: return "0-NÃO HÁ";
    case 1: return "1-ALIENAÇÃO FIDUCIÁRIA";
    case 2: return "2-RESERVA DE DOMICÍLIO";
    case 3: return "3-RESERVA DE DOMÍNIO";
    case 4: return "4-PENHOR DE VEÍCULOS";
    case 9: return "9-OUTRAS";
    }
    // The number is kept in the fallback so that an unknown restriction can still be recognised on
    // the printout.
    return std::to_string(r) + "NÃO DEFINIDO";
}

std::string DescreverEspecieVeiculo(int e)
{
    static constexpr std::string_view kTextos[] = {"01-PASSAGEIRO", "02-CARGA", "03-MISTO", "04-CORRIDA", "05-TRAÇÃO",
                                                   "06-ESPECIAL", "07-COLEÇÃO"};
    // Codes start at 1 and the array at 0, hence e - 1: 3 picks the third text, "03-MISTO". The
    // check before it keeps 0, the default of espVeic, and negative numbers away from the array.
    if (e >= 1 && e <= 7) return std::string(kTextos[e - 1]);
    return std::to_string(e) + "NÃO DEFINIDA";
}

// Same scheme as the species, with 26 texts. The upper limit is written as a number, so a text
// added to the table is not reachable until that limit is raised too.
std::string DescreverTipoVeiculo(int t)
{
    static constexpr std::string_view kTextos[] = {
        "01-BICICLETA", "02-CICLOMOTOR", "03-MOTONETA", "04-MOTOCICLETA", "05-TRICICLO", "06-AUTOMÓVEL",
        "07-MICROONIBUS", "08-ONIBUS", "09-BONDE", "10-REBOQUE", "11-SEMI-REBOQUE", "12-CHARRETE", "13-CAMIONETA",
        "14-CAMINHÃO", "15-CARROÇA", "16-CARRO DE MÃO", "17-CAMINHÃO TRATOR", "18-TRATOR DE RODAS",
        "19-TRATOR DE ESTEIRAS", "20-TRATOR MISTO", "21-QUADRICICLO", "22-CHASSI/PLATAFORMA", "23-CAMINHONETE",
        "24-SIDE-CAR", "25-UTILITÁRIO", "26-MOTOR-CASA"};
    if (t >= 1 && t <= 26) return std::string(kTextos[t - 1]);
    return std::to_string(t) + "NÃO DEFINIDO";
}

namespace {
// The text read as a decimal integer; 0 when it is not one.
int inteiroOuZero(std::string_view s)
{
    int v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
    // Testing b != e first avoids reading a character from an empty text.
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // Demands that the whole text was consumed: "5 " and "5x" give 0, as does a number too large
    // for int. 0 lies outside the tables of both callers, so bad input ends in their fallback
    // text.
    return ec == std::errc() && p == e ? v : 0;
}
} // namespace

// Compares the colour code as a number, so "4" and "04" both give "04-BRANCA".
std::string DescreverCorVeiculo(std::string_view cor)
{
    static constexpr std::string_view kTextos[] = {
        "01-AMARELO", "02-AZUL", "03-BEGE", "04-BRANCA", "05-CINZA", "06-DOURADA", "07-GRENÁ", "08-LARANJA",
        "09-MARROM", "10-PRATA", "11-PRETA", "12-ROSA", "13-ROXA", "14-VERDE", "15-VERMELHA", "16-FANTASIA"};
    int n = inteiroOuZero(cor);
    if (n >= 1 && n <= 16) return std::string(kTextos[n - 1]);
    // Builds on the text received, not on the parsed number, so a code that is not numeric stays
    // visible.
    return std::string(cor) + "NÃO DEFINIDA";
}

// Accepts more codes than TveicProd::CombDescricao, which stops at 18: for "19" this function
// gives a description while that one returns "19" itself. The wording differs as well, as in
// "02-GASOLINA" here and "02 - GASOLINA" there, so the two are not interchangeable.
std::string DescreverTipoCombustivel(std::string_view comb)
{
    static constexpr std::string_view kTextos[] = {
        "01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO", "06-ELETRICO/F INTERNA",
        "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC", "10-DIESEL / GNC", "11-VIDE CAMPO OBSERVAÇÃO",
        "12-ÁLCOOL/GNV", "13-GASOLINA/GNV", "14-DIESEL/GNV", "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA",
        "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO", "19-GASOLINA/ÁLCOOL/ELÉTRICO", "20-GÁS/NATURAL/LIQUEFEITO",
        "21-DIESEL/ELÉTRICO", "22-HÍBRIDO", "23-HÍBRIDO PLUG-IN", "24-ELÉTRICO", "25-CÉLULA COMBUSTÍVEL",
        "26-HÍBRIDO/GÁS NATURAL VEICULAR", "27-ETANOL/ELÉTRICO"};
    int n = inteiroOuZero(comb);
    // The limit 27 must equal the number of texts above; raising it without adding a text would
    // read past the array.
    if (n >= 1 && n <= 27) return std::string(kTextos[n - 1]);
    return std::string(comb) + "NÃO DEFINIDO";
}

} // namespace nfe
