// Code tables of the CT-e family (CT-e, CT-e OS, GTV-e, simplified CT-e).
//
// Two decoder kinds:
//  - table: Decodificar<Stem>(ok, text) compares the text with the codes ignoring letter case
//    (no trimming); the first equal code gives its value (ok true); none gives the table's
//    first value (ok false). Never throws.
//  - strict: Decodificar<Stem>(text) compares exactly; none equal throws dfe::EFscException
//    "Valor string inválido para <type>: <text>". Only TModeloNF, TclassDuto, TtpContratacao.
#pragma once

#include <FscDFeConversao.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cte {

enum class TTipoCTe : uint8_t { tcNormal, tcComplemento, tcAnulacao, tcSubstituto, tcGTVe, tcCTeSimp, tcSubstCTeSimpl };
enum class TTipoServico : uint8_t { tsNormal, tsSubcontratacao, tsRedespacho, tsIntermediario, tsMultimodal, tsTranspPessoas, tsTranspValores, tsExcessoBagagem, tsGTV };
enum class TRetira : uint8_t { rtSim, rtNao };
enum class TTomador : uint8_t { tmRemetente, tmExpedidor, tmRecebedor, tmDestinatario, tmOutros };
enum class TCRT : uint8_t { crtNenhum, crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtSimplesNacionalMEI };
enum class TTipoDataPeriodo : uint8_t { tdSemData, tdNaData, tdAteData, tdApartirData, tdNoPeriodo, tdNaoInformado };
enum class TTipoHorarioIntervalo : uint8_t { thSemHorario, thNoHorario, thAteHorario, thApartirHorario, thNoIntervalo, thNaoInformado };
enum class TModeloNF : uint8_t { moNF011AAvulsa, moNFProdutor };
enum class TTipoDocumento : uint8_t { tdDeclaracao, tdDutoviario, tdCFeSAT, tdNFCe, tdOutros };
enum class TTipoDocumentoAnterior : uint8_t { daCTRC, daCTAC, daACT, daNF7, daNF27, daCAN, daCTMC, daATRE, daDTA, daCAI, daCCPI, daCA, daTIF, daBL, daOutros };
enum class TtpPrest : uint8_t { tpTotal, tpParcial };
enum class TRspSeg : uint8_t { rsRemetente, rsExpedidor, rsRecebedor, rsDestinatario, rsEmitenteCTe, rsTomadorServico };
enum class TLotacao : uint8_t { ltNao, ltSim };
enum class TTipoPropriedade : uint8_t { tpProprio, tpTerceiro };
enum class TTipoVeiculo : uint8_t { tvTracao, tvReboque };
enum class TtpFretamento : uint8_t { tfNenhum, tfEventual, tpContinuo };
enum class TDirecao : uint8_t { drNorte, drLeste, drSul, drOeste };
enum class TTipoTrafego : uint8_t { ttProprio, ttMutuo, ttRodoferroviario, ttRodoviario };
enum class TTrafegoMutuo : uint8_t { tmOrigem, tmDestino };
enum class TclassDuto : uint8_t { tcdNenhum, tcdGasoduto, tcdMineroduto, tcdOleoduto };
enum class TtpContratacao : uint8_t { tcNenhum, tcPontaPonto, tcCapacidadeEntrada, tcCapacidadeSaida };
enum class TpInfManu : uint8_t { imCEEAV, imAPCDEA, imSAC, imAPDENR, imAPQI, imGSR, imNR, imAPCC, imAAGA, imPI965, imPI966, imPI967, imPI968, imPI969, imPI970, imOUTRO };
enum class TpUniMed : uint8_t { umKG, umKGG, umLitros, umTI, umUnidades };
enum class TindNegociavel : uint8_t { inNaoNegociavel, inNegociavel };
enum class TEspecie : uint8_t { teNumerario, teCheque, teMoeda, teOutros };
enum class TtpNumerario : uint8_t { tnNacional, tnEstrangeiro };
enum class TtpComp : uint8_t { tcCustodia, tcEmbarque, tcTempodeespera, tcMalote, tcAdValorem, tcOutros };

// Held by the model, never read from a document.
enum class TFormaPagamento : uint8_t { fpPago, fpAPagar, fpOutros };

// Configuration enumerations, converted the other way.
enum class TModeloCTe : uint8_t { moCTe, moGTVe, moCTeOS, moCTeSimp };
enum class TVersaoCTe : uint8_t { ve200, ve300, ve400 };

// ---------------------------------------------------------------------- table decoders
TTipoCTe DecodificarTipoCTe(bool& ok, std::string_view texto);
TTipoServico DecodificarTipoServico(bool& ok, std::string_view texto);
TRetira DecodificarRetira(bool& ok, std::string_view texto);
TTomador DecodificarTomador(bool& ok, std::string_view texto);
TCRT DecodificarCRT(bool& ok, std::string_view texto);
TTipoDataPeriodo DecodificarTipoDataPeriodo(bool& ok, std::string_view texto);
TTipoHorarioIntervalo DecodificarTipoHorarioIntervalo(bool& ok, std::string_view texto);
TTipoDocumento DecodificarTipoDocumento(bool& ok, std::string_view texto);
TTipoDocumentoAnterior DecodificarTipoDocumentoAnterior(bool& ok, std::string_view texto);
TtpPrest DecodificarTpPrest(bool& ok, std::string_view texto);
TRspSeg DecodificarRspSeg(bool& ok, std::string_view texto);
TLotacao DecodificarLotacao(bool& ok, std::string_view texto);
TTipoPropriedade DecodificarTipoPropriedade(bool& ok, std::string_view texto);
TTipoVeiculo DecodificarTipoVeiculo(bool& ok, std::string_view texto);
TtpFretamento DecodificarTpFretamento(bool& ok, std::string_view texto);
TDirecao DecodificarDirecao(bool& ok, std::string_view texto);
TTipoTrafego DecodificarTipoTrafego(bool& ok, std::string_view texto);
TTrafegoMutuo DecodificarTrafegoMutuo(bool& ok, std::string_view texto);
TpInfManu DecodificarInfManu(bool& ok, std::string_view texto);
TpUniMed DecodificarUniMed(bool& ok, std::string_view texto);
TindNegociavel DecodificarIndNegociavel(bool& ok, std::string_view texto);
TEspecie DecodificarEspecie(bool& ok, std::string_view texto);
TtpNumerario DecodificarTpNumerario(bool& ok, std::string_view texto);
TtpComp DecodificarTpComp(bool& ok, std::string_view texto);

// --------------------------------------------------------------------- strict decoders
TModeloNF DecodificarModeloNF(std::string_view texto);
TclassDuto DecodificarClassDuto(std::string_view texto);
TtpContratacao DecodificarTpContratacao(std::string_view texto);

// ------------------------------------------------------------------ other direction
// "57", "64", "67"; moCTeSimp shares "57".
std::string CodificarModeloCTe(TModeloCTe valor);
// 2.00, 3.00, 4.00; 0 for anything else.
double ConverterVersaoCTe(TVersaoCTe valor);

} // namespace cte
