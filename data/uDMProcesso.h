// TDmProcesso: reads the state of a long server job ("Processo/<filter>") into slot 1 as
// dictionary table 82 (referencia, descricao, conteudo, percentual). One lives for one wait.
#pragma once

#include <string>

#include "uDMBase.h"

class TDmProcesso : public TDmBase {
    Q_OBJECT
public:
    explicit TDmProcesso(QObject* parent = nullptr) : TDmBase("", parent) {}
    // Synchronous read of "Processo/" + Filtro ("id=<n>", or "novoProcesso=S" to open one);
    // throws ERestConsulta after its message when the server cannot be read.
    bool Buscar(const std::string& Filtro);
};
