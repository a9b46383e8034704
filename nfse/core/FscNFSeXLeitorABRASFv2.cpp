/*
 * Turns ABRASF 2.x notes and RPS into the shared NFSe record, where the service data sit in a
 * declaration that may be nested in the note. LerXml picks the document kind; the note path goes
 * through LerInfNfse and then the declaration, while the RPS path enters the declaration directly.
 * Both therefore share the same group readers, and some values can be met twice. Many fields are
 * filled just while still zero or empty, so the order of calls decides which source wins, and net
 * and withheld amounts are derived after reading.
 */
#include "FscNFSeXLeitorABRASFv2.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

namespace {


// Lets LerServico use a municipal code as service item: 14.01-9 becomes 14019. Text without digits
// gives an empty string.
std::string somenteDigitos(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

} // namespace

std::string TNFSeR_ABRASFv2::Substituir(std::string texto, std::string_view de, std::string_view para) const
{
    return qv::replaceAll(texto, de, para);
}

// ------------------------------------------------------------------ entry

bool TNFSeR_ABRASFv2::LerXml()
{
    PrepararTextoXml();
    tpXML = IdentificarNFSe(Arquivo) ? TtpXML::txmlNFSe : TtpXML::txmlRPS;
    qv::XmlNode raiz = CarregarRaiz();
    // Clearing matters more than tidiness here: later readers take zero, empty and stNenhum to
    // mean not read yet.
    NFSe.Clear();
    NFSe.tpXML = tpXML;
    bool r = tpXML == TtpXML::txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
    ExigirNotaLida(raiz);
    FDocument = qv::XmlDocument();
    return r;
}

bool TNFSeR_ABRASFv2::LerXmlNfse(qv::XmlNode raiz)
{
    // A null root is not reported through the result, which is true on every path; LerXml calls
    // ExigirNotaLida after this.
    if (!raiz) return true;
    qv::XmlNode nfse = raiz.child("Nfse");
    LerInfNfse(nfse ? nfse : raiz);
    // Has to follow LerInfNfse: LerConfirmacao consults the RPS status that the declaration
    // supplied. Cancellation and substitution are siblings of Nfse, hence the root as parent.
    LerNfseCancelamento(raiz);
    LerNfseSubstituicao(raiz);
    LerCampoLink();
    return true;
}

bool TNFSeR_ABRASFv2::LerXmlRps(qv::XmlNode raiz)
{
    if (raiz) {
        // Marks the ISS retention as not read. LerValores and LerServico read IssRetido just while
        // this value is in place, so any other starting value would make them ignore the XML.
        NFSe.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stNenhum;
        LerInfDeclaracaoPrestacaoServico(raiz);
    }
    return true;
}

// ------------------------------------------------------------------ virtual readers

TDateTime TNFSeR_ABRASFv2::LerDataHoraCancelamento(qv::XmlNode no) { return Data(no, "DataHora", dfe::TFscTipoCampo::tcDatHor); }
TDateTime TNFSeR_ABRASFv2::LerDataHoraConfirmacao(qv::XmlNode no) { return Data(no, "DataHora", dfe::TFscTipoCampo::tcDatHor); }
TDateTime TNFSeR_ABRASFv2::LerDataEmissao(qv::XmlNode no) { return Data(no, "DataEmissao", dfe::TFscTipoCampo::tcDatHor); }
// The RPS date has the same element name as the note's own date; what tells them apart is the node
// passed in, here the one chosen by LerRps.
TDateTime TNFSeR_ABRASFv2::LerDataEmissaoRps(qv::XmlNode no) { return Data(no, "DataEmissao", dfe::TFscTipoCampo::tcDatHor); }
TDateTime TNFSeR_ABRASFv2::LerCompetencia(qv::XmlNode no) { return Data(no, "Competencia", dfe::TFscTipoCampo::tcDat); }
int TNFSeR_ABRASFv2::LerCodigoPaisServico(qv::XmlNode no) { return Inteiro(no, "CodigoPais"); }
int TNFSeR_ABRASFv2::LerCodigoPaisTomador(qv::XmlNode no) { return Inteiro(no, "CodigoPais"); }

void TNFSeR_ABRASFv2::LerInfNfse(qv::XmlNode no)
{
    qv::XmlNode inf = no ? no.child("InfNfse") : qv::XmlNode();
    // Without InfNfse nothing is filled in, including the declaration, which is looked up inside
    // it.
    if (!inf) return;
    bool ok = false;
    NFSe.infNFSe.ID = inf.attribute(FpAOwner->ConfigGeral().Identificador);
    NFSe.Numero = Texto(inf, "Numero");
    NFSe.CodigoVerificacao = Texto(inf, "CodigoVerificacao");
    NFSe.DataEmissao = LerDataEmissao(inf);
    NFSe.NfseSubstituida = Texto(inf, "NfseSubstituida");
    NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(inf, "OutrasInformacoes"));
    NFSe.InformacoesComplementares = QuebrasParaCRLF(Texto(inf, "InformacoesComplementares"));
    NFSe.Link = Texto(inf, "UrlNfse");
    // A competence found here is kept; the declaration's is read only if this one is zero.
    NFSe.Competencia = LerCompetencia(inf);
    // First of three places for this value. If it gives stNenhum, LerValores tries the Valores
    // group and then LerServico the Servico group.
    NFSe.Servico.Valores.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(inf, "IssRetido"));
    if (NFSe.Link.empty()) NFSe.Link = Texto(inf, "LinkNota");
    // After the LinkNota fallback, so that a link from either element gets its ampersands
    // restored.
    NFSe.Link = Substituir(NFSe.Link, "&amp;", "&");
    // Must come before LerServico and the declaration: amounts read here are non-zero by then and
    // so take priority over those in the Valores group.
    LerValoresNfse(inf);
    NFSe.DescricaoCodigoTributacaoMunicipio = Texto(inf, "DescricaoCodigoTributacaoMunicípio");
    NFSe.ValorCredito = Decimal(inf, "ValorCredito");
    LerIdentificacaoRps(inf);
    LerServico(inf);
    LerTomadorServico(inf);
    LerPrestadorServico(inf);
    // The provider's address may stand beside the provider group instead of inside it. The same
    // reader takes it under this other name and, if present, it replaces the one just read.
    LerEnderecoPrestadorServico(inf, "EnderecoPrestadorServico");
    LerOrgaoGerador(inf);
    // Read after the groups placed directly in InfNfse, so for plainly assigned fields, such as
    // the customer's name, the declaration prevails when it has the group.
    LerDeclaracaoPrestacaoServico(inf);
    // The names are tried in order and the first text found is kept. Failing all three, the key
    // becomes the note's ID and, if that is empty too, the verification code.
    for (const char* chave : {"ChaveAcesso", "ChaveADN", "chaveAcessoNacional"})
        if (NFSe.ChaveAcesso.empty()) NFSe.ChaveAcesso = Texto(inf, chave);
    if (NFSe.ChaveAcesso.empty()) NFSe.ChaveAcesso = NFSe.infNFSe.ID;
    if (NFSe.ChaveAcesso.empty()) NFSe.ChaveAcesso = NFSe.CodigoVerificacao;
    // Last resort, so it has to wait until both LerIdentificacaoRps calls, the direct one and the
    // one through the declaration, have had their turn.
    if (NFSe.IdentificacaoRps.Numero.empty()) NFSe.IdentificacaoRps.Numero = Texto(inf, "NumeroRps");
}

