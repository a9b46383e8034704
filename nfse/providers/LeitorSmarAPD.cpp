/*
 * Reads a SmarAPD note or RPS into the shared NFSe object. In the note the provider comes as free
 * lines of letterhead, which the TimbreLinha functions cut at commas, hyphens and a label without
 * touching NFSe, while the other data sits in named elements. LerXmlNfse runs LerItensNfse before
 * its totals, because the items supply the gross amount, the rate and the withholding status.
 * LerXmlRps reads the root and leaves instalments and services to the methods for "tbfatura" and
 * "tbservico". Both readers reject an invalid nature of the operation with EFscDFeException.
 */
#include "LeitorSmarAPD.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// The text before the first `sinal` (empty without one).
std::string antes(const std::string& t, char sinal)
{
    std::size_t p = t.find(sinal);
    return p == std::string::npos ? std::string() : t.substr(0, p);
}

// The rest after the first "-"; without one, the whole line but its last character.
std::string restoAposHifen(const std::string& t)
{
    std::size_t p = t.find('-');
    if (p == std::string::npos) return t.empty() ? t : t.substr(0, t.size() - 1);
    return t.substr(p + 1);
}

} // namespace

// Cuts "street, number - district": "Rua A, 100 - Centro" gives "Rua A", "100" and "Centro".
// Without a comma both Endereco and Numero stay empty.
TNFSeR_SmarAPD::Linha2 TNFSeR_SmarAPD::TimbreLinha2(const std::string& linha)
{
    Linha2 r;
    r.Endereco = qv::trim(antes(linha, ','));
    std::size_t v = linha.find(','), h = linha.find('-');
    // The number is what stands between the first comma and the first hyphen. The test h > v
    // matters because the positions are unsigned: with the hyphen first, h - v - 1 would wrap to a
    // huge length.
    if (v != std::string::npos && h != std::string::npos && h > v) r.Numero = qv::trim(linha.substr(v + 1, h - v - 1));
    r.Bairro = qv::trim(restoAposHifen(linha));
    return r;
}

// What precedes the first hyphen is thrown away and the rest is cut again at the next one: "A -
// Santos - SP" leaves " Santos - SP", then "Santos" and "SP". With fewer than two hyphens
// Municipio is empty.
TNFSeR_SmarAPD::Linha3 TNFSeR_SmarAPD::TimbreLinha3(const std::string& linha)
{
    std::string resto = restoAposHifen(linha);
    Linha3 r;
    r.Municipio = qv::trim(antes(resto, '-'));
    r.UF = qv::trim(restoAposHifen(resto));
    return r;
}

TNFSeR_SmarAPD::Linha4 TNFSeR_SmarAPD::TimbreLinha4(const std::string& linha)
{
    // A 21-character label, the registration up to one blank before "CPF/CNPJ:", then the label
    // "CPF/CNPJ: " and the number.
    Linha4 r;
    std::size_t p = linha.find("CPF/CNPJ:");
    // Without the label there is no position to count from, so both fields go back empty.
    if (p == std::string::npos) return r;
    // Counts back from the label: with p = 30 it takes the 8 characters from 21 to 28 and leaves
    // out the blank at 29. At p = 22 nothing would remain, and below that the unsigned length
    // would wrap.
    if (p > 22) r.InscricaoMunicipal = qv::trim(linha.substr(21, p - 22));
    // The label has 9 characters and its blank makes 10. The test avoids the exception substr
    // throws when it starts past the end; a line ending right there gives an empty number.
    if (p + 10 <= linha.size()) r.CpfCnpj = qv::trim(linha.substr(p + 10));
    return r;
}

