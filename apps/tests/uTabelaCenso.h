// The table of installed implementations kept in apps/README.md: one row per hook of the census
// (hook, the folder that registers it, and per program whether the program installs its real
// implementation). Each program's census test reads the table, puts its own column in from what
// it found after its start-up installs, and compares.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace censo {

// The programs that have a column, in the table's order.
inline const std::vector<std::string>& Programas()
{
    static const std::vector<std::string> p = {"Quorvel", "Caixora"};
    return p;
}

inline constexpr const char* kInicio = "<!-- tabela do censo: início -->";
inline constexpr const char* kFim = "<!-- tabela do censo: fim -->";
// The cells: the real implementation installed, the default kept, the hook not in the program.
inline constexpr const char* kInstalada = "installed";
inline constexpr const char* kPadrao = "default";
inline constexpr const char* kAusente = "—";

struct TLinha {
    std::string Pasta;
    std::map<std::string, std::string> Programa; // program -> cell
};
using TTabela = std::map<std::string, TLinha>; // hook -> row

inline std::string Aparado(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

inline std::string SemCrases(const std::string& s)
{
    const std::string t = Aparado(s);
    if (t.size() >= 2 && t.front() == '`' && t.back() == '`') return t.substr(1, t.size() - 2);
    return t;
}

// The rows between the two markers of `texto`; `erro` says what is wrong when the table is
// missing or a row is malformed (and the rows read so far are returned).
inline TTabela LerTabela(const std::string& texto, std::string& erro)
{
    TTabela t;
    erro.clear();
    const auto a = texto.find(kInicio);
    const auto b = texto.find(kFim);
    if (a == std::string::npos || b == std::string::npos || b < a) {
        erro = std::string("a tabela não está entre as marcas \"") + kInicio + "\" e \"" + kFim + "\"";
        return t;
    }
    std::istringstream linhas(texto.substr(a + std::string(kInicio).size(), b - a - std::string(kInicio).size()));
    std::string linha;
    int cabecalho = 0;
    while (std::getline(linhas, linha)) {
        linha = Aparado(linha);
        if (linha.empty()) continue;
        if (linha.front() != '|') {
            erro = "linha fora do formato da tabela: " + linha;
            return t;
        }
        std::vector<std::string> celulas;
        std::string resto = linha.substr(1);
        for (auto p = resto.find('|'); p != std::string::npos; p = resto.find('|')) {
            celulas.push_back(Aparado(resto.substr(0, p)));
            resto = resto.substr(p + 1);
        }
        if (cabecalho < 2) { // the caption row and the |---| row
            ++cabecalho;
            continue;
        }
        if (celulas.size() != 2 + Programas().size()) {
            erro = "linha com colunas a mais ou a menos: " + linha;
            return t;
        }
        TLinha l;
        l.Pasta = SemCrases(celulas[1]);
        for (std::size_t i = 0; i < Programas().size(); ++i) l.Programa[Programas()[i]] = celulas[2 + i];
        t[SemCrases(celulas[0])] = l;
    }
    return t;
}

// The table with `programa`'s column replaced by `encontrado` (hook -> {folder, cell}): the other
// programs' cells are kept, a hook new to the table gets "—" elsewhere, and a row no program has
// any more is dropped.
inline TTabela ComColuna(const TTabela& lida, const std::string& programa,
                         const std::map<std::string, std::pair<std::string, std::string>>& encontrado)
{
    TTabela t = lida;
    for (auto& [gancho, linha] : t) linha.Programa[programa] = kAusente;
    for (const auto& [gancho, pastaCelula] : encontrado) {
        TLinha& l = t[gancho];
        for (const std::string& p : Programas())
            if (!l.Programa.count(p)) l.Programa[p] = kAusente;
        l.Pasta = pastaCelula.first;
        l.Programa[programa] = pastaCelula.second;
    }
    for (auto it = t.begin(); it != t.end();) {
        bool emAlgum = false;
        for (const auto& [p, celula] : it->second.Programa) emAlgum = emAlgum || celula != kAusente;
        it = emAlgum ? std::next(it) : t.erase(it);
    }
    return t;
}

// The table as the README keeps it, markers included.
inline std::string Escrever(const TTabela& t)
{
    std::string s = std::string(kInicio) + "\n| Hook | Folder |";
    for (const std::string& p : Programas()) s += " " + p + " |";
    s += "\n|---|---|";
    for (std::size_t i = 0; i < Programas().size(); ++i) s += "---|";
    s += "\n";
    for (const auto& [gancho, linha] : t) {
        s += "| `" + gancho + "` | `" + linha.Pasta + "` |";
        for (const std::string& p : Programas()) {
            const auto c = linha.Programa.find(p);
            s += " " + (c == linha.Programa.end() ? std::string(kAusente) : c->second) + " |";
        }
        s += "\n";
    }
    return s + kFim + "\n";
}

inline bool Iguais(const TTabela& a, const TTabela& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& [gancho, linha] : a) {
        const auto o = b.find(gancho);
        if (o == b.end() || o->second.Pasta != linha.Pasta) return false;
        for (const std::string& p : Programas()) {
            const auto x = linha.Programa.find(p);
            const auto y = o->second.Programa.find(p);
            const std::string cx = x == linha.Programa.end() ? kAusente : x->second;
            const std::string cy = y == o->second.Programa.end() ? kAusente : y->second;
            if (cx != cy) return false;
        }
    }
    return true;
}

} // namespace censo