void TNFSeR_ABRASFv2::LerValoresNfse(qv::XmlNode no)
{
    // Stores the note-level amounts twice, in ValoresNfse and in the service amounts. The first
    // copy later tells LerValores that base, ISS and net were already given; the second feeds the
    // calculations.
    qv::XmlNode v = no.child("ValoresNfse");
    if (!v) return;
    TValoresNfse& n = NFSe.ValoresNfse;
    n.BaseCalculo = Decimal(v, "BaseCalculo");
    n.Aliquota = NormatizarAliquota(Decimal(v, "Aliquota"));
    n.ValorIss = Decimal(v, "ValorIss");
    n.ValorLiquidoNfse = Decimal(v, "ValorLiquidoNfse");
    TValores& s = NFSe.Servico.Valores;
    s.AliquotaIr = Decimal(v, "AliquotaIr");
    s.AliquotaInss = Decimal(v, "AliquotaInss");
    s.AliquotaPis = Decimal(v, "AliquotaPis");
    s.AliquotaCofins = Decimal(v, "AliquotaCofins");
    s.AliquotaCsll = Decimal(v, "AliquotaCsll");
    s.AliquotaCpp = Decimal(v, "AliquotaCpp");
    s.ValorIr = Decimal(v, "ValorIr");
    s.ValorInss = Decimal(v, "ValorInss");
    s.ValorPis = Decimal(v, "ValorPis");
    s.ValorCofins = Decimal(v, "ValorCofins");
    s.ValorCsll = Decimal(v, "ValorCsll");
    s.ValorCpp = Decimal(v, "ValorCpp");
    s.BaseCalculo = n.BaseCalculo;
    s.Aliquota = n.Aliquota;
    s.ValorIss = n.ValorIss;
    s.ValorLiquidoNfse = n.ValorLiquidoNfse;
    // Provisional figure: LerValores replaces it when the service has its own ValorServicos, and
    // otherwise falls back to the net value as well.
    s.ValorServicos = n.ValorLiquidoNfse;
}

