// The municipality picker of the tax registrations, which screens of several layers call (the
// registrations, the own-company screen). Until the fiscal screens install theirs, the picker
// chooses nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QWidget;

struct TMunicipioEscolhido {
    std::string Nome, Uf;
    std::vector<std::string> UfsDoNome;   // the states of every municipality of that name
    std::string Codigo;                   // its seven-digit code in the municipality table
};

class ISeletorMunicipio {
public:
    virtual ~ISeletorMunicipio() = default;
    // Searches the municipality of a typed city and state (a modal list when `Mostrar`); false
    // when nothing was chosen.
    virtual bool Selecionar(QWidget* host, const std::string& Cidade, const std::string& Uf, bool Mostrar,
                            TMunicipioEscolhido& Escolhido) = 0;
};
void DefinirSeletorMunicipio(std::shared_ptr<ISeletorMunicipio> seletor);
ISeletorMunicipio& SeletorMunicipio();
