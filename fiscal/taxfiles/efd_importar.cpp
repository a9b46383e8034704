/*
 * Reads an EFD text file line by line, turns each line into records of a scratch tree, and joins
 * that tree to the destination component once the whole file has been read. TLeitorArquivoEfd
 * finds the encoding and hands out UTF-8 lines; ImportarLinha splits a line at its bars and picks
 * the block reader by the first character of the record code. The readers take their fields in
 * order through shared cursor methods, which convert text to dates, integers, money or optional
 * numbers and throw on bad input with the field's number. ImportarLinha adds the line and record
 * to such errors. Helpers at the middle of the code serve the compact and rewritten forms of a
 * line.
 */
#include "efd_importar.h"

#include "decimal.h"
#include "encoding.h"
#include "text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

// ------------------------------------------------------------------------------------------
// Line reader

TLeitorArquivoEfd::TLeitorArquivoEfd(const std::string& arquivo) : nome_(arquivo)
{
    // Binary mode keeps CR, LF and UTF-16 bytes as stored, and makes positions counted from the
    // bytes read agree with those used for seeking.
    f_ = std::fopen(arquivo.c_str(), "rb");
    if (!f_)
        throw EFscSpedPCImportarErro("Não foi possível abrir o arquivo \"" + arquivo + "\".", 0);
    std::error_code ec;
    tamanho_ = fs::file_size(arquivo, ec);
    buf_.resize(1 << 20);
    // The first block must be in the buffer before the byte order mark can be tested; each test
    // below checks n first, so short or empty files are not read past their end.
    encher();
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(buf_[i]); };
    std::size_t n = fim_ - pos_;
    if (n >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        codificacao_ = Codificacao::Utf8;
        pos_ = 3;
    } else if (n >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        codificacao_ = Codificacao::Utf16LE;
        pos_ = 2;
    } else if (n >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
        codificacao_ = Codificacao::Utf16BE;
        pos_ = 2;
    }
    // A byte order mark is skipped, so the first line starts after it. With no mark, codificacao_
    // keeps the value it was declared with.
    inicioLinha_ = pos_;
}

TLeitorArquivoEfd::~TLeitorArquivoEfd()
{
    if (f_)
        std::fclose(f_);
}

// Moves the unread bytes to the front and reads more; false when nothing more could be read.
bool TLeitorArquivoEfd::encher()
{
    // eof_ stays set after the end is met, so later calls return at once until Posicionar clears
    // it.
    if (eof_)
        return false;
    // Moving the bytes changes every index into the buffer. base_ grows by the amount dropped, so
    // base_ + pos_ is still the same file position; callers must keep offsets relative to pos_,
    // not absolute ones.
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, fim_ - pos_);
        base_ += pos_;
        fim_ -= pos_;
        pos_ = 0;
    }
    // Still full after the move means that one unfinished line fills the buffer. Doubling makes
    // room, since a read of zero bytes would be taken for the end of the file.
    if (fim_ == buf_.size())
        buf_.resize(buf_.size() * 2);
    std::size_t lidos = std::fread(buf_.data() + fim_, 1, buf_.size() - fim_, f_);
    if (lidos == 0) {
        if (std::ferror(f_))
            throw EFscSpedPCImportarErro("Falha ao ler o arquivo \"" + nome_ + "\".", 0);
        eof_ = true;
        return false;
    }
    fim_ += lidos;
    return true;
}

// One character unit at byte i: a byte for the one-byte encodings and UTF-8, two bytes in the
// file's order for UTF-16. The caller makes sure that the whole unit lies before fim_.
unsigned TLeitorArquivoEfd::unidadeEm(std::size_t i) const
{
    auto b0 = static_cast<unsigned char>(buf_[i]);
    if (codificacao_ == Codificacao::Utf16LE)
        return b0 | (static_cast<unsigned char>(buf_[i + 1]) << 8);
    if (codificacao_ == Codificacao::Utf16BE)
        return (b0 << 8) | static_cast<unsigned char>(buf_[i + 1]);
    return b0;
}

namespace {
// The first CR or LF of p[i..n) (n when there is none), eight bytes at a time.
std::size_t fimDeLinha(const char* p, std::size_t i, std::size_t n)
{
    constexpr uint64_t uns = 0x0101010101010101ULL, altos = 0x8080808080808080ULL;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // XOR turns a matching byte into zero, and the test below is non-zero exactly when some
        // byte is zero. It tells only that the word holds an end of line, not where, so the byte
        // loop after it finds the place. That loop also handles the last bytes, fewer than eight.
        const uint64_t lf = w ^ (uns * '\n'), cr = w ^ (uns * '\r');
        if (((lf - uns) & ~lf & altos) | ((cr - uns) & ~cr & altos))
            break;
    }
    while (i < n && p[i] != '\n' && p[i] != '\r')
        ++i;
    return i;
}
} // namespace

// Replaces linha with the UTF-8 text of n raw bytes. The string's storage is reused from line to
// line, which is why the result is an output parameter.
void TLeitorArquivoEfd::decodificar(const char* p, std::size_t n, std::string& linha) const
{
    switch (codificacao_) {
    case Codificacao::Utf8:
        linha.assign(p, n);
        return;
    case Codificacao::Windows1252: {
        // Into the line's own storage: runs of ASCII bytes as they are, the others through the
        // table.
        std::string_view bytes(p, n);
        std::size_t i = qv::asciiRunEnd(bytes);
        linha.assign(p, i);
        while (i < n) {
            qv::appendUtf8(linha, qv::charsetToCodePoint(static_cast<unsigned char>(p[i]), qv::Charset::Windows1252));
            // The byte at i has just been converted, so the search for the next ASCII run starts
            // one further on; the run may be empty when two accented letters stand together.
            std::size_t j = qv::asciiRunEnd(bytes, ++i);
            linha.append(p + i, j - i);
            i = j;
        }
        return;
    }
    default:
        break;
    }
    linha.clear();
    bool le = codificacao_ == Codificacao::Utf16LE;
    auto unid = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(p[i]), b = static_cast<unsigned char>(p[i + 1]);
        return le ? (a | (b << 8)) : ((a << 8) | b);
    };
    // The bound i + 1 < n leaves out an odd last byte, which cannot form a unit.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        char32_t u = unid(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            char32_t v = unid(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in
                // hexadecimal. The extra step of 2 skips the low half, which has been used.
                qv::appendUtf8(linha, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        qv::appendUtf8(linha, u);  // a lone surrogate gives U+FFFD
    }
}

