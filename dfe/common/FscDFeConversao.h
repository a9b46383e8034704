// Code tables of the fiscal documents: the generic code/value lookup, the event types of every
// document kind with the registry of their code parsers, and the codes shared by NF-e, NFC-e,
// CT-e, MDF-e and NFS-e.
//
// Conventions: Codificar<Stem> turns a value into its XML code; TentarDecodificar<Stem> answers
// whether a code (compared exactly) is in the table; Decodificar<Stem> returns the value or
// throws EFscException "Valor string inválido para <tipo>: <texto>".
#pragma once

#include "FscDFeException.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dfe {

// ----------------------------------------------------------------------- generic lookup

// Letter case ignored (ASCII and accented Latin letters, on UTF-8; accents stay significant; the
// process locale is never read), no trimming.
bool MesmoTextoSemCaixa(std::string_view a, std::string_view b);

// The value paired with the first code equal to the text ignoring letter case (ok true);
// the table's first value with ok false when none matches.
template <class E>
E DecodificarEnumerado(bool& ok, std::string_view texto, std::span<const std::string_view> codigos,
                       std::span<const E> valores)
{
    ok = false;
    for (size_t i = 0; i < codigos.size() && i < valores.size(); ++i) {
        if (MesmoTextoSemCaixa(texto, codigos[i])) {
            ok = true;
            return valores[i];
        }
    }
    return valores.empty() ? E{} : valores[0];
}

// The code of the LAST pair holding the value; "" when the value is in no pair.
template <class E>
std::string CodificarEnumerado(E valor, std::span<const std::string_view> codigos, std::span<const E> valores)
{
    std::string result;
    for (size_t i = 0; i < valores.size() && i < codigos.size(); ++i)
        if (valores[i] == valor) result = std::string(codigos[i]);
    return result;
}

// Throws EFscException("Valor string inválido para <tipo>: <texto>").
[[noreturn]] void GerarErroValorInvalido(std::string_view tipo, std::string_view texto);

// ------------------------------------------------------------------------- event types

enum class TFscTipoEvento : uint8_t {
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
    teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor,
    teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe, teRegistroCTe,
    teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado, teMDFeCancelado,
    teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teEventoFiscoPP1,
    teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2, teRegistroPassagemNFe, teConfInternalizacao,
    teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque,
    teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
    teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC, teLiberacaoPrazoCanc,
    teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
    teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado,
    tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe,
    teAtorInteressadoNFe, teComprEntregaCTe, teCancComprEntregaCTe, teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe, teCancPrestDesacordo, teInsucessoEntregaCTe, teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe, teCancInsucessoEntregaNFe, teConcFinanceira, teCancConcFinanceira,
    teRegistroPassagemMDFe, teCancGenerico, tePagIntegLibCredPresAdq, teImporALCZFM,
    tePerecPerdaRouboFurtoTranspContratFornec, teFornecNaoRealizPagAntec, teSolicApropCredPres,
    teDestItemConsPessoal, tePerecPerdaRouboFurtoTranspContratAqu, teAceiteDebitoApuracaoNotaCredito,
    teImobilizacaoItem, teSolicApropCredCombustivel, teSolicApropCredBensServicos,
    teManifPedTransfCredIBSSucessao, teManifPedTransfCredCBSSucessao, teAtualizacaoDataPrevisaoEntrega,
    teVinculoPgto, teCancVinculoPgto, teApropCredIndNFeABI, teDesfazAlienacNFeABI,
};
inline constexpr int kQuantidadeTiposEvento = 98;

// Six-digit event code ("110111") and short name ("Cancelamento") of an event type.
std::string CodificarTipoEvento(TFscTipoEvento tipo);
std::string NomearTipoEvento(TFscTipoEvento tipo);

// Parser of one document kind: event code -> event type, with a success flag.
using TStrToTpEvento = TFscTipoEvento (*)(bool& ok, std::string_view s);

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod = nullptr;
    std::string NomeDFe;   // upper-cased
};

// Adds a parser under a document kind ("NFe", "CTe", ...); the first registration of a kind
// stays. Registration happens at start-up, before any reader runs.
void RegistrarConversorEvento(TStrToTpEvento parser, std::string_view nomeDFe);
// The event type that the kind's parser gives for the code; teNaoMapeado with ok false when the
// kind has no parser.
TFscTipoEvento DecodificarTipoEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe);
// Read-only view of the registry (registration order).
const std::vector<TStrToTpEventoDFe>& ListaConversoresEvento();

// ------------------------------------------------------------------------- common codes

