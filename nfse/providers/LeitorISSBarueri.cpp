/*
 * Reads a Barueri note from either of two forms, an XML answer or a fixed-width text with one
 * record per line, into the same NFSe record. LerXml clears the record and chooses the form by the
 * root element; LerXmlNfse then walks the XML groups, while LerTexto sends each line to the reader
 * for its first character. The text readers take fields by position through LinhaFixa and depend
 * on the order of the lines, since a record 4 amends the item made by a record 3. Both paths end
 * in LerDiscriminacao, which works on the description they stored.
 */
#include "LeitorISSBarueri.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nfse {

namespace {

// A line of the text form: fields taken by 1-based character positions. The text reaches the
// reader as UTF-8: up to its first non-ASCII byte a line is read by bytes, beyond it by characters
// (a character starts at every byte that is not a continuation byte), so a field never starts or
// ends inside a character and never reaches past the line. Fields are asked for in ascending
// order, so the character count runs once through the line.
class LinhaFixa {
public:
    // Keeps a view, not a copy, so the line's text must outlive the object.
    explicit LinhaFixa(std::string_view linha) : linha_(linha)
    {
        // Every field is trimmed, so the line's trailing blanks (most of a padded line) can go
        // at once; the spaces eight at a time.
        while (linha_.size() >= 8 && std::memcmp(linha_.data() + linha_.size() - 8, "        ", 8) == 0) linha_.remove_suffix(8);
        while (!linha_.empty() && static_cast<unsigned char>(linha_.back()) <= ' ') linha_.remove_suffix(1);
        // The parameter is pointed at the trimmed view, so the scan below does not run over the
        // blanks just removed.
        linha = linha_;
        while (ascii_ + 8 <= linha.size()) {
            std::uint64_t w;
            std::memcpy(&w, linha.data() + ascii_, 8);
            // The mask picks the high bit of each of the eight bytes; if one is set, the block
            // holds a non-ASCII byte and the single-byte loop below finds exactly where.
            if (w & 0x8080808080808080ull) break;
            ascii_ += 8;
        }
        while (ascii_ < linha.size() && static_cast<unsigned char>(linha[ascii_]) < 0x80) ++ascii_;
        // Up to here characters and bytes are the same number, so counting can start at the end of
        // the ASCII part.
        caractere_ = byte_ = ascii_;
    }

    // Positions de..ate (1-based, inclusive), trimmed; what of them lies inside the line.
    std::string Campo(std::size_t de, std::size_t ate)
    {
        // Positions start at 1, so a start of 0 would wrap around in the unsigned subtraction
        // below; a reversed range would give a negative length.
        if (de < 1 || ate < de) return {};
        // In "Açb" the ç takes two bytes. Campo(3, 3) asks for Byte(2), which is 3, and Byte(3),
        // which is 4, and so returns "b". Beyond the end both calls give the line's size and the
        // field is empty.
        const std::size_t inicio = Byte(de - 1);
        const std::size_t fim = Byte(ate);
        std::string_view v = linha_.substr(inicio, fim - inicio);
        while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
        while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
        return std::string(v);
    }

private:
    // The byte where the character after the first `n` characters starts (the line's size when the
    // line holds fewer).
    std::size_t Byte(std::size_t n)
    {
        // Within the ASCII part the answer is direct and the running count is left untouched.
        if (n <= ascii_) return n;
        // A request behind the running count starts again from the end of the ASCII part. The
        // result stays right whatever the order of the fields; only the speed depends on it.
        if (n < caractere_) caractere_ = byte_ = ascii_;
        const std::size_t tamanho = linha_.size();
        // A block of as many bytes as characters still wanted holds at most that many starts.
        while (caractere_ < n && byte_ < tamanho) {
            // Each pass takes at least one byte and cannot overshoot. If continuation bytes leave
            // the count short of n, another pass takes as many bytes as characters are still
            // missing.
            const std::size_t fim = std::min(tamanho, byte_ + (n - caractere_));
            std::size_t inicios = 0, i = byte_;
            // Eight bytes at a time: a continuation byte has its high bit set and the next one clear.
            for (; i + 8 <= fim; i += 8) {
                std::uint64_t w;
                // Copying into an integer avoids an unaligned read. The count does not depend on
                // the machine's byte order, because each byte is tested on its own bits and all
                // are summed.
                std::memcpy(&w, linha_.data() + i, 8);
                // One bit per continuation byte, summed into the top byte.
                const std::uint64_t continuacao = (w & ~(w << 1) & 0x8080808080808080ull) >> 7;
                // The product adds the eight 0-or-1 bytes into the highest one, where a sum of at
                // most 8 fits. With three continuation bytes in the block, 8 - 3 = 5 characters
                // start in it.
                inicios += 8 - static_cast<std::size_t>((continuacao * 0x0101010101010101ull) >> 56);
            }
            // Handles the fewer than eight bytes left over, with the same test byte by byte.
            for (; i < fim; ++i) inicios += (static_cast<unsigned char>(linha_[i]) & 0xC0) != 0x80;
            caractere_ += inicios;
            byte_ = fim;
        }
        // Past the last start counted: the rest of that character.
        while (byte_ < tamanho && (static_cast<unsigned char>(linha_[byte_]) & 0xC0) == 0x80) ++byte_;
        return byte_;
    }