// numeroLinha_ is the zero-based index of the last line returned, so the line being read is one
// further, and two further when counted from 1 as people do.
void TLeitorArquivoEfd::linhaLongaDemais() const
{
    static_assert(kMaxLinha == 1 << 20, "the message says 1 MB");
    throw EFscSpedPCImportarErro("Linha " + std::to_string(numeroLinha_ + 2) +
                                     ": linha longa demais (mais de 1 MB sem fim de linha): o arquivo não parece um "
                                     "arquivo texto do EFD-Contribuições; confira se escolheu o arquivo certo.",
                                 numeroLinha_ + 2);
}

// Gives the next line without its ending, accepting LF, CR and CR LF; false only when nothing is
// left. The scan goes on from where it stopped after each refill, so long lines are not scanned
// again from the start. A last line without an ending is still returned, while a final line ending
// does not produce an extra empty line.
bool TLeitorArquivoEfd::ProximaLinha(std::string& linha)
{
    const std::size_t u = unidade();
    std::size_t i = pos_;
    bool terminador = false;
    for (;;) {
        if (u == 1) {
            i = fimDeLinha(buf_.data(), i, fim_);
        } else {
            while (i + u <= fim_) {
                unsigned c = unidadeEm(i);
                if (c == '\n' || c == '\r')
                    break;
                i += u;
            }
        }
        if (i + u <= fim_) {
            // A CR needs the next unit to tell whether an LF follows.
            if (unidadeEm(i) == '\r' && i + 2 * u > fim_ && !eof_) {
                // The refill moves the unread bytes, so the place of the CR is kept as a distance
                // from pos_ and worked out again. If no more bytes come, eof_ is set and the next
                // pass accepts the CR alone. Without this wait, a CR LF split between two reads
                // would count as two line ends and add an empty line.
                std::size_t desloc = i - pos_;
                encher();
                i = pos_ + desloc;
                continue;
            }
            terminador = true;
            break;
        }
        // Checked before each refill, so a file with no line ends is refused instead of being
        // loaded whole into a growing buffer.
        if (i - pos_ > kMaxLinha)
            linhaLongaDemais();
        std::size_t desloc = i - pos_;
        bool mais = encher();
        i = pos_ + desloc;
        if (!mais)
            break;
    }
    if (!terminador && pos_ >= fim_)
        return false;
    // A line whose end was already in the buffer is held to the same limit.
    if (i - pos_ > kMaxLinha) [[unlikely]]
        linhaLongaDemais();
    // Recorded before pos_ moves on: the byte position in the file where this line starts, in the
    // form that Posicionar takes.
    inicioLinha_ = base_ + pos_;
    ++numeroLinha_;
    // Must run before any further refill, because it reads straight from the buffer.
    decodificar(buf_.data() + pos_, i - pos_, linha);
    if (!terminador) {
        pos_ = fim_;
        return true;
    }
    std::size_t prox = i + u;
    // CR LF is one ending, so the LF is skipped too. LF followed by CR is not joined and counts as
    // two endings.
    if (unidadeEm(i) == '\r' && prox + u <= fim_ && unidadeEm(prox) == '\n')
        prox += u;
    pos_ = prox;
    return true;
}

// Makes the next ProximaLinha read from byte inicio, which must be the start of a line. The
// buffered bytes are dropped and the encoding found by the constructor is kept, as the mark is not
// read again. The stored number is one less because ProximaLinha adds one before it returns, so
// that line gets numeroLinha.
void TLeitorArquivoEfd::Posicionar(std::uint64_t inicio, long numeroLinha)
{
    if (std::fseek(f_, static_cast<long>(inicio), SEEK_SET) != 0)
        throw EFscSpedPCImportarErro("Falha ao posicionar a leitura do arquivo \"" + nome_ + "\".", 0);
    base_ = inicio;
    pos_ = fim_ = 0;
    eof_ = false;
    numeroLinha_ = numeroLinha - 1;
    inicioLinha_ = inicio;
}

// ------------------------------------------------------------------------------------------
// Cursor and conversions

