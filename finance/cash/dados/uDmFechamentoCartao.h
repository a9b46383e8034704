// TDmFechamentoCartao: the open card installments of a closing group ("FechamentoCartao",
// dictionary table 72, slot 1) and their execution (settlement) on the server.
#pragma once

#include "uDmCadastro.h"
#include "uFechamentoCartao.h"

class TDmFechamentoCartao : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 72;

    explicit TDmFechamentoCartao(QObject* parent = nullptr);

    // GET "FechamentoCartaoExecutar/" + id (the screen passes "<ref>/<user>/<company>").
    bool FechamentoCartaoExecutar(const std::string& id);

    // The totals of the ticked rows of slot 1.
    fechamento_cartao::TTotais Totais();
    // Executes every ticked row, in order, for the logged user and company (a failure of one
    // does not stop the others), then shows how it went. The number executed.
    int ExecutarMarcados();
};
