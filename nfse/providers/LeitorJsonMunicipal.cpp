/*
 * Fills the shared NFSe object from a municipal JSON document, either an authorised note under
 * "DadosNfse" or an RPS under "DadosNota". LerJsonNfse and LerJsonRps record the document type and
 * then run nearly the same chain: general data and values, provider, taker, RPS identification,
 * services. The chain is ordered, because LerTomador compares its municipality with the provider's
 * and LerRps may replace the issue date stored by LerDados. Flags in FDif switch the differences
 * between providers, and free text passes through Quebras.
 */
#include "LeitorJsonMunicipal.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

bool TNFSeR_JsonMunicipal::LerXml()
{
    // Copied before the base class reads the document, because Quebras uses it while the fields
    // are being filled.
    FpQuebradeLinha = FpAOwner->ConfigGeral().QuebradeLinha;
    bool r = TNFSeRProprioJson::LerXml();
    // tpXML is set by LerJsonNfse or LerJsonRps, so the copy has to wait until the read is over.
    // It happens even when the read returns false.
    if (FDif.CopiaTipoDocumento) NFSe.tpXML = tpXML;
    return r;
}

std::string TNFSeR_JsonMunicipal::Quebras(const std::string& texto) const
{
    // The empty test also protects the loop below: searching for an empty string succeeds at the
    // current position without advancing, and the loop would not end.
    if (!FDif.QuebraIgnoraCaixa || FpQuebradeLinha.empty()) return QuebrasParaCRLF(texto);
    const std::string sinal = qv::toUpperAscii(FpQuebradeLinha);
    const std::string maiusculo = qv::toUpperAscii(texto);
    std::string r;
    std::size_t i = 0;
    // The search runs on the upper-case copies, but the pieces are cut from the original, so the
    // text keeps its case. This relies on the ASCII conversion leaving the length unchanged, so
    // that positions match in both strings. With the mark "#nl", "One#NLTwo" becomes "One", CRLF,
    // "Two".
    for (std::size_t p; (p = maiusculo.find(sinal, i)) != std::string::npos; i = p + sinal.size()) {
        r.append(texto, i, p - i);
        r += "\r\n";
    }
    r.append(texto, i, std::string::npos);
    return r;
}

bool TNFSeR_JsonMunicipal::LerJsonNfse(const std::string& json)
{
    tpXML = TtpXML::txmlNFSe;
    TFscJSONObject d = AnalisarJson(json).GetAsJSONObject("DadosNfse");
    // The false result means the expected object is missing; tpXML has already been changed by
    // then.
    if (!d) return false;
    LerDados(d, true);
    LerPrestador(d);
    LerTomador(d);
    LerRps(d);
    LerServicos(d);
    return true;
}

bool TNFSeR_JsonMunicipal::LerJsonRps(const std::string& json)
{
    tpXML = TtpXML::txmlRPS;
    TFscJSONObject d = AnalisarJson(json).GetAsJSONObject("DadosNota");
    if (!d) return false;
    LerDados(d, false);
    LerPrestadorRps(d);
    LerTomador(d);
    LerRps(d);
    LerServicos(d);
    return true;
}

