// RegistrarTelasComanda: the menu's "Incluir Produtos Comanda" (the quick entry, reset after each
// opening), the settings screen's "Administração Comanda", the comanda access of the records and
// the menu's "Gestor de Vendas" (the online-order monitor).
#pragma once

void RegistrarTelasComanda();
