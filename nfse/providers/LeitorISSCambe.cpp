/*
 * Reads the mirror of an authorised note into the shared NFSe object. LerXmlNfse walks down to the
 * "NFSe" element and hands it to four group readers, which look up their own child group and leave
 * the note as it is when that group is absent. The order matters for one field: the service city
 * is first set from the customer's address and then replaced by the place of service when
 * "demaisDados" is present. Most values are copied as written; the competence month, the rate and
 * a few totals are worked out here.
 */
#include "LeitorISSCambe.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "FscDFeException.h"
#include "text.h"
#include "text_values.h"
#include "xml_reader.h"

#include <cstdio>

namespace nfse {

namespace {

// Turns an entity still left in the text after parsing into a plain ampersand, so "a=1&amp;b=2"
// becomes "a=1&b=2" and the link can be opened.
std::string semEntidadeAmp(std::string s) { return qv::replaceAll(s, "&amp;", "&"); }

} // namespace

bool TNFSeR_ISSCambe::LerXmlNfse(qv::XmlNode raiz)
{
    // Each step runs only while the node before it exists. A path broken at any level ends in an
    // empty node, and the method then returns true with the note untouched.
    qv::XmlNode n = raiz.child("ListaDadosNFSeInfo");
    for (const char* passo : {"DadosNFSe", "EspelhoXML", "NFSe"})
        if (n) n = n.child(passo);
    if (!n) return true;
    LerIdentificacaoNFSe(n);
    LerSubstituicaoNFSe(n);
    LerDadosNFSe(n);
    LerDemaisDados(n);
    return true;
}

void TNFSeR_ISSCambe::LerIdentificacaoNFSe(qv::XmlNode no)
{
    qv::XmlNode g = no.child("identificacaoNFSe");
    if (!g) return;
    NFSe.Numero = Texto(g, "numero");
    NFSe.CodigoVerificacao = Texto(g, "codigoVerificacao");
    NFSe.Link = semEntidadeAmp(Texto(g, "linkImpressao"));
    NFSe.DataEmissao = Data(g, "dataEmissao", dfe::TFscTipoCampo::tcDatHor);
    LerCompetencia(g);
    // The receipt time is the clock at the moment of reading, not a value from the text, so two
    // reads of the same text give different times.
    NFSe.dhRecebimento = qv::now();
    // The comparison is exact: a missing status, or another spelling such as "Cancelada", gives a
    // normal note.
    NFSe.SituacaoNfse = Texto(g, "statusNFSe") == "CANCELADA" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
}

void TNFSeR_ISSCambe::LerCompetencia(qv::XmlNode g)
{
    // The month as a number written with two digits after the year: 2024 and 5 give 202405, the
    // first day of that month.
    std::string mes = Texto(g, "mesCompetencia");
    int64_t m = 0;
    // A month that is not a whole number does not stop the read here. It becomes 0, is written
    // "00", and the joined text is left for the date parse below to judge.
    try {
        m = qv::wholeNumber(mes);
    } catch (const qv::TextValueError&) {
        m = 0;
    }
    // 24 bytes hold the longest 64-bit number, 20 characters with its sign, plus the terminator.
    char mm[24];
    std::snprintf(mm, sizeof mm, "%02lld", static_cast<long long>(m));
    std::string texto = Texto(g, "anoCompetencia") + mm;
    try {
        NFSe.Competencia = qv::dateWithPattern(texto, "YYYY/MM/DD");
    } catch (const qv::TextValueError&) {
        // The text error is rethrown as the library's own exception type. The message shows the
        // joined year and month, cut to 60 characters so that a huge field cannot flood it.
        throw dfe::EFscDFeException("Data inválida no elemento \"anoCompetencia\": \"" + texto.substr(0, 60) + "\"");
    }
}

void TNFSeR_ISSCambe::LerSubstituicaoNFSe(qv::XmlNode no)
{
    qv::XmlNode g = no.child("substituicaoNFSe");
    if (!g) return;
    NFSe.NfseSubstituidora = Texto(g, "NFSeSubstituta");
    NFSe.NfseSubstituida = Texto(g, "NFSeSubstituida");
}

void TNFSeR_ISSCambe::LerDadosNFSe(qv::XmlNode no)
{
    qv::XmlNode g = no.child("dadosNFSe");
    if (!g) return;
    LerDadosPrestador(g);
    LerDadosTomador(g);
}

void TNFSeR_ISSCambe::LerDadosPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("dadosPrestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "prestadorCMC");
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "prestadorCNPJ");
    p.RazaoSocial = Texto(g, "prestadorRazaoSocial");
    p.NomeFantasia = Texto(g, "prestadorNomeFantasia");
    p.Endereco.Endereco = Texto(g, "prestadorLogradouro");
    p.Endereco.Numero = Texto(g, "prestadorNumero");
    p.Endereco.Complemento = Texto(g, "prestadorComplemento");
    p.Endereco.Bairro = Texto(g, "prestadorBairro");
    p.Endereco.CEP = Texto(g, "prestadorCEP");
    p.Endereco.CodigoMunicipio = Texto(g, "prestadorMunicipio");
    p.Endereco.UF = Texto(g, "prestadorUF");
    // Must follow the two lines above, since the lookup works from the city code and state just
    // read.
    NomeMunicipio(p.Endereco.CodigoMunicipio, p.Endereco.UF, p.Endereco.xMunicipio);
    p.Contato.Telefone = Texto(g, "prestadorTelefone");
    p.Contato.Email = Texto(g, "prestadorEmail");
}