enum class TFscTipoImpressao : uint8_t { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica, tiSimplificadoTipo2 };
enum class TFscTipoEmissao : uint8_t { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum class TFscTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum class TFscProcessoEmissao : uint8_t { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco, peProvedorAssinaturaAutorizacao };
enum class TModal : uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
enum class TIndicador : uint8_t { tiSim, tiNao };
enum class TIndicadorEx : uint8_t { tieNenhum, tieSim, tieNao };
enum class TSituacaoDFe : uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum class TTipoNFe : uint8_t { tnEntrada, tnSaida };
enum class TOrigemMercadoria : uint8_t {
    oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo, oeVazio };
enum class TCSTIcms : uint8_t {
    cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90,
    cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02, cst15, cst53, cst61, cst01, cst12,
    cst13, cst14, cst21, cst72, cst73, cst74, cstPart20, cstICMSPrevisto };
enum class TCSOSNIcms : uint8_t { csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900 };
enum class TCSTPis : uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55,
    pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99 };
enum class TCSTCofins : uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55,
    cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99 };
enum class TTipoRodado : uint8_t { trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros };
enum class TTipoCarroceria : uint8_t { tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider };
enum class TtpIntegra : uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum class TUnidTransp : uint8_t { utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros };
enum class TUnidCarga : uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
enum class TtpProp : uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
enum class TUnidMed : uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
enum class TTipoNavegacao : uint8_t { tnInterior, tnCabotagem, tnNenhum };
enum class TindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };
enum class TRegTribISSQN : uint8_t { RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI, RTISSMEEPP, RTISSNenhum };
enum class TindIncentivo : uint8_t { iiSim, iiNao };
enum class TtpNFDebito : uint8_t {
    tdNenhum, tdTransferenciaCreditoCooperativa, tdAnulacao, tdDebitosNaoProcessadas, tdMultaJuros,
    tdTransferenciaCreditoSucessao, tdPagamentoAntecipado, tdPerdaEmEstoque, tdDesenquadramentodoSN };
enum class TtpEnteGov : uint8_t { tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios, tcgConsorcioPublico, tcgComiteGestorIBS };
enum class TtpOperGov : uint8_t { togNenhum, togFornecimento, togRecebimentoPag, togFornecimentoPagRealizado, togRecebimentoPagFornecPosterior };
enum class TCSTIBSCBS : uint8_t {
    cstNenhum, cst000, cst010, cst011, cst200, cst220, cst221, cst222, cst400, cst410, cst510, cst515, cst550,
    cst620, cst800, cst810, cst811, cst820, cst830 };
enum class TcCredPres : uint8_t { cpNenhum, cp01, cp02, cp03, cp04, cp05, cp06, cp07, cp08, cp09, cp10, cp11, cp12, cp13 };
enum class TIndAceitacao : uint8_t { iaNaoAceite, iaAceite };
enum class TTpCredPresIBSZFM : uint8_t { tcpNenhum, tcpSemCredito, tcpBensConsumoFinal, tcpBensCapital, tcpBensIntermediarios, tcpBensInformaticaOutros };
enum class TtpPagAnt : uint8_t { tpaNenhum, tpaPagServicoNaoContinuado, tpaPagServicoContinuado, tpaFornecimentoComPagRealizadoAnteriormente };
enum class TtpALCZFMCBS : uint8_t { tpALCZFMCBSnOpInd, tpALCZFMCBSOpInd };
enum class TtpRegimeIBSCBS : uint8_t { trNenhum, trSNRegimeRegular, trNormalPendenteCRT1SemRegimeRegular, trNormalPendenteCRT2SemRegimeRegular, trNormalPendenteCRT12RegimeRegular };

// Enumerations without a code table here.
enum class TModelosDFe : uint8_t { mdfBPe, mdfBPeTM, mdfBPeTA, mdfCTe, mdfCTeOS, mdfCTeSimp, mdfGTVe, mdfNF3e, mdfNFAg, mdfNFCom, mdfNFe, mdfNFeABI, mdfNFCe, mdfNFGas };
enum class TFscTipoCampo : uint8_t {
    tcStr, tcInt, tcInt64, tcDat, tcDatHor, tcEsp, tcDe1, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8, tcDe10,
    tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBool, tcStrOrig, tcNumStr, tcDatUSA, tcBoolStr, tcDatBol };
enum class TFscTagAssinatura : uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum class TPosRecibo : uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : uint8_t { prlPadrao, prlBarra };
enum class TFscObterTipo : uint8_t { aotNenhum, aotListaChaves, aotDownloadXml };
enum class TSchemaDFe : uint8_t {
    schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS, schprocEventoCTe,
    schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe, schprocEventoBPe, schprocGTVe, schprocCTeSimp };

