// The two production runs the record screen starts ("Executar Desmembramento", "Executar
// Receita"): a modal screen of the products module asks for the run and hands back the lines of
// the stock-transfer record the record screen then builds. The products module installs the
// screens at program start; until then nothing is executed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "currency.h"
#include "datetime.h"

class QWidget;

// One line of the transfer, in the record's sign convention: a positive quantity leaves stock,
// a negative one enters it.
struct TLinhaExecucaoProducao {
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    double Quantidade = 0;
    Currency Custo;   // unit cost
    Currency Venda;   // unit sale price
    // Withheld-tax values apportioned to a break-down's component (zero elsewhere).
    Currency BC_ST_Ret, ICMS_ST_Ret, ICMS_Substituto, Aliq_ST_Ret, BC_FCP_ST_Ret, Aliq_FCP_ST_Ret, FCP_ST_Ret,
        ICMS_Efetivo;
};

struct TResultadoExecucaoProducao {
    std::string Descricao;        // the break-down's or recipe's name
    std::int32_t Produto_Ref = 0; // the main product (taken apart, or made)
    std::string Produto_Desc;
    double Quantidade = 0;        // quantity taken apart, or the yield made
    std::string Serie;            // recipe: batch ("Serie/Lote"); empty when none
    TDateTime DataValidade = 0;   // recipe: expiry of the batch
    std::string Obs;              // recipe: note
    std::int32_t Comanda_Ref = 0; // recipe: the imported comanda, 0 when none; its items are to be
                                  // closed (IComandaRegistro::RetirarItensComanda) once the record is saved
    // The main product's line first, then one per component or ingredient.
    std::vector<TLinhaExecucaoProducao> Linhas;
};

class IExecucaoProducao {
public:
    virtual ~IExecucaoProducao() = default;
    // Shows the run's modal screen; true with the run in `Resultado` when the user executed it.
    virtual bool ExecutarDesmembramento(QWidget* Dono, TResultadoExecucaoProducao& Resultado) = 0;
    virtual bool ExecutarReceita(QWidget* Dono, TResultadoExecucaoProducao& Resultado) = 0;
};

// Without the products' screens: nothing is executed.
class TExecucaoProducaoIndisponivel : public IExecucaoProducao {
public:
    bool ExecutarDesmembramento(QWidget*, TResultadoExecucaoProducao&) override { return false; }
    bool ExecutarReceita(QWidget*, TResultadoExecucaoProducao&) override { return false; }
};

IExecucaoProducao& ExecucaoProducao();
// Whether the products module installed its run screens (the record screen shows the commands then).
bool ExecucaoProducaoInstalada();
// nullptr puts the default back.
void DefinirExecucaoProducao(std::shared_ptr<IExecucaoProducao> implementacao);
