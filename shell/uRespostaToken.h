// The token read's answer, without Qt: its rows into the token table, or the server's refusal.
#pragma once

#include <string>
#include <string_view>

#include "mem_table.h"

enum class TRespostaToken { Linhas, SemLinhas, Recusada };

// Reads an answer of status 200 into the token table: rows (the table open on its first row),
// none (the table open and empty), or a refusal, whose text goes into `recusa` (see
// TextoErroToken). A value that does not fit its column raises as CarregarJsonEmTabela does
// (std::runtime_error, std::invalid_argument).
TRespostaToken LerRespostaToken(std::string_view corpo, qv::MemTable& tabela, std::string& recusa);

// The text of the server's error object ({"error": "..."}) or error string; empty when none.
std::string TextoErroToken(std::string_view corpo);
