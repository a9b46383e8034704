// The user record of a company, and the per-user report rights.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classPessoa.h"

class TClassUsuario : public TClassPessoa {
public:
    std::string Senha;                // the stored password hash (TFuncoesApoio::MD5String)
    std::string Login;                // the user's e-mail, kept in lower case
    std::string LoginOriginal;        // the login the row had when the edit began
    bool Administrador = false;
    bool Master = false;              // the company's master user: every right, cannot be deleted
    std::string operador_NFCe;        // "Master", "Supervisor", "Operador" or " Sem Acesso"
    std::string Operador_Financeiro;  // "Pagar e Receber", "Somente a Pagar", "Somente a Receber"
    std::int32_t VendedorRef = 0;
    std::string NomeVendedor;
    std::string TipoCliente;          // customer type the user is restricted to; empty for none
    double MultiplicadorPreco = 0;
    TDateTime UltimaAlteracao = 0;
    std::string ApresentaCustoLinha;  // "Sim" or "Não"
    std::int32_t LocalVersaoDB = 0;
    double LimiteOrdemCompra = 0;

    QV_REGISTRO(TClassUsuario, TClassPessoa,
        QV_CAMPO(Senha),
        QV_CAMPO(Login),
        QV_CAMPO(LoginOriginal),
        QV_CAMPO(Administrador),
        QV_CAMPO(Master),
        QV_CAMPO(operador_NFCe),
        QV_CAMPO(Operador_Financeiro),
        QV_CAMPO(VendedorRef),
        QV_CAMPO(NomeVendedor),
        QV_CAMPO(TipoCliente),
        QV_CAMPO(MultiplicadorPreco),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(ApresentaCustoLinha),
        QV_CAMPO(LocalVersaoDB),
        QV_CAMPO(LimiteOrdemCompra))
};

// One report right of a user.
class TClassUsuario_Relatorios : public TClassCadastro {
public:
    std::int32_t Usuario_Ref = 0;
    std::string Tipo_Relatorio;   // "Padrão" or "Personalizado"
    std::int32_t Relatorio_Ref = 0;
    bool Permitir_Acesso = false;
    std::string Nome_Relatorio;

    QV_REGISTRO(TClassUsuario_Relatorios, TClassCadastro,
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO(Tipo_Relatorio),
        QV_CAMPO(Relatorio_Ref),
        QV_CAMPO(Permitir_Acesso),
        QV_CAMPO(Nome_Relatorio))
};

// The whole report-rights list of one user, sent at once.
class TClassUsuario_RelatoriosCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassUsuario_Relatorios>> ListaClassUsuario_Relatorios =
        std::make_unique<TListaObjetos<TClassUsuario_Relatorios>>();

    QV_REGISTRO(TClassUsuario_RelatoriosCompleto, TClassBase,
        QV_CAMPO(ListaClassUsuario_Relatorios))
};
