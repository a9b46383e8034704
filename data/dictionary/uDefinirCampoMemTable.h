// Columns of an in-memory table made from the table dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mem_table.h"
#include "uDefBancoDados.h"

// The column type of a dictionary type name; false for "ImagemAuxiliar" (no column) and for
// unknown names.
bool TipoColunaDicionario(const std::string& tipoCampo, qv::FieldType& tipo);

// The column name of a dictionary field: its NomeNaClasse with the first letter lower-cased
// (the member name of the server's JSON).
std::string NomeColunaDicionario(const DefCampo& campo);

// The fields of table `tabela` as the dictionary gives them (empty for a table it lacks), worked
// out once a table and kept for the process: the dictionary is built into the program and never
// changes. Safe to call from any thread; the list lives as long as the process.
const std::vector<DefCampo>& CamposDicionario(std::int32_t tabela);

// Adds to `destino` one column per field of table `tabela`, in dictionary order (no layout).
// Table 0: false, nothing done. A table without fields: false, with the message
// "Definição de Tabela desativada! ..." in `mensagens`. A field of an unknown type is skipped
// with one message each; the others are still created. Columns already in `destino` with the
// same name are left as they are. The columns do not depend on the context (it only decides what
// a list shows), so they are made from CamposDicionario's kept list, worked out once a table.
bool DefinirCampoMemTable(std::int32_t tabela, qv::MemTable& destino, std::vector<std::string>& mensagens);
bool DefinirCampoMemTable(std::int32_t tabela, qv::MemTable& destino, std::vector<std::string>& mensagens,
                          const ContextoDicionario& contexto);
