// TDmMensagem: the messages, tasks and alerts of the company's users on the "Adm" service (slot
// 1, table "Mensagem"), and the rules of which record is shown where.
#pragma once

#include <string>

#include "classMensagem.h"
#include "uDMBase.h"

class TDmMensagem : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaMensagem = 133;

    explicit TDmMensagem(QObject* parent = nullptr);

    // GET "Mensagem/NaoApresentaMensagemErro&" + filter; asynchronous with callbacks.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassMensagem& Mensagem);   // PUT "Mensagem"
    bool Alterar(TClassMensagem& Mensagem);   // POST "Mensagem"
    bool Excluir(const std::string& Ref);
    qv::MemTable& Tabela();

    // The filters the panel sends.
    static std::string FiltroLista(std::int32_t RefUsuario, std::int32_t VersaoDB);
    static std::string FiltroHistorico(std::int32_t RefUsuario, std::int32_t UsuarioFiltro, bool Alerta, bool Mensagem,
                                       bool Tarefa);
    // Whether a row is shown: alerts to this user only; messages always; tasks in the history
    // when this user created them, in the live list while active ("Ativo"/"Ativa").
    static bool Mostrar(const TClassMensagem& m, std::int32_t RefUsuario, bool Historico);
    // The status a close sets: "Excluido" from the live list; in the history "Ativo" becomes
    // "Inativo" and anything else "Ativo".
    static std::string StatusAoFechar(const std::string& Status, bool Historico);
};