    // Starts of characters in [0, byte_) are caractere_; byte_ is a start or the line's end.
    std::string_view linha_;
    std::size_t ascii_ = 0;                    // bytes before the first non-ASCII one
    std::size_t caractere_ = 0, byte_ = 0;
};

// Names a field of the text form for messages, which has no element names: posicoes(2, 13, 20)
// gives "registro 2, posições 13-20".
std::string posicoes(int registro, int de, int ate)
{
    return "registro " + std::to_string(registro) + ", posições " + std::to_string(de) + "-" + std::to_string(ate);
}

// A year-first date-time read by position; an empty or unreadable text stops the read naming the
// element.
TDateTime dataIso(qv::XmlNode no, std::string_view nome)
{
    // The raw text is kept for parsing and for the message; trimming serves only to tell a blank
    // element from an unreadable one.
    const std::string t = no.readText(nome);
    if (qv::trim(t).empty()) throw dfe::EFscDFeException("Data não informada no elemento \"" + std::string(nome) + "\"");
    try {
        return qv::positionalIsoDateTime(t);
    } catch (const qv::TextValueError&) {
        throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(nome) + "\": \"" + t.substr(0, 60) + "\"");
    }
}

} // namespace

// The text form writes amounts and rates without a decimal sign, in hundredths: "000000000012345"
// is 123.45 and a rate of "0500" is 5.00.
double TNFSeR_ISSBarueri::Centesimos(const std::string& campo) { return NumeroRegional(campo, 0) / 100.0; }

// Only a blank or missing element gives 0; other content goes to the strict conversion along with
// the element's name.
int64_t TNFSeR_ISSBarueri::InteiroOuZero(qv::XmlNode no, std::string_view nome)
{
    const std::string t = qv::trim(no.readText(nome));
    return t.empty() ? 0 : InteiroEstrito(t, nome);
}

// The root's name alone decides the form. Text with any other root is read as fixed-width, where
// lines that do not begin with 1 to 4 are ignored.
bool TNFSeR_ISSBarueri::EhXml(const std::string& texto)
{
    const std::string_view raiz = qv::xmlRootLocalName(texto);
    return raiz == "ConsultarNfeServPrestadoResposta" || raiz == "CompNfe";
}

// Only "S" means retained; a blank or unknown mark counts as normal taxation.
TnfseSituacaoTributaria TNFSeR_ISSBarueri::StrToIssRetido(const std::string& s)
{
    return s == "S" ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
}

// Only "C" means cancelled; a blank or unknown mark gives a normal note.
TStatusNFSe TNFSeR_ISSBarueri::StrToSituacao(const std::string& s)
{
    return s == "C" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
}

