#include "efd_txt.h"

#include "encoding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

const char* const kSemValorNumerico = "Parâmetro \"Value\" não possui um valor numérico.";

bool ehBranco(unsigned char c) { return c <= ' '; }

// A decimal number as text: sign, integer digits, fraction digits.
struct Decimal {
    bool negativo = false;
    std::string inteiro = "0";
    std::string fracao;

    static Decimal deDouble(double valor)
    {
        if (!std::isfinite(valor))
            throw EFscTXTClassErro(kSemValorNumerico);
        // The shortest text that reads back as the same double: 2.675 stays "2.675".
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed);
        std::string s(buf, res.ptr);
        Decimal d;
        if (!s.empty() && s[0] == '-') {
            d.negativo = true;
            s.erase(0, 1);
        }
        auto ponto = s.find('.');
        d.inteiro = s.substr(0, ponto);
        if (ponto != std::string::npos)
            d.fracao = s.substr(ponto + 1);
        return d;
    }

    static Decimal deCurrency(Currency valor)
    {
        int64_t raw = valor.raw();
        Decimal d;
        d.negativo = raw < 0;
        // Magnitude without overflow for INT64_MIN.
        uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        d.inteiro = std::to_string(mag / 10000);
        std::string f = std::to_string(mag % 10000);
        d.fracao = std::string(4 - f.size(), '0') + f;
        return d;
    }

    // Rounds to `casas` decimals; halves away from zero, or to even when paraPar.
    void arredondar(int casas, bool paraPar)
    {
        if (static_cast<int>(fracao.size()) <= casas) {
            fracao.append(casas - fracao.size(), '0');
            return;
        }
        char primeiro = fracao[casas];
        bool restoAlemMetade = fracao.find_first_not_of('0', casas + 1) != std::string::npos;
        fracao.resize(casas);
        bool sobe;
        if (primeiro > '5')
            sobe = true;
        else if (primeiro < '5')
            sobe = false;
        else if (restoAlemMetade || !paraPar)
            sobe = true;
        else {
            char ultimo = casas > 0 ? fracao.back() : inteiro.back();
            sobe = (ultimo - '0') % 2 == 1;
        }
        if (!sobe)
            return;
        std::string todos = inteiro + fracao;
        int i = static_cast<int>(todos.size()) - 1;
        while (i >= 0 && todos[i] == '9')
            todos[i--] = '0';
        if (i < 0)
            todos.insert(todos.begin(), '1');
        else
            ++todos[i];
        inteiro = todos.substr(0, todos.size() - casas);
        fracao = todos.substr(todos.size() - casas);
    }

    std::string texto() const
    {
        std::string in = inteiro;
        auto nz = in.find_first_not_of('0');
        in = nz == std::string::npos ? "0" : in.substr(nz);
        bool zero = in == "0" && fracao.find_first_not_of('0') == std::string::npos;
        std::string s = (negativo && !zero) ? "-" : "";
        s += in;
        if (!fracao.empty())
            s += "," + fracao;
        return s;
    }
};

} // namespace

namespace efd {

std::string FormatarDecimal(Currency valor, int casas)
{
    Decimal d = Decimal::deCurrency(valor);
    d.arredondar(casas, false);
    return d.texto();
}

std::string FormatarDecimal(double valor, int casas)
{
    Decimal d = Decimal::deDouble(valor);
    d.arredondar(casas, false);
    return d.texto();
}

std::string FormatarMascara(double valor, int casas)
{
    Decimal d = Decimal::deDouble(valor);
    if (casas < 4)
        d.arredondar(4, true);
    d.arredondar(casas, false);
    return d.texto();
}

std::string FormatarData(TDateTime data)
{
    if (data == 0)
        return {};
    qv::DateParts p = qv::decodeDate(data);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", p.day, p.month, p.year);
    return buf;
}

std::string Trim(const std::string& texto)
{
    std::size_t ini = 0, fim = texto.size();
    while (ini < fim && ehBranco(static_cast<unsigned char>(texto[ini])))
        ++ini;
    while (fim > ini && ehBranco(static_cast<unsigned char>(texto[fim - 1])))
        --fim;
    return texto.substr(ini, fim - ini);
}

namespace {
// Number of characters of a UTF-8 text and the byte offset of its n-th character.
std::size_t contarCaracteres(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}
std::size_t offsetCaractere(const std::string& s, std::size_t n)
{
    std::size_t i = 0, vistos = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (vistos == n)
                return i;
            ++vistos;
        }
    }
    return s.size();
}
} // namespace

