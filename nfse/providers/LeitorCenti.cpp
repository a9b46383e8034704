/*
 * Reads a Centi note or RPS into the NFSe model, with its own LerXml driving the whole reading. A
 * note goes through LerInfNfse, which stores the header fields and the ValoresNfse totals and then
 * enters the declaration; an RPS enters the declaration directly. The declaration reader calls one
 * method per group, and these return without changes when their element is absent. The order
 * matters for the amounts: values from ValoresNfse are stored first, LerValores mostly fills what
 * is still zero, and LerServico then calculates the net value from the result. All methods work on
 * the shared NFSe model, so a later reader can replace what an earlier one wrote.
 */
#include "LeitorCenti.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

namespace {

// Turns an ampersand that is still in its escaped form after the XML was parsed back into the
// plain character, as happens when a name was escaped twice.
std::string semAmp(const std::string& s) { return qv::replaceAll(s, "&amp;", "&"); }

// "Cpf" under the group's "CpfCnpj", else its "Cnpj".
std::string cpfPrimeiro(qv::XmlNode grupo)
{
    // A missing group or a missing "CpfCnpj" leads to an empty node, and the result is then read
    // from that node in both attempts.
    qv::XmlNode c = grupo ? grupo.child("CpfCnpj") : qv::XmlNode();
    std::string r = TNFSeRClass::Texto(c, "Cpf");
    if (r.empty()) r = TNFSeRClass::Texto(c, "Cnpj");
    return r;
}

} // namespace

bool TNFSeR_Centi202::LerXml()
{
    // The model is reset before the branch runs.
    PrepararTextoXml();
    CarregarDocumentoNFSe();
    // The kind is determined from the text before the model is cleared and kept in the reader's
    // own tpXML.
    tpXML = IdentificarTipo(Arquivo);
    qv::XmlNode raiz = FDocument.root();
    if (!raiz) throw dfe::EFscDFeException("Arquivo xml vazio.");
    NFSe.Clear();
    // Set again after Clear, so that the model carries the kind of the document just read.
    NFSe.tpXML = tpXML;
    bool r = tpXML == TtpXML::txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
    // Runs after either branch because the branch is what fills Discriminacao.
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    // Replaces the parsed tree with an empty one. Nodes taken from it, raiz included, must not be
    // used after this.
    FDocument = qv::XmlDocument();
    return r;
}

bool TNFSeR_Centi202::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode nfse = raiz.child("Nfse");
    // The root may wrap an "Nfse" element or be that element itself.
    LerInfNfse(nfse ? nfse : raiz);
    LerCampoLink();
    return true;
}

bool TNFSeR_Centi202::LerXmlRps(qv::XmlNode raiz)
{
    LerInfDeclaracaoPrestacaoServico(raiz);
    return true;
}

void TNFSeR_Centi202::LerInfNfse(qv::XmlNode no)
{
    qv::XmlNode g = no.child("InfNfse");
    if (!g) return;
    bool ok = false;
    NFSe.InfID.ID = qv::trim(g.attribute(FpAOwner->ConfigGeral().Identificador));
    NFSe.infNFSe.ID = NFSe.InfID.ID;
    NFSe.Numero = Texto(g, "Numero");
    NFSe.CodigoVerificacao = Texto(g, "CodigoVerificacao");
    NFSe.DataEmissao = LerDataEmissao(g);
    NFSe.NfseSubstituida = Texto(g, "NfseSubstituida");
    // Here the number is the text of the element itself. If the declaration has an identification
    // with child elements, LerRps replaces it later.
    NFSe.IdentificacaoRps.Numero = qv::trim(g.child("IdentificacaoRps").text());
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(g, "OptanteSimplesNacional"));
    NFSe.OutrasInformacoes = TextoQuebras(g, "OutrasInformacoes");
    NFSe.StatusRps = FpAOwner->StrToStatusRPS(ok, Texto(g, "Status"));
    NFSe.InformacoesComplementares = Texto(g, "Observacao");
    // Has to be stored before the declaration is read, because LerServico uses it to decide
    // whether the ISS counts as retained.
    NFSe.Servico.Valores.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(g, "IssRetido"));
    // Comes before the declaration so that LerValores finds these amounts and fills only the gaps.
    LerValoresNfse(g);
    if (qv::XmlNode d = g.child("DeclaracaoPrestacaoServico")) LerInfDeclaracaoPrestacaoServico(d);
    // Called after the declaration, which reads the same group at its own level. If both are
    // present, the one at this level stands.
    LerConstrucaoCivil(g);
    LerDadosNotaNacional(g);
}

