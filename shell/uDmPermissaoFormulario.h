// TDmPermissaoFormulario: the forms whose access can be restricted ("Adm" service, slot 1).
#pragma once

#include <string>

#include "classPermissaoFormulario.h"
#include "uDMBase.h"

class TDmPermissaoFormulario : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaFormulario = 40;  // "PermissaoFormulario"

    explicit TDmPermissaoFormulario(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro);   // GET "PermissaoFormulario/" + filter (empty: all forms)
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassPermissaoFormulario& Formulario);
    bool Alterar(TClassPermissaoFormulario& Formulario);
    bool Excluir(const std::string& Ref);

    qv::MemTable& Tabela();
};