void TNFSeR_JsonMunicipal::LerDados(const TFscJSONObject& o, bool nfse)
{
    auto& s = NFSe.Servico;
    s.CodigoMunicipio = o.GetAsString("MunicipioPrestacao");
    if (!nfse) {
        NFSe.NaturezaOperacao = StrToNaturezaOperacao(o.GetAsString("NaturezaOperacao"));
        if (TFscJSONObject a = o.GetAsJSONObject("Atividade")) {
            s.CodigoTributacaoMunicipio = a.GetAsString("Codigo");
            s.CodigoCnae = a.GetAsString("CodigoCnae");
            s.ItemListaServico = a.GetAsString("CodigoLc116");
            // The description is looked up by the item code, so it must follow the assignment
            // above.
            if (FDif.DescricaoDoItem) s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
        }
    } else {
        NFSe.Numero = o.GetAsString("NumeroNfse");
        NFSe.CodigoVerificacao = o.GetAsString("CodigoValidacao");
        // Undoes the XML escaping of the ampersand, so that the link's parameters are separated
        // properly.
        NFSe.Link = qv::replaceAll(o.GetAsString("LinkNfse"), "&amp;", "&");
        if (TFscJSONObject rps = o.GetAsJSONObject("Rps")) NFSe.SeriePrestacao = rps.GetAsString("Serie");
        NFSe.DataEmissao = o.GetAsISODateTime("DataEmissao");
        NFSe.Competencia = o.GetAsISODate("Competencia");
        LerCancelamento(o);
    }
    NFSe.OutrasInformacoes = Quebras(o.GetAsString("Observacoes"));
    TFscJSONObject val = o.GetAsJSONObject("Valores");
    // Without "Valores" the method ends here, leaving IssRetido and the computed totals untouched
    // as well.
    if (!val) return;
    auto& v = s.Valores;
    // Read from the outer object, not from "Valores". Only the exact text "N" means not withheld;
    // other text counts as withheld.
    v.IssRetido = o.GetAsString("IssRetido") == "N" ? TnfseSituacaoTributaria::stNormal : TnfseSituacaoTributaria::stRetencao;
    v.ValorServicos = val.GetAsFloat("ValorServicos");
    v.ValorDeducoes = val.GetAsFloat("ValorDeducoes");
    v.ValorPis = val.GetAsFloat("ValorPis");
    v.ValorCofins = val.GetAsFloat("ValorCofins");
    v.ValorInss = val.GetAsFloat("ValorInss");
    v.ValorIr = val.GetAsFloat("ValorIr");
    v.ValorCsll = val.GetAsFloat("ValorCsll");
    v.OutrasRetencoes = val.GetAsFloat("OutrasRetencoes");
    v.DescontoIncondicionado = val.GetAsFloat("DescontoIncondicionado");
    v.DescontoCondicionado = val.GetAsFloat("DescontoCondicionado");
    v.BaseCalculo = val.GetAsFloat("BaseCalculo");
    v.Aliquota = val.GetAsFloat("Aliquota");
    v.ValorIss = val.GetAsFloat("ValorIss");
    v.ValorTotalTributos = val.GetAsFloat("ValorTotalTributos");
    NFSe.ValorCredito = val.GetAsFloat("ValorCredito");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // The net and the total are computed, not read. With services 1000.00, federal retentions
    // 60.00, deductions 100.00, an unconditional discount of 50.00 and the other terms zero, the
    // net is 790.00 and the total 950.00. RetencoesFederais must be summed first.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_JsonMunicipal::LerCancelamento(const TFscJSONObject& o)
{
    // "Cancelamento" serves only as a sign that a status is present; the status itself is read
    // from the outer object.
    if (!o.Contem("Cancelamento")) return;
    int situacao = 0;
    try {
        situacao = static_cast<int>(qv::wholeNumber(o.GetAsString("SituacaoNfse")));
    } catch (const qv::TextValueError&) {
        situacao = 0;
    }
    // The number is stored whatever it is, with 0 for text that isn't a number. Only -8 and -2
    // also set SituacaoNfse; other numbers leave it as it was.
    NFSe.Situacao = situacao;
    if (situacao == -8) {
        NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    } else if (situacao == -2) {
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
        NFSe.MotivoCancelamento = o.GetAsString("Motivo");
    }
}

void TNFSeR_JsonMunicipal::LerPrestador(const TFscJSONObject& o)
{
    TFscJSONObject p = o.GetAsJSONObject("Prestador");
    if (!p) return;
    auto& pr = NFSe.Prestador;
    pr.RazaoSocial = p.GetAsString("RazaoSocial");
    pr.NomeFantasia = p.GetAsString("NomeFantasia");
    // Punctuation is dropped before the width is set, otherwise dots and slashes would count
    // towards the 14 characters.
    pr.IdentificacaoPrestador.CpfCnpj = qv::fixedWidth(qv::lettersAndDigits(p.GetAsString("Cnpj")), 14, '0');
    pr.IdentificacaoPrestador.InscricaoMunicipal = p.GetAsString("InscricaoMunicipal");
    LerEndereco(p, pr.Endereco);
    LerContato(p, pr.Contato);
}

// For an RPS only the municipal registration is taken; name, document and address of the provider
// stay as they were.
void TNFSeR_JsonMunicipal::LerPrestadorRps(const TFscJSONObject& o)
{
    if (TFscJSONObject p = o.GetAsJSONObject("Prestador"))
        NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = p.GetAsString("InscricaoMunicipal");
}

void TNFSeR_JsonMunicipal::LerTomador(const TFscJSONObject& o)
{
    TFscJSONObject t = o.GetAsJSONObject("Tomador");
    if (!t) return;
    auto& to = NFSe.Tomador;
    to.RazaoSocial = t.GetAsString("RazaoSocial");
    to.NomeFantasia = t.GetAsString("NomeFantasia");
    std::string doc = qv::lettersAndDigits(t.GetAsString("NrDocumento"));
    std::string tipo = t.GetAsString("TipoPessoa");
    // The person type decides the width: "J" or "2" gives the 14 characters of a CNPJ, other
    // values the 11 of a CPF.
    to.IdentificacaoTomador.CpfCnpj = qv::fixedWidth(doc, tipo == "J" || tipo == "2" ? 14 : 11, '0');
    LerEndereco(t, to.Endereco);
    LerContato(t, to.Contato);
    // Needs both addresses in place, the taker's from the call above and the provider's from
    // earlier in the chain.
    to.IdentificacaoTomador.Tipo = to.Endereco.CodigoMunicipio == NFSe.Prestador.Endereco.CodigoMunicipio
                                       ? TTipoPessoa::tpPJdoMunicipio
                                       : TTipoPessoa::tpPJforaMunicipio;
}

void TNFSeR_JsonMunicipal::LerEndereco(const TFscJSONObject& o, TEndereco& e)
{
    TFscJSONObject g = o.GetAsJSONObject("Endereco");
    if (!g) return;
    e.Endereco = g.GetAsString("Logradouro");
    e.Numero = g.GetAsString("Numero");
    e.Complemento = g.GetAsString("Complemento");
    e.Bairro = g.GetAsString("Bairro");
    e.CodigoMunicipio = NormatizarCodigoMunicipio(g.GetAsString("Municipio"));
    std::string uf, nome;
    // The lookup needs the normalised code from the line above. Its name replaces the city name,
    // while its state is used only when none is set yet.
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(e.CodigoMunicipio), uf, nome);
    e.xMunicipio = nome;
    if (e.UF.empty()) e.UF = uf;
    e.CEP = g.GetAsString("Cep");
}

