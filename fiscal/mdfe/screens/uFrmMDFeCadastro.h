// What the driver and vehicle screens share: a plain list/edit screen over one table whose
// record is loaded from the row by the table's dictionary and sent whole.
#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uFrmGridPadrao.h"
#include "uSeletorCadastro.h"

namespace mdfetela {

// The 27 state codes in the order the manifest screens list them.
extern const char* const kUfs[27];

QLineEdit* Entrada(QWidget* pai, const char* nome, int maximo = 0, bool somenteLeitura = false);
QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens, bool editavel = false);
// Only the characters of `permitidos` may be typed.
void SomenteCaracteres(QLineEdit* e, const QString& permitidos);

} // namespace mdfetela