void TNFSeR_ABRASFv2::LerDeclaracaoPrestacaoServico(qv::XmlNode no)
{
    qv::XmlNode d = no.child("DeclaracaoPrestacaoServico");
    // Some layouts have the Rps group directly in place of the declaration group; it is then read
    // by the same method.
    if (!d) d = no.child("Rps");
    if (d) LerInfDeclaracaoPrestacaoServico(d);
}

void TNFSeR_ABRASFv2::LerInfDeclaracaoPrestacaoServico(qv::XmlNode no)
{
    if (!no) return;
    qv::XmlNode inf = no.child("InfDeclaracaoPrestacaoServico");
    // With no inner group the received node is the declaration itself, so callers may pass either
    // level.
    if (!inf) inf = no;
    // First, because the RPS status read here can already mark the note as cancelled.
    LerRps(inf);
    if (NFSe.Competencia == 0) NFSe.Competencia = LerCompetencia(inf);
    LerListaServicos(inf);
    // A layout with ListaServicos may have no direct Servico, and this call then does nothing. If
    // both exist, the single group is read last and its codes replace those left by the list.
    LerServico(inf);
    LerPrestador(inf);
    LerTomadorServico(inf);
    TDateTime fato = Data(inf, "DataFatoGerador");
    // Dates before 2000 count as not given: 31/12/1999 becomes 0 and 01/01/2000 is kept. A missing
    // date, already 0, stays 0.
    NFSe.DataFatoGerador = fato < qv::encodeDate(2000, 1, 1) ? 0 : fato;
    LerIntermediario(inf);
    LerConstrucaoCivil(inf);
    bool ok = false;
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(inf, "RegimeEspecialTributacao"));
    std::string natureza = Texto(inf, "NaturezaOperacao");
    // An empty text means no operation nature at all, so it bypasses the converter.
    NFSe.NaturezaOperacao = natureza.empty() ? TnfseNaturezaOperacao::noNenhum : StrToNaturezaOperacao(natureza);
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(inf, "OptanteSimplesNacional"));
    // The 2.x element is called IncentivoFiscal, yet it fills the same field as
    // IncentivadorCultural in 1.x.
    NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(inf, "IncentivoFiscal"));
    NFSe.DataPagamento = Data(inf, "DataPagamento");
    auto texto = [&](const char* nome) {
        // Escaped br tags are swapped for the line-break marker first, so that QuebrasParaCRLF
        // also works on the breaks inserted here.
        return QuebrasParaCRLF(Substituir(Texto(inf, nome), "&lt;br&gt;", FpQuebradeLinha));
    };
    // Texts found in InfNfse win; the declaration's are used when those were empty.
    if (NFSe.InformacoesComplementares.empty()) NFSe.InformacoesComplementares = texto("InformacoesComplementares");
    if (NFSe.OutrasInformacoes.empty()) NFSe.OutrasInformacoes = texto("OutrasInformacoes");
}

// ------------------------------------------------------------------ RPS identification

void TNFSeR_ABRASFv2::LerRps(qv::XmlNode no)
{
    qv::XmlNode rps = no.child("Rps");
    // Number, date and status may stand in an Rps group or directly in the declaration.
    if (!rps) rps = no;
    LerIdentificacaoRps(rps);
    NFSe.DataEmissaoRps = LerDataEmissaoRps(rps);
    bool ok = false;
    NFSe.StatusRps = FpAOwner->StrToStatusRPS(ok, Texto(rps, "Status"));
    // Marks cancellation but does not reset the status otherwise. LerConfirmacao checks StatusRps
    // again later, since its own reading sets the note back to normal.
    if (NFSe.StatusRps == TStatusRPS::srCancelado) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    LerRpsSubstituido(rps);
}

void TNFSeR_ABRASFv2::LerIdentificacaoRps(qv::XmlNode no) { LerIdentificacaoRpsDe(no.child("IdentificacaoRps"), NFSe.IdentificacaoRps); }

void TNFSeR_ABRASFv2::LerRpsSubstituido(qv::XmlNode no) { LerIdentificacaoRpsDe(no.child("RpsSubstituido"), NFSe.RpsSubstituido); }