bool TNFSeR_SmarAPD::LerXmlNfse(qv::XmlNode raiz)
{
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    // The "nfdok" wrapper is optional: without it "NewDataSet" is looked for directly under the
    // root.
    qv::XmlNode base = raiz.child("nfdok");
    if (!base) base = raiz;
    qv::XmlNode ds = base.child("NewDataSet");
    qv::XmlNode n = ds ? ds.child("NOTA_FISCAL") : qv::XmlNode();
    // A document without "NOTA_FISCAL" still returns true, with nothing but the normal status set,
    // so the result does not prove that a note was read.
    if (!n) return true;
    auto& p = NFSe.Prestador;
    auto& t = NFSe.Tomador;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Numero = Texto(n, "NumeroNota");
    NFSe.CodigoVerificacao = Texto(n, "ChaveValidacao");
    NFSe.DataEmissaoRps = Data(n, "DataEmissao", dfe::TFscTipoCampo::tcDat);
    // The note's single date fills all four fields.
    NFSe.Competencia = NFSe.DataEmissao = NFSe.dhRecebimento = NFSe.DataEmissaoRps;
    std::string natureza = Texto(n, "NaturezaOperacao");
    // The conversion error is replaced by one that names the element and quotes at most 60
    // characters of its value, which keeps the message short for a long text.
    try {
        NFSe.NaturezaOperacao = StrToNaturezaOperacao(natureza);
    } catch (const std::exception&) {
        throw dfe::EFscDFeException("Natureza da operação inválida no elemento \"NaturezaOperacao\": \"" + natureza.substr(0, 60) + "\"");
    }
    NFSe.OutrasInformacoes = TextoQuebras(n, "Observacao");
    NFSe.MotivoCancelamento.clear();
    NFSe.Intermediario.Identificacao.CpfCnpj.clear();
    if (Texto(n, "SituacaoNf") == "Cancelada") {
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
        // Takes the issue date, so it must stay after the line that fills DataEmissao.
        NFSe.NfseCancelamento.DataHora = NFSe.DataEmissao;
    }
    NFSe.IdentificacaoRps.Numero = Texto(n, "NumeroRps");
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    NFSe.InfID.ID = qv::digitsOnly(NFSe.Numero);
    p.RazaoSocial = Texto(n, "TimbreContribuinteLinha1");
    Linha2 l2 = TimbreLinha2(Texto(n, "TimbreContribuinteLinha2"));
    p.Endereco.Endereco = l2.Endereco;
    p.Endereco.Numero = l2.Numero;
    p.Endereco.Bairro = l2.Bairro;
    p.Endereco.Complemento.clear();
    Linha3 l3 = TimbreLinha3(Texto(n, "TimbreContribuinteLinha3"));
    p.Endereco.xMunicipio = l3.Municipio;
    p.Endereco.UF = l3.UF;
    p.Contato.Email.clear();
    p.Contato.Telefone = Texto(n, "TelefoneTomador");
    Linha4 l4 = TimbreLinha4(Texto(n, "TimbreContribuinteLinha4"));
    p.IdentificacaoPrestador.InscricaoMunicipal = l4.InscricaoMunicipal;
    p.IdentificacaoPrestador.CpfCnpj = l4.CpfCnpj;
    t.RazaoSocial = Texto(n, "ClienteNomeRazaoSocial");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(n, "ClienteInscricaoMunicipal");
    t.IdentificacaoTomador.CpfCnpj = Texto(n, "ClienteCNPJCPF");
    t.Endereco.TipoLogradouro.clear();
    t.Endereco.Endereco = Texto(n, "ClienteEndereco");
    t.Endereco.Numero = Texto(n, "ClienteNumeroLogradouro");
    t.Endereco.Complemento.clear();
    t.Endereco.TipoBairro.clear();
    t.Endereco.Bairro = Texto(n, "ClienteBairro");
    // Sets the one-character text "0"; the city itself is known only by its name.
    t.Endereco.CodigoMunicipio.assign(1, '0');
    t.Endereco.xMunicipio = Texto(n, "ClienteCidade");
    t.Endereco.UF = Texto(n, "ClienteUF");
    t.Endereco.CEP = Texto(n, "ClienteCEP");
    t.Contato.Email = Texto(n, "ClienteEmail");
    t.Contato.Telefone = Texto(n, "ClienteFone");
    s.CodigoCnae = Texto(n, "CodigoAtividade");
    s.CodigoMunicipio.clear();
    // This rate and the withholding status set below hold only for a note without "ITENS":
    // LerItensNfse overwrites both with each item.
    v.Aliquota = Decimal(n, "Aliquota");
    if (Texto(n, "ImpostoRetido") == "true") {
        v.IssRetido = TnfseSituacaoTributaria::stRetencao;
        v.ValorIssRetido = Decimal(n, "ISSQNCliente");
    } else {
        v.IssRetido = TnfseSituacaoTributaria::stNormal;
    }
    v.ValorPis = Decimal(n, "Pis");
    v.ValorCofins = Decimal(n, "Cofins");
    v.ValorInss = Decimal(n, "Inss");
    v.ValorIr = Decimal(n, "Irrf");
    v.ValorCsll = Decimal(n, "Csll");
    v.AliquotaPis = v.AliquotaCofins = v.AliquotaInss = v.AliquotaIr = v.AliquotaCsll = 0;
    s.Discriminacao.clear();
    s.CodigoTributacaoMunicipio = Texto(n, "CodigoAtividade");
    // Must come before the totals: it fills ValorServicos, which is not read from an element of
    // the note, and settles the rate.
    LerItensNfse(n);
    // Computed, not read: services of 2000 at a rate of 3 give 60.
    v.ValorIss = v.ValorServicos * v.Aliquota / 100;
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // With services of 2000, a withheld ISS of 60, federal taxes of 100 and no deductions or
    // discounts, the net value is 1840. The withheld ISS is the amount read from "ISSQNCliente",
    // not the product above.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido +
                                            v.RetencoesFederais);
    v.BaseCalculo = v.ValorLiquidoNfse;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    LerCampoLink();
    return true;
}

