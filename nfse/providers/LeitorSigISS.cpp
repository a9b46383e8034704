/*
 * Reads three layouts into one NFSe record: the RPS request, the issued note and the mirror of a
 * note. IdentificarTipo tells them apart by words in the text, and LerXmlRps, LerXmlNfse and
 * LerXmlEspelho each read one of them. The layouts use different element names and different texts
 * for yes and no, so the rules for flags differ from one method to the next. Missing groups are
 * passed over, while RPS dates and the note's conversion date that cannot be read stop the read
 * with an exception.
 */
#include "LeitorSigISS.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// Quotes at most 60 bytes of the bad text to keep the message short. Being noreturn, it lets
// callers go on to use the parsed value straight after the check.
[[noreturn]] void dataInvalida(std::string_view elemento, const std::string& texto)
{
    throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(elemento) + "\": \"" + texto.substr(0, 60) + "\"");
}

} // namespace

TtpXML TNFSeR_SigISS::IdentificarTipo(const std::string& arquivo)
{
    // Must be tested before "Nota", which "GerarNota" contains; in the other order a request would
    // be taken for an issued note. The search is case-sensitive and covers the whole text, and a
    // text with none of the three words counts as an RPS.
    if (arquivo.find("GerarNota") != std::string::npos) return TtpXML::txmlRPS;
    if (arquivo.find("Nota") != std::string::npos) return TtpXML::txmlNFSe;
    if (arquivo.find("EspelhoNfse") != std::string::npos) return TtpXML::txmlEspelho;
    return TtpXML::txmlRPS;
}

bool TNFSeR_SigISS::LerXmlRps(qv::XmlNode raiz)
{
    // Both groups can carry the provider's crc, CNPJ and Simples rate. "DescricaoRps" is read
    // second, so its values replace these, even with empty ones.
    LerDadosPrestador(raiz);
    LerDescricaoRps(raiz);
    return true;
}

void TNFSeR_SigISS::LerDadosPrestador(qv::XmlNode no)
{
    // Some requests may lack this group; the provider's fields are then left for LerDescricaoRps
    // to fill.
    qv::XmlNode g = no.child("DadosPrestador");
    if (!g) return;
    NFSe.Prestador.crc = Texto(g, "crc");
    NFSe.Prestador.crc_estado = Texto(g, "crc_estado");
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(g, "cnpj");
    NFSe.Servico.Valores.AliquotaSN = Decimal(g, "aliquota_simples");
}

