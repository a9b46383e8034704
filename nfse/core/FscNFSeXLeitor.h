// Base of the NFS-e readers: the reading contract (one XML text in, one filled TNFSe out, plus the
// kind of document found), the helpers every layout reader shares (code normalisation, service-list
// descriptions, municipality names, the item list inside a service description, the web link) and
// the readers of the national IBS/CBS groups. The provider hands a reader the text, the
// environment, the provider value and the services table, calls LerXml and takes back tpXML and the
// text as the reader left it. Every outside text goes through the platform's safe XML layer.
#pragma once

#include "FscDFeConversao.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXServicos.h"
#include "FscXmlReader.h"

#include <memory>
#include <string>
#include <vector>

namespace nfse {

class IFscNFSeXProvider;
class TNFSe;
class TIBSCBSDPS;
class TDadosdaPessoa;
class Tender;
class TDadosimovel;
class TenderImovel;
class Tvalorestrib;
class TgReeRepRes;
class TdFeNacional;
class TdocFiscalOutro;
class TdocOutro;
class Tfornec;
class Ttrib;
class TgIBSCBS;
class TgTribRegular;
class TgDif;
class TIBSCBSNfse;
class TgPgtoVinc;
class TIdentificacaoRps;
class TContato;

// The built-in service-list table (the checked-in TabServicos.ini, UTF-8).
std::string_view RecursoTabServicos();

class TNFSeRClass : public dfe::TFscXmlReader {
public:
    // The reader keeps the provider alive while it lives and fills ANFSe.
    TNFSeRClass(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe);
    ~TNFSeRClass() override;
    TNFSeRClass(const TNFSeRClass&) = delete;
    TNFSeRClass& operator=(const TNFSeRClass&) = delete;

    // The base reads nothing: EFscDFeException "<class>.LerXml, não implementado".
    bool LerXml() override;
    virtual std::string NomeClasse() const { return "TNFSeRClass"; }

    TNFSe& NFSe;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TtpXML tpXML = TtpXML::txmlRPS;
    dfe::TFscTipoAmbiente Ambiente = dfe::TFscTipoAmbiente::taProducao;
    std::shared_ptr<const TTabelaServicosNFSe> IniParams;
    std::vector<std::string> ParamsTab;
    std::shared_ptr<const TTabelaServicosNFSe> IniParamsTab;

    // ---- helpers of the layout readers
    static double NormatizarAliquota(double aliquota);
    static std::string NormatizarCodigoMunicipio(const std::string& codigo);
    std::string NormatizarItemListaServico(const std::string& codigo);
    std::string ObterDescricaoServico(const std::string& codigo);
    void ObterNomeMunicipio(int codigoIBGE, std::string& uf, std::string& nome) const;
    // "Name/UF" of a city of the services table ("/" when it has none).
    std::string NomeUFMunicipio(int codigoIBGE) const;
    void CarregarIniParamsTab(bool apenasSeNaoCarregado);
    void LerDiscriminacao(const std::string& discriminacao);
    void LerCampoLink();
    void LerIBSCBSNFSe(qv::XmlNode no, TIBSCBSNfse& destino);
    void LerPgto(qv::XmlNode no, TgPgtoVinc& destino);

    // ---- typed content of an element (a missing element reads as "", 0 or the zero date)
    static std::string Texto(qv::XmlNode no, std::string_view nome) { return no.readText(nome); }
    static int Inteiro(qv::XmlNode no, std::string_view nome) { return no.readInt(nome); }
    // An amount read as a double, for exact sums and differences.
    static Currency Moeda(double v) { return Currency::fromDouble(v); }
    // "whole number from text": the whole text as a whole number; an empty text or one that is not
    // a number raises EFscDFeException naming the element.
    static int64_t InteiroEstrito(qv::XmlNode no, std::string_view nome);
    static int64_t InteiroEstrito(std::string_view texto, std::string_view nome);
    static double Decimal(qv::XmlNode no, std::string_view nome) { return no.readDouble(nome); }
    // Dates of the kinds tcDat, tcDatHor, tcDatVcto (day first), tcDatUSA (month first), tcHor:
    // upper-cased and trimmed, a final "Z" dropped, date and time split at "T" or a blank, "-"
    // read as "/", offsets and fractions dropped, "YYYYMM" gets day 01, "YYYYMMDD" is read, empty,
    // "0" and year 0000 give 0. An unreadable date raises EFscDFeException naming the element.
    static TDateTime Data(qv::XmlNode no, std::string_view nome, dfe::TFscTipoCampo tipo = dfe::TFscTipoCampo::tcDat);
    static TDateTime ConverterData(std::string_view texto, dfe::TFscTipoCampo tipo, std::string_view elemento);
    // Only "true", in any letter case, is true.
    static bool Booleano(qv::XmlNode no, std::string_view nome);

