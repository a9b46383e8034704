// What the programs install at start besides their main window: the menu and settings screens,
// the pickers and look-ups the screens call. Shared by the programs' main block and the test that
// opens every registered screen.
#pragma once

// Both programs: the municipality picker, the CNPJ and postal-code look-ups, the test-invoice
// deletion, the settings screen's intermediary and observation lists, the fiscal operations and
// the salespeople and carrier screens.
void RegistrarTelasComuns();
// The back office's own menu screens (the point of sale has a menu of its own) and the company
// picker of the cheque screen.
void RegistrarTelasRetaguarda();
