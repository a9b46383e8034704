// The execution (payment or receipt) of one or more installment rows of commercial records.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include <memory>

// One installment row (the Referencia of a TClassRegistro) covered by an execution.
class TClassExecucaoPagamentoItem : public TClassCadastro {
public:
    std::int32_t Registro_Ref = 0;

    QV_REGISTRO(TClassExecucaoPagamentoItem, TClassCadastro,
        QV_CAMPO(Registro_Ref))
};

class TClassExecucaoPagamento : public TClassCadastro {
public:
    std::int32_t TipoDocumento_Ref = 0;         // payment form used
    std::string TipoDocumento_Desc;             // its description (display)
    TDateTime Vencimento = 0;                   // due date
    TDateTime Pagamento = 0;                    // payment date
    std::string Executado;                      // "Sim" or "Não"
    std::int32_t PlanoContas_Ref = 0;           // plan-of-accounts entry
    std::string PlanoContas_Desc;               // its description (display)
    std::int32_t Banco_Ref = 0;                 // bank account moved
    std::string Banco_Desc;                     // its description (display)
    Currency Valor;                             // value paid
    Currency Juros;                             // interest
    Currency Desconto;                          // discount
    Currency ValorTotal;                        // total
    std::int32_t Usuario = 0;                   // user
    TDateTime UltimaAlteracao = 0;              // moment of the last change
    Currency Frete;                             // freight
    Currency Despesa;                           // other expenses
    double ResidualCriado = 0;                  // amount left open as a new residual row
    std::int32_t Transportadora_Ref = 0;        // carrier (freight settlement)
    std::string Descricao;                      // description
    // The installment rows executed; created empty with the object.
    std::unique_ptr<TListaObjetos<TClassExecucaoPagamentoItem>> ListaExecucaoPagamentoItem =
        std::make_unique<TListaObjetos<TClassExecucaoPagamentoItem>>();

    QV_REGISTRO(TClassExecucaoPagamento, TClassCadastro,
        QV_CAMPO(TipoDocumento_Ref),
        QV_CAMPO(TipoDocumento_Desc),
        QV_CAMPO_DATAHORA(Vencimento),
        QV_CAMPO_DATAHORA(Pagamento),
        QV_CAMPO(Executado),
        QV_CAMPO(PlanoContas_Ref),
        QV_CAMPO(PlanoContas_Desc),
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(Banco_Desc),
        QV_CAMPO(Valor),
        QV_CAMPO(Juros),
        QV_CAMPO(Desconto),
        QV_CAMPO(ValorTotal),
        QV_CAMPO(Usuario),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Frete),
        QV_CAMPO(Despesa),
        QV_CAMPO_NOMEADO("FListaClassExecucaoPagamentoItem", ListaExecucaoPagamentoItem),
        QV_CAMPO(ResidualCriado),
        QV_CAMPO(Transportadora_Ref),
        QV_CAMPO(Descricao))
};