// ------------------------------------------------------------------ service

void TNFSeR_ABRASFv2::AjustarRetencoes()
{
    // Moves the ISS to the withheld side, so it is held in one field or the other: with 50
    // withheld, ValorIssRetido becomes 50 and ValorIss 0. This changes its own input. LerServico
    // therefore calls LerValores beforehand, which reads ValorIss again if it is zero.
    TValores& v = NFSe.Servico.Valores;
    if (v.IssRetido == TnfseSituacaoTributaria::stRetencao) {
        v.ValorIssRetido = v.ValorIss;
        v.ValorIss = 0;
    } else {
        v.ValorIssRetido = 0;
    }
    // Comes after the ISS has been moved, because the net value subtracts ValorIssRetido.
    AjustarRetencoesFederaisELiquido();
}

void TNFSeR_ABRASFv2::AjustarRetencoesFederaisELiquido()
{
    TValores& v = NFSe.Servico.Valores;
    // CPP belongs to the federal sum here, which it does not in the 1.x reader.
    Currency federais = Moeda(v.ValorPis) + Moeda(v.ValorCofins) + Moeda(v.ValorInss) + Moeda(v.ValorIr) +
                        Moeda(v.ValorCsll) + Moeda(v.ValorCpp);
    v.RetencoesFederais = federais.toDouble();
    // Compared in exact amounts: a read value at or below the computed one stays.
    Currency liquido = Moeda(v.ValorServicos) - federais - Moeda(v.OutrasRetencoes) - Moeda(v.ValorIssRetido) -
                       Moeda(v.DescontoIncondicionado) - Moeda(v.DescontoCondicionado);
    Currency lido = Moeda(v.ValorLiquidoNfse);
    // With services 1000, federal amounts 36.50 and 50 of ISS withheld, the computed net is
    // 913.50. A read value of 0 or 950 is replaced by it, while 900 stays.
    if (lido == Currency() || lido > liquido) v.ValorLiquidoNfse = liquido.toDouble();
}

void TNFSeR_ABRASFv2::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no.child("Servico");
    if (!s) return;
    // Some documents wrap the fields in tcDadosServico; from here on s is whichever node really
    // holds them.
    if (qv::XmlNode d = s.child("tcDadosServico")) s = d;
    TDadosServico& serv = NFSe.Servico;
    bool ok = false;
    // Amounts first: the retention adjustment and the total at the end of this method work on
    // them.
    LerValores(s);
    std::string item = Texto(s, "ItemListaServico");
    // Reduced to digits before NormatizarItemListaServico, since a municipal code may contain
    // separators.
    if (item.empty()) item = somenteDigitos(Texto(s, "CodigoTributacaoMunicipio"));
    std::string resp = Texto(s, "ResponsavelRetencao");
    // A missing element means nobody is responsible for withholding, which is decided here and not
    // by the converter.
    serv.ResponsavelRetencao = resp.empty() ? TnfseResponsavelRetencao::rtNenhum : FpAOwner->StrToResponsavelRetencao(ok, resp);
    serv.ItemListaServico = NormatizarItemListaServico(item);
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.CodigoServicoNacional = Texto(s, "CodigoServicoNacional");
    serv.CodigoNBS = Texto(s, "CodigoNbs");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    // Called per service reading, on the text with breaks already normalised, so this LerXml has
    // no such step of its own.
    LerDiscriminacao(serv.Discriminacao);
    serv.CodigoMunicipio = Texto(s, "CodigoMunicipio");
    if (serv.CodigoMunicipio.empty()) serv.CodigoMunicipio = Texto(s, "MunicipioPrestacaoServico");
    // LerServico can run for InfNfse and again for the declaration, so a name from the first run
    // must not outlive a second one without a city code.
    serv.MunicipioPrestacaoServico.clear();
    if (!serv.CodigoMunicipio.empty())
        serv.MunicipioPrestacaoServico = NomeUFMunicipio(qv::xmlvalue::digitsToInt(serv.CodigoMunicipio));
    serv.CodigoPais = LerCodigoPaisServico(s);
    serv.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(s, "ExigibilidadeISS"));
    serv.IdentifNaoExigibilidade = Texto(s, "IdentifNaoExigibilidade");
    // Has an element of its own in 2.x; it is not derived from the place of service as in 1.x.
    serv.MunicipioIncidencia = Inteiro(s, "MunicipioIncidencia");
    serv.xMunicipioIncidencia.clear();
    if (serv.MunicipioIncidencia > 0) serv.xMunicipioIncidencia = NomeUFMunicipio(serv.MunicipioIncidencia);
    serv.NumeroProcesso = Texto(s, "NumeroProcesso");
    TValores& v = serv.Valores;
    // Final fallback for the retention flag. It must be settled before AjustarRetencoes, which
    // decides by it where the ISS goes.
    if (v.IssRetido == TnfseSituacaoTributaria::stNenhum) v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(s, "IssRetido"));
    AjustarRetencoes();
    // Tourism tax raises the total and discounts lower it: 1000 - 20 - 30 + 5 gives 955.
    // Retentions have no effect on this figure.
    v.ValorTotalNotaFiscal = (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) -
                              Moeda(v.DescontoIncondicionado) + Moeda(v.ValorTaxaTurismo))
                                 .toDouble();
    NFSe.TipoRecolhimento = FpAOwner->SituacaoTributariaDescricao(v.IssRetido);
}

