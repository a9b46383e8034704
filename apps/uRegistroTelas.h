// What the programs install at start besides their main window: the menu and settings screens,
// the pickers and look-ups the screens call. Shared by the programs' main block and the test that
// opens every registered screen.
#pragma once

// Both programs: the municipality picker, the CNPJ and postal-code look-ups, the test-invoice
// deletion, the settings screen's intermediary and observation lists, the fiscal operations and
// the salespeople and carrier screens.
void RegistrarTelasComuns();
// The back office's menu screens with their pickers, commands and hooks, and the company picker
// of the cheque screen. The point of sale installs them too: it carries the same screens behind
// its own (its menu is its own, the back office's entries stay unused there).
void RegistrarTelasRetaguarda();
// The point of sale's pickers and look-ups of the screens it hosts (the sale wizard's order
// header, the product look-up's movements, the quote screen) and the reload of the own company
// into the local base.
void RegistrarTelasPDV();
