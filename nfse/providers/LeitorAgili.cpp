/*
 * Reads an Agili note or RPS from its XML tree into the NFSe model. Both entry points end in
 * LerInfDeclaracaoPrestacaoServico, which calls the group readers for provider, RPS, taker,
 * service list and place of incidence and then fills the service values itself. A note also
 * carries its status, issuing body and provider data outside the declaration, and these are read
 * first. The group readers return without touching the model when their element is absent. The
 * list reader hands the CNAE and service codes over through the two private fields, so it has to
 * run before they are copied into the service.
 */
#include "LeitorAgili.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// "ItemLei116": its digits as a number n (n up to 99 becomes n x 100 + 1), at least four digits,
// written "NN.NN".
std::string itemLei116(const std::string& texto)
{
    // An absent code stays empty instead of becoming a formatted zero.
    if (texto.empty()) return {};
    std::string d = qv::digitsOnly(texto);
    long long n = 0;
    // At most 12 digits are taken, which keeps the product well inside a long long.
    for (char c : d.substr(0, 12)) n = n * 10 + (c - '0');
    // A number of one or two digits has only the item, so sub-item 01 is added: "14" becomes 1401
    // and then "14.01". "7.02" is already 702, is padded to "0702" and gives "07.02".
    if (n <= 99) n = n * 100 + 1;
    std::string s = qv::fixedWidth(std::to_string(n), std::max<std::size_t>(4, std::to_string(n).size()), '0');
    return s.substr(0, 2) + "." + s.substr(2, 2);
}

// An identification longer than 11 characters brought to 14 (zeros on the left, or cut).
std::string ajustar14(const std::string& c)
{
    std::string t = qv::trim(c);
    // Up to 11 characters the text returns exactly as received, untrimmed. A 12-digit
    // "123456789012" becomes "00123456789012".
    if (t.size() <= 11) return c;
    return qv::fixedWidth(t, 14, '0');
}

} // namespace

bool TNFSeR_Agili::LerXmlNfse(qv::XmlNode raiz)
{
    // Both codes are cleared so that a note without a service list does not take over those of a
    // note read earlier with the same object.
    FpCodCNAE.clear();
    FpCodLCServ.clear();
    NFSe.Numero = Texto(raiz, "Numero");
    NFSe.CodigoVerificacao = Texto(raiz, "CodigoAutenticidade");
    NFSe.DataEmissao = Data(raiz, "DataEmissao", dfe::TFscTipoCampo::tcDatHor);
    LerSituacaoNfse(raiz);
    LerIdentificacaoOrgaoGerador(raiz);
    LerDadosPrestador(raiz);
    LerInfDeclaracaoPrestacaoServico(raiz.child("DeclaracaoPrestacaoServico"));
    LerCampoLink();
    return true;
}

bool TNFSeR_Agili::LerXmlRps(qv::XmlNode raiz)
{
    // The RPS may name its declaration either way. If neither element exists, the empty node makes
    // the declaration reader return at once and the result is still true.
    qv::XmlNode d = raiz.child("DeclaracaoPrestacaoServico");
    if (!d) d = raiz.child("InfDeclaracaoPrestacaoServico");
    LerInfDeclaracaoPrestacaoServico(d);
    return true;
}

void TNFSeR_Agili::LerSituacaoNfse(qv::XmlNode no)
{
    qv::XmlNode g = no.child("SituacaoNfse");
    if (!g) return;
    // "-2" holds no digit sign: the code is the text as a whole number, 0 when it is none.
    std::string codigo = qv::trim(Texto(g, "Codigo"));
    int situacao = 0;
    try {
        situacao = static_cast<int>(qv::wholeNumber(codigo));
    } catch (const qv::TextValueError&) {
        situacao = 0;
    }
    NFSe.Situacao = situacao;
    // Only these two codes set SituacaoNfse. With any other, including the 0 of an unreadable
    // text, it keeps its earlier value while Situacao still records the number.
    if (situacao == -8) {
        NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    } else if (situacao == -2) {
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
        NFSe.MotivoCancelamento = Texto(g, "MotivoCancelamento");
    }
}

void TNFSeR_Agili::LerIdentificacaoOrgaoGerador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoOrgaoGerador");
    if (!g) return;
    qv::XmlNode m = g.child("Municipio");
    if (!m) return;
    NFSe.OrgaoGerador.CodigoMunicipio = Texto(m, "CodigoMunicipioIBGE");
    NFSe.OrgaoGerador.Uf = Texto(m, "Uf");
}