std::string PreencherZeros(const std::string& texto, int largura)
{
    std::size_t n = contarCaracteres(texto);
    if (n >= static_cast<std::size_t>(largura))
        return texto.substr(0, offsetCaractere(texto, largura));
    return std::string(largura - n, '0') + texto;
}

namespace {
std::string soDigitos(const std::string& s, bool& outro)
{
    std::string d;
    outro = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            d.push_back(c);
        else if (c != '.' && c != '/' && c != '-')
            outro = true;
    }
    return d;
}
int digitoMod11(const std::string& base, const int* pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < base.size(); ++i)
        soma += (base[i] - '0') * pesos[i];
    int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}
} // namespace

bool ChecarCNPJ(const std::string& cnpj)
{
    if (cnpj.empty())
        return true;
    bool outro;
    std::string d = soDigitos(cnpj, outro);
    if (outro || d.size() != 14)
        return false;
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoMod11(d.substr(0, 12), p1) == d[12] - '0' &&
           digitoMod11(d.substr(0, 13), p2) == d[13] - '0';
}

bool ChecarCPF(const std::string& cpf)
{
    if (cpf.empty())
        return true;
    bool outro;
    std::string d = soDigitos(cpf, outro);
    if (outro || d.size() != 11)
        return false;
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoMod11(d.substr(0, 9), p1) == d[9] - '0' &&
           digitoMod11(d.substr(0, 10), p2) == d[10] - '0';
}

bool ChecarUF(const std::string& uf)
{
    static const char* const ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                      "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                      "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    std::string u = Trim(uf);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    for (const char* x : ufs)
        if (u == x)
            return true;
    return false;
}

bool ChecarCodGenero(const std::string& codigo)
{
    return codigo.size() == 2 && codigo[0] >= '0' && codigo[0] <= '9' && codigo[1] >= '0' &&
           codigo[1] <= '9';
}

bool ChecarCodMunicipio(int codigo)
{
    // Without the official table at hand: seven digits, a state prefix of the federation
    // (or 9999999, abroad) and the check digit of the municipality code (weights 1,2,1,2,1,2;
    // digits of each product summed; 10 minus the sum modulo 10).
    if (codigo == 9999999)
        return true;
    if (codigo < 1000000 || codigo > 9999999)
        return false;
    static const int ufs[] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                              28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
    int uf = codigo / 100000;
    bool ufOk = false;
    for (int u : ufs)
        ufOk = ufOk || u == uf;
    if (!ufOk)
        return false;
    std::string s = std::to_string(codigo);
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        int p = (s[i] - '0') * (i % 2 == 0 ? 1 : 2);
        soma += p / 10 + p % 10;
    }
    int dv = (10 - soma % 10) % 10;
    return dv == s[6] - '0';
}

} // namespace efd

// ------------------------------------------------------------------------------- LinhaEfd

LinhaEfd::LinhaEfd(const TFscTXTClass& dono, const char* registro) : dono_(dono)
{
    texto_.reserve(128);
    texto_ += dono_.Delimitador;
    texto_ += registro;
}

void LinhaEfd::Campo(const std::string& texto)
{
    texto_ += dono_.Delimitador;
    texto_ += texto;
}

void LinhaEfd::CampoVazio() { texto_ += dono_.Delimitador; }

void LinhaEfd::C(const std::string& texto)
{
    std::string t = texto;
    if (dono_.ReplaceDelimitador && !dono_.Delimitador.empty()) {
        std::string::size_type p;
        while ((p = t.find(dono_.Delimitador)) != std::string::npos)
            t.erase(p, dono_.Delimitador.size());
    }
    Campo(dono_.TrimString ? efd::Trim(t) : t);
}

void LinhaEfd::C(const std::string& texto, int largura)
{
    std::string t = dono_.TrimString ? efd::Trim(texto) : texto;
    Campo(efd::PreencherZeros(t, largura));
}