void TNFSeR_Centi202::LerValoresNfse(qv::XmlNode no)
{
    qv::XmlNode g = no.child("ValoresNfse");
    if (!g) return;
    bool ok = false;
    auto& n = NFSe.ValoresNfse;
    auto& v = NFSe.Servico.Valores;
    auto& f = v.tribFed;
    n.BaseCalculo = Decimal(g, "BaseCalculo");
    n.Aliquota = Decimal(g, "Aliquota");
    n.ValorIss = Decimal(g, "ValorIss");
    n.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    v.AliquotaIr = Decimal(g, "AliquotaIr");
    v.AliquotaInss = Decimal(g, "AliquotaInss");
    v.AliquotaPis = Decimal(g, "AliquotaPis");
    v.AliquotaCofins = Decimal(g, "AliquotaCofins");
    v.AliquotaCsll = Decimal(g, "AliquotaCsll");
    v.ValorIr = Decimal(g, "ValorIr");
    v.ValorInss = Decimal(g, "ValorInss");
    v.ValorPis = Decimal(g, "ValorPis");
    v.ValorCofins = Decimal(g, "ValorCofins");
    v.ValorCsll = Decimal(g, "ValorCsll");
    v.ValorServicos = Decimal(g, "ValorServicos");
    v.DescontoIncondicionado = Decimal(g, "DescontoIncondicionado");
    v.DescontoCondicionado = Decimal(g, "DescontoCondicionado");
    std::string cst = Texto(g, "CstPisCofins");
    // "CST" is the second name tried for the same code, used only when "CstPisCofins" is empty.
    if (cst.empty()) cst = Texto(g, "CST");
    f.CST = StrToCST(ok, cst);
    f.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(g, "tpRetPisCofins"));
    f.vBCPisCofins = Decimal(g, "VlBcPisCofins");
    f.pAliqPis = Decimal(g, "PAliqPis");
    f.pAliqCofins = Decimal(g, "PAliqCofins");
    f.vCofins = Decimal(g, "ValorCofins");
    f.vPis = Decimal(g, "ValorPis");
    f.vRetCSLL = Decimal(g, "vRetCSLL");
    // "VlRetCSLL" is the alternative name, read when the first gives no positive amount.
    if (!(f.vRetCSLL > 0)) f.vRetCSLL = Decimal(g, "VlRetCSLL");

    // The totals exist twice, in ValoresNfse and in the service values. They are copied here so
    // that both start equal.
    v.BaseCalculo = n.BaseCalculo;
    v.Aliquota = n.Aliquota;
    v.ValorIss = n.ValorIss;
    v.ValorLiquidoNfse = n.ValorLiquidoNfse;
    // Without a service value the net value takes its place, so a note that states only a net of
    // 900 gets services of 900.
    if (v.ValorLiquidoNfse > 0 && !(v.ValorServicos > 0)) v.ValorServicos = v.ValorLiquidoNfse;
    using R = TtpRetPisCofins;
    // The retention type decides which taxes enter the sum. With INSS 10, IR 15, PIS 6.5, COFINS
    // 30 and CSLL 10, the first three types give 71.5 and trpiscofinscsllNaoRetido gives 25. The
    // remaining types add vRetCSLL to the 25, in place of the separate PIS, COFINS and CSLL
    // amounts. This sum stands when the declaration has no "Valores" group.
    switch (f.tpRetPisCofins) {
    case R::trpcRetido:
    case R::trpcNaoRetido:
    case R::trVazio: v.RetencoesFederais = v.ValorInss + v.ValorIr + v.ValorPis + v.ValorCofins + v.ValorCsll; break;
    case R::trpiscofinscsllNaoRetido: v.RetencoesFederais = v.ValorInss + v.ValorIr; break;
    default: v.RetencoesFederais = v.ValorInss + v.ValorIr + f.vRetCSLL; break;
    }
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_Centi202::LerInfDeclaracaoPrestacaoServico(qv::XmlNode no)
{
    qv::XmlNode g = no.child("InfDeclaracaoPrestacaoServico");
    if (!g) return;
    bool ok = false;
    LerRps(g);
    NFSe.Competencia = LerCompetencia(g);
    LerServico(g);
    LerPrestador(g);
    LerTomador(g);
    LerIntermediario(g);
    LerConstrucaoCivil(g);
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(g, "RegimeEspecialTributacao"));
    NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(g, "IncentivoFiscal"));
    // A text already taken from the note's "Observacao" has priority. Otherwise the declaration's
    // own text is used, with its escaped br tags turned into line breaks before these are brought
    // to CRLF.
    if (NFSe.InformacoesComplementares.empty())
        NFSe.InformacoesComplementares =
            QuebrasParaCRLF(qv::replaceAll(Texto(g, "InformacoesComplementares"), "&lt;br&gt;", FpQuebradeLinha));
}

