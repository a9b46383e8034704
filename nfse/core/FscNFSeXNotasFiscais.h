// The list of loaded NFS-e documents of the component: each entry owns one document model and
// keeps the XML text it was read from, stored by the kind the reader found.
#pragma once

#include "FscNFSeXClass.h"
#include "FscObjectList.h"

#include <memory>
#include <string>

namespace nfse {

class TFscNFSeX;

class TNotaFiscal {
public:
    explicit TNotaFiscal(TFscNFSeX* AOwner);

    TNFSe& NFSe() { return *FNFSe; }
    const TNFSe& NFSe() const { return *FNFSe; }
    TFscNFSeX& FscNFSe() const { return *FFscNFSe; }
    const std::string& Alertas() const { return FAlertas; }

    std::string NomeArq, NomeArqRps;
    bool Confirmada = false;
    std::string XmlRps;
    std::string XmlEspelho;
    // The stored text, with the UTF-8 declaration put in front when it does not declare UTF-8
    // within its first 50 characters.
    std::string XmlNfse() const;
    void SetXmlNfse(const std::string& v) { FXmlNfse = v; }

    // Reads the text through the component's provider ("Nenhum provedor selecionado" without one)
    // and stores it by the kind found. Nothing changes when the read raises.
    bool LerXML(const std::string& AXML);
    // Prints the document with the component's DANFSe ("Componente DANFSE não associado." without).
    void ImprimirPDF();

private:
    TFscNFSeX* FFscNFSe;
    std::unique_ptr<TNFSe> FNFSe;
    std::string FXmlNfse, FAlertas;
};

class TNotasFiscais : public dfe::TFscObjectList<TNotaFiscal> {
public:
    explicit TNotasFiscais(TFscNFSeX* AOwner);

    TNotaFiscal& New();
    int Add(std::unique_ptr<TNotaFiscal> nota);
    TNotaFiscal& GetItem(int index) { return Items(index); }

    // Reads one document: a leading UTF-8 byte-order mark is dropped, a text that is not UTF-8 is
    // read as Windows-1252. The entry is appended only when the read ends; an error leaves the
    // list as it was and passes on. True when the list holds at least one entry.
    bool LoadFromString(const std::string& AXMLString, bool AGerarNFSe = false);

    bool Transacao = false;
    std::string NumeroLote, XMLLoteOriginal, XMLLoteAssinado;
    TFscNFSeX& FscNFSe() const { return *FFscNFSe; }
    const std::string& Alertas() const { return FAlertas; }

private:
    TFscNFSeX* FFscNFSe;
    std::string FAlertas;
};

} // namespace nfse