namespace {

// Trims blanks and tabs only, at both ends; the result is a view into the same text.
std::string_view aparar(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Raises the common field error with the index and the text as read. Being noreturn, it lets
// callers use it in a switch case or before a dereference with no return after it.
[[noreturn]] void invalido(int indice, std::string_view texto, const char* oque)
{
    throw EFscException("campo " + std::to_string(indice) + " (\"" + std::string(texto) + "\"): " + oque);
}

enum class LeituraMoeda { Ok, Invalida, ForaDoLimite };

// Zeros with at most one comma between them ("0", "0,00"): the usual empty amount of a file,
// zero with no decimal to refuse, known without reading it as a number.
bool zeroSimples(std::string_view t)
{
    // The first and last characters must be zeros, so "0," or ",0" go on to the full reading. The
    // loop then checks only what lies between them.
    const std::size_t n = t.size();
    if (n == 0 || t[0] != '0' || t[n - 1] != '0')
        return false;
    bool virgula = false;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (t[i] == '0')
            continue;
        if (t[i] != ',' || virgula)
            return false;
        virgula = true;
    }
    return true;
}

// Exact decimal text (optional sign, digits, decimal comma) to ten-thousandths, halves to even.
LeituraMoeda moedaDeTexto(std::string_view t, int64_t& raw)
{
    switch (qv::readAmount(aparar(t), ',', raw)) {
    case qv::AmountRead::Ok: return LeituraMoeda::Ok;
    case qv::AmountRead::OutOfRange: return LeituraMoeda::ForaDoLimite;
    case qv::AmountRead::Invalid: break;
    }
    return LeituraMoeda::Invalida;
}

bool numeroDeTexto(std::string_view t, double& valor)
{
    qv::ShortDecimal d;
    // Up to 15 decimal digits survive a trip through a double, so short numbers take this quick
    // way. Longer ones, and those with blanks or an exponent, go on to the general reading.
    if (qv::readShortDecimal(t, ',', d) && d.whole + d.places <= 15) {
        valor = qv::shortDecimalToDouble(d);
        return true;
    }
    t = aparar(t);
    if (t.empty() || t.size() > 64)
        return false;
    // Big enough for the 64 characters allowed above. The text is copied because from_chars wants
    // a full stop as the separator and takes no leading plus sign.
    char tmp[72];
    std::size_t n = 0;
    std::size_t i = 0;
    if (t[0] == '+')
        i = 1;
    bool digito = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == ',')
            c = '.';
        else if (c >= '0' && c <= '9')
            digito = true;
        else if (c == '.' || (c != '-' && c != 'e' && c != 'E'))
            return false;  // a full stop is not the decimal separator here
        tmp[n++] = c;
    }
    if (!digito)
        return false;
    auto res = std::from_chars(tmp, tmp + n, valor);
    // The whole text must have been used, which refuses "1,2,3" and "1-2", where from_chars stops
    // halfway.
    return res.ec == std::errc() && res.ptr == tmp + n && std::isfinite(valor);
}

// The significant digits of a decimal text (its mantissa from the first non-zero digit to the
// last one) and the power of ten of the first; nothing for a text that is zero.
struct Significativos {
    std::string digitos;
    int expoente = 0;
};

// Gives two texts a common form for comparison. For "0,00120" there is one integer digit and the
// first non-zero digit has index 3, so the result is "12" with exponent 1 - 1 - 3 = -3, that is
// 1,2 times ten to the -3. Accepts comma or full stop, since one side comes from a file and the
// other from to_chars.
Significativos significativos(std::string_view t)
{
    Significativos r;
    int expoente = 0;
    if (const std::size_t e = t.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        // from_chars refuses a plus sign, which to_chars writes in exponents such as e+20.
        if (!x.empty() && x.front() == '+')
            x.remove_prefix(1);
        std::from_chars(x.data(), x.data() + x.size(), expoente);
        t = t.substr(0, e);
    }
    int inteiros = 0;
    bool depois = false;
    for (char c : t) {
        if (c == ',' || c == '.')
            depois = true;
        else if (c >= '0' && c <= '9' && !depois)
            ++inteiros;
    }
    int i = 0;
    int primeiro = -1;
    for (char c : t) {
        if (c < '0' || c > '9')
            continue;
        if (primeiro < 0 && c != '0')
            primeiro = i;
        if (primeiro >= 0)
            r.digitos += c;
        ++i;
    }
    // Zeros at the end add nothing to the value and would make "1,50" differ from "1.5". The
    // exponent does not change, as it belongs to the first digit.
    while (!r.digitos.empty() && r.digitos.back() == '0')
        r.digitos.pop_back();
    if (primeiro >= 0)
        r.expoente = inteiros - 1 - primeiro + expoente;
    return r;
}

// Whether a double read from a long text holds that text's value: its shortest decimal has the
// text's significant digits at the same place (9007199254740993,001 is held as
// 9007199254740992, 1234567890123456 exactly).
bool duploGuardaOTexto(std::string_view t, double v)
{
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const Significativos texto = significativos(t), duplo = significativos(std::string_view(buf, std::size_t(res.ptr - buf)));
    return texto.digitos == duplo.digitos && (texto.digitos.empty() || texto.expoente == duplo.expoente);
}

} // namespace

// Puts the cursor at the start of a split line. The vector is kept by address and its items are
// views, so both it and the line's text must stay alive and unchanged while fields are read.
// Position 1 holds the record code, because the text before the leading bar is an empty field 0.
void TFscSpedPCImportar_Base::AnalisaRegistro(const std::vector<std::string_view>& inDelimitador)
{
    Delimitador = &inDelimitador;
    Indice = 1;
}

std::string TFscSpedPCImportar_Base::CodigoRegistro() const
{
    return Delimitador && Delimitador->size() > 1 ? std::string((*Delimitador)[1]) : std::string();
}

// Passes the field's text through the column hook by way of campo_. The view returned is good only
// until the next call, which writes over campo_. The hook is called without a test, so callers
// must know that one is set.
std::string_view TFscSpedPCImportar_Base::antesDeInserir(std::string_view texto)
{
    campo_.assign(texto);
    AntesInserirValor(campo_, Indice);
    return campo_;
}

std::string TFscSpedPCImportar_Base::ProximoCampo() { return std::string(proximoTexto()); }

void TFscSpedPCImportar_Base::ProximoCampo(std::string& destino) { destino.assign(proximoTexto()); }