bool TNFSeR_ISSBarueri::LerXml()
{
    FpQuebradeLinha = FpAOwner->ConfigGeral().QuebradeLinha;
    if (Arquivo.empty()) throw dfe::EFscDFeException("Arquivo XML não carregado.");
    // The size is checked before any parsing, so an oversized text costs no further work.
    if (Arquivo.size() > Limites.maxBytes)
        throw dfe::EFscDFeException("Arquivo maior que o limite de " + std::to_string(Limites.maxBytes) + " bytes.");
    // The family's clean-up leaves the text as it is.
    CarregarIniParamsTab(true);
    // Items and instalments are appended by the readers, so a note left from an earlier read has
    // to go first.
    NFSe.Clear();
    tpXML = TtpXML::txmlNFSe;
    NFSe.tpXML = tpXML;
    if (EhXml(Arquivo)) {
        CarregarDocumentoNFSe();
        qv::XmlNode raiz = FDocument.root();
        if (!raiz) throw dfe::EFscDFeException("Arquivo XML vazio.");
        qv::XmlNode info;
        if (qv::XmlNode lista = raiz.child("ListaNfeServPrestado")) {
            // The path is followed without testing each step; an element missing anywhere along it
            // shows up in the single test of info.
            info = lista.child("CompNfeServPrestado").child("NfeServPrestado").child("InfNfeServPrestado");
            if (!info) throw dfe::EFscDFeException("Arquivo XML sem o elemento \"InfNfeServPrestado\".");
        } else {
            // Without the list element the root is taken to hold the note directly under "Nfe".
            info = raiz.child("Nfe").child("InfNFe");
            if (!info) throw dfe::EFscDFeException("Arquivo XML sem o elemento \"InfNFe\".");
        }
        LerXmlNfse(info);
        // The nodes raiz and info belong to this document, so it is released only once the note
        // has been read.
        FDocument = qv::XmlDocument();
    } else {
        LerTexto();
    }
    // Runs after either form because both fill Discriminacao, and it needs the finished text.
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    return true;
}

// ------------------------------------------------------------------ fixed-width text

void TNFSeR_ISSBarueri::LerTexto()
{
    const std::string_view t(Arquivo);
    std::size_t inicio = 0, numero = 0;
    // The next CR and LF at or after the line's start, each searched for once through the text.
    auto proximo = [&t](char c, std::size_t de) {
        // When the character does not occur again the result is the text's size, which also serves
        // as the end of a last line without a line break.
        const void* p = std::memchr(t.data() + de, c, t.size() - de);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - t.data()) : t.size();
    };
    std::size_t cr = proximo('\r', 0), lf = proximo('\n', 0);
    while (inicio < t.size()) {
        // A position is searched again only once the line start has passed it. In a text with LF
        // alone, the CR search runs to the end a single time, so the whole read stays linear.
        if (cr < inicio) cr = proximo('\r', inicio);
        if (lf < inicio) lf = proximo('\n', inicio);
        const std::size_t fim = cr < lf ? cr : lf;
        const std::string_view linha = t.substr(inicio, fim - inicio);
        // Blank lines are counted too, so the number in a message matches the line seen in an
        // editor.
        ++numero;
        if (linha.size() > kMaxLinha)
            throw dfe::EFscDFeException("Linha " + std::to_string(numero) + " do arquivo texto maior que o limite de " +
                                        std::to_string(kMaxLinha) + " bytes.");
        // An empty line has no first character to test, so it is skipped before front() is called.
        if (!linha.empty()) {
            switch (linha.front()) {
            case '1': LerRegistroCabecalho(linha); break;
            case '2': LerRegistroNFSe(linha); break;
            case '3': LerRegistroServico(linha); break;
            case '4': LerRegistroOutrosValores(linha, numero); break;
            default: break;
            }
        }
        // CR, LF and CR LF each end a line.
        inicio = fim + (fim + 1 < t.size() && t[fim] == '\r' && t[fim + 1] == '\n' ? 2 : 1);
    }
    // The text carries no ISS value of its own: a retained ISS takes the note's ISS value.
    auto& v = NFSe.Servico.Valores;
    // Done after the last line, because the retention mark comes from a record 2 and the values
    // are complete only at the end.
    if (v.IssRetido == TnfseSituacaoTributaria::stRetencao) v.ValorIssRetido = v.ValorIss;
}

