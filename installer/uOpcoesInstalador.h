// The installer's command line. Without arguments it installs; "--help" and "--version" print
// and end; any other argument prints the usage as an error and ends: an option the installer does
// not know never reinstalls silently.
#pragma once

#include <string>
#include <vector>

enum class TAcaoInstalador { Instalar, Ajuda, Versao, OpcaoDesconhecida };

struct TOpcoesInstalador {
    TAcaoInstalador Acao = TAcaoInstalador::Instalar;
    std::string Desconhecida;   // the first argument not understood
};

// `argumentos` without the program's name.
TOpcoesInstalador LerOpcoesInstalador(const std::vector<std::string>& argumentos);

// What the installer prints for each action but installing; `saida` says where (0 standard
// output, 1 standard error), `codigo` the exit code.
struct TRespostaOpcao {
    std::string Texto;
    int Saida = 0;
    int Codigo = 0;
};
TRespostaOpcao RespostaOpcaoInstalador(const TOpcoesInstalador& opcoes, const std::string& versao,
                                       const std::string& pastaInstalacao);