// Rebuilds the items, the joined description and the gross amount from nothing, so reading into a
// used NFSe neither repeats items nor adds to an old sum.
void TNFSeR_SmarAPD::LerItensNfse(qv::XmlNode notaFiscal)
{
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    s.ItemServico.Clear();
    s.Discriminacao.clear();
    v.ValorServicos = 0;
    for (qv::XmlNode i : notaFiscal.children("ITENS")) {
        auto& item = s.ItemServico.New();
        item.Quantidade = Decimal(i, "Quantidade");
        item.ItemListaServico = Texto(i, "CodigoAtividade");
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.Descricao = TextoQuebras(i, "Servico");
        // The first description stands alone and later ones are put after FpQuebradeLinha. The
        // whole text goes through QuebrasParaCRLF each time, so its breaks end up alike.
        s.Discriminacao = QuebrasParaCRLF(s.Discriminacao.empty() ? item.Descricao : s.Discriminacao + FpQuebradeLinha + item.Descricao);
        item.ValorUnitario = Decimal(i, "ValorUnitario");
        item.ValorTotal = Decimal(i, "ValorTotal");
        v.ValorServicos += item.ValorTotal;
        item.Aliquota = Decimal(i, "Aliquota");
        // The last item's rate stays as the service's, and LerXmlNfse applies it to the sum of the
        // items.
        v.Aliquota = item.Aliquota;
        item.Tributavel = TnfseSimNao::snSim;
        if (Texto(i, "ImpostoRetido") == "true") {
            v.IssRetido = TnfseSituacaoTributaria::stRetencao;
            // The amount is the note's, read from `notaFiscal` and not from the item, so it is
            // assigned and never summed.
            v.ValorIssRetido = Decimal(notaFiscal, "ISSQNCliente");
        } else {
            v.IssRetido = TnfseSituacaoTributaria::stNormal;
        }
    }
}

