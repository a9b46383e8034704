// Reader of one authorised NF-e/NFC-e ("nfeProc"/"procNFe" with "protNFe" and "NFe", or a bare
// "NFe") into a TNFe.
//
// LerXml throws on any failure (malformed XML, missing "infNFe", "Id" or "versao", a code that
// its exact table does not hold, an invalid date, ...) and then leaves the model exactly as it
// was: the document is read into a copy that replaces the model only when the whole read
// succeeded. Values the document does not supply keep what the model held; lists receive their
// items after the existing ones. An amount whose text is not a number reads as zero, unless
// RecusarValorInvalido asks the reader to refuse it (ENFeValorInvalido).
#pragma once

#include "FscNFeClasses.h"

#include <DFeRTCXmlReader.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace nfe {

// Error of the document reader (fixed Portuguese messages).
class ENFeXmlReader : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The document holds no "infNFe" where an NF-e has it.
class ENFeSemInfNFe : public ENFeXmlReader {
public:
    ENFeSemInfNFe() : ENFeXmlReader("Arquivo xml incorreto.") {}
};
// An amount that is not a number, when the reader was asked to refuse it: the element's name
// and the text it held.
class ENFeValorInvalido : public ENFeXmlReader {
public:
    ENFeValorInvalido(std::string elemento, std::string texto, const std::string& caminho)
        : ENFeXmlReader("'" + texto + "' não é um valor numérico válido (elemento " + caminho + ")"),
          Elemento(std::move(elemento)), Texto(std::move(texto))
    {
    }
    std::string Elemento, Texto;
};

class TNFeXmlReader : public TDFeRTCXmlReader {
public:
    explicit TNFeXmlReader(TNFe* AOwner) : FNFe(AOwner) {}

    TNFe* NFe() const { return FNFe; }

    // Refuse an amount whose text is not a number (ENFeValorInvalido) instead of reading it as
    // zero: for callers that declare the amounts they read.
    bool RecusarValorInvalido = false;

    // Reads Arquivo into the model and returns true; throws on failure (model unchanged).
    bool LerXml() override;

    // Reads a text into a model without throwing: false and the message on failure, with the
    // model unchanged.
    static bool LerTexto(const std::string& xml, TNFe& destino, std::string& erro);

    // Reads a text into a new model and answers it, without the copy that keeps an existing
    // model as it was; throws as LerXml does.
    static TNFe LerDocumento(std::string xml, bool recusarValorInvalido = false);

private:
    using Node = qv::XmlNode;

    // The amount in the child `k` of `n` (zero when absent or empty).
    template <class N> Currency C(const N& n, std::string_view k) const;

    void Ler(TNFe& nfe);
    void Ler_protNFe(Node n, TNFe& nfe);
    void Ler_infNFe(Node n, TNFe& nfe);
    void Ler_ide(Node n, TNFe& nfe);
    void Ler_NFref(Node n, TNFe& nfe);
    void Ler_emit(Node n, TNFe& nfe);
    void Ler_endereco(Node n, TEndereco& e);
    void Ler_avulsa(Node n, TNFe& nfe);
    void Ler_dest(Node n, TNFe& nfe);
    void Ler_local(Node n, TLocal& l);
    void Ler_det(Node n, TNFe& nfe);
    void Ler_prod(Node n, TNFe& nfe, TProd& p);
    void Ler_DI(Node n, TProd& p);
    void Ler_detExport(Node n, TProd& p);
    void Ler_rastro(Node n, TProd& p);
    void Ler_veicProd(Node n, TProd& p);
    void Ler_med(Node n, TProd& p);
    void Ler_arma(Node n, TProd& p);
    void Ler_comb(Node n, TProd& p);
    void Ler_obsItem(Node n, TDetCollectionItem& item);
    void Ler_imposto(Node n, TNFe& nfe, TImposto& imp);
    void Ler_ICMS(Node n, TICMS& icms);
    void Ler_total(Node n, TNFe& nfe);
    void Ler_transp(Node n, TNFe& nfe);
    void Ler_vol(Node n, TTransp& t);
    void Ler_cobrPag(Node infNFe, TNFe& nfe);
    void Ler_infIntermed(Node n, TNFe& nfe);
    void Ler_infAdic(Node n, TNFe& nfe);
    void Ler_exporta(Node n, TNFe& nfe);
    void Ler_compra(Node n, TNFe& nfe);
    void Ler_cana(Node n, TNFe& nfe);
    void Ler_infRespTec(Node n, TNFe& nfe);
    void Ler_agropecuario(Node n, TNFe& nfe);
    void Ler_infNFeSupl(Node n, TNFe& nfe);
    void Ler_infPAA(Node n, TNFe& nfe);

    TNFe* FNFe = nullptr;
    double FVersao = 0;
};

} // namespace nfe
