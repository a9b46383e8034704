// TDmUsuario: the users of the company on the "Adm" service (slot 1: users, slot 2: report
// rights, slot 0: filter rows) and the copy of the logged-in user's row into the session.
#pragma once

#include <functional>
#include <string>

#include "classUsuario.h"
#include "uDMBase.h"

class TDmUsuario : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaUsuario = 27;             // "usuario"
    static constexpr int kTabelaUsuarioRelatorios = 134;  // "Usuario_Relatorios"

    explicit TDmUsuario(QObject* parent = nullptr);

    // GET "Usuario/excluido=false&" + filter ("Usuario/" + filter on the mirror or with
    // IsSemFiltroExcluido). Synchronous without a success callback (a failure raises
    // ERestConsulta after its message); asynchronous with one.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool BuscarRelatorio(const std::string& Filtro);
    bool Incluir(TClassUsuario& Usuario);
    bool Alterar(TClassUsuario& Usuario);
    bool Excluir(const std::string& Ref);
    bool AlterarRelatorio(TClassUsuario_RelatoriosCompleto& Relatorios);
    // DELETE "ValidarEmailUsuario/<Usuario_Ref>/<Email>/<RefCliente>": true unless the server
    // answers 500 or the request fails; a blank e-mail is valid without a request.
    bool ValidarEmailUsuario(int Usuario_Ref, const std::string& Email);
    // POST "ValidarUsuarioMaster" with the login and the password in the body: true with the
    // user's counter role in Operador when the server accepts them (it answers the role only);
    // false on wrong credentials, too many attempts or no answer.
    bool ValidarUsuarioMaster(const std::string& Login, const std::string& Senha, std::string& Operador);
    // Copies the current user row into the session and reports the new salesperson text.
    void AtualizarConfig();
    // Tells the server that the login session ends; errors are swallowed.
    void LiberarLoginNoFechamento(int Numero, bool Refazer, bool SomenteUsuario);

    qv::MemTable& Tabela();            // slot 1
    qv::MemTable& TabelaRelatorios();  // slot 2

    // Called by AtualizarConfig with the session's new Vendedor text (the main window shows it
    // in its salesperson label). Process-wide; empty: nothing is told.
    static std::function<void(const std::string& Vendedor)> AoAtualizarVendedor;
};
