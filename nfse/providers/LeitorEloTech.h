// EloTech 2.03: services as a list of items ("ListaItensServico"/"ItemServico") inside "Servico",
// each with its own deduction data, and a PIS/COFINS tax situation code in "Valores".
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"

namespace nfse {

class TNFSeR_EloTech203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_EloTech203"; }

protected:
    void LerListaServicos(qv::XmlNode no) override;
    void LerItensListaServicos(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
    // The deduction data of the item at `indice`, from the "DadosDeducao" of an "ItemServico".
    void LerDadosDeducao(qv::XmlNode itemServico, int indice);
};

} // namespace nfse