void TNFSeR_Agili::LerDadosPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DadosPrestador");
    if (!g) return;
    NFSe.Prestador.RazaoSocial = Texto(g, "RazaoSocial");
    NFSe.Prestador.NomeFantasia = Texto(g, "NomeFantasia");
    LerEndereco(g, NFSe.Prestador.Endereco, true);
    if (qv::XmlNode c = g.child("Contato")) {
        NFSe.Prestador.Contato.Telefone = Texto(c, "Telefone");
        NFSe.Prestador.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_Agili::LerEndereco(qv::XmlNode no, TEndereco& e, bool prestador)
{
    qv::XmlNode g = no.child("Endereco");
    if (!g) return;
    e.TipoLogradouro = Texto(g, "TipoLogradouro");
    e.Endereco = Texto(g, "Logradouro");
    e.Numero = Texto(g, "Numero");
    e.Complemento = Texto(g, "Complemento");
    e.Bairro = Texto(g, "Bairro");
    if (qv::XmlNode m = g.child("Municipio")) {
        e.CodigoMunicipio = NormatizarCodigoMunicipio(Texto(m, "CodigoMunicipioIBGE"));
        e.UF = Texto(m, "Uf");
        // The name starts empty for each address, so xMunicipio receives only what this lookup
        // writes. The lookup needs the normalised code and the UF, hence its place after both.
        std::string nome;
        NomeMunicipio(e.CodigoMunicipio, e.UF, nome);
        e.xMunicipio = nome;
    }
    if (qv::XmlNode p = g.child("Pais")) {
        if (prestador) {
            e.CodigoPais = Inteiro(p, "CodigoPaisBacen");
            e.xPais = Texto(p, "Descricao");
        } else {
            e.CodigoPais = static_cast<int>(InteiroEstrito(p, "CodigoPaisBacen"));
        }
    }
    e.CEP = Texto(g, "Cep");
}

void TNFSeR_Agili::LerIdentificacaoPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoPrestador");
    if (!g) return;
    std::string doc;
    if (qv::XmlNode c = g.child("CpfCnpj")) {
        doc = Texto(c, "Cnpj");
        // For the provider the CNPJ has priority and the CPF is the fallback. LerDadosTomador
        // tries them in the opposite order.
        if (doc.empty()) doc = Texto(c, "Cpf");
    }
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = doc;
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
}

void TNFSeR_Agili::LerRps(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Rps");
    if (!g) return;
    NFSe.DataEmissaoRps = Data(g, "DataEmissao", dfe::TFscTipoCampo::tcDat);
    qv::XmlNode id = g.child("IdentificacaoRps");
    // The issue date is already stored at this point, so an RPS without identification still keeps
    // it.
    if (!id) return;
    bool ok = false;
    NFSe.IdentificacaoRps.Numero = Texto(id, "Numero");
    NFSe.IdentificacaoRps.Serie = Texto(id, "Serie");
    NFSe.IdentificacaoRps.Tipo = FpAOwner->StrToTipoRPS(ok, Texto(id, "Tipo"));
    // The identifier joins the digits of the number and the unchanged series: number "12" with
    // series "A1" gives "12A1".
    NFSe.InfID.ID = qv::digitsOnly(NFSe.IdentificacaoRps.Numero) + NFSe.IdentificacaoRps.Serie;
}

