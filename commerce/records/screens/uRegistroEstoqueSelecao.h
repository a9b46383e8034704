// TRegistroEstoqueSelecao: the stock location of a record chosen from a combo box, or shown as a
// label when there is nothing to choose. Keeps no state: each combo item carries its location.
#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

class QComboBox;
class QLabel;
class QObject;

class TRegistroEstoqueSelecao {
public:
    // Fills the combo with the active locations ("<ref> - <description>"), selects AEstoqueRef
    // (0 reads as 1; negative raises "Referencia de estoque negativa."), and shows the combo or
    // the label. The combo's signals stay blocked throughout.
    static void Carregar(QObject* AOwner, QComboBox* ACombo, QLabel* ALabel, std::int32_t AEstoqueRef, bool APermitir);
    // The location chosen in the combo; raises "Selecione o estoque do registro." when its text
    // is none of its items, "Referencia de estoque invalida." when the item carries none above 0.
    static std::int32_t Referencia(QComboBox* ACombo);

    // Where the locations come from ([{"Referencia","Descricao","Status"}...]); the default reads
    // them from the stock data module (tests replace it).
    static std::function<nlohmann::json(QObject* AOwner)> FonteEstoques;
};