// Reads ddmmaaaa: "31012024" gives day 31, month 1, year 2024. An empty field gives 0; eight
// digits that form no real date, such as day 30 of month 2, are an error of their own.
TDateTime TFscSpedPCImportar_Base::ProximoCampoData()
{
    std::string_view t = proximoTexto();
    if (t.empty())
        return 0;
    if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        invalido(Indice, t, "data inválida (esperado ddmmaaaa)");
    auto dig = [&](int i) { return t[i] - '0'; };
    int d = dig(0) * 10 + dig(1);
    int m = dig(2) * 10 + dig(3);
    int a = ((dig(4) * 10 + dig(5)) * 10 + dig(6)) * 10 + dig(7);
    auto data = qv::tryEncodeDate(a, m, d);
    if (!data)
        invalido(Indice, t, "data inexistente");
    return *data;
}

// An empty or blank field gives 0. A number too big for an int, or with anything left after its
// digits, is an error and is not cut.
int TFscSpedPCImportar_Base::ProximoCampoInteiro()
{
    std::string_view t = proximoTexto();
    std::string_view v = aparar(t);
    if (v.empty())
        return 0;
    if (v.front() == '+')
        v.remove_prefix(1);
    int valor = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), valor);
    if (res.ec != std::errc() || res.ptr != v.data() + v.size())
        invalido(Indice, t, "número inteiro inválido");
    return valor;
}

// Refuses decimals that would be lost when the field is written, but lets extra zeros pass: with
// two places, "1,5000" is accepted and "1,505" is not. Text without a comma has nothing to check.
void TFscSpedPCImportar_Base::conferirCasas(std::string_view t, int casas) const
{
    const std::size_t virgula = t.find(',');
    if (virgula == std::string_view::npos)
        return;
    const std::size_t decimais = t.size() - virgula - 1;
    // kCasasMascara is a marker, not a count, so it must be replaced before the comparison. The
    // count comes from block 0 of the destination, or is 2 when no destination is set.
    if (casas == kCasasMascara)
        casas = FscSpedPisCofins ? FscSpedPisCofins->Bloco_0.CasasMascara() : 2;
    if (decimais <= static_cast<std::size_t>(casas))
        return;
    for (std::size_t i = virgula + 1 + static_cast<std::size_t>(casas); i < t.size(); ++i)
        if (t[i] >= '1' && t[i] <= '9') {
            const std::string oque = "valor com mais de " + std::to_string(casas) + " casas decimais (o campo é gravado com " +
                                     std::to_string(casas) + "): corrija o arquivo";
            invalido(Indice, t, oque.c_str());
        }
}

// The money reading of one field's text, whose empty case the caller has settled.
Currency TFscSpedPCImportar_Base::moeda(std::string_view t, int casas) const
{
    if (zeroSimples(t))
        return Currency();
    int64_t raw = 0;
    switch (moedaDeTexto(t, raw)) {
    case LeituraMoeda::Ok: break;
    case LeituraMoeda::Invalida: invalido(Indice, t, "valor numérico inválido");
    case LeituraMoeda::ForaDoLimite: invalido(Indice, t, "valor fora do limite de um valor monetário");
    }
    // Tested on the text, because raw holds ten-thousandths whatever the field's own limit:
    // "12,345" reads well as 123450 and is still refused for a field with two places. kSemLimite
    // turns the check off.
    if (casas < kSemLimite)
        conferirCasas(t, casas);
    return Currency::fromRaw(raw);
}

Currency TFscSpedPCImportar_Base::ProximoCampoMoeda(int casas) { return MoedaDe(proximoTexto(), casas); }

Currency TFscSpedPCImportar_Base::MoedaDe(std::string_view t, int casas) const { return t.empty() ? Currency() : moeda(t, casas); }

NumeroOpcional TFscSpedPCImportar_Base::ProximoCampoOpcional(int casas) { return OpcionalDe(proximoTexto(), casas); }

// An empty field gives no value, so the caller can tell it from a written zero.
NumeroOpcional TFscSpedPCImportar_Base::OpcionalDe(std::string_view t, int casas) const
{
    if (t.empty())
        return std::nullopt;
    double v = 0;
    if (!numeroDeTexto(t, v))
        invalido(Indice, t, "valor numérico inválido");
    // A text of up to 15 characters cannot have more than 15 significant digits, which a double
    // keeps, so only longer ones need the slower comparison.
    if (t.size() > 15 && !duploGuardaOTexto(t, v))
        invalido(Indice, t, "valor com mais algarismos significativos do que o campo guarda (até 15): corrija o arquivo");
    if (casas < kSemLimite)
        conferirCasas(t, casas);
    return v;
}

MoedaOpcional TFscSpedPCImportar_Base::ProximoCampoValorOpcional(int casas) { return ValorOpcionalDe(proximoTexto(), casas); }

// Same rule for empty fields as OpcionalDe, but the value is exact money and not a double.
MoedaOpcional TFscSpedPCImportar_Base::ValorOpcionalDe(std::string_view t, int casas) const
{
    if (t.empty())
        return std::nullopt;
    return moeda(t, casas);
}

double TFscSpedPCImportar_Base::ProximoCampoMoedaNumero() { return ProximoCampoMoeda().toDouble(); }

// Despite the name, the field is required: an empty one is an error here, while ProximoCampoMoeda
// turns it into zero.
Currency TFscSpedPCImportar_Base::ProximoCampoOpcionalMoeda(int casas)
{
    std::string_view t = proximoTexto();
    if (t.empty())
        invalido(Indice, "", "valor obrigatório ausente");
    return moeda(t, casas);
}

// Text that is empty, not a plain unsigned number, or above 255 gives 0 instead of an error, so
// "300" and "0" cannot be told apart afterwards. Blanks are not trimmed and also lead to 0.
std::uint8_t TFscSpedPCImportar_Base::ProximoCampoNumeroOuZero()
{
    std::string_view t = proximoTexto();
    unsigned v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size() || v > 255)
        return 0;
    return static_cast<std::uint8_t>(v);
}

