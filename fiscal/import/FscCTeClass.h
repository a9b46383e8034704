// Document model of the CT-e family, layout 4.00: CT-e (model 57), CT-e OS (67), simplified
// CT-e (57, tpCTe 5 or 6) and GTV-e (64). One tree holds the groups of all four kinds; every
// group is a member held by value (never missing) and every repeated group is an owning list
// (New, Items, Count, Clear). Names follow the elements of the published layout.
//
// Value types: text (UTF-8, "" when absent), int32 (0), Currency for money (0), double for
// decimals (0), TDateTime for dates, date-times and times of day (0 = none).
#pragma once

#include "FscCTeConversao.h"

#include <FscDFeConversao.h>
#include <FscDFeRTC.h>
#include <FscObjectList.h>
#include <ProcDFe.h>
#include <currency.h>
#include <datetime.h>

#include <string>

namespace cte {

using dfe::TCSTIcms;
using dfe::TFscProcessoEmissao;
using dfe::TFscTipoAmbiente;
using dfe::TFscTipoEmissao;
using dfe::TFscTipoImpressao;
using dfe::TIndicador;
using dfe::TindIEDest;
using dfe::TModal;
using dfe::TtpPagAnt;
using dfe::TtpProp;
using dfe::TtpRegimeIBSCBS;
using dfe::TTipoCarroceria;
using dfe::TTipoNavegacao;
using dfe::TTipoRodado;
using dfe::TUnidCarga;
using dfe::TUnidMed;
using dfe::TUnidTransp;

template <class T>
using TLista = dfe::TFscObjectList<T>;

// ---------------------------------------------------------------- identification

struct TInfCTe {
    std::string Id;      // "CTe" + 44-digit key, as written
    double versao = 0;
};

struct TinfPercursoCollectionItem { std::string UFPer; };
using TinfPercursoCollection = TLista<TinfPercursoCollectionItem>;

struct TEndereco {
    std::string xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun;
    int CEP = 0;
    std::string UF;
    int cPais = 0;
    std::string xPais;
};

struct TEnderEmit {
    std::string xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun;
    int CEP = 0;
    std::string UF, fone;
};

struct TToma03 { TTomador Toma = TTomador::tmRemetente; };

struct TToma4 {
    TTomador toma = TTomador::tmRemetente;
    std::string CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderToma;
    std::string email;
};

struct TgMultaJuros {
    std::string chCTeRef;
    void Assign(const TgMultaJuros& s) { chCTeRef = s.chCTeRef; }
};

struct TIde {
    int cUF = 0, cCT = 0, CFOP = 0;
    std::string natOp;
    TFormaPagamento forPag = TFormaPagamento::fpPago;
    int modelo = 0, serie = 0, nCT = 0;
    TDateTime dhEmi = 0;
    TFscTipoImpressao tpImp = TFscTipoImpressao::tiSemGeracao;
    TFscTipoEmissao tpEmis = TFscTipoEmissao::teNormal;
    int cDV = 0;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    TTipoCTe tpCTe = TTipoCTe::tcNormal;
    TFscProcessoEmissao procEmi = TFscProcessoEmissao::peAplicativoContribuinte;
    std::string verProc;
    TIndicador indGlobalizado = TIndicador::tiNao;
    std::string refCTe;
    int cMunEnv = 0;
    std::string xMunEnv, UFEnv;
    TModal modal = TModal::mdRodoviario;
    TTipoServico tpServ = TTipoServico::tsNormal;
    int cMunIni = 0;
    std::string xMunIni, UFIni;
    int cMunFim = 0;
    std::string xMunFim, UFFim;
    TRetira retira = TRetira::rtSim;
    std::string xDetRetira;
    TindIEDest indIEToma = TindIEDest::inContribuinte;
    TDateTime dhSaidaOrig = 0, dhChegadaDest = 0;
    TToma03 toma03;
    TToma4 toma4;
    TinfPercursoCollection infPercurso;
    TDateTime dhCont = 0;
    std::string xJust;
    dfe::TgCompraGovReduzido gCompraGov;
    TtpPagAnt tpPagAnt = TtpPagAnt::tpaNenhum;
    dfe::TgPagAntecipado gPagAntecipado;
    TgMultaJuros gMultaJuros;
};

// ---------------------------------------------------------------- complement

struct TPassCollectionItem { std::string xPass; };
struct TFluxo {
    std::string xOrig;
    TLista<TPassCollectionItem> pass;
    std::string xDest, xRota;
};

struct TSemData { TTipoDataPeriodo tpPer = TTipoDataPeriodo::tdSemData; };
struct TComData { TTipoDataPeriodo tpPer = TTipoDataPeriodo::tdSemData; TDateTime dProg = 0; };
struct TNoPeriodo { TTipoDataPeriodo tpPer = TTipoDataPeriodo::tdSemData; TDateTime dIni = 0, dFim = 0; };
struct TSemHora { TTipoHorarioIntervalo tpHor = TTipoHorarioIntervalo::thSemHorario; };
struct TComHora { TTipoHorarioIntervalo tpHor = TTipoHorarioIntervalo::thSemHorario; TDateTime hProg = 0; };
struct TNoInter { TTipoHorarioIntervalo tpHor = TTipoHorarioIntervalo::thSemHorario; TDateTime hIni = 0, hFim = 0; };

struct TEntrega {
    TTipoDataPeriodo TipoData = TTipoDataPeriodo::tdSemData;
    TTipoHorarioIntervalo TipoHora = TTipoHorarioIntervalo::thSemHorario;
    TSemData semData;
    TComData comData;
    TNoPeriodo noPeriodo;
    TSemHora semHora;
    TComHora comHora;
    TNoInter noInter;
};

struct TObsContCollectionItem { std::string xCampo, xTexto; };
using TObsContCollection = TLista<TObsContCollectionItem>;

struct TCompl {
    std::string xCaracAd, xCaracSer, xEmi;
    TFluxo fluxo;
    TEntrega Entrega;
    std::string origCalc, destCalc, xObs;
    TObsContCollection ObsCont, ObsFisco;
};

// ---------------------------------------------------------------- parties

struct TEmit {
    std::string CNPJ, IE, IEST, xNome, xFant;
    TEnderEmit enderEmit;
    TCRT CRT = TCRT::crtNenhum;
    std::string ISUFEmit;
    TtpRegimeIBSCBS tpRegimeIBSCBS = TtpRegimeIBSCBS::trNenhum;
};

struct TLocColeta {
    std::string CNPJCPF, xNome, xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun, UF;
};
using TLocEnt = TLocColeta;

struct TToma {
    std::string CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderToma;
    std::string email;
    TTomador Toma = TTomador::tmRemetente;
    TindIEDest indIEToma = TindIEDest::inContribuinte;
    std::string ISUF;
};

struct TRem {
    std::string CNPJCPF, IE, xNome, xFant, fone;
    TEndereco enderReme;
    std::string email;
    TLocColeta locColeta;
};

struct TExped {
    std::string CNPJCPF, IE, xNome, fone;
    TEndereco enderExped;
    std::string email;
};

struct TReceb {
    std::string CNPJCPF, IE, xNome, fone;
    TEndereco enderReceb;
    std::string email;
};

struct TDest {
    std::string CNPJCPF, IE, xNome, fone, ISUF;
    TEndereco enderDest;
    std::string email;
    TLocEnt locEnt;
};

// ---------------------------------------------------------------- values and taxes

struct TCompCollectionItem { std::string xNome; Currency vComp; };
using TCompCollection = TLista<TCompCollectionItem>;

struct TVPrest {
    Currency vTPrest, vTPrestLiq, vRec;
    TCompCollection Comp;
};

struct TCST00 { TCSTIcms CST = TCSTIcms::cstVazio; Currency vBC, pICMS, vICMS; };
struct TCST20 { TCSTIcms CST = TCSTIcms::cstVazio; Currency pRedBC, vBC, pICMS, vICMS; double vICMSDeson = 0; std::string cBenef; };
struct TCST45 { TCSTIcms CST = TCSTIcms::cstVazio; double vICMSDeson = 0; std::string cBenef; };
struct TCST60 { TCSTIcms CST = TCSTIcms::cstVazio; Currency vBCSTRet, vICMSSTRet, pICMSSTRet, vCred; double vICMSDeson = 0; std::string cBenef; };
struct TCST90 { TCSTIcms CST = TCSTIcms::cstVazio; Currency pRedBC, vBC, pICMS, vICMS, vCred; double vICMSDeson = 0; std::string cBenef; };
struct TICMSOutraUF { TCSTIcms CST = TCSTIcms::cstVazio; Currency pRedBCOutraUF, vBCOutraUF, pICMSOutraUF, vICMSOutraUF; double vICMSDeson = 0; std::string cBenef; };
struct TICMSSN { TCSTIcms CST = TCSTIcms::cstVazio; int indSN = 0; };
struct TgICMSPrevistoPagtoAntecip { double vICMSPrevisto = 0; };

struct TICMS {
    TCSTIcms SituTrib = TCSTIcms::cstVazio;
    TCST00 ICMS00;
    TCST20 ICMS20;
    TCST45 ICMS45;
    TCST60 ICMS60;
    TCST90 ICMS90;
    TICMSOutraUF ICMSOutraUF;
    TICMSSN ICMSSN;
    TgICMSPrevistoPagtoAntecip gICMSPrevistoPagtoAntecip;
};

struct TICMSUFFim { Currency vBCUFFim, pFCPUFFim, pICMSUFFim, pICMSInter, pICMSInterPart, vFCPUFFim, vICMSUFFim, vICMSUFIni; };
struct TinfTribFed { Currency vPIS, vCOFINS, vIR, vINSS, vCSLL; };

struct TImp {
    TICMS ICMS;
    Currency vTotTrib;
    std::string infAdFisco;
    TICMSUFFim ICMSUFFim;
    TinfTribFed infTribFed;
    dfe::TIBSCBS IBSCBS;
    double vTotDFe = 0;
};

// ---------------------------------------------------------------- normal content

struct TInfQCollectionItem { TUnidMed cUnid = TUnidMed::uM3; std::string tpMed; Currency qCarga; };

struct TInfCarga {
    Currency vCarga;
    std::string proPred, xOutCat;
    TLista<TInfQCollectionItem> infQ;
    Currency vCargaAverb;
};

struct TLacreCollectionItem { std::string nLacre; };
using TLacreCollection = TLista<TLacreCollectionItem>;

struct TinfUnidCargaCollectionItem {
    TUnidCarga tpUnidCarga = TUnidCarga::ucContainer;
    std::string idUnidCarga;
    TLacreCollection lacUnidCarga;
    double qtdRat = 0;
};
using TinfUnidCargaCollection = TLista<TinfUnidCargaCollectionItem>;

struct TinfUnidTranspCollectionItem {
    TUnidTransp tpUnidTransp = TUnidTransp::utRodoTracao;
    std::string idUnidTransp;
    TLacreCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
using TinfUnidTranspCollection = TLista<TinfUnidTranspCollectionItem>;

struct TInfNFCollectionItem {
    std::string nRoma, nPed;
    TModeloNF modelo = TModeloNF::moNF011AAvulsa;
    std::string serie, nDoc;
    TDateTime dEmi = 0;
    Currency vBC, vICMS, vBCST, vST, vProd, vNF;
    int nCFOP = 0;
    Currency nPeso;
    std::string PIN;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFCollection = TLista<TInfNFCollectionItem>;

struct TInfNFeCollectionItem {
    std::string chave, PIN;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};
using TInfNFeCollection = TLista<TInfNFeCollectionItem>;

struct TInfOutrosCollectionItem {
    TTipoDocumento tpDoc = TTipoDocumento::tdDeclaracao;
    std::string descOutros, nDoc;
    TDateTime dEmi = 0;
    Currency vDocFisc;
    TDateTime dPrev = 0;
    TinfUnidTranspCollection infUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
};

struct TInfDCeCollectionItem { std::string chave; };

struct TInfDoc {
    TInfNFCollection infNF;
    TInfNFeCollection infNFe;
    TLista<TInfOutrosCollectionItem> infOutros;
    TLista<TInfDCeCollectionItem> infDCe;
};

struct TIdDocAntPapCollectionItem {
    TTipoDocumentoAnterior tpDoc = TTipoDocumentoAnterior::daCTRC;
    std::string serie, subser, nDoc;
    TDateTime dEmi = 0;
};
struct TIdDocAntEleCollectionItem { std::string chave, chCTe; };
struct TIdDocAntCollectionItem {
    TLista<TIdDocAntPapCollectionItem> idDocAntPap;
    TLista<TIdDocAntEleCollectionItem> idDocAntEle;
};
struct TEmiDocAntCollectionItem {
    std::string CNPJCPF, IE, UF, xNome;
    TLista<TIdDocAntCollectionItem> idDocAnt;
};
struct TDocAnt { TLista<TEmiDocAntCollectionItem> emiDocAnt; };

struct TSegCollectionItem {
    TRspSeg respSeg = TRspSeg::rsRemetente;
    std::string xSeg, nApol, nAver;
    Currency vCarga;
};

struct TPeriCollectionItem {
    std::string nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo, pontoFulgor, qTotEmb;
    TpUniMed uniAP = TpUniMed::umKG;
};
using TPeriCollection = TLista<TPeriCollectionItem>;

struct TVeicNovosCollectionItem {
    std::string chassi, cCor, xCor, cMod;
    Currency vUnit, vFrete;
};

struct TFat { std::string nFat; Currency vOrig, vDesc, vLiq; };
struct TDupCollectionItem { std::string nDup; TDateTime dVenc = 0; Currency vDup; };
struct TCobr {
    TFat fat;
    TLista<TDupCollectionItem> dup;
};

struct TRefNF {
    std::string CNPJCPF, modelo, serie;
    int subserie = 0, nro = 0;
    Currency valor;
    TDateTime dEmi = 0;
};
struct TTomaICMS { std::string refNFe; TRefNF refNF; std::string refCte; };
struct TTomaNaoICMS { std::string refCteAnu; };
struct TInfCteSub {
    std::string chCte, refCteAnu;
    TTomaICMS tomaICMS;
    TTomaNaoICMS tomaNaoICMS;
    TIndicador indAlteraToma = TIndicador::tiNao;
};

struct TInfGlobalizado { std::string xObs; };
struct TInfCTeMultimodalCollectionItem { std::string chCTeMultimodal; };
struct TInfServVinc { TLista<TInfCTeMultimodalCollectionItem> infCTeMultimodal; };
struct TInfServico { std::string xDescServ; Currency qCarga; };

struct TinfDocRefCollectionItem {
    std::string nDoc, serie, subserie;
    TDateTime dEmi = 0;
    Currency vDoc;
    std::string chBPe;
};

struct TinfGTVeCompCollectionItem { TtpComp tpComp = TtpComp::tcCustodia; Currency vComp; std::string xComp; };
struct TinfGTVeCollectionItem {
    std::string chCTe;
    TLista<TinfGTVeCompCollectionItem> Comp;
};

// ---------------------------------------------------------------- modal groups

struct TEmiOCC { std::string CNPJ, cInt, IE, UF, fone; };
struct TOccCollectionItem {
    std::string serie;
    int nOcc = 0;
    TDateTime dEmi = 0;
    TEmiOCC emiOcc;
};
struct TValePedCollectionItem { std::string CNPJForn, nCompra, CNPJPg; Currency vValePed; };
struct TProp {
    std::string CNPJCPF, RNTRC, xNome, IE, UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};
struct TVeicCollectionItem {
    std::string cInt, RENAVAM, placa;
    int tara = 0, capKG = 0, capM3 = 0;
    TTipoPropriedade tpProp = TTipoPropriedade::tpProprio;
    TTipoVeiculo tpVeic = TTipoVeiculo::tvTracao;
    TTipoRodado tpRod = TTipoRodado::trNaoAplicavel;
    TTipoCarroceria tpCar = TTipoCarroceria::tcNaoAplicavel;
    std::string UF;
    TProp Prop;
};
struct TMotoCollectionItem { std::string xNome, CPF; };

struct TRodo {
    std::string RNTRC;
    TDateTime dPrev = 0;
    TLotacao lota = TLotacao::ltNao;
    std::string CIOT;
    TLista<TOccCollectionItem> occ;
    TLista<TValePedCollectionItem> valePed;
    TLista<TVeicCollectionItem> veic;
    TLacreCollection lacRodo;
    TLista<TMotoCollectionItem> moto;
};

struct TPropOS {
    std::string CNPJCPF, TAF, NroRegEstadual, xNome, IE, UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};
struct TVeicOS {
    std::string placa, RENAVAM;
    TPropOS prop;
    std::string UF;
};
struct TinfFretamento {
    TtpFretamento tpFretamento = TtpFretamento::tfNenhum;
    TDateTime dhViagem = 0;
};
struct TRodoOS {
    std::string TAF, NroRegEstadual;
    TVeicOS veic;
    TinfFretamento infFretamento;
};

struct TTarifa { std::string CL, cTar; Currency vTar; };
struct TpInfManuCollectionItem { TpInfManu nInfManu = TpInfManu::imCEEAV; };
struct TNatCarga {
    std::string xDime;
    TLista<TpInfManuCollectionItem> cinfManu;
    std::string cIMP;
};
struct TAereo {
    int nMinu = 0;
    std::string nOCA;
    TDateTime dPrevAereo = 0;
    std::string xLAgEmi, IdT;
    TTarifa tarifa;
    TNatCarga natCarga;
    TPeriCollection peri;
};

struct TBalsaCollectionItem { std::string xBalsa; };
struct TInfNFAquavCollectionItem { std::string serie, nDoc; double unidRat = 0; };
struct TInfNFeAquavCollectionItem { std::string chave; double unidRat = 0; };
struct TInfDocAquav {
    TLista<TInfNFAquavCollectionItem> infNF;
    TLista<TInfNFeAquavCollectionItem> infNFe;
};
struct TdetContCollectionItem {
    std::string nCont;
    TLacreCollection Lacre;
    TInfDocAquav infDoc;
};
struct TAquav {
    Currency vPrest, vAFRMM;
    std::string nBooking, nCtrl, xNavio;
    TLista<TBalsaCollectionItem> balsa;
    std::string nViag;
    TDirecao direc = TDirecao::drNorte;
    std::string prtEmb, prtTrans, prtDest;
    TTipoNavegacao tpNav = TTipoNavegacao::tnInterior;
    std::string irin;
    TLista<TdetContCollectionItem> detCont;
};

struct TTrafMut {
    TTrafegoMutuo respFat = TTrafegoMutuo::tmOrigem, ferrEmi = TTrafegoMutuo::tmOrigem;
    Currency vFrete;
    std::string chCTeFerroOrigem;
};
struct TEnderFerro {
    std::string xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun;
    int CEP = 0;
    std::string UF;
};
struct TFerroEnvCollectionItem {
    std::string CNPJ, cInt, IE, xNome;
    TEnderFerro enderFerro;
};
struct TDetVagCollectionItem {
    int nVag = 0;
    Currency cap;
    std::string tpVag;
    Currency pesoR, pesoBC;
};
struct TFerrov {
    TTipoTrafego tpTraf = TTipoTrafego::ttProprio;
    TTrafMut trafMut;
    std::string fluxo, idTrem;
    Currency vFrete;
    TLista<TFerroEnvCollectionItem> ferroEnv;
    TLista<TDetVagCollectionItem> detVag;
};

struct TDuto {
    Currency vTar;
    TDateTime dIni = 0, dFim = 0;
    TclassDuto classDuto = TclassDuto::tcdNenhum;
    TtpContratacao tpContratacao = TtpContratacao::tcNenhum;
    std::string codPontoEntrada, codPontoSaida, nContrato;
};

struct TMultimodal {
    std::string COTM;
    TindNegociavel indNegociavel = TindNegociavel::inNaoNegociavel;
    std::string xSeg, CNPJ, nApol, nAver;
};

struct TInfCTeNorm {
    TInfCarga infCarga;
    TInfDoc infDoc;
    TDocAnt docAnt;
    TLista<TSegCollectionItem> seg;
    TRodo rodo;
    TRodoOS rodoOS;
    TAereo aereo;
    TAquav aquav;
    TFerrov ferrov;
    TDuto duto;
    TMultimodal multimodal;
    TPeriCollection peri;
    TLista<TVeicNovosCollectionItem> veicNovos;
    TCobr cobr;
    TInfCteSub infCteSub;
    TInfGlobalizado infGlobalizado;
    TInfServVinc infServVinc;
    TInfServico infServico;
    TLista<TinfDocRefCollectionItem> infDocRef;
    std::string refCTeCanc;
    TLista<TinfGTVeCollectionItem> infGTVe;
};

// ---------------------------------------------------------------- rest of the root

struct TInfCteComp { std::string chave; };
struct TInfCteCompCollectionItem { std::string chCTe; };
struct TInfCteAnu { std::string chCTe; TDateTime dEmi = 0; };
struct TautXMLCollectionItem { std::string CNPJCPF; };
struct TinfRespTec {
    std::string CNPJ, xContato, email, fone;
    int idCSRT = 0;
    std::string hashCSRT;
};
struct TinfCTeSupl { std::string qrCodCTe; };

struct TinfEspecieCollectionItem {
    TEspecie tpEspecie = TEspecie::teNumerario;
    double vEspecie = 0;
    TtpNumerario tpNumerario = TtpNumerario::tnNacional;
    std::string xMoedaEstr;
};
struct TinfVeiculoCollectionItem { std::string placa, UF, RNTRC; };
struct TdetGTV {
    TLista<TinfEspecieCollectionItem> infEspecie;
    double qCarga = 0;
    TLista<TinfVeiculoCollectionItem> infVeiculo;
};

struct TinfNFeTranspParcialCollectionItem { std::string chNFe; };
struct TinfDocAntCollectionItem {
    std::string chCTe;
    TtpPrest tpPrest = TtpPrest::tpTotal;
    TLista<TinfNFeTranspParcialCollectionItem> infNFeTranspParcial;
};
struct TdetCollectionItem {
    int cMunIni = 0;
    std::string xMunIni;
    int cMunFim = 0;
    std::string xMunFim;
    Currency vPrest, vPrestLiq, vRec;
    TCompCollection Comp;
    dfe::TIBSCBS IBSCBS;
    TInfNFeCollection infNFe;
    TLista<TinfDocAntCollectionItem> infdocAnt;
};

struct TinfModal {
    TRodo rodo;
    TAereo aereo;
    TAquav aquav;
};

struct Ttotal {
    Currency vTPrest, vTPrestLiq, vTRec;
    dfe::TIBSCBSTot IBSCBSTot;
};

// The document.
class TCTe {
public:
    TInfCTe infCTe;
    TIde ide;
    TCompl Compl;   // "compl" (a reserved word in C++)
    TEmit emit;
    TToma toma;
    TRem rem;
    TExped exped;
    TReceb receb;
    TDest dest;
    TVPrest vPrest;
    TImp imp;
    TInfCTeNorm infCTeNorm;
    TInfCteComp infCteComp;
    TLista<TInfCteCompCollectionItem> infCteComp10;
    TInfCteAnu infCteAnu;
    TLista<TautXMLCollectionItem> autXML;
    TinfRespTec infRespTec;
    TinfCTeSupl infCTeSupl;
    TEnderEmit origem;
    TEnderEmit destino;
    TdetGTV detGTV;
    TInfCarga infCarga;
    TLista<TdetCollectionItem> det;
    TinfModal infModal;
    TCobr cobr;
    TInfCteSub infCteSub;
    Ttotal total;
    dfe::TpgtoVinc pgtoVinc;
    dfe::TProcDFe procCTe;
    dfe::TSignature signature;
};

} // namespace cte