// The receipt number is whatever follows the marker "PMB002": "11234567PMB00200000015" gives the
// registration "1234567" and the number "00000015". Without the marker the whole trimmed line is
// stored. A later record 2 replaces this number with its own.
void TNFSeR_ISSBarueri::LerRegistroCabecalho(std::string_view texto)
{
    LinhaFixa l(texto);
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = l.Campo(2, 8);
    const std::size_t p = texto.find("PMB002");
    NFSe.IdentificacaoRps.Numero =
        p == std::string_view::npos ? qv::trim(texto) : qv::trim(qv::replaceAll(texto.substr(p), "PMB002", ""));
}

void TNFSeR_ISSBarueri::LerRegistroNFSe(std::string_view texto)
{
    LinhaFixa l(texto);
    NFSe.Numero = l.Campo(7, 12);
    // Built once and reused, as each record 2 needs the same name for its date.
    static const std::string kPosicoesEmissao = posicoes(2, 13, 20);
    TDateTime emissao = DataPadrao(l.Campo(13, 20), kPosicoesEmissao, "YYYYMMDD");
    // The hour is optional; when all six positions are blank the date stands alone, at midnight.
    if (!l.Campo(21, 26).empty()) {
        const std::string partes[3] = {l.Campo(21, 22), l.Campo(23, 24), l.Campo(25, 26)};
        // The limits are exclusive, so "235959" passes while "240000" is refused.
        const int limites[3] = {24, 60, 60};
        int valores[3] = {};
        for (int i = 0; i < 3; ++i) {
            const std::string& s = partes[i];
            // A blank part among filled ones is an error: "14  05" has no minutes and stops the
            // read.
            bool ok = !s.empty();
            for (char c : s) ok = ok && c >= '0' && c <= '9';
            // Converted only after the digit check. With at most two digits, std::stoi can neither
            // throw nor overflow.
            if (ok) valores[i] = std::stoi(s);
            if (!ok || valores[i] >= limites[i])
                throw dfe::EFscDFeException("Hora inválida no " + posicoes(2, 21, 26) + ": \"" + partes[0] + ":" + partes[1] +
                                            ":" + partes[2] + "\"");
        }
        emissao += qv::encodeTime(valores[0], valores[1], valores[2]);
    }
    NFSe.DataEmissao = emissao;
    NFSe.CodigoVerificacao = l.Campo(27, 50);
    NFSe.IdentificacaoRps.Serie = l.Campo(51, 54);
    // Overwrites the number that the header record stored.
    NFSe.IdentificacaoRps.Numero = l.Campo(55, 64);
    bool ok = true;
    NFSe.TipoTributacaoRPS = FpAOwner->StrToTipoTributacaoRPS(ok, l.Campo(65, 65));
    NFSe.Servico.Valores.IssRetido = StrToIssRetido(l.Campo(66, 66));
    NFSe.SituacaoNfse = StrToSituacao(l.Campo(67, 67));
    // The cancellation date is optional. Its presence marks the cancellation as done, while the
    // note's status comes separately from position 67.
    const std::string cancelamento = l.Campo(68, 75);
    if (!cancelamento.empty()) {
        NFSe.NfseCancelamento.DataHora = DataPadrao(cancelamento, posicoes(2, 68, 75), "YYYYMMDD");
        NFSe.NfseCancelamento.Sucesso = true;
    }
    auto& t = NFSe.Tomador;
    // Positions 76 to 93 are not read, so the next field starts at 94.
    t.IdentificacaoTomador.CpfCnpj = l.Campo(94, 107);
    t.RazaoSocial = l.Campo(108, 207);
    t.Endereco.Endereco = l.Campo(208, 307);
    t.Endereco.Numero = l.Campo(308, 316);
    t.Endereco.Complemento = l.Campo(317, 336);
    t.Endereco.Bairro = l.Campo(337, 376);
    t.Endereco.xMunicipio = l.Campo(377, 416);
    t.Endereco.UF = l.Campo(417, 418);
    t.Endereco.CEP = l.Campo(419, 426);
    t.Endereco.xPais = l.Campo(427, 476);
    t.Contato.Email = l.Campo(477, 628);
    // This field breaks its lines at vertical bars whatever the provider's sign.
    NFSe.Servico.Discriminacao = qv::replaceAll(l.Campo(629, 1628), "|", "\r\n");
}

