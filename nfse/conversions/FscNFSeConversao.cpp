#include "FscNFSeConversao.h"

#include "FscNFSeConversaoApoio.h"
#include "encoding.h"
#include "paths.h"
#include "text.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>
#include <fstream>
#include <limits>
#include <sstream>

namespace nfse {

std::string_view RecursoMunicipiosIBGE();

namespace {

struct MunicipioIBGE {
    int codigo;
    std::string_view uf, nome;
};

// The embedded table as sorted rows, parsed once (the views point into the embedded text).
const std::vector<MunicipioIBGE>& TabelaMunicipios()
{
    static const std::vector<MunicipioIBGE> tabela = [] {
        std::vector<MunicipioIBGE> t;
        std::string_view texto = RecursoMunicipiosIBGE();
        while (!texto.empty()) {
            std::size_t fim = texto.find('\n');
            std::string_view linha = texto.substr(0, fim);
            texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
            if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
            if (linha.empty() || linha.front() == '#') continue;
            std::size_t a = linha.find(';'), b = a == std::string_view::npos ? a : linha.find(';', a + 1);
            if (b == std::string_view::npos) continue;
            MunicipioIBGE m{};
            if (std::from_chars(linha.data(), linha.data() + a, m.codigo).ec != std::errc()) continue;
            m.uf = linha.substr(a + 1, b - a - 1);
            m.nome = linha.substr(b + 1);
            t.push_back(m);
        }
        std::sort(t.begin(), t.end(), [](const MunicipioIBGE& x, const MunicipioIBGE& y) { return x.codigo < y.codigo; });
        return t;
    }();
    return tabela;
}

} // namespace

bool ObterMunicipioIBGE(int codigoIBGE, std::string& uf, std::string& nome)
{
    uf.clear();
    nome.clear();
    const auto& t = TabelaMunicipios();
    auto it = std::lower_bound(t.begin(), t.end(), codigoIBGE,
                               [](const MunicipioIBGE& m, int c) { return m.codigo < c; });
    if (it == t.end() || it->codigo != codigoIBGE) return false;
    uf = it->uf;
    nome = it->nome;
    return true;
}

// ------------------------------------------------------------------ helpers of the tables

void GerarErroValorInvalido(std::string_view tipo, std::string_view texto, bool semAcento)
{
    if (!semAcento) dfe::GerarErroValorInvalido(tipo, texto);
    throw dfe::EFscException("Valor string invalido para " + std::string(tipo) + ": " + std::string(texto));
}

void GerarErroValorSemCodigo(std::string_view tipo, std::string_view membro)
{
    throw dfe::EFscException("Valor inválido para " + std::string(tipo) + ": " + std::string(membro));
}

std::string AparaBrancos(std::string_view s) { return qv::trim(s); }

bool SoBrancos(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > 0x20) return false;
    return true;
}

// ------------------------------------------------------------------ provider name

namespace {

bool mesmoNomeProvedor(std::string_view membro, std::string_view nome)
{
    // membro = "pro" + nome, ASCII letter case ignored.
    if (membro.size() != nome.size() + 3) return false;
    auto baixa = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < membro.size(); ++i) {
        char n = i < 3 ? "pro"[i] : nome[i - 3];
        if (baixa(membro[i]) != baixa(n)) return false;
    }
    return true;
}

} // namespace

TnfseProvedor StrToProvedor(std::string_view nome)
{
    for (int i = 0; i < InfoEnumerado<TnfseProvedor>::Quantidade; ++i) {
        auto valor = static_cast<TnfseProvedor>(i);
        if (mesmoNomeProvedor(NomeValor(valor), nome)) return valor;
    }
    return TnfseProvedor::proNenhum;
}

// ------------------------------------------------------------------ NFS-e key

namespace {

// Decimal, left-padded with '0' to the width and cut to its first `largura` characters.
std::string zerosAEsquerda(int64_t valor, std::size_t largura)
{
    std::string s = std::to_string(valor);
    if (s.size() < largura) s.insert(0, largura - s.size(), '0');
    return s.substr(0, largura);
}

} // namespace

std::string GerarChaveNFSe(int cUF, std::string_view cnpj, int modelo, TDateTime dhEmissao, int64_t numero)
{
    qv::DateParts d = qv::decodeDate(dhEmissao);
    std::string chave = zerosAEsquerda(cUF, 2);
    chave += zerosAEsquerda(d.year % 100, 2);
    chave += zerosAEsquerda(d.month, 2);
    chave += cnpj;
    chave += zerosAEsquerda(modelo, 2);
    chave += zerosAEsquerda(numero, 15);
    return chave;
}

// ------------------------------------------------------------------ external service table

namespace {

std::string utf16ParaUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        char32_t u = bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            auto c0 = static_cast<unsigned char>(bytes[i + 2]), c1 = static_cast<unsigned char>(bytes[i + 3]);
            char32_t l = bigEndian ? (c0 << 8 | c1) : (c1 << 8 | c0);
            if (l >= 0xDC00 && l <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
                i += 2;
            }
        }
        qv::appendUtf8(out, u);
    }
    return out;
}