void TNFSeR_ABRASFv2::LerValores(qv::XmlNode no)
{
    qv::XmlNode val = no.child("Valores");
    if (!val) return;
    TValores& v = NFSe.Servico.Valores;
    bool ok = false;
    // Fills a field just while it is zero, so an amount from ValoresNfse is kept. A zero there
    // cannot be told from a missing element, and the declaration is consulted in both cases.
    auto seZero = [&](double& campo, const char* nome) {
        if (campo == 0) campo = Decimal(val, nome);
    };
    v.ValorServicos = Decimal(val, "ValorServicos");
    // With no gross value in the XML, the net value read so far stands in for it.
    if (v.ValorServicos == 0) v.ValorServicos = v.ValorLiquidoNfse;
    v.ValorDeducoes = Decimal(val, "ValorDeducoes");
    seZero(v.AliquotaPis, "AliquotaPis");
    v.RetidoPis = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoPis"));
    seZero(v.ValorPis, "ValorPis");
    seZero(v.AliquotaCofins, "AliquotaCofins");
    v.RetidoCofins = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoCofins"));
    seZero(v.ValorCofins, "ValorCofins");
    seZero(v.AliquotaInss, "AliquotaInss");
    v.RetidoInss = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoInss"));
    seZero(v.ValorInss, "ValorInss");
    seZero(v.AliquotaIr, "AliquotaIr");
    v.RetidoIr = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoIr"));
    seZero(v.ValorIr, "ValorIr");
    seZero(v.AliquotaCsll, "AliquotaCsll");
    v.RetidoCsll = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoCsll"));
    seZero(v.ValorCsll, "ValorCsll");
    seZero(v.ValorIss, "ValorIss");
    seZero(v.AliquotaCpp, "AliquotaCpp");
    v.RetidoCpp = FpAOwner->StrToSimNao(ok, Texto(val, "RetidoCpp"));
    seZero(v.ValorCpp, "ValorCpp");
    v.OutrasRetencoes = Decimal(val, "OutrasRetencoes");
    v.ValorTotalTributos = Decimal(val, "ValorTotTributos");
    // Zero here means the note gave no base, as is the case for an RPS, whose ValoresNfse is never
    // read. The declaration's base then fills both copies, keeping them equal.
    if (NFSe.ValoresNfse.BaseCalculo == 0) {
        v.BaseCalculo = Decimal(val, "BaseCalculo");
        NFSe.ValoresNfse.BaseCalculo = v.BaseCalculo;
    }
    if (NFSe.ValoresNfse.ValorIss == 0) NFSe.ValoresNfse.ValorIss = v.ValorIss;
    seZero(v.Aliquota, "Aliquota");
    // A rate from LerValoresNfse was normalised there and passes through a second time, so
    // NormatizarAliquota has to leave a normalised rate unchanged.
    v.Aliquota = NormatizarAliquota(v.Aliquota);
    // The note's own net value has priority. Whichever is kept is still compared with the computed
    // net in AjustarRetencoesFederaisELiquido.
    if (NFSe.ValoresNfse.ValorLiquidoNfse == 0) {
        v.ValorLiquidoNfse = Decimal(val, "ValorLiquidoNfse");
        NFSe.ValoresNfse.ValorLiquidoNfse = v.ValorLiquidoNfse;
    }
    v.DescontoCondicionado = Decimal(val, "DescontoCondicionado");
    v.DescontoIncondicionado = Decimal(val, "DescontoIncondicionado");
    // Skipped when InfNfse already supplied a retention flag.
    if (v.IssRetido == TnfseSituacaoTributaria::stNenhum) v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(val, "IssRetido"));
    seZero(v.ValorTaxaTurismo, "ValorTTS");
}