#define DFE_DECLARAR_CODIGO(Tipo, Stem)                                   \
    std::string Codificar##Stem(Tipo valor);                              \
    bool TentarDecodificar##Stem(std::string_view texto, Tipo& valor);    \
    Tipo Decodificar##Stem(std::string_view texto);
#define DFE_DECLARAR_CODIGO_SEM_TENTAR(Tipo, Stem)                        \
    std::string Codificar##Stem(Tipo valor);                              \
    Tipo Decodificar##Stem(std::string_view texto);

DFE_DECLARAR_CODIGO(TFscTipoImpressao, TipoImpressao)
DFE_DECLARAR_CODIGO(TFscTipoEmissao, TipoEmissao)
DFE_DECLARAR_CODIGO(TFscTipoAmbiente, TipoAmbiente)
DFE_DECLARAR_CODIGO(TFscProcessoEmissao, ProcessoEmissao)
DFE_DECLARAR_CODIGO(TModal, Modal)
DFE_DECLARAR_CODIGO(TIndicador, Indicador)
DFE_DECLARAR_CODIGO(TIndicadorEx, IndicadorEx)
DFE_DECLARAR_CODIGO(TTipoNFe, TipoNFe)
DFE_DECLARAR_CODIGO(TOrigemMercadoria, OrigemMercadoria)
DFE_DECLARAR_CODIGO(TCSTIcms, CSTIcms)
DFE_DECLARAR_CODIGO(TCSOSNIcms, CSOSNIcms)
DFE_DECLARAR_CODIGO(TCSTPis, CSTPis)
DFE_DECLARAR_CODIGO(TCSTCofins, CSTCofins)
DFE_DECLARAR_CODIGO(TTipoRodado, TipoRodado)
DFE_DECLARAR_CODIGO(TTipoCarroceria, TipoCarroceria)
DFE_DECLARAR_CODIGO(TtpIntegra, TpIntegra)
DFE_DECLARAR_CODIGO(TUnidTransp, UnidTransp)
DFE_DECLARAR_CODIGO(TUnidCarga, UnidCarga)
DFE_DECLARAR_CODIGO(TtpProp, TpProp)
DFE_DECLARAR_CODIGO(TUnidMed, UnidMed)
DFE_DECLARAR_CODIGO(TTipoNavegacao, TipoNavegacao)
DFE_DECLARAR_CODIGO(TindIEDest, IndIEDest)
DFE_DECLARAR_CODIGO(TRegTribISSQN, RegTribISSQN)
DFE_DECLARAR_CODIGO(TindIncentivo, IndIncentivo)
DFE_DECLARAR_CODIGO_SEM_TENTAR(TtpNFDebito, TpNFDebito)
DFE_DECLARAR_CODIGO(TtpEnteGov, TpEnteGov)
DFE_DECLARAR_CODIGO(TtpOperGov, TpOperGov)
DFE_DECLARAR_CODIGO(TCSTIBSCBS, CSTIBSCBS)
DFE_DECLARAR_CODIGO(TcCredPres, CCredPres)
DFE_DECLARAR_CODIGO(TIndAceitacao, IndAceitacao)
DFE_DECLARAR_CODIGO_SEM_TENTAR(TTpCredPresIBSZFM, TpCredPresIBSZFM)
DFE_DECLARAR_CODIGO_SEM_TENTAR(TtpPagAnt, TpPagAnt)
DFE_DECLARAR_CODIGO(TtpALCZFMCBS, TpALCZFMCBS)
DFE_DECLARAR_CODIGO_SEM_TENTAR(TtpRegimeIBSCBS, TpRegimeIBSCBS)

#undef DFE_DECLARAR_CODIGO
#undef DFE_DECLARAR_CODIGO_SEM_TENTAR

// Situation of a document: decoding only.
bool TentarDecodificarSituacaoDFe(std::string_view texto, TSituacaoDFe& valor);
TSituacaoDFe DecodificarSituacaoDFe(std::string_view texto);

// ------------------------------------------------------------------ federative units

struct TUFInfo {
    std::string_view Sigla;
    int Codigo;
};
// The 27 UF abbreviations with their IBGE codes, in the fixed order (SP is position 25).
extern const std::array<TUFInfo, 27> TabelaUF;
// Position of an abbreviation (exact comparison) in TabelaUF, -1 when absent.
int PosicaoUF(std::string_view sigla);

} // namespace dfe
