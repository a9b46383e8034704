// Rows of an answer read as the text is parsed against the same rows refilled from the parsed
// document: every answer shape gives the same table, the same class and the same refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_limits.h"
#include "mem_table.h"
#include "uJsonTabela.h"

namespace {

void campos(qv::MemTable& t)
{
    t.addField("Referencia", qv::FieldType::Integer);
    t.addField("Descricao", qv::FieldType::Text);
    t.addField("Preco", qv::FieldType::Money);
    t.addField("Peso", qv::FieldType::Double);
    t.addField("Ativo", qv::FieldType::Boolean);
    t.addField("ultimaAlteracao", qv::FieldType::DateTime);
    t.addField("Foto", qv::FieldType::Blob);
}

// Every row of the table as text, null apart, with its open state.
std::vector<std::string> linhas(qv::MemTable& t)
{
    std::vector<std::string> r{t.active() ? "aberta" : "fechada"};
    if (!t.active()) return r;
    r.push_back("atual " + std::to_string(t.recNo()));
    for (t.first(); !t.eof(); t.next()) {
        std::string l;
        for (int f = 0; f < t.fieldCount(); ++f) {
            const qv::Value v = t.value(f);
            l += (v.isNull() ? std::string("<nulo>") : std::to_string(static_cast<int>(v.kind())) + ":" + v.asString()) + "|";
        }
        r.push_back(l);
    }
    return r;
}

} // namespace

TEST(RespostaJsonEmTabela, EveryShapeOfAnswerFillsTheTableAsItsDocumentDoes)
{
    const std::vector<std::string> textos = {
        R"([{"referencia":1,"descricao":"Caneta","preco":"2.50","peso":0.125,"ativo":"S","ultimaAlteracao":"2024-05-06T07:08:09.123"},
            {"referencia":2,"descricao":null,"preco":3,"ativo":false,"extra":"sem campo"}])",
        // names reaching one field: the last in the names' order wins, a repeated name its last value
        R"([{"Descricao":"A","descricao":"b","DESCRICAO":"C","referencia":5,"referencia":6}])",
        // elements that are no object are skipped; an empty object is a row of nulls
        R"([7,"x",null,{},{"referencia":8}])",
        R"([])",
        R"({"referencia":9,"descricao":"um objeto"})",
        R"([{"referencia":10,"descricao":{"aninhado":true}}])",
        R"([{"referencia":11,"foto":"AAEC"},[1,2]])",
        R"("Sem registros!")",
        "42",
        "Sem registros!",
        R"([{"referencia":12,)",
        "",
        R"([{"referencia":13,"preco":"doze"},{"referencia":14}])",
        R"([{"referencia":15,"ultimaAlteracao":"ontem"}])",
        R"([{"referencia":16,"foto":"%%%"}])",
        // two members that do not fit: the refusal names the first in the names' order, whatever
        // the text's order
        R"([{"ultimaAlteracao":"2024-50-31T10:00:00","preco":"12.>0"}])",
        R"([{"referencia":17},{"Peso":"x","Ativo":true,"Preco":"y"}])",
        // a name given again: only its last value counts
        R"([{"preco":"x","preco":"1.5"}])",
        R"([{"preco":"1.5","preco":"x"}])",
    };
    for (const std::string& texto : textos) {
        SCOPED_TRACE(texto);
        qv::MemTable lida, documento;
        campos(lida);
        campos(documento);
        for (qv::MemTable* t : {&lida, &documento}) {   // rows of an earlier answer, which a refill drops
            t->open();
            t->append();
            t->field("Referencia").setAsInteger(99);
            t->post();
        }
        const TRespostaJsonLida r = LerRespostaJsonEmTabela(lida, texto);

        const nlohmann::json j = qv::parseJsonOrDiscarded(texto);
        EXPECT_EQ(r.temJson, !j.is_discarded());
        EXPECT_EQ(r.lista, !j.is_discarded() && j.is_array());
        EXPECT_EQ(r.objeto, !j.is_discarded() && j.is_object());
        EXPECT_EQ(r.listaVazia, !j.is_discarded() && j.is_array() && j.empty());
        bool recusou = false;
        std::string recusa;
        if (r.temJson) {
            try {
                PreencherTabelaJson(documento, j);
            } catch (const std::invalid_argument& e) {
                recusou = true;
                recusa = e.what();
            }
            EXPECT_EQ(static_cast<bool>(r.erro), recusou);
            if (r.erro) {
                try {
                    std::rethrow_exception(r.erro);
                } catch (const std::invalid_argument& e) {
                    EXPECT_EQ(std::string(e.what()), recusa);   // one answer, one message
                } catch (...) {
                    ADD_FAILURE() << "recusa de outro tipo";
                }
            } else {
                EXPECT_EQ(linhas(lida), linhas(documento));
            }
        } else {
            EXPECT_FALSE(r.erro);
        }
    }
}

TEST(RespostaJsonEmTabela, ATableWithoutFieldsTakesTheMembersOfTheAnswer)
{
    qv::MemTable t;
    const TRespostaJsonLida r = LerRespostaJsonEmTabela(t, R"([{"b":1,"a":"x"},{"c":true}])");
    ASSERT_TRUE(r.lista);
    EXPECT_FALSE(r.erro);
    ASSERT_EQ(t.fieldCount(), 3);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_GE(t.fieldIndex("c"), 0);
}