void TNFSeR_Agili::LerDadosTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DadosTomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "RazaoSocial");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "InscricaoEstadual");
    if (qv::XmlNode id = g.child("IdentificacaoTomador")) {
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        std::string doc;
        if (qv::XmlNode c = id.child("CpfCnpj")) {
            doc = Texto(c, "Cpf");
            if (doc.empty()) doc = Texto(c, "Cnpj");
        }
        t.IdentificacaoTomador.CpfCnpj = doc;
    }
    LerEndereco(g, t.Endereco, false);
    if (qv::XmlNode c = g.child("Contato")) {
        t.Contato.Telefone = Texto(c, "Telefone");
        t.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_Agili::LerListaServico(qv::XmlNode no)
{
    qv::XmlNode lista = no.child("ListaServico");
    if (!lista) return;
    for (qv::XmlNode d : lista.children("DadosServico")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Descricao = TextoQuebras(d, "Discriminacao");
        // These fields are overwritten by each item, so after the loop they hold the codes of the
        // last one, which become the codes of the whole service.
        FpCodCNAE = Texto(d, "CodigoCnae");
        FpCodLCServ = itemLei116(Texto(d, "ItemLei116"));
        item.Quantidade = Decimal(d, "Quantidade");
        item.ValorUnitario = Decimal(d, "ValorServico");
        // The item total is calculated before any discount: quantity 2 at 50.00 gives 100.00, and
        // ValorDesconto is only stored beside it.
        item.ValorTotal = item.ValorUnitario * item.Quantidade;
        item.DescontoIncondicionado = Decimal(d, "ValorDesconto");
        qv::XmlNode parceiro = d.child("DadosProfissionalParceiro");
        if (!parceiro) continue;
        auto& p = item.DadosProfissionalParceiro;
        if (qv::XmlNode id = parceiro.child("IdentificacaoProfissionalParceiro")) {
            std::string doc = Texto(id, "Cnpj");
            qv::XmlNode cc = id.child("CpfCnpj");
            // A "Cnpj" directly under the identification wins. Only when it is empty is the
            // "CpfCnpj" group tried, first for the CPF and then for the CNPJ.
            if (doc.empty() && cc) doc = Texto(cc, "Cpf");
            if (doc.empty() && cc) doc = Texto(cc, "Cnpj");
            p.IdentificacaoParceiro.CpfCnpj = ajustar14(doc);
            p.IdentificacaoParceiro.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        }
        p.RazaoSocial = Texto(parceiro, "RazaoSocial");
        p.PercentualProfissionalParceiro = Decimal(d, "PercentualProfissionalParceiro");
    }
}

void TNFSeR_Agili::LerMunicipioIncidencia(qv::XmlNode no)
{
    qv::XmlNode g = no.child("MunicipioIncidencia");
    if (!g) return;
    NFSe.Servico.CodigoMunicipio = Texto(g, "CodigoMunicipioIBGE");
    // The country code is set only when the group exists, along with the city code.
    NFSe.Servico.CodigoPais = 1058;
    NFSe.Servico.MunicipioIncidencia = qv::xmlvalue::digitsToInt(NFSe.Servico.CodigoMunicipio);
}

void TNFSeR_Agili::LerInfDeclaracaoPrestacaoServico(qv::XmlNode d)
{
    if (!d) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    LerIdentificacaoPrestador(d);
    LerRps(d);
    LerDadosTomador(d);
    if (qv::XmlNode g = d.child("RegimeEspecialTributacao"))
        NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(g, "Codigo"));
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(d, "OptanteSimplesNacional"));
    NFSe.NfseSubstituida = Texto(d, "NfseSubstituida");
    NFSe.OptanteMEISimei = FpAOwner->StrToSimNao(ok, Texto(d, "OptanteMEISimei"));
    if (qv::XmlNode g = d.child("ResponsavelISSQN")) s.ResponsavelRetencao = FpAOwner->StrToResponsavelRetencao(ok, Texto(g, "Codigo"));
    if (qv::XmlNode g = d.child("ExigibilidadeISSQN")) s.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(g, "Codigo"));
    // Must run before FpCodCNAE and FpCodLCServ are copied below, since it is what fills them.
    LerListaServico(d);
    // The first non-empty element in this order gives the municipal tax code, and later ones do
    // not replace it.
    for (const char* nome : {"CodigoAtividadeEconomica", "CodigoCnaeAtividadeEconomica", "ItemLei116AtividadeEconomica"})
        if (s.CodigoTributacaoMunicipio.empty()) s.CodigoTributacaoMunicipio = Texto(d, nome);
    s.CodigoCnae = FpCodCNAE;
    s.ItemListaServico = FpCodLCServ;
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    s.NumeroProcesso = Texto(d, "BeneficioProcesso");
    v.ValorServicos = Decimal(d, "ValorServicos");
    v.DescontoIncondicionado = Decimal(d, "ValorDescontos");
    v.ValorPis = Decimal(d, "ValorPis");
    v.ValorCofins = Decimal(d, "ValorCofins");
    v.ValorInss = Decimal(d, "ValorInss");
    v.ValorIr = Decimal(d, "ValorIrrf");
    v.ValorCsll = Decimal(d, "ValorCsll");
    v.valorOutrasRetencoes = Decimal(d, "ValorOutrasRetencoes");
    v.BaseCalculo = Decimal(d, "ValorBaseCalculoISSQN");
    v.Aliquota = Decimal(d, "AliquotaISSQN");
    v.ValorIss = Decimal(d, "ValorISSQNCalculado");
    // The sum covers the five federal taxes. ValorOutrasRetencoes stays out of it and keeps its
    // own field.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    if (FpAOwner->StrToSimNao(ok, Texto(d, "ISSQNRetido")) == TnfseSimNao::snSim) {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        // A retained ISS is retained in full, so the calculated ISS is copied. With any other
        // answer the retained value is set to 0.
        v.ValorIssRetido = v.ValorIss;
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
        v.ValorIssRetido = 0;
    }
    v.ValorLiquidoNfse = Decimal(d, "ValorLiquido");
    // The net value above is taken as the document states it, but the note's total is calculated:
    // services of 1000 with an unconditional discount of 50 give 950.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    NFSe.OutrasInformacoes = TextoQuebras(d, "Observacao");
    LerMunicipioIncidencia(d);
}

} // namespace nfse
