// Document model of the transport manifest (MDF-e, model 58, layout 3.00). Groups are members
// held by value (never missing); repeated groups are owning lists (New, Items, Count, Clear).
// Names follow the elements of the published layout. The payment group serves the events too.
#pragma once

#include "FscMDFeConversao.h"

#include <FscDFeConversao.h>
#include <FscObjectList.h>
#include <ProcDFe.h>
#include <datetime.h>

#include <string>

namespace mdfe {

using dfe::TFscProcessoEmissao;
using dfe::TFscTipoAmbiente;
using dfe::TFscTipoEmissao;
using dfe::TIndicador;
using dfe::TIndicadorEx;
using dfe::TtpProp;
using dfe::TTipoCarroceria;
using dfe::TTipoNavegacao;
using dfe::TTipoRodado;
using dfe::TUnidCarga;
using dfe::TUnidMed;
using dfe::TUnidTransp;

// Repeated groups below use this list, which owns its items: they live and die with the group that
// holds them, and an absent group is just a list with Count() 0.
template <class T>
using TLista = dfe::TFscObjectList<T>;

struct TinfMDFe {
    // Kept as text with its prefix; TManifesto::NumID filters the key out of it.
    std::string Id;   // "MDFe" + 44-digit key, as written
    // 0 until set; TManifestos::Add fills it from the configured layout version.
    double versao = 0;
};

struct TinfMunCarregaCollectionItem { int cMunCarrega = 0; std::string xMunCarrega; };
struct TinfPercursoCollectionItem { std::string UFPer; };

// The starting values are what remains when neither the program nor the XML supplies a field, so a
// default cannot be told from the same value given on purpose.
struct TIde {
    int cUF = 0;
    // A model created on its own starts in production; TManifestos::Add replaces this with the
    // configured environment, whose own default is homologation.
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    TTpEmitenteMDFe tpEmit = TTpEmitenteMDFe::teTransportadora;
    TTransportadorMDFe tpTransp = TTransportadorMDFe::ttNenhum;
    // Empty in a bare model; TManifestos::Add writes "58".
    std::string modelo;
    // Held as numbers, so leading zeros are lost: a cMDF of 00001234 is kept as 1234 and must be
    // padded again wherever the fixed width matters.
    int serie = 0, nMDF = 0, cMDF = 0, cDV = 0;
    TModalMDFe modal = TModalMDFe::moRodoviario;
    // A date starts at 0, which is how one that was never filled reads.
    TDateTime dhEmi = 0;
    TFscTipoEmissao tpEmis = TFscTipoEmissao::teNormal;
    TFscProcessoEmissao procEmi = TFscProcessoEmissao::peAplicativoContribuinte;
    std::string verProc, UFIni, UFFim;
    TLista<TinfMunCarregaCollectionItem> infMunCarrega;
    TLista<TinfPercursoCollectionItem> infPercurso;
    TDateTime dhIniViagem = 0;
    // Both indicators start at no, so a missing element and an explicit no look alike.
    TIndicador indCanalVerde = TIndicador::tiNao;
    TIndicador indCarregaPosterior = TIndicador::tiNao;
};

struct TenderEmit {
    std::string xLgr, nro, xCpl, xBairro;
    int cMun = 0;
    std::string xMun;
    // A number, so the postal code 01310100 is held as 1310100 and needs padding to eight digits
    // when shown.
    int CEP = 0;
    std::string UF, fone, email;
};

struct Temit {
    // One text for either document: a CNPJ has 14 digits and a CPF 11, so the length tells them
    // apart, and text keeps the leading zeros.
    std::string CNPJCPF, IE, xNome, xFant;
    TenderEmit enderEmit;
};

struct TinfCIOTCollectionItem { std::string CIOT, CNPJCPF; };
struct TinfContrato { std::string NroContrato; double vContratoGlobal = 0; };
struct TinfContratanteCollectionItem {
    // A foreign party has its own field beside CNPJCPF; the struct does not stop both from being
    // filled.
    std::string xNome, CNPJCPF, idEstrangeiro;
    TinfContrato infContrato;
};

struct TdispCollectionItem {
    std::string CNPJForn, CNPJPg, nCompra;
    double vValePed = 0;
    // Starts at the "none" value, so a type that was not given can be recognised, unlike enums
    // here that start at a real choice.
    TtpValePed tpValePed = TtpValePed::tvpNenhum;
};
// Used in two places, Trodo and TinfANTT. They are separate objects: filling one leaves the other
// empty.
struct TvalePed {
    TLista<TdispCollectionItem> disp;
    TcategCombVeic categCombVeic = TcategCombVeic::tcNenhum;
};

// A new item already says toll voucher, so set tpComp even when the component is something else
// and xComp describes it.
struct TCompCollectionItem { TComp tpComp = TComp::tcValePedagio; double vComp = 0; std::string xComp; };
struct TInfPrazoCollectionItem { int nParcela = 0; TDateTime dVenc = 0; double vParcela = 0; };
// Bank and branch codes are texts, which keeps zeros such as those of "001".
struct TinfBanc { std::string codBanco, codAgencia, CNPJIPEF, PIX; };

struct TinfPagCollectionItem {
    std::string xNome, CNPJCPF, idEstrangeiro;
    TLista<TCompCollectionItem> Comp;
    double vContrato = 0;
    TIndicador indAltoDesemp = TIndicador::tiNao;
    // Starts as payment at sight, which agrees with an empty infPrazo; when instalments are added
    // this has to change with them.
    TIndPag indPag = TIndPag::ipVista;
    double vAdiant = 0;
    TIndicador indAntecipaAdiant = TIndicador::tiNao;
    TLista<TInfPrazoCollectionItem> infPrazo;
    TtpAntecip tpAntecip = TtpAntecip::taNenhum;
    TinfBanc infBanc;
};
using TinfPagCollection = TLista<TinfPagCollectionItem>;

struct TinfANTT {
    std::string RNTRC;
    TLista<TinfCIOTCollectionItem> infCIOT;
    TLista<TinfContratanteCollectionItem> infContratante;
    TvalePed valePed;
    TinfPagCollection infPag;
};

// Shared by the traction vehicle and the trailers. It is present even when no owner was given, so
// look for an empty CNPJCPF or xNome; tpProp proves nothing, as it starts at a real value.
struct Tprop {
    std::string CNPJCPF, RNTRC, xNome, IE, UF;
    TtpProp tpProp = TtpProp::tpTACAgregado;
};
struct TcondutorCollectionItem { std::string xNome, CPF; };

// Exactly one per manifest, held by value. The drivers hang from this vehicle and not from the
// trailers.
struct TveicTracao {
    std::string cInt, placa, RENAVAM;
    int tara = 0, capKG = 0, capM3 = 0;
    Tprop prop;
    TLista<TcondutorCollectionItem> condutor;
    TTipoRodado tpRod = TTipoRodado::trNaoAplicavel;
    TTipoCarroceria tpCar = TTipoCarroceria::tcNaoAplicavel;
    std::string UF;
};
// The fields of the traction vehicle without the drivers and the wheel type, so a change to the
// common ones usually belongs in both structs.
struct TveicReboqueCollectionItem {
    std::string cInt, placa, RENAVAM;
    int tara = 0, capKG = 0, capM3 = 0;
    Tprop prop;
    TTipoCarroceria tpCar = TTipoCarroceria::tcNaoAplicavel;
    std::string UF;
};

// The same seal type serves four levels: the road group, the transport units, the cargo units and
// the manifest as a whole.
struct TlacresCollectionItem { std::string nLacre; };
using TlacresCollection = TLista<TlacresCollectionItem>;

struct Trodo {
    // RNTRC and CIOT also occur under infANTT, where CIOT is a list; the two places are not kept
    // in step.
    std::string RNTRC, CIOT;
    TinfANTT infANTT;
    TveicTracao veicTracao;
    TLista<TveicReboqueCollectionItem> veicReboque;
    TvalePed valePed;
    std::string codAgPorto;
    TlacresCollection lacRodo;
};

struct Taereo {
    std::string nac, matr, nVoo, cAerEmb, cAerDes;
    TDateTime dVoo = 0;
};

struct TinfTermCarregCollectionItem { std::string cTermCarreg, xTermCarreg; };
struct TinfTermDescarregCollectionItem { std::string cTermDescarreg, xTermDescarreg; };
struct TinfEmbCombCollectionItem { std::string cEmbComb, xBalsa; };
// The unit type starts as container, so an empty idUnidCargaVazia is the better sign of an
// unfilled item.
struct TinfUnidCargaVaziaCollectionItem { std::string idUnidCargaVazia; TUnidCarga tpUnidCargaVazia = TUnidCarga::ucContainer; };
struct TinfUnidTranspVaziaCollectionItem { std::string idUnidTranspVazia; TUnidTransp tpUnidTranspVazia = TUnidTransp::utRodoTracao; };

struct Taquav {
    std::string CNPJAgeNav, irin, tpEmb, cEmbar, xEmbar, nViagem, cPrtEmb, cPrtDest, prtTrans;
    TTipoNavegacao tpNav = TTipoNavegacao::tnInterior;
    TLista<TinfTermCarregCollectionItem> infTermCarreg;
    TLista<TinfTermDescarregCollectionItem> infTermDescarreg;
    TLista<TinfEmbCombCollectionItem> infEmbComb;
    TLista<TinfUnidCargaVaziaCollectionItem> infUnidCargaVazia;
    TLista<TinfUnidTranspVaziaCollectionItem> infUnidTranspVazia;
    std::string MMSI;
};

struct TvagCollectionItem {
    double pesoBC = 0, pesoR = 0;
    std::string tpVag, serie;
    int nVag = 0, nSeq = 0;
    double TU = 0;
};
struct Tferrov {
    std::string xPref;
    TDateTime dhTrem = 0;
    std::string xOri, xDest;
    // A figure of its own that does not follow vag.Count(); whoever adds wagons sets it as well.
    int qVag = 0;
    TLista<TvagCollectionItem> vag;
};

struct TinfUnidCargaCollectionItem {
    TUnidCarga tpUnidCarga = TUnidCarga::ucContainer;
    std::string idUnidCarga;
    TlacresCollection lacUnidCarga;
    double qtdRat = 0;
};
using TinfUnidCargaCollection = TLista<TinfUnidCargaCollectionItem>;
// Nests one level further: a transport unit holds its seals and its cargo units, and each of those
// holds seals again. The five kinds of document below use this same tree.
struct TinfUnidTranspCollectionItem {
    TUnidTransp tpUnidTransp = TUnidTransp::utRodoTracao;
    std::string idUnidTransp;
    TlacresCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0;
};
using TinfUnidTranspCTeCollection = TLista<TinfUnidTranspCollectionItem>;

// The quantities are texts here, kept as written, so they must be parsed before any sum.
struct TPeriCollectionItem { std::string nONU, xNomeAE, xClaRisco, grEmb, qTotProd, qVolTipo; };
using TPeriCTeCollection = TLista<TPeriCollectionItem>;

struct TinfEntregaParcial { double qtdTotal = 0, qtdParcial = 0; };
struct TinfNFePrestParcialCollectionItem { std::string chNFe; };

struct TinfCTeCollectionItem {
    // The access key is text because its 44 digits fit no integer type; a 64-bit one stops at 19
    // or 20.
    std::string chCTe, SegCodBarra, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
    TinfEntregaParcial infEntregaParcial;
    // The extended indicator starts at "none", so here, unlike with TIndicador, a missing element
    // differs from an explicit no.
    TIndicadorEx indPrestacaoParcial = TIndicadorEx::tieNenhum;
    TLista<TinfNFePrestParcialCollectionItem> infNFePrestParcial;
};
// Has no access key: number, series and subseries identify it. It has no dangerous goods list
// either.
struct TinfCTCollectionItem {
    std::string nCT;
    int serie = 0, subser = 0;
    TDateTime dEmi = 0;
    double vCarga = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
struct TinfNFeCollectionItem {
    std::string chNFe, SegCodBarra, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};
// A document without an access key, known by its issuer's CNPJ, number and series.
struct TinfNFCollectionItem {
    std::string CNPJ, UF;
    int nNF = 0, serie = 0;
    TDateTime dEmi = 0;
    double vNF = 0;
    int PIN = 0;
    TinfUnidTranspCTeCollection infUnidTransp;
};
struct TinfMDFeTranspCollectionItem {
    std::string chMDFe, indReentrega;
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;
};

// Documents are filed under the city where they are unloaded, so finding or counting them takes a
// loop over the cities: two cities with 3 and 2 NF-e give 5 for the total.
struct TinfMunDescargaCollectionItem {
    int cMunDescarga = 0;
    std::string xMunDescarga;
    TLista<TinfCTeCollectionItem> infCTe;
    TLista<TinfCTCollectionItem> infCT;
    TLista<TinfNFeCollectionItem> infNFe;
    TLista<TinfNFCollectionItem> infNF;
    TLista<TinfMDFeTranspCollectionItem> infMDFeTransp;
};
struct TinfDoc { TLista<TinfMunDescargaCollectionItem> infMunDescarga; };

struct TAverCollectionItem { std::string nAver; };
struct TSegCollectionItem {
    TRspSegMDFe respSeg = TRspSegMDFe::rsEmitente;
    // Two parties share this line: CNPJCPF belongs to whoever respSeg names as responsible, CNPJ
    // to the insurer in xSeg.
    std::string CNPJCPF, xSeg, CNPJ, nApol;
    TLista<TAverCollectionItem> aver;
};

struct Ttot {
    // Plain fields that are not worked out from infDoc, so adding or removing a document means
    // updating them too.
    int qCTe = 0, qCT = 0, qNFe = 0, qNF = 0, qMDFe = 0;
    double vCarga = 0;
    // Starts at cubic metres, so a cargo given by weight needs the unit set along with qCarga.
    TUnidMed cUnid = TUnidMed::uM3;
    double qCarga = 0;
};

struct TautXMLCollectionItem { std::string CNPJCPF; };
struct TinfAdic { std::string infAdFisco, infCpl; };
struct TinfRespTec {
    std::string CNPJ, xContato, email, fone;
    int idCSRT = 0;
    std::string hashCSRT;
};
struct TinfMDFeSupl { std::string qrCodMDFe; };

// Zeros mean not filled, which makes a true 0, 0 position indistinguishable from a missing one;
// CEP loses its leading zeros as in TenderEmit.
struct TinfLocal { int CEP = 0; double latitude = 0, longitude = 0; };
struct TprodPred {
    TCarga tpCarga = TCarga::tcGranelSolido;
    std::string xProd, cEAN, NCM;
    TinfLocal infLocalCarrega, infLocalDescarrega;
};

// Qt's "emit" keyword macro would erase the issuer member's name where a Qt header came first.
#ifdef emit
#pragma push_macro("emit")
#undef emit
#define QV_MDFE_RESTAURAR_EMIT
#endif
// Each TManifesto owns one through a unique_ptr, and its reader keeps the address, so the object
// must not be replaced by another while that reader lives.
class TMDFe {
public:
    TinfMDFe infMDFe;
    TIde Ide;
    // The macro returns after this class, so code that uses this member where Qt's macro is active
    // has to deal with it too: d.emit.xNome would turn into d..xNome.
    Temit emit;
    // The groups of the four transport modes always exist; Ide.modal says which one applies, and
    // it starts as road.
    Trodo rodo;
    Taereo aereo;
    Taquav aquav;
    Tferrov ferrov;
    TinfDoc infDoc;
    TLista<TSegCollectionItem> seg;
    Ttot tot;
    // Seals of the whole manifest, apart from those of the road group and of the units.
    TlacresCollection lacres;
    TLista<TautXMLCollectionItem> autXML;
    TinfAdic infAdic;
    TinfRespTec infRespTec;
    TinfMDFeSupl infMDFeSupl;
    TprodPred prodPred;
    // The protocol that TManifesto reads for cStat, Msg and the status questions. Its version is
    // fixed here and does not follow infMDFe.versao.
    dfe::TProcDFe procMDFe{"3.00", "xmlns=\"http://www.portalfiscal.inf.br/mdfe\"", "mdfeProc", "MDFe"};
    dfe::TSignature signature;
};
#ifdef QV_MDFE_RESTAURAR_EMIT
#pragma pop_macro("emit")
#undef QV_MDFE_RESTAURAR_EMIT
#endif

} // namespace mdfe
