// The token read's answer (shell/uRespostaToken.cpp) into a table of the token's kinds of field.
// Promise: the error text never raises; the read raises only std::runtime_error or
// std::invalid_argument (a value that does not fit its column); rows leave the table open, no
// rows leave it open and empty, and a refusal carries exactly the server's error text.
#include "apoio_fuzz.h"

#include <stdexcept>

#include "mem_table.h"
#include "uRespostaToken.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view corpo = fuzz::Texto(dados, tamanho);
    std::string erro;
    try {
        erro = TextoErroToken(corpo);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    qv::MemTable t;
    t.addField("referencia", qv::FieldType::Integer);
    t.addField("token", qv::FieldType::Text, 200);
    t.addField("validade", qv::FieldType::DateTime);
    t.addField("ativo", qv::FieldType::Boolean);
    std::string recusa = "antes";
    try {
        switch (LerRespostaToken(corpo, t, recusa)) {
        case TRespostaToken::Linhas: fuzz::Exigir(t.active(), "linhas com a tabela fechada"); break;
        case TRespostaToken::SemLinhas:
            fuzz::Exigir(t.active() && t.recordCount() == 0, "sem linhas e a tabela não vazia");
            break;
        case TRespostaToken::Recusada: fuzz::Exigir(recusa == erro, "recusa sem o texto do servidor"); break;
        }
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
