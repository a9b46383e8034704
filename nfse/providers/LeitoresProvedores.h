// Readers of provider families that differ from their layout reader in a slot of their own (the
// provider table names them with "leitor <class> manual"). Each overrides only what its family's
// XML does differently.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

// Thema: the construction-work group is spelled "ContrucaoCivil"; a "ConstrucaoCivil" group is
// not read.
class TNFSeR_Thema : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_Thema"; }

protected:
    void LerConstrucaoCivil(qv::XmlNode no) override;
};

} // namespace nfse
