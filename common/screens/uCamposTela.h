// Pieces list/edit screens build their edit areas from: the one-tab edit area, named inputs in a
// form, and the pick of a row of another table by its code (typed, looked up silently) or from its
// picker (shown).
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <string>

#include <nlohmann/json.hpp>

class QScrollArea;
class TfrmGridPadrao;

// A tab control with the tab "Dados" in the screen's edit area; its form.
QFormLayout* CriarAbaDados(TfrmGridPadrao* tela, QTabWidget*& tbc);
// A tab page named `nome` (its title `titulo`) whose content scrolls upright: the widget returned
// holds the inputs, at their natural height, and grows past the page when the form is long.
QWidget* CriarAbaRolavel(QTabWidget* tbc, const char* nome, const QString& titulo);
// A form layout whose rows keep their inputs' natural height and let them widen.
QFormLayout* CriarFormulario(QWidget* pai);
// An input that shows a figure the screen does not let the user change: read-only, drawn on the
// window's background so it does not look like it takes typing, with a hint saying where the figure
// is changed when there is one.
void SomenteLeitura(QLineEdit* e, const QString& dica = {});
// Hosts another screen's layout (`conteudo`, its lytPrincipal) in `destino`'s layout inside a
// scroll area of its own: however much room the hosted screen would want, the host keeps its own
// size (its other tabs and commands stay in the window) and only the hosted part scrolls.
QScrollArea* HospedarRolavel(QWidget* destino, QWidget* conteudo);
// An input of a code made of digits (NCM, CEST...): up to `maximo` of them, nothing else typed.
void SomenteDigitos(QLineEdit* e, int maximo);
QLineEdit* CriarCampo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo, bool leitura = false);
QComboBox* CriarCombo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo, const QStringList& itens);
// A named date input showing today, written dd/mm/yyyy, with its calendar.
QDateEdit* CriarData(QWidget* pai, const char* nome);

// A row of `tabela` by its "referencia": with `mostrar` the table's picker is shown; otherwise the
// typed code (digits only; blank, "0" or anything else finds nothing) is looked up without showing
// anything. True with the row in `linha`.
bool SelecionarLinhaPorCodigo(const std::string& tabela, const std::string& descricao, QWidget* dono,
                              const std::string& digitado, bool mostrar, nlohmann::json& linha);
