/*
 * Gives document values their text forms, resets a document and builds its consultation link. The
 * link takes a URL template, fills the caller's empty parameters from the document and replaces
 * each marker between percent signs. Its amounts start from the same locale-free number form as
 * the dump, with the point then turned into a comma.
 */
#include "FscNFSeXClass.h"

#include "FscNFSeModeloApoio.h"
#include "text.h"
#include <charconv>
#include <cstdio>

namespace nfse {

// ------------------------------------------------------------------ dump forms

std::string TextoDespejo(const std::string& s)
{
    // A CR LF pair becomes the four characters \r\n, so a value with line breaks still takes one
    // line of the dump.
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else r += c;
    }
    return r;
}

std::string NumeroDespejo(double v)
{
    // The longest result, with sign, 15 digits, point and exponent, is well under 40 characters.
    // Trailing zeros are not written and rounding noise disappears: 1234.50 gives "1234.5" and 0.1
    // + 0.2 gives "0.3". From 1e15 on the form has an exponent.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);   // no locale
    return std::string(buf, r.ptr);
}

std::string DataDespejo(TDateTime d)
{
    // Zero stands for no date, the value Clear gives DataEmissao, and is not formatted as a
    // calendar day.
    if (d == 0) return "0";
    return qv::formatDateTime("yyyy-mm-ddThh:nn:ss", d);
}

// ------------------------------------------------------------------ document

void TNFSe::Clear()
{
    NomeArq.clear();
    IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    DataEmissao = 0;
    NaturezaOperacao = TnfseNaturezaOperacao::no1;
    RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retNenhum;
    OptanteSimplesNacional = TnfseSimNao::snNao;
    OptanteMEISimei = TnfseSimNao::snNao;
    IncentivadorCultural = TnfseSimNao::snNao;
    StatusRps = TStatusRPS::srNormal;
    RpsSubstituido.Numero.clear();
    RpsSubstituido.Serie.clear();
    RpsSubstituido.Tipo = TTipoRPS::trRPS;
    SituacaoNfse = TStatusNFSe::snNormal;
    NfseCancelamento.DataHora = 0;
    NfseSubstituidora.clear();
    Numero.clear();
    CodigoVerificacao.clear();
    Competencia = 0;
    NfseSubstituida.clear();
    OutrasInformacoes.clear();
    InformacoesComplementares.clear();
    ValorCredito = 0;
    TipoEmissao = TTipoEmissao::teNormalNFSe;
    EmpreitadaGlobal = TEmpreitadaGlobal::EgOutros;
    ModeloNFSe.clear();
    Canhoto = TnfseCanhoto::tcNenhum;
    LogradouLocalPrestacaoServico = TLogradouroLocalPrestacaoServico::llpTomador;
    Servico.ItemServico.Clear();
    Servico.Deducao.Clear();
    CondicaoPagamento.Parcelas.Clear();
    Quartos.Clear();
    email.Clear();
    Despesa.Clear();
    Genericos.Clear();
    verAplic.clear();
    OptanteSN = TOptanteSN::osnNaoOptante;
    RegimeApuracaoSN = TRegimeApuracaoSN::raFederaisMunicipalpeloSN;
}

