// ISSFortaleza: ABRASF 1.x with federal elements in the service, a PIS/COFINS base in the values,
// the site address of the works, an event group and an IBS/CBS group of the RPS written with long
// descriptive element names (read by the IBS/CBS group readers replaced here).
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TEndereco;

class TNFSeR_ISSFortaleza : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_ISSFortaleza"; }

protected:
    void LerDest(qv::XmlNode no, TDadosdaPessoa& destino) override;
    void LerEnd(qv::XmlNode no, Tender& destino) override;
    void LerImovel(qv::XmlNode no, TDadosimovel& destino) override;
    void LerEndImovel(qv::XmlNode no, TenderImovel& destino) override;
    void LerValoresIBSCBS(qv::XmlNode no, Tvalorestrib& destino) override;
    void LerReeRepRes(qv::XmlNode no, TgReeRepRes& destino) override;
    void LerDFeNacional(qv::XmlNode no, TdFeNacional& destino) override;
    void LerDocFiscalOutro(qv::XmlNode no, TdocFiscalOutro& destino) override;
    void LerDocOutro(qv::XmlNode no, TdocOutro& destino) override;
    void LerFornec(qv::XmlNode no, Tfornec& destino) override;
    void LerTribIBSCBS(qv::XmlNode no, Ttrib& destino) override;
    void LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& destino) override;
    void LerGrupoTribRegular(qv::XmlNode no, TgTribRegular& destino) override;
    void LerGrupoDif(qv::XmlNode no, TgDif& destino) override;
    void LerServico(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
    void LerConstrucaoCivil(qv::XmlNode no) override;
    void LerEventos(qv::XmlNode no) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

    void LerIbsCbs(qv::XmlNode infRps);
    void LerContatoDestinatario(qv::XmlNode no, TDadosdaPessoa& destino);
    // A flat address ("Endereco", "Numero", ..., "Cep"), without the city's name.
    void LerEndereco(qv::XmlNode no, TEndereco& destino);
};

} // namespace nfse
