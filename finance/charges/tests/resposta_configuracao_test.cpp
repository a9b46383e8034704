// The payment service's answer to the terminal configuration dialog, read without a screen.
#include <gtest/gtest.h>

#include "uLeitoresPix.h"

namespace {

// A table of raw answers: every row states the expected value of all seven fields, so a field that
// must stay empty is checked as strictly as one that must be filled.
TEST(RespostaConfiguracaoRoravIdero, EachShapeOfAnswerGivesWhatTheDialogShows)
{
    // An answer with "erro" is still valid, but its other fields are dropped: the "CHAVE" row
    // carries configurado true and nome "x", yet expects false and "".
    struct Caso {
        const char* resposta;
        bool valida, erro;
        // The code and the message joined by ": ". An "erro" that is a plain string has neither,
        // which leaves the bare separator.
        const char* textoErro;
        bool configurado;
        const char* ambiente;
        // A number is accepted as text: 42 is expected as "42".
        const char* id;
        const char* nome;
    } casos[] = {
        {R"({"configurado":true,"ambiente":"PRODUCAO","pontoDeVendaId":"pdv_1","nome":"Frente"})", true, false, "", true,
         "PRODUCAO", "pdv_1", "Frente"},
        {R"({"configurado":false})", true, false, "", false, "", "", ""},
        {R"({"configurado":"true","pontoDeVendaId":42,"nome":null})", true, false, "", true, "", "42", ""},
        {R"({"erro":{"codigo":"CHAVE","mensagem":"Chave recusada."},"configurado":true,"nome":"x"})", true, true,
         "CHAVE: Chave recusada.", false, "", "", ""},
        {R"({"erro":"solto"})", true, true, ": ", false, "", "", ""},
        {"Bad Gateway", false, false, "", false, "", "", ""},
        {R"(["configurado"])", false, false, "", false, "", "", ""},
        // Nested beyond the JSON layer's depth: no answer, as for any text that is not one.
        {"{\"configurado\":true,\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         false, false, "", false, "", "", ""},
    };
    for (const Caso& c : casos) {
        // Names the row in a failure message; the EXPECT checks carry on after a mismatch.
        SCOPED_TRACE(c.resposta);
        const TRespostaConfigRoravIdero r = LerRespostaConfiguracaoRoravIdero(c.resposta);
        EXPECT_EQ(r.Valida, c.valida);
        EXPECT_EQ(r.Erro, c.erro);
        EXPECT_EQ(r.TextoErro, c.textoErro);
        EXPECT_EQ(r.Configurado, c.configurado);
        EXPECT_EQ(r.Ambiente, c.ambiente);
        EXPECT_EQ(r.PontoDeVendaId, c.id);
        EXPECT_EQ(r.Nome, c.nome);
    }
}

} // namespace
