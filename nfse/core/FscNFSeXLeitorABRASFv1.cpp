/*
 * Turns the XML of a service note or of an RPS in the ABRASF 1.x layout into the shared NFSe
 * record. LerXml picks the document kind, clears the record and hands the root to LerXmlNfse or
 * LerXmlRps. From there control goes down the tree: a group reader receives the parent node, looks
 * up its own group by name and usually leaves the record untouched when that group is absent.
 * Because these readers write straight into NFSe, order matters: amounts are read before totals
 * are derived, and cancellation is settled after the note itself.
 */
#include "FscNFSeXLeitorABRASFv1.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"

namespace nfse {

namespace {


// For text that still holds an escaped ampersand after extraction, as company names and link query
// strings may.
std::string semAmp(const std::string& s) { return qv::replaceAll(s, "&amp;", "&"); }

// The order of the names is their priority. An element that exists with empty text is passed over
// like a missing one, and the result is empty when no name yields text.
std::string primeiroNaoVazio(qv::XmlNode no, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes) {
        std::string v = TNFSeRClass::Texto(no, n);
        if (!v.empty()) return v;
    }
    return {};
}

} // namespace

// Counts characters, not digits. An 11-character CPF stays as it is, the 13 characters
// 1234567000195 become 01234567000195, and a 16-character text keeps its first 14.
std::string TNFSeR_ABRASFv1::Ajustar14(std::string c)
{
    if (c.size() <= 11) return c;
    if (c.size() < 14) return std::string(14 - c.size(), '0') + c;
    return c.substr(0, 14);
}

// ------------------------------------------------------------------ entry

bool TNFSeR_ABRASFv1::LerXml()
{
    PrepararTextoXml();
    tpXML = IdentificarNFSe(Arquivo) ? TtpXML::txmlNFSe : TtpXML::txmlRPS;
    qv::XmlNode raiz = CarregarRaiz();
    NFSe.Clear();
    // Set after Clear, so that resetting the record cannot wipe the document kind.
    NFSe.tpXML = tpXML;
    bool r = tpXML == TtpXML::txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
    ExigirNotaLida(raiz);
    // Runs once on the final text, after the whole tree walk, because LerInfNfse can call
    // LerServico twice for one note.
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    // Dropping the tree comes last: raiz is still passed to ExigirNotaLida above.
    FDocument = qv::XmlDocument();
    return r;
}

// Returns true even for a null root, so the result does not tell whether a note was found; LerXml
// calls ExigirNotaLida afterwards.
bool TNFSeR_ABRASFv1::LerXmlNfse(qv::XmlNode raiz)
{
    if (!raiz) return true;
    // The tcCompNfse wrapper is optional. Cancellation and substitution are siblings of Nfse, so
    // they are looked up in the container and not inside the note.
    qv::XmlNode conteiner = raiz.child("tcCompNfse");
    if (!conteiner) conteiner = raiz;
    qv::XmlNode nfse = conteiner.child("Nfse");
    // Without an Nfse child the root is taken as the note itself, and LerInfNfse looks for InfNfse
    // directly below it.
    LerInfNfse(nfse ? nfse : raiz);
    LerNfseCancelamento(conteiner);
    LerNfseSubstituicao(conteiner);
    LerCampoLink();
    return true;
}

