// Departments: groups of products; a department may name a parent department by its description.
#pragma once

#include <string>

#include "classCadastro.h"
#include "datetime.h"

class TClassDepartamento : public TClassCadastro {
public:
    std::string Descricao;
    std::string DepartamentoPai;   // the parent's description; empty or "Nenhum" for none
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassDepartamento, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(DepartamentoPai),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