    // Line feeds, carriage returns and tabs out of the text: inside a tag (between "<" and ">")
    // each becomes a blank, so that "<DPS\n\txmlns=...>" stays well formed; anywhere else it is
    // removed.
    static std::string RemoverQuebrasDeLinha(std::string_view xml);
    // The text as the parser reads it: a leading UTF-8 BOM dropped, a text that is not valid UTF-8
    // read as Windows-1252, and a declaration naming another encoding rewritten to UTF-8 (the text
    // is UTF-8 by then, whatever it declared).
    static std::string TextoUtf8(std::string_view xml);

protected:
    virtual void LerParametros();
    // True for an authorised NFS-e: with the usual prefixes removed and in lower case, the text
    // holds "/infnfse>" or "/identificacaonfse>".
    virtual bool IdentificarNFSe(const std::string& xml);
    virtual std::string NormatizarXml(std::string xml) { return xml; }
    // The usual namespace prefixes ("ns1:" to "ns5:", "tc:", "ii:", "p1:", "nfse:", "m:", "s01:")
    // taken off every start and end tag, as replacing them one prefix after the other would.
    static std::string RemoverPrefixosUsuais(std::string_view xml);
    // Parses Arquivo (made TextoUtf8 first) through the safe XML layer. A document type
    // declaration (internal or external) is refused: no NFS-e layout has one.
    void CarregarDocumentoNFSe();
    // The first steps of every XML entry: the provider's line-break sign, "Arquivo xml não carregado."
    // for an empty text, the XML layer's size limit (before any clean-up), the service-description
    // table loaded once, and Arquivo := NormatizarXml(Arquivo).
    void PrepararTextoXml();
    // A document from which no note was read (a whole web-service answer, another kind of
    // document) raises EFscDFeException naming its root element and the notes it holds, instead
    // of joining the list as an empty note. A note counts as read when any of its fields differs
    // from a note never read (its number, codes, parties, dates and value looked at first).
    // `padroes` names further dump fields ("StatusRps =") that the family's reader sets on every
    // document.
    void ExigirNotaLida(qv::XmlNode raiz, const std::vector<std::string_view>& padroes = {}) const;
    // CarregarDocumentoNFSe, then the root; EFscDFeException "Arquivo xml vazio." without one.
    qv::XmlNode CarregarRaiz();

    virtual void LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& destino);
    virtual void LerRefNFSe(qv::XmlNode no);
    virtual void LerDest(qv::XmlNode no, TDadosdaPessoa& destino);
    virtual void LerEnd(qv::XmlNode no, Tender& destino);
    virtual void LerImovel(qv::XmlNode no, TDadosimovel& destino);
    virtual void LerEndImovel(qv::XmlNode no, TenderImovel& destino);
    virtual void LerValoresIBSCBS(qv::XmlNode no, Tvalorestrib& destino);
    virtual void LerReeRepRes(qv::XmlNode no, TgReeRepRes& destino);
    virtual void LerDFeNacional(qv::XmlNode no, TdFeNacional& destino);
    virtual void LerDocFiscalOutro(qv::XmlNode no, TdocFiscalOutro& destino);
    virtual void LerDocOutro(qv::XmlNode no, TdocOutro& destino);
    virtual void LerFornec(qv::XmlNode no, Tfornec& destino);
    virtual void LerTribIBSCBS(qv::XmlNode no, Ttrib& destino);
    virtual void LerGrupoIBSCBS(qv::XmlNode no, TgIBSCBS& destino);
    virtual void LerGrupoTribRegular(qv::XmlNode no, TgTribRegular& destino);
    virtual void LerGrupoDif(qv::XmlNode no, TgDif& destino);

    // Groups the ABRASF layouts share (each reads under the node it is given; nothing when absent).
    void LerIdentificacaoRpsDe(qv::XmlNode grupo, TIdentificacaoRps& destino);   // Numero, Serie, Tipo
    void LerContatoDe(qv::XmlNode no, TContato& destino);                       // "Contato": Telefone, Email
    void LerOrgaoGeradorDe(qv::XmlNode no);                                     // "OrgaoGerador"
    void LerConstrucaoCivilDe(qv::XmlNode no);                                  // "ConstrucaoCivil"
    void LerSubstituicaoNfseDe(qv::XmlNode substituicao);                       // NfseSubstituidora
    // The "Cpf" of a CpfCnpj group, or its "Cnpj" when that is empty.
    static std::string CpfOuCnpj(qv::XmlNode grupo);

    // The line-break sequence of the provider replaced by CR LF.
    std::string QuebrasParaCRLF(std::string texto) const;

    std::shared_ptr<IFscNFSeXProvider> FpAOwner;
    std::string FpQuebradeLinha;
    bool FpIniParamsTabCarregado = false;
    TVersaoNTPadraoNacional FpVersaoNT = TVersaoNTPadraoNacional::ntPNNenhuma;
};

} // namespace nfse