void TNFSeR_ABRASFv2::LerListaServicos(qv::XmlNode no)
{
    if (qv::XmlNode l = no.child("ListaServicos")) LerItensListaServicos(l);
}

void TNFSeR_ABRASFv2::LerItensListaServicos(qv::XmlNode no)
{
    bool ok = false;
    TDadosServico& serv = NFSe.Servico;
    // Every Servico element appends one item with its own amounts and description.
    for (qv::XmlNode s : no.children("Servico")) {
        auto& item = serv.ItemServico.New();
        // The quantity is not read from the XML, so the unit value is the whole service amount:
        // 300 gives a total of 1 x 300 = 300.
        item.Quantidade = 1;
        if (qv::XmlNode v = s.child("Valores")) {
            item.ValorUnitario = Decimal(v, "ValorServicos");
            item.ValorDeducoes = Decimal(v, "ValorDeducoes");
            item.ValorISS = Decimal(v, "ValorIss");
            item.Aliquota = NormatizarAliquota(Decimal(v, "Aliquota"));
            item.BaseCalculo = Decimal(v, "BaseCalculo");
            item.ValorTotal = (Moeda(item.Quantidade) * Moeda(item.ValorUnitario)).toDouble();
        }
        item.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
        item.CodigoCnae = Texto(s, "CodigoCnae");
        item.Descricao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
        serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
        // These fields belong to the note's single service record, not to the item. Each pass
        // overwrites them, so with two services the codes of the second remain.
        serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
        serv.CodigoServicoNacional = Texto(s, "CodigoServicoNacional");
        serv.CodigoNBS = Texto(s, "CodigoNbs");
        serv.CodigoMunicipio = Texto(s, "CodigoMunicipio");
        serv.CodigoPais = Inteiro(s, "CodigoPais");
        serv.ExigibilidadeISS = FpAOwner->StrToExigibilidadeISS(ok, Texto(s, "ExigibilidadeISS"));
        serv.MunicipioIncidencia = Inteiro(s, "MunicipioIncidencia");
        serv.NumeroProcesso = Texto(s, "NumeroProcesso");
        serv.InfAdicional = Texto(s, "InfAdicional");
        serv.Valores.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(s, "IssRetido"));
        AjustarRetencoes();
        TValores& v = serv.Valores;
        v.ValorTotalNotaFiscal =
            (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
    }
}

// ------------------------------------------------------------------ parties

void TNFSeR_ABRASFv2::LerPrestadorServico(qv::XmlNode no)
{
    qv::XmlNode p = no.child("PrestadorServico");
    // Both group names are accepted, with PrestadorServico preferred.
    if (!p) p = no.child("Prestador");
    if (!p) return;
    LerIdentificacaoPrestador(p);
    NFSe.Prestador.RazaoSocial = Substituir(Texto(p, "RazaoSocial"), "&amp;", "&");
    NFSe.Prestador.NomeFantasia = Texto(p, "NomeFantasia");
    LerEnderecoPrestadorServico(p, "Endereco");
    LerContatoPrestador(p);
}

void TNFSeR_ABRASFv2::LerPrestador(qv::XmlNode no)
{
    // The declaration contributes identification, plus a company name if none is known; address
    // and contact are left as LerPrestadorServico read them.
    if (qv::XmlNode p = no.child("Prestador")) LerIdentificacaoPrestador(p);
}

void TNFSeR_ABRASFv2::LerIdentificacaoPrestador(qv::XmlNode no)
{
    qv::XmlNode id = no.child("IdentificacaoPrestador");
    // Falls back to the received node for layouts without the nested group. The number is stored
    // as found, with none of the padding the 1.x reader applies.
    if (!id) id = no;
    TIdentificacao& i = NFSe.Prestador.IdentificacaoPrestador;
    i.CpfCnpj = Texto(id, "Cnpj");
    if (i.CpfCnpj.empty()) i.CpfCnpj = CpfOuCnpj(id.child("CpfCnpj"));
    i.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    // Fills a gap only, so a name already read from the note is not replaced by the declaration's.
    if (NFSe.Prestador.RazaoSocial.empty()) NFSe.Prestador.RazaoSocial = Substituir(Texto(id, "RazaoSocial"), "&amp;", "&");
}

