/*
 * Holds small per-provider departures from the shared ABRASF readers, each as an override that
 * touches one step of the reading. Most of the service and note overrides run the inherited method
 * first and then add or replace fields in the same NFSe record, so the provider's own elements
 * win. Others replace the step entirely, such as the Fisco dates and the Libre provider data, or
 * adjust the raw text of the XML.
 */
#include "LeitoresProvedores.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

void TNFSeR_Thema::LerConstrucaoCivil(qv::XmlNode no)
{
    // The group is matched under exactly this spelling, "ContrucaoCivil". Correcting the name
    // would make the lookup find nothing and leave the work data out.
    qv::XmlNode c = no ? no.child("ContrucaoCivil") : qv::XmlNode();
    if (!c) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(c, "CodigoObra");
    NFSe.ConstrucaoCivil.Art = Texto(c, "Art");
}

// A bare ampersand is not well-formed XML, so "A & B" becomes "A &amp; B".
std::string TNFSeR_Sistemas4R200::NormatizarXml(std::string xml) { return qv::replaceAll(xml, "&", "&amp;"); }

std::string TNFSeR_BHISS::NormatizarXml(std::string xml)
{
    // The inherited clean-up comes first, and any "&>" left in its result becomes a space, as in
    // "Rua A&>B" turning into "Rua A B".
    return qv::replaceAll(TNFSeR_ABRASFv1::NormatizarXml(std::move(xml)), "&>", " ");
}

void TNFSeR_Betha::LerCondicaoPagamento(qv::XmlNode infRps)
{
    qv::XmlNode g = infRps ? infRps.child("CondicaoPagamento") : qv::XmlNode();
    if (!g) return;
    bool ok = false;
    NFSe.CondicaoPagamento.Condicao = FpAOwner->StrToCondicaoPag(ok, Texto(g, "Condicao"));
    NFSe.CondicaoPagamento.QtdParcela = Inteiro(g, "QtdParcela");
    // "Parcelas" is itself the repeated element: each occurrence is one instalment, with its
    // number in a child called "Parcela". Instalments are added to the list without clearing it.
    for (qv::XmlNode parcela : g.children("Parcelas")) {
        auto& item = NFSe.CondicaoPagamento.Parcelas.New();
        item.Parcela = Texto(parcela, "Parcela");
        item.DataVencimento = Data(parcela, "DataVencimento", dfe::TFscTipoCampo::tcDatVcto);
        item.Valor = Decimal(parcela, "Valor");
    }
}

void TNFSeR_SimplISS203::LerServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerServico(no);
    if (!no) return;
    qv::XmlNode servico = no.child("Servico");
    // Acts as a fallback: text already in OutrasInformacoes, including any the inherited call has
    // just put there, is never replaced.
    if (!servico || !NFSe.OutrasInformacoes.empty()) return;
    // The break tag is matched in its escaped form within the value read: "A&lt;br&gt;B" becomes
    // "A", a line break, "B". The breaks are then brought to CRLF in a second step.
    NFSe.OutrasInformacoes = QuebrasParaCRLF(Substituir(Texto(servico, "OutrasInformacoes"), "&lt;br&gt;", FpQuebradeLinha));
}

void TNFSeR_WebISS202::LerInfNfse(qv::XmlNode no)
{
    qv::XmlNode inf = no ? no.child("InfNfse") : qv::XmlNode();
    TNFSeR_ABRASFv2::LerInfNfse(no);
    if (!inf) return;
    qv::XmlNode grupo = inf.child("IBSCBS");
    // The group inside "InfNfse" fills NFSe.infNFSe.IBSCBS, the note's side; the declaration's
    // group, read in the next method, goes to NFSe.IBSCBS. The two must not be swapped.
    if (grupo) LerIBSCBSNFSe(grupo, NFSe.infNFSe.IBSCBS);
}

void TNFSeR_WebISS202::LerInfDeclaracaoPrestacaoServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerInfDeclaracaoPrestacaoServico(no);
    qv::XmlNode inf = no ? no.child("InfDeclaracaoPrestacaoServico") : qv::XmlNode();
    if (inf) LerIBSCBS(inf.child("IBSCBS"), NFSe.IBSCBS);
}

namespace {

// A Fisco date is read day first; a text that is not such a date gives no date (0) instead of
// refusing the whole document.
TDateTime DataFisco(qv::XmlNode no, std::string_view nome)
{
    // Without a node there is nothing to read, so the result is 0, the same answer as for an
    // unreadable date.
    if (!no) return 0;
    try {
        // Only the converter's EFscDFeException is turned into 0; any other exception still
        // reaches the caller.
        return TNFSeRClass::ConverterData(no.readText(nome), dfe::TFscTipoCampo::tcDatVcto, nome);
    } catch (const dfe::EFscDFeException&) {
        return 0;   // said above: such a date is left out, the rest of the note is read
    }
}

} // namespace

