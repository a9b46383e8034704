// NF-e/NFC-e events (correction letter, cancellation, manifestations, delivery proofs, the
// IBS/CBS events, ...) as read from the authorised event XML: the request ("infEvento" with
// "detEvento"), the authority's results ("retEvento"), the signature; the container
// TEventoNFe and the reader TRetEventoNFe. Lists own their items; copies are deep.
#pragma once

#include "FscNFeClasses.h"

#include <FscDFeException.h>
#include <FscXmlReader.h>

#include <cstdint>
#include <string>

namespace nfe {

// Error of the event unit (file names of events).
class EventoException : public EFscException {
public:
    using EFscException::EFscException;
};

#define NFE_ASSIGN(T) \
    void Assign(const T& s) { *this = s; }

struct TDestinatario { std::string UF, CNPJCPF, idEstrangeiro, IE; NFE_ASSIGN(TDestinatario) };
struct Tpgto { std::string tpMeioPgto, CNPJReceb, CNPJBasePSP, idTransacao; NFE_ASSIGN(Tpgto) };
struct TitemPedidoCollectionItem { Currency qtdeItem; int numItem = 0; NFE_ASSIGN(TitemPedidoCollectionItem) };
using TitemPedidoCollection = TFscObjectList<TitemPedidoCollectionItem>;
struct TdetPagCollectionItem {
    TIndicadorPagamento indPag = TIndicadorPagamento::ipVista;
    TTipoPagamento tPag = TTipoPagamento::fpDinheiro;
    std::string xPag;
    Currency vPag;
    TDateTime dPag = 0;
    std::string CNPJPag, UFPag, CNPJIF;
    TBandeiraCartao tBand = TBandeiraCartao::bcVisa;
    std::string cAut, CNPJReceb, UFReceb;
    NFE_ASSIGN(TdetPagCollectionItem)
};
using TdetPagCollection = TFscObjectList<TdetPagCollectionItem>;

struct TgIBSgCBS_CredPres { double pCredPres = 0, vCredPres = 0; NFE_ASSIGN(TgIBSgCBS_CredPres) };
struct TgCredPresCollectionItem {
    int nItem = 0;
    double vBCCredPres = 0;
    TgIBSgCBS_CredPres gIBSCredPres, gCBSCredPres;
    TcCredPres cCredPres = TcCredPres::cpNenhum;
    NFE_ASSIGN(TgCredPresCollectionItem)
};
using TgCredPresCollection = TFscObjectList<TgCredPresCollectionItem>;

struct TgControleEstoque { double qConsumo = 0; std::string uConsumo; NFE_ASSIGN(TgControleEstoque) };
struct TgConsumoCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoque gControleEstoque;
    TDFeReferenciado DFeReferenciado;
    NFE_ASSIGN(TgConsumoCollectionItem)
};
using TgConsumoCollection = TFscObjectList<TgConsumoCollectionItem>;

struct TgControleEstoqueZFM { double qtde = 0; std::string unidade; NFE_ASSIGN(TgControleEstoqueZFM) };
struct TgConsumoZFMCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoqueZFM gControleEstoque;
    NFE_ASSIGN(TgConsumoZFMCollectionItem)
};
using TgConsumoZFMCollection = TFscObjectList<TgConsumoZFMCollectionItem>;

struct TgControleEstoquePerecimento { double qPerecimento = 0; std::string uPerecimento; NFE_ASSIGN(TgControleEstoquePerecimento) };
struct TgPerecimentoCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoquePerecimento gControleEstoque;
    NFE_ASSIGN(TgPerecimentoCollectionItem)
};
using TgPerecimentoCollection = TFscObjectList<TgPerecimentoCollectionItem>;

struct TgControleEstoqueImobilizacao { double qImobilizado = 0; std::string uImobilizado; NFE_ASSIGN(TgControleEstoqueImobilizacao) };
struct TgImobilizacaoCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoqueImobilizacao gControleEstoque;
    NFE_ASSIGN(TgImobilizacaoCollectionItem)
};
using TgImobilizacaoCollection = TFscObjectList<TgImobilizacaoCollectionItem>;