// Each record 3 adds one item. The service-wide description, code and rate are overwritten every
// time, so those of the last record remain.
void TNFSeR_ISSBarueri::LerRegistroServico(std::string_view texto)
{
    LinhaFixa l(texto);
    auto& s = NFSe.Servico;
    auto& item = s.ItemServico.New();
    item.Quantidade = NumeroRegional(l.Campo(2, 7), 1);
    const std::string descricao = l.Campo(8, 67);
    // The item receives the description with its line breaks converted; the service keeps the text
    // as read.
    item.Descricao = QuebrasParaCRLF(descricao);
    s.Descricao = descricao;
    item.CodServ = l.Campo(68, 76);
    // In both forms of this layout CodigoMunicipio holds the service code, not a city;
    // LerServicoPrestado fills it from "CodigoServico" in the same way.
    s.CodigoMunicipio = item.CodServ;
    item.ValorUnitario = Centesimos(l.Campo(77, 91));
    item.Aliquota = Centesimos(l.Campo(92, 95));
    s.Valores.Aliquota = item.Aliquota;
    // A quantity of 3 at "000000000010000", which is 100.00, gives 300.00. A following record 4
    // may replace this total.
    item.ValorTotal = item.Quantidade * item.ValorUnitario;
}

// A record 4 carries a two-digit code and an amount: "401000000000001500" is code 01 with 15.00,
// stored as income tax in both the note and the item. A repeated code overwrites the earlier
// amount instead of adding to it.
void TNFSeR_ISSBarueri::LerRegistroOutrosValores(std::string_view texto, std::size_t numero)
{
    auto& s = NFSe.Servico;
    // Items(0) below needs an existing item, so the order of the records is checked first and the
    // message names the line.
    if (s.ItemServico.Count() == 0)
        throw dfe::EFscDFeException("Registro 4 na linha " + std::to_string(numero) + " sem um registro 3 (item de serviço) antes dele.");
    LinhaFixa l(texto);
    const std::string codigo = l.Campo(2, 3);
    const double valor = Centesimos(l.Campo(4, 18));
    // The amounts go to the first item, however many records 3 came before.
    auto& item = s.ItemServico.Items(0);
    auto& v = s.Valores;
    if (codigo == "01") {
        v.ValorIr = item.ValorIRRF = valor;
    } else if (codigo == "02") {
        v.ValorPis = item.ValorPIS = valor;
    } else if (codigo == "03") {
        v.ValorCofins = item.ValorCOFINS = valor;
    } else if (codigo == "04") {
        v.ValorCsll = item.ValorCSLL = valor;
    } else {
        // A code other than 01 to 04 is not a tax; its amount becomes the item's total in place of
        // quantity times unit value.
        item.ValorTotal = valor;
    }
}

// ------------------------------------------------------------------ XML

bool TNFSeR_ISSBarueri::LerXmlNfse(qv::XmlNode info)
{
    // The status starts as normal and is changed only by LerCancelamento, which therefore has to
    // come later.
    NFSe.SituacaoNfse = TStatusNFSe::snNormal;
    NFSe.Numero = Texto(info, "NumeroNfe");
    NFSe.SeriePrestacao = Texto(info, "SerieNfe");
    NFSe.CodigoVerificacao = Texto(info, "CodigoVerificacao");
    // The issue date is mandatory: a blank or unreadable one stops the read.
    NFSe.DataEmissao = dataIso(info, "DataEmissao");
    LerPrestadorServico(info);
    LerDeclaracaoServico(info);
    LerValoresNfe(info);
    LerCancelamento(info);
    LerCampoLink();
    return true;
}

