// Code tables of the NF-e/NFC-e layout.
//
// Table form: Codificar<Stem> gives the code of the LAST pair holding the value ("" when none);
// Decodificar<Stem>(ok, s) gives the value of the FIRST pair whose code equals s ignoring letter
// case (no trimming), or the table's first value with ok false; it never throws. The overload
// without ok is for readers that do not look at it.
// Indexed form (TIndicadorPagamento, TtpNFCredito, TcAtivSN, TtpGuia): exact match, throws
// EFscException "Valor string inválido para <tipo>: <texto>".
// Three enumerations also hold 255 ("not informed"), paired with the empty code.
#pragma once

#include <FscDFeConversao.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe {

using namespace dfe;

// The decoder of this type is of the indexed form, so text that matches no code raises
// EFscException. In LerdetPag (FscNFeEvento.cpp) that ends the whole read: LerXml catches the
// exception and returns false.
enum class TIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TFinalidadeNFe : uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };
enum class TDestinoOperacao : uint8_t { doInterna, doInterestadual, doExterior };
enum class TConsumidorFinal : uint8_t { cfNao, cfConsumidorFinal };
enum class TPresencaComprador : uint8_t { pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros };
// The prefix ii is used again by TindISS and TindImport, just as ta is shared by TTipoArma,
// TtpAto, TTipoAutor and TAutorizacao. A prefix therefore does not tell which type a name belongs
// to; enum class keeps them apart as long as they are written with their type.
enum class TindIntermed : uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum class TtpNFCredito : uint8_t { tcNenhum, tcMultaJuros, tcApropriacaoCreditoPresumido, tcRetorno, tcReducaoValores, tcTransferenciaCreditoSucessao, tcRetornoRecusaParcial };
// A C++ name cannot begin with a digit, hence the long prefix before 2B, 2C and 2D. ECFModRefVazio
// holds position 0, so a value-initialised field stands for no model.
enum class TECFModRef : uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
// NomearModeloDF singles out moNFCe and names everything else "NFe", so a model added here would
// be named "NFe" until that function is extended too.
enum class TModeloDF : uint8_t { moNFe, moNFCe };
enum class TCRT : uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
// Position 0 is fpDinheiro, so a value-initialised field reads as cash, and no value here stands
// for "not informed". LerdetPag decodes tPag only when the tag has text and otherwise leaves the
// field as it was.
enum class TTipoPagamento : uint8_t {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro,
    fpPagamentoInstantaneoEstatico, fpCreditoEmLojaPorDevolucao, fpFalhaHardware, fpPagamentoPosterior,
    fpPagInstantaneoPIXAutomatico, fpTEFBookTransfer };
// The numbers run from 0 (bcVisa) to 27 (bcOutros) and then jump to 255, the largest value a
// uint8_t can hold. Do not use a value of this type as an array index or loop from the first to
// the last without treating bcNaoInformado apart.
enum class TBandeiraCartao : uint8_t {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
    bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
    bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros,
    bcNaoInformado = 255 };

// Items and taxes.
enum class TDeterminacaoBaseIcms : uint8_t { dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum };
// Not interchangeable with TDeterminacaoBaseIcms: position 0 is dbisPrecoTabelado here but
// dbiMargemValorAgregado there, so a cast between the two changes the meaning. The regular values
// end at 6, and 255 stands outside that range.
enum class TDeterminacaoBaseIcmsST : uint8_t {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado, dbisPauta,
    dbisValordaOperacao, dbisNaoInformado = 255 };
