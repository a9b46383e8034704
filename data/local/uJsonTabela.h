// Rows of a JSON answer into an in-memory table: each object of an array (an object alone is one
// row) fills the fields of the same names, letter case ignored; members without a field are
// dropped, fields without a member stay null. Values are converted to the field's type (dates
// from ISO 8601 texts without any zone conversion, binary fields from Base64 texts or byte
// arrays). A table without fields gets one text field per member first.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "mem_table.h"

// Refills `tabela` (closed, opened empty, then filled) from a parsed answer.
void PreencherTabelaJson(qv::MemTable& tabela, const nlohmann::json& resposta);

// An empty text leaves the table unchanged; any other text must be a JSON array (else
// std::invalid_argument naming the problem).
void CarregarJsonArray(qv::MemTable& tabela, const std::string& texto);