// False when there is no record 0000. The test relies on the version values being declared in
// ascending order.
bool TFscSpedPCImportar_Base::ComAjustesBase(const TFscSPEDPisCofins& c) const
{
    return c.Bloco_0.Registro0000 && c.Bloco_0.Registro0000->COD_VER >= vlVersao310;
}

// The freight code of this record is decoded according to the start of the period, taken from
// record 0000 when there is one and otherwise from the component.
TFscIndFrt TFscSpedPCImportar_Base::ProximoCampoFreteD100(const TFscSPEDPisCofins& c)
{
    TDateTime inicio = c.Bloco_0.Registro0000 ? c.Bloco_0.Registro0000->DT_INI : c.DT_INI();
    return ProximoCampoCodigo([inicio](const std::string& t) { return DecodificarFscIndFrtD100(t, inicio); });
}

// Gives code outside this file a way to the same error as invalido, which is local to it.
void TFscSpedPCImportar_Base::codigoInvalido(const std::string& texto, const char* mensagem) const
{
    invalido(Indice, texto, mensagem);
}

// Defines the same entry method for each block reader. Lido is cleared before anything else, so a
// line that is not handled cannot keep the true of the line before. A record of another block, or
// a call with no destination, returns with Lido false; otherwise LerRegistro finds the record by
// its code and its result tells the caller whether the line was read.
#define EFD_ANALISA(NOME)                                                                 \
    void NOME::AnalisaRegistro(const std::vector<std::string_view>& inDelimitador)        \
    {                                                                                     \
        TFscSpedPCImportar_Base::AnalisaRegistro(inDelimitador);                          \
        Lido = false;                                                                     \
        if (!FscSpedPisCofins || inDelimitador.size() < 2 || inDelimitador[1].empty() ||  \
            inDelimitador[1][0] != Bloco)                                                 \
            return;                                                                       \
        Lido = efd::LerRegistro(inDelimitador[1], *this, *FscSpedPisCofins);              \
    }
EFD_ANALISA(TFscSpedPCImportar_Bloco0)
EFD_ANALISA(TFscSpedPCImportar_Bloco1)
EFD_ANALISA(TFscSpedPCImportar_BlocoA)
EFD_ANALISA(TFscSpedPCImportar_BlocoC)
EFD_ANALISA(TFscSpedPCImportar_BlocoD)
EFD_ANALISA(TFscSpedPCImportar_BlocoF)
EFD_ANALISA(TFscSpedPCImportar_BlocoI)
EFD_ANALISA(TFscSpedPCImportar_BlocoM)
EFD_ANALISA(TFscSpedPCImportar_BlocoP)
#undef EFD_ANALISA

// ------------------------------------------------------------------------------------------
// Importer

TFscSpedPCImportar::TFscSpedPCImportar() = default;
TFscSpedPCImportar::~TFscSpedPCImportar() = default;

void TFscSpedPCImportar::LimparAvisos()
{
    avisos_.clear();
    avisosTotal_ = 0;
}

// linhaI counts from zero and the text shows it from one.
void TFscSpedPCImportar::aviso(long linhaI, const std::string& texto)
{
    ++avisosTotal_;
    // Only the first 500 texts are kept, which bounds the memory used by a very bad file;
    // avisosTotal_ goes on counting, so the full number is still known.
    if (avisos_.size() < 500)
        avisos_.push_back("Linha " + std::to_string(linhaI + 1) + ": " + texto);
}

namespace {
// Closing records and block 9: the writer counts and writes them itself.
bool ignoradoDeProposito(std::string_view codigo)
{
    // Matches codes such as "C990", "9900" and "9999". The size test comes first so that the index
    // and substr are within the text.
    return codigo.size() == 4 && (codigo[0] == '9' || codigo.substr(1) == "990");
}

// Records whose own fields are copied into the destination only if the file had them. Each code
// here has its matching test in AnexarArvore; a code added to one place needs the other too.
const char* const kSingulares[] = {"0000", "0001", "0110", "0111", "A001", "C001", "D001", "F001",
                                   "I001", "M001", "P001", "1001", "M200", "M350", "M600"};

bool singular(std::string_view codigo)
{
    if (codigo.size() != 4)
        return false;
    // The view need not end in a null character, so four bytes are compared, which the size test
    // above allows.
    for (const char* s : kSingulares)
        if (std::memcmp(s, codigo.data(), 4) == 0)
            return true;
    return false;
}
} // namespace

// Splits at each bar and keeps empty fields: "|C100||0|" gives "", "C100", "" and "0". Nothing is
// added after a final bar. The fields are views into linha, empty ones included, so each still has
// its position there and the line must outlive them.
void efd::DividirCampos(std::string_view linha, std::vector<std::string_view>& campos)
{
    campos.clear();
    const char* texto = linha.data();
    const std::size_t tamanho = linha.size();
    std::size_t ini = 0;
    auto campo = [&](std::size_t i) {
        campos.emplace_back(texto + ini, i - ini);
        ini = i + 1;
    };
    // Eight bytes at a time: a bit set at the top of every byte that is "|".
    constexpr uint64_t baixos = 0x7F7F7F7F7F7F7F7FULL, barras = 0x7C7C7C7C7C7C7C7CULL;
    std::size_t i = 0;
    for (; i + 8 <= tamanho; i += 8) {
        uint64_t w;
        std::memcpy(&w, texto + i, 8);
        if constexpr (std::endian::native == std::endian::big)
            w = __builtin_bswap64(w);  // byte i + k at bits 8k..8k+7, as below
        w ^= barras;
        // After the XOR a bar is a zero byte. Adding 7F to the low seven bits sets the top bit of
        // any byte whose low bits are not zero and never carries into the next byte, so unlike the
        // test in fimDeLinha each mark is exact and its place can be used.
        uint64_t zeros = ~(((w & baixos) + baixos) | w | baixos);
        while (zeros != 0) {
            // The mark of byte k is bit 8k + 7, which divided by 8 gives k. Taking the lowest mark
            // first keeps the fields in order.
            campo(i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8);
            zeros &= zeros - 1;
        }
    }
    for (; i < tamanho; ++i)
        if (texto[i] == '|')
            campo(i);
    // Text after the last bar is a field too; a line without bars gives a single one.
    if (ini < tamanho)
        campos.emplace_back(texto + ini, tamanho - ini);
}

