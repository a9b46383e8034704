#include "uDmFechamentoCartao.h"

#include "uConfigG.h"
#include "uExibirMensagem.h"

TDmFechamentoCartao::TDmFechamentoCartao(QObject* parent) : TDmCadastro("FechamentoCartao", kTabela, parent) {}

bool TDmFechamentoCartao::FechamentoCartaoExecutar(const std::string& id)
{
    return Buscar02("FechamentoCartaoExecutar/" + id, "Alerta#Erro ao Executar Fechamento de Cartão.", true, true);
}

fechamento_cartao::TTotais TDmFechamentoCartao::Totais()
{
    fechamento_cartao::TTotais t;
    qv::MemTable& tab = Tabela();
    if (!tab.active()) return t;
    for (tab.first(); !tab.eof(); tab.next())
        if (tab.field("marcado").asBoolean()) t.Marcar(true, tab.field("valor").asCurrency(), tab.field("taxaCartao").asCurrency());
    return t;
}

int TDmFechamentoCartao::ExecutarMarcados()
{
    const TConfigG* c = GetConfig();
    std::string sufixo = "/";
    sufixo += std::to_string(c ? c->RefUsuario : 0);
    sufixo += '/';
    sufixo += std::to_string(c ? c->RefCliente : 0);
    std::vector<std::int64_t> marcados;
    qv::MemTable& tab = Tabela();
    if (tab.active())
        for (tab.first(); !tab.eof(); tab.next())
            if (tab.field("marcado").asBoolean() && tab.field("referencia").asInteger() > 0)
                marcados.push_back(tab.field("referencia").asInteger());
    int executados = 0, falhas = 0;
    for (std::int64_t ref : marcados) (FechamentoCartaoExecutar(std::to_string(ref) + sufixo) ? executados : falhas)++;
    TExibirMensagem::Exibir(this, fechamento_cartao::MensagemExecucao(executados, falhas));
    return executados;
}
