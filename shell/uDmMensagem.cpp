/*
 * Reads and writes the messages through slot 1, and holds the rules a message screen needs around
 * them. The filter builders prepare the text for Buscar, Mostrar decides which rows a user sees,
 * and StatusAoFechar gives the status after closing; these depend on their arguments alone.
 */
#include "uDmMensagem.h"

TDmMensagem::TDmMensagem(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmMensagem::Tabela() { return *RTabela(1, kTabelaMensagem, true); }

bool TDmMensagem::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(1, kTabelaMensagem, "Mensagem/NaoApresentaMensagemErro&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmMensagem::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true); }

bool TDmMensagem::Incluir(TClassMensagem& Mensagem) { return Incluir01(1, "Mensagem", "Mensagem", &Mensagem, {}, {}); }

bool TDmMensagem::Alterar(TClassMensagem& Mensagem) { return Alterar01(1, "Mensagem", "Mensagem", &Mensagem, {}, {}); }

bool TDmMensagem::Excluir(const std::string& Ref) { return Excluir01(1, "Mensagem", "Mensagem", Ref, true); }

std::string TDmMensagem::FiltroLista(std::int32_t RefUsuario, std::int32_t VersaoDB)
{
    return "usuario=" + std::to_string(RefUsuario) + "&limitedataprogramacao=S&excluido=false&versaodb=" +
           std::to_string(VersaoDB);
}

// User 7 with no user filter and only alerts gives
// "usuariocriador=7&alerta=S&paginacaopaginaatual=1&paginacaonumeroregistros=100&". With no type
// chosen, no type condition is sent.
std::string TDmMensagem::FiltroHistorico(std::int32_t RefUsuario, std::int32_t UsuarioFiltro, bool Alerta, bool Mensagem,
                                         bool Tarefa)
{
    std::string f = "usuariocriador=" + std::to_string(RefUsuario) + "&";
    if (UsuarioFiltro > 0) f += "usuariofiltro=" + std::to_string(UsuarioFiltro) + "&";
    if (Alerta) f += "alerta=S&";
    if (Mensagem) f += "mensagem=S&";
    if (Tarefa) f += "tarefa=S&";
    return f + "paginacaopaginaatual=1&paginacaonumeroregistros=100&";
}

// An alert shows only to its addressee. A task shows to its creator in the history, and elsewhere
// to anyone while active. Unknown types stay hidden, and the comparison is case-sensitive.
bool TDmMensagem::Mostrar(const TClassMensagem& m, std::int32_t RefUsuario, bool Historico)
{
    if (m.Referencia < 1) return false;
    if (m.Tipo == "Alerta") return m.Usuario_ref == RefUsuario;
    if (m.Tipo == "Mensagem") return true;
    if (m.Tipo == "Tarefa") return Historico ? m.UsuarioCriador_ref == RefUsuario : (m.Status == "Ativo" || m.Status == "Ativa");
    return false;
}

std::string TDmMensagem::StatusAoFechar(const std::string& Status, bool Historico)
{
    if (!Historico) return "Excluido";
    // In the history closing works as a toggle: "Ativo" becomes "Inativo", and any other status
    // becomes "Ativo".
    return Status == "Ativo" ? "Inativo" : "Ativo";
}