void TNFSeR_SigISS::LerDescricaoRps(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DescricaoRps");
    if (!g) return;
    bool ok = false;
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    p.crc = Texto(g, "crc");
    p.crc_estado = Texto(g, "crc_estado");
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "cnpj");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "ccm");
    v.AliquotaSN = Decimal(g, "aliquota_simples");
    // The legacy id is a whole number: empty gives 0, anything else unreadable stops the read.
    std::string legado = Texto(g, "id_sis_legado");
    NFSe.id_sis_legado = legado.empty() ? 0 : static_cast<int>(InteiroEstrito(legado, "id_sis_legado"));
    NFSe.SituacaoTrib = FpAOwner->StrToSituacaoTrib(ok, Texto(g, "situacao"));
    s.Discriminacao = TextoQuebras(g, "descricaoNF");
    s.CodigoNBS = Texto(g, "dps_serv_cnbs");
    NFSe.infNFSe.xNBS = Texto(g, "xnbs");
    // Passing through a whole number drops leading zeros: "0702" is stored as "702".
    s.ItemListaServico = std::to_string(Inteiro(g, "servico"));
    // Two cities are kept apart: where the service falls for tax goes to MunicipioIncidencia,
    // while "cod_outro_municipio" goes to CodigoMunicipio.
    s.MunicipioIncidencia = Inteiro(g, "codigo_cidade_local_servico");
    s.CodigoMunicipio = Texto(g, "cod_outro_municipio");
    v.ValorServicos = Decimal(g, "valor");
    v.BaseCalculo = Decimal(g, "base");
    v.ValorInss = Decimal(g, "valor_inss");
    v.ValorIr = Decimal(g, "valor_ir");
    v.ValorPis = Decimal(g, "valor_pis");
    v.ValorCofins = Decimal(g, "valor_cofins");
    v.ValorCsll = Decimal(g, "valor_csll");
    t.IdentificacaoTomador.Tipo = FpAOwner->StrToTipoPessoa(ok, Texto(g, "tomador_tipo"));
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "tomador_cnpj");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "tomador_ie");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "tomador_im");
    t.Contato.Email = Texto(g, "tomador_email");
    t.Contato.Telefone = Texto(g, "tomador_fone");
    t.RazaoSocial = Texto(g, "tomador_razao");
    t.NomeFantasia = Texto(g, "tomador_fantasia");
    t.Endereco.Endereco = Texto(g, "tomador_endereco");
    t.Endereco.Numero = Texto(g, "tomador_numero");
    t.Endereco.Complemento = Texto(g, "tomador_complemento");
    t.Endereco.Bairro = Texto(g, "tomador_bairro");
    t.Endereco.CEP = Texto(g, "tomador_CEP");
    t.Endereco.CodigoMunicipio = Texto(g, "tomador_cod_cidade");
    // This layout gives the taker's city as a code, so state and city name are left to this
    // lookup, which needs the code stored first.
    NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
    NFSe.IdentificacaoRps.Numero = Texto(g, "rps_num");
    NFSe.IdentificacaoRps.Serie = Texto(g, "rps_serie");
    // Day, month and year in the Brazilian order; none of them gives no date, a date that does
    // not exist stops the read.
    std::string dia = Texto(g, "rps_dia"), mes = Texto(g, "rps_mes"), ano = Texto(g, "rps_ano");
    // All three parts must be empty to mean no date; if just one is filled, the joined text goes
    // to the parser.
    if (dia.empty() && mes.empty() && ano.empty()) {
        NFSe.DataEmissaoRps = 0;
    } else {
        std::string data = dia + "/" + mes + "/" + ano;
        auto d = qv::parseDateBR(data);
        // The message names "rps_dia" but shows the whole joined date, for example "31/02/2024".
        if (!d) dataInvalida("rps_dia", data);
        NFSe.DataEmissaoRps = *d;
    }
    s.CodigoNBS = Texto(g, "dps_serv_cnbs");
}