void efd::CompactarLinha(std::string_view linha, CamposCompactos campos, Compactador& k)
{
    // Kept between calls to save allocations. The reader below points at it, so campos must not
    // call CompactarLinha again on the same thread, which would replace the fields being read.
    thread_local std::vector<std::string_view> partes;
    DividirCampos(linha, partes);
    TFscSpedPCImportar_Base b;
    b.AnalisaRegistro(partes);
    k.limpar();
    campos(b, k);
}

// Builds the changed line piece by piece: the untouched text since the last change, then the new
// text. campo must be a view into the line itself, even when empty, and calls must go from left to
// right, as the length copied is the distance from copiado_ to it. What follows the last changed
// field is not in saida_ yet. Nothing is copied before the first change.
void efd::LinhaEscrita::trocar(std::string_view campo, std::string_view novo)
{
    if (!trocou_) {
        saida_.clear();
        trocou_ = true;
    }
    saida_.append(copiado_, static_cast<std::size_t>(campo.data() - copiado_));
    saida_.append(novo.data(), novo.size());
    copiado_ = campo.data() + campo.size();
}

// Replaces one money field with the writer's form, or returns false and changes nothing when that
// form would not hold the value.
bool efd::LinhaEscrita::Moeda(std::string_view campo, Currency valor, int casas, Vazio vazio, bool vazioLeZero)
{
    if (vazio == Vazio::VazioSeZero && valor == Currency(0)) {
        // The writer leaves a zero empty here, which is acceptable only if an empty field is read
        // back as zero.
        if (!vazioLeZero)
            return false;
        trocar(campo, {});
        return true;
    }
    // Ten-thousandths in one unit of the last place written. With two places the unit is 100: raw
    // 123400 passes and becomes 12,34, while raw 123450 leaves 50 and is refused.
    static constexpr std::int64_t kUnidade[] = {10000, 1000, 100, 10, 1};
    if (casas < 0 || casas > 4 || valor.raw() % kUnidade[casas] != 0)
        return false;  // the writer's rounding would change it
    trocar(campo, FormatarDecimal(valor, casas));
    return true;
}

bool efd::ComoEscritoLargura(std::string_view t, int largura, bool vazio)
{
    if (t.empty())
        return vazio && largura > 0;
    if (!ComoEscritoTexto(t))
        return false;
    std::size_t n = 0;
    // Counts characters and not bytes by leaving out UTF-8 continuation bytes: "ção" has five
    // bytes and a width of 3.
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n == static_cast<std::size_t>(largura);
}

// Tells whether t is exactly what the writer would give for valor, so that the text can stand for
// the number. With a width of 3, 7 must be "007" and 12345 must be "123".
bool efd::ComoEscritoInteiro(std::string_view t, long long valor, int largura, bool zeroVazio)
{
    if (valor == 0 && zeroVazio)
        return t.empty();
    char buf[24];
    std::size_t n = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, valor).ptr - buf);
    if (largura <= 0)
        return t == std::string_view(buf, n);
    // Zeros in front up to the width; a longer number is cut to it.
    const auto w = static_cast<std::size_t>(largura);
    if (t.size() != w)
        return false;
    if (n >= w)
        return t == std::string_view(buf, w);
    // n is less than w here, so w - n cannot wrap. The end must be the number and everything
    // before it zeros: for 7 in width 3, "007" passes and "0a7" does not. A text of zeros only
    // gives npos, which also passes.
    return t.substr(w - n) == std::string_view(buf, n) &&
           t.find_first_not_of('0') >= w - n;
}

