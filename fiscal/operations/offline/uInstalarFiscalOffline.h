// Installs the offline cash-session queue in place of the do-nothing defaults: the cash-session
// data module's queue, the link of a sale stored offline to its open session, and the local store
// of withdrawals and supplies. Both programs call it at start; each operation works on the
// program's local base (none open: the queue refuses and sends nothing).
#pragma once

void InstalarFechamentoCaixaOffline();
void DesinstalarFechamentoCaixaOffline();
