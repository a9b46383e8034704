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

namespace mdfetela {

// The 27 state codes in the order the manifest screens list them.
extern const char* const kUfs[27];

QLineEdit* Entrada(QWidget* pai, const char* nome, int maximo = 0, bool somenteLeitura = false);
QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens, bool editavel = false);
// Only the characters of `permitidos` may be typed.
void SomenteCaracteres(QLineEdit* e, const QString& permitidos);

// The pick of a row of a registration screen `Tela` (its data module `Dm`): by "referencia" and a
// value, found silently; else the screen as a pick list searched on `campoPesquisa`. The chosen
// row's "referencia" and the named fields go into `linha`.
template <class Tela, class Dm>
bool SelecionarCadastro(const std::string& campo, const std::string& valor, nlohmann::json& linha,
                        const char* campoPesquisa, const char* legenda, const std::vector<const char*>& campos)
{
    auto responder = [&](qv::MemTable* t) {
        if (!t || !t->active() || t->isEmpty() || t->field("Referencia").asInteger() <= 0) return false;
        linha = {{"referencia", t->field("Referencia").asInteger()}};
        for (const char* c : campos) linha[c] = t->field(c).asString();
        return true;
    };
    if (!valor.empty()) {
        if (campo != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos) return false;
        Dm dm;
        if (!dm.Buscar("excluido=false&id=" + valor)) return false;
        return responder(&dm.Tabela());
    }
    static QPointer<Tela> picker;
    if (!picker) picker = new Tela(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", campoPesquisa, "", legenda, false, false)) return false;
    return responder(picker->DataSet());
}

} // namespace mdfetela
