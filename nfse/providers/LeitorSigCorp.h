// SigCorp: 2.03 reads its three dates in the day-month-year order the city's "FormatoData"
// parameter chooses; 2.04 reads the PIS/COFINS withholding flags, the "cNBS" code, the access key
// beside "InfNfse", the NFS-e's IBS/CBS group inside the declaration and the works under "Obra".
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"

namespace nfse {

class TNFSeR_SigCorp203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SigCorp203"; }

protected:
    TDateTime LerDataHoraCancelamento(qv::XmlNode no) override;
    TDateTime LerDataEmissao(qv::XmlNode no) override;
    TDateTime LerDataEmissaoRps(qv::XmlNode no) override;

private:
    // The element's date under the order "FormatoData" gives: year first, unless it lists the
    // day-first value, unless it lists the month-first one.
    TDateTime LerDataFormatada(qv::XmlNode no, std::string_view elemento, std::string_view diaPrimeiro,
                               std::string_view mesPrimeiro);
};

class TNFSeR_SigCorp204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SigCorp204"; }

protected:
    void LerInfNfse(qv::XmlNode no) override;
    void LerInfDeclaracaoPrestacaoServico(qv::XmlNode no) override;
    void LerServico(qv::XmlNode no) override;
    void LerConstrucaoCivil(qv::XmlNode no) override;
};

} // namespace nfse
