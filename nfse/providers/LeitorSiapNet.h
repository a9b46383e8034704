// SiapNet 2.00: city codes completed with their check digit, no fallbacks to other element names in
// the addresses and the service, and value totals computed its own way (the ISS value stays when
// withheld, no tourism tax in the total).
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"

namespace nfse {

class TEndereco;

class TNFSeR_SiapNet200 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SiapNet200"; }

protected:
    void LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo) override;
    void LerServico(qv::XmlNode no) override;
    void LerEnderecoTomador(qv::XmlNode no) override;

private:
    // Street to postal code of an "Endereco" group, the city code completed, then the city's name
    // (and its state when the document gives none) from the services table.
    void LerEnderecoNacional(qv::XmlNode e, TEndereco& destino);
};

} // namespace nfse
