// Code tables of the MDF-e. Every decoder here is a table decoder: it compares the text with the
// codes ignoring letter case, gives the paired value with ok = true, or the table's first value
// with ok = false; it never throws. The shared codes (environment, emission, vehicle, units, ...)
// are those of dfe_common, whose decoders throw.
#pragma once

#include <FscDFeConversao.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace mdfe {

enum class TTpEmitenteMDFe : uint8_t { teTransportadora, teTranspCargaPropria, teTranspCTeGlobalizado };
enum class TModalMDFe : uint8_t { moRodoviario, moAereo, moAquaviario, moFerroviario };
enum class TTransportadorMDFe : uint8_t { ttNenhum, ttETC, ttTAC, ttCTC };
enum class TRspSegMDFe : uint8_t { rsEmitente, rsTomadorServico };
enum class TCarga : uint8_t {
    tcGranelSolido, tcGranelLiquido, tcFrigorificada, tcConteinerizada, tcCargaGeral, tcNeogranel,
    tcPerigosaGranelSolido, tcPerigosaGranelLiquido, tcPerigosaCargaFrigorificada, tcPerigosaConteinerizada,
    tcPerigosaCargaGeral, tcGranelPressurizada };
enum class TIndPag : uint8_t { ipVista, ipPrazo };
enum class TComp : uint8_t { tcValePedagio, tcImpostos, tcDespesas, tcFrete, tcOutros };
enum class TtpValePed : uint8_t { tvpNenhum, tvpTAG, tvpCupom, tvpCartao, tvpLeituraPlaca };
enum class TcategCombVeic : uint8_t {
    tcNenhum, tcVeicCom2Eixos, tcVeicCom3Eixos, tcVeicCom4Eixos, tcVeicCom5Eixos, tcVeicCom6Eixos,
    tcVeicCom7Eixos, tcVeicCom8Eixos, tcVeicCom9Eixos, tcVeicCom10Eixos, tcVeicComAcima10Eixos };
enum class TtpAntecip : uint8_t { taNenhum, taNaoPermiteAntecipar, taPermiteAntecipar, taPermiteAnteciparComConfirmacao };
enum class TVersaoMDFe : uint8_t { ve100, ve300 };

TTpEmitenteMDFe DecodificarTpEmitente(bool& ok, std::string_view texto);
TModalMDFe DecodificarModal(bool& ok, std::string_view texto);
TTransportadorMDFe DecodificarTransportador(bool& ok, std::string_view texto);
TRspSegMDFe DecodificarRspSeg(bool& ok, std::string_view texto);
TCarga DecodificarCarga(bool& ok, std::string_view texto);
TIndPag DecodificarIndPag(bool& ok, std::string_view texto);
TComp DecodificarComp(bool& ok, std::string_view texto);
TtpValePed DecodificarTpValePed(bool& ok, std::string_view texto);
TcategCombVeic DecodificarCategCombVeic(bool& ok, std::string_view texto);
TtpAntecip DecodificarTpAntecip(bool& ok, std::string_view texto);
// "indAltoDesemp": "1" tiSim, "" tiNao; anything else gives tiSim (the table's first value).
dfe::TIndicador DecodificarIndAltoDesemp(bool& ok, std::string_view texto);
// MDF-e event codes ("110111" teCancelamento, ...); unknown gives teNaoMapeado.
dfe::TFscTipoEvento DecodificarTipoEventoMDFe(bool& ok, std::string_view texto);

// "EMITENTE", "TOMADOR SERVICO"; "" for any other value.
std::string DescreverRspSegMDFe(TRspSegMDFe valor);
// 1.00, 3.00; 0 for any other value.
double ConverterVersaoMDFe(TVersaoMDFe valor);

} // namespace mdfe