struct TgControleEstoqueComb { double qComb = 0; std::string uComb; NFE_ASSIGN(TgControleEstoqueComb) };
struct TgConsumoCombCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoqueComb gControleEstoque;
    NFE_ASSIGN(TgConsumoCombCollectionItem)
};
using TgConsumoCombCollection = TFscObjectList<TgConsumoCombCollectionItem>;

struct TgCreditoCollectionItem { int nItem = 0; double vCredIBS = 0, vCredCBS = 0; NFE_ASSIGN(TgCreditoCollectionItem) };
using TgCreditoCollection = TFscObjectList<TgCreditoCollectionItem>;

struct TgControleEstoquePerecimentoForn {
    double qPerecimento = 0;
    std::string uPerecimento;
    double vCBS = 0, vIBS = 0;
    NFE_ASSIGN(TgControleEstoquePerecimentoForn)
};
struct TgPerecimentoFornCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoquePerecimentoForn gControleEstoque;
    NFE_ASSIGN(TgPerecimentoFornCollectionItem)
};
using TgPerecimentoFornCollection = TFscObjectList<TgPerecimentoFornCollectionItem>;

struct TgControleEstoqueItemNaoFornecido { double qNaoFornecida = 0; std::string uNaoFornecida; NFE_ASSIGN(TgControleEstoqueItemNaoFornecido) };
struct TgItemNaoFornecidoCollectionItem {
    int nItem = 0;
    double vIBS = 0, vCBS = 0;
    TgControleEstoqueItemNaoFornecido gControleEstoque;
    NFE_ASSIGN(TgItemNaoFornecidoCollectionItem)
};
using TgItemNaoFornecidoCollection = TFscObjectList<TgItemNaoFornecidoCollectionItem>;

struct TRetchNFePendCollectionItem { std::string ChavePend; NFE_ASSIGN(TRetchNFePendCollectionItem) };
using TRetchNFePendCollection = TFscObjectList<TRetchNFePendCollectionItem>;

// Legal conditions of use stored when a correction letter carries none.
extern const char* const kCondicaoUsoCCe;

class TDetEvento {
public:
    std::string versao, descEvento, xCorrecao;
    const std::string& xCondUso() const { return FCondUso; }
    // Stores the text; an empty text stores the default conditions of use.
    void SetxCondUso(const std::string& valor) { FCondUso = valor.empty() ? std::string(kCondicaoUsoCCe) : valor; }
    std::string nProt, xJust;
    int cOrgaoAutor = 0;
    TTipoAutor tpAutor = TTipoAutor::taEmpresaEmitente;
    std::string verAplic;
    TDateTime dhEmi = 0;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    std::string IE;
    TDestinatario dest;
    Currency vNF, vICMS, vST;
    TitemPedidoCollection itemPedido;
    std::string idPedidoCancelado, chNFeRef;
    TDateTime dhEntrega = 0;
    std::string nDoc, xNome;
    double latGPS = 0, longGPS = 0;
    std::string hashComprovante;
    TDateTime dhHashComprovante = 0;
    std::string nProtEvento;
    TautXMLCollection autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;
    TDateTime dhTentativaEntrega = 0;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    std::string xJustMotivo, hashTentativaEntrega;
    TDateTime dhHashTentativaEntrega = 0;
    std::string UF;
    TdetPagCollection detPag;
    std::string tpEventoAut;
    TgCredPresCollection gCredPres;
    TgConsumoCollection gConsumo;
    TgPerecimentoCollection gPerecimento;
    TgImobilizacaoCollection gImobilizacao;
    TgConsumoCombCollection gConsumoComb;
    TgCreditoCollection gCredito;
    TIndAceitacao indAceitacao = TIndAceitacao::iaNaoAceite;
    TgConsumoZFMCollection gConsumoZFM;
    TgPerecimentoFornCollection gPerecimentoForn;
    TgItemNaoFornecidoCollection gItemNaoFornecido;
    TDateTime dPrevEntrega = 0;
    Tpgto pgto;
    NFE_ASSIGN(TDetEvento)

private:
    std::string FCondUso;
};