bool TNFSeR_ABRASFv1::LerXmlRps(qv::XmlNode raiz)
{
    // InfRps has to be a direct child of the root. Otherwise nothing is filled in, and the method
    // still returns true.
    qv::XmlNode inf = raiz ? raiz.child("InfRps") : qv::XmlNode();
    if (!inf) return true;
    // Output argument the converters require; its value is not consulted here.
    bool ok = false;
    LerIdentificacaoRps(inf);
    NFSe.DataEmissao = LerDataEmissao(inf);
    NFSe.NaturezaOperacao = StrToNaturezaOperacao(Texto(inf, "NaturezaOperacao"));
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(inf, "RegimeEspecialTributacao"));
    NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(inf, "OptanteSimplesNacional"));
    NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(inf, "IncentivadorCultural"));
    NFSe.StatusRps = FpAOwner->StrToStatusRPS(ok, Texto(inf, "Status"));
    LerRpsSubstituido(inf);
    LerServico(inf);
    LerPrestador(inf);
    LerTomadorServico(inf);
    LerIntermediarioServico(inf);
    LerConstrucaoCivil(inf);
    // This and the three calls after LerIntermediarioServico and LerConstrucaoCivil that have
    // empty bodies in this class are extension points. They run after the standard groups, so a
    // derived reader can rely on, or replace, what was read above.
    LerEventos(inf);
    LerCondicaoPagamento(inf);
    LerDestinatario(inf);
    LerOutrosGrupos(inf);
    return true;
}

// ------------------------------------------------------------------ virtual readers

TDateTime TNFSeR_ABRASFv1::LerDataHoraCancelamento(qv::XmlNode no)
{
    // Zero means no date. The names are tried in order until one gives a date; DataHora and
    // Datahora are distinct because XML names are case-sensitive.
    TDateTime r = 0;
    for (const char* nome : {"DataHoraCancelamento", "DataHora", "Datahora"})
        if (r == 0) r = Data(no, nome, dfe::TFscTipoCampo::tcDatHor);
    return r;
}
TDateTime TNFSeR_ABRASFv1::LerDataHoraConfirmacao(qv::XmlNode no) { return Data(no, "DataHora", dfe::TFscTipoCampo::tcDatHor); }
TDateTime TNFSeR_ABRASFv1::LerDataEmissao(qv::XmlNode no) { return Data(no, "DataEmissao", dfe::TFscTipoCampo::tcDatHor); }
TDateTime TNFSeR_ABRASFv1::LerDataEmissaoRps(qv::XmlNode no) { return Data(no, "DataEmissaoRps", dfe::TFscTipoCampo::tcDatHor); }
// Read with the date-only type, unlike the date-and-time readers above.
TDateTime TNFSeR_ABRASFv1::LerCompetencia(qv::XmlNode no) { return Data(no, "Competencia", dfe::TFscTipoCampo::tcDat); }

void TNFSeR_ABRASFv1::LerInfNfse(qv::XmlNode no)
{
    // Works in up to two passes: first over InfNfse, or IdentificacaoNfse in its place, then over
    // the node itself if no provider identifier came out. That covers layouts where the service
    // and party groups stand beside the identification group instead of inside it.
    if (!no) return;
    bool ok = false;
    // Steps 8 to 18: also run on the node itself when the provider's CNPJ is still missing after.
    auto restantes = [&](qv::XmlNode g) {
        // These are plain assignments, so a second pass replaces the simple fields with what the
        // outer node holds, while groups such as TomadorServico keep their earlier values when the
        // outer node lacks them.
        NFSe.DataEmissaoRps = LerDataEmissaoRps(g);
        NFSe.NaturezaOperacao = StrToNaturezaOperacao(Texto(g, "NaturezaOperacao"));
        NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(g, "RegimeEspecialTributacao"));
        NFSe.OptanteSimplesNacional = FpAOwner->StrToSimNao(ok, Texto(g, "OptanteSimplesNacional"));
        NFSe.IncentivadorCultural = FpAOwner->StrToSimNao(ok, Texto(g, "IncentivadorCultural"));
        NFSe.Competencia = LerCompetencia(g);
        NFSe.NfseSubstituida = Texto(g, "NfseSubstituida");
        NFSe.OutrasInformacoes = QuebrasParaCRLF(Texto(g, "OutrasInformacoes"));
        LerServico(g);
        NFSe.ValorCredito = Decimal(g, "ValorCredito");
        LerPrestadorServico(g);
        LerTomadorServico(g);
        LerIntermediarioServico(g);
        LerOrgaoGerador(g);
        LerConstrucaoCivil(g);
    };
    qv::XmlNode inf = no.child("InfNfse");
    if (!inf) inf = no.child("IdentificacaoNfse");
    if (inf) {
        // The attribute name comes from the provider configuration, so it can differ between
        // providers.
        NFSe.infNFSe.ID = inf.attribute(FpAOwner->ConfigGeral().Identificador);
        NFSe.Numero = Texto(inf, "Numero");
        NFSe.Link = semAmp(primeiroNaoVazio(inf, {"LinkVisualizacaoNfse", "LinkPdf"}));
        NFSe.CodigoVerificacao = Texto(inf, "CodigoVerificacao");
        NFSe.DataEmissao = LerDataEmissao(inf);
        NFSe.NfseSubstituida = Texto(inf, "NfseSubstituida");
        LerIdentificacaoRps(inf);
        restantes(inf);
    }
    // An empty identifier serves as the sign that the provider group was not found. It is also
    // empty when neither identification group exists, since LerXml has just cleared the record, so
    // the node is then read directly.
    if (NFSe.Prestador.IdentificacaoPrestador.CpfCnpj.empty()) restantes(no);
}

