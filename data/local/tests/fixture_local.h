// Shared set-up of the local-base tests: a Qt core application, a temporary per-user folder with
// the company's local database, a session configuration, a recording message presenter and,
// for the tests that need it, the stand-in server started in-process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "server.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uHttpLocal.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"

// Runs the event loop until `pronto` holds or the time runs out; returns `pronto()`.
inline bool esperar(const std::function<bool()>& pronto, int ms = qv::teste::kLimiteEsperaMs) { return EsperarAte(pronto, ms); }

class LocalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AplicacaoTeste("data_local_tests");
        std::random_device rd;
        pasta_ = std::filesystem::temp_directory_path() / ("local_test_" + std::to_string(rd()) + std::to_string(rd()));
        config_.RefCliente = 1;
        config_.VersaoDB = 3;
        config_.ReferenciaLogin = 77;
        DefinirConfig(&config_);
        mensagens_ = std::make_shared<TApresentadorGravador>();
        apresentador_ = std::make_unique<TApresentadorNoEscopo>(mensagens_);
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        base_->CriarBancoDadosLocal();
    }
    void TearDown() override
    {
        servidor_.reset();
        base_.reset();
        EsquecerAvisoDiscoCheio();
        apresentador_.reset();
        DefinirConfig(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(pasta_, ec);
    }

    void iniciarServidor()
    {
        servidor_ = ServidorTeste(pasta_ / "servidor");
        servidor_->start();
        auto c = servidor_->demoCredentials();
        acesso_.BaseUrl = servidor_->baseUrl("Adm");
        acesso_.Usuario = c.companyDatabase;
        acesso_.Senha = c.token;
        autor_.company = c.companyRef;
        autor_.user = c.userRef;
        config_.RefCliente = c.companyRef;
    }

    std::int64_t inserir(const std::string& tabela, const nlohmann::json& registro)
    {
        return servidor_->records().insert(autor_, *qv::server::findTable(tabela), registro);
    }
    void alterar(const std::string& tabela, std::int64_t ref, const nlohmann::json& registro)
    {
        ASSERT_TRUE(servidor_->records().update(autor_, *qv::server::findTable(tabela), ref, registro));
    }

    std::filesystem::path pasta_;
    TConfigG config_;
    std::shared_ptr<TApresentadorGravador> mensagens_;
    std::unique_ptr<TApresentadorNoEscopo> apresentador_;
    std::unique_ptr<TBaseLocal> base_;
    std::unique_ptr<qv::server::Server> servidor_;
    TAcessoServidor acesso_;
    qv::server::Author autor_;
};
