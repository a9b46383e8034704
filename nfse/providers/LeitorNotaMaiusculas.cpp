/*
 * Reads the upper-case layout into the shared NFSe object, for both the authorised NFS-e and the
 * RPS. IdentificarTipo decides which of the two a text is, and LerXmlNfse or LerXmlRps then copies
 * the flat elements of one note and its list of services. Where the families differ, the code asks
 * FDif instead of the class, so a new family needs a row of values and not a new reader.
 * LerDataHora applies the family's date rule to the cancellation and to the NFS-e issue date; the
 * RPS issue date is parsed separately.
 */
#include "LeitorNotaMaiusculas.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

#include <algorithm>

namespace nfse {

namespace {

// A digit is the sign that a date or time was filled in: a bare mask such as "  /  /    " is not
// blank, yet counts as absent. Comparing with '0' to '9' also avoids the trouble isdigit has with
// negative char values from accented text.
bool temDigito(std::string_view t)
{
    return std::any_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Prefix, one blank, street (a single blank when both are absent).
std::string logradouro(qv::XmlNode no, const char* prefixo, const char* rua)
{
    return TNFSeRClass::Texto(no, prefixo) + " " + TNFSeRClass::Texto(no, rua);
}

} // namespace

TtpXML TNFSeR_NotaMaiusculas::IdentificarTipo(const std::string& arquivo)
{
    // Families without this flag use the inherited test on TextoIdentificador. For the others the
    // search covers the whole text, and one of the two marks is enough.
    if (!FDif.NfsePorRps) return TNFSeRProprioXml::IdentificarTipo(arquivo);
    return arquivo.find("RPS") != std::string::npos || arquivo.find("PRESTCPFCNPJ") != std::string::npos ? TtpXML::txmlNFSe
                                                                                                         : TtpXML::txmlRPS;
}

// The rules part ways when one half is missing. With "05/03/2024" and no time, AmbasSempre reads
// nothing and the others read the date. With "10:20" and no date, AmbasOuData and AmbasSempre read
// nothing, while HoraOuData and SempreJuntas pass the time on with a leading blank.
bool TNFSeR_NotaMaiusculas::LerDataHora(qv::XmlNode no, const char* data, const char* hora,
                                        TDiferencasNotaMaiusculas::TDataHora regra, TDateTime& destino) const
{
    using R = TDiferencasNotaMaiusculas::TDataHora;
    const std::string d = Texto(no, data), h = Texto(no, hora);
    const std::string juntas = d + " " + h;
    std::string texto;
    bool ler = false;
    switch (regra) {
    case R::AmbasOuData:
        texto = temDigito(d) && temDigito(h) ? juntas : d;
        ler = temDigito(texto);
        break;
    case R::AmbasSempre:
        texto = juntas;
        ler = temDigito(d) && temDigito(h);
        break;
    case R::HoraOuData:
        texto = temDigito(h) ? juntas : d;
        ler = temDigito(texto);
        break;
    case R::SempreJuntas:
        texto = juntas;
        ler = !qv::trim(juntas).empty();
        break;
    }
    // destino keeps its value here, so a caller that tests it afterwards sees what it held before.
    if (!ler) return false;
    destino = DataPadrao(texto, data, "DD/MM/YYYY hh:nn:ss");
    return true;
}

void TNFSeR_NotaMaiusculas::LerCancelamento(qv::XmlNode no)
{
    if (!no) return;
    auto& c = NFSe.NfseCancelamento;
    LerDataHora(no, "DATACANCEL", "HORACANCEL", FDif.Cancelamento, c.DataHora);
    NFSe.MotivoCancelamento = Texto(no, "MOTIVOCANCEL");
    NFSe.JustificativaCancelamento = Texto(no, "JUSTCANCEL");
    // One sign is enough: a note with just "JUSTCANCEL" filled is marked cancelled. Without any
    // sign Sucesso becomes false, but SituacaoNfse is not reset.
    c.Sucesso = c.DataHora > 0 || !qv::trim(NFSe.MotivoCancelamento).empty() || !qv::trim(NFSe.JustificativaCancelamento).empty();
    if (c.Sucesso) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

bool TNFSeR_NotaMaiusculas::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode n = raiz.child("NOTA");
    // Accepts a root that is itself the note.
    if (!n) n = raiz;
    LerCancelamento(n);
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Link = qv::replaceAll(Texto(n, "LINK"), "&amp;", "&");
    NFSe.NumeroLote = Texto(n, "LOTE");
    NFSe.Numero = Texto(n, "COD");
    NFSe.InfID.ID = NFSe.Numero;
    NFSe.Situacao = Inteiro(n, "SITCOD");
    NFSe.IdentificacaoRps.Numero = Texto(n, "SEQUENCIA");
    // The element called "RPS" fills the verification code; the RPS number comes from "SEQUENCIA"
    // above. The two must not be swapped.
    NFSe.CodigoVerificacao = Texto(n, "RPS");
    const int mes = Inteiro(n, "MESCOMP"), ano = Inteiro(n, "ANOCOMP");
    // Month 3 of 2024 gives "2024/03", the zero keeping the month at two digits. If either number
    // is 0, Competencia stays as it was.
    if (mes > 0 && ano > 0)
        NFSe.Competencia = DataPadrao(std::to_string(ano) + "/" + (mes < 10 ? "0" : "") + std::to_string(mes), "MESCOMP", "YYYY/MM/DD");
    LerDataHora(n, "DATA", "HORA", FDif.Emissao, NFSe.DataEmissao);
    NFSe.OptanteSimplesNacional = Texto(n, "PRESTSUPERSIMP") == "S" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    NFSe.OutrasInformacoes = TextoQuebras(n, "OBSSERVICO");
    s.ItemListaServico = Texto(n, "ATIVCOD");
    s.xItemListaServico = Texto(n, "ATIVDESC");
    s.CodigoMunicipio = Texto(n, "TOMMUNICIPIOCOD");
    s.MunicipioIncidencia = Inteiro(n, "TOMMUNICIPIOCOD");
    const std::string retido = Texto(n, "RETIDO");
    // Any text other than "N" or "S" leaves IssRetido unchanged, unlike the RPS form, where
    // everything but "S" means not withheld.
    if (retido == "N") v.IssRetido = TnfseSituacaoTributaria::stNormal;
    else if (retido == "S") v.IssRetido = TnfseSituacaoTributaria::stRetencao;
    v.BaseCalculo = Decimal(n, "BASECALC");
    v.ValorServicos = Decimal(n, "VALORTOTALSERVICOS");
    v.ValorIss = Decimal(n, "IMPOSTO");
    v.ValorDeducoes = Decimal(n, "DEDUCAO");
    v.valorOutrasRetencoes = Decimal(n, "RETENCAO");
    v.ValorPis = Decimal(n, "PIS");
    v.ValorCofins = Decimal(n, "COFINS");
    v.ValorInss = Decimal(n, "INSS");
    v.ValorIr = Decimal(n, "IR");
    v.ValorCsll = Decimal(n, "CSLL");
    // The same element also fills valorOutrasRetencoes. The net value below subtracts this field
    // alone, so the amount is not deducted twice.
    v.ValorIssRetido = Decimal(n, "RETENCAO");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // Taxes without a field of their own here are gathered into one sum, added to what
    // OutrasRetencoes already holds; it must start at 0 for the sum to be this note's.
    for (const char* outro : {"ICMS", "IOF", "CIDE", "OUTROSTRIBUTOS", "OUTRASRETENCOES", "IPI"}) v.OutrasRetencoes += Decimal(n, outro);
    v.Aliquota = Decimal(n, "ALIQUOTA");

    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(n, "PRESTNOMERAZAO");
    // This reader takes no separate trade name, so the legal name serves as both.
    p.NomeFantasia = p.RazaoSocial;
    p.IdentificacaoPrestador.CpfCnpj = Texto(n, "PRESTCPFCNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(n, FDif.InscricaoPrestador);
    p.Endereco.Endereco = logradouro(n, "PRESTPREFIXODESC", "PRESTLOGDESC");
    p.Endereco.Numero = Texto(n, "PRESTNUMERO");
    p.Endereco.Bairro = Texto(n, "PRESTBAIRRODESC");
    p.Endereco.CodigoMunicipio = Texto(n, "PRESTMUNICIPIOCOD");
    p.Endereco.xMunicipio = Texto(n, "PRESTMUNICIPIODESC");
    p.Endereco.UF = Texto(n, "PRESTMUNICIPIOUF");
    p.Endereco.CEP = Texto(n, "PRESTCEP");

    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(n, "TOMNOMERAZAO");
    t.IdentificacaoTomador.CpfCnpj = Texto(n, "TOMCPFCNPJ");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(n, "TOMINSCRICAOMUN");
    t.Endereco.Endereco = logradouro(n, "TOMPREFIXODESC", "TOMLOGDESC");
    t.Endereco.Numero = Texto(n, "TOMNUMERO");
    t.Endereco.Bairro = Texto(n, "TOMBAIRRODESC");
    t.Endereco.CodigoMunicipio = Texto(n, "TOMMUNICIPIOCOD");
    t.Endereco.xMunicipio = Texto(n, "TOMMUNICIPIODESC");
    t.Endereco.UF = Texto(n, "TOMMUNICIPIOUF");
    t.Endereco.CEP = Texto(n, "TOMCEP");

    if (qv::XmlNode servicos = n.child("SERVICOS")) {
        s.ItemServico.Clear();
        for (qv::XmlNode sv : servicos.children("SERVICO")) {
            auto& item = s.ItemServico.New();
            item.CodServ = Texto(sv, "CODIGO");
            item.Descricao = TextoQuebras(sv, "DESCRICAO");
            item.Quantidade = Decimal(sv, "QUANTIDADE");
            item.ValorUnitario = Decimal(sv, "VALOR");
            item.DescontoIncondicionado = Decimal(sv, "DESCONTO");
            // Computed from quantity and unit price, with the discount kept apart: 2 at 50 with a
            // "DESCONTO" of 10 gives 100, not 90.
            item.ValorTotal = item.Quantidade * item.ValorUnitario;
            item.Tributavel = TnfseSimNao::snSim;
        }
    }
    // Has to come after the amounts are read. With services of 1000, deductions of 100, 50
    // withheld and no discounts, the net is 850 and the total below is 1000.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    return true;
}

bool TNFSeR_NotaMaiusculas::LerXmlRps(qv::XmlNode raiz)
{
    qv::XmlNode n = raiz;
    // Both levels must exist for the nested note to be taken; if either is missing the fields are
    // read from the root. When there are several notes, the first is read.
    if (FDif.RpsEmNotas)
        if (qv::XmlNode notas = raiz.child("NOTAS"))
            if (qv::XmlNode nota = notas.child("NOTA")) n = nota;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.NumeroLote = Texto(n, "LOTE");
    NFSe.IdentificacaoRps.Numero = Texto(n, "SEQUENCIA");
    // The regional (Brazilian) date and time; 0 when the text does not convert.
    auto emissao = qv::parseDateBR(qv::trim(Texto(n, "DATAEMISSAO") + " " + Texto(n, "HORAEMISSAO")));
    NFSe.DataEmissao = emissao ? *emissao : 0;
    if (FDif.RpsLocal) {
        // "D" marks a service inside the municipality; anything else, an absent element included,
        // means outside it.
        s.LocalPrestacao = Texto(n, "LOCAL") == "D" ? TLocalPrestacao::lpMunicipio : TLocalPrestacao::lpForaMunicipio;
        s.UFPrestacao = Texto(n, "UFFORA");
        s.MunicipioIncidencia = Inteiro(n, "MUNICIPIOFORA");
    }
    NFSe.Situacao = Inteiro(n, "SITUACAO");
    (FDif.AtividadeCnae ? s.CodigoCnae : s.ItemListaServico) = Texto(n, "ATIVIDADE");
    s.Discriminacao = TextoQuebras(n, "OBSERVACAO");
    v.IssRetido = Texto(n, "RETIDO") == "S" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    v.Aliquota = Decimal(n, "ALIQUOTAAPLICADA");
    v.ValorDeducoes = Decimal(n, "DEDUCAO");
    v.valorOutrasRetencoes = Decimal(n, "IMPOSTO");
    v.ValorIssRetido = Decimal(n, "RETENCAO");
    v.ValorPis = Decimal(n, "PIS");
    v.ValorCofins = Decimal(n, "COFINS");
    v.ValorInss = Decimal(n, "INSS");
    v.ValorIr = Decimal(n, "IR");
    v.ValorCsll = Decimal(n, "CSLL");
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(n, "CPFCNPJ");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(n, "RGIE");
    t.RazaoSocial = Texto(n, "NOMERAZAO");
    t.NomeFantasia = Texto(n, "NOMEFANTASIA");
    t.Endereco.CodigoMunicipio = Texto(n, "MUNICIPIO");
    t.Endereco.Bairro = Texto(n, "BAIRRO");
    t.Endereco.CEP = Texto(n, "CEP");
    // The street type has its own field in this form, while the NFS-e form joins prefix and street
    // into one text.
    t.Endereco.TipoLogradouro = Texto(n, "PREFIXO");
    t.Endereco.Endereco = Texto(n, "LOGRADOURO");
    t.Endereco.Complemento = Texto(n, "COMPLEMENTO");
    t.Endereco.Numero = Texto(n, "NUMERO");
    t.Contato.Email = Texto(n, "EMAIL");
    NFSe.Vencimento = Data(n, "DATAVENCIMENTO", dfe::TFscTipoCampo::tcDatVcto);
    qv::XmlNode servicos = n.child("SERVICOS");
    // Without the list the read still succeeds, and items already in NFSe stay, because the
    // clearing comes after this test.
    if (!servicos) return true;
    s.ItemServico.Clear();
    for (qv::XmlNode sv : servicos.children("SERVICO")) {
        auto& item = s.ItemServico.New();
        item.Descricao = TextoQuebras(sv, "DESCRICAO");
        item.ValorUnitario = Decimal(sv, "VALORUNIT");
        item.Quantidade = Decimal(sv, "QUANTIDADE");
        item.ValorTotal = item.ValorUnitario * item.Quantidade;
        item.DescontoIncondicionado = Decimal(sv, "DESCONTO");
    }
    return true;
}

} // namespace nfse