void TNFSeR_ISSCambe::LerDadosTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("dadosTomador");
    if (!g) return;
    bool ok = false;
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.Tipo = FpAOwner->StrToTipoPessoa(ok, Texto(g, "tipoTomador"));
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "tomadorCPFCNPJ");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "tomadorInscricaoEstadual");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "tomadorCMC");
    t.RazaoSocial = Texto(g, "tomadorRazaoSocial");
    t.Endereco.Endereco = Texto(g, "tomadorLogradouro");
    t.Endereco.Numero = Texto(g, "tomadorNumero");
    t.Endereco.Complemento = Texto(g, "tomadorComplemento");
    t.Endereco.Bairro = Texto(g, "tomadorBairro");
    t.Endereco.CEP = Texto(g, "tomadorCEP");
    t.Endereco.CodigoMunicipio = Texto(g, "tomadorMunicipio");
    t.Endereco.UF = Texto(g, "tomadorUF");
    t.Endereco.CodigoPais = Inteiro(g, "tomadorPais");
    NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
    // A provisional service city, taken from the customer. LerDemaisDados runs later and
    // overwrites it with "municipioPrestacao", even when that is empty, so this value lasts only
    // when the "demaisDados" group is missing.
    NFSe.Servico.CodigoMunicipio = t.Endereco.CodigoMunicipio;
    t.Contato.Email = Texto(g, "tomadorEmail");
}

void TNFSeR_ISSCambe::LerDemaisDados(qv::XmlNode no)
{
    qv::XmlNode g = no.child("demaisDados");
    if (!g) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    auto& vn = NFSe.ValoresNfse;
    // Both flags need the exact text "true"; anything else, a missing element included, means no.
    NFSe.OptanteSimplesNacional = Texto(g, "optanteSimplesNacional") == "true" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    NFSe.IncentivadorCultural = Texto(g, "incentivoFiscal") == "true" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    s.ItemListaServico = NormatizarItemListaServico(Texto(g, "servicoISS"));
    // The description is looked up by the normalised code, so the line above has to come first.
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.Discriminacao = TextoQuebras(g, "servicoDiscriminacao");
    vn.ValorLiquidoNfse = Decimal(g, "servicoValor");
    vn.BaseCalculo = Decimal(g, "valorBaseCalculo");
    // The layout gives the rate as a fraction and the note keeps a percentage: 0.05 becomes 5.
    vn.Aliquota = Decimal(g, "aliquota") * 100;
    vn.ValorIss = Decimal(g, "valorISS");
    v.ValorDeducoes = Decimal(g, "valorDeducao");
    // The service values repeat four figures already read into vn, so these lines must stay below
    // the vn assignments.
    v.ValorServicos = vn.ValorLiquidoNfse;
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorIr = Decimal(g, "valorIR");
    v.ValorPis = Decimal(g, "valorPIS");
    v.ValorCofins = Decimal(g, "valorCOFINS");
    v.ValorCsll = Decimal(g, "valorCSLL");
    v.ValorInss = Decimal(g, "valorINSS");
    // The default is the opposite of the flags above: only the exact text "false" gives a normal
    // ISS, and a missing or empty element counts as retained.
    v.IssRetido = Texto(g, "ISSRetido") == "false" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;
    // Sum of the five federal amounts, without the ISS: PIS 6.50, COFINS 30, INSS 0, IR 15 and
    // CSLL 10 give 61.50. It needs the amounts above to be read already.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = Decimal(g, "valorLiquidoNFSe");
    // This method reads neither discount, so the total equals the service value unless the note
    // already held discounts.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    s.CodigoMunicipio = Texto(g, "municipioPrestacao");
    s.MunicipioIncidencia = static_cast<int>(InteiroEstrito(g, "municipioIncidencia"));
    NFSe.OutrasInformacoes = TextoQuebras(g, "outrasInformacoes");
    NFSe.SituacaoTrib = FpAOwner->StrToSituacaoTrib(ok, Texto(g, "ISSDevido"));
    NFSe.OrgaoGerador.CodigoMunicipio = Texto(g, "municipioOrgaoGerador");
    NFSe.OrgaoGerador.Uf = Texto(g, "UFOrgaoGerador");
}

} // namespace nfse