// New reasons belong before mdiNaoInformado. The regular values end at 13 (mdiSolicitadoFisco); a
// name placed after the 255 without its own number would overflow uint8_t and not compile.
enum class TMotivoDesoneracaoICMS : uint8_t {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco, mdiNaoInformado = 255 };
enum class TmotRedAdRem : uint8_t { motTranspColetivo, motOutros };
// The position is not the number in the name: ipi49 is 1, ipi99 is 3 and ipi01 is 4. Use
// CodificarCstIpi for the code and do not compare values with < to test for a range of codes.
enum class TCstIpi : uint8_t { ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55 };
// Same three cases in the same order as TIndSomaCOFINSST, but a separate type with its own table,
// so a case added to one has to be added to the other by hand.
enum class TIndSomaPISST : uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST : uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum class TISSQNcSitTrib : uint8_t { ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA };
enum class TindISS : uint8_t { iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm };
// Has no conversion pair in the list below, unlike its neighbour TindISS, so code that needs its
// text must map it itself.
enum class TindISSRet : uint8_t { iirSim, iirNao };
enum class TIndicadorTotal : uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
// The "none" value comes last here, at position 2, while TIndSomaPISST and TcAtivSN have theirs at
// 0. A value-initialised TIndEscala is thus ieRelevante, and a field that means "none" must be set
// to ieNenhum explicitly.
enum class TIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TcAtivSN : uint8_t { caNenhum, caRevendaMercadorias, caOperacoesSemIncidenciaICMS, caVendaMercadorias, caOperacoesIndustrializacaoZFM, caOperacoesNaoTributaveis };
enum class TTipoViaTransp : uint8_t { tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto, tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque };
enum class TTipoIntermedio : uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
enum class TTipoOperacao : uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TCondicaoVeiculo : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TTipoArma : uint8_t { taUsoPermitido, taUsoRestrito };
enum class TindImport : uint8_t { iiNacional, iiImportado };

// Transport, additional groups and events.
enum class TModalidadeFrete : uint8_t { mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete };
enum class TIndicadorProcesso : uint8_t { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ, ipOutros };
enum class TtpAto : uint8_t { taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS };
enum class TtpGuia : uint8_t { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };
enum class TTipoAutor : uint8_t { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros, taEmpresaSucessora };
// Zero is taNaoPermite, a real answer, and not taNaoInformar. LerDetEvento skips the decoder when
// tpAutorizacao has no text, so an absent tag is not turned into an answer by the table's
// fallback.
enum class TAutorizacao : uint8_t { taNaoPermite, taPermite, taNaoInformar };
enum class TtpMotivo : uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum class TIndOperacao : uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };

// Versions, services and schemas.
enum class TVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
// Declared in ascending order, as TVersaoDF is, so < and >= compare versions correctly; keep that
// order when adding one. The position itself is not the version: ve310 is 2 and ve400 is 3.
enum class TVersaoQrCode : uint8_t { veqr000, veqr100, veqr200, veqr300 };
// Positions here do not line up with TSchemaNFe: 5 is LayNfeStatusServico in this type and
// schEnvEventoCancNFe in the other. Go from one to the other through ConverterLayOutEmSchema, not
// by a cast.
enum class TLayOut : uint8_t {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta, LayNfeStatusServico,
    LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest, LayNFeDownloadNFe,
    LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC, LayNFeURLQRCode,
    LayURLConsultaNFe, LayURLConsultaNFCe, LayNFCeListagemChaves, LayNFCeDownloadXML };
// The spelling after "sch", letter case included, is what NomearSchemaNFe returns, so renaming a
// value changes a text seen by callers. schErro is at 0, which makes a value-initialised schema
// the error value.
enum class TSchemaNFe : uint8_t {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
    schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe, schInsucessoEntregaNFe,
    schCancInsucessoEntregaNFe, schConcFinanceira, schCancConcFinanceira, schCancGenerico,
    schPagIntegLibCredPresAdq, schImporALCZFM, schPerecPerdaRouboFurtoTranspContratFornec,
    schFornecNaoRealizPagAntec, schSolicApropCredPres, schDestItemConsPessoal,
    schPerecPerdaRouboFurtoTranspContratAqu, schAceiteDebitoApuracaoNotaCredito, schImobilizacaoItem,
    schSolicApropCredCombustivel, schSolicApropCredBensServicos, schManifPedTransfCredIBSSucessao,
    schManifPedTransfCredCBSSucessao, schAtualizacaoDataPrevisaoEntrega, schevVincPgto, schnfceListagemChaves,
    schnfceDownloadXML };
