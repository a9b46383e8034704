// The census of installable implementations: every hook whose default refuses (or does
// nothing) until a later part of the program installs the real one registers itself here with
// a question "is the real one installed?". A program's start-up check walks the census after
// its installs and names every hook still holding its default.
//
//   [[maybe_unused]] const bool kCenso = RegistrarGancho("Impressão do fechamento de caixa",
//                                                        [] { return impressao().Instalada(); });
//
// Register from a namespace-scope object of the unit that keeps the hook, so that the entry
// exists as soon as the unit is part of the program. The census keeps the file that registered
// the hook (the call's own place, or the one a registering helper passes on), so that the
// programs' table can say in which folder each hook lives.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TGanchoInstalavel {
    std::string Nome;
    std::function<bool()> Instalado;
    // The source file that registered it, as the compiler named it.
    std::string Arquivo;
};

// Adds a hook (a name registered twice keeps its first question and file). Always true. The
// file is the caller's (`__builtin_FILE()`, which GCC and clang both take at the call; the
// standard's source location is missing from the clang of the fuzz build).
bool RegistrarGancho(std::string nome, std::function<bool()> instalado, const char* arquivo = __builtin_FILE());
// A registry that holds one implementation per name (a menu button, a table's picker, a screen's
// command): one hook per name a screen of the program shows, "<registro>(<nome>)", each asking
// `instalado(nome)`. Register it where the names are shown, so that a forgotten install of one
// name is named by the start-up check. Always true.
bool RegistrarGanchosPorNome(const std::string& registro, const std::vector<std::string>& nomes,
                             std::function<bool(const std::string&)> instalado, const char* arquivo = __builtin_FILE());
// Every registered hook, in name order.
std::vector<TGanchoInstalavel> GanchosRegistrados();
// The folder of a registering file relative to the source tree's root `raiz` ("finance/cash/screens"
// for "<raiz>/finance/cash/screens/uFrmCheque.cpp"). A relative file name is read from the
// folder the compiler ran in, `compilacao` (the build tree's root, as Ninja names sources); a
// file outside the tree gives its own folder as it is.
std::string PastaDoGancho(const std::string& arquivo, const std::string& raiz, const std::string& compilacao);
