// Authorisation protocol of a fiscal document ("infProt" of "protNFe", "protCTe", "protMDFe").
#pragma once

#include "FscDFeConversao.h"

#include <datetime.h>

#include <string>

namespace dfe {

class TProcDFe {
public:
    TProcDFe() = default;
    // Wrapper identity of the layout: version ("3.00"), namespace declaration, group tag
    // ("mdfeProc") and document tag ("MDFe"). Set only here; Assign leaves them alone.
    TProcDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupo, std::string AtagDFe)
        : FVersao(std::move(AVersao)), FNameSpace(std::move(ANameSpace)), FtagGrupo(std::move(AtagGrupo)),
          FtagDFe(std::move(AtagDFe))
    {
    }
    TProcDFe(const TProcDFe& o) { Assign(o); }
    TProcDFe& operator=(const TProcDFe& o)
    {
        Assign(o);
        return *this;
    }

    // Copies every protocol value; the construction values stay.
    void Assign(const TProcDFe& s)
    {
        if (&s == this) return;
        PathDFe = s.PathDFe;
        PathRetConsReciDFe = s.PathRetConsReciDFe;
        PathRetConsSitDFe = s.PathRetConsSitDFe;
        Id = s.Id;
        tpAmb = s.tpAmb;
        verAplic = s.verAplic;
        chDFe = s.chDFe;
        dhRecbto = s.dhRecbto;
        nProt = s.nProt;
        digVal = s.digVal;
        cStat = s.cStat;
        xMotivo = s.xMotivo;
        cMsg = s.cMsg;
        xMsg = s.xMsg;
        XML_DFe = s.XML_DFe;
        XML_prot = s.XML_prot;
    }

    const std::string& Versao() const { return FVersao; }
    const std::string& NameSpace() const { return FNameSpace; }
    const std::string& TagGrupo() const { return FtagGrupo; }
    const std::string& TagDFe() const { return FtagDFe; }

    std::string PathDFe;
    std::string PathRetConsReciDFe;
    std::string PathRetConsSitDFe;
    std::string Id;
    TFscTipoAmbiente tpAmb = TFscTipoAmbiente::taProducao;
    std::string verAplic;
    std::string chDFe;
    TDateTime dhRecbto = 0;
    std::string nProt;
    std::string digVal;
    int cStat = 0;
    std::string xMotivo;
    int cMsg = 0;
    std::string xMsg;
    std::string XML_DFe;
    std::string XML_prot;

protected:
    std::string FVersao;
    std::string FNameSpace;
    std::string FtagGrupo;
    std::string FtagDFe;
};

// The XML signature record of a document or event (values only; nothing is verified).
struct TSignature {
    std::string URI;
    std::string DigestValue;
    std::string SignatureValue;
    std::string X509Certificate;
    std::string IdSignature;
    std::string IdSignatureValue;
    void Assign(const TSignature& s) { *this = s; }
};

} // namespace dfe