// Neither this type nor the printing and tag options that follow have a conversion pair below;
// they have no code text in this header.
enum class TStatusFscNFe : uint8_t {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService, stObterDFe };
enum class TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TImprimeDescAcrescItem : uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum class TPercentualTributos : uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TInformacoesDePagamento : uint8_t { eipNunca, eipAdicionais, eipQuadro };

// Declares both directions for one enumeration. The inline overload drops ok, so its caller cannot
// tell a recognised code from the fallback to the table's first value; use the two-argument form
// wherever that matters. The two-argument declaration must precede the inline body that calls it.
// Both non-inline functions need a definition per line of the list.
#define NFE_DECLARAR_TABELA(Tipo, Stem)                       \
    std::string Codificar##Stem(Tipo valor);                  \
    Tipo Decodificar##Stem(bool& ok, std::string_view texto); \
    inline Tipo Decodificar##Stem(std::string_view texto)     \
    {                                                         \
        bool ok = false;                                      \
        return Decodificar##Stem(ok, texto);                  \
    }
// The decoder has the same call shape as the inline overload of the table form but fails
// differently, by throwing. Moving a type from one list form to the other therefore compiles at
// one-argument call sites while changing what bad input does there.
#define NFE_DECLARAR_INDEXADO(Tipo, Stem)    \
    std::string Codificar##Stem(Tipo valor); \
    Tipo Decodificar##Stem(std::string_view texto);

// The uses carry no semicolon because the macros supply what is needed. The stem is not always the
// type name without its T: TSchemaNFe goes by SchemaEvento. Both macros are undefined after the
// list so that they do not leak into files including this header.
NFE_DECLARAR_INDEXADO(TIndicadorPagamento, IndicadorPagamento)
NFE_DECLARAR_TABELA(TFinalidadeNFe, FinalidadeNFe)
NFE_DECLARAR_TABELA(TDestinoOperacao, DestinoOperacao)
NFE_DECLARAR_TABELA(TConsumidorFinal, ConsumidorFinal)
NFE_DECLARAR_TABELA(TPresencaComprador, PresencaComprador)
NFE_DECLARAR_TABELA(TindIntermed, IndIntermed)
NFE_DECLARAR_INDEXADO(TtpNFCredito, TpNFCredito)
NFE_DECLARAR_TABELA(TECFModRef, ECFModRef)
NFE_DECLARAR_TABELA(TCRT, CRT)
NFE_DECLARAR_TABELA(TModeloDF, ModeloDF)
NFE_DECLARAR_TABELA(TTipoPagamento, TipoPagamento)
NFE_DECLARAR_TABELA(TBandeiraCartao, BandeiraCartao)
NFE_DECLARAR_TABELA(TDeterminacaoBaseIcms, DeterminacaoBaseIcms)
NFE_DECLARAR_TABELA(TDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsST)
NFE_DECLARAR_TABELA(TMotivoDesoneracaoICMS, MotivoDesoneracaoICMS)
NFE_DECLARAR_TABELA(TmotRedAdRem, MotRedAdRem)
NFE_DECLARAR_TABELA(TCstIpi, CstIpi)
NFE_DECLARAR_TABELA(TIndSomaPISST, IndSomaPISST)
NFE_DECLARAR_TABELA(TIndSomaCOFINSST, IndSomaCOFINSST)
NFE_DECLARAR_TABELA(TISSQNcSitTrib, ISSQNcSitTrib)
NFE_DECLARAR_TABELA(TindISS, IndISS)
NFE_DECLARAR_TABELA(TIndicadorTotal, IndicadorTotal)
NFE_DECLARAR_TABELA(TIndEscala, IndEscala)
NFE_DECLARAR_INDEXADO(TcAtivSN, CAtivSN)
NFE_DECLARAR_TABELA(TTipoViaTransp, TipoViaTransp)
NFE_DECLARAR_TABELA(TTipoIntermedio, TipoIntermedio)
NFE_DECLARAR_TABELA(TTipoOperacao, TipoOperacao)
NFE_DECLARAR_TABELA(TCondicaoVeiculo, CondicaoVeiculo)
NFE_DECLARAR_TABELA(TTipoArma, TipoArma)
NFE_DECLARAR_TABELA(TindImport, IndImport)
NFE_DECLARAR_TABELA(TModalidadeFrete, ModalidadeFrete)
NFE_DECLARAR_TABELA(TIndicadorProcesso, IndicadorProcesso)
NFE_DECLARAR_TABELA(TtpAto, TpAto)
NFE_DECLARAR_INDEXADO(TtpGuia, TpGuia)
NFE_DECLARAR_TABELA(TTipoAutor, TipoAutor)
NFE_DECLARAR_TABELA(TAutorizacao, Autorizacao)
NFE_DECLARAR_TABELA(TtpMotivo, TpMotivo)
NFE_DECLARAR_TABELA(TIndOperacao, IndOperacao)
NFE_DECLARAR_TABELA(TVersaoDF, VersaoDF)
NFE_DECLARAR_TABELA(TVersaoQrCode, VersaoQrCode)
NFE_DECLARAR_TABELA(TLayOut, LayOut)
NFE_DECLARAR_TABELA(TSchemaNFe, SchemaEvento)

