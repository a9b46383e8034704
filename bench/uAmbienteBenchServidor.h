// The environment of the benchmarks that run against the stand-in server in-process: every
// place in a temporary folder, a headless QApplication (QT_QPA_PLATFORM=offscreen unless set),
// the messages recorded, the server started with the routes the benchmark adds, and a logged-in
// session of its demo company.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <memory>

#include "paths.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uTesteServidorLocal.h"

struct AmbienteBenchServidor {
    std::unique_ptr<qv::paths::ScopedPlacesOverride> lugares;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    qv::server::Credentials demo;
    qv::server::Author autor;

    // `nome` must outlive the program (a string literal).
    AmbienteBenchServidor(char* nome, const std::function<void(qv::server::Server&)>& registrarRotas)
    {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        lugares = std::make_unique<qv::paths::ScopedPlacesOverride>();
        static int argc = 1;
        static char* argv[] = {nome, nullptr};
        argv[0] = nome;
        app = std::make_unique<QApplication>(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        servidor = ServidorTeste(lugares->root() / "servidor");
        registrarRotas(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
    }
};
