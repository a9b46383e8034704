// Registers the product screens of the back office's menu with the main window ("Produtos": the
// product catalogue) and the product picker other screens reach by table name. Called once at
// program start.
#pragma once

void RegistrarTelasProdutos();
