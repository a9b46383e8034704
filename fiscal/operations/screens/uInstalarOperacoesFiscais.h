// What the programs install of the fiscal operations at start: the certificate expiry warning of
// the main window, the own-company screen's test e-mail and fiscal log, the report screen's
// "Enviar por email", and the desktop pieces the fiscal data module asks for (opening a produced
// PDF, typing an address), and the cancellation reason dialog.
#pragma once

void InstalarOperacoesFiscais();
