// Pieces the product screens share (besides the forms kit's uCamposTela.h): a command button in
// a form row and the product pick of an item line (typed code looked up silently, or the picker shown).
#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <string>

#include <nlohmann/json.hpp>

#include "uCamposTela.h"
#include "mem_table.h"
#include "uComponentes.h"

// A command button in a row of the form, run through the screen's handler wrapper.
TBotaoComando CriarBotaoLinha(QWidget* tela, QWidget* pai, QLayout* layout, const char* nome, const QString& texto,
                              std::function<void()> acao);

// The product of an item line: with `mostrar` the product picker is shown; otherwise the typed
// code (digits only) is looked up without showing anything. True with the product's row
// ("referencia", "Descricao", "Venda", "Custo") in `linha`.
bool SelecionarProdutoItem(QWidget* dono, const std::string& digitado, bool mostrar, nlohmann::json& linha);

// The product of a row chosen from its code input: with `mostrar` the picker is shown (closed
// without a choice: nothing changes, false); otherwise the typed code is looked up silently. Found:
// the row (put in edit) gets "Produto_Ref" and `campoDescricao`, and `linha` the product's row;
// a code that finds nothing empties both (a blank code on a row without product changes nothing).
bool ProdutoDaLinha(QWidget* dono, qv::MemTable& t, const QString& digitado, bool mostrar, const std::string& campoDescricao,
                    nlohmann::json& linha);

// A number typed by the user, read strictly in the pt-BR form ("1.234,5", "0,25"; blank is 0).
// Anything else ("24.95") is refused naming the input, with an amount as it is typed, and
// false: a typing slip is never read as 0 nor multiplied.
bool LerNumeroDigitado(QWidget* dono, const QString& texto, const QString& campo, double& valor);
