// The server's answers to the mirror's reads, read without Qt: a page of a mirrored read
// (uLeituraEspelho) and the answer of a first-load job (uLocalSyncThread), each into its table.
#pragma once

#include <stdexcept>
#include <string>

#include "mem_table.h"

// The answer of a job that held neither a JSON list nor an object ("Resposta sem JSON"), or that
// filled no table ("Resposta sem dataset").
class ERespostaSemJson : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TPaginaEspelho {
    Fim,      // "Sem registros!" with a 2xx status: nothing more to read
    Linhas,   // the page's rows are in the table
    Falha     // a failed status, an empty body, an error text or no JSON: the read stops here
};

// A page of a mirrored read. A value that does not fit its column raises what the refill raised.
TPaginaEspelho LerPaginaEspelho(int status, const std::string& corpo, qv::MemTable& pagina);

// The first-load job's answer (2xx) into its table: false when it holds no rows ("Sem
// registros!" or an empty list). Raises ERespostaSemJson for an answer that is neither a JSON
// list nor an object or that left the table closed, and what the refill raised.
bool LerRespostaTrabalho(const std::string& conteudo, qv::MemTable& dados);
