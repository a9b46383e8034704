// Rows of a JSON answer into an in-memory table: each object of an array (an object alone is one
// row) fills the fields of the same names, letter case ignored; members without a field are
// dropped, fields without a member stay null. Values are converted to the field's type (dates
// from ISO 8601 texts without any zone conversion, binary fields from Base64 texts or byte
// arrays). A table without fields gets one text field per member first.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mem_table.h"

// Refills `tabela` (closed, opened empty, then filled) from a parsed answer.
void PreencherTabelaJson(qv::MemTable& tabela, const nlohmann::json& resposta);

// An empty text leaves the table unchanged; any other text must be a JSON array (else
// std::invalid_argument naming the problem).
void CarregarJsonArray(qv::MemTable& tabela, const std::string& texto);

// What an answer text held (read within the JSON limits), for the readers that decide from it.
struct TRespostaJsonLida {
    bool temJson = false;      // the text is one JSON value within the limits
    bool lista = false;        // ... an array
    bool objeto = false;       // ... an object
    bool listaVazia = false;   // an array without elements
    std::exception_ptr erro;   // what the refill raised; the table's rows are then incomplete
};

// Reads the answer text and, when it is JSON, refills `tabela` from it exactly as
// PreencherTabelaJson refills it from the text's parse; the error of the refill is kept in the
// result, not raised (a text that is no JSON leaves the table's rows undefined). A table with its fields, filled from an array of flat objects, is filled as
// the text is read, without building the document.
TRespostaJsonLida LerRespostaJsonEmTabela(qv::MemTable& tabela, std::string_view texto);
