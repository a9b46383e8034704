// ISSSaoPaulo: the municipal layout of "NFe" (the authorised note) and "RPS", in layout 1 and in
// layout 2 with the IBS/CBS groups ("IBSCBS" in the DPS form, "RetornoComplementarIBSCBS" with
// the values the municipality computed). Elements are children of the root unless a group is
// named; a document whose root element is "NFe" is a note, any other an RPS.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;

class TNFSeR_ISSSaoPaulo : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_ISSSaoPaulo"; }

protected:
    std::string_view TextoIdentificador() const override { return "NFe"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
    bool RecusaDocumentoSemNota() const override { return true; }
    std::vector<std::string_view> CamposPadrao() const override
    {
        // The RPS's and the note's defaults, and the moment a note is read.
        return {"Intermediario.IssRetido =", "StatusRps =", "OptanteSimplesNacional =", "Servico.ItemListaServico = 000.01",
                "Servico.Valores.tribFed.tpRetPisCofins =", "dhRecebimento ="};
    }

    void LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& destino) override;
    void LerDest(qv::XmlNode no, TDadosdaPessoa& destino) override;
    void LerImovel(qv::XmlNode no, TDadosimovel& destino) override;
    void LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& destino) override;

private:
    void LerChaveNFe(qv::XmlNode raiz);
    void LerChaveRPS(qv::XmlNode raiz);
    void LerCPFCNPJPrestador(qv::XmlNode raiz);
    void LerCPFCNPJTomador(qv::XmlNode raiz);
    void LerCPFCNPJIntermediario(qv::XmlNode raiz);
    void LerEndereco(qv::XmlNode no, TEndereco& destino);
    void LerTomadorComum(qv::XmlNode raiz);
    void LerRetornoComplementarIBSCBS(qv::XmlNode no);
    // Federal retentions, net value and the note's total (the first three steps of the totals).
    void TotaisBasicos();
};

} // namespace nfse
