/*
 * Fills a combo with the active stock locations and reads the chosen one back. The location a
 * record already has stays selectable even when it is inactive or no longer listed, and a label
 * replaces the combo when there is nothing to choose. Carregar leaves the references in the item
 * data and the active count in a property of the combo; Referencia and QuantidadeAtivos read them
 * from there, so Carregar must run first.
 */
#include "uRegistroEstoqueSelecao.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVariant>
#include <stdexcept>
#include <string>

#include "text.h"
#include "uDmEstoque.h"

namespace {

nlohmann::json lerEstoques(QObject*)
{
    TDmEstoque dm;
    return dm.Buscar(false);
}

// Finds a member whatever the case of its name. 3.9 becomes 3 and the text "12" becomes 12; a
// missing member gives 0, which Carregar skips.
std::int64_t inteiro(const nlohmann::json& o, const char* nome)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!qv::equalsIgnoreCasePt(it.key(), nome)) continue;
        if (it->is_number_integer()) return it->get<std::int64_t>();
        if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
        if (it->is_string()) {
            try {
                return std::stoll(it->get<std::string>());
            } catch (...) {
                return 0;   // a text that is no number names no location, as a missing member does
            }
        }
    }
    return 0;
}

std::string texto(const nlohmann::json& o, const char* nome)
{
    for (auto it = o.begin(); it != o.end(); ++it)
        if (qv::equalsIgnoreCasePt(it.key(), nome) && it->is_string()) return it->get<std::string>();
    return {};
}

} // namespace

// Can be replaced by another source of the list; if it is left empty, Carregar falls back to
// lerEstoques.
std::function<nlohmann::json(QObject*)> TRegistroEstoqueSelecao::FonteEstoques = lerEstoques;

void TRegistroEstoqueSelecao::Carregar(QObject* AOwner, QComboBox* ACombo, QLabel* ALabel, std::int32_t AEstoqueRef,
                                       bool APermitir)
{
    if (AEstoqueRef < 0) throw std::runtime_error("Referencia de estoque negativa.");
    if (AEstoqueRef == 0) AEstoqueRef = 1;
    // Keeps clearing and filling the combo from reaching its listeners as if the user had chosen
    // something.
    QSignalBlocker bloqueio(ACombo);
    const nlohmann::json estoques = FonteEstoques ? FonteEstoques(AOwner) : lerEstoques(AOwner);
    std::string descricao = "Estoque " + std::to_string(AEstoqueRef) + " (indisponivel)";
    ACombo->clear();
    int indice = -1, ativos = 0;
    if (estoques.is_array())
        for (const auto& e : estoques) {
            if (!e.is_object()) continue;
            const std::int64_t ref = inteiro(e, "Referencia");
            // Taken before the status check, so an inactive location still shows its name.
            if (ref == AEstoqueRef) descricao = texto(e, "Descricao");
            if (ref <= 0 || !qv::equalsIgnoreCasePt(qv::trim(texto(e, "Status")), "Ativo")) continue;
            // The count before the insertion is the index the new item will get.
            if (ref == AEstoqueRef) indice = ACombo->count();
            ACombo->addItem(QString::fromStdString(std::to_string(ref) + " - " + texto(e, "Descricao")),
                            QVariant::fromValue<qlonglong>(ref));
            ++ativos;
        }
    const bool somenteLeitura = indice < 0;
    // With locations 1 and 2 active and a record on 5, item 2 is added as "5 - ... (inativo)" and
    // selected, while ativos stays 2.
    if (somenteLeitura) {
        indice = ACombo->count();
        ACombo->addItem(QString::fromStdString(std::to_string(AEstoqueRef) + " - " + descricao + " (inativo)"),
                        QVariant::fromValue<qlonglong>(AEstoqueRef));
    }
    ACombo->setCurrentIndex(indice);
    ACombo->setProperty("qvEstoquesAtivos", ativos);
    // One active location that is already the record's leaves nothing to choose, so only the label
    // shows. One active location with the record on another does offer a choice.
    const bool visivel = ativos > 1 || (ativos >= 1 && somenteLeitura);
    ACombo->setVisible(visivel);
    ACombo->setEnabled(APermitir);
    if (ALabel) {
        ALabel->setText(QString::fromStdString("Estoque: " + std::to_string(AEstoqueRef) + " - " + descricao +
                                               (somenteLeitura ? " (somente leitura)" : "")));
        ALabel->setVisible(!visivel);
    }
}

std::int32_t TRegistroEstoqueSelecao::Referencia(QComboBox* ACombo)
{
    // Goes by the text, so in an editable combo text that matches no item is refused.
    const int i = ACombo->findText(ACombo->currentText(), Qt::MatchExactly);
    if (i < 0 || ACombo->currentText().isEmpty()) throw std::runtime_error("Selecione o estoque do registro.");
    const qlonglong ref = ACombo->itemData(i).toLongLong();
    if (ref <= 0) throw std::runtime_error("Referencia de estoque invalida.");
    return static_cast<std::int32_t>(ref);
}

// A combo that was never loaded has no such property and gives 0.
int TRegistroEstoqueSelecao::QuantidadeAtivos(QComboBox* ACombo) { return ACombo->property("qvEstoquesAtivos").toInt(); }
