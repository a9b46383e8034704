// TDmPermissaoUsuario: the rights of users per form ("Adm" service) and the look-up every
// screen makes. Slot 1 holds the permission rows, slot 2 the forms. The main window keeps one
// instance filled for the logged-in user for the whole login.
#pragma once

#include <string>

#include "classPermissaoUsuario.h"
#include "uDMBase.h"

// The four rights of one form, in the look-up's order.
struct TPermissao {
    bool Consultar = true;
    bool Inserir = true;
    bool Editar = true;
    bool Excluir = true;
    bool operator==(const TPermissao&) const = default;
};

class TDmPermissaoUsuario : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaPermissao = 15;   // "permissao_usuario"
    static constexpr int kTabelaFormulario = 40;  // "PermissaoFormulario"

    explicit TDmPermissaoUsuario(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro);   // GET "PermissaoUsuario/" + filter into slot 1
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassPermissaoUsuarioCompleto& Lista);   // PUT "PermissaoUsuarioCompleto"
    bool Alterar(TClassPermissaoUsuarioCompleto& Lista);   // POST "PermissaoUsuarioCompleto"
    bool Excluir(const std::string& Ref);

    // Fills DsFormulario (every form) and DsUsuario (the user's rows); false when a read failed
    // (DsFormulario is then already set when only the second read failed).
    bool PreencherPermissaoUsuarioFormulario(const std::string& Usuario);
    // The four rights of a form for the filled user: all true for a form the list lacks or a
    // form without a row of the user. `Usuario` is not used: the filled rows decide.
    TPermissao BuscarPermissao(const std::string& Formulario, const std::string& Usuario) const;
    // The title the users screen shows for a form ("NotaFiscal" -> "Nota Fiscal"); empty for a
    // form the filled list lacks.
    std::string TituloFormulario(const std::string& Formulario) const;

    qv::MemTable& Tabela();  // slot 1
    qv::MemTable* DsFormulario = nullptr;
    qv::MemTable* DsUsuario = nullptr;
};
