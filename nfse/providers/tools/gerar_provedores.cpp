// Build step: turns provedores.tsv into the registration of the provider factory.
//
// Usage: gerar_provedores <provedores.tsv> <conversoes.tsv> <saida.cpp>
// conversoes.tsv gives the member names of TnfseProvedor and TVersaoNFSe, so that a row naming an
// unknown provider value or version stops the build (exit 1, message naming the line). Generated
// classes get their Configurar from the "passo" rows; a field, value or helper the rows name that
// does not exist fails when the generated code is compiled, which stops the build as well.
#include "codegen.h"

#include <algorithm>
#include <cctype>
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

struct Classe {
    std::string nome, base, leitor, baseLeitor, origem;
    std::vector<std::string> passos;   // C++ statements of Configurar, in order
    std::string espacoProprio;         // the provider's own namespace (may be empty)
    struct Conversao {
        std::string tipo, decodificar, codificar, descrever;
        std::vector<std::vector<std::string>> linhas;   // code, member, caption, direction ("", leitura, escrita)
        bool levanta = false;                           // encoding a value in no row raises
    };
    std::vector<Conversao> conversoes;
};

const std::set<std::string> kLeitoresNucleo = {"TNFSeRClass", "TNFSeR_ABRASFv1", "TNFSeR_ABRASFv2", "TNFSeR_PadraoNacional"};

struct Selecao {
    std::string provedor, api, versao, classe;
};

