// TDmDepartamento: departments (slot 1, dictionary table 44) on the shared registration module.
#pragma once

#include "classDepartamento.h"
#include "uDmCadastro.h"

class TDmDepartamento : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 44;
    explicit TDmDepartamento(QObject* parent = nullptr) : TDmCadastro("Departamento", kTabela, parent) {}
};
