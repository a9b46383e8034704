/*
 * Turns a flat list of short-named elements into the shared NFSe record, with one entry point for
 * the authorised note and one for the RPS. Both take the root and look up each value by name, and
 * both walk numbered elements (1, 2, 3 and so on) until the first empty one. The note's entry
 * point derives some totals, whereas the RPS one mostly keeps the amounts written in the document.
 * Small helpers turn optional numeric codes into integers or enumeration values without raising on
 * text that is not a number.
 */
#include "LeitorWebFisco.h"

#include <cstdint>

#include "FscNFSeXClass.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// The text as a whole number, 0 when it is none.
int inteiroOuZero(const std::string& texto)
{
    try {
        const int64_t n = qv::wholeNumber(texto);
        // The range is tested on the 64-bit value before narrowing, so "3000000000", above the
        // 32-bit maximum of 2147483647, gives 0 rather than a wrapped number.
        return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int>(n);
    } catch (const qv::TextValueError&) {
        return 0;   // an optional code the provider left blank or wrote as text: "none"
    }
}

// The number as the ordinal of the enumeration; one outside it gives the first value.
template <class E>
E ordinal(const std::string& texto)
{
    int n = inteiroOuZero(texto);
    // The bounds keep the cast within the enumeration. With four values, "3" gives the last one,
    // while "4", "-1" and "abc" all give the first. An unreadable code therefore cannot be told
    // from a written "0".
    return n >= 0 && n < InfoEnumerado<E>::Quantidade ? static_cast<E>(n) : E{};
}

} // namespace