void TNFSeR_Centi202::LerRps(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Rps");
    // Without an "Rps" wrapper the fields are looked for directly in the declaration.
    if (!g) g = no;
    bool ok = false;
    auto identificacao = [&](qv::XmlNode id, TIdentificacaoRps& destino) {
        // An absent identification leaves the destination as it was, so a number stored by
        // LerInfNfse survives.
        if (!id) return;
        destino.Numero = Texto(id, "Numero");
        destino.Serie = Texto(id, "Serie");
        destino.Tipo = FpAOwner->StrToTipoRPS(ok, Texto(id, "Tipo"));
    };
    identificacao(g.child("IdentificacaoRps"), NFSe.IdentificacaoRps);
    NFSe.DataEmissaoRps = LerDataEmissaoRps(g);
    NFSe.StatusRps = FpAOwner->StrToStatusRPS(ok, Texto(g, "Status"));
    // A cancelled RPS also marks the note as cancelled. Other statuses do not touch SituacaoNfse.
    if (NFSe.StatusRps == TStatusRPS::srCancelado) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    identificacao(g.child("RpsSubstituido"), NFSe.RpsSubstituido);
}

void TNFSeR_Centi202::LerServico(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Servico");
    if (!g) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    // Comes first because the retained ISS and the net value at the end of this method are
    // calculated from what it reads.
    LerValores(g);
    s.ItemListaServico = NormatizarItemListaServico(Texto(g, "ItemListaServico"));
    const std::string resp = Texto(g, "ResponsavelRetencao");
    // An empty text is mapped to rtNenhum here and never reaches the provider's conversion.
    s.ResponsavelRetencao = resp.empty() ? TnfseResponsavelRetencao::rtNenhum : FpAOwner->StrToResponsavelRetencao(ok, resp);
    s.CodigoNBS = Texto(g, "CodigoNbs");
    s.INDOP = Texto(g, "CodigoINDOP");
    s.cClassTrib = Texto(g, "CodigoClassTrib");
    // The description is looked up by the first five characters of the code, the length of an
    // "NN.NN" item; a shorter or empty code is passed as it is.
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico.substr(0, 5));
    s.CodigoCnae = Texto(g, "CodigoCnae");
    s.CodigoTributacaoMunicipio = Texto(g, "CodigoTributacaoMunicipio");
    s.Discriminacao = TextoQuebras(g, "Discriminacao");
    s.CodigoMunicipio = Texto(g, "CodigoMunicipio");
    s.CodigoPais = Inteiro(g, "CodigoPais");
    s.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(g, "ExigibilidadeISS"));
    s.MunicipioIncidencia = Inteiro(g, "MunicipioIncidencia");
    s.NumeroProcesso = Texto(g, "NumeroProcesso");
    auto& v = s.Valores;
    v.ValorIssRetido = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? v.ValorIss : 0;
    // Replaces any net value read so far in the service values, while the one in ValoresNfse stays
    // as read. Services of 1000 with federal retentions of 71.5, a retained ISS of 50 and no
    // discounts give 878.5.
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido - v.DescontoIncondicionado -
                         v.DescontoCondicionado;
}