TDateTime TNFSeR_Fisco203::LerDataHoraCancelamento(qv::XmlNode no) { return DataFisco(no, "DataHora"); }
TDateTime TNFSeR_Fisco203::LerDataHoraConfirmacao(qv::XmlNode no) { return DataFisco(no, "DataHora"); }
// Note and RPS use the same element name; the node handed in decides which of the two dates is
// read.
TDateTime TNFSeR_Fisco203::LerDataEmissao(qv::XmlNode no) { return DataFisco(no, "DataEmissao"); }
TDateTime TNFSeR_Fisco203::LerDataEmissaoRps(qv::XmlNode no) { return DataFisco(no, "DataEmissao"); }
TDateTime TNFSeR_Fisco203::LerCompetencia(qv::XmlNode no) { return DataFisco(no, "Competencia"); }

void TNFSeR_Futurize202::LerServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerServico(no);
    TDadosServico& serv = NFSe.Servico;
    // Replaces the service item set by the inherited call, even when there is no node or no
    // "CTribNac", in which case an empty text is normalised. The description lookup below needs
    // this new value.
    serv.ItemListaServico = NormatizarItemListaServico(no ? Texto(no, "CTribNac") : std::string());
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoNBS = no ? Texto(no, "cNBS") : std::string();
}

void TNFSeR_ISSe201::LerInfNfse(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerInfNfse(no);
    if (!no) return;
    // Here the group is sought directly under the node received, whereas the WebISS reader looks
    // for it inside "InfNfse".
    if (qv::XmlNode grupo = no.child("IBSCBS")) LerIBSCBSNFSe(grupo, NFSe.infNFSe.IBSCBS);
}

void TNFSeR_ISSSalvador::LerServico(qv::XmlNode no)
{
    // An empty node ends the method before the inherited reading, so nothing in the record
    // changes.
    if (!no) return;
    TNFSeR_ABRASFv1::LerServico(no);
    qv::XmlNode s = no.child("Servico");
    if (!s) return;
    NFSe.Servico.CodigoNBS = Texto(s, "NBS");
    NFSe.Servico.cClassTrib = Texto(s, "cClassTrib");
    NFSe.Servico.INDOP = Texto(s, "INDOP");
}

void TNFSeR_HM2203::LerServico(qv::XmlNode no)
{
    TNFSeR_ABRASFv2::LerServico(no);
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    bool ok = false;
    // These elements are read straight from "Servico" after the inherited call, so their values
    // replace any it stored in the same fields.
    NFSe.Servico.CodigoTributacaoNacional = Texto(s, "cTribNac");
    NFSe.Servico.CodigoNBS = Texto(s, "cNBS");
    NFSe.Servico.Valores.tribMun.tribISSQN = StrTotribISSQN(ok, Texto(s, "tribISSQN"));
    NFSe.Servico.Valores.tribMun.tpImunidade = StrTotpImunidade(ok, Texto(s, "tpImunidade"));
}

// Does not call the inherited method, so all provider data comes from two independent siblings:
// "PrestadorServico" gives names, address and contact, "Prestador" gives the identification.
// Either may be missing without affecting the other.
void TNFSeR_Libre204::LerPrestadorServico(qv::XmlNode no)
{
    if (!no) return;
    TDadosPrestador& prestador = NFSe.Prestador;
    if (qv::XmlNode ps = no.child("PrestadorServico")) {
        prestador.RazaoSocial = qv::replaceAll(Texto(ps, "RazaoSocial"), "&amp;", "&");
        prestador.NomeFantasia = Texto(ps, "NomeFantasia");
        LerEnderecoPrestadorServico(ps, "Endereco");
        LerContatoPrestador(ps);
    }
    if (qv::XmlNode p = no.child("Prestador")) {
        if (qv::XmlNode doc = p.child("CpfCnpj")) {
            prestador.IdentificacaoPrestador.CpfCnpj = Texto(doc, "Cnpj");
            // The CPF is consulted only when the CNPJ is empty, so a document carrying both keeps
            // the CNPJ.
            if (prestador.IdentificacaoPrestador.CpfCnpj.empty()) prestador.IdentificacaoPrestador.CpfCnpj = Texto(doc, "Cpf");
        }
        prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(p, "InscricaoMunicipal");
    }
}

} // namespace nfse
