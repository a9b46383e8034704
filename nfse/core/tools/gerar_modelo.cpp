// Build step: turns campos.tsv (the fields of the NFS-e document model) into C++ classes in
// namespace nfse, with their owning lists and a dump of a document as sorted "path = value" lines.
//
// Usage: gerar_modelo <campos.tsv> <saida.h> <saida.cpp>
// Fails (exit 1, message naming the line) on any malformed row: an unknown type, a group or list
// of an undeclared class, a field declared twice, a cycle of owned groups.
#include "codegen.h"

#include <algorithm>
#include <fstream>
#include <functional>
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

struct Campo {
    std::string nome, tipo, padrao;
    int linha;
};

struct Classe {
    std::string nome;
    std::vector<Campo> campos;
    std::vector<std::pair<std::string, std::string>> aliases;   // name -> field
    std::vector<std::string> metodos;
    int linha = 0;
};

const std::set<std::string> kSimples = {"texto", "float64", "int32", "data", "bool"};
// Enumerations of the fiscal-document library and the routine that writes their code.
const std::map<std::string, std::string> kEnumDfe = {{"dfe::TCSTIBSCBS", "dfe::CodificarCSTIBSCBS"},
                                                     {"dfe::TcCredPres", "dfe::CodificarCCredPres"},
                                                     {"dfe::TtpEnteGov", "dfe::CodificarTpEnteGov"},
                                                     {"dfe::TIndicador", "dfe::CodificarIndicador"}};