void TNFSeR_ISSBarueri::LerPrestadorServico(qv::XmlNode info)
{
    qv::XmlNode g = info.child("PrestadorServico");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(g, "RazaoSocial");
    if (qv::XmlNode id = g.child("IdentificacaoPrestador")) {
        p.IdentificacaoPrestador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        // Only "Cnpj" is read for the provider, unlike the client, who may have a "Cpf" instead.
        if (qv::XmlNode doc = id.child("CpfCnpj")) p.IdentificacaoPrestador.CpfCnpj = Texto(doc, "Cnpj");
    }
    if (qv::XmlNode e = g.child("Endereco")) {
        p.Endereco.Endereco = Texto(e, "Endereco");
        p.Endereco.Numero = Texto(e, "NumeroEndereco");
        p.Endereco.Bairro = Texto(e, "Bairro");
        p.Endereco.CEP = Texto(e, "Cep");
        p.Endereco.UF = Texto(e, "Uf");
        p.Endereco.xMunicipio = Texto(e, "Cidade");
    }
}

void TNFSeR_ISSBarueri::LerDeclaracaoServico(qv::XmlNode info)
{
    // The group has two spellings, and the inner element must match the outer one. If the pair is
    // not found, the declaration is skipped along with its receipt, service and client.
    qv::XmlNode d = info.child("DeclaracaoServicoPrestado")
                        ? info.child("DeclaracaoServicoPrestado").child("InfDeclaracaoServicoPrestado")
                        : info.child("DeclaracaoPrestacaoServico").child("InfDeclaracaoPrestacaoServico");
    if (!d) return;
    // Once a declaration exists its Competencia is mandatory, since dataIso throws on a blank one.
    NFSe.Competencia = dataIso(d, "Competencia");
    LerRps(d);
    LerServicoPrestado(d);
    LerTomadorServico(d);
    bool ok = true;
    NFSe.RegimeEspecialTributacao = FpAOwner->StrToRegimeEspecialTributacao(ok, Texto(d, "RegimeEspecialTributacao"));
}

// The receipt is optional, but one that is present must carry a readable issue date.
void TNFSeR_ISSBarueri::LerRps(qv::XmlNode declaracao)
{
    qv::XmlNode r = declaracao.child("Rps");
    if (!r) return;
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    NFSe.DataEmissaoRps = dataIso(r, "DataEmissao");
    if (qv::XmlNode id = r.child("IdentificacaoRps")) {
        NFSe.IdentificacaoRps.Numero = qv::trim(Texto(id, "Numero"));
        NFSe.IdentificacaoRps.Serie = qv::trim(Texto(id, "Serie"));
    }
}

void TNFSeR_ISSBarueri::LerServicoPrestado(qv::XmlNode declaracao)
{
    qv::XmlNode g = declaracao.child("ServicoPrestado");
    if (!g) g = declaracao.child("Servico");
    if (!g) return;
    auto& s = NFSe.Servico;
    s.CodigoMunicipio = Texto(g, "CodigoServico");
    s.Descricao = TextoQuebras(g, "DescricaoServico");
    s.Discriminacao = TextoQuebras(g, "Discriminacao");
    NFSe.InformacoesComplementares = Texto(g, "ObservacaoLocalTributado");
    bool ok = true;
    // The mark goes through an integer first, so an empty element is converted as "0" instead of
    // as an empty text.
    s.Valores.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, std::to_string(InteiroOuZero(g, "IssRetido")));
    qv::XmlNode valores = g.child("ValoresServicoPrestado");
    // When there is no group for the values, they are looked for directly in the service element.
    LerValoresServicoPrestado(valores ? valores : g);
    LerFatura(g);
}