void TNFSeR_Centi202::LerValores(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Valores");
    if (!g) return;
    bool ok = false;
    auto& v = NFSe.Servico.Valores;
    auto& n = NFSe.ValoresNfse;
    // Fills a field only while it is still 0, so an amount from ValoresNfse wins over the one in
    // this group.
    auto seZero = [&](double& campo, const char* nome) {
        if (campo == 0) campo = Decimal(g, nome);
    };
    v.ValorServicos = Decimal(g, "ValorServicos");
    // The fallback uses the net value stored by LerValoresNfse, so it must stay above the line
    // that reads "ValorLiquidoNfse" from this group.
    if (v.ValorServicos == 0) v.ValorServicos = v.ValorLiquidoNfse;
    v.ValorDeducoes = Decimal(g, "ValorDeducoes");
    // The rows hold references to the model's fields, so the loop below writes straight into NFSe.
    // Rate and amount are filled only when 0, but the retention flag is taken from this group each
    // time.
    struct Tributo {
        double& aliquota;
        TnfseSimNao& retido;
        double& valor;
        const char *nomeAliquota, *nomeRetido, *nomeValor;
    } tributos[] = {{v.AliquotaPis, v.RetidoPis, v.ValorPis, "AliquotaPis", "RetidoPis", "ValorPis"},
                    {v.AliquotaCofins, v.RetidoCofins, v.ValorCofins, "AliquotaCofins", "RetidoCofins", "ValorCofins"},
                    {v.AliquotaInss, v.RetidoInss, v.ValorInss, "AliquotaInss", "RetidoInss", "ValorInss"},
                    {v.AliquotaIr, v.RetidoIr, v.ValorIr, "AliquotaIr", "RetidoIr", "ValorIr"},
                    {v.AliquotaCsll, v.RetidoCsll, v.ValorCsll, "AliquotaCsll", "RetidoCsll", "ValorCsll"}};
    for (auto& t : tributos) {
        seZero(t.aliquota, t.nomeAliquota);
        t.retido = FpAOwner->StrToSimNao(ok, Texto(g, t.nomeRetido));
        seZero(t.valor, t.nomeValor);
    }
    seZero(v.ValorIss, "ValorIss");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.OutrasRetencoes = Decimal(g, "OutrasRetencoes");
    // The test is on the ValoresNfse copy. When that is 0, both copies receive this group's value;
    // otherwise the service values keep what they had. The ISS and the net value follow the same
    // pattern.
    if (n.BaseCalculo == 0) n.BaseCalculo = v.BaseCalculo = Decimal(g, "BaseCalculo");
    if (n.ValorIss == 0) n.ValorIss = v.ValorIss = Decimal(g, "ValorIss");
    seZero(v.Aliquota, "Aliquota");
    if (n.ValorLiquidoNfse == 0) n.ValorLiquidoNfse = v.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    v.DescontoCondicionado = Decimal(g, "DescontoCondicionado");
    v.DescontoIncondicionado = Decimal(g, "DescontoIncondicionado");
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_Centi202::LerPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Prestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    // Takes the node that holds the document number, which is either the identification group or
    // "Prestador" itself. A direct "Cnpj" wins, then the CPF and finally the CNPJ inside
    // "CpfCnpj".
    auto identificacao = [&](qv::XmlNode id) {
        std::string doc = Texto(id, "Cnpj");
        qv::XmlNode c = id.child("CpfCnpj");
        if (doc.empty() && c) doc = Texto(c, "Cpf");
        if (doc.empty() && c) doc = Texto(c, "Cnpj");
        p.IdentificacaoPrestador.CpfCnpj = doc;
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    };
    if (qv::XmlNode id = g.child("IdentificacaoPrestador")) {
        identificacao(id);
    } else {
        identificacao(g);
        // The name read here does not replace one that is already in the model.
        if (p.RazaoSocial.empty()) p.RazaoSocial = semAmp(Texto(g, "RazaoSocial"));
    }
    if (qv::XmlNode e = g.child("Endereco")) {
        auto& d = p.Endereco;
        d.Endereco = Texto(e, "Endereco");
        d.Numero = Texto(e, "Numero");
        d.Complemento = Texto(e, "Complemento");
        d.Bairro = Texto(e, "Bairro");
        d.CodigoMunicipio = Texto(e, "CodigoMunicipio");
        d.UF = Texto(e, "Uf");
        d.CodigoPais = Inteiro(e, "CodigoPais");
        d.CEP = Texto(e, "Cep");
        NomeMunicipio(d.CodigoMunicipio, d.UF, d.xMunicipio);
    }
    if (qv::XmlNode c = g.child("Contato")) {
        p.Contato.Telefone = Texto(c, "Telefone");
        p.Contato.Email = Texto(c, "Email");
    }
}

