// The stand-in server with the shell's and the report routes, started in a temporary folder,
// and a session logged in as its demo administrator; used by the report module's and the report
// screens' tests.
#pragma once

#include "paths.h"
#include "report_routes.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uTesteServidorLocal.h"

#include <nlohmann/json.hpp>

#include <memory>

class ServidorRelatoriosTeste {
public:
    ServidorRelatoriosTeste()
    {
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerReportRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        sessao.ReferenciaLocal = 9;
        DefinirConfig(&sessao);
    }
    ~ServidorRelatoriosTeste()
    {
        DefinirConfig(nullptr);
        principal.reset();
        servidor.reset();
    }

    // A record of a table of the demo company, written by its administrator.
    // Its key.
    std::int64_t Inserir(const char* tabela, const nlohmann::json& registro)
    {
        qv::server::Author a{demo.companyRef, demo.userRef, "admin", demo.userEmail, ""};
        return servidor->records().insert(a, *qv::server::findTable(tabela), registro);
    }

    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
};
