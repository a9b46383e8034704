#include "uRegistroEstoqueSelecao.h"

#include <stdexcept>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "text.h"
#include "uDmEstoque.h"

namespace {

nlohmann::json LerEstoques(QObject* AOwner)
{
    TDmEstoque dm(AOwner);
    return dm.Buscar(false);
}

// The stock data module gives "Referencia", "Descricao" and "Status" by these names.
std::int64_t RefDe(const nlohmann::json& e)
{
    auto r = e.find("Referencia");
    return r != e.end() && r->is_number_integer() ? r->get<std::int64_t>() : 0;
}

std::string TextoDe(const nlohmann::json& e, const char* nome)
{
    auto t = e.find(nome);
    return t != e.end() && t->is_string() ? t->get<std::string>() : std::string();
}

} // namespace

std::function<nlohmann::json(QObject*)> TRegistroEstoqueSelecao::FonteEstoques = LerEstoques;

void TRegistroEstoqueSelecao::Carregar(QObject* AOwner, QComboBox* ACombo, QLabel* ALabel, std::int32_t AEstoqueRef,
                                       bool APermitir)
{
    if (AEstoqueRef < 0) throw std::runtime_error("Referencia de estoque negativa.");
    const std::int32_t ref = AEstoqueRef == 0 ? 1 : AEstoqueRef;
    const QSignalBlocker bloqueio(ACombo);
    const nlohmann::json estoques = FonteEstoques ? FonteEstoques(AOwner) : nlohmann::json::array();
    std::string descricao = "Estoque " + std::to_string(ref) + " (indisponivel)";
    ACombo->clear();
    int indice = -1;
    int ativos = 0;
    if (estoques.is_array()) {
        for (const nlohmann::json& e : estoques) {
            if (!e.is_object()) continue;
            const std::int64_t r = RefDe(e);
            const std::string d = TextoDe(e, "Descricao");
            if (r == ref) descricao = d;
            if (qv::toLowerAscii(qv::trim(TextoDe(e, "Status"))) != "ativo" || r <= 0) continue;
            if (r == ref) indice = ACombo->count();
            ACombo->addItem(QString::fromStdString(std::to_string(r) + " - " + d), QVariant::fromValue<qlonglong>(r));
            ++ativos;
        }
    }
    const bool ativo = indice >= 0;
    if (!ativo) {
        indice = ACombo->count();
        ACombo->addItem(QString::fromStdString(std::to_string(ref) + " - " + descricao + " (inativo)"),
                        QVariant::fromValue<qlonglong>(ref));
    }
    ACombo->setCurrentIndex(indice);
    ACombo->setEditText(ACombo->itemText(indice));
    ACombo->setVisible(ativos > 1 || (ativos >= 1 && !ativo));
    ACombo->setEnabled(APermitir);
    if (ALabel) {
        ALabel->setText(QString::fromStdString("Estoque: " + std::to_string(ref) + " - " + descricao +
                                               (ativo ? "" : " (somente leitura)")));
        ALabel->setVisible(ACombo->isHidden());
    }
}

std::int32_t TRegistroEstoqueSelecao::Referencia(QComboBox* ACombo)
{
    const int i = ACombo->findText(ACombo->currentText(), Qt::MatchExactly);
    if (i < 0) throw std::runtime_error("Selecione o estoque do registro.");
    const qlonglong r = ACombo->itemData(i).toLongLong();
    if (r <= 0) throw std::runtime_error("Referencia de estoque invalida.");
    return static_cast<std::int32_t>(r);
}