// Reads one line into destino and returns whether a record was read. Lines that cannot be used are
// skipped, most with a warning, while bad field contents throw. LinhaI counts from zero. codigo,
// if given, receives the record code even when the line is ignored, and Importar relies on that to
// see the closing 9999.
bool TFscSpedPCImportar::ImportarLinha(TFscSPEDPisCofins& destino, std::string& linha, long LinhaI,
                                      std::string* codigo)
{
    // Cleared before the first return, so that the caller does not take the previous line's code
    // for this one's.
    if (codigo)
        codigo->clear();
    // Text with a bar at neither end is passed over in silence; one that only ends with a bar goes
    // on and gets a warning below.
    if (linha.empty() || (linha.front() != '|' && linha.back() != '|'))
        return false;
    if (AntesDeInserirLinha)
        AntesDeInserirLinha(linha, static_cast<int>(LinhaI));
    // Tested again because the hook may have emptied the line, which is a way to drop it without a
    // warning.
    if (linha.empty())
        return false;
    if (linha.front() != '|') {
        aviso(LinhaI, "linha ignorada: não começa com \"|\"");
        return false;
    }
    // campos_ now points into linha, so the line must not change from here until the reader has
    // finished.
    efd::DividirCampos(linha, campos_);
    if (campos_.size() < 2)
        return false;
    std::string_view cod = campos_[1];
    if (codigo)
        codigo->assign(cod);
    if (cod.empty()) {
        aviso(LinhaI, "linha ignorada: código de registro vazio");
        return false;
    }
    // Lido belongs to each block class and not to their base, so its address is taken here, while
    // the exact type is known.
    TFscSpedPCImportar_Base* leitor = nullptr;
    bool* lido = nullptr;
    auto usar = [&](auto& b) {
        leitor = &b;
        lido = &b.Lido;
    };
    switch (cod[0]) {
    case '0': usar(b0_); break;
    case '1': usar(b1_); break;
    case 'A': usar(bA_); break;
    case 'C': usar(bC_); break;
    case 'D': usar(bD_); break;
    case 'F': usar(bF_); break;
    case 'I': usar(bI_); break;
    case 'M': usar(bM_); break;
    case 'P': usar(bP_); break;
    default: break;
    }
    // Block 9 has no reader and ends here without a warning; a code with an unknown first letter
    // gets one.
    if (!leitor) {
        if (!ignoradoDeProposito(cod))
            aviso(LinhaI, "registro \"" + std::string(cod) + "\" desconhecido, linha ignorada");
        return false;
    }
    leitor->FscSpedPisCofins = &destino;
    // Copied only when there is a hook to hand over or to take away.
    if (AntesDeInserirColuna || leitor->AntesInserirValor)
        leitor->AntesInserirValor = AntesDeInserirColuna;
    leitor->Linha = linha;
    try {
        leitor->AnalisaRegistro(campos_);
    } catch (const std::exception& e) {
        // Wraps the field error with the line, counted from 1, and the record code, which the
        // cursor methods do not add themselves.
        throw EFscSpedPCImportarErro("Linha " + std::to_string(LinhaI + 1) + ", registro " + std::string(cod) +
                                         ": " + e.what(),
                                     LinhaI + 1);
    }
    // A closing record such as C990 goes to its block's reader, so its silence has to be arranged
    // here as well.
    if (!*lido && !ignoradoDeProposito(cod))
        aviso(LinhaI, "registro \"" + std::string(cod) + "\" desconhecido, linha ignorada");
    return *lido;
}

void TFscSpedPCImportar::Importar()
{
    if (Arquivo.empty())
        throw EFscSpedPCImportarErro("Nome do arquivo de importação não foi informado.", 0);
    std::error_code ec;
    if (!fs::is_regular_file(Arquivo, ec))
        throw EFscSpedPCImportarErro("Arquivo informado não existe.", 0);
    if (!FscSpedPisCofins)
        throw EFscSpedPCImportarErro("Componente de destino (FscSpedPisCofins) não informado.", 0);

    // Everything is read into a scratch tree first; the component's tree changes only once the
    // whole file was read.
    TFscSPEDPisCofins rascunho;
    // Reading can depend on the layout version, as in ComAjustesBase, so the scratch tree starts
    // with the component's version.
    rascunho.Bloco_0.Registro0000->COD_VER = FscSpedPisCofins->Bloco_0.Registro0000->COD_VER;
    std::vector<std::string> singulares;
    TLeitorArquivoEfd leitor(Arquivo);
    std::string linha, codigo;
    // An exception in this loop leaves the component as it was, since only rascunho has been
    // written to.
    while (leitor.ProximaLinha(linha)) {
        bool lido = ImportarLinha(rascunho, linha, leitor.NumeroLinha(), &codigo);
        // Only records really read are noted, each once; an ignored line must not make
        // AnexarArvore copy default values over the component's.
        if (lido && singular(codigo) && std::find(singulares.begin(), singulares.end(), codigo) == singulares.end())
            singulares.push_back(codigo);
        // The file's closing record ends the import, and whatever follows it is not read. The code
        // is tested and not lido, which is false for block 9.
        if (codigo.size() == 4 && std::memcmp(codigo.data(), "9999", 4) == 0)
            break;
    }
    efd::AnexarArvore(*FscSpedPisCofins, rascunho, singulares);
}

// ------------------------------------------------------------------------------------------
// Joining a scratch tree

namespace {
// A template because M200 and M600 are different types with the same field names. Fields are
// copied one by one so that the lists inside the record, joined separately, are not replaced.
template <class M>
void copiarCampos(M& d, const M& o)
{
    d.VL_TOT_CONT_NC_PER = o.VL_TOT_CONT_NC_PER;
    d.VL_TOT_CRED_DESC = o.VL_TOT_CRED_DESC;
    d.VL_TOT_CRED_DESC_ANT = o.VL_TOT_CRED_DESC_ANT;
    d.VL_TOT_CONT_NC_DEV = o.VL_TOT_CONT_NC_DEV;
    d.VL_RET_NC = o.VL_RET_NC;
    d.VL_OUT_DED_NC = o.VL_OUT_DED_NC;
    d.VL_CONT_NC_REC = o.VL_CONT_NC_REC;
    d.VL_TOT_CONT_CUM_PER = o.VL_TOT_CONT_CUM_PER;
    d.VL_RET_CUM = o.VL_RET_CUM;
    d.VL_OUT_DED_CUM = o.VL_OUT_DED_CUM;
    d.VL_CONT_CUM_REC = o.VL_CONT_CUM_REC;
    d.VL_TOT_CONT_REC = o.VL_TOT_CONT_REC;
}
} // namespace