void TNFSeR_ABRASFv1::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no.child("Servico");
    if (!s) return;
    TDadosServico& serv = NFSe.Servico;
    // Amounts are children of Servico, so LerValores gets this node and not the note.
    LerValores(s);
    serv.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
    // Looked up with the normalised code, hence after the line that stores it.
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    serv.CodigoMunicipio = primeiroNaoVazio(s, {"CodigoMunicipio", "MunicipioPrestacaoServico"});
    serv.MunicipioIncidencia = qv::xmlvalue::digitsToInt(serv.CodigoMunicipio);
    // A code with any other character counts as no city: 3550308 is kept, while 35503-08 or a city
    // name gives 0 and skips the name lookup.
    if (serv.CodigoMunicipio.find_first_not_of("0123456789") != std::string::npos) serv.MunicipioIncidencia = 0;
    // Emptied first because a second LerServico pass may find no valid city, and the names from
    // the first pass would otherwise remain.
    serv.MunicipioPrestacaoServico.clear();
    serv.xMunicipioIncidencia.clear();
    // This reader takes the place of service as the place of incidence too, so one lookup fills
    // both names.
    if (serv.MunicipioIncidencia > 0)
        serv.MunicipioPrestacaoServico = serv.xMunicipioIncidencia = NomeUFMunicipio(serv.MunicipioIncidencia);
    NFSe.InformacoesComplementares = QuebrasParaCRLF(Texto(s, "InformacoesComplementares"));
    LerItensServico(s);
}

void TNFSeR_ABRASFv1::LerItensServico(qv::XmlNode no)
{
    // Appends one item per element and never empties the list; that is left to the Clear in
    // LerXml.
    for (qv::XmlNode i : no.children("ItensServico")) {
        auto& item = NFSe.Servico.ItemServico.New();
        item.Descricao = Texto(i, "Descricao");
        item.Quantidade = Decimal(i, "Quantidade");
        item.ValorUnitario = Decimal(i, "ValorUnitario");
    }
}

