// The stock location selector over a list of locations.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

#include "uRegistroEstoqueSelecao.h"

namespace {

// Feeds the selector from memory: each test fills the list, calls Carregar on a bare combo and
// label, then checks what they show and what Referencia reads back. The source is a static member
// that outlives the fixture, so it is swapped before each test and put back after it.
class EstoqueSelecao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved first, because the lambda holds this fixture's pointer and would dangle if it
        // stayed installed after the test. It reads the list when called, so a test can fill it
        // later.
        anterior = TRegistroEstoqueSelecao::FonteEstoques;
        TRegistroEstoqueSelecao::FonteEstoques = [this](QObject*) { return estoques; };
        combo.setEditable(true);
    }
    void TearDown() override { TRegistroEstoqueSelecao::FonteEstoques = anterior; }
    std::vector<std::string> itens() const
    {
        std::vector<std::string> r;
        for (int i = 0; i < combo.count(); ++i) r.push_back(combo.itemText(i).toStdString());
        return r;
    }

    nlohmann::json estoques = nlohmann::json::array();
    std::function<nlohmann::json(QObject*)> anterior;
    QComboBox combo;
    QLabel rotulo;
};

nlohmann::json Estoque(int ref, const char* descricao, const char* status)
{
    return {{"Referencia", ref}, {"Descricao", descricao}, {"Status", status}};
}

} // namespace

TEST_F(EstoqueSelecao, OneActiveLocationShowsTheLabel)
{
    estoques = {Estoque(1, "Principal", "Ativo")};
    TRegistroEstoqueSelecao::Carregar(nullptr, &combo, &rotulo, 0, true);
    EXPECT_TRUE(combo.isHidden());
    // Qt counts a new widget as hidden until it is shown, so this passes only if Carregar shows
    // the label.
    EXPECT_FALSE(rotulo.isHidden());
    EXPECT_EQ(rotulo.text().toStdString(), "Estoque: 1 - Principal");
    EXPECT_EQ(TRegistroEstoqueSelecao::Referencia(&combo), 1);
}

TEST_F(EstoqueSelecao, ADeactivatedLocationIsListedAsInactiveAndSelected)
{
    // " ativo " still counts as active: case and outer spaces are ignored. Location 3 is listed
    // only because it is the current one.
    estoques = {Estoque(1, "Principal", "Ativo"), Estoque(2, "Loja", " ativo "), Estoque(3, "Depósito", "Inativo")};
    QSignalSpy mudou(&combo, &QComboBox::currentIndexChanged);
    TRegistroEstoqueSelecao::Carregar(nullptr, &combo, &rotulo, 3, false);
    EXPECT_EQ(mudou.count(), 0);   // signals blocked throughout
    EXPECT_EQ(itens(), (std::vector<std::string>{"1 - Principal", "2 - Loja", "3 - Depósito (inativo)"}));
    EXPECT_EQ(combo.currentText().toStdString(), "3 - Depósito (inativo)");
    EXPECT_FALSE(combo.isHidden());
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_TRUE(rotulo.isHidden());
    EXPECT_EQ(rotulo.text().toStdString(), "Estoque: 3 - Depósito (somente leitura)");
    EXPECT_EQ(TRegistroEstoqueSelecao::Referencia(&combo), 3);
}

TEST_F(EstoqueSelecao, NoActiveLocationAndBadChoices)
{
    estoques = {Estoque(1, "Principal", "Inativo")};
    TRegistroEstoqueSelecao::Carregar(nullptr, &combo, &rotulo, 5, true);
    EXPECT_TRUE(combo.isHidden());
    // Location 5 is not in the source, so an entry is made up for it, while inactive location 1 is
    // left out. With no active location the label reads as read-only even though the last argument
    // is true.
    EXPECT_EQ(rotulo.text().toStdString(), "Estoque: 5 - Estoque 5 (indisponivel) (somente leitura)");
    EXPECT_EQ(itens(), (std::vector<std::string>{"5 - Estoque 5 (indisponivel) (inativo)"}));

    EXPECT_THROW(TRegistroEstoqueSelecao::Carregar(nullptr, &combo, &rotulo, -1, true), std::runtime_error);
    // This changes the text but not the current index, so Referencia cannot rely on the index
    // alone.
    combo.setEditText(QStringLiteral("9 - digitado"));
    try {
        TRegistroEstoqueSelecao::Referencia(&combo);
        ADD_FAILURE() << "a typed text was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Selecione o estoque do registro.");
    }
    combo.clear();
    // Here text and selection agree, so the refusal comes from the stored number, with its own
    // message.
    combo.addItem(QStringLiteral("0 - Nada"), QVariant::fromValue<qlonglong>(0));
    combo.setCurrentIndex(0);
    try {
        TRegistroEstoqueSelecao::Referencia(&combo);
        ADD_FAILURE() << "a location 0 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Referencia de estoque invalida.");
    }
}