namespace {

void trocarTodos(std::string& s, std::string_view de, std::string_view para) { s = qv::replaceAll(s, de, para); }

// Works on ASCII alone, whatever the locale: "AB-12c" gives "AB12c", or "ab12c" with minusculas.
// Bytes of accented letters are dropped.
std::string soAlfanumericos(std::string_view s, bool minusculas)
{
    std::string r;
    for (char c : s) {
        bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letra || (c >= '0' && c <= '9'))
            r += minusculas && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return r;
}

std::string cnpjComMascara(std::string_view valor)
{
    // Punctuation is removed first, so a value that already has its mask comes out the same.
    // "12345678901234" gives "12.345.678/9012-34"; a length other than 11 or 14 returns the input
    // untouched.
    std::string d = soAlfanumericos(valor, false);
    if (d.size() == 11) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
    if (d.size() == 14)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
    return std::string(valor);
}

// The general number form of the link: up to 15 significant digits, no thousands separator, the
// pt-BR decimal comma (never the process locale).
std::string valorGeral(double v)
{
    // 1234.5 gives "1234,5" and 100 gives "100": no cents are padded.
    std::string s = NumeroDespejo(v);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

} // namespace

std::string TNFSe::LinkNFSe(TLinkNFSeParam* param) const
{
    if (!param) return {};
    TLinkNFSeParam& p = *param;
    // The defaults are written into the caller's object, which can read them afterwards. Only
    // empty fields are filled, so a param reused for another document would keep the first one's
    // values. xMunicipio has no default here.
    if (p.CodVerificacao.empty()) p.CodVerificacao = CodigoVerificacao;
    if (p.NumNFSe.empty()) p.NumNFSe = Numero;
    if (p.ChaveAcesso.empty()) p.ChaveAcesso = ChaveAcesso;
    if (p.ValorServico.empty()) p.ValorServico = valorGeral(Servico.Valores.ValorLiquidoNfse);
    if (p.CNPJ.empty()) p.CNPJ = Prestador.IdentificacaoPrestador.CpfCnpj;
    if (p.InscMun.empty()) p.InscMun = Prestador.IdentificacaoPrestador.InscricaoMunicipal;
    if (p.ID.empty()) p.ID = infNFSe.ID;

    std::string link = p.Ambiente != 0 ? p.HomLinkURL : p.ProLinkURL;
    // Each marker includes its closing percent sign, so %CodVerif% does not match the start of
    // %CodVerifSoAlfanum%.
    trocarTodos(link, "%CodVerif%", p.CodVerificacao);
    trocarTodos(link, "%CodVerifSoAlfanum%", soAlfanumericos(p.CodVerificacao, false));
    trocarTodos(link, "%NumeroNFSe%", p.NumNFSe);
    trocarTodos(link, "%ChaveAcesso%", p.ChaveAcesso);
    trocarTodos(link, "%ValorServico%", p.ValorServico);
    trocarTodos(link, "%Cnpj%", p.CNPJ);
    trocarTodos(link, "%CnpjComMascara%", cnpjComMascara(p.CNPJ));
    trocarTodos(link, "%InscMunic%", p.InscMun);
    trocarTodos(link, "%xMunicipio%", soAlfanumericos(p.xMunicipio, true));
    trocarTodos(link, "%ID%", p.ID);

    const std::string marca = "%DataEmissao:";
    std::size_t inicio = link.find(marca);
    if (inicio != std::string::npos) {
        // The search starts after the marker, or its own opening percent sign would be found.
        // Without a closing one the link stays as it is.
        std::size_t fim = link.find('%', inicio + marca.size());
        if (fim != std::string::npos) {
            // The token keeps both percent signs, the mask neither: "%DataEmissao:YYYY-MM%" has
            // the mask "YYYY-MM", which for March 2024 gives "2024-03". An empty mask prints day,
            // month and year.
            std::string token = link.substr(inicio, fim - inicio + 1);
            std::string mascara = link.substr(inicio + marca.size(), fim - inicio - marca.size());
            if (mascara.empty()) mascara = "DD/MM/YYYY";
            qv::DateParts d = qv::decodeDate(DataEmissao);
            char dd[12], mm[12], aaaa[12];
            // The remainders hold each part to the width its mask letters stand for.
            std::snprintf(dd, sizeof dd, "%02d", d.day % 100);
            std::snprintf(mm, sizeof mm, "%02d", d.month % 100);
            std::snprintf(aaaa, sizeof aaaa, "%04d", d.year % 10000);
            std::string data = mascara;
            trocarTodos(data, "YYYY", aaaa);
            trocarTodos(data, "DD", dd);
            trocarTodos(data, "MM", mm);
            trocarTodos(link, token, data);
        }
    }
    return link;
}

} // namespace nfse