void TNFSeR_ABRASFv2::LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo)
{
    // The group name is a parameter because the address is called Endereco inside the provider and
    // EnderecoPrestadorServico beside it.
    qv::XmlNode e = no.child(nomeGrupo);
    if (!e) return;
    TEndereco& d = NFSe.Prestador.Endereco;
    d.Endereco = Texto(e, "Endereco");
    if (d.Endereco.empty()) d.Endereco = Texto(e, "Logradouro");
    d.Numero = Texto(e, "Numero");
    d.Complemento = Texto(e, "Complemento");
    d.Bairro = Texto(e, "Bairro");
    d.CodigoMunicipio = Texto(e, "CodigoMunicipio");
    d.UF = Texto(e, "Uf");
    d.CodigoPais = Inteiro(e, "CodigoPais");
    d.CEP = Texto(e, "Cep");
    std::string uf, nome;
    // The city name always comes from the code lookup. The state found with it is used just when
    // the XML has no Uf.
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
    d.xMunicipio = nome;
    if (d.UF.empty()) d.UF = uf;
}

void TNFSeR_ABRASFv2::LerContatoPrestador(qv::XmlNode no) { LerContatoDe(no, NFSe.Prestador.Contato); }

void TNFSeR_ABRASFv2::LerTomadorServico(qv::XmlNode no)
{
    qv::XmlNode t = no.child("TomadorServico");
    if (!t) t = no.child("Tomador");
    if (!t) return;
    // Set before the identification is read, as LerIdentificacaoTomador supplies a name from its
    // own group if this one is empty.
    NFSe.Tomador.RazaoSocial = Substituir(Texto(t, "RazaoSocial"), "&amp;", "&");
    NFSe.Tomador.IdentificacaoTomador.Nif = Texto(t, "NifTomador");
    LerIdentificacaoTomador(t);
    LerEnderecoTomador(t);
    LerContatoTomador(t);
}

void TNFSeR_ABRASFv2::LerIdentificacaoTomador(qv::XmlNode no)
{
    qv::XmlNode id = no.child("IdentificacaoTomador");
    if (!id) return;
    TIdentificacao& i = NFSe.Tomador.IdentificacaoTomador;
    i.CpfCnpj = CpfOuCnpj(id.child("CpfCnpj"));
    i.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    i.InscricaoEstadual = Texto(id, "InscricaoEstadual");
    if (NFSe.Tomador.RazaoSocial.empty()) NFSe.Tomador.RazaoSocial = Substituir(Texto(id, "RazaoSocial"), "&amp;", "&");
    // Address and contact may be nested in the identification. LerTomadorServico then looks for
    // them in the outer group as well; an absent address group changes nothing, so the nested
    // address survives.
    LerEnderecoTomador(id);
    LerContatoTomador(id);
}

void TNFSeR_ABRASFv2::LerEnderecoTomador(qv::XmlNode no)
{
    TEndereco& d = NFSe.Tomador.Endereco;
    if (qv::XmlNode e = no.child("Endereco")) {
        d.Endereco = Texto(e, "Endereco");
        if (d.Endereco.empty()) d.Endereco = Texto(e, "Logradouro");
        d.Numero = Texto(e, "Numero");
        d.Complemento = Texto(e, "Complemento");
        d.Bairro = Texto(e, "Bairro");
        d.CodigoMunicipio = Texto(e, "CodigoMunicipio");
        d.UF = Texto(e, "Uf");
        d.CEP = Texto(e, "Cep");
        std::string uf, nome;
        ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
        d.xMunicipio = nome;
        d.CodigoPais = LerCodigoPaisTomador(e);
        if (d.UF.empty()) d.UF = uf;
    }
    // Outside the condition above, since a foreign customer may have no domestic address. It comes
    // last so that its country and state prevail.
    LerEnderecoExteriorTomador(no);
}

void TNFSeR_ABRASFv2::LerEnderecoExteriorTomador(qv::XmlNode no)
{
    qv::XmlNode x = no.child("EnderecoExterior");
    if (!x) return;
    TEndereco& d = NFSe.Tomador.Endereco;
    std::string completo = Texto(x, "EnderecoCompletoExterior");
    // The street already read is kept if the full foreign address is empty.
    if (!completo.empty()) d.Endereco = completo;
    d.CodigoPais = Inteiro(x, "CodigoPais");
    // Any positive code other than 1058 marks the state as EX: 249 does, whereas 0 or 1058 leaves
    // the state as read.
    if (d.CodigoPais > 0 && d.CodigoPais != 1058) d.UF = "EX";
}

void TNFSeR_ABRASFv2::LerContatoTomador(qv::XmlNode no) { LerContatoDe(no, NFSe.Tomador.Contato); }

