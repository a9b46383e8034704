#include "uOpcoesInstalador.h"

TOpcoesInstalador LerOpcoesInstalador(const std::vector<std::string>& argumentos)
{
    TOpcoesInstalador o;
    for (const std::string& a : argumentos) {
        if (a == "--help" || a == "-h" || a == "-?" || a == "/?") {
            o.Acao = TAcaoInstalador::Ajuda;
            return o;
        }
        if (a == "--version" || a == "-v" || a == "-V") {
            o.Acao = TAcaoInstalador::Versao;
            return o;
        }
        o.Acao = TAcaoInstalador::OpcaoDesconhecida;
        o.Desconhecida = a;
        return o;
    }
    return o;
}

TRespostaOpcao RespostaOpcaoInstalador(const TOpcoesInstalador& opcoes, const std::string& versao,
                                       const std::string& pastaInstalacao)
{
    const std::string uso =
        "uso: Instalador_Quorvel [--help | --version]\n"
        "\n"
        "Sem opções, instala o Quorvel e o Caixora em " + pastaInstalacao + "Quorvel/,\n"
        "cria os atalhos na área de trabalho e abre o Quorvel.\n"
        "\n"
        "  -h, --help     mostra esta ajuda e sai sem instalar\n"
        "  -v, --version  mostra a versão do instalador e sai sem instalar\n";
    switch (opcoes.Acao) {
    case TAcaoInstalador::Ajuda: return {uso, 0, 0};
    case TAcaoInstalador::Versao: return {"Instalador_Quorvel " + versao + "\n", 0, 0};
    case TAcaoInstalador::OpcaoDesconhecida:
        return {"Instalador_Quorvel: opção desconhecida: " + opcoes.Desconhecida + "\n\n" + uso, 1, 2};
    case TAcaoInstalador::Instalar: break;
    }
    return {};
}
