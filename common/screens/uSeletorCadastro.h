// The pick of a row of a plain registration screen (drivers, vehicles, routes, cost centres) for
// the pickers by table name.
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "uFrmGridPadrao.h"

// A list screen shown for a pick, located first on the search field `campo` at `valor` when both
// are given. The chosen row's fields (their names as the list holds them, values as text) go
// into `linha`; false when nothing was chosen.
bool EscolherLinhaTela(TfrmGridPadrao& tela, const std::string& campo, const std::string& valor, const std::string& titulo,
                       nlohmann::json& linha);

// The pick of a row of a registration screen `Tela` (its data module `Dm`): by "referencia" and a
// value, found silently; else the screen as a pick list searched on `campoPesquisa`. The chosen
// row's "referencia" and the named fields go into `linha`. A pick list created with `modo`
// CreateSemLinkDireto also lets the user register a new row there ("Inserir") and pick it.
template <class Tela, class Dm>
bool SelecionarCadastro(const std::string& campo, const std::string& valor, nlohmann::json& linha,
                        const char* campoPesquisa, const char* legenda, const std::vector<const char*>& campos,
                        TModoCriacao modo = TModoCriacao::CreateSemLinkDiretoConsulta)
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
    if (!picker) picker = new Tela(nullptr, modo);
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", campoPesquisa, "", legenda, false, false)) return false;
    return responder(picker->DataSet());
}
