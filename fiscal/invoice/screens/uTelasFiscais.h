// What the tax registrations give the rest of the back office: the product screen's tax data
// (rules, NCM and CEST with their pickers, the ICMS code check of the company's regime) and the
// settings screen's registration buttons; called once by the program at start.
#pragma once

#include <memory>

class IDadosFiscaisProduto;

void RegistrarTelasFiscais();
// The product screen's tax data as the tax registrations answer it (what RegistrarTelasFiscais
// installs).
std::shared_ptr<IDadosFiscaisProduto> NovosDadosFiscaisProduto();
