// Registers the bank-slip screens with the back office: "Bancos" in the menu (the account
// screen), and the save dialog of the remittance files. Called once at program start.
#pragma once

void RegistrarTelasCobranca();
