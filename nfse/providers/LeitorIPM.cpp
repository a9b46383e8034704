/*
 * Turns an IPM answer or bare document into the shared NFSe record, and adapts the ABRASF 2 reader
 * to the 2.04 layout. LerXml loads the text, and LerXmlNfse then passes the note's node to one
 * reader per group, each of which returns quietly when its group is absent. The readers
 * communicate only through NFSe, so their order matters: the items need the client's city, the
 * note's totals need the sums of the items, and the answer's root is consulted only after the "nf"
 * group has had its chance to give a number.
 */
#include "LeitorIPM.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// Values outside the 32-bit range also give 0, so "3000000000" is treated like a blank code
// instead of being narrowed to another number.
int inteiroOuZero(const std::string& texto)
{
    try {
        int64_t n = qv::wholeNumber(texto);
        return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int>(n);
    } catch (const qv::TextValueError&) {
        return 0;   // an optional code the provider left blank or wrote as text: "none"
    }
}

} // namespace

// Everything from the tag onwards is discarded, elements after the HTML included, and the closing
// tag is written by hand. This presumes that the tag stands directly under a "retorno" root:
// "<retorno><a>1</a><codigo_html>..." becomes "<retorno><a>1</a></retorno>".
std::string TNFSeR_IPM::RemoverCodigoHtml(const std::string& texto)
{
    std::size_t p = texto.find("<codigo_html>");
    if (p == std::string::npos) return texto;
    return texto.substr(0, p) + "</retorno>";
}

bool TNFSeR_IPM::LerXml()
{
    // The frame's entry with the answer's HTML copy dropped, and without the item list inside the
    // description: this layout has its items.
    PrepararTextoXml();
    // The cut must come before the document is loaded, so that the HTML never reaches the XML
    // parser.
    Arquivo = RemoverCodigoHtml(Arquivo);
    CarregarDocumentoNFSe();
    tpXML = IdentificarTipo(Arquivo);
    qv::XmlNode raiz = FDocument.root();
    if (!raiz) throw dfe::EFscDFeException("Arquivo xml vazio.");
    NFSe.tpXML = tpXML;
    bool r = LerXmlNfse(raiz);
    ExigirNotaLida(raiz);  // an error answer holds no note
    // Releases the parsed tree; raiz belongs to it and must not be used from here on.
    FDocument = qv::XmlDocument();
    return r;
}

TDateTime TNFSeR_IPM::DataHora(qv::XmlNode no, std::string_view data, std::string_view hora)
{
    std::string h = Texto(no, hora);
    // An hour such as "10:15:30-03:00" keeps only "10:15:30", because the pattern below has no
    // place for an offset.
    if (std::size_t p = h.find('-'); p != std::string::npos) h.erase(p);
    std::string texto = Texto(no, data) + " " + h;
    try {
        return qv::dateWithPattern(texto, "DD/MM/YYYY hh:nn:ss");
    } catch (const qv::TextValueError&) {
        // The message quotes at most 60 bytes of the text, so a damaged element cannot flood it.
        throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(data) + "\": \"" + qv::trim(texto).substr(0, 60) + "\"");
    }
}

std::string TNFSeR_IPM::NomeUF(const std::string& codigo) const { return NomeUFMunicipio(inteiroOuZero(codigo)); }

// LerTomador must run before LerItens, which may take the place of incidence from the client's
// city. LerItens must run before LerNota, which subtracts the summed retained ISS and keeps the
// summed discount. LerNotaDoRetorno must follow LerNota because it tests the number found there.
bool TNFSeR_IPM::LerXmlNfse(qv::XmlNode raiz)
{
    qv::XmlNode n = raiz.child("nfse");
    // A document without the "nfse" wrapper has the groups directly under its root.
    if (!n) n = raiz;
    LerRps(n);
    LerTomador(n);
    LerPrestador(n);
    LerItens(n);
    LerNota(n);
    LerNotaDoRetorno(raiz);
    LerFormaPagamento(n);
    return true;
}

// Apart from number and series, which are taken together, each field is filled only if it is still
// empty, so a date from the RPS or a code from "nf" wins over the root's.
void TNFSeR_IPM::LerNotaDoRetorno(qv::XmlNode raiz)
{
    if (!NFSe.Numero.empty() || Texto(raiz, "numero_nfse").empty()) return;
    NFSe.Numero = Texto(raiz, "numero_nfse");
    NFSe.SeriePrestacao = Texto(raiz, "serie_nfse");
    if (NFSe.DataEmissao == 0) NFSe.DataEmissao = DataHora(raiz, "data_nfse", "hora_nfse");
    if (qv::trim(NFSe.CodigoVerificacao).empty()) NFSe.CodigoVerificacao = Texto(raiz, "cod_verificador_autenticidade");
    if (qv::trim(NFSe.CodigoVerificacao).empty()) NFSe.CodigoVerificacao = Texto(raiz, "codigo_autenticidade");
    if (NFSe.Link.empty()) NFSe.Link = qv::replaceAll(Texto(raiz, "link_nfse"), "&amp;", "&");
    if (NFSe.ChaveAcesso.empty()) NFSe.ChaveAcesso = Texto(raiz, "chave_acesso_nfse_nacional");
}

