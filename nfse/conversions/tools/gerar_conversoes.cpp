// Build step: turns the checked-in code tables of the service invoice into C++.
//
// Usage: gerar_conversoes <conversoes.tsv> <paises.tsv> <tom_ibge.csv> <tom_ibge_estados.csv>
//                         <saida.h> <saida.cpp>
//
// Fails (exit 1, message naming the file and line) on any malformed row, so a bad edit of a table
// stops the build instead of shipping a broken conversion. The row formats are described at the
// top of each table file.
#include "codegen.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Erro {
    std::string texto;
};

[[noreturn]] void falhar(const std::string& arquivo, int linha, const std::string& msg)
{
    throw Erro{arquivo + ":" + std::to_string(linha) + ": " + msg};
}

std::vector<std::string> dividir(const std::string& linha, char sep) { return qv::codegen::splitFields(linha, sep); }

std::string literal(const std::string& s) { return qv::codegen::cppStringLiteral(s); }

bool identificador(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool inteiro(const std::string& s, long long& v) { return qv::codegen::parseInteger(s, v); }

bool valido_utf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 99;
        if (n == 99) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// Lines of a file with their numbers, comments ('#') and blank lines left out; each must be UTF-8.
std::vector<std::pair<int, std::string>> linhas(const std::string& arquivo)
{
    std::vector<std::pair<int, std::string>> r;
    try {
        r = qv::codegen::readTableLines(arquivo);
    } catch (const std::runtime_error& e) {
        throw Erro{e.what()};
    }
    for (auto& [n, l] : r)
        if (!valido_utf8(l)) falhar(arquivo, n, "not UTF-8");
    return r;
}

// ------------------------------------------------------------------ enumerations

struct Linha {
    std::string membro, codigo, legenda;
    int linha;
};

struct Tipo {
    std::string nome, forma, decodificar, codificar, descrever;
    int linha = 0;
    int membrosEsperados = -1;
    std::vector<std::pair<std::string, int>> ordinais;
    bool aparar = false, semAcento = false, codificarLevanta = false;
    bool declaraEnum = true;   // "tipo" declares the enumeration; "tabela" converts a declared one
    std::string vazioAparado, vazio, legendaPadrao, sufixo;
    std::vector<Linha> linhas;
    std::vector<std::string> membros;   // in ordinal order
};

int ordinal(const Tipo& t, const std::string& membro)
{
    auto it = std::find(t.membros.begin(), t.membros.end(), membro);
    return it == t.membros.end() ? -1 : static_cast<int>(it - t.membros.begin());
}

std::vector<Tipo> lerConversoes(const std::string& arquivo)
{
    std::vector<Tipo> tipos;
    std::map<std::string, std::size_t> porNome;
    std::set<std::string> funcoes;
    auto funcao = [&](const std::string& nome, int n) {
        if (nome == "-") return;
        if (!identificador(nome)) falhar(arquivo, n, "bad function name '" + nome + "'");
        if (!funcoes.insert(nome).second) falhar(arquivo, n, "function '" + nome + "' declared twice");
    };
    for (auto& [n, l] : linhas(arquivo)) {
        auto c = dividir(l, '\t');
        if (c[0] == "tipo" || c[0] == "tabela") {
            if (c.size() < 6 || c.size() > 7) falhar(arquivo, n, "a '" + c[0] + "' row has 6 or 7 columns");
            Tipo t;
            t.declaraEnum = c[0] == "tipo";
            t.nome = c[1];
            t.forma = c[2];
            t.decodificar = c[3];
            t.codificar = c[4];
            t.descrever = c[5];
            t.linha = n;
            if (!identificador(t.nome)) falhar(arquivo, n, "bad enumeration name '" + t.nome + "'");
            if (t.declaraEnum) {
                if (porNome.count(t.nome)) falhar(arquivo, n, "enumeration '" + t.nome + "' declared twice");
                if (t.forma != "pares" && t.forma != "vetor" && t.forma != "enum" && t.forma != "inteiro")
                    falhar(arquivo, n, "unknown shape '" + t.forma + "'");
            } else {
                auto e = porNome.find(t.nome);
                if (e == porNome.end() || tipos[e->second].forma == "inteiro")
                    falhar(arquivo, n, "a table converts an enumeration declared above, not '" + t.nome + "'");
                if (t.forma != "pares" && t.forma != "vetor" && t.forma != "legendas")
                    falhar(arquivo, n, "a table's shape is pares, vetor or legendas, not '" + t.forma + "'");
                if (t.forma == "legendas" && (t.decodificar != "-" || t.codificar != "-" || t.descrever == "-"))
                    falhar(arquivo, n, "a 'legendas' table has a caption function only");
                t.membros = tipos[e->second].membros;
                t.sufixo = "_" + std::to_string(tipos.size());
            }
            funcao(t.decodificar, n);
            funcao(t.codificar, n);
            funcao(t.descrever, n);
            if ((t.forma == "enum" || t.forma == "inteiro") && t.decodificar != "-")
                falhar(arquivo, n, "shape '" + t.forma + "' has no decoder");
            if ((t.forma == "enum" || t.forma == "inteiro") && t.codificar != "-")
                falhar(arquivo, n, "shape '" + t.forma + "' has no encoder");
            if (t.forma == "enum" && t.descrever != "-") falhar(arquivo, n, "shape 'enum' has no captions");
            if (c.size() == 7) {
                std::istringstream regras(c[6]);
                std::string r;
                while (regras >> r) {
                    auto igual = r.find('=');
                    std::string chave = r.substr(0, igual), valor = igual == std::string::npos ? "" : r.substr(igual + 1);
                    long long v = 0;
                    if (chave == "membros" && inteiro(valor, v) && v > 0) {
                        t.membrosEsperados = static_cast<int>(v);
                    } else if (chave == "ordinal" && valor.find(':') != std::string::npos &&
                               inteiro(valor.substr(valor.find(':') + 1), v) && v >= 0) {
                        t.ordinais.emplace_back(valor.substr(0, valor.find(':')), static_cast<int>(v));
                    } else if (r == "aparar") {
                        t.aparar = true;
                    } else if (r == "sem_acento") {
                        t.semAcento = true;
                    } else if (chave == "vazio_aparado" && identificador(valor)) {
                        t.vazioAparado = valor;
                    } else if (chave == "vazio" && identificador(valor)) {
                        t.vazio = valor;
                    } else if (r == "codificar_levanta") {
                        t.codificarLevanta = true;
                    } else if (chave == "legenda_padrao" && igual != std::string::npos) {
                        t.legendaPadrao = valor;
                    } else {
                        falhar(arquivo, n, "unknown or malformed rule '" + r + "'");
                    }
                }
            }
            if ((t.aparar || !t.vazioAparado.empty()) && t.decodificar == "-")
                falhar(arquivo, n, "a trimming rule needs a decoder");
            if (t.semAcento && t.forma != "vetor") falhar(arquivo, n, "'sem_acento' applies to code arrays");
            if (!t.vazio.empty() && t.forma != "pares") falhar(arquivo, n, "'vazio' applies to paired tables");
            if (t.codificarLevanta && (t.forma != "pares" || t.codificar == "-"))
                falhar(arquivo, n, "'codificar_levanta' needs a paired table's encoder");
            if (t.declaraEnum) porNome[t.nome] = tipos.size();
            tipos.push_back(std::move(t));
        } else if (c[0] == "valor" || c[0] == "par") {
            if (c.size() < 4 || c.size() > 5) falhar(arquivo, n, "a '" + c[0] + "' row has 4 or 5 columns");
            if (tipos.empty() || tipos.back().nome != c[1] || tipos.back().declaraEnum != (c[0] == "valor"))
                falhar(arquivo, n, "rows of '" + c[1] + "' must follow its '" + (c[0] == "valor" ? "tipo" : "tabela") + "' row");
            Tipo& t = tipos.back();
            Linha lin{c[2], c[3], c.size() == 5 ? c[4] : "", n};
            if (t.forma == "inteiro") {
                long long v = 0;
                if (!inteiro(lin.membro, v)) falhar(arquivo, n, "an integer code is expected, not '" + lin.membro + "'");
                if (!lin.codigo.empty()) falhar(arquivo, n, "an integer row has its code in the member column");
                for (auto& o : t.linhas)
                    if (o.membro == lin.membro) falhar(arquivo, n, "code " + lin.membro + " twice");
            } else {
                if (!identificador(lin.membro)) falhar(arquivo, n, "bad member name '" + lin.membro + "'");
                bool novo = ordinal(t, lin.membro) < 0;
                if (novo && !t.declaraEnum) falhar(arquivo, n, "'" + lin.membro + "' is no member of '" + t.nome + "'");
                if (!t.declaraEnum && t.forma == "vetor") {
                    std::size_t esperado = t.linhas.size();
                    if (esperado >= t.membros.size() || t.membros[esperado] != lin.membro)
                        falhar(arquivo, n, "a code array holds every member once, in ordinal order");
                } else if (!t.declaraEnum && t.forma == "legendas") {
                    for (auto& o : t.linhas)
                        if (o.membro == lin.membro) falhar(arquivo, n, "member '" + lin.membro + "' twice");
                    if (!lin.codigo.empty()) falhar(arquivo, n, "a 'legendas' row holds a caption only");
                } else if (!novo && t.forma != "pares")
                    falhar(arquivo, n, "member '" + lin.membro + "' twice (only paired tables repeat a member)");
                if (t.forma == "enum" && (!lin.codigo.empty() || !lin.legenda.empty()))
                    falhar(arquivo, n, "shape 'enum' rows hold no code or caption");
                if (!lin.legenda.empty() && t.descrever == "-")
                    falhar(arquivo, n, "a caption without a caption function");
                if (t.forma == "vetor")
                    for (auto& o : t.linhas)
                        if (o.codigo == lin.codigo) falhar(arquivo, n, "code '" + lin.codigo + "' twice in a code array");
                if (novo) t.membros.push_back(lin.membro);
            }
            t.linhas.push_back(lin);
        } else {
            falhar(arquivo, n, "a row starts with 'tipo', 'valor', 'tabela' or 'par'");
        }
    }
    for (auto& t : tipos) {
        if (t.linhas.empty()) falhar(arquivo, t.linha, "'" + t.nome + "' has no rows");
        if (!t.declaraEnum && t.forma == "vetor" && t.linhas.size() != t.membros.size())
            falhar(arquivo, t.linha, "a code array holds every member of '" + t.nome + "'");
        if (!t.vazio.empty() && ordinal(t, t.vazio) < 0)
            falhar(arquivo, t.linha, "'" + t.vazio + "' is no member of '" + t.nome + "'");
        int quantos = t.forma == "inteiro" ? static_cast<int>(t.linhas.size()) : static_cast<int>(t.membros.size());
        if (t.membrosEsperados >= 0 && quantos != t.membrosEsperados)
            falhar(arquivo, t.linha, "'" + t.nome + "' has " + std::to_string(quantos) + " members, " +
                                         std::to_string(t.membrosEsperados) + " expected");
        if (t.membros.size() > 255) falhar(arquivo, t.linha, "'" + t.nome + "' has more than 255 members");
        for (auto& [m, o] : t.ordinais)
            if (ordinal(t, m) != o)
                falhar(arquivo, t.linha, "'" + m + "' must have ordinal " + std::to_string(o) + " in '" + t.nome + "'");
        if (!t.vazioAparado.empty() && ordinal(t, t.vazioAparado) < 0)
            falhar(arquivo, t.linha, "'" + t.vazioAparado + "' is no member of '" + t.nome + "'");
    }
    return tipos;
}

// ------------------------------------------------------------------ countries

struct PaisA {
    long long codigo;
    std::string sigla, nome;
};
struct PaisB {
    std::string sigla;
    long long iso, codigo;
};

bool sigla(const std::string& s) { return s.size() == 2 && std::isupper(static_cast<unsigned char>(s[0])) && std::isupper(static_cast<unsigned char>(s[1])); }

void lerPaises(const std::string& arquivo, std::vector<PaisA>& a, std::vector<PaisB>& b)
{
    std::set<long long> codA, isoB, codB;
    std::set<std::string> siglaB;
    for (auto& [n, l] : linhas(arquivo)) {
        auto c = dividir(l, '\t');
        if (c.size() != 4) falhar(arquivo, n, "a country row has 4 columns");
        if (c[0] == "A") {
            PaisA p{0, c[2], c[3]};
            if (!inteiro(c[1], p.codigo) || p.codigo <= 0) falhar(arquivo, n, "bad central-bank code");
            if (!sigla(p.sigla)) falhar(arquivo, n, "bad alpha-2 code");
            if (p.nome.empty() || p.nome.size() > 48) falhar(arquivo, n, "name empty or over 48 characters");
            if (!a.empty() && p.codigo <= a.back().codigo) falhar(arquivo, n, "table A must be in ascending code order");
            a.push_back(p);
        } else if (c[0] == "B") {
            PaisB p{c[1], 0, 0};
            if (!sigla(p.sigla)) falhar(arquivo, n, "bad alpha-2 code");
            if (!inteiro(c[2], p.iso) || p.iso <= 0) falhar(arquivo, n, "bad ISO numeric code");
            if (!inteiro(c[3], p.codigo) || p.codigo <= 0) falhar(arquivo, n, "bad central-bank code");
            if (!siglaB.insert(p.sigla).second || !isoB.insert(p.iso).second || !codB.insert(p.codigo).second)
                falhar(arquivo, n, "table B holds each alpha-2, numeric and central-bank code once");
            b.push_back(p);
        } else {
            falhar(arquivo, n, "a country row starts with 'A' or 'B'");
        }
    }
    if (a.size() != 248 || b.size() != 248) throw Erro{arquivo + ": tables A and B have 248 rows each"};
}

// ------------------------------------------------------------------ municipal codes

struct Estado {
    long long codigo, linhas, menor, maior;
    std::string uf;
};

std::vector<Estado> lerEstados(const std::string& arquivo)
{
    std::vector<Estado> r;
    for (auto& [n, l] : linhas(arquivo)) {
        auto c = dividir(l, ',');
        Estado e{};
        if (c.size() != 5 || !inteiro(c[0], e.codigo) || !inteiro(c[2], e.linhas) || !inteiro(c[3], e.menor) ||
            !inteiro(c[4], e.maior) || c[1].size() != 2 || e.codigo < 11 || e.codigo > 53 || e.menor > e.maior ||
            e.maior > 9997)
            falhar(arquivo, n, "expected <state code>,<UF>,<rows>,<lowest key>,<highest key>");
        for (auto& o : r)
            if (o.codigo == e.codigo) falhar(arquivo, n, "state twice");
        e.uf = c[1];
        r.push_back(e);
    }
    return r;
}

std::vector<long long> lerTomIbge(const std::string& arquivo, const std::vector<Estado>& estados, long long& linhasLidas)
{
    std::vector<long long> slots(9998, -1);
    std::set<long long> valores;
    linhasLidas = 0;
    for (auto& [n, l] : linhas(arquivo)) {
        auto c = dividir(l, ',');
        long long chave = 0, valor = 0;
        if (c.size() != 4 || !inteiro(c[0], chave) || !inteiro(c[1], valor) || chave < 0 || c[3].empty())
            falhar(arquivo, n, "expected <tom>,<ibge>,<uf>,<name>");
        if (chave > 9997) falhar(arquivo, n, "key above 9997");
        if (valor < 1100000 || valor > 5399999) falhar(arquivo, n, "not a seven-digit IBGE municipality code");
        if (slots[chave] >= 0) falhar(arquivo, n, "key twice");
        if (!valores.insert(valor).second) falhar(arquivo, n, "IBGE code " + c[1] + " twice");
        long long uf = valor / 100000;
        auto e = std::find_if(estados.begin(), estados.end(), [&](const Estado& x) { return x.codigo == uf; });
        if (e == estados.end()) falhar(arquivo, n, "state " + std::to_string(uf) + " unknown");
        if (c[2] != e->uf) falhar(arquivo, n, "state " + c[2] + " is not the state of IBGE code " + c[1]);
        if (chave < e->menor || chave > e->maior)
            falhar(arquivo, n, "key " + c[0] + " outside the key range of " + e->uf);
        slots[chave] = valor;
        ++linhasLidas;
    }
    return slots;
}

// ------------------------------------------------------------------ output

void escreverCabecalho(std::ostream& h, const std::vector<Tipo>& tipos)
{
    h << "// Generated by gerar_conversoes from conversoes.tsv, paises.tsv and tom_ibge.csv: do not edit.\n"
         "#pragma once\n\n#include <array>\n#include <cstdint>\n#include <string>\n#include <string_view>\n\n"
         "namespace nfse {\n\n"
         "// Name and member count of an enumeration, and the name of each member (NomeValor).\n"
         "template <class E> struct InfoEnumerado;\n\n";
    for (auto& t : tipos) {
        if (t.forma == "inteiro") {
            h << "std::string " << t.descrever << "(int codigo);\n\n";
            continue;
        }
        if (t.declaraEnum) {
            h << "enum class " << t.nome << " : uint8_t {";
            for (std::size_t i = 0; i < t.membros.size(); ++i) h << (i % 6 == 0 ? "\n    " : " ") << t.membros[i] << ",";
            h << "\n};\n";
            h << "template <> struct InfoEnumerado<" << t.nome << "> {\n    static constexpr std::string_view Nome = "
              << literal(t.nome) << ";\n    static constexpr int Quantidade = " << t.membros.size() << ";\n};\n";
            h << "std::string_view NomeValor(" << t.nome << " valor);\n";
        }
        if (t.decodificar != "-") {
            if (t.forma == "pares")
                h << t.nome << " " << t.decodificar << "(bool& ok, std::string_view s);\n";
            else
                h << t.nome << " " << t.decodificar << "(std::string_view s);\n";
        }
        if (t.codificar != "-") h << "std::string " << t.codificar << "(" << t.nome << " t);\n";
        if (t.descrever != "-") h << "std::string " << t.descrever << "(" << t.nome << " t);\n";
        h << "\n";
    }
    h << "// Country tables: A (central bank, ascending code) and B (ISO 3166-1).\n"
         "struct TPaisBacen {\n    int Codigo;\n    std::string_view Sigla, Nome;\n};\n"
         "struct TPaisISO {\n    std::string_view Sigla;\n    int CodigoISO, CodigoPais;\n};\n"
         "extern const std::array<TPaisBacen, 248> TabelaPaisesBacen;\n"
         "extern const std::array<TPaisISO, 248> TabelaPaisesISO;\n\n"
         "// Municipal code table: slot k holds the IBGE code of federal code k, or -1.\n"
         "extern const std::array<int32_t, 9998> TabelaTomIbge;\n"
         "// Rows present in TabelaTomIbge.\nextern const int LinhasTomIbge;\n"
         "struct TEstadoTomIbge {\n    int CodigoUF;\n    std::string_view UF;\n    int Linhas, MenorChave, MaiorChave;\n};\n"
         "// Rows and key range per state of the complete table.\n"
         "extern const std::array<TEstadoTomIbge, 27> EstadosTomIbge;\n\n} // namespace nfse\n";
}

void escreverFonte(std::ostream& o, const std::vector<Tipo>& tipos, const std::string& cabecalho,
                   const std::vector<PaisA>& a, const std::vector<PaisB>& b, const std::vector<Estado>& estados,
                   const std::vector<long long>& tom, long long linhasTom)
{
    o << "// Generated by gerar_conversoes: do not edit.\n#include \"" << cabecalho << "\"\n"
      << "#include \"FscNFSeConversaoApoio.h\"\n\n#include <algorithm>\n#include <span>\n\nnamespace nfse {\n\n";
    for (auto& t : tipos) {
        if (t.forma == "inteiro") {
            o << "std::string " << t.descrever << "(int codigo)\n{\n    switch (codigo) {\n";
            for (auto& l : t.linhas) o << "    case " << l.membro << ": return " << literal(l.legenda) << ";\n";
            o << "    default: return std::to_string(codigo);\n    }\n}\n\n";
            continue;
        }
        const std::string& T = t.nome;
        const std::string X = T + t.sufixo;   // names of this table's arrays
        o << "namespace {\n";
        if (t.declaraEnum) {
            o << "constexpr std::array<std::string_view, " << t.membros.size() << "> kNomes" << T << " = {";
            for (auto& m : t.membros) o << literal(m) << ", ";
            o << "};\n";
        }
        if (t.forma == "pares" || t.forma == "vetor") {
            o << "constexpr std::array<std::string_view, " << t.linhas.size() << "> kCodigos" << X << " = {";
            for (auto& l : t.linhas) o << literal(l.codigo) << ", ";
            o << "};\n";
        }
        if (t.forma == "pares") {
            o << "constexpr std::array<" << T << ", " << t.linhas.size() << "> kValores" << X << " = {";
            for (auto& l : t.linhas) o << T << "::" << l.membro << ", ";
            o << "};\n";
        }
        if (t.descrever != "-") {
            // Caption per member: the last row holding the member that has one.
            std::vector<std::string> leg(t.membros.size(), t.legendaPadrao);
            for (auto& l : t.linhas)
                if (!l.legenda.empty()) leg[ordinal(t, l.membro)] = l.legenda;
            o << "constexpr std::array<std::string_view, " << t.membros.size() << "> kLegendas" << X << " = {";
            for (auto& s : leg) o << literal(s) << ", ";
            o << "};\n";
        }
        o << "} // namespace\n\n";
        if (t.declaraEnum)
            o << "std::string_view NomeValor(" << T << " valor)\n{\n    auto i = static_cast<std::size_t>(valor);\n"
              << "    return i < kNomes" << T << ".size() ? kNomes" << T << "[i] : std::string_view();\n}\n\n";
        if (t.decodificar != "-") {
            if (t.forma == "pares") {
                o << T << " " << t.decodificar << "(bool& ok, std::string_view s)\n{\n";
                if (!t.vazio.empty()) o << "    if (s.empty()) {\n        ok = true;\n        return " << T << "::" << t.vazio << ";\n    }\n";
                if (t.aparar) o << "    std::string aparado = AparaBrancos(s);\n    s = aparado;\n";
                o << "    return DecodificarPares<" << T << ">(ok, s, kCodigos" << X << ", kValores" << X << ");\n}\n\n";
            } else {
                o << T << " " << t.decodificar << "(std::string_view s)\n{\n";
                if (!t.vazioAparado.empty())
                    o << "    if (SoBrancos(s)) return " << T << "::" << t.vazioAparado << ";\n";
                if (t.aparar) o << "    std::string aparado = AparaBrancos(s);\n    std::string_view original = s;\n    s = aparado;\n";
                o << "    for (std::size_t i = 0; i < kCodigos" << X << ".size(); ++i)\n"
                  << "        if (kCodigos" << X << "[i] == s) return static_cast<" << T << ">(i);\n"
                  << "    GerarErroValorInvalido(" << literal(T) << ", " << (t.aparar ? "original" : "s") << ", "
                  << (t.semAcento ? "true" : "false") << ");\n}\n\n";
            }
        }
        if (t.codificar != "-") {
            if (t.forma == "pares") {
                o << "std::string " << t.codificar << "(" << T << " t)\n{\n";
                if (t.codificarLevanta)
                    o << "    if (std::find(kValores" << X << ".begin(), kValores" << X << ".end(), t) == kValores" << X
                      << ".end())\n        GerarErroValorSemCodigo(" << literal(T) << ", NomeValor(t));\n";
                o << "    return CodificarPares<" << T << ">(t, kCodigos" << X << ", kValores" << X << ");\n}\n\n";
            } else {
                o << "std::string " << t.codificar << "(" << T << " t)\n{\n    auto i = static_cast<std::size_t>(t);\n"
                  << "    return i < kCodigos" << X << ".size() ? std::string(kCodigos" << X << "[i]) : std::string();\n}\n\n";
            }
        }
        if (t.descrever != "-")
            o << "std::string " << t.descrever << "(" << T << " t)\n{\n    auto i = static_cast<std::size_t>(t);\n"
              << "    return std::string(i < kLegendas" << X << ".size() ? kLegendas" << X << "[i] : " << literal(t.legendaPadrao)
              << ");\n}\n\n";
    }
    o << "const std::array<TPaisBacen, 248> TabelaPaisesBacen = {{\n";
    for (auto& p : a) o << "    {" << p.codigo << ", " << literal(p.sigla) << ", " << literal(p.nome) << "},\n";
    o << "}};\n\nconst std::array<TPaisISO, 248> TabelaPaisesISO = {{\n";
    for (auto& p : b) o << "    {" << literal(p.sigla) << ", " << p.iso << ", " << p.codigo << "},\n";
    o << "}};\n\nconst std::array<TEstadoTomIbge, 27> EstadosTomIbge = {{\n";
    for (auto& e : estados)
        o << "    {" << e.codigo << ", " << literal(e.uf) << ", " << e.linhas << ", " << e.menor << ", " << e.maior << "},\n";
    o << "}};\n\nconst int LinhasTomIbge = " << linhasTom << ";\n\nconstinit const std::array<int32_t, 9998> TabelaTomIbge = {{";
    for (std::size_t k = 0; k < tom.size(); ++k) o << (k % 12 == 0 ? "\n    " : " ") << tom[k] << ",";
    o << "\n}};\n\n} // namespace nfse\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::cerr << "usage: gerar_conversoes <conversoes.tsv> <paises.tsv> <tom_ibge.csv> <tom_ibge_estados.csv> "
                     "<saida.h> <saida.cpp>\n";
        return 2;
    }
    try {
        auto tipos = lerConversoes(argv[1]);
        std::vector<PaisA> a;
        std::vector<PaisB> b;
        lerPaises(argv[2], a, b);
        auto estados = lerEstados(argv[4]);
        if (estados.size() != 27) throw Erro{std::string(argv[4]) + ": 27 states expected"};
        long long linhasTom = 0;
        auto tom = lerTomIbge(argv[3], estados, linhasTom);

        std::ostringstream h, c;
        escreverCabecalho(h, tipos);
        std::string nomeCabecalho = argv[5];
        nomeCabecalho = nomeCabecalho.substr(nomeCabecalho.find_last_of('/') + 1);
        escreverFonte(c, tipos, nomeCabecalho, a, b, estados, tom, linhasTom);
        for (auto [arquivo, texto] : {std::pair{argv[5], h.str()}, std::pair{argv[6], c.str()}}) {
            std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
            out << texto;
            if (!out) throw Erro{std::string(arquivo) + ": cannot be written"};
        }
    } catch (const Erro& e) {
        std::cerr << "gerar_conversoes: " << e.texto << "\n";
        return 1;
    }
    return 0;
}