bool TNFSeR_WebFisco::LerXmlNfse(qv::XmlNode r)
{
    auto& v = NFSe.Servico.Valores;
    NFSe.Numero = Texto(r, "nfenumero");
    // Date "T" time; no date at all reads as no date.
    const std::string data = Texto(r, "nfedata");
    // Dashes become slashes before the time is joined on: "05-03-2024" and "10:20:30" reach the
    // converter as "05/03/2024T10:20:30". The empty test comes first because otherwise a lone "T"
    // plus the time would be converted.
    NFSe.DataEmissao = data.empty() ? 0
                                    : ConverterData(qv::replaceAll(data, "-", "/") + "T" + Texto(r, "nfehora"),
                                                    dfe::TFscTipoCampo::tcDatHor, "nfedata");
    NFSe.CodigoVerificacao = Texto(r, "nfeautenticacao");
    // Only "SIM", in any mix of upper and lower case, marks the note as cancelled; an empty or
    // different text means normal.
    NFSe.SituacaoNfse = qv::toUpperAscii(Texto(r, "nfestatus")) == "SIM" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
    NFSe.InfID.ID = Texto(r, "nfecontrole");
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(r, "emitentecnpj");
    NFSe.IdentificacaoRps.Numero = Texto(r, "nfenumerorps");
    // Undoes an ampersand that is still escaped in the value read, so "a=1&amp;b=2" becomes
    // "a=1&b=2" and the query parameters stay separate.
    NFSe.Link = qv::replaceAll(Texto(r, "nfelink"), "&amp;", "&");
    NFSe.MotivoCancelamento = Texto(r, "nfeobservacoes");
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(r, "destinatariorsocial");
    t.IdentificacaoTomador.CpfCnpj = Texto(r, "destinatariocnpj");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(r, "destinatarioinscest");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(r, "destinatarioinscmun");
    t.Endereco.Endereco = Texto(r, "destinatarioendereco");
    t.Endereco.Numero = Texto(r, "destinatarionumero");
    t.Endereco.Complemento = Texto(r, "destinatariocomplemento");
    t.Endereco.Bairro = Texto(r, "destinatariobairro");
    t.Endereco.xMunicipio = Texto(r, "destinatariocidade");
    t.Endereco.UF = Texto(r, "destinatarioestado");
    t.Endereco.CEP = Texto(r, "destinatariocep");
    // Number, due date and amount of an instalment share one suffix, such as "nfenumfatura2",
    // "nfedatfatura2" and "nfevalfatura2".
    for (int n = 1;; ++n) {
        const std::string sufixo = std::to_string(n);
        std::string parcela = Texto(r, "nfenumfatura" + sufixo);
        // The number decides whether the instalment exists. If 1, 2 and 4 are present, reading
        // stops at 3 and the fourth is not taken.
        if (parcela.empty()) break;
        auto& p = NFSe.CondicaoPagamento.Parcelas.New();
        p.Parcela = std::move(parcela);
        p.DataVencimento = Data(r, "nfedatfatura" + sufixo, dfe::TFscTipoCampo::tcDat);
        p.Valor = Decimal(r, "nfevalfatura" + sufixo);
    }
    v.ValorServicos = Decimal(r, "nfevalor");
    // The taxable amount stands in when the service amount reads as 0. This has to happen before
    // the net amount and the note total below, which both use the result.
    if (v.ValorServicos == 0) v.ValorServicos = Decimal(r, "nfevaltributavel");
    v.ValorLiquidoNfse = v.ValorServicos;
    v.ValorIss = Decimal(r, "nfevaliss");
    v.ValorIssRetido = Decimal(r, "nfevalissretido");
    v.DescontoIncondicionado = Decimal(r, "nfevaldescincondicional");
    v.DescontoCondicionado = Decimal(r, "nfevaldescoutros");
    v.AliquotaPis = Decimal(r, "nfealiqpis");
    v.ValorPis = Decimal(r, "nfevalpis");
    v.AliquotaCofins = Decimal(r, "nfealiqcofins");
    v.ValorCofins = Decimal(r, "nfevalcofins");
    v.AliquotaCsll = Decimal(r, "nfealiqcsll");
    v.ValorCsll = Decimal(r, "nfevalcsll");
    v.AliquotaInss = Decimal(r, "nfealiqinss");
    v.ValorInss = Decimal(r, "nfevalinss");
    v.AliquotaIr = Decimal(r, "nfealiqirrf");
    v.ValorIr = Decimal(r, "nfevalirrf");
    // The sum of the five federal amounts, which must all be read by now: 6.50 + 30.00 + 0 + 15.00
    // + 10.00 gives 61.50. ISS is not part of it.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // Only the two discounts are taken off: services of 1000.00 with discounts of 20.00 and 50.00
    // give 930.00. Withheld ISS and federal amounts do not enter.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    const std::string descricao = Texto(r, "nfedescricaoservicos");
    // The note has one description for all its services, so it becomes a single item that gets
    // nothing but that text; an empty description adds no item.
    if (!descricao.empty()) {
        NFSe.Servico.ItemServico.New();
        NFSe.Servico.ItemServico[0].Descricao = QuebrasParaCRLF(descricao);
    }
    return true;
}