void TNFSeR_JsonMunicipal::LerContato(const TFscJSONObject& o, TContato& c)
{
    TFscJSONObject g = o.GetAsJSONObject("Contato");
    if (!g) return;
    c.Telefone = g.GetAsString("Telefone");
    c.Email = g.GetAsString("Email");
}

void TNFSeR_JsonMunicipal::LerRps(const TFscJSONObject& o)
{
    TFscJSONObject r = o.GetAsJSONObject("Rps");
    if (!r) return;
    NFSe.DataEmissaoRps = r.GetAsISODate("DataEmissao");
    NFSe.IdentificacaoRps.Numero = r.GetAsString("Numero");
    NFSe.IdentificacaoRps.Serie = r.GetAsString("Serie");
    // Runs after LerDados, so with this flag the RPS date replaces the note's "DataEmissao",
    // including its time of day.
    if (FDif.DataRpsNaEmissao) NFSe.DataEmissao = NFSe.DataEmissaoRps;
}

void TNFSeR_JsonMunicipal::LerServicos(const TFscJSONObject& o)
{
    TFscJSONArray lista = o.GetAsJSONArray("Servicos");
    for (int i = 0; i < lista.Count(); ++i) {
        TFscJSONObject s = lista.GetItemAsJSONObject(i);
        auto& item = NFSe.Servico.ItemServico.New();
        item.Unidade = s.GetAsString("Unidade");
        item.Descricao = Quebras(s.GetAsString("Descricao"));
        item.Quantidade = s.GetAsFloat("Quantidade");
        item.ValorUnitario = s.GetAsCurrency("ValorUnitario");
        // The line total is computed from the two values just read: 3 units at 25.50 give 76.50.
        item.ValorTotal = item.ValorUnitario * item.Quantidade;
    }
}

} // namespace nfse