void TNFSeR_ISSBarueri::LerValoresServicoPrestado(qv::XmlNode g)
{
    auto& v = NFSe.Servico.Valores;
    v.ValorIss = Decimal(g, "ValorIss");
    v.Aliquota = Decimal(g, "Aliquota");
    v.ValorServicos = Decimal(g, "ValorServicos");
    v.ValorPis = Decimal(g, "ValorPis");
    v.ValorCofins = Decimal(g, "ValorCofins");
    v.ValorIr = Decimal(g, "ValorIr");
    v.ValorCsll = Decimal(g, "ValorCsll");
    v.ValorTotalTributos = Decimal(g, "ValTotTributos");
    // Summed after the taxes above have been read; PIS 6.50, COFINS 30.00, IR 15.00 and CSLL
    // 10.00, with no INSS, give 61.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
}

// An invoice becomes one instalment with its number and amount; a blank payment form is stored as
// 0.
void TNFSeR_ISSBarueri::LerFatura(qv::XmlNode servico)
{
    qv::XmlNode f = servico.child("Fatura");
    if (!f) return;
    NFSe.FormaPagamento = static_cast<int32_t>(InteiroOuZero(f, "FormaPagamentoFatura"));
    auto& parcela = NFSe.CondicaoPagamento.Parcelas.New();
    parcela.Parcela = Texto(f, "NumeroFatura");
    parcela.Valor = Decimal(f, "ValorFatura");
}

void TNFSeR_ISSBarueri::LerTomadorServico(qv::XmlNode declaracao)
{
    qv::XmlNode g = declaracao.child("TomadorServico");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "RazaoSocial");
    if (qv::XmlNode id = g.child("IdentificacaoTomador")) {
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(id, "InscricaoMunicipal");
        if (qv::XmlNode doc = id.child("CpfCnpj")) {
            t.IdentificacaoTomador.CpfCnpj = Texto(doc, "Cnpj");
            // A company's number has precedence; the person's is used only when "Cnpj" is empty or
            // missing.
            if (t.IdentificacaoTomador.CpfCnpj.empty()) t.IdentificacaoTomador.CpfCnpj = Texto(doc, "Cpf");
        }
    }
    if (qv::XmlNode c = g.child("Contato")) t.Contato.Email = Texto(c, "Email");
    if (qv::XmlNode e = g.child("Endereco")) {
        t.Endereco.Endereco = Texto(e, "Endereco");
        t.Endereco.Numero = Texto(e, "NumeroEndereco");
        t.Endereco.Complemento = Texto(e, "ComplementoEndereco");
        t.Endereco.Bairro = Texto(e, "Bairro");
        t.Endereco.CEP = Texto(e, "Cep");
        t.Endereco.UF = Texto(e, "Uf");
        t.Endereco.xMunicipio = Texto(e, "Cidade");
    }
}

void TNFSeR_ISSBarueri::LerValoresNfe(qv::XmlNode info)
{
    auto& v = NFSe.Servico.Valores;
    if (qv::XmlNode g = info.child("ValoresNfe")) {
        v.BaseCalculo = Decimal(g, "BaseCalculo");
        v.Aliquota = Decimal(g, "Aliquota");
        v.ValorIss = Decimal(g, "ValorIss");
        v.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfe");
    }
    // Computed outside the test, so a note without "ValoresNfe" still gets a total from the
    // declared services.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
}

// The group can be present in a note that was not cancelled, so the date decides: while it is
// blank, Sucesso is false and the status stays normal.
void TNFSeR_ISSBarueri::LerCancelamento(qv::XmlNode info)
{
    qv::XmlNode c = info.child("CancelamentoNFe");
    if (!c) return;
    NFSe.NfseCancelamento.Sucesso = false;
    // Must precede dataIso, which would throw on the blank date of a note still in force.
    if (Texto(c, "DataCancelamento").empty()) return;
    NFSe.NfseCancelamento.Sucesso = true;
    NFSe.NfseCancelamento.DataHora = dataIso(c, "DataCancelamento");
    NFSe.MotivoCancelamento = Texto(c, "MotivoCancelamento");
    NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
}

} // namespace nfse
