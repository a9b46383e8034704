// The record screen's fiscal operations answered by the fiscal module: issue (goods or service),
// e-mail, PDF and the fiscal log. Installed at the back office's start.
#pragma once

void InstalarEmissaoFiscalRegistro();
