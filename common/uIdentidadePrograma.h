// What the running program is: its file name and its application title. The program's
// start-up installs set both; until then the file name is that of the running executable and the
// title is empty.
#pragma once

#include <string>

struct TIdentidadePrograma {
    std::string NomeArquivo;     // file name without folder, e.g. "Quorvel"
    std::string TituloAplicacao; // application title
};

TIdentidadePrograma IdentidadePrograma();
void DefinirIdentidadePrograma(const TIdentidadePrograma& identidade);
