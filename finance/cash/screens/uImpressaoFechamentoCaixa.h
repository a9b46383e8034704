// The cash-closing printout ("FechamentoCaixa", from the session rows of the cash data module).
// The program installs the shell's report service (RegistrarTelasFinanceiro); without it the
// default refuses with a message, so a closing is never silently unprinted.
#pragma once

#include <memory>

#include "currency.h"
#include "mem_table.h"

class IImpressaoFechamentoCaixa {
public:
    virtual ~IImpressaoFechamentoCaixa() = default;
    // Prints the closing of the session rows with the cash expected in the drawer (opening amount
    // + received - paid + supplies - withdrawals, as the screen showed it); false (after its own
    // message) when it could not.
    virtual bool Imprimir(qv::MemTable& sessao, Currency esperado) = 0;
};

IImpressaoFechamentoCaixa& ImpressaoFechamentoCaixa();
// Installs the printout; nullptr puts the refusing default back.
void DefinirImpressaoFechamentoCaixa(std::shared_ptr<IImpressaoFechamentoCaixa> impressao);
