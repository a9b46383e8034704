// Document model of one NF-e/NFC-e (layout 4.00 with the IBS/CBS/IS groups). Groups are held
// by value and always exist; repeated elements are owning lists (TFscObjectList: New, Add,
// Items, Count, Clear, deep Assign). Copying a TNFe (or Assign) is a deep copy that shares
// nothing with the source. Amounts are Currency (four decimals), unit values and IBS/CBS values
// double, dates TDateTime with 0 for "not informed".
#pragma once

#include "FscNFeConversao.h"

#include <DFeRTCXmlReader.h>
#include <FscDFeRTC.h>
#include <FscObjectList.h>
#include <ProcDFe.h>

#include <currency.h>
#include <datetime.h>

#include <string>

namespace nfe {

// Gives a struct an Assign that is the compiler's memberwise copy. T must be the enclosing struct,
// since *this = s needs the copy assignment of that very type. Nested groups and lists are copied
// through their assignment operators, not through their own Assign. The macro is undefined at the
// end of the header so the name does not leak into including files.
#define NFE_ASSIGN(T) \
    void Assign(const T& s) { *this = s; }

// ------------------------------------------------------------------ header and parties

struct TinfNFe { std::string ID; double Versao = 0; NFE_ASSIGN(TinfNFe) };

// Identifies a note that is not cited by access key, so the fields only work together. AAMM is
// text and keeps a leading zero, while serie and nNF are plain numbers and do not.
struct TRefNF { int cUF = 0; std::string AAMM, CNPJ; int modelo = 0, serie = 0, nNF = 0; NFE_ASSIGN(TRefNF) };
struct TRefNFP {
    int cUF = 0;
    // CNPJCPF takes either kind of taxpayer number. modelo is text here but an int in TRefNF, so
    // code moving data between the two groups has to convert it.
    std::string AAMM, CNPJCPF, IE, modelo;
    int serie = 0, nNF = 0;
    NFE_ASSIGN(TRefNFP)
};
// The group exists in each reference item, so ECFModRefVazio is the value that says no model was
// given.
struct TRefECF { TECFModRef modelo = TECFModRef::ECFModRefVazio; std::string nECF, nCOO; NFE_ASSIGN(TRefECF) };
struct TNFrefCollectionItem {
    // One item stands for one referenced document, and no flag says which form it takes: a reader
    // has to test which key or which group is filled. The mere existence of RefNF, RefECF and
    // RefNFP says nothing.
    std::string refNFe, refNFeSig, refCTe;
    TRefNF RefNF;
    TRefECF RefECF;
    TRefNFP RefNFP;
    NFE_ASSIGN(TNFrefCollectionItem)
};
using TNFrefCollection = TFscObjectList<TNFrefCollectionItem>;

struct TIde {
    // cNF is a number, so a code such as 00001234 is held as 1234 and has to be padded with zeros
    // again when it is written or put into the access key.
    int cUF = 0, cNF = 0;
    std::string natOp;
    TIndicadorPagamento indPag = TIndicadorPagamento::ipVista;
    int modelo = 0, serie = 0, nNF = 0;
    // Date and time of exit are separate members, so each can be left at 0 without the other.
    TDateTime dEmi = 0, dSaiEnt = 0, hSaiEnt = 0;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    TDestinoOperacao idDest = TDestinoOperacao::doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TFscTipoImpressao tpImp = TFscTipoImpressao::tiSemGeracao;
    TFscTipoEmissao tpEmis = TFscTipoEmissao::teNormal;
    int cDV = 0;
    // A fresh document starts in the production environment; code that builds test documents must
    // change this itself.
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    TFinalidadeNFe finNFe = TFinalidadeNFe::fnNormal;
    TConsumidorFinal indFinal = TConsumidorFinal::cfNao;
    TPresencaComprador indPres = TPresencaComprador::pcNao;
    TindIntermed indIntermed = TindIntermed::iiSemOperacao;
    std::string cIndOp;
    TFscProcessoEmissao procEmi = TFscProcessoEmissao::peAplicativoContribuinte;
    std::string verProc;
    // Moment the issuer went into contingency, explained in xJust. Both keep their defaults for a
    // normal emission.
    TDateTime dhCont = 0;
    std::string xJust;
    TDateTime dPrevEntrega = 0;
    int cMunFGIBS = 0;
    // These two refine finNFe: the debit type goes with fnDebito and the credit type with
    // fnCredito. For other purposes they stay at their "nenhum" values.
    TtpNFDebito tpNFDebito = TtpNFDebito::tdNenhum;
    TtpNFCredito tpNFCredito = TtpNFCredito::tcNenhum;
    TgCompraGov gCompraGov;
    TgPagAntecipado gPagAntecipado;
    NFE_ASSIGN(TIde)
};

// Address fields shared by issuer and recipient. There is no Assign here; the derived types have
// one, and their memberwise copy includes this base.
struct TEndereco {
    std::string xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun, UF;
    // CEP is a number, so 01234-567 is held as 1234567 and needs padding to eight digits when
    // printed or written.
    int CEP = 0, cPais = 0;
    std::string xPais, fone;
};
// The constructor presets the country, which the plain TEndereco leaves at 0 and empty. An
// untouched address is therefore not blank: testing cPais does not tell whether the address was
// filled.
struct TenderEmit : TEndereco { TenderEmit() { cPais = 1058; xPais = "BRASIL"; } NFE_ASSIGN(TenderEmit) };
struct TEnderDest : TEndereco { TEnderDest() { cPais = 1058; xPais = "BRASIL"; } NFE_ASSIGN(TEnderDest) };

struct TEmit {
    std::string CNPJCPF, xNome, xFant;
    TenderEmit EnderEmit;
    std::string IE, IEST, IM, CNAE;
    // An issuer whose regime was never set is written as "3", because CodificarCRT turns
    // crtRegimeNormal into that code.
    TCRT CRT = TCRT::crtRegimeNormal;
    std::string ISUFEmit;
    TtpRegimeIBSCBS tpRegimeIBSCBS = TtpRegimeIBSCBS::trNenhum;
    NFE_ASSIGN(TEmit)
};

struct TAvulsa {
    std::string CNPJ, xOrgao, matr, xAgente, fone, UF, nDAR;
    TDateTime dEmi = 0;
    Currency vDAR;
    std::string repEmi;
    TDateTime dPag = 0;
    NFE_ASSIGN(TAvulsa)
};

struct TDest {
    // Absence cannot be seen from the other members: EnderDest already has a country and indIEDest
    // a real value before anything is filled. Code that fills the recipient must therefore set
    // this flag as well.
    bool Informado = false;   // the document names a recipient ("dest")
    std::string CNPJCPF, idEstrangeiro, xNome;
    TEnderDest EnderDest;
    TindIEDest indIEDest = TindIEDest::inContribuinte;
    std::string IE, ISUF, IM, Email;
    NFE_ASSIGN(TDest)
};

// Place of pickup or delivery. It carries the identity of the party along with the address and,
// unlike TEnderDest, presets no country, so cPais stays 0 until it is given.
struct TLocal {
    std::string CNPJCPF, xNome, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun, UF;
    int CEP = 0, cPais = 0;
    std::string xPais, fone, Email, IE;
};
// Two distinct types over the same fields, so a pickup place cannot be assigned to a delivery
// place by mistake: neither converts to the other.
struct TRetirada : TLocal { NFE_ASSIGN(TRetirada) };
struct TEntrega : TLocal { NFE_ASSIGN(TEntrega) };

struct TautXMLCollectionItem { std::string CNPJCPF; NFE_ASSIGN(TautXMLCollectionItem) };
using TautXMLCollection = TFscObjectList<TautXMLCollectionItem>;

// ------------------------------------------------------------------------------ items

struct TNVECollectionItem { std::string NVE; NFE_ASSIGN(TNVECollectionItem) };
using TNVECollection = TFscObjectList<TNVECollectionItem>;
struct TAdiCollectionItem {
    int nAdicao = 0, nSeqAdi = 0;
    std::string cFabricante;
    Currency vDescDI;
    std::string nDraw;
    NFE_ASSIGN(TAdiCollectionItem)
};
using TAdiCollection = TFscObjectList<TAdiCollectionItem>;
struct TDICollectionItem {
    std::string nDi;
    TDateTime dDi = 0;
    std::string xLocDesemb, UFDesemb;
    TDateTime dDesemb = 0;
    TTipoViaTransp tpViaTransp = TTipoViaTransp::tvMaritima;
    Currency vAFRMM;
    TTipoIntermedio tpIntermedio = TTipoIntermedio::tiContaPropria;
    std::string CNPJ, UFTerceiro, cExportador;
    // The additions belong to this declaration and are copied and destroyed with it, so a pointer
    // or reference to one must not outlive the declaration.
    TAdiCollection adi;
    NFE_ASSIGN(TDICollectionItem)
};
using TDICollection = TFscObjectList<TDICollectionItem>;
struct TdetExportCollectionItem { std::string nDraw, nRE, chNFe; Currency qExport; NFE_ASSIGN(TdetExportCollectionItem) };
using TdetExportCollection = TFscObjectList<TdetExportCollectionItem>;
struct TRastroCollectionItem {
    std::string nLote;
    Currency qLote;
    TDateTime dFab = 0, dVal = 0;
    std::string cAgreg;
    NFE_ASSIGN(TRastroCollectionItem)
};
using TRastroCollection = TFscObjectList<TRastroCollectionItem>;
struct TMedCollectionItem {
    std::string cProdANVISA, xMotivoIsencao, nLote;
    Currency qLote;
    TDateTime dFab = 0, dVal = 0;
    Currency vPMC;
    NFE_ASSIGN(TMedCollectionItem)
};
using TMedCollection = TFscObjectList<TMedCollectionItem>;
struct TArmaCollectionItem {
    TTipoArma tpArma = TTipoArma::taUsoPermitido;
    std::string nSerie, nCano, descr;
    NFE_ASSIGN(TArmaCollectionItem)
};
using TArmaCollection = TFscObjectList<TArmaCollectionItem>;
struct TCredPresumidoCollectionItem {
    std::string cCredPresumido;
    // Kept as double like the IBS/CBS values, so a rate with more than four decimals is not cut
    // when it is stored.
    double pCredPresumido = 0, vCredPresumido = 0;
    NFE_ASSIGN(TCredPresumidoCollectionItem)
};
using TCredPresumidoCollection = TFscObjectList<TCredPresumidoCollectionItem>;

struct TveicProd {
    TTipoOperacao tpOP = TTipoOperacao::toVendaConcessionaria;
    // Codes such as tpComb and cCor are text, which lets an unknown code survive exactly as it
    // came. The printing functions rely on this when they show a code that has no description.
    std::string chassi, cCor, xCor, pot, Cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist;
    int anoMod = 0, anoFab = 0;
    std::string tpPint;
    int tpVeic = 0, espVeic = 0;
    std::string VIN;
    TCondicaoVeiculo condVeic = TCondicaoVeiculo::cvAcabado;
    std::string cMod, cCorDENATRAN;
    int lota = 0, tpRest = 0;
    // Fixed text of the fuel codes 1 to 18; tpComb itself for any other.
    std::string CombDescricao() const;
    NFE_ASSIGN(TveicProd)
};

struct TCIDE { Currency qBCProd, vAliqProd, vCIDE; NFE_ASSIGN(TCIDE) };
struct TICMSComb { Currency vBCICMS, vICMS, vBCICMSST, vICMSST; NFE_ASSIGN(TICMSComb) };
struct TICMSInter { Currency vBCICMSSTDest, vICMSSTDest; NFE_ASSIGN(TICMSInter) };
struct TICMSCons { Currency vBCICMSSTCons, vICMSSTCons; std::string UFcons; NFE_ASSIGN(TICMSCons) };
// Pump, nozzle and tank with the meter readings before and after the sale. The difference is
// neither stored nor checked against the quantity sold.
struct Tencerrante { int nBico = 0, nBomba = 0, nTanque = 0; Currency vEncIni, vEncFin; NFE_ASSIGN(Tencerrante) };
struct TorigCombCollectionItem {
    TindImport indImport = TindImport::iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
    NFE_ASSIGN(TorigCombCollectionItem)
};
using TorigCombCollection = TFscObjectList<TorigCombCollectionItem>;
struct TComb {
    int cProdANP = 0;
    Currency pMixGN;
    std::string descANP;
    Currency pGLP, pGNn, pGNi, vPart;
    std::string CODIF;
    Currency qTemp;
    std::string UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
    NFE_ASSIGN(TComb)
};

struct TProd {
    std::string cProd;
    // Item number as set by the caller; nothing in this struct ties it to the position of the item
    // in Det, so removing or reordering items means renumbering them.
    int nItem = 0;
    std::string cEAN, cBarra, xProd, NCM;
    TNVECollection NVE;
    std::string EXTIPI, CFOP, uCom;
    Currency qCom;
    // A unit price may need more decimals than Currency has: 0.123456 would lose its last two
    // digits there. The product vProd stays Currency, so it is a rounded amount and need not equal
    // qCom times vUnCom to the last digit.
    double vUnCom = 0;
    Currency vProd;
    std::string cEANTrib, cBarraTrib, uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    // Items count towards the document total unless told otherwise; the starting value is written
    // as "1".
    TIndicadorTotal IndTot = TIndicadorTotal::itSomaTotalNFe;
    TDICollection DI;
    std::string xPed, nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TMedCollection med;
    TArmaCollection arma;
    TComb comb;
    std::string nRECOPI, nFCI, CEST;
    TIndEscala indEscala = TIndEscala::ieNenhum;
    std::string CNPJFab, cBenef;
    TCredPresumidoCollection CredPresumido;
    TIndicadorEx indBemMovelUsado = TIndicadorEx::tieNenhum;
    TTpCredPresIBSZFM tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpNenhum;
    double vUnComLiq = 0;
    Currency vProdLiq;
    TcAtivSN cAtivSN = TcAtivSN::caNenhum;
    NFE_ASSIGN(TProd)
};

// Every variant of the ICMS group ("ICMS00" ... "ICMSSN900", "ICMSPart", "ICMSST").
struct TICMS {
    // One struct serves all the variants, so most members keep their defaults in a given item. CST
    // applies to the normal regime and CSOSN to Simples Nacional; both start at their "Vazio"
    // value, and the one that is filled tells which family the item uses.
    TOrigemMercadoria orig = TOrigemMercadoria::oeNacional;
    TCSTIcms CST = TCSTIcms::cstVazio;
    TCSOSNIcms CSOSN = TCSOSNIcms::csosnVazio;
    TDeterminacaoBaseIcms modBC = TDeterminacaoBaseIcms::dbiMargemValorAgregado;
    Currency pRedBC, vBC, pICMS, vICMS;
    TDeterminacaoBaseIcmsST modBCST = TDeterminacaoBaseIcmsST::dbisPrecoTabelado;
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    std::string UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    // Starts at a reason that has a code of its own ("1"), not at mdiNaoInformado. The starting
    // value therefore looks the same as a reason that was really given, so do not take it as proof
    // that vICMSDeson applies. motDesICMSST starts the same way.
    TMotivoDesoneracaoICMS motDesICMS = TMotivoDesoneracaoICMS::mdiTaxi;
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif, vBCFCP, pFCP, vFCP,
        vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet,
        vICMSSubstituto, vICMSSTDeson;
    TMotivoDesoneracaoICMS motDesICMSST = TMotivoDesoneracaoICMS::mdiTaxi;
    Currency pFCPDif, vFCPDif, vFCPEfet, adRemICMS, vICMSMono, qBCMono, adRemICMSReten, vICMSMonoReten, qBCMonoReten,
        pRedAdRem;
    TmotRedAdRem motRedAdRem = TmotRedAdRem::motTranspColetivo;
    Currency vICMSMonoOp, qBCMonoDif, adRemICMSDif, vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMonoRet;
    TIndicadorEx indDeduzDeson = TIndicadorEx::tieNenhum;
    std::string cBenefRBC;
    Currency vICMSPrevisto;
    NFE_ASSIGN(TICMS)
};

// IPI, PIS and COFINS are groups an item may leave out: Informado says the item has the group
// (the other members then hold what it says; without it they keep their defaults).
struct TIPI {
    // CST starts at ipi00, which is itself a real code. Without this flag an item that has no IPI
    // would look like one taxed with CST 00.
    bool Informado = false;
    std::string clEnq, CNPJProd, cSelo;
    int qSelo = 0;
    std::string cEnq;
    TCstIpi CST = TCstIpi::ipi00;
    // Two ways of charging share these members: base and rate (vBC, pIPI) or quantity and value
    // per unit (qUnid, vUnid). vIPI holds the result either way; with 10 units at 0.50 it should
    // be given as 5.00, since nothing here computes it.
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
    NFE_ASSIGN(TIPI)
};
struct TII { Currency vBc, vDespAdu, vII, vIOF; NFE_ASSIGN(TII) };
struct TPIS { bool Informado = false; TCSTPis CST = TCSTPis::pis01; Currency vBC, pPIS, vPIS, qBCProd, vAliqProd; NFE_ASSIGN(TPIS) };
struct TPISST {
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
    // ispNenhum is separate from ispPISSTNaoCompoe, so "not stated" and "not part of the total"
    // (code "0") remain different answers.
    TIndSomaPISST indSomaPISST = TIndSomaPISST::ispNenhum;
    NFE_ASSIGN(TPISST)
};
struct TCOFINS {
    bool Informado = false;
    TCSTCofins CST = TCSTCofins::cof01;
    Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
    NFE_ASSIGN(TCOFINS)
};
struct TCOFINSST {
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST = TIndSomaCOFINSST::iscNenhum;
    NFE_ASSIGN(TCOFINSST)
};
struct TISSQN {
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    std::string cListServ;
    // This indicator starts empty, but indISSRet, indISS and indIncentivo start at real answers
    // (iirSim, iiExigivel, iiSim). Code that fills the group should set each of them and not lean
    // on the defaults.
    TISSQNcSitTrib cSitTrib = TISSQNcSitTrib::ISSQNcSitTribVazio;
    Currency vDeducao, vOutro, vDescIncond, vDescCond;
    TindISSRet indISSRet = TindISSRet::iirSim;
    Currency vISSRet;
    TindISS indISS = TindISS::iiExigivel;
    std::string cServico;
    int cMun = 0, cPais = 0;
    std::string nProcesso;
    TindIncentivo indIncentivo = TindIncentivo::iiSim;
    NFE_ASSIGN(TISSQN)
};
struct TICMSUFDest {
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest,
        vICMSUFRemet;
    NFE_ASSIGN(TICMSUFDest)
};

struct TImposto {
    // The tax groups exist side by side although an item is charged either ICMS or ISSQN. IPI, PIS
    // and COFINS say through Informado whether they apply; for the others a reader has to look at
    // the contents.
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    TgIS ISel;
    TIBSCBS IBSCBS;
    NFE_ASSIGN(TImposto)
};

struct TobsItem { std::string xCampo, xTexto; NFE_ASSIGN(TobsItem) };

struct TDetCollectionItem {
    TProd Prod;
    TImposto Imposto;
    Currency pDevol, vIPIDevol;
    std::string infAdProd;
    // An item has at most one note of each kind, hence single members; the notes of the whole
    // document in TInfAdic are lists.
    TobsItem obsCont, obsFisco;
    Currency vItem;
    TDFeReferenciado DFeReferenciado;
    NFE_ASSIGN(TDetCollectionItem)
};
using TDetCollection = TFscObjectList<TDetCollectionItem>;

// ------------------------------------------------------- totals, transport, payments, ...

struct TICMSTot {
    // Totals are plain stored values. No method here adds up the items, so whoever changes Det
    // must bring these members into line again.
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd,
        vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib, vICMSMono, vICMSMonoReten,
        vICMSMonoRet, qBCMono, qBCMonoReten, qBCMonoRet;
    NFE_ASSIGN(TICMSTot)
};
struct TISSQNtot {
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    TDateTime dCompet = 0;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TRegTribISSQN cRegTrib = TRegTribISSQN::RTISSMicroempresaMunicipal;
    NFE_ASSIGN(TISSQNtot)
};
struct TretTrib { Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev; NFE_ASSIGN(TretTrib) };
struct TTotal {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    TISTot ISTot;
    TIBSCBSTot IBSCBSTot;
    // These two are double while ICMSTot.vNF is Currency, so round before comparing them.
    double vNFTot = 0, vProdLiqTot = 0;
    NFE_ASSIGN(TTotal)
};

struct TTransporta { std::string CNPJCPF, xNome, IE, xEnder, xMun, UF; NFE_ASSIGN(TTransporta) };
struct TretTransp {
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    std::string CFOP;
    int cMunFG = 0;
    NFE_ASSIGN(TretTransp)
};
struct TveicTransp { std::string placa, UF, RNTC; NFE_ASSIGN(TveicTransp) };
struct TReboqueCollectionItem { std::string placa, UF, RNTC; NFE_ASSIGN(TReboqueCollectionItem) };
using TReboqueCollection = TFscObjectList<TReboqueCollectionItem>;
struct TLacresCollectionItem { std::string nLacre; NFE_ASSIGN(TLacresCollectionItem) };
using TLacresCollection = TFscObjectList<TLacresCollectionItem>;
struct TVolCollectionItem {
    int qVol = 0;
    std::string esp, marca, nVol;
    Currency pesoL, pesoB;
    // Seals are nested in their volume, which is itself an item of Transp.Vol; clearing the
    // volumes drops their seals too.
    TLacresCollection Lacres;
    NFE_ASSIGN(TVolCollectionItem)
};
using TVolCollection = TFscObjectList<TVolCollectionItem>;
struct TTransp {
    // Starts as freight on the sender's account, code "0". A note without transport has to be set
    // to mfSemFrete ("9") explicitly.
    TModalidadeFrete modFrete = TModalidadeFrete::mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TReboqueCollection Reboque;
    std::string vagao, balsa;
    NFE_ASSIGN(TTransp)
};

struct TFat { std::string nFat; Currency vOrig, vDesc, vLiq; NFE_ASSIGN(TFat) };
struct TDupCollectionItem { std::string nDup; TDateTime dVenc = 0; Currency vDup; NFE_ASSIGN(TDupCollectionItem) };
using TDupCollection = TFscObjectList<TDupCollectionItem>;
struct TCobr { TFat Fat; TDupCollection Dup; NFE_ASSIGN(TCobr) };

struct TpagCollectionItem {
    // Starts at ipNenhum, unlike the document-wide Ide.indPag, which starts at ipVista.
    TIndicadorPagamento indPag = TIndicadorPagamento::ipNenhum;
    TTipoPagamento tPag = TTipoPagamento::fpDinheiro;
    // Free description of the payment. DescreverTipoPagamento prints it when tPag is fpOutro and
    // ignores it for the other kinds.
    std::string xPag;
    Currency vPag;
    TtpIntegra tpIntegra = TtpIntegra::tiNaoInformado;
    std::string CNPJ;
    TBandeiraCartao tBand = TBandeiraCartao::bcNaoInformado;
    std::string cAut;
    TDateTime dPag = 0;
    std::string CNPJPag, UFPag, CNPJReceb, idTermPag;
    NFE_ASSIGN(TpagCollectionItem)
};
// The payments, with the change given.
class TpagCollection : public TFscObjectList<TpagCollectionItem> {
public:
    Currency vTroco;
    // Hides the Assign of the list, which handles the items and knows nothing of vTroco; calling
    // the base version directly would leave the old change amount in place. Copying a whole TNFe
    // does not pass through here: it uses the assignment operator, which copies the change as
    // well.
    void Assign(const TpagCollection& s)
    {
        vTroco = s.vTroco;
        TFscObjectList<TpagCollectionItem>::Assign(s);
    }
};

struct TinfIntermed { std::string CNPJ, idCadIntTran; NFE_ASSIGN(TinfIntermed) };

struct TobsContCollectionItem { std::string xCampo, xTexto; NFE_ASSIGN(TobsContCollectionItem) };
using TobsContCollection = TFscObjectList<TobsContCollectionItem>;
struct TobsFiscoCollectionItem { std::string xCampo, xTexto; NFE_ASSIGN(TobsFiscoCollectionItem) };
using TobsFiscoCollection = TFscObjectList<TobsFiscoCollectionItem>;
struct TprocRefCollectionItem {
    std::string nProc;
    TIndicadorProcesso indProc = TIndicadorProcesso::ipSEFAZ;
    TtpAto tpAto = TtpAto::taNenhum;
    NFE_ASSIGN(TprocRefCollectionItem)
};
using TprocRefCollection = TFscObjectList<TprocRefCollectionItem>;
struct TInfAdic {
    std::string infAdFisco, infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
    NFE_ASSIGN(TInfAdic)
};

struct TExporta { std::string UFembarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho; NFE_ASSIGN(TExporta) };
struct TCompra { std::string xNEmp, xPed, xCont; NFE_ASSIGN(TCompra) };

struct TForDiaCollectionItem { int dia = 0; Currency qtde; NFE_ASSIGN(TForDiaCollectionItem) };
using TForDiaCollection = TFscObjectList<TForDiaCollectionItem>;
struct TDeducCollectionItem { std::string xDed; Currency vDed; NFE_ASSIGN(TDeducCollectionItem) };
using TDeducCollection = TFscObjectList<TDeducCollectionItem>;
struct Tcana {
    std::string safra, ref;
    TForDiaCollection fordia;
    // The totals are double while the daily qtde is Currency, so a sum of fordia should be
    // compared with them by tolerance, not by equality.
    double qTotMes = 0, qTotAnt = 0, qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
    NFE_ASSIGN(Tcana)
};

struct TinfNFeSupl { std::string qrCode, urlChave; NFE_ASSIGN(TinfNFeSupl) };
struct TinfRespTec {
    std::string CNPJ, xContato, email, fone;
    int idCSRT = 0;
    std::string hashCSRT;
    NFE_ASSIGN(TinfRespTec)
};
struct TdefensivoCollectionItem { std::string nReceituario, CPFRespTec; NFE_ASSIGN(TdefensivoCollectionItem) };
using TdefensivoCollection = TFscObjectList<TdefensivoCollectionItem>;
struct TguiaTransito {
    std::string UFGuia;
    TtpGuia tpGuia = TtpGuia::tpgNenhum;
    std::string serieGuia, nGuia;
    NFE_ASSIGN(TguiaTransito)
};
struct Tagropecuario { TdefensivoCollection defensivo; TguiaTransito guiaTransito; NFE_ASSIGN(Tagropecuario) };
struct TinfPAA { std::string CNPJPAA, SignatureValue, Modulus, Exponent; NFE_ASSIGN(TinfPAA) };

// ------------------------------------------------------------------------- document

struct TNFe {
    // Groups are held by value, so passing a TNFe by value duplicates each item and list in it;
    // hand it over by reference unless a separate copy is wanted.
    TinfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TpgtoVinc pgtoVinc;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    Tcana cana;
    TinfNFeSupl infNFeSupl;
    // Assign copies the signature and procNFe along with the rest. A note cloned as the start of a
    // new one still carries those of its source until they are cleared.
    TSignature signature;
    TProcDFe procNFe;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;
    TinfPAA infPAA;
    NFE_ASSIGN(TNFe)
};

#undef NFE_ASSIGN

} // namespace nfe
