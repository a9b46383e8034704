// RegistrarTelasComanda: the menu's "Incluir Produtos Comanda" (the quick entry, reset after each
// opening), the settings screen's "Administração Comanda" and the comanda access of the records.
#pragma once

void RegistrarTelasComanda();