void TNFSeR_ABRASFv1::LerValores(qv::XmlNode no)
{
    // Reads the amounts, then derives retentions, net and total. With services 1000, PIS 6.50,
    // COFINS 30, ISS 50 withheld and a conditional discount of 20, the federal sum is 36.50, the
    // net 1000 - 36.50 - 50 - 20 = 893.50 and the total 980. ValorDeducoes enters neither result.
    qv::XmlNode val = no.child("Valores");
    if (!val) return;
    TValores& v = NFSe.Servico.Valores;
    bool ok = false;
    v.ValorServicos = Decimal(val, "ValorServicos");
    v.ValorDeducoes = Decimal(val, "ValorDeducoes");
    v.ValorPis = Decimal(val, "ValorPis");
    v.ValorCofins = Decimal(val, "ValorCofins");
    v.ValorInss = Decimal(val, "ValorInss");
    v.ValorIr = Decimal(val, "ValorIr");
    v.ValorCsll = Decimal(val, "ValorCsll");
    v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(val, "IssRetido"));
    v.ValorIss = Decimal(val, "ValorIss");
    v.OutrasRetencoes = Decimal(val, "OutrasRetencoes");
    v.BaseCalculo = Decimal(val, "BaseCalculo");
    v.Aliquota = NormatizarAliquota(Decimal(val, "Aliquota"));
    v.ValorLiquidoNfse = Decimal(val, "ValorLiquidoNfse");
    v.ValorIssRetido = Decimal(val, "ValorIssRetido");
    v.DescontoCondicionado = Decimal(val, "DescontoCondicionado");
    v.DescontoIncondicionado = Decimal(val, "DescontoIncondicionado");
    // Summed as Currency, not double, so that cents do not pick up binary rounding errors.
    Currency federais =
        Moeda(v.ValorPis) + Moeda(v.ValorCofins) + Moeda(v.ValorInss) + Moeda(v.ValorIr) + Moeda(v.ValorCsll);
    v.RetencoesFederais = federais.toDouble();
    // A withheld amount given in the XML wins; ValorIss stands in for it when it is zero and the
    // ISS is marked as withheld. This has to precede the net value, which subtracts it.
    if (v.ValorIssRetido == 0 && v.IssRetido == TnfseSituacaoTributaria::stRetencao) v.ValorIssRetido = v.ValorIss;
    // Always recomputed in this layout, whatever was read.
    v.ValorLiquidoNfse = (Moeda(v.ValorServicos) - federais - Moeda(v.OutrasRetencoes) - Moeda(v.ValorIssRetido) -
                          Moeda(v.DescontoIncondicionado) - Moeda(v.DescontoCondicionado))
                             .toDouble();
    // Retentions do not reduce the total of the note, only the discounts do.
    v.ValorTotalNotaFiscal =
        (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
    NFSe.TipoRecolhimento = FpAOwner->SituacaoTributariaDescricao(v.IssRetido);
}

// ------------------------------------------------------------------ RPS identification

void TNFSeR_ABRASFv1::LerIdentificacaoRps(qv::XmlNode no) { LerIdentificacaoRpsDe(no.child("IdentificacaoRps"), NFSe.IdentificacaoRps); }

// Shares its inner layout with IdentificacaoRps, so the same helper fills a separate record. An
// absent group reaches the helper as a null node.
void TNFSeR_ABRASFv1::LerRpsSubstituido(qv::XmlNode no) { LerIdentificacaoRpsDe(no.child("RpsSubstituido"), NFSe.RpsSubstituido); }

// ------------------------------------------------------------------ parties

void TNFSeR_ABRASFv1::LerPrestador(qv::XmlNode no)
{
    // An RPS supplies just the provider's identification; name, address and contact are read by
    // LerPrestadorServico, on the note path.
    if (qv::XmlNode p = no.child("Prestador")) LerIdentificacaoPrestador(p);
}

void TNFSeR_ABRASFv1::LerPrestadorServico(qv::XmlNode no)
{
    qv::XmlNode p = no.child("PrestadorServico");
    // Returning here leaves the provider identifier empty, which is what makes LerInfNfse try its
    // second pass.
    if (!p) return;
    LerIdentificacaoPrestador(p);
    NFSe.Prestador.RazaoSocial = semAmp(Texto(p, "RazaoSocial"));
    NFSe.Prestador.NomeFantasia = Texto(p, "NomeFantasia");
    LerEnderecoPrestador(p, "Endereco");
    LerContatoPrestador(p);
}