class TInfEvento {
public:
    std::string id;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string CNPJ;
    // The stored value when not 0, else the first two digits of chNFe (0 when no number).
    int cOrgao() const;
    void SetcOrgao(int valor) { FcOrgao = valor; }
    std::string chNFe;
    TDateTime dhEvento = 0;
    TFscTipoEvento tpEvento = TFscTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string versaoEvento;
    TDetEvento detEvento;

    // Short description of tpEvento ("Carta de Correcao"); "" for types without one.
    std::string DescEvento() const;
    // Six-digit code of tpEvento.
    std::string TipoEvento() const { return CodificarTipoEvento(tpEvento); }
    // Printed title ("CARTA DE CORREÇÃO ELETRÔNICA"); "Não Definido" for types without one.
    static std::string DescricaoTipoEvento(TFscTipoEvento tipo);
    NFE_ASSIGN(TInfEvento)

private:
    int FcOrgao = 0;
};

struct TRetInfEvento {
    std::string Id, NomeArquivo;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string verAplic;
    int cOrgao = 0, cStat = 0;
    std::string xMotivo, chNFe;
    TFscTipoEvento tpEvento = TFscTipoEvento::teNaoMapeado;
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest, emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento = 0;
    std::string nProt;
    TRetchNFePendCollection chNFePend;
    std::string XML;   // the whole "infEvento" of the result
    NFE_ASSIGN(TRetInfEvento)
};
struct TRetInfEventoCollectionItem { TRetInfEvento RetInfEvento; NFE_ASSIGN(TRetInfEventoCollectionItem) };
using TRetInfEventoCollection = TFscObjectList<TRetInfEventoCollectionItem>;

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    std::string XML;   // the text the event was read from
    NFE_ASSIGN(TInfEventoCollectionItem)
};
using TInfEventoCollection = TFscObjectList<TInfEventoCollectionItem>;

// Reader of one event text. LerXml never throws: false when the text is empty or any error
// (malformed XML, a text that is no NF-e event, an event without "infEvento" or key, a code
// outside its table, ...) stopped the read.
class TRetEventoNFe : public TFscXmlReader {
public:
    int64_t idLote = 0;
    std::string versao;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0, cOrgao = 0;
    std::string xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    std::string XML;
    std::string XmlRetorno;   // the text to read
    // Message of the error that stopped the last read ("" after a complete read).
    std::string Erro;

    bool LerXml() override;

private:
    using Node = qv::XmlNode;
    void LerInfEvento(Node n);
    void LerDetEvento(Node n);
    void LerDest(Node n);
    void LerautXML(Node n);
    void LeritemPedido(Node n);
    void LerdetPag(Node n);
    void LergConsumo(Node n, int nItem);
    void LergConsumoComb(Node n, int nItem);
    void LergConsumoZFM(Node n, int nItem);
    void LergCredito(Node n, int nItem);
    void LergCredPres(Node n, int nItem);
    void LergImobilizacao(Node n, int nItem);
    void LergItemNaoFornecido(Node n, int nItem);
    void LergPerecimento(Node n, int nItem);
    void LergPerecimentoForn(Node n, int nItem);
    void LerRetEnvEvento(Node n);
    void LerRetInfEvento(Node n);
    void LerchNFePend(Node n, TRetInfEvento& r);
};

class TEventoNFe {
public:
    int64_t idLote = 0;
    std::string Versao;
    std::string XmlEnvio;

    TInfEventoCollection& Evento() { return FEvento; }
    const TInfEventoCollection& Evento() const { return FEvento; }
    // Empties the list and takes over the items of the given one.
    void SetEvento(TInfEventoCollection&& lista);

    // Reads one event text and appends it to Evento (also when the read failed, with what was
    // read); returns whether the whole event was read. Never throws.
    bool LerXMLFromString(const std::string& AXML);
    // The same from a file; a missing or unreadable file throws std::runtime_error.
    bool LerXML(const std::string& CaminhoArquivo);

    // File name of an event of the given type ("12-cce.xml", "<chave>-ped-epec.xml", ...).
    // Throws EventoException for types without a name and when the key of the first event is
    // not a 44-digit access key (it must never reach a path otherwise).
    std::string ObterNomeArquivo(TFscTipoEvento tipo) const;

private:
    TInfEventoCollection FEvento;
};

#undef NFE_ASSIGN

} // namespace nfe
