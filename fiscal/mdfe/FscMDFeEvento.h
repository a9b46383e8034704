// MDF-e events: the container TEventoMDFe of the component and TRetEventoMDFe, the reader that
// takes an event text ("procEventoMDFe", "eventoMDFe"/"evento" or "retEventoMDFe") apart. Neither
// ever throws: the reader answers whether it read the whole text.
#pragma once

#include "FscMDFeClass.h"

#include <cstdint>
#include <string>

namespace mdfe {

struct TInfDocCollectionItem {
    int cMunDescarga = 0;
    std::string xMunDescarga, chNFe;
};
struct TInfViagens { int qtdViagens = 0, nroViagem = 0; };

struct TDetEvento {
    std::string descEvento, nProt;
    TDateTime dtEnc = 0;
    int cUF = 0, cMun = 0;
    std::string xJust, xNome, CPF;
    int cMunCarrega = 0;
    std::string xMunCarrega;
    TLista<TInfDocCollectionItem> infDoc;
    TInfViagens infViagens;
    TinfPagCollection infPag;
    TIndicador indEncPorTerceiro = TIndicador::tiNao;
};

class TInfEvento {
public:
    std::string Id;
    // The stored value; cOrgao() falls back to the key's first two digits when it is 0.
    int cOrgaoValor = 0;
    int cOrgao() const;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string CNPJCPF, chMDFe;
    TDateTime dhEvento = 0;
    dfe::TFscTipoEvento tpEvento = dfe::TFscTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string versaoEvento;
    TDetEvento detEvento;
};

struct TRetInfEvento {
    std::string Id;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string verAplic;
    int cOrgao = 0, cStat = 0;
    std::string xMotivo, chMDFe;
    dfe::TFscTipoEvento tpEvento = dfe::TFscTipoEvento::teNaoMapeado;
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest, emailDest;
    TDateTime dhRegEvento = 0;
    std::string nProt, XML, NomeArquivo;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    dfe::TSignature signature;
    TRetInfEvento RetInfEvento;
    std::string XML;
};

struct TRetInfeventoCollectionItem { TRetInfEvento RetInfEvento; };

class TRetEventoMDFe {
public:
    int64_t idLote = 0;
    std::string versao;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0, cOrgao = 0;
    std::string xMotivo;
    TLista<TRetInfeventoCollectionItem> retEvento;
    TInfEvento InfEvento;
    dfe::TSignature signature;
    std::string XML;
    std::string XmlRetorno;
    // Why the last read stopped short ("" after a whole read).
    std::string Erro;

    // True when XmlRetorno was read whole; false for an empty text, a text that is no MDF-e
    // event (another root or namespace), an event without "infEvento" or key, a code outside
    // its table and any other failure, keeping what was read before it. Never throws.
    bool LerXml() noexcept;
};

class TEventoMDFe {
public:
    int64_t idLote = 0;
    TLista<TInfEventoCollectionItem> Evento;
    std::string Versao;
    std::string XmlEnvio;

    // Appends one event read from the text (always, also when the read fails) and answers whether
    // the text was read whole. Never throws.
    bool LerXMLFromString(const std::string& texto) noexcept;
};

} // namespace mdfe
