/*
 * Shows a list screen as a picker and copies the chosen row, field by field, into a JSON object.
 */
#include "uSeletorCadastro.h"

#include "mem_table.h"

bool EscolherLinhaTela(TfrmGridPadrao& tela, const std::string& campo, const std::string& valor, const std::string& titulo,
                       nlohmann::json& linha)
{
    linha = nlohmann::json::object();
    tela.vApoio = true;
    // Without a value to locate, the screen's search is started anew before it is shown.
    if (valor.empty()) tela.btnBuscarNovoClick(nullptr);
    if (!tela.CarregarGridPadrao(!valor.empty(), true, campo, campo, valor, titulo, false, false)) return false;
    qv::MemTable* t = tela.DataSet();
    if (!t || !t->active() || t->isEmpty() || t->recNo() <= 0) return false;
    for (int i = 0; i < t->fieldCount(); ++i) {
        qv::Field f = t->field(i);
        // A null field is stored as an empty text, so the key exists for each field of the list.
        linha[f.name()] = f.isNull() ? std::string() : f.asString();
    }
    return true;
}