// The receipt's moment serves as the note's issue date too, until LerNota finds a number under
// "numero_nfse" and replaces it with the note's own moment.
void TNFSeR_IPM::LerRps(qv::XmlNode no)
{
    qv::XmlNode g = no.child("rps");
    if (!g) return;
    NFSe.DataEmissao = DataHora(g, "data_emissao_recibo_provisorio", "hora_emissao_recibo_provisorio");
    NFSe.DataEmissaoRps = NFSe.DataEmissao;
    NFSe.IdentificacaoRps.Numero = Texto(g, "nro_recibo_provisorio");
    NFSe.IdentificacaoRps.Serie = Texto(g, "serie_recibo_provisorio");
}

// The "tipo" element decides how the document and the address are read: "E" is a foreign client,
// "J" or "2" a company, and anything else, blank included, a person.
void TNFSeR_IPM::LerTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("tomador");
    if (!g) return;
    bool ok = false;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "nome_razao_social");
    t.NomeFantasia = Texto(g, "sobrenome_nome_fantasia");
    t.Endereco.EnderecoInformado = FpAOwner->StrToSimNaoOpc(ok, Texto(g, "endereco_informado"));
    t.Endereco.Endereco = Texto(g, "logradouro");
    t.Endereco.Numero = Texto(g, "numero_residencia");
    t.Endereco.Complemento = Texto(g, "complemento");
    t.Endereco.PontoReferencia = Texto(g, "ponto_referencia");
    t.Endereco.Bairro = Texto(g, "bairro");
    t.IdentificacaoTomador.CpfCnpj = qv::lettersAndDigits(Texto(g, "cpfcnpj"));
    std::string tipo = Texto(g, "tipo");
    if (tipo != "E") {
        t.Endereco.CodigoMunicipio = CodigoMunicipioIBGE(Texto(g, "cidade"));
        t.Endereco.CEP = Texto(g, "cep");
        NomeMunicipio(t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.xMunicipio);
        if (tipo == "J" || tipo == "2") {
            // The document is brought to the 14 characters of a CNPJ with zeros, since a number
            // written without its leading zeros would be too short; the branch for persons does
            // the same with the 11 of a CPF.
            t.IdentificacaoTomador.CpfCnpj = qv::fixedWidth(t.IdentificacaoTomador.CpfCnpj, 14, '0');
            std::string cidadePrestador;
            // The provider's city is read from the XML here because LerPrestador has not run yet.
            // Without that group it stays empty, and a client with a known city counts as outside
            // the municipality.
            if (qv::XmlNode p = no.child("prestador")) cidadePrestador = CodigoMunicipioIBGE(Texto(p, "cidade"));
            t.IdentificacaoTomador.Tipo =
                t.Endereco.CodigoMunicipio == cidadePrestador ? TTipoPessoa::tpPJdoMunicipio : TTipoPessoa::tpPJforaMunicipio;
        } else {
            t.IdentificacaoTomador.CpfCnpj = qv::fixedWidth(t.IdentificacaoTomador.CpfCnpj, 11, '0');
            t.IdentificacaoTomador.Tipo = TTipoPessoa::tpPF;
        }
        t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "ie");
    } else {
        // A foreign client has no IBGE code or CEP to convert, so city, state and country are kept
        // as the text gives them.
        t.IdentificacaoTomador.DocEstrangeiro = Texto(g, "identificador");
        t.Endereco.UF = Texto(g, "estado");
        t.Endereco.xPais = Texto(g, "pais");
        t.Endereco.xMunicipio = Texto(g, "cidade");
    }
    t.Contato.DDD = Texto(g, "ddd_fone_comercial");
    t.Contato.Telefone = Texto(g, "fone_comercial");
    t.Contato.Email = Texto(g, "email");
}

void TNFSeR_IPM::LerPrestador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("prestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = qv::fixedWidth(qv::lettersAndDigits(Texto(g, "cpfcnpj")), 14, '0');
    p.Endereco.CodigoMunicipio = CodigoMunicipioIBGE(Texto(g, "cidade"));
    NomeMunicipio(p.Endereco.CodigoMunicipio, p.Endereco.UF, p.Endereco.xMunicipio);
}