std::vector<std::pair<int, std::vector<std::string>>> linhas(const std::string& arquivo)
{
    std::vector<std::pair<int, std::vector<std::string>>> r;
    try {
        for (auto& [n, l] : qv::codegen::readTableLines(arquivo)) r.emplace_back(n, qv::codegen::splitFields(l, '\t'));
    } catch (const std::runtime_error& e) {
        throw Erro{e.what()};
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gerar_provedores <provedores.tsv> <conversoes.tsv> <saida.cpp>\n";
        return 2;
    }
    const std::string arquivo = argv[1];
    try {
        std::set<std::string> provedores, versoes;
        for (auto& [n, c] : linhas(argv[2])) {
            if (c.size() >= 3 && c[0] == "valor" && c[1] == "TnfseProvedor") provedores.insert(c[2]);
            if (c.size() >= 3 && c[0] == "valor" && c[1] == "TVersaoNFSe") versoes.insert(c[2]);
        }
        if (provedores.empty() || versoes.empty()) throw Erro{std::string(argv[2]) + ": no TnfseProvedor / TVersaoNFSe rows"};

        std::map<std::string, Classe> classes;
        std::vector<std::string> ordem;
        std::set<std::string> leitoresManuais;   // reader classes written in LeitoresProvedores.h
        std::vector<Selecao> selecoes;
        std::set<std::string> vistas;
        for (auto& entrada : linhas(arquivo)) {
            const int n = entrada.first;
            const std::vector<std::string>& c = entrada.second;
            auto falhar = [&](const std::string& msg) { throw Erro{arquivo + ":" + std::to_string(n) + ": " + msg}; };
            if (c[0] == "classe") {
                if (c.size() != 6) falhar("expected: classe <class> <base> <reader> <reader base> <origin>");
                Classe k{c[1], c[2], c[3], c[4], c[5], {}, {}, {}};
                if (classes.count(k.nome)) falhar("class '" + k.nome + "' twice");
                if (k.base != "TFscNFSeXProvider" && !classes.count(k.base)) falhar("base '" + k.base + "' not declared above");
                if (k.origem != "nucleo" && k.origem != "gerada") falhar("origin is 'nucleo' or 'gerada'");
                if (k.origem == "gerada" && k.leitor == "-") falhar("a generated class has a reader ('=' inherits its base's)");
                if (k.leitor == "=" && classes[k.base].leitor == "-") falhar("'=' needs a base with a reader");
                if (k.origem == "gerada" && k.leitor != "=" && !kLeitoresNucleo.count(k.baseLeitor) && !leitoresManuais.count(k.leitor) &&
                    !std::any_of(classes.begin(), classes.end(), [&](auto& x) { return x.second.leitor == k.baseLeitor; }))
                    falhar("reader base '" + k.baseLeitor + "' is neither a core reader nor a reader declared above");
                classes[k.nome] = k;
                ordem.push_back(k.nome);
            } else if (c[0] == "passo") {
                if (c.size() < 3) falhar("expected: passo <class> <step> [arguments]");
                auto k = classes.find(c[1]);
                if (k == classes.end() || k->second.origem != "gerada") falhar("steps belong to a generated class declared above");
                const std::string& passo = c[2];
                auto arg = [&](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
                if (passo == "campo") {
                    // campo <Record.Field> <value>: true/false, a number, "text" or an enumeration member
                    if (c.size() != 5) falhar("expected: passo <class> campo <Record.Field> <value>");
                    std::string alvo = c[3], valor = c[4];
                    static const std::set<std::string> registros = {"ConfigGeral", "ConfigWebServices", "ConfigMsgDados",
                                                                   "ConfigAssinar", "ConfigSchemas"};
                    std::string registro = alvo.substr(0, alvo.find('.'));
                    if (!registros.count(registro) || alvo.find('.') == std::string::npos) falhar("unknown record in '" + alvo + "'");
                    std::string expr;
                    if (valor == "true" || valor == "false" || (!valor.empty() && std::isdigit(static_cast<unsigned char>(valor[0]))))
                        expr = valor;
                    else if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"') {
                        std::string texto = valor.substr(1, valor.size() - 2);
                        expr = qv::codegen::cppStringLiteral(texto);
                        // "{V}": the component's configured version as text ("1.01").
                        if (texto.find("{V}") != std::string::npos)
                            expr = "qv::replaceAll(" + expr + ", \"{V}\", VersaoNFSeToStr(Owner()->Configuracoes().Geral().Versao))";
                    }
                    else if (valor.rfind("me", 0) == 0) expr = "TmodoEnvio::" + valor;
                    else if (valor.rfind("tfa", 0) == 0) expr = "TFormatoArq::" + valor;
                    else if (valor.rfind("lo", 0) == 0) expr = "TLayout::" + valor;
                    else falhar("value '" + valor + "' is neither Boolean, number, quoted text nor a known member");
                    std::string caminho = registro + "()" + alvo.substr(registro.size());
                    k->second.passos.push_back(caminho + " = " + expr + ";");
                } else if (passo == "namespace") {
                    std::string q = arg(3);
                    if (q == "proprio") k->second.passos.push_back("DefinirNameSpace(std::string(kEspacoProprio));");
                    else if (q == "vazio") k->second.passos.push_back("DefinirNameSpace(std::string());");
                    else if (q == "abrasf1") k->second.passos.push_back("DefinirNameSpace(std::string(kNameSpaceABRASFv1));");
                    else if (q == "abrasf2") k->second.passos.push_back("DefinirNameSpace(std::string(kNameSpaceABRASFv2));");
                    else if (q == "nacional") k->second.passos.push_back("DefinirNameSpace(std::string(kNameSpacePadraoNacional));");
                    else if (q == "ambiente") k->second.passos.push_back("DefinirNameSpace(EspacoDoAmbiente());");
                    else falhar("namespace is proprio, vazio, abrasf1, abrasf2, nacional or ambiente");
                } else if (passo == "schemas") {
                    std::string v = arg(3);
                    if (v.size() < 2 || v.front() != '"' || v.back() != '"') falhar("expected: passo <class> schemas \"<file>\"");
                    k->second.passos.push_back("DefinirSchemas(" + qv::codegen::cppStringLiteral(v.substr(1, v.size() - 2)) + ");");
                } else if (passo == "cabecalho") {
                    k->second.passos.push_back("ConfigMsgDados().DadosCabecalho = GerarCabecalho(\"\");");
                } else if (passo == "gancho") {
                    // A named hook written by hand in GanchosProvedores.h (a branch on a parameter, a
                    // header built by hand): GanchoX(*this).
                    if (arg(3).empty()) falhar("expected: passo <class> gancho <name>");
                    k->second.passos.push_back("Gancho" + arg(3) + "(*this);");
                } else if (passo == "espaco") {
                    std::string v = arg(3);
                    if (v.size() < 2 || v.front() != '"' || v.back() != '"') falhar("expected: passo <class> espaco \"<uri>\"");
                    k->second.espacoProprio = v.substr(1, v.size() - 2);
                } else {
                    falhar("unknown step '" + passo + "' (campo, namespace, schemas, cabecalho, espaco, gancho)");
                }
            } else if (c[0] == "leitor") {
                // leitor <reader class> manual: a reader with a slot of its own, in LeitoresProvedores.h
                if (c.size() != 3 || c[2] != "manual") falhar("expected: leitor <reader class> manual");
                leitoresManuais.insert(c[1]);
            } else if (c[0] == "legendas") {
                // legendas <class> <enumeration> <caption function>: captions of some values (linha rows
                // with an empty code); every other value keeps the base's caption
                if (c.size() != 4) falhar("expected: legendas <class> <enumeration> <caption function>");
                auto k = classes.find(c[1]);
                if (k == classes.end() || k->second.origem != "gerada") falhar("captions belong to a generated class declared above");
                k->second.conversoes.push_back({c[2], "", "", c[3], {}, false});
            } else if (c[0] == "conversao") {
                // conversao <class> <enumeration> <decoder> <encoder> [<caption function> [levanta]]
                if (c.size() < 5 || c.size() > 7) falhar("expected: conversao <class> <enumeration> <decoder> <encoder> [caption [levanta]]");
                auto k = classes.find(c[1]);
                if (k == classes.end() || k->second.origem != "gerada") falhar("conversions belong to a generated class declared above");
                if (c.size() == 7 && c[6] != "levanta") falhar("the last column of a conversion is 'levanta' or nothing");
                k->second.conversoes.push_back({c[2], c[3], c[4], c.size() >= 6 ? c[5] : "-", {}, c.size() == 7});
            } else if (c[0] == "linha") {
                // linha <class> <code> <member> [caption [leitura|escrita]]: the rows of the class's last
                // conversion, in order; "leitura" rows only decode, "escrita" rows only encode
                if (c.size() < 4 || c.size() > 6) falhar("expected: linha <class> <code> <member> [caption [leitura|escrita]]");
                if (c.size() == 6 && c[5] != "leitura" && c[5] != "escrita") falhar("a row's direction is 'leitura' or 'escrita'");
                auto k = classes.find(c[1]);
                if (k == classes.end() || k->second.conversoes.empty()) falhar("a row follows its 'conversao'");
                k->second.conversoes.back().linhas.push_back({c[2], c[3], c.size() >= 5 ? c[4] : "", c.size() == 6 ? c[5] : ""});
            } else if (c[0] == "selecao") {
                if (c.size() != 5) falhar("expected: selecao <provider> <sim|*> <version|*> <class>");
                Selecao s{c[1], c[2], c[3], c[4]};
                if (!provedores.count(s.provedor) || s.provedor == "proNenhum") falhar("unknown provider value '" + s.provedor + "'");
                if (s.api != "sim" && s.api != "*") falhar("own-API rule is 'sim' or '*'");
                if (s.versao != "*" && !versoes.count(s.versao)) falhar("unknown version '" + s.versao + "'");
                auto k = classes.find(s.classe);
                if (k == classes.end()) falhar("class '" + s.classe + "' not declared above");
                if (k->second.leitor == "-") falhar("'" + s.classe + "' is a layer (no reader) and cannot be selected");
                if (!vistas.insert(s.provedor + "|" + s.api + "|" + s.versao).second) falhar("the same selection twice");
                selecoes.push_back(s);
            } else {
                falhar("a row starts with 'classe', 'passo', 'conversao', 'linha' or 'selecao'");
            }
        }

        std::ostringstream o;
        o << "// Generated by gerar_provedores from provedores.tsv: do not edit.\n"
             "#include \"RegistroProvedores.h\"\n\n#include \"FscNFSeX.h\"\n#include \"FscNFSeXProvider.h\"\n"
             "#include \"FscNFSeXLeitorABRASFv1.h\"\n#include \"FscNFSeXLeitorABRASFv2.h\"\n"
             "#include \"FscNFSeXLeitorPadraoNacional.h\"\n#include \"FscNFSeConversaoApoio.h\"\n#include \"GanchosProvedores.h\"\n#include \"LeitoresProvedores.h\"\n#include \"LeitoresProprios.h\"\n#include \"GanchosProprios.h\"\n#include \"text.h\"\n\n#include <algorithm>\n#include <array>\n\nnamespace nfse {\n\n";
        // Reader classes (each its own class, overriding nothing but its name).
        std::set<std::string> leitores;
        for (auto& nome : ordem) {
            const Classe& k = classes[nome];
            if (k.origem != "gerada" || k.leitor == "=" || kLeitoresNucleo.count(k.leitor) || leitoresManuais.count(k.leitor) ||
                !leitores.insert(k.leitor).second)
                continue;
            o << "class " << k.leitor << " : public " << k.baseLeitor << " {\npublic:\n    using " << k.baseLeitor << "::"
              << k.baseLeitor << ";\n    std::string NomeClasse() const override { return " << qv::codegen::cppStringLiteral(k.leitor)
              << "; }\n};\n\n";
        }
        // Provider classes.
        for (auto& nome : ordem) {
            const Classe& k = classes[nome];
            if (k.origem != "gerada") continue;
            o << "class " << k.nome << " : public " << k.base << " {\npublic:\n    using " << k.base << "::" << k.base << ";\n"
              << "    static constexpr std::string_view kEspacoProprio = " << qv::codegen::cppStringLiteral(k.espacoProprio) << ";\n"
              << "    std::string_view NomeClasse() const override { return " << qv::codegen::cppStringLiteral(k.nome) << "; }\n"
              << "    void Configurar() override\n    {\n        " << k.base << "::Configurar();\n";
            for (auto& p : k.passos) o << "        " << p << "\n";
            o << "    }\n";
            if (k.leitor != "=")
                o << "    std::unique_ptr<TNFSeRClass> CriarLeitor(TNFSe& aNFSe) override\n    {\n        return std::make_unique<"
                  << k.leitor << ">(shared_from_this(), aNFSe);\n    }\n";
            // Conversion overrides: one table of rows, decoded with the first equal code (letter case
            // ignored; else the first row, ok false) and encoded with the last row holding the value.
            for (const auto& cv : k.conversoes) {
                if (cv.linhas.empty()) throw Erro{arquivo + ": conversion " + cv.descrever + " of " + k.nome + " has no rows"};
                if (cv.decodificar.empty()) {
                    // Captions only: the listed values, else the base class's caption.
                    o << "    std::string " << cv.descrever << "(" << cv.tipo << " t) override\n    {\n        switch (t) {\n";
                    for (auto& l : cv.linhas)
                        o << "        case " << cv.tipo << "::" << l[1] << ": return " << qv::codegen::cppStringLiteral(l[2]) << ";\n";
                    o << "        default: return " << k.base << "::" << cv.descrever << "(t);\n        }\n    }\n";
                    continue;
                }
                // Rows of one direction ("leitura": decoding only, "escrita": encoding only) go into a
                // second pair of arrays; without them both directions share one.
                const bool sentidos = std::any_of(cv.linhas.begin(), cv.linhas.end(), [](auto& l) { return !l[3].empty(); });
                auto tabela = [&](const std::string& sufixo, const char* excluir) {
                    std::size_t quantos = 0;
                    for (auto& l : cv.linhas) quantos += l[3] != excluir;
                    const std::string n = std::to_string(quantos);
                    o << "    static constexpr std::array<std::string_view, " << n << "> kCodigos" << cv.decodificar << sufixo << " = {";
                    for (auto& l : cv.linhas)
                        if (l[3] != excluir) o << qv::codegen::cppStringLiteral(l[0]) << ", ";
                    o << "};\n    static constexpr std::array<" << cv.tipo << ", " << n << "> kValores" << cv.decodificar << sufixo << " = {";
                    for (auto& l : cv.linhas)
                        if (l[3] != excluir) o << cv.tipo << "::" << l[1] << ", ";
                    o << "};\n";
                };
                tabela("", sentidos ? "escrita" : "-");
                if (sentidos) tabela("Escrita", "leitura");
                const std::string escrita = sentidos ? "Escrita" : "";
                o << "    " << cv.tipo << " " << cv.decodificar << "(bool& ok, std::string_view s) override\n    {\n"
                  << "        return dfe::DecodificarEnumerado<" << cv.tipo << ">(ok, s, kCodigos" << cv.decodificar
                  << ", kValores" << cv.decodificar << ");\n    }\n";
                if (cv.codificar != "-") {
                o << "    std::string " << cv.codificar << "(" << cv.tipo << " t) override\n    {\n";
                if (cv.levanta)
                    o << "        if (std::find(kValores" << cv.decodificar << escrita << ".begin(), kValores" << cv.decodificar << escrita
                      << ".end(), t) == kValores" << cv.decodificar << escrita << ".end())\n            GerarErroValorSemCodigo("
                      << qv::codegen::cppStringLiteral(cv.tipo) << ", NomeValor(t));\n";
                o << "        return dfe::CodificarEnumerado<" << cv.tipo << ">(t, kCodigos" << cv.decodificar << escrita << ", kValores"
                  << cv.decodificar << escrita << ");\n    }\n";
                }
                if (cv.descrever != "-") {
                    o << "    std::string " << cv.descrever << "(" << cv.tipo << " t) override\n    {\n        std::string r;\n";
                    for (auto& l : cv.linhas)
                        if (!l[2].empty())
                            o << "        if (t == " << cv.tipo << "::" << l[1] << ") r = " << qv::codegen::cppStringLiteral(l[2]) << ";\n";
                    o << "        return r;\n    }\n";
                }
            }
            o << "\nprivate:\n    std::string EspacoDoAmbiente()\n    {\n"
                 "        // The city's namespace of the services table for the environment in use.\n"
                 "        return Owner()->Configuracoes().WebServices().AmbienteCodigo() == 2\n"
                 "                   ? ConfigWebServices().Homologacao.XMLNameSpace\n"
                 "                   : ConfigWebServices().Producao.XMLNameSpace;\n    }\n};\n\n";
        }
        o << "void RegistrarProvedoresNFSe()\n{\n"
             "    // Once: a factory that already holds rows is left as it is.\n"
             "    if (!TFscNFSeXProviderManager::Linhas().empty()) return;\n"
             "    {\n"
             "        using R = TLinhaProvedor::TRegraApi;\n";
        for (auto& s : selecoes) {
            o << "        TFscNFSeXProviderManager::Registrar({TnfseProvedor::" << s.provedor << ", "
              << (s.api == "sim" ? "R::Sim" : "R::Qualquer") << ", "
              << (s.versao == "*" ? std::string("std::nullopt") : "TVersaoNFSe::" + s.versao) << ", "
              << qv::codegen::cppStringLiteral(s.classe) << ", &TFscNFSeXProvider::Criar<" << s.classe << ">});\n";
        }
        o << "    }\n}\n\n} // namespace nfse\n";
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << o.str();
        if (!out) throw Erro{std::string(argv[3]) + ": cannot be written"};
    } catch (const Erro& e) {
        std::cerr << "gerar_provedores: " << e.texto << "\n";
        return 1;
    }
    return 0;
}
