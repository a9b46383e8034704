// Build step: turns tabelas.tsv (one row per field of the table dictionary) into the C++ data
// declared in uTabelasDicionario.h. Usage: gerar_dicionario <tabelas.tsv> <saida.cpp>
// Fails (exit 1, message naming the line) on any malformed row, so a bad edit of the table
// file stops the build instead of shipping a broken dictionary.
#include "codegen.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> dividir(const std::string& linha) { return qv::codegen::splitFields(linha, '\t'); }

std::string literal(const std::string& s) { return qv::codegen::cppStringLiteral(s); }

bool inteiro(const std::string& s, long long& v) { return qv::codegen::parseInteger(s, v); }

struct Tabela {
    long long id;
    std::string nome;
    bool cliente;
    std::size_t primeiro, quantidade;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "uso: gerar_dicionario <tabelas.tsv> <saida.cpp>\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": não abre\n";
        return 1;
    }
    std::ostringstream campos;
    std::vector<Tabela> tabelas;
    std::string linha;
    std::size_t n = 0, total = 0;
    auto erro = [&](const std::string& msg) {
        std::cerr << argv[1] << ":" << n << ": " << msg << "\n";
        return 1;
    };
    static const char* tipos[] = {"String", "Integer", "Currency", "DateTime", "Double", "Boolean",
                                  "Memo", "CheckItem", "Blob", "ImagemAuxiliar"};
    while (std::getline(in, linha)) {
        ++n;
        if (n == 1 || linha.empty()) continue;  // header
        auto c = dividir(linha);
        if (c.size() != 14) return erro("esperadas 14 colunas, há " + std::to_string(c.size()));
        long long id, ordem, tamanho;
        if (!inteiro(c[0], id) || !inteiro(c[3], ordem) || !inteiro(c[6], tamanho))
            return erro("id, ordem ou tamanho não numérico");
        if (c[4].empty()) return erro("campo sem nome");
        bool tipoOk = false;
        for (const char* t : tipos) tipoOk = tipoOk || c[5] == t;
        if (!tipoOk) return erro("tipo desconhecido " + c[5]);
        for (int k : {2, 9, 10})
            if (c[k] != "0" && c[k] != "1") return erro("coluna " + std::to_string(k + 1) + " não é 0/1");
        if (tabelas.empty() || tabelas.back().id != id) {
            for (const auto& t : tabelas)
                if (t.id == id) return erro("tabela " + c[0] + " em dois trechos do arquivo");
            tabelas.push_back({id, c[1], c[2] == "1", total, 0});
        }
        Tabela& t = tabelas.back();
        if (t.nome != c[1] || t.cliente != (c[2] == "1")) return erro("nome ou cliente difere na mesma tabela");
        if (ordem != static_cast<long long>(t.quantidade + 1)) return erro("ordem fora de sequência");
        ++t.quantidade;
        ++total;

        std::string cond = "Nunca", valorCond;
        const std::string& a = c[8];
        if (a == "0") cond = "Nunca";
        else if (a == "1") cond = "Sempre";
        else if (a.rfind("!EDICAO=", 0) == 0) cond = "SalvoEdicao", valorCond = a.substr(8);
        else if (a == "?ApresentaTotalEstoques") cond = "TotalEstoques";
        else if (a.rfind("?ApresentaEstoqueTotalLinha=", 0) == 0) cond = "EstoqueTotalLinha", valorCond = a.substr(28);
        else if (a.rfind("?ApresentaCustoLinha=", 0) == 0) cond = "CustoLinha", valorCond = a.substr(21);
        else return erro("condição desconhecida " + a);

        bool temFonte = !c[13].empty();
        long long fTam = -1;
        unsigned long fCor = 0xFF000000UL;
        bool fNegrito = false;
        if (temFonte) {
            std::string f = c[13];
            auto p1 = f.find('|'), p2 = f.find('|', p1 == std::string::npos ? 0 : p1 + 1);
            if (p1 == std::string::npos || p2 == std::string::npos) return erro("fonte ilegível " + f);
            if (!inteiro(f.substr(0, p1), fTam)) return erro("tamanho de fonte ilegível " + f);
            fCor = std::stoul(f.substr(p1 + 1, p2 - p1 - 1), nullptr, 16);
            std::string estilo = f.substr(p2 + 1);
            if (estilo != "" && estilo != "B") return erro("estilo de fonte desconhecido " + estilo);
            fNegrito = estilo == "B";
        }
        char cor[16];
        std::snprintf(cor, sizeof cor, "0x%08lXu", fCor);
        campos << "    {" << literal(c[4]) << ", " << literal(c[5]) << ", " << tamanho << ", " << literal(c[7])
               << ", CondicaoApresenta::" << cond << ", " << literal(valorCond) << ", "
               << (c[9] == "1" ? "true" : "false") << ", " << (c[10] == "1" ? "true" : "false") << ", "
               << literal(c[11]) << ", " << literal(c[12]) << ", " << (temFonte ? "true" : "false") << ", " << fTam
               << ", " << cor << ", " << (fNegrito ? "true" : "false") << "},\n";
    }
    if (tabelas.empty()) return erro("nenhuma tabela");

    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from tabelas.tsv by gerar_dicionario: do not edit.\n"
        << "#include \"uTabelasDicionario.h\"\n\nnamespace qv::dicionario {\n\nnamespace {\n\n"
        << "const LinhaCampo kCampos[] = {\n" << campos.str() << "};\n\n"
        << "const LinhaTabela kTabelas[] = {\n";
    for (const auto& t : tabelas)
        out << "    {" << t.id << ", " << literal(t.nome) << ", " << (t.cliente ? "true" : "false") << ", "
            << t.primeiro << ", " << t.quantidade << "},\n";
    out << "};\n\n} // namespace\n\n"
        << "const LinhaTabela* Tabelas() { return kTabelas; }\n"
        << "std::size_t QuantidadeTabelas() { return sizeof kTabelas / sizeof kTabelas[0]; }\n"
        << "const LinhaCampo* Campos() { return kCampos; }\n"
        << "std::size_t QuantidadeCampos() { return sizeof kCampos / sizeof kCampos[0]; }\n\n"
        << "} // namespace qv::dicionario\n";
    if (!out) {
        std::cerr << argv[2] << ": falha ao gravar\n";
        return 1;
    }
    return 0;
}