void TNFSeR_ABRASFv1::LerIdentificacaoPrestador(qv::XmlNode no)
{
    // The identification may be nested or sit directly in the received node, so the node itself is
    // the fallback. Likewise a direct Cnpj is preferred to the CpfCnpj group.
    qv::XmlNode id = no.child("IdentificacaoPrestador");
    if (!id) id = no;
    TIdentificacao& i = NFSe.Prestador.IdentificacaoPrestador;
    std::string c = Texto(id, "Cnpj");
    if (c.empty()) c = CpfOuCnpj(id.child("CpfCnpj"));
    i.CpfCnpj = Ajustar14(c);
    i.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
}

void TNFSeR_ABRASFv1::LerEndereco(qv::XmlNode e, TEndereco& d)
{
    // Shared by provider and customer. CEP is left to the callers, and so is the country code,
    // which just the provider's reader takes.
    d.Endereco = primeiroNaoVazio(e, {"Endereco", "EnderecoDescricao"});
    d.Numero = Texto(e, "Numero");
    d.Complemento = Texto(e, "Complemento");
    d.Bairro = Texto(e, "Bairro");
    d.CodigoMunicipio = primeiroNaoVazio(e, {"CodigoMunicipio", "Cidade"});
    d.UF = primeiroNaoVazio(e, {"Uf", "Estado"});
    // The city name comes from the lookup by code, not from the XML. The state found there merely
    // fills a gap: a state given in the XML stays.
    std::string uf, nome;
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(d.CodigoMunicipio), uf, nome);
    d.xMunicipio = nome;
    if (d.UF.empty()) d.UF = uf;
}

void TNFSeR_ABRASFv1::LerEnderecoPrestador(qv::XmlNode no, std::string_view nomeGrupo)
{
    qv::XmlNode e = no.child(nomeGrupo);
    if (!e) return;
    TEndereco& d = NFSe.Prestador.Endereco;
    LerEndereco(e, d);
    d.CodigoPais = Inteiro(e, "CodigoPais");
    d.CEP = Texto(e, "Cep");
}

void TNFSeR_ABRASFv1::LerContatoPrestador(qv::XmlNode no) { LerContatoDe(no, NFSe.Prestador.Contato); }

void TNFSeR_ABRASFv1::LerTomadorServico(qv::XmlNode no)
{
    qv::XmlNode t = no.child("TomadorServico");
    if (!t) t = no.child("Tomador");
    if (!t) return;
    LerIdentificacaoTomador(t);
    NFSe.Tomador.RazaoSocial = semAmp(Texto(t, "RazaoSocial"));
    LerEnderecoTomador(t);
    LerContatoTomador(t);
}

void TNFSeR_ABRASFv1::LerIdentificacaoTomador(qv::XmlNode no)
{
    qv::XmlNode id = no.child("IdentificacaoTomador");
    if (!id) return;
    TIdentificacao& i = NFSe.Tomador.IdentificacaoTomador;
    // Unlike the provider, the customer has no direct Cnpj fallback; the number must be in the
    // CpfCnpj group.
    i.CpfCnpj = Ajustar14(CpfOuCnpj(id.child("CpfCnpj")));
    i.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
    i.InscricaoEstadual = Texto(id, "InscricaoEstadual");
}

void TNFSeR_ABRASFv1::LerEnderecoTomador(qv::XmlNode no)
{
    qv::XmlNode e = no.child("Endereco");
    if (!e) return;
    LerEndereco(e, NFSe.Tomador.Endereco);
    NFSe.Tomador.Endereco.CEP = Texto(e, "Cep");
}

void TNFSeR_ABRASFv1::LerContatoTomador(qv::XmlNode no) { LerContatoDe(no, NFSe.Tomador.Contato); }

