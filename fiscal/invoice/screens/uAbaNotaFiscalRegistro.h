// The invoice tab of the record screen: TfrmRegistroNotaFiscal behind the record screen's
// IAbaNotaFiscal. The program installs it at start (InstalarAbaNotaFiscalRegistro).
#pragma once

#include <memory>

class IAbaNotaFiscal;
class IExecucaoPagamentoRegistro;
class TfrmPadrao;
class TfrmRegistroNotaFiscal;

// The tab for a record screen (`dono`); it is handed the record screen's customer, header,
// items and installments tabs, its save and its slip check.
std::unique_ptr<IAbaNotaFiscal> CriarAbaNotaFiscalRegistro(TfrmPadrao* dono);
// The screen behind a tab made by CriarAbaNotaFiscalRegistro (nullptr for another tab).
TfrmRegistroNotaFiscal* TelaAbaNotaFiscal(IAbaNotaFiscal* aba);
// The payment execution of a record read from the server ("ExecucaoPagamento"): what the page
// asks before a return's invoice may refer to another.
std::shared_ptr<IExecucaoPagamentoRegistro> CriarExecucaoPagamentoServidor();
// Installs the tab and the execution read.
void InstalarAbaNotaFiscalRegistro();
