// Pieces the commercial screens built on the record's tabs share: a wizard tab, a line of the
// side panel's totals, and the customer list narrowed to one customer.
#pragma once

#include <QString>

#include <cstdint>

class QGridLayout;
class QLabel;
class QTabWidget;
class QWidget;
class TfrmEmpresa;

// A tab page (no margins, a vertical layout) added to the tab control.
QWidget* AdicionarAbaRegistro(QTabWidget* tbc, const char* nome, const QString& texto);
// "caption  0,00" on the next line of the grid; the value label, right-aligned.
QLabel* AdicionarTotalLateral(QGridLayout* grade, int& linha, QWidget* pai, const char* nome, const QString& texto);
// The customer list with only that customer (none when the reference is 0), selected.
void CarregarEmpresaRegistro(TfrmEmpresa* fEmpresa, std::int32_t referencia);

class QFrame;
class TLabelClicavel;
// The side panel's "Avançar" button (a coloured frame with its clickable label) at the end of
// the panel's vertical layout; the label.
TLabelClicavel* AdicionarBotaoAvancar(QWidget* painel, QFrame*& rtg, const char* cor);