// Fills the items and sums them into the note's values, then derives the place of service and of
// ISS incidence from the first item read.
void TNFSeR_IPM::LerItens(qv::XmlNode no)
{
    qv::XmlNode g = no.child("itens");
    if (!g) return;
    bool ok = false;
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    // The totals are accumulated below, so they must start from zero or earlier contents would be
    // added in.
    v.ValorIssRetido = v.BaseCalculo = v.ValorIss = v.ValorInss = v.Aliquota = v.DescontoIncondicionado = 0;
    std::vector<qv::XmlNode> itens = g.children("lista");
    if (itens.empty()) itens = g.children("item");
    // Remembers where this call's items begin, so that the first of them is found even if the list
    // already held some.
    const int primeiro = s.ItemServico.Count();
    for (qv::XmlNode i : itens) {
        auto& item = s.ItemServico.New();
        item.TribMunPrestador = FpAOwner->StrToSimNao(ok, Texto(i, "tributa_municipio_prestador"));
        item.CodMunPrestacao = CodigoMunicipioIBGE(Texto(i, "codigo_local_prestacao_servico"));
        item.ItemListaServico = Texto(i, "codigo_item_lista_servico");
        item.xItemListaServico = ObterDescricaoServico(item.ItemListaServico);
        item.TipoUnidade = StrToUnidade(ok, Texto(i, "unidade_codigo"));
        item.CodigoCnae = qv::fixedWidth(Texto(i, "codigo_atividade"), 9, '0');
        item.ValorTributavel = Decimal(i, "valor_tributavel");
        item.Quantidade = Decimal(i, "unidade_quantidade");
        // With neither quantity nor unit value, an item of 200.00 taxable becomes 1 x 200.00,
        // which keeps the total computed below equal to the taxable value.
        if (item.Quantidade == 0) item.Quantidade = 1;
        item.ValorUnitario = Decimal(i, "unidade_valor_unitario");
        if (item.ValorUnitario == 0) item.ValorUnitario = item.ValorTributavel;
        item.Descricao = TextoQuebras(i, "descritivo");
        item.Aliquota = Decimal(i, "aliquota_item_lista_servico");
        item.SituacaoTributaria = Inteiro(i, "situacao_tributaria");
        item.BaseCalculo = item.ValorTributavel;
        item.ValorDeducoes = Decimal(i, "valor_deducao");
        item.ValorISSRetido = Decimal(i, "valor_issrf");
        item.DescontoIncondicionado = Decimal(i, "valor_desconto_incondicional");
        item.ValorTotal = item.ValorUnitario * item.Quantidade;
        // The ISS is computed, not read: 2 percent on 200.00 gives 4.00.
        item.ValorISS = item.Aliquota * item.BaseCalculo / 100;
        item.CodCNO = Texto(i, "cno");
        // A rate cannot be summed, so the note keeps that of the last item.
        v.Aliquota = item.Aliquota;
        v.ValorIssRetido += item.ValorISSRetido;
        v.BaseCalculo += item.BaseCalculo;
        v.ValorIss += item.ValorISS;
        v.DescontoIncondicionado += item.DescontoIncondicionado;
        v.ValorInss += Decimal(i, "valor_inss");
    }
    if (v.ValorIssRetido > 0) v.IssRetido = TnfseSituacaoTributaria::stRetencao;
    if (itens.empty()) return;
    const auto& um = s.ItemServico[primeiro];
    s.CodigoMunicipio = um.CodMunPrestacao;
    if (!s.CodigoMunicipio.empty()) s.MunicipioPrestacaoServico = NomeUF(s.CodigoMunicipio);
    // When the first item is taxed in the provider's municipality, incidence falls on the place of
    // service; otherwise it falls on the client's city. A missing or non-numeric code gives 0.
    s.MunicipioIncidencia = inteiroOuZero(um.TribMunPrestador == TnfseSimNao::snSim ? s.CodigoMunicipio : NFSe.Tomador.Endereco.CodigoMunicipio);
    // Equal codes reuse the name already looked up. An empty service code never matches, since 0
    // is written "0", and then the name is left empty.
    if (std::to_string(s.MunicipioIncidencia) == s.CodigoMunicipio) {
        s.xMunicipioIncidencia = s.MunicipioPrestacaoServico;
    } else {
        s.xMunicipioIncidencia.clear();
        if (s.MunicipioIncidencia > 0) s.xMunicipioIncidencia = NomeUF(std::to_string(s.MunicipioIncidencia));
    }
}