bool TNFSeR_SmarAPD::LerXmlRps(qv::XmlNode raiz)
{
    auto& t = NFSe.Tomador;
    auto& v = NFSe.Servico.Valores;
    NFSe.IdentificacaoRps.Serie = Texto(raiz, "codseriedocumento");
    NFSe.IdentificacaoRps.Numero = Texto(raiz, "numerort");
    NFSe.DataEmissaoRps = Data(raiz, "dataemissaort", dfe::TFscTipoCampo::tcDatVcto);
    NFSe.Competencia = Data(raiz, "fatorgerador", dfe::TFscTipoCampo::tcDatVcto);
    // The nature is a position in the enumeration, not a code ("17" is the eighteenth value).
    std::string natureza = Texto(raiz, "codnaturezaoperacao");
    // The words "false" and "true" are accepted beside numbers: "false" is position 0, while
    // "true" becomes -1 so that the range test below refuses it.
    int64_t posicao = natureza == "false" ? 0 : natureza == "true" ? -1 : InteiroEstrito(natureza, "codnaturezaoperacao");
    // Guards the cast below, which would accept a number that matches no value. Valid positions
    // run from 0 to Quantidade - 1.
    if (posicao < 0 || posicao >= InfoEnumerado<TnfseNaturezaOperacao>::Quantidade)
        throw dfe::EFscDFeException("Natureza da operação inválida no elemento \"codnaturezaoperacao\": \"" + natureza.substr(0, 60) + "\"");
    NFSe.NaturezaOperacao = static_cast<TnfseNaturezaOperacao>(posicao);
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(raiz, "inscricaomunicipalemissor");
    NFSe.DataEmissao = Data(raiz, "dataemissao", dfe::TFscTipoCampo::tcDatVcto);
    t.RazaoSocial = Texto(raiz, "razaotomador");
    t.NomeFantasia = Texto(raiz, "nomefantasiatomador");
    t.IdentificacaoTomador.CpfCnpj = Texto(raiz, "cpfcnpjtomador");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(raiz, "inscricaoestadualtomador");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(raiz, "inscricaomunicipaltomador");
    t.Endereco.CodigoMunicipio = Texto(raiz, "tppessoa") == "O" ? "9999999" : "0";
    t.Endereco.Endereco = Texto(raiz, "enderecotomador");
    t.Endereco.Numero = Texto(raiz, "numeroendereco");
    t.Endereco.xMunicipio = Texto(raiz, "cidadetomador");
    t.Endereco.UF = Texto(raiz, "estadotomador");
    t.Endereco.xPais = Texto(raiz, "paistomador");
    t.Endereco.CEP = Texto(raiz, "ceptomador");
    t.Endereco.Bairro = Texto(raiz, "bairrotomador");
    t.Contato.Telefone = Texto(raiz, "fonetomador");
    t.Contato.Email = Texto(raiz, "emailtomador");
    NFSe.OutrasInformacoes = TextoQuebras(raiz, "observacao");
    LerTbFatura(raiz);
    LerTbServico(raiz);
    NFSe.Transportadora.xNomeTrans = Texto(raiz, "razaotransportadora");
    NFSe.Transportadora.xCpfCnpjTrans = Texto(raiz, "cpfcnpjtransportadora");
    NFSe.Transportadora.xEndTrans = Texto(raiz, "enderecotransportadora");
    v.ValorPis = Decimal(raiz, "pis");
    v.ValorCofins = Decimal(raiz, "cofins");
    v.ValorCsll = Decimal(raiz, "csll");
    v.ValorIr = Decimal(raiz, "irrf");
    v.ValorInss = Decimal(raiz, "inss");
    v.JustificativaDeducao = Texto(raiz, "descdeducoesconstrucao");
    v.ValorDeducoes = Decimal(raiz, "totaldeducoesconstrucao");
    return true;
}

void TNFSeR_SmarAPD::LerTbFatura(qv::XmlNode raiz)
{
    // Without the group the instalments in NFSe are left as they are; a group with no "fatura"
    // empties the list, since LerFaturasRps clears it first.
    if (qv::XmlNode g = raiz.child("tbfatura")) LerFaturasRps(g);
}

void TNFSeR_SmarAPD::LerFaturasRps(qv::XmlNode tbFatura)
{
    auto& parcelas = NFSe.CondicaoPagamento.Parcelas;
    parcelas.Clear();
    for (qv::XmlNode f : tbFatura.children("fatura")) {
        auto& p = parcelas.New();
        p.Parcela = Texto(f, "numfatura");
        p.DataVencimento = Data(f, "vencimentofatura", dfe::TFscTipoCampo::tcDatVcto);
        p.Valor = Decimal(f, "valorfatura");
    }
}

void TNFSeR_SmarAPD::LerTbServico(qv::XmlNode raiz)
{
    // Same rule as for the instalments: an absent group keeps the old items, an empty one clears
    // them.
    if (qv::XmlNode g = raiz.child("tbservico")) LerServicosRps(g);
}

void TNFSeR_SmarAPD::LerServicosRps(qv::XmlNode tbServico)
{
    auto& s = NFSe.Servico;
    s.ItemServico.Clear();
    for (qv::XmlNode i : tbServico.children("servico")) {
        auto& item = s.ItemServico.New();
        item.Quantidade = Decimal(i, "quantidade");
        item.Descricao = TextoQuebras(i, "descricao");
        item.CodServ = Texto(i, "codatividade");
        item.ValorUnitario = Decimal(i, "valorunitario");
        item.Aliquota = Decimal(i, "aliquota");
        // The RPS is matched against "True" with a capital, whereas the note's items use "true".
        // The status belongs to the whole service, so the last item decides it.
        s.Valores.IssRetido = Texto(i, "impostoretido") == "True" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
        // The RPS total is worked out, not read as in the note: 3 units at 150 give 450. Both
        // factors must be filled before this line.
        item.ValorTotal = item.Quantidade * item.ValorUnitario;
    }
}

} // namespace nfse
