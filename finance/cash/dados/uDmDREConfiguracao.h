// TDmDREConfiguracao: reads and writes the company's DRE model as one document
// ("DREConfiguracao/<company>" on the "Adm" service). Both operations raise
// std::runtime_error with the text to show.
#pragma once

#include <nlohmann/json.hpp>

#include "classDREConfiguracao.h"
#include "uDMBase.h"

class TDmDREConfiguracao : public TDmBase {
    Q_OBJECT
public:
    explicit TDmDREConfiguracao(QObject* parent = nullptr);

    // The server's document; an answer {} or [] gives the empty document.
    nlohmann::json Buscar();
    // PUT of the whole model; true on 200 or 201.
    bool Salvar(TClassDREModelo& Obj);
};
