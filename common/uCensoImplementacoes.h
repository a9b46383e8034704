// The census of installable implementations: every hook whose default refuses (or does
// nothing) until a later part of the program installs the real one registers itself here with
// a question "is the real one installed?". A program's start-up check walks the census after
// its installs and names every hook still holding its default.
//
//   [[maybe_unused]] const bool kCenso = RegistrarGancho("Impressão do fechamento de caixa",
//                                                        [] { return impressao().Instalada(); });
//
// Register from a namespace-scope object of the unit that keeps the hook, so that the entry
// exists as soon as the unit is part of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TGanchoInstalavel {
    std::string Nome;
    std::function<bool()> Instalado;
};

// Adds a hook (a name registered twice keeps its first question). Always true.
bool RegistrarGancho(std::string nome, std::function<bool()> instalado);
// Every registered hook, in name order.
std::vector<TGanchoInstalavel> GanchosRegistrados();