bool TNFSeR_SigISS::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("DadosNota");
    // The note's fields may lie in "DadosNota" or directly under the root; from here on g stands
    // for either.
    if (!g) g = raiz;
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    auto& vn = NFSe.ValoresNfse;
    // Normal is the starting point; the status check further down changes it to cancelled.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    // The reception moment is the time of this read, not a value from the document, so reading the
    // same note twice gives two different moments.
    NFSe.dhRecebimento = qv::now();
    NFSe.id_sis_legado = Inteiro(g, "id_sis_legado");
    NFSe.CodigoVerificacao = Texto(g, "autenticidade");
    NFSe.Numero = Texto(g, "nota");
    // Year-first digits of a timestamp; an empty text is no date, one that does not read stops.
    std::string conversao = Texto(g, "dt_conversao");
    // Separators are dropped before reading: "2024-03-05 14:30:00" becomes "20240305143000". A
    // result of 0 is ambiguous, so the next line tells an empty text from an unreadable one.
    NFSe.DataEmissao = qv::compactTimestamp(qv::digitsOnly(conversao));
    if (NFSe.DataEmissao == 0 && !conversao.empty()) dataInvalida("dt_conversao", conversao);
    // The RPS moment: its first 11 characters (day, month, year) as an internet mail date.
    std::string emissao = Texto(g, "emissao_rps");
    if (emissao.empty()) {
        NFSe.DataEmissaoRps = 0;
    } else {
        try {
            // From "05 Mar 2024 10:15:00" the cut leaves "05 Mar 2024", so the time of day is not
            // kept. A shorter text is passed on whole.
            NFSe.DataEmissaoRps = qv::internetMailDate(emissao.substr(0, 11));
        } catch (const qv::TextValueError&) {
            // Turns the parser's error into the reader's own exception, with the element's name
            // and the uncut moment for the message.
            dataInvalida("emissao_rps", emissao);
        }
    }
    NFSe.Link = qv::replaceAll(Texto(g, "LinkImpressao"), "&amp;", "&");
    std::string status = Texto(g, "StatusNFe");
    // The cancelled status comes either as a word or as a number, and both are accepted.
    if (status == "Cancelada" || status == "2") NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    // "NAO" alone switches the option off; an empty text counts as yes.
    NFSe.OptanteSimplesNacional = Texto(g, "OpcaoSimples") == "NAO" ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    vn.ValorLiquidoNfse = Decimal(g, "valor");
    vn.BaseCalculo = Decimal(g, "base");
    vn.Aliquota = Decimal(g, "aliquota_atividade");
    vn.ValorIss = Decimal(g, "iss");
    s.ItemListaServico = Texto(g, "servico");
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.Discriminacao = TextoQuebras(g, "descricao");
    // The single element "valor" supplies the net value, the service value and the service's
    // calculation base. The "base" element goes to ValoresNfse alone, so the two bases can differ.
    v.ValorServicos = vn.ValorLiquidoNfse;
    v.BaseCalculo = v.ValorServicos;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    std::string retido = Texto(g, "ISSRetido");
    // The element holds either "NAO" or the withheld amount itself: "12,50" marks the ISS as
    // withheld and stores 12.5. An empty text also goes to the second branch.
    if (retido == "NAO") {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIssRetido = NumeroRegional(retido, 0);
    }
    // None of these five amounts is read in this method, so the sum rests on what the record
    // already holds.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // Has to follow the ISSRetido branch, which sets the withheld ISS. With services of 1000, a
    // withheld ISS of 50 and the rest at 0, the net value is 950.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.ValorIssRetido + v.DescontoCondicionado +
                                            v.DescontoIncondicionado);
    // Withholdings do not lower this total; in the same example it stays at 1000.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    p.RazaoSocial = Texto(g, "prestador_razao");
    p.Endereco.Endereco = Texto(g, "prestador_endereco");
    p.Endereco.Numero = Texto(g, "prestador_numero");
    p.Endereco.Complemento = Texto(g, "prestador_complemento");
    p.Endereco.Bairro = Texto(g, "prestador_bairro");
    p.Endereco.xMunicipio = Texto(g, "prestador_cidade");
    p.Endereco.UF = Texto(g, "prestador_estado");
    p.Endereco.CEP = Texto(g, "prestador_cep");
    p.Contato.Email = Texto(g, "prestador_email");
    t.RazaoSocial = Texto(g, "razao_tomador");
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "cnpj_tomador");
    t.Endereco.Endereco = Texto(g, "endereco_tomador");
    t.Endereco.Numero = Texto(g, "numero_tomador");
    t.Endereco.Complemento = Texto(g, "complemento_tomador");
    t.Endereco.Bairro = Texto(g, "bairro_tomador");
    t.Endereco.xMunicipio = Texto(g, "cidade_tomador");
    t.Endereco.UF = Texto(g, "estado_tomador");
    t.Endereco.CEP = Texto(g, "cep_tomador");
    t.Contato.Email = Texto(g, "email_tomador");
    return true;
}

bool TNFSeR_SigISS::LerXmlEspelho(qv::XmlNode raiz)
{
    qv::XmlNode n = raiz.child("Nfse");
    // No "Nfse" group still answers true, with the record untouched.
    if (!n) return true;
    LerIdentificacaoNfse(n);
    LerDadosNfse(n);
    return true;
}