void TNFSeR_Centi202::LerTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("TomadorServico");
    // "TomadorServico" is preferred, and "Tomador" is tried only when it is missing.
    if (!g) g = no.child("Tomador");
    if (!g) return;
    NFSe.Tomador.RazaoSocial = semAmp(Texto(g, "RazaoSocial"));
    // Address and contact may stand inside the identification or beside it. The inner ones are
    // read by this call and the outer ones afterwards, so an outer group replaces an inner one
    // when both exist.
    LerIdentificacaoTomador(g);
    LerEnderecoTomador(g);
    LerContatoTomador(g);
}

void TNFSeR_Centi202::LerIdentificacaoTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("IdentificacaoTomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.CpfCnpj = cpfPrimeiro(g);
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "InscricaoEstadual");
    // Used when the taker's group had no name at its own level.
    if (t.RazaoSocial.empty()) t.RazaoSocial = semAmp(Texto(g, "RazaoSocial"));
    LerEnderecoTomador(g);
    LerContatoTomador(g);
}

void TNFSeR_Centi202::LerEnderecoTomador(qv::XmlNode no)
{
    qv::XmlNode e = no.child("Endereco");
    if (!e) return;
    auto& d = NFSe.Tomador.Endereco;
    d.Endereco = Texto(e, "Endereco");
    d.Numero = Texto(e, "Numero");
    d.Complemento = Texto(e, "Complemento");
    d.Bairro = Texto(e, "Bairro");
    d.CodigoMunicipio = Texto(e, "CodigoMunicipio");
    d.UF = Texto(e, "Uf");
    d.CEP = Texto(e, "Cep");
    NomeMunicipio(d.CodigoMunicipio, d.UF, d.xMunicipio);
}

void TNFSeR_Centi202::LerContatoTomador(qv::XmlNode no)
{
    qv::XmlNode c = no.child("Contato");
    if (!c) return;
    NFSe.Tomador.Contato.Telefone = Texto(c, "Telefone");
    NFSe.Tomador.Contato.Email = Texto(c, "Email");
}

void TNFSeR_Centi202::LerIntermediario(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Intermediario");
    if (!g) return;
    auto& i = NFSe.Intermediario;
    i.RazaoSocial = Texto(g, "RazaoSocial");
    // Document and municipal registration are expected directly under "Intermediario", without an
    // identification group between them.
    i.Identificacao.CpfCnpj = cpfPrimeiro(g);
    i.Identificacao.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
}

void TNFSeR_Centi202::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode g = no.child("ConstrucaoCivil");
    if (!g) return;
    NFSe.ConstrucaoCivil.CodigoObra = Texto(g, "CodigoObra");
    NFSe.ConstrucaoCivil.Art = Texto(g, "Art");
}

void TNFSeR_Centi202::LerDadosNotaNacional(qv::XmlNode no)
{
    qv::XmlNode g = no.child("DadosNotaNacional");
    if (!g) return;
    // The IBS rate and amount go to the state (UF) fields and the CBS ones to the federal fields;
    // the group has a single IBS pair, and no municipal share is filled here.
    auto& ib = NFSe.infNFSe.IBSCBS;
    ib.valores.uf.pIBSUF = Decimal(g, "AliqotaIBS");
    ib.valores.fed.pCBS = Decimal(g, "AliquotaCBS");
    ib.totCIBS.gIBS.gIBSUFTot.vIBSUF = Decimal(g, "ValorIBS");
    ib.totCIBS.gCBS.vCBS = Decimal(g, "ValorCBS");
    NFSe.ChaveAcesso = Texto(g, "ChaveAcessoNacional");
}

} // namespace nfse
