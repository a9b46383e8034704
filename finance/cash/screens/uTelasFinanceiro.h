// Registers the finance screens of the back office's menu with the main window ("Caixa": the
// cash closing, "Controle de Cheques": the cheques, "Fechamento Cartão": the card closing).
// Called once at program start.
#pragma once

void RegistrarTelasFinanceiro();
