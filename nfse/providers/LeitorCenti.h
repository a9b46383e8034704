// Centi 2.02: ABRASF 2 groups with element names and codes of its own ("CodigoNbs",
// "CstPisCofins", "DadosNotaNacional", "S"/"N" answers, "0"/"1"/"2" withholding); read by its own
// reader, not the ABRASF one.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

// Reader that settles the document type itself through IdentificarTipo and leaves three dates to
// virtual methods, so a derived reader can change how a date is read without touching the group
// readers.
class TNFSeR_Centi202 : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Centi202"; }

protected:
    std::string_view TextoIdentificador() const override { return {}; }
    // Answers with one of two types: whatever IdentificarNFSe does not recognise is treated as an
    // RPS, so text of some other kind is not reported as unknown here.
    TtpXML IdentificarTipo(const std::string& arquivo) override
    {
        return IdentificarNFSe(arquivo) ? TtpXML::txmlNFSe : TtpXML::txmlRPS;
    }
    bool LerXml() override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

    // The competence is read as a plain date, while the two issue dates below are read as date and
    // time.
    virtual TDateTime LerCompetencia(qv::XmlNode no) { return Data(no, "Competencia", dfe::TFscTipoCampo::tcDat); }
    // Has the same body as LerDataEmissao and asks for the same element name, so the node passed
    // in decides which of the two dates comes back.
    virtual TDateTime LerDataEmissaoRps(qv::XmlNode no) { return Data(no, "DataEmissao", dfe::TFscTipoCampo::tcDatHor); }
    virtual TDateTime LerDataEmissao(qv::XmlNode no) { return Data(no, "DataEmissao", dfe::TFscTipoCampo::tcDatHor); }

    void LerInfNfse(qv::XmlNode no);
    void LerValoresNfse(qv::XmlNode no);
    void LerInfDeclaracaoPrestacaoServico(qv::XmlNode no);
    void LerRps(qv::XmlNode no);
    void LerServico(qv::XmlNode no);
    void LerValores(qv::XmlNode no);
    void LerPrestador(qv::XmlNode no);
    void LerTomador(qv::XmlNode no);
    void LerIdentificacaoTomador(qv::XmlNode no);
    void LerEnderecoTomador(qv::XmlNode no);
    void LerContatoTomador(qv::XmlNode no);
    void LerIntermediario(qv::XmlNode no);
    void LerConstrucaoCivil(qv::XmlNode no);
    void LerDadosNotaNacional(qv::XmlNode no);
};

} // namespace nfse