void TNFSeR_SigISS::LerIdentificacaoNfse(qv::XmlNode nfse)
{
    qv::XmlNode g = nfse.child("IdentificacaoNfse");
    if (!g) return;
    NFSe.dhRecebimento = Data(g, "DataEmissao", dfe::TFscTipoCampo::tcDat);
    NFSe.Numero = Texto(g, "Numero");
    NFSe.CodigoVerificacao = Texto(g, "CodigoVerificacao");
    NFSe.Link = qv::replaceAll(Texto(g, "LinkImpressao"), "&amp;", "&");
    // The layout is read for one date, so issue and reception share it.
    NFSe.DataEmissao = NFSe.dhRecebimento;
    // The default is the reverse of LerXmlNfse: anything but "1", an empty text included, makes
    // the note cancelled.
    NFSe.SituacaoNfse = Texto(g, "StatusNfse") == "1" ? TStatusNFSe::snNormal : TStatusNFSe::snCancelado;
}

void TNFSeR_SigISS::LerDadosNfse(qv::XmlNode nfse)
{
    qv::XmlNode g = nfse.child("DadosNfse");
    if (!g) return;
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& v = NFSe.Servico.Valores;
    auto& vn = NFSe.ValoresNfse;
    p.RazaoSocial = Texto(g, "PrestadorRazaoSocial");
    p.NomeFantasia = Texto(g, "PrestadorNomeFantasia");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "PrestadorInscricaoMunicipal");
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "PrestadorCnpj");
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(g, "PrestadorInscricaoEstadual");
    p.Endereco.Endereco = Texto(g, "PrestadorEndereco");
    p.Endereco.Numero = Texto(g, "PrestadorNumero");
    p.Endereco.Complemento = Texto(g, "PrestadorComplemento");
    p.Endereco.Bairro = Texto(g, "PrestadorBairro");
    p.Endereco.CodigoMunicipio = Texto(g, "PrestadorCodigoMunicipio");
    p.Endereco.UF = Texto(g, "PrestadorUf");
    p.Endereco.CEP = Texto(g, "PrestadorCep");
    // Comes after the code and the state because it takes both.
    NomeMunicipio(p.Endereco.CodigoMunicipio, p.Endereco.UF, p.Endereco.xMunicipio);
    vn.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    vn.BaseCalculo = Decimal(g, "BaseCalculo");
    vn.Aliquota = Decimal(g, "Aliquota");
    vn.ValorIss = Decimal(g, "ValorIss");
    NFSe.Servico.Discriminacao = TextoQuebras(g, "Discriminacao");
    v.ValorServicos = Decimal(g, "ValorServicos");
    // Base, rate and ISS are copied from ValoresNfse, so both sets agree here, unlike in
    // LerXmlNfse, where the service's base is its own value.
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorIr = Decimal(g, "ValorIr");
    v.ValorPis = Decimal(g, "ValorPis");
    v.ValorCofins = Decimal(g, "ValorCofins");
    v.ValorCsll = Decimal(g, "ValorCsll");
    v.ValorInss = Decimal(g, "ValorInss");
    // "false" is the one text for not withheld; an empty text counts as withheld.
    v.IssRetido = Texto(g, "IssRetido") == "false" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;
    // The net value is taken as the document gives it and is not worked out from the withholdings
    // read above.
    v.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    t.RazaoSocial = Texto(g, "TomadorRazaoSocial");
    // The taker has a single name in this group, while the provider's trade name has its own
    // element.
    t.NomeFantasia = t.RazaoSocial;
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "TomadorCpfCnpj");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "TomadorInscricaoEstadual");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "TomadorInscricaoMunicipal");
    t.Endereco.Endereco = Texto(g, "TomadorEndereco");
    t.Endereco.Numero = Texto(g, "TomadorNumero");
    t.Endereco.Complemento = Texto(g, "TomadorComplemento");
    t.Endereco.Bairro = Texto(g, "TomadorBairro");
    t.Endereco.CEP = Texto(g, "TomadorCep");
    t.Endereco.CodigoMunicipio = Texto(g, "TomadorCodigoMunicipio");
    t.Endereco.UF = Texto(g, "TomadorUf");
    NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
    NFSe.OutrasInformacoes = TextoQuebras(g, "Observacoes");
    // Here an empty text means no, the opposite of "OpcaoSimples" in LerXmlNfse.
    NFSe.OptanteSimplesNacional = Texto(g, "OptanteSimplesNacional") == "true" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
}

} // namespace nfse