void TNFSeR_ABRASFv1::LerIntermediarioServico(qv::XmlNode no)
{
    qv::XmlNode i = no.child("IntermediarioServico");
    if (!i) return;
    NFSe.Intermediario.RazaoSocial = Texto(i, "RazaoSocial");
    // Identification fields are direct children of IntermediarioServico here, with no nested
    // identification group.
    NFSe.Intermediario.Identificacao.CpfCnpj = Ajustar14(CpfOuCnpj(i.child("CpfCnpj")));
    NFSe.Intermediario.Identificacao.InscricaoMunicipal = Texto(i, "InscricaoMunicipal");
}

void TNFSeR_ABRASFv1::LerOrgaoGerador(qv::XmlNode no) { LerOrgaoGeradorDe(no); }

void TNFSeR_ABRASFv1::LerConstrucaoCivil(qv::XmlNode no) { LerConstrucaoCivilDe(no); }

// ------------------------------------------------------------------ cancellation and substitution

void TNFSeR_ABRASFv1::LerNfseCancelamento(qv::XmlNode no)
{
    // Two group names are accepted; the second is tried when the first is absent.
    qv::XmlNode c = no.child("NfseCancelamento");
    if (!c) c = no.child("CancelamentoNfse");
    if (c) LerConfirmacao(c);
}

void TNFSeR_ABRASFv1::LerConfirmacao(qv::XmlNode no)
{
    qv::XmlNode c = no.child("Confirmacao");
    if (!c) c = no.child("ConfirmacaoCancelamento");
    if (!c) return;
    LerPedido(c);
    LerInfConfirmacaoCancelamento(c);
    // The date inside InfConfirmacaoCancelamento takes priority. If it gave none, the confirmation
    // node itself is searched under the names LerDataHoraCancelamento knows, and a date found
    // there marks the note as cancelled.
    if (NFSe.NfseCancelamento.DataHora == 0) {
        NFSe.NfseCancelamento.DataHora = LerDataHoraCancelamento(c);
        if (NFSe.NfseCancelamento.DataHora > 0) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    }
}

void TNFSeR_ABRASFv1::LerPedido(qv::XmlNode no)
{
    qv::XmlNode p = no.child("Pedido");
    // Guards the missing Pedido, so one test below covers both levels.
    qv::XmlNode i = p ? p.child("InfPedidoCancelamento") : qv::XmlNode();
    if (!i) return;
    LerIdentificacaoNfse(i);
    NFSe.NfseCancelamento.Pedido.CodigoCancelamento = Texto(i, "CodigoCancelamento");
}

void TNFSeR_ABRASFv1::LerIdentificacaoNfse(qv::XmlNode no)
{
    qv::XmlNode i = no.child("IdentificacaoNfse");
    if (!i) return;
    // Identifies the note named in the cancellation request; NFSe.Numero is left alone.
    TIdentificacaoNfse& d = NFSe.NfseCancelamento.Pedido.IdentificacaoNfse;
    d.Numero = Texto(i, "Numero");
    d.Cnpj = Texto(i, "Cnpj");
    d.InscricaoMunicipal = Texto(i, "InscricaoMunicipal");
    d.CodigoMunicipio = Texto(i, "CodigoMunicipio");
}

void TNFSeR_ABRASFv1::LerInfConfirmacaoCancelamento(qv::XmlNode no)
{
    // Starts from normal even when the group below is absent, and a confirmation date then turns
    // it to cancelled. Sucesso is stored but does not take part in that decision.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    qv::XmlNode i = no.child("InfConfirmacaoCancelamento");
    if (!i) return;
    NFSe.NfseCancelamento.Sucesso = Booleano(i, "Sucesso");
    NFSe.NfseCancelamento.DataHora = LerDataHoraConfirmacao(i);
    if (NFSe.NfseCancelamento.DataHora > 0) NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

void TNFSeR_ABRASFv1::LerNfseSubstituicao(qv::XmlNode no)
{
    qv::XmlNode s = no.child("NfseSubstituicao");
    LerSubstituicaoNfseDe(s ? s.child("SubstituicaoNfse") : qv::XmlNode());
}

} // namespace nfse