void TNFSeR_ABRASFv2::LerIntermediario(qv::XmlNode no)
{
    qv::XmlNode i = no.child("Intermediario");
    if (!i) return;
    LerIdentificacaoIntermediario(i);
    NFSe.Intermediario.RazaoSocial = Texto(i, "RazaoSocial");
    NFSe.Intermediario.CodigoMunicipio = Texto(i, "CodigoMunicipio");
}

void TNFSeR_ABRASFv2::LerIdentificacaoIntermediario(qv::XmlNode no)
{
    // Unlike 1.x, where these fields sit directly in the group, 2.x nests them one level deeper.
    qv::XmlNode id = no.child("IdentificacaoIntermediario");
    if (!id) return;
    TIdentificacao& i = NFSe.Intermediario.Identificacao;
    i.CpfCnpj = CpfOuCnpj(id.child("CpfCnpj"));
    i.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
}

void TNFSeR_ABRASFv2::LerOrgaoGerador(qv::XmlNode no) { LerOrgaoGeradorDe(no); }

void TNFSeR_ABRASFv2::LerConstrucaoCivil(qv::XmlNode no) { LerConstrucaoCivilDe(no); }

// ------------------------------------------------------------------ cancellation and substitution

void TNFSeR_ABRASFv2::LerNfseCancelamento(qv::XmlNode no)
{
    if (qv::XmlNode c = no.child("NfseCancelamento")) LerConfirmacao(c);
}

void TNFSeR_ABRASFv2::LerConfirmacao(qv::XmlNode no)
{
    qv::XmlNode c = no.child("Confirmacao");
    if (!c) return;
    NFSe.NfseCancelamento.ID = c.attribute("Id");
    LerPedido(c);
    LerInfConfirmacaoCancelamento(c);
    NFSe.NfseCancelamento.DataHora = LerDataHoraCancelamento(c);
    // LerInfConfirmacaoCancelamento may have just set the status back to normal. Testing StatusRps
    // restores the cancellation that LerRps took from the RPS, even when no date is present.
    if (NFSe.NfseCancelamento.DataHora > 0 || NFSe.StatusRps == TStatusRPS::srCancelado)
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

void TNFSeR_ABRASFv2::LerPedido(qv::XmlNode no)
{
    if (qv::XmlNode p = no.child("Pedido")) LerInfPedidoCancelamento(p);
}

void TNFSeR_ABRASFv2::LerInfPedidoCancelamento(qv::XmlNode no)
{
    qv::XmlNode i = no.child("InfPedidoCancelamento");
    if (!i) return;
    LerIdentificacaoNfse(i);
    NFSe.NfseCancelamento.Pedido.CodigoCancelamento = Texto(i, "CodigoCancelamento");
}

void TNFSeR_ABRASFv2::LerIdentificacaoNfse(qv::XmlNode no)
{
    qv::XmlNode i = no.child("IdentificacaoNfse");
    if (!i) return;
    TIdentificacaoNfse& d = NFSe.NfseCancelamento.Pedido.IdentificacaoNfse;
    d.Numero = Texto(i, "Numero");
    d.Cnpj = Texto(i, "Cnpj");
    // The cancelled note's issuer may be given directly as Cnpj or inside a CpfCnpj group.
    if (d.Cnpj.empty()) d.Cnpj = CpfOuCnpj(i.child("CpfCnpj"));
    d.InscricaoMunicipal = Texto(i, "InscricaoMunicipal");
    d.CodigoMunicipio = Texto(i, "CodigoMunicipio");
}

void TNFSeR_ABRASFv2::LerInfConfirmacaoCancelamento(qv::XmlNode no)
{
    if (!no) return;
    // Reset to normal as soon as a confirmation exists, even without the inner group. A date found
    // below turns it to cancelled; Sucesso is stored without influencing the status.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    qv::XmlNode i = no.child("InfConfirmacaoCancelamento");
    if (!i) return;
    NFSe.NfseCancelamento.Sucesso = Booleano(i, "Sucesso");
    NFSe.NfseCancelamento.DataHora = LerDataHoraConfirmacao(i);
    if (NFSe.NfseCancelamento.DataHora > 0) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

void TNFSeR_ABRASFv2::LerNfseSubstituicao(qv::XmlNode no)
{
    if (qv::XmlNode s = no.child("NfseSubstituicao")) LerSubstituicaoNfse(s);
}

void TNFSeR_ABRASFv2::LerSubstituicaoNfse(qv::XmlNode no) { LerSubstituicaoNfseDe(no.child("SubstituicaoNfse")); }

} // namespace nfse
