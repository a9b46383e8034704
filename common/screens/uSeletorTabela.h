// Pickers by table name. A screen that lets the user choose a row of another registration (a
// supplier among the companies, a department) asks here by that table's name; the screen that
// lists the table registers its picker when it comes. Until then a pick shows that the search
// is not available and chooses nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class QWidget;

// Shows the picker (owned by `dono`), searched on `campo` for `valor` when both are given, and
// answers true with the chosen row's fields (their column names as the list holds them) in
// `linha`; false when the user chose nothing.
using TSeletorTabela =
    std::function<bool(QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha)>;

// Registers the picker of a table (the name's letter case is ignored); an empty one removes it.
void RegistrarSeletorTabela(const std::string& tabela, TSeletorTabela seletor);
bool SeletorTabelaRegistrado(const std::string& tabela);
// The tables that have a picker (lower case, in order).
std::vector<std::string> TabelasComSeletor();

// Declares that a screen asks for the picker of `tabela`: the start-up check of installed
// implementations then names the table while nobody registered its picker. Always true (for a
// namespace-scope object of the asking unit).
bool DeclararSeletorUsado(const std::string& tabela);

// The pick. Without a registered picker: "Alerta#A pesquisa de <descricao> ainda não está
// disponível nesta versão." and false.
bool SelecionarLinhaTabela(const std::string& tabela, const std::string& descricao, QWidget* dono,
                           const std::string& campo, const std::string& valor, nlohmann::json& linha);

// A field of a chosen row, found without regard to letter case; empty when absent. Numbers are
// given as their decimal text.
std::string CampoLinhaTabela(const nlohmann::json& linha, const std::string& nome);
