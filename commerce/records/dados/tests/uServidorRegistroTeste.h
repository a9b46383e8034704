// The fixture of the record, quote and purchase-order data tests: every place in a temporary
// folder, the stand-in server with the commerce and offline routes started in-process, a
// logged-in session of its demo company and the messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commerce_routes.h"
#include "offline_routes.h"
#include "paths.h"
#include "server.h"
#include "uConfigG.h"
#include "uDMBase.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uTesteServidorLocal.h"

class ServidorRegistroTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        AplicacaoTeste("testes_comerciais");
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerOfflineRoutes(*servidor);
        RegistrarRotas(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        intervaloAnterior = TDmBase::IntervaloProcessoMs;
        TDmBase::IntervaloProcessoMs = 10;
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
    }
    void TearDown() override
    {
        TDmBase::IntervaloProcessoMs = intervaloAnterior;
        DefinirConfig(nullptr);
        principal.reset();
        servidor.reset();
    }

    // The routes a derived fixture adds before the server starts.
    virtual void RegistrarRotas(qv::server::Server&) {}

    std::vector<std::string> textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : gravador->Mensagens()) r.push_back(m.Texto);
        return r;
    }

    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    qv::server::Author autor;
    std::unique_ptr<TDmPrincipal> principal;
    TConfigG sessao;
    int intervaloAnterior = 0;
};