// Reads the note's identity and totals; it completes what LerItens summed, so it cannot run first.
void TNFSeR_IPM::LerNota(qv::XmlNode no)
{
    qv::XmlNode g = no.child("nf");
    if (!g) return;
    bool ok = false;
    auto& v = NFSe.Servico.Valores;
    NFSe.Numero = Texto(g, "numero");
    NFSe.CodigoVerificacao = Texto(g, "codigo_autenticidade");
    if (qv::trim(NFSe.CodigoVerificacao).empty()) NFSe.CodigoVerificacao = Texto(g, "cod_verificador_autenticidade");
    NFSe.ChaveAcesso = Texto(g, "chave_acesso_nfse_nacional");
    NFSe.Link = qv::replaceAll(Texto(g, "link_nfse"), "&amp;", "&");
    NFSe.Competencia = Data(g, "data_fato_gerador", dfe::TFscTipoCampo::tcDatVcto);
    if (NFSe.Competencia == 0) NFSe.Competencia = Data(g, "data_fato", dfe::TFscTipoCampo::tcDatVcto);
    // The other set of element names is used only when "numero" is empty, and then brings series
    // and issue moment with it.
    if (NFSe.Numero.empty()) {
        NFSe.Numero = Texto(g, "numero_nfse");
        NFSe.SeriePrestacao = Texto(g, "serie_nfse");
        NFSe.DataEmissao = DataHora(g, "data_nfse", "hora_nfse");
    }
    if (Texto(g, "situacao") == "C")
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
    else
        NFSe.SituacaoNfse = StrToStatusNFSe(ok, Texto(g, "situacao_codigo_nfse"));
    NFSe.OutrasInformacoes = TextoQuebras(g, "observacao");
    v.ValorServicos = Decimal(g, "valor_total");
    v.ValorIr = Decimal(g, "valor_ir");
    // Replaces the INSS summed from the items with the note's own figure.
    v.ValorInss = Decimal(g, "valor_inss");
    v.ValorCsll = Decimal(g, "valor_contribuicao_social");
    v.ValorPis = Decimal(g, "valor_pis");
    v.ValorCofins = Decimal(g, "valor_cofins");
    // The note's discount counts only when the items gave none, otherwise it would override their
    // sum.
    if (v.DescontoIncondicionado == 0) v.DescontoIncondicionado = Decimal(g, "valor_desconto");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // For services of 1000.00, federal retentions of 61.50 and retained ISS of 20.00, with no
    // deductions or discounts, the net value is 918.50. The note's total below takes off discounts
    // alone and stays 1000.00.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

void TNFSeR_IPM::LerFormaPagamento(qv::XmlNode no)
{
    qv::XmlNode g = no.child("forma_pagamento");
    if (!g) return;
    bool ok = false;
    NFSe.CondicaoPagamento.Condicao = FpAOwner->StrToCondicaoPag(ok, Texto(g, "tipo_pagamento"));
    LerParcelas(g);
    // The count comes from the instalments held, not from an element, so it must follow
    // LerParcelas.
    NFSe.CondicaoPagamento.QtdParcela = NFSe.CondicaoPagamento.Parcelas.Count();
}

void TNFSeR_IPM::LerParcelas(qv::XmlNode no)
{
    if (qv::XmlNode p = no.child("parcelas")) LerParcela(p);
}

void TNFSeR_IPM::LerParcela(qv::XmlNode parcelas)
{
    for (qv::XmlNode p : parcelas.children("parcela")) {
        auto& parcela = NFSe.CondicaoPagamento.Parcelas.New();
        parcela.Parcela = Texto(p, "numero");
        parcela.Valor = Decimal(p, "valor");
        parcela.DataVencimento = Data(p, "data_vencimento", dfe::TFscTipoCampo::tcDatVcto);
    }
}

// After the ABRASF clean-up, a carriage return escaped twice becomes a real line break. Trimming
// comes last because such a break may land at either end; bytes are compared unsigned so that
// UTF-8 letters are not taken for blanks.
std::string TNFSeR_IPM204::NormatizarXml(std::string xml)
{
    std::string t = qv::replaceAll(TNFSeR_ABRASFv2::NormatizarXml(std::move(xml)), "&amp;#13;", "\r\n");
    std::size_t a = 0, b = t.size();
    while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
    return t.substr(a, b - a);
}

bool TNFSeR_IPM204::LerXmlNfse(qv::XmlNode raiz)
{
    if (!raiz) return true;
    // The note may be wrapped in an "item" element. Without an "Nfse" element the root itself goes
    // to LerInfNfse, while cancellation and substitution are looked for from the root in both
    // cases.
    qv::XmlNode base = raiz.child("item") ? raiz.child("item") : raiz;
    qv::XmlNode nfse = base.child("Nfse");
    LerInfNfse(nfse ? nfse : raiz);
    LerNfseCancelamento(raiz);
    LerNfseSubstituicao(raiz);
    LerCampoLink();
    return true;
}

} // namespace nfse
