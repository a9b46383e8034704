/*
 * Reads a flat layout into the shared NFSe object, as an issued note or as an RPS, depending on
 * which element names the text contains. The two paths read largely the same fields but treat gaps
 * differently: the note path mostly keeps what the object already holds when an element is empty,
 * while the RPS path assigns directly. Both finish with the deduction and item lists, whose sums
 * become the deduction and service totals. The note path then derives the nature of the operation,
 * the ISS, the net value and the tax base from those totals, so the lists must be read before that
 * step.
 */
#include "LeitorISSDSF.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

#include <array>

namespace nfse {

namespace {

// The layout's own small code sets (letter case ignored; a text in no row gives the first value).
template <class E, std::size_t N>
E tabela(std::string_view texto, const std::array<std::string_view, N>& codigos, const std::array<E, N>& valores)
{
    // Codes and values are paired by position, so a new code needs its value at the same index.
    // The first row doubles as the default and should not be moved.
    bool ok = false;
    return dfe::DecodificarEnumerado<E>(ok, texto, codigos, valores);
}

// Only "C" or "c" gives a cancelled RPS. LerXmlRps does not use this function and decides the
// other way round, with everything but "N" cancelled.
TStatusRPS situacaoRps(std::string_view t)
{
    return tabela<TStatusRPS, 2>(t, {"N", "C"}, {TStatusRPS::srNormal, TStatusRPS::srCancelado});
}

} // namespace

// A plain search of the whole text, made without parsing it. The RPS field "NumeroNFSeSubstituida"
// does not trigger it, because the search is case-sensitive and "NumeroNFS" differs from
// "NumeroNFe".
TtpXML TNFSeR_ISSDSF::IdentificarTipo(const std::string& arquivo)
{
    return arquivo.find("NumeroNota") != std::string::npos || arquivo.find("NumeroNFe") != std::string::npos ? TtpXML::txmlNFSe
                                                                                                             : TtpXML::txmlRPS;
}

bool TNFSeR_ISSDSF::LerXmlNfse(qv::XmlNode n)
{
    if (!n) return true;
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Numero = Texto(n, "NumeroNota");
    // Two element names are accepted for the number; the second is tried only when the first gives
    // nothing. The verification code below works the same way.
    if (NFSe.Numero.empty()) NFSe.Numero = Texto(n, "NumeroNFe");
    NFSe.NumeroLote = Texto(n, "NumeroLote");
    NFSe.CodigoVerificacao = Texto(n, "CodigoVerificacao");
    if (NFSe.CodigoVerificacao.empty()) NFSe.CodigoVerificacao = Texto(n, "CodigoVerificao");
    NFSe.DataEmissaoRps = Data(n, "DataEmissaoRPS", dfe::TFscTipoCampo::tcDat);
    NFSe.DataEmissao = Data(n, "DataProcessamento", dfe::TFscTipoCampo::tcDatHor);
    // A date of 0 means that no processing date was given; the note then takes the RPS date, which
    // must already be read.
    if (NFSe.DataEmissao == 0) NFSe.DataEmissao = NFSe.DataEmissaoRps;
    // The competence follows the RPS date even when the processing date falls in another month.
    NFSe.Competencia = NFSe.DataEmissaoRps;
    const std::string situacao = Texto(n, "SituacaoRPS");
    // An empty status keeps the value already in the note instead of falling to the table's
    // default.
    if (!situacao.empty()) NFSe.StatusRps = situacaoRps(situacao);
    const std::string prestador = Texto(n, "RazaoSocialPrestador");
    // The provider's name decides for the whole block: without it, the registration and telephone
    // are not read and earlier values stay.
    if (!prestador.empty()) {
        NFSe.Prestador.RazaoSocial = prestador;
        NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(n, "InscricaoMunicipalPrestador");
        // Area code and number are joined with no separator: "11" and "40001234" give
        // "1140001234".
        NFSe.Prestador.Contato.Telefone = Texto(n, "DDDPrestador") + Texto(n, "TelefonePrestador");
    }
    NFSe.IdentificacaoRps.Numero = Texto(n, "NumeroRPS");
    NFSe.IdentificacaoRps.Serie = Texto(n, "SerieRPS");
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    // An identifier already set is kept. Otherwise it is made from the digits of the RPS number,
    // so "A-123" gives "123".
    if (NFSe.InfID.ID.empty()) NFSe.InfID.ID = qv::digitsOnly(NFSe.IdentificacaoRps.Numero);
    if (std::string serie = Texto(n, "SeriePrestacao"); !serie.empty()) NFSe.SeriePrestacao = serie;

    const std::string tomador = Texto(n, "RazaoSocialTomador");
    // As with the provider, an empty name skips the customer entirely, address and contact
    // included.
    if (!tomador.empty()) {
        auto& t = NFSe.Tomador;
        t.RazaoSocial = tomador;
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(n, "InscricaoMunicipalTomador");
        t.IdentificacaoTomador.CpfCnpj = Texto(n, "CPFCNPJTomador");
        t.Endereco.TipoLogradouro = Texto(n, "TipoLogradouroTomador");
        t.Endereco.Endereco = Texto(n, "LogradouroTomador");
        t.Endereco.Numero = Texto(n, "NumeroEnderecoTomador");
        t.Endereco.Complemento = Texto(n, "ComplementoEnderecoTomador");
        t.Endereco.TipoBairro = Texto(n, "TipoBairroTomador");
        if (std::string bairro = Texto(n, "BairroTomador"); !bairro.empty()) t.Endereco.Bairro = bairro;
        t.Endereco.CEP = Texto(n, "CEPTomador");
        if (std::string cidade = Texto(n, "CidadeTomador"); !cidade.empty()) {
            // The city arrives as a municipal system code and has to be translated first, because
            // the name lookup on the next line uses the translated code.
            t.Endereco.CodigoMunicipio = CodigoMunicipioIBGE(cidade);
            NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
        }
        t.Contato.Telefone = Texto(n, "DDDTomador") + Texto(n, "TelefoneTomador");
        t.Contato.Email = Texto(n, "EmailTomador");
    }
    NFSe.TipoRecolhimento = qv::toUpperAscii(Texto(n, "TipoRecolhimento"));

    const std::string atividade = Texto(n, "CodigoAtividade");
    // The activity code guards the rates, the federal taxes, the operation and the taxation.
    // Without it these fields keep their earlier values, and the calculations at the end of the
    // method work with those.
    if (!atividade.empty()) {
        // One code from the layout fills both the CNAE and the municipal taxation code.
        s.CodigoCnae = s.CodigoTributacaoMunicipio = atividade;
        if (std::string m = Texto(n, "MunicipioPrestacao"); !m.empty()) s.CodigoMunicipio = CodigoMunicipioIBGE(m);
        v.Aliquota = Decimal(n, "AliquotaAtividade");
        v.ValorPis = Decimal(n, "ValorPIS");
        v.ValorCofins = Decimal(n, "ValorCOFINS");
        v.ValorInss = Decimal(n, "ValorINSS");
        v.ValorIr = Decimal(n, "ValorIR");
        v.ValorCsll = Decimal(n, "ValorCSLL");
        v.AliquotaPis = Decimal(n, "AliquotaPIS");
        v.AliquotaCofins = Decimal(n, "AliquotaCOFINS");
        v.AliquotaInss = Decimal(n, "AliquotaINSS");
        v.AliquotaIr = Decimal(n, "AliquotaIR");
        v.AliquotaCsll = Decimal(n, "AliquotaCSLL");
        // "R" means retained; "A", an empty text or an unknown code means normal. LerXmlRps treats
        // empty and unknown codes as retained.
        v.IssRetido = tabela<TnfseSituacaoTributaria, 2>(Texto(n, "TipoRecolhimento"), {"A", "R"},
                                                         {TnfseSituacaoTributaria::stNormal, TnfseSituacaoTributaria::stRetencao});
        // The five federal amounts are added here because the net value below subtracts them as
        // one figure. The ISS is kept apart.
        v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
        const std::string operacao = Texto(n, "Operacao");
        s.Operacao = StrToOperacao(ok, operacao);
        // The operation code is decoded twice: once as the operation itself and here as a yes/no
        // flag that only "B" turns on.
        NFSe.DeducaoMateriais = tabela<TnfseSimNao, 2>(operacao, {"N", "B"}, {TnfseSimNao::snNao, TnfseSimNao::snSim});
        const std::string tributacao = Texto(n, "Tributacao");
        s.Tributacao = FpAOwner->StrToTributacao(ok, tributacao);
        // This value can be replaced by the switch further down; it lasts only for operations that
        // the switch leaves alone.
        if (dfe::MesmoTextoSemCaixa(tributacao, "K")) NFSe.NaturezaOperacao = TnfseNaturezaOperacao::no5;
        // The same taxation code also answers two further questions: "H" marks a Simples Nacional
        // taxpayer and "M" an individual micro-entrepreneur. Any other code gives no and no
        // special regime.
        NFSe.OptanteSimplesNacional = tabela<TnfseSimNao, 2>(tributacao, {"N", "H"}, {TnfseSimNao::snNao, TnfseSimNao::snSim});
        NFSe.RegimeEspecialTributacao = tabela<TnfseRegimeEspecialTributacao, 2>(
            tributacao, {"", "M"}, {TnfseRegimeEspecialTributacao::retNenhum, TnfseRegimeEspecialTributacao::retMicroempresarioIndividual});
    }
    if (std::string descricao = Texto(n, "DescricaoRPS"); !descricao.empty()) NFSe.OutrasInformacoes = QuebrasParaCRLF(descricao);
    if (std::string motivo = Texto(n, "MotCancelamento"); !motivo.empty()) NFSe.MotivoCancelamento = motivo;
    if (std::string inter = Texto(n, "CPFCNPJIntermediario"); !inter.empty()) NFSe.Intermediario.Identificacao.CpfCnpj = inter;
    NFSe.Link = qv::replaceAll(Texto(n, "URLNotaFiscal"), "&amp;", "&");
    // Both lists must be read before the calculations below, since they replace ValorDeducoes and
    // ValorServicos with the sums of their entries.
    LerDeducoes(n);
    LerItens(n);

    switch (s.Operacao) {
    case TOperacao::toSemDeducao:
    case TOperacao::toComDeducaoMateriais:
        // Service and provider in the same city give no1, different cities no2. Two empty codes
        // also compare equal and give no1.
        NFSe.NaturezaOperacao = s.CodigoMunicipio == NFSe.Prestador.Endereco.CodigoMunicipio ? TnfseNaturezaOperacao::no1
                                                                                              : TnfseNaturezaOperacao::no2;
        break;
    case TOperacao::toImuneIsenta:
        // An operation of this kind with any other taxation keeps the nature it already had.
        if (s.Tributacao == TTributacao::ttIsentaISS) NFSe.NaturezaOperacao = TnfseNaturezaOperacao::no3;
        else if (s.Tributacao == TTributacao::ttImune) NFSe.NaturezaOperacao = TnfseNaturezaOperacao::no4;
        break;
    default: break;
    }
    // Fills in the ISS when either amount is zero and a rate is known. The rate is a percentage of
    // the full service value, before deductions: 1000 at 5 gives 50. ValorIss is then recomputed
    // even if it had a value, while ValorIssRetido changes only for a retained ISS.
    if ((v.ValorIssRetido == 0 || v.ValorIss == 0) && v.Aliquota > 0) {
        if (v.IssRetido == TnfseSituacaoTributaria::stRetencao) v.ValorIssRetido = v.ValorServicos * v.Aliquota / 100;
        v.ValorIss = v.ValorServicos * v.Aliquota / 100;
    }
    // Must come after the ISS step, as the retained ISS is subtracted here. Services of 1000 with
    // 61.50 federal, 50 retained ISS and no deductions or discounts give 888.50.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    // The conditional discount does not lower the tax base: services 1000, deductions 200,
    // unconditional discount 50 and conditional discount 30 give a base of 750.
    v.BaseCalculo = v.ValorServicos - (v.ValorDeducoes + v.DescontoIncondicionado);
    // Here both discounts count but deductions do not, so the same figures give 1000 - 30 - 50 =
    // 920.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    return true;
}

// Copies the RPS fields without testing for empty text, so an element with no content replaces
// what the note held. Unlike LerXmlNfse it derives no ISS, net value, tax base, federal sum or
// nature of operation; a caller finds those as they were before.
bool TNFSeR_ISSDSF::LerXmlRps(qv::XmlNode n)
{
    if (!n) return true;
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Prestador.RazaoSocial = Texto(n, "RazaoSocialPrestador");
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(n, "InscricaoMunicipalPrestador");
    NFSe.Prestador.Contato.Telefone = Texto(n, "DDDPrestador") + Texto(n, "TelefonePrestador");
    NFSe.IdentificacaoRps.Serie = Texto(n, "SerieRPS");
    NFSe.IdentificacaoRps.Numero = Texto(n, "NumeroRPS");
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    // Read as date and time here, whereas the note path reads the same element as a date.
    NFSe.DataEmissaoRps = Data(n, "DataEmissaoRPS", dfe::TFscTipoCampo::tcDatHor);
    // Only the exact text "N" gives a normal RPS; a lower case "n" or an empty element gives a
    // cancelled one.
    NFSe.StatusRps = Texto(n, "SituacaoRPS") == "N" ? TStatusRPS::srNormal : TStatusRPS::srCancelado;
    NFSe.RpsSubstituido.Serie = Texto(n, "SerieRPSSubstituido");
    NFSe.RpsSubstituido.Numero = Texto(n, "NumeroRPSSubstituido");
    NFSe.NfseSubstituida = Texto(n, "NumeroNFSeSubstituida");
    NFSe.SeriePrestacao = Texto(n, "SeriePrestacao");
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(n, "InscricaoMunicipalTomador");
    t.IdentificacaoTomador.CpfCnpj = Texto(n, "CPFCNPJTomador");
    t.IdentificacaoTomador.DocEstrangeiro = Texto(n, "DocTomadorEstrangeiro");
    t.RazaoSocial = Texto(n, "RazaoSocialTomador");
    t.Endereco.TipoLogradouro = Texto(n, "TipoLogradouroTomador");
    t.Endereco.Endereco = Texto(n, "LogradouroTomador");
    t.Endereco.Numero = Texto(n, "NumeroEnderecoTomador");
    t.Endereco.Complemento = Texto(n, "ComplementoEnderecoTomador");
    t.Endereco.TipoBairro = Texto(n, "TipoBairroTomador");
    t.Endereco.Bairro = Texto(n, "BairroTomador");
    t.Endereco.CodigoMunicipio = CodigoMunicipioIBGE(Texto(n, "CidadeTomador"));
    NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
    t.Endereco.CEP = Texto(n, "CEPTomador");
    t.Contato.Email = Texto(n, "EmailTomador");
    t.Contato.Telefone = Texto(n, "DDDTomador") + Texto(n, "TelefoneTomador");
    NFSe.TipoRecolhimento = qv::toUpperAscii(Texto(n, "TipoRecolhimento"));
    NFSe.ConstrucaoCivil.Endereco.CodigoMunicipio = Texto(n, "InscricaoMunicipalObra");
    s.CodigoCnae = Texto(n, "CodigoAtividade");
    s.CodigoMunicipio = CodigoMunicipioIBGE(Texto(n, "MunicipioPrestacao"));
    s.Operacao = StrToOperacao(ok, Texto(n, "Operacao"));
    s.Tributacao = FpAOwner->StrToTributacao(ok, Texto(n, "Tributacao"));
    v.Aliquota = Decimal(n, "AliquotaAtividade");
    // Uses the upper-cased text stored above, so "a" counts as "A". Every other content, empty
    // included, means retained.
    v.IssRetido = NFSe.TipoRecolhimento == "A" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;
    v.ValorPis = Decimal(n, "ValorPIS");
    v.ValorCofins = Decimal(n, "ValorCOFINS");
    v.ValorInss = Decimal(n, "ValorINSS");
    v.ValorIr = Decimal(n, "ValorIR");
    v.ValorCsll = Decimal(n, "ValorCSLL");
    v.AliquotaPis = Decimal(n, "AliquotaPIS");
    v.AliquotaCofins = Decimal(n, "AliquotaCOFINS");
    v.AliquotaInss = Decimal(n, "AliquotaINSS");
    v.AliquotaIr = Decimal(n, "AliquotaIR");
    v.AliquotaCsll = Decimal(n, "AliquotaCSLL");
    NFSe.OutrasInformacoes = TextoQuebras(n, "DescricaoRPS");
    NFSe.MotivoCancelamento = Texto(n, "MotCancelamento");
    NFSe.Intermediario.Identificacao.CpfCnpj = Texto(n, "CPFCNPJIntermediario");
    LerDeducoes(n);
    LerItens(n);
    return true;
}

void TNFSeR_ISSDSF::LerDeducoes(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Deducoes");
    if (!g) return;
    std::vector<qv::XmlNode> deducoes = g.children("Deducao");
    // A group without entries returns before anything is cleared, so an earlier list and its total
    // survive.
    if (deducoes.empty()) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    // List and total are reset together; otherwise a second read would add the same deductions on
    // top of the first ones.
    s.Deducao.Clear();
    s.Valores.ValorDeducoes = 0;
    for (qv::XmlNode d : deducoes) {
        auto& item = s.Deducao.New();
        item.DeducaoPor = FpAOwner->StrToDeducaoPor(ok, Texto(d, "DeducaoPor"));
        // The layout writes the kind as a full phrase, not a code. Letter case does not matter,
        // but any other difference in the text gives tdNenhum.
        item.TipoDeducao = tabela<TTipoDeducao, 5>(
            Texto(d, "TipoDeducao"),
            {"", "Despesas com Materiais", "Despesas com Sub-empreitada", "Deducao de Valor", "Servicos de Veiculacao e Divulgacao"},
            {TTipoDeducao::tdNenhum, TTipoDeducao::tdMateriais, TTipoDeducao::tdSubEmpreitada, TTipoDeducao::tdValor,
             TTipoDeducao::tdVeiculacao});
        item.CpfCnpjReferencia = Texto(d, "CPFCNPJReferencia");
        item.NumeroNFReferencia = Texto(d, "NumeroNFReferencia");
        item.ValorTotalReferencia = Decimal(d, "ValorTotalReferencia");
        item.PercentualDeduzir = Decimal(d, "PercentualDeduzir");
        item.ValorDeduzir = Decimal(d, "ValorDeduzir");
        // The total adds up the amounts as given: 100 and 50.25 make 150.25. The percentage read
        // above is stored but plays no part in the sum.
        s.Valores.ValorDeducoes += item.ValorDeduzir;
    }
}

void TNFSeR_ISSDSF::LerItens(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Itens");
    if (!g) return;
    std::vector<qv::XmlNode> itens = g.children("Item");
    // The same rule as in LerDeducoes: with no entries, the earlier items and service total are
    // kept.
    if (itens.empty()) return;
    auto& s = NFSe.Servico;
    s.ItemServico.Clear();
    s.Valores.ValorServicos = 0;
    for (qv::XmlNode i : itens) {
        auto& item = s.ItemServico.New();
        item.Descricao = TextoQuebras(i, "DiscriminacaoServico");
        item.Quantidade = Decimal(i, "Quantidade");
        item.ValorUnitario = Decimal(i, "ValorUnitario");
        item.ValorTotal = Decimal(i, "ValorTotal");
        // The service total is the sum of the stated line totals. Quantity times unit price is
        // never computed or compared, so the layout's own rounding is preserved.
        s.Valores.ValorServicos += item.ValorTotal;
        // An item is taxable only with "S" in either letter case; a missing mark means not
        // taxable.
        item.Tributavel = tabela<TnfseSimNao, 2>(Texto(i, "Tributavel"), {"N", "S"}, {TnfseSimNao::snNao, TnfseSimNao::snSim});
    }
}

} // namespace nfse