// Covers far more than the note's entry point: customer, construction work, event, foreign trade
// and numbered items. The element names are those of this document kind and differ from the ones
// LerXmlNfse reads.
bool TNFSeR_WebFisco::LerXmlRps(qv::XmlNode r)
{
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    auto& t = NFSe.Tomador;
    NFSe.Prestador.IdentificacaoPrestador.CpfCnpj = Texto(r, "usr");
    NFSe.Prestador.ValorReceitaBruta = Decimal(r, "sssrecbr");
    NFSe.Prestador.DataInicioAtividade = Data(r, "ssdtini", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.IdentificacaoRps.Numero = Texto(r, "ctr");
    t.RazaoSocial = Texto(r, "cnpjcpfnifnome");
    t.IdentificacaoTomador.CpfCnpj = Texto(r, "cnpjcpfnif");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(r, "ie");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(r, "im");
    t.Endereco.Endereco = Texto(r, "lgr");
    t.Endereco.Numero = Texto(r, "num");
    t.Endereco.Complemento = Texto(r, "cpl");
    t.Endereco.Bairro = Texto(r, "bai");
    t.Endereco.xMunicipio = Texto(r, "cid");
    t.Endereco.UF = Texto(r, "est");
    t.Endereco.CEP = Texto(r, "cep");
    t.Contato.Telefone = Texto(r, "fon");
    t.Contato.Email = Texto(r, "mail");
    NFSe.DataEmissao = Data(r, "dataemissao", dfe::TFscTipoCampo::tcDatVcto);
    s.CodigoNBS = Texto(r, "codnbs");
    s.cClassTrib = Texto(r, "clatribscbs");
    // Converted only when the element has text, so a blank one leaves the field as it was instead
    // of storing the converter's answer to an empty string. The line below follows the same rule.
    if (std::string cst = Texto(r, "sittribpiscofins"); !cst.empty()) v.CSTPis = StrToCSTPis(ok, cst);
    if (std::string tp = Texto(r, "tipretpiscofins"); !tp.empty()) v.tpRetPisCofins = StrTotpRetPisCofins(ok, tp);
    v.tribFed.vBCPCP = Decimal(r, "binss");
    v.tribFed.vBCPIRRF = Decimal(r, "birrf");
    v.tribFed.vBCCSLL = Decimal(r, "bcsll");
    v.AliquotaIr = Decimal(r, "airrf");
    v.AliquotaCsll = Decimal(r, "acsll");
    v.AliquotaInss = Decimal(r, "ainss");
    auto& o = NFSe.ConstrucaoCivil;
    o.infobrasopcao = Inteiro(r, "infobrasopcao");
    o.CodigoObra = Texto(r, "infobrascodobra");
    o.inscImobFisc = Texto(r, "infobrasim");
    o.Cib = Inteiro(r, "ccib");
    o.Endereco.CEP = Texto(r, "infobrascep");
    o.Endereco.CodigoMunicipio = Texto(r, "infobrasmunicipio");
    o.Endereco.UF = Texto(r, "infobrasufproviciaregiao");
    o.Endereco.Endereco = Texto(r, "infobraslogradouro");
    o.Endereco.Numero = Texto(r, "infobrasnumero");
    o.Endereco.Complemento = Texto(r, "infobrascomplemento");
    o.Endereco.Bairro = Texto(r, "infobrasbairro");
    auto& ev = s.Evento;
    ev.infoatividadeeventoopcao = Inteiro(r, "infoatividadeeventoopcao");
    // An empty date is skipped before the converter sees it, and the field keeps its earlier
    // value. The final date is treated alike, so an event may carry just one of the two.
    if (std::string d = Texto(r, "infoatividadeeventodatainicial"); !d.empty())
        ev.dtIni = ConverterData(d, dfe::TFscTipoCampo::tcDatHor, "infoatividadeeventodatainicial");
    if (std::string d = Texto(r, "infoatividadeeventodatafinal"); !d.empty())
        ev.dtFim = ConverterData(d, dfe::TFscTipoCampo::tcDatHor, "infoatividadeeventodatafinal");
    ev.xNome = Texto(r, "infoatividadeeventodescricao");
    ev.idAtvEvt = Texto(r, "infoatividadeeventoidentificacao");
    ev.Endereco.CEP = Texto(r, "infoatividadeeventocep");
    ev.Endereco.CodigoMunicipio = Texto(r, "infoatividadeeventomunicipio");
    ev.Endereco.UF = Texto(r, "infoatividadeeventoufregiaoestado");
    ev.Endereco.Endereco = Texto(r, "infoatividadeeventologradouro");
    ev.Endereco.Numero = Texto(r, "infoatividadeeventonumero");
    ev.Endereco.Complemento = Texto(r, "infoatividadeeventocomplemento");
    ev.Endereco.Bairro = Texto(r, "infoatividadeeventobairro");
    auto& c = s.comExt;
    // The foreign-trade codes are positions in their enumerations, so the order of the enumerators
    // is part of the format: inserting one in the middle would change the meaning of documents
    // already written.
    c.mdPrestacao = ordinal<TmdPrestacao>(Texto(r, "infocomextmodoprest"));
    c.vincPrest = ordinal<TvincPrest>(Texto(r, "infocomextvinculo"));
    c.tpMoeda = inteiroOuZero(Texto(r, "infocomextmoeda_codigo"));
    c.vServMoeda = Decimal(r, "infocomextvlrmoeda");
    c.mecAFComexP = ordinal<TmecAFComexP>(Texto(r, "infocomextmecprest"));
    c.mecAFComexT = ordinal<TmecAFComexT>(Texto(r, "infocomextmectomador"));
    c.movTempBens = ordinal<TMovTempBens>(Texto(r, "vincopemovtempbens"));
    c.nDI = Texto(r, "didsidadri");
    c.nRE = Texto(r, "reaverb");
    c.mdic = inteiroOuZero(Texto(r, "compartdpsmdic"));
    s.CodigoMunicipio = Texto(r, "loc");
    s.ItemListaServico = Texto(r, "iteser1");
    // Looks up the description from the item code stored on the line above, so the two must stay
    // in this order.
    s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
    // Compared without changing case: only the upper-case text "SIM" selects retention, and
    // everything else is taken as normal taxation.
    v.IssRetido = Texto(r, "impret") == "SIM" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    v.ValorServicos = Decimal(r, "val");
    v.ValorIss = Decimal(r, "iss");
    v.ValorIssRetido = Decimal(r, "issret");
    // Taken from the document as written; LerXmlNfse derives its net amount instead.
    v.ValorLiquidoNfse = Decimal(r, "liqpag");
    v.DescontoIncondicionado = Decimal(r, "desci");
    v.DescontoCondicionado = Decimal(r, "desco");
    v.AliquotaPis = Decimal(r, "apis");
    v.ValorPis = Decimal(r, "pis");
    v.AliquotaCofins = Decimal(r, "acofins");
    v.ValorCofins = Decimal(r, "cofins");
    v.ValorInss = Decimal(r, "inss");
    v.Aliquota = Decimal(r, "alqser1");
    // The approximate tax burden is one figure here, the sum of the federal, state and municipal
    // parts: 13.45 + 0 + 2.50 gives 15.95.
    v.totalAproxTrib = Decimal(r, "impfederal") + Decimal(r, "impestadual") + Decimal(r, "impmunicipal");
    NFSe.OptanteSimplesNacional = qv::toUpperAscii(Texto(r, "ssusr")) == "SIM" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    v.AliquotaDeducoes = Decimal(r, "per2");
    s.xPais = Texto(r, "paisloc");
    t.Endereco.xPais = Texto(r, "pais");
    // Replaces the state read from "est" further up, but only when it has text, so this line has
    // to stay after that one.
    if (std::string uf = Texto(r, "epr"); !uf.empty()) t.Endereco.UF = uf;
    for (int n = 1;; ++n) {
        const std::string sufixo = std::to_string(n);
        std::string codigo = Texto(r, "item" + sufixo);
        // The item code decides whether the item exists, and the first gap ends the list. This
        // test has to precede the move below, which gives the text away.
        if (codigo.empty()) break;
        auto& item = s.ItemServico.New();
        item.ItemListaServico = std::move(codigo);
        item.Aliquota = Decimal(r, "aliq" + sufixo);
        // "val1", "val2" and so on are item prices; the plain "val" read earlier is the total of
        // the services.
        item.ValorUnitario = Decimal(r, "val" + sufixo);
        // "txt" has no number and describes the whole service, so just the first item receives it
        // and later ones stay without a description.
        if (n == 1) item.Descricao = TextoQuebras(r, "txt");
    }
    return true;
}

} // namespace nfse
