// Readers of provider families that differ from their layout reader in a slot of their own (the
// provider table names them with "leitor <class> manual"). Each overrides only what its family's
// XML does differently.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"
#include "FscNFSeXLeitorABRASFv2.h"
#include "LeitorEloTech.h"
#include "LeitorGinfes.h"
#include "LeitorGiss.h"
#include "LeitorISSFortaleza.h"
#include "LeitorISSGoiania.h"
#include "LeitorISSNet.h"
#include "LeitorNFEletronica.h"
#include "LeitorNFSeBrasil.h"
#include "LeitorPublica.h"
#include "LeitorSiapNet.h"
#include "LeitorSigCorp.h"
#include "LeitorSpeedGov.h"
#include "LeitorTecnos.h"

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

// 4R: every "&" of the text is escaped before parsing (one pass), so references reach the model as
// the literal texts they spell, among them the family's line-break code "&lt;br&gt;".
class TNFSeR_Sistemas4R200 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Sistemas4R200"; }

protected:
    std::string NormatizarXml(std::string xml) override;
};

// BHISS: every "&>" of the text becomes one blank before parsing (and in the text handed back).
class TNFSeR_BHISS : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_BHISS"; }

protected:
    std::string NormatizarXml(std::string xml) override;
};

// Betha 1.x: an RPS may carry a payment condition with instalments ("CondicaoPagamento"), its
// condition in the family's own codes.
class TNFSeR_Betha : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_Betha"; }

protected:
    void LerCondicaoPagamento(qv::XmlNode infRps) override;
};

// SimplISS 2.03: the service group may carry its own "OutrasInformacoes"; it fills the document's
// when nothing filled it before the service was read (so an NFS-e keeps the one of "InfNfse",
// and a declaration ends with the one of its service).
class TNFSeR_SimplISS203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SimplISS203"; }

protected:
    void LerServico(qv::XmlNode no) override;
};

// WebISS 2.02: the NFS-e's and the declaration's IBS/CBS groups, besides the ABRASF 2 reading.
class TNFSeR_WebISS202 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_WebISS202"; }

protected:
    void LerInfNfse(qv::XmlNode no) override;
    void LerInfDeclaracaoPrestacaoServico(qv::XmlNode no) override;
};

// Fisco 2.03: its five dates are written day first ("DD/MM/YYYY").
class TNFSeR_Fisco203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Fisco203"; }

protected:
    TDateTime LerDataHoraCancelamento(qv::XmlNode no) override;
    TDateTime LerDataHoraConfirmacao(qv::XmlNode no) override;
    TDateTime LerDataEmissao(qv::XmlNode no) override;
    TDateTime LerDataEmissaoRps(qv::XmlNode no) override;
    TDateTime LerCompetencia(qv::XmlNode no) override;
};

// Futurize 2.02: the service item and the NBS code come from the national elements "CTribNac" and
// "cNBS" directly under the element given (on every call, present or not).
class TNFSeR_Futurize202 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Futurize202"; }

protected:
    void LerServico(qv::XmlNode no) override;
};

// ISSe 2.01: an IBS/CBS group beside "InfNfse" (not inside it).
class TNFSeR_ISSe201 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_ISSe201"; }

protected:
    void LerInfNfse(qv::XmlNode no) override;
};

// ISSSalvador: three reform elements of the service group ("NBS", "cClassTrib", "INDOP").
class TNFSeR_ISSSalvador : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_ISSSalvador"; }

protected:
    void LerServico(qv::XmlNode no) override;
};

// HM2 2.03: national codes inside the service group ("cTribNac", "cNBS", "tribISSQN", "tpImunidade").
class TNFSeR_HM2203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_HM2203"; }

protected:
    void LerServico(qv::XmlNode no) override;
};

// Libre 2.04: the provider's name, trade name, address and contact from "PrestadorServico", its
// identification only from a sibling "Prestador" (CNPJ before CPF).
class TNFSeR_Libre204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Libre204"; }

protected:
    void LerPrestadorServico(qv::XmlNode no) override;
};

} // namespace nfse