#undef NFE_DECLARAR_TABELA
#undef NFE_DECLARAR_INDEXADO

// "NFCe" for moNFCe, "NFe" otherwise.
std::string NomearModeloDF(TModeloDF modelo);

// NF-e event codes -> event types (table form; unknown codes give teNaoMapeado, ok false).
TFscTipoEvento DecodificarTipoEventoNFe(bool& ok, std::string_view s);
// Registers DecodificarTipoEventoNFe under "NFe" (once, however often it is called). Runs at
// start-up from this unit's initialisation; programs may call it again harmlessly.
void RegistrarConversoresNFe();

// Versions.
double ConverterVersaoDFEmNumero(TVersaoDF versao);
// The reverse of ConverterVersaoDFEmNumero, but able to fail, since a double can hold numbers that
// match no version. Look at ok before using the result.
TVersaoDF ConverterNumeroEmVersaoDF(bool& ok, double numero);
double ConverterVersaoQrCodeEmNumero(TVersaoQrCode versao);
TSchemaNFe ConverterLayOutEmSchema(TLayOut layout);
// The schema value's name without "sch" ("Nfe", "consStatServ").
std::string NomearSchemaNFe(TSchemaNFe schema);

// Printed texts.
std::string DescreverTipoPagamento(TTipoPagamento tPag, std::string_view xPag);
std::string DescreverBandeiraCartao(TBandeiraCartao bandeira);
std::string DescreverIndicadorProcesso(TIndicadorProcesso indicador);
// Takes the layout version besides the modality because the wording may depend on it; pass the
// version of the document being printed.
std::string DescreverModalidadeFrete(TModalidadeFrete modalidade, TVersaoDF versao);
std::string DescreverTipoArma(TTipoArma tipo);
std::string DescreverTipoOperacao(TTipoOperacao tipo);
std::string DescreverCondicaoVeiculo(TCondicaoVeiculo condicao);
// Works on the raw code, as there is no enumeration for it here; do not confuse it with
// DescreverCondicaoVeiculo, which takes a decoded value.
std::string DescreverCondicaoVIN(std::string_view condicao);
std::string DescreverRestricaoVeiculo(int restricao);
std::string DescreverEspecieVeiculo(int especie);
std::string DescreverTipoVeiculo(int tipo);
// The code stays text here, unlike the int of DescreverTipoVeiculo, so letters and leading zeros
// reach the lookup: "01" and "1" are different arguments.
std::string DescreverCorVeiculo(std::string_view cor);
std::string DescreverTipoCombustivel(std::string_view combustivel);

} // namespace nfe