bool identificador(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string tipoCpp(const std::string& t)
{
    if (t == "texto") return "std::string";
    if (t == "float64") return "double";
    if (t == "int32") return "int32_t";
    if (t == "data") return "TDateTime";
    if (t == "bool") return "bool";
    if (t.rfind("grupo:", 0) == 0) return t.substr(6);
    if (t.rfind("lista:", 0) == 0) return t.substr(6);
    return t;   // enumeration
}

bool ehEnum(const std::string& t) { return !kSimples.count(t) && t.rfind("grupo:", 0) != 0 && t.rfind("lista:", 0) != 0; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gerar_modelo <campos.tsv> <saida.h> <saida.cpp>\n";
        return 2;
    }
    const std::string arquivo = argv[1];
    try {
        std::ifstream in(arquivo, std::ios::binary);
        if (!in) throw Erro{arquivo + ": cannot be opened"};
        std::vector<Classe> classes;
        std::map<std::string, std::size_t> porNome;
        std::map<std::string, std::string> listas;   // list class -> item class
        std::string l;
        int n = 0;
        auto falhar = [&](const std::string& msg) { throw Erro{arquivo + ":" + std::to_string(n) + ": " + msg}; };
        while (std::getline(in, l)) {
            ++n;
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l.empty() || l[0] == '#') continue;
            auto c = qv::codegen::splitFields(l, '\t');
            if (c[0] == "classe") {
                if (c.size() != 2 || !identificador(c[1])) falhar("expected: classe <class>");
                if (porNome.count(c[1])) falhar("class '" + c[1] + "' twice");
                porNome[c[1]] = classes.size();
                classes.push_back({c[1], {}, {}, {}, n});
            } else if (c[0] == "campo") {
                if (c.size() < 4 || c.size() > 5) falhar("expected: campo <class> <field> <type> [default]");
                if (classes.empty() || classes.back().nome != c[1]) falhar("fields of '" + c[1] + "' must follow its 'classe' row");
                if (!identificador(c[2])) falhar("bad field name '" + c[2] + "'");
                for (auto& f : classes.back().campos)
                    if (f.nome == c[2]) falhar("field '" + c[2] + "' twice");
                std::string tipo = c[3];
                std::string base = tipo.rfind("dfe::", 0) == 0 ? tipo.substr(5) : tipo;
                if (tipo.rfind("grupo:", 0) == 0 || tipo.rfind("lista:", 0) == 0) base = tipo.substr(6);
                if (!identificador(base)) falhar("bad type '" + tipo + "'");
                if (tipo.rfind("dfe::", 0) == 0 && !kEnumDfe.count(tipo)) falhar("unknown enumeration '" + tipo + "'");
                std::string padrao = c.size() == 5 ? c[4] : "";
                if (!padrao.empty() && tipo != "texto" && !ehEnum(tipo)) falhar("only texts and enumerations take a default");
                if (!padrao.empty() && ehEnum(tipo) && !identificador(padrao)) falhar("bad member '" + padrao + "'");
                classes.back().campos.push_back({c[2], tipo, padrao, n});
            } else if (c[0] == "lista") {
                if (c.size() != 3 || !identificador(c[1]) || !identificador(c[2])) falhar("expected: lista <list> <item>");
                if (listas.count(c[1])) falhar("list '" + c[1] + "' twice");
                listas[c[1]] = c[2];
            } else if (c[0] == "alias") {
                if (c.size() != 4 || !porNome.count(c[1]) || !identificador(c[2])) falhar("expected: alias <class> <name> <field>");
                auto& cl = classes[porNome[c[1]]];
                auto f = std::find_if(cl.campos.begin(), cl.campos.end(), [&](const Campo& x) { return x.nome == c[3]; });
                if (f == cl.campos.end() || f->tipo != "texto") falhar("an alias names a text field of its class");
                cl.aliases.emplace_back(c[2], c[3]);
            } else if (c[0] == "metodo") {
                if (c.size() != 3 || !porNome.count(c[1])) falhar("expected: metodo <class> <declaration>");
                classes[porNome[c[1]]].metodos.push_back(c[2]);
            } else {
                falhar("a row starts with 'classe', 'campo', 'lista', 'alias' or 'metodo'");
            }
        }
        // Every group and list names a declared class; every list's item too.
        for (auto& [lista, item] : listas)
            if (!porNome.count(item)) throw Erro{arquivo + ": item class '" + item + "' of '" + lista + "' not declared"};
        for (auto& cl : classes)
            for (auto& f : cl.campos) {
                n = f.linha;
                if (f.tipo.rfind("grupo:", 0) == 0 && !porNome.count(f.tipo.substr(6))) falhar("class '" + f.tipo.substr(6) + "' not declared");
                if (f.tipo.rfind("lista:", 0) == 0 && !listas.count(f.tipo.substr(6))) falhar("list '" + f.tipo.substr(6) + "' not declared");
            }

        // Classes in an order where every owned class comes first.
        std::vector<std::string> ordem;
        std::map<std::string, int> estado;   // 1 visiting, 2 done
        std::function<void(const std::string&)> visitar = [&](const std::string& nome) {
            if (estado[nome] == 2) return;
            if (estado[nome] == 1) throw Erro{arquivo + ": owned groups form a cycle through '" + nome + "'"};
            estado[nome] = 1;
            for (auto& f : classes[porNome[nome]].campos) {
                if (f.tipo.rfind("grupo:", 0) == 0) visitar(f.tipo.substr(6));
                if (f.tipo.rfind("lista:", 0) == 0) visitar(listas[f.tipo.substr(6)]);
            }
            estado[nome] = 2;
            ordem.push_back(nome);
        };
        for (auto& cl : classes) visitar(cl.nome);

        std::ostringstream h, o;
        h << "// Generated by gerar_modelo from campos.tsv: do not edit.\n#pragma once\n\n"
             "#include \"FscNFSeConversao.h\"\n#include \"FscDFeConversao.h\"\n#include \"FscObjectList.h\"\n"
             "#include \"datetime.h\"\n\n#include <cstdint>\n#include <string>\n#include <vector>\n\nnamespace nfse {\n\n";
        for (auto& nome : ordem) h << "class " << nome << ";\n";
        h << "\n";
        std::set<std::string> listasEmitidas;
        auto emitirListas = [&](const std::string& item) {
            for (auto& [lista, it] : listas)
                if (it == item && listasEmitidas.insert(lista).second)
                    h << "class " << lista << " : public dfe::TFscObjectList<" << item << "> {\npublic:\n"
                      << "    " << item << "& GetItem(int index) { return Items(index); }\n"
                      << "    const " << item << "& GetItem(int index) const { return Items(index); }\n};\n\n";
        };
        for (auto& nome : ordem) {
            const Classe& cl = classes[porNome[nome]];
            h << "class " << nome << " {\npublic:\n";
            for (auto& f : cl.campos) {
                h << "    " << tipoCpp(f.tipo) << " " << f.nome;
                if (ehEnum(f.tipo)) h << (f.padrao.empty() ? std::string("{}") : " = " + f.tipo + "::" + f.padrao);
                if (f.tipo == "texto" && !f.padrao.empty()) h << " = " << qv::codegen::cppStringLiteral(f.padrao);
                if (f.tipo == "float64" || f.tipo == "data") h << " = 0";
                if (f.tipo == "int32") h << " = 0";
                if (f.tipo == "bool") h << " = false";
                h << ";\n";
            }
            for (auto& [a, f] : cl.aliases)
                h << "    const std::string& " << a << "() const { return " << f << "; }\n    void Set" << a
                  << "(const std::string& v) { " << f << " = v; }\n";
            for (auto& m : cl.metodos) h << "    " << m << ";\n";
            h << "};\n\n";
            emitirListas(nome);
        }
        h << "// Every field of the document that differs from a newly constructed object, one\n"
             "// \"path = value\" line each (lists as path[i], with path.Count), sorted. Texts are written\n"
             "// with their line breaks as \\n, numbers with up to 15 significant digits and a point, dates\n"
             "// as yyyy-mm-ddThh:nn:ss, enumerations by member name (or by code for the fiscal library's).\n"
             "std::vector<std::string> DespejarNFSe(const TNFSe& nfse);\n\n} // namespace nfse\n";

        o << "// Generated by gerar_modelo: do not edit.\n#include \"" << std::string(argv[2]).substr(std::string(argv[2]).find_last_of('/') + 1)
          << "\"\n\n#include \"FscNFSeModeloApoio.h\"\n\n#include <algorithm>\n\nnamespace nfse {\n\nnamespace {\n\n";
        for (auto& nome : ordem) o << "[[maybe_unused]] void despejar(const " << nome << "& o, const std::string& p, std::vector<std::string>& r);\n";
        o << "\n";
        for (auto& nome : ordem) {
            const Classe& cl = classes[porNome[nome]];
            o << "void despejar(const " << nome << "& o, const std::string& p, std::vector<std::string>& r)\n{\n"
              << "    static const " << nome << " padrao;\n";
            for (auto& f : cl.campos) {
                std::string caminho = "p + \"" + f.nome + "\"";
                if (f.tipo.rfind("grupo:", 0) == 0) {
                    o << "    despejar(o." << f.nome << ", " << caminho << " + \".\", r);\n";
                } else if (f.tipo.rfind("lista:", 0) == 0) {
                    o << "    if (o." << f.nome << ".Count() > 0) r.push_back(" << caminho << " + \".Count = \" + std::to_string(o."
                      << f.nome << ".Count()));\n"
                      << "    for (int i = 0; i < o." << f.nome << ".Count(); ++i)\n        despejar(o." << f.nome
                      << ".Items(i), " << caminho << " + \"[\" + std::to_string(i) + \"].\", r);\n";
                } else {
                    std::string valor;
                    if (f.tipo == "texto") valor = "TextoDespejo(o." + f.nome + ")";
                    else if (f.tipo == "float64") valor = "NumeroDespejo(o." + f.nome + ")";
                    else if (f.tipo == "int32") valor = "std::to_string(o." + f.nome + ")";
                    else if (f.tipo == "data") valor = "DataDespejo(o." + f.nome + ")";
                    else if (f.tipo == "bool") valor = "std::string(o." + f.nome + " ? \"true\" : \"false\")";
                    else if (kEnumDfe.count(f.tipo)) valor = "\"#\" + " + kEnumDfe.at(f.tipo) + "(o." + f.nome + ")";
                    else valor = "std::string(NomeValor(o." + f.nome + "))";
                    o << "    if (!(o." << f.nome << " == padrao." << f.nome << ")) r.push_back(" << caminho << " + \" = \" + " << valor << ");\n";
                }
            }
            o << "}\n\n";
        }
        o << "} // namespace\n\nstd::vector<std::string> DespejarNFSe(const TNFSe& nfse)\n{\n    std::vector<std::string> r;\n"
             "    despejar(nfse, \"\", r);\n    std::sort(r.begin(), r.end());\n    return r;\n}\n\n} // namespace nfse\n";

        for (auto [saida, texto] : {std::pair{argv[2], h.str()}, std::pair{argv[3], o.str()}}) {
            std::ofstream out(saida, std::ios::binary | std::ios::trunc);
            out << texto;
            if (!out) throw Erro{std::string(saida) + ": cannot be written"};
        }
    } catch (const Erro& e) {
        std::cerr << "gerar_modelo: " << e.texto << "\n";
        return 1;
    }
    return 0;
}