void LinhaEfd::Cq(const std::string& texto, int largura)
{
    if (texto.empty())
        CampoVazio();
    else
        C(texto, largura);
}

void LinhaEfd::N(long long valor, int largura)
{
    std::string s = std::to_string(valor);
    Campo(largura > 0 ? efd::PreencherZeros(s, largura) : s);
}

void LinhaEfd::Nq(long long valor, int largura)
{
    if (valor == 0)
        CampoVazio();
    else
        N(valor, largura);
}

void LinhaEfd::V(Currency valor, int casas, Vazio vazio)
{
    if (vazio == Vazio::VazioSeZero && valor == Currency(0))
        return CampoVazio();
    Campo(efd::FormatarDecimal(valor, casas < 0 ? dono_.CasasMascara() : casas));
}

void LinhaEfd::V(double valor, int casas, Vazio vazio)
{
    if (vazio == Vazio::VazioSeZero && valor == 0)
        return CampoVazio();
    Campo(casas < 0 ? efd::FormatarMascara(valor, dono_.CasasMascara())
                    : efd::FormatarDecimal(valor, casas));
}

void LinhaEfd::V(const NumeroOpcional& valor, int casas, Vazio vazio)
{
    if (!valor) {
        if (vazio == Vazio::Sempre)
            return V(0.0, casas, vazio);
        return CampoVazio();
    }
    V(*valor, casas, vazio);
}

void LinhaEfd::D(TDateTime data) { Campo(efd::FormatarData(data)); }

// ------------------------------------------------------------------------------- TFscTXTClass

TFscTXTClass::TFscTXTClass() = default;

int TFscTXTClass::CasasMascara() const
{
    auto p = CurMascara.find('.');
    if (p == std::string::npos)
        return 0;
    return static_cast<int>(CurMascara.size() - p - 1);
}

int TFscTXTClass::Add(const LinhaEfd& linha) { return Add(linha.texto(), true); }

int TFscTXTClass::Add(std::string linha, bool addDelimiter)
{
    if (TrimString)
        linha = efd::Trim(linha);
    if (linha.empty())
        return -1;
    if (addDelimiter)
        linha += Delimitador;
    Conteudo.push_back(std::move(linha));
    int indice = static_cast<int>(Conteudo.size()) - 1;
    if (linhasBuffer_ > 0 && static_cast<int>(Conteudo.size()) >= linhasBuffer_)
        WriteBuffer();
    return indice;
}

void TFscTXTClass::Check(bool condicao, const std::string& mensagem,
                         const std::vector<std::string>& args)
{
    if (condicao)
        return;
    std::string msg;
    std::size_t arg = 0;
    for (std::size_t i = 0; i < mensagem.size(); ++i) {
        if (mensagem[i] == '%' && i + 1 < mensagem.size() && mensagem[i + 1] == 's') {
            msg += arg < args.size() ? args[arg] : std::string();
            ++arg;
            ++i;
        } else {
            msg.push_back(mensagem[i]);
        }
    }
    if (OnError)
        OnError(msg);
}

void TFscTXTClass::WriteBuffer()
{
    if (nomeArquivo_.empty())
        throw EFscTXTClassErro("\"NomeArquivo\" não especificado");
    std::string bytes;
    std::size_t total = 0;
    for (const auto& l : Conteudo)
        total += l.size() + 2;
    bytes.reserve(total);
    for (const auto& l : Conteudo) {
        bytes += qv::utf8ToCp1252(l);
        bytes += "\r\n";
    }
    std::FILE* f = std::fopen(nomeArquivo_.c_str(), "ab");
    if (!f)
        throw std::runtime_error("Não foi possível abrir o arquivo \"" + nomeArquivo_ + "\" para gravação");
    std::size_t gravados = std::fwrite(bytes.data(), 1, bytes.size(), f);
    bool erro = gravados != bytes.size();
    erro = (std::fclose(f) != 0) || erro;
    if (erro)
        throw std::runtime_error("Falha ao gravar o arquivo \"" + nomeArquivo_ + "\"");
    Conteudo.clear();
}

void TFscTXTClass::Reset()
{
    Conteudo.clear();
    if (!nomeArquivo_.empty()) {
        std::error_code ec;
        std::filesystem::remove(nomeArquivo_, ec);
    }
}