// The file's text as UTF-8: a byte-order signature selects UTF-8 or UTF-16; without one, valid
// UTF-8 stays as it is and anything else is read as Windows-1252.
std::string textoUtf8(const std::string& bytes)
{
    std::string_view v(bytes);
    if (v.substr(0, 3) == "\xEF\xBB\xBF") return std::string(v.substr(3));
    if (v.substr(0, 2) == "\xFF\xFE") return utf16ParaUtf8(v.substr(2), false);
    if (v.substr(0, 2) == "\xFE\xFF") return utf16ParaUtf8(v.substr(2), true);
    if (qv::isValidUtf8(v)) return bytes;
    return qv::cp1252ToUtf8(v);
}

} // namespace

std::string ObterDescricaoServicoExt(std::string_view codigo)
{
    if (codigo.empty()) return {};
    auto arquivo = qv::paths::findDataFile("TabServicos.txt");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(arquivo, ec)) return {};

    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << in.rdbuf();
    if (!in || in.bad())
        throw dfe::EFscException("Não foi possível ler o arquivo " + arquivo.string());
    const std::string texto = textoUtf8(conteudo.str());

    std::string_view resto(texto);
    while (!resto.empty()) {
        std::size_t fim = resto.find_first_of("\r\n");
        std::string_view linha = resto.substr(0, fim);
        if (fim == std::string_view::npos) {
            resto = {};
        } else {
            std::size_t pular = (resto[fim] == '\r' && fim + 1 < resto.size() && resto[fim + 1] == '\n') ? 2 : 1;
            resto.remove_prefix(fim + pular);
        }
        std::size_t pos = linha.find(codigo);
        if (pos == std::string_view::npos) continue;
        std::string semCodigo(linha.substr(0, pos));
        semCodigo += linha.substr(pos + codigo.size());
        std::string descricao = qv::trim(semCodigo);
        if (!descricao.empty()) return descricao;
    }
    return {};
}

// ------------------------------------------------------------------ municipal code

namespace {

int digitoHex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading blanks (U+0020 only), an optional sign, then decimal digits or "$", "x", "X", "0x",
// "0X" and hexadecimal digits, and nothing after. Decimal must fit a signed 64-bit integer;
// hexadecimal is 64-bit two's complement with at most 16 significant digits.
bool lerInteiro64(std::string_view s, int64_t& valor)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negativo = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negativo = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size()) return false;

    uint64_t u = 0;
    if (hex) {
        int significativos = 0;
        for (; i < s.size(); ++i) {
            int d = digitoHex(s[i]);
            if (d < 0) return false;
            if ((u != 0 || d != 0) && ++significativos > 16) return false;
            u = u << 4 | static_cast<uint64_t>(d);
        }
        valor = static_cast<int64_t>(negativo ? 0 - u : u);
        return true;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        auto d = static_cast<uint64_t>(s[i] - '0');
        if (u > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
        u = u * 10 + d;
    }
    constexpr uint64_t limite = uint64_t{1} << 63;
    if (negativo ? u > limite : u >= limite) return false;
    valor = static_cast<int64_t>(negativo ? 0 - u : u);
    return true;
}

} // namespace

std::string CodMunicipioToCodIBGE(std::string_view codigo)
{
    uint32_t chave = 0;
    if (!codigo.empty() && codigo.size() <= 4 &&
        std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        for (char c : codigo) chave = chave * 10 + static_cast<uint32_t>(c - '0');   // the usual form
    } else {
        int64_t numero = 0;
        if (!lerInteiro64(codigo, numero)) numero = 0;
        chave = static_cast<uint32_t>(static_cast<uint64_t>(numero));
    }
    int32_t ibge = chave < TabelaTomIbge.size() ? TabelaTomIbge[chave] : -1;
    if (ibge < 1000000 || ibge > 9999999) return "-1";
    char digitos[7];
    for (int i = 6; i >= 0; --i, ibge /= 10) digitos[i] = static_cast<char>('0' + ibge % 10);
    return std::string(digitos, 7);
}

// ------------------------------------------------------------------ countries

std::string CodigoPaisToSiglaISO(int codigoPais)
{
    for (const auto& p : TabelaPaisesBacen)
        if (p.Codigo == codigoPais) return std::string(p.Sigla);
    return {};
}

std::string CodigoPaisToNomePais(int codigoPais)
{
    for (const auto& p : TabelaPaisesBacen)
        if (p.Codigo == codigoPais) return std::string(p.Nome);
    return {};
}

int SiglaISOToCodigoPais(std::string_view sigla)
{
    for (const auto& p : TabelaPaisesISO)
        if (p.Sigla == sigla) return p.CodigoPais;
    return 0;
}

int CodigoISOToCodigoPais(int codigoISO)
{
    for (const auto& p : TabelaPaisesISO)
        if (p.CodigoISO == codigoISO) return p.CodigoPais;
    return 0;
}

} // namespace nfse
