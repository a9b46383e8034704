// The import screens' tests: the stand-in with a session, plus writing and reading its records.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "table_info.h"
#include "uServidorRegistroTeste.h"

class ServidorImportacaoTeste : public ServidorRegistroTeste {
protected:
    std::int64_t inserir(const char* tabela, const nlohmann::json& registro)
    {
        const qv::server::TableInfo* t = qv::server::findTable(tabela);
        EXPECT_TRUE(t) << tabela;
        return servidor->records().insert(autor, *t, registro);
    }
    // The live records of a table, by reference (the tests write fewer than 200).
    std::vector<nlohmann::json> linhas(const char* tabela)
    {
        std::vector<nlohmann::json> r;
        const qv::server::TableInfo* t = qv::server::findTable(tabela);
        for (std::int64_t ref = 1; ref < 200; ++ref)
            if (auto j = servidor->records().get(autor.company, *t, ref)) r.push_back(*j);
        return r;
    }
};