// Joins tree o to d. Lists are handed over with MoverDe, while single records replace d's values
// only when their code is in singulares, so a file without them keeps what d had. o gives up its
// contents and should not be used as a full tree afterwards.
void efd::AnexarArvore(TFscSPEDPisCofins& d, TFscSPEDPisCofins& o, const std::vector<std::string>& singulares)
{
    auto visto = [&](const char* c) { return std::find(singulares.begin(), singulares.end(), c) != singulares.end(); };

    // Block 0
    if (visto("0000"))
        *d.Bloco_0.Registro0000 = std::move(*o.Bloco_0.Registro0000);
    TRegistro0001& d0 = *d.Bloco_0.Registro0001;
    TRegistro0001& o0 = *o.Bloco_0.Registro0001;
    if (visto("0001"))
        d0.IND_MOV = o0.IND_MOV;
    d0.Registro0035.MoverDe(o0.Registro0035);
    d0.Registro0100.MoverDe(o0.Registro0100);
    if (visto("0110")) {
        // Copied field by field because 0110 also holds 0111: assigning the whole record would
        // replace that child even when the file did not have it.
        d0.Registro0110.COD_INC_TRIB = o0.Registro0110.COD_INC_TRIB;
        d0.Registro0110.IND_APRO_CRED = o0.Registro0110.IND_APRO_CRED;
        d0.Registro0110.COD_TIPO_CONT = o0.Registro0110.COD_TIPO_CONT;
        d0.Registro0110.IND_REG_CUM = o0.Registro0110.IND_REG_CUM;
    }
    if (visto("0111"))
        d0.Registro0110.Registro0111 = o0.Registro0110.Registro0111;
    d0.Registro0120.MoverDe(o0.Registro0120);
    d0.Registro0140.MoverDe(o0.Registro0140);
    d0.Registro0500.MoverDe(o0.Registro0500);
    d0.Registro0600.MoverDe(o0.Registro0600);
    // Optional record: d keeps its own unless the file brought one.
    if (o0.Registro0900)
        d0.Registro0900 = std::move(o0.Registro0900);

    // Blocks A, C, D, F, I, P and 1
    auto abertura = [&](const char* codigo, auto& dr, auto& orr) {
        if (visto(codigo))
            dr.IND_MOV = orr.IND_MOV;
    };
    abertura("A001", *d.Bloco_A.RegistroA001, *o.Bloco_A.RegistroA001);
    d.Bloco_A.RegistroA001->RegistroA010.MoverDe(o.Bloco_A.RegistroA001->RegistroA010);
    abertura("C001", *d.Bloco_C.RegistroC001, *o.Bloco_C.RegistroC001);
    d.Bloco_C.RegistroC001->RegistroC010.MoverDe(o.Bloco_C.RegistroC001->RegistroC010);
    abertura("D001", *d.Bloco_D.RegistroD001, *o.Bloco_D.RegistroD001);
    d.Bloco_D.RegistroD001->RegistroD010.MoverDe(o.Bloco_D.RegistroD001->RegistroD010);
    abertura("F001", *d.Bloco_F.RegistroF001, *o.Bloco_F.RegistroF001);
    d.Bloco_F.RegistroF001->RegistroF010.MoverDe(o.Bloco_F.RegistroF001->RegistroF010);
    abertura("I001", *d.Bloco_I.RegistroI001, *o.Bloco_I.RegistroI001);
    d.Bloco_I.RegistroI001->RegistroI010.MoverDe(o.Bloco_I.RegistroI001->RegistroI010);
    abertura("P001", *d.Bloco_P.RegistroP001, *o.Bloco_P.RegistroP001);
    d.Bloco_P.RegistroP001->RegistroP010.MoverDe(o.Bloco_P.RegistroP001->RegistroP010);
    d.Bloco_P.RegistroP001->RegistroP200.MoverDe(o.Bloco_P.RegistroP001->RegistroP200);
    abertura("1001", *d.Bloco_1.Registro1001, *o.Bloco_1.Registro1001);
    TRegistro1001& d1 = *d.Bloco_1.Registro1001;
    TRegistro1001& o1 = *o.Bloco_1.Registro1001;
    d1.Registro1010.MoverDe(o1.Registro1010);
    d1.Registro1020.MoverDe(o1.Registro1020);
    d1.Registro1050.MoverDe(o1.Registro1050);
    d1.Registro1100.MoverDe(o1.Registro1100);
    d1.Registro1200.MoverDe(o1.Registro1200);
    d1.Registro1300.MoverDe(o1.Registro1300);
    d1.Registro1500.MoverDe(o1.Registro1500);
    d1.Registro1600.MoverDe(o1.Registro1600);
    d1.Registro1700.MoverDe(o1.Registro1700);
    d1.Registro1800.MoverDe(o1.Registro1800);
    d1.Registro1900.MoverDe(o1.Registro1900);

    // Block M
    abertura("M001", *d.Bloco_M.RegistroM001, *o.Bloco_M.RegistroM001);
    TRegistroM001& dm = *d.Bloco_M.RegistroM001;
    TRegistroM001& om = *o.Bloco_M.RegistroM001;
    dm.RegistroM100.MoverDe(om.RegistroM100);
    // The child lists are joined whether or not an M200 line was seen; only the record's own
    // totals depend on it. The same holds for M600 below.
    dm.RegistroM200.RegistroM205.MoverDe(om.RegistroM200.RegistroM205);
    dm.RegistroM200.RegistroM210.MoverDe(om.RegistroM200.RegistroM210);
    if (visto("M200"))
        copiarCampos(dm.RegistroM200, om.RegistroM200);
    dm.RegistroM300.MoverDe(om.RegistroM300);
    if (visto("M350"))
        dm.RegistroM350 = om.RegistroM350;
    dm.RegistroM400.MoverDe(om.RegistroM400);
    dm.RegistroM500.MoverDe(om.RegistroM500);
    dm.RegistroM600.RegistroM605.MoverDe(om.RegistroM600.RegistroM605);
    dm.RegistroM600.RegistroM610.MoverDe(om.RegistroM600.RegistroM610);
    if (visto("M600"))
        copiarCampos(dm.RegistroM600, om.RegistroM600);
    dm.RegistroM700.MoverDe(om.RegistroM700);
    dm.RegistroM800.MoverDe(om.RegistroM800);
}
