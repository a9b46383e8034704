// Shared set-up of the offline sale tests: a temporary per-user folder with the company's local
// base, a session, recorded messages, sales made to measure, and readers of the local rows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "classRegistroCompleto.h"
#include "venda_exemplo.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uVendaOffline.h"
#include "paths.h"
#include "uExibirMensagem.h"
#include <sqlite3.h>

// Counts and single values read straight from the local base.
inline std::int64_t Contar(qv::SqliteDatabase& db, const std::string& sql, std::int64_t parametro = 0)
{
    auto st = db.prepare(sql);
    if (sqlite3_bind_parameter_count(st.handle()) > 0) st.bind(1, parametro);
    st.step();
    return st.columnInt64(0);
}
inline std::string Texto(qv::SqliteDatabase& db, const std::string& sql, std::int64_t parametro = 0)
{
    auto st = db.prepare(sql);
    if (sqlite3_bind_parameter_count(st.handle()) > 0) st.bind(1, parametro);
    return st.step() ? st.columnText(0) : std::string("<nenhuma linha>");
}

class VendaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Locks, logs and settings of this test alone (tests of other processes run beside it).
        lugares_ = std::make_unique<qv::paths::ScopedPlacesOverride>();
        std::random_device rd;
        pasta_ = std::filesystem::temp_directory_path() / ("venda_test_" + std::to_string(rd()) + std::to_string(rd()));
        config_.RefCliente = 1;
        config_.RefUsuario = 5;
        config_.ReferenciaLogin = 77;
        config_.VersaoDB = 3;
        DefinirConfig(&config_);
        mensagens_ = std::make_shared<TApresentadorGravador>();
        apresentador_ = std::make_unique<TApresentadorNoEscopo>(mensagens_);
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        base_->CriarBancoDadosLocal();
    }
    void TearDown() override
    {
        base_.reset();
        EsquecerAvisoDiscoCheio();
        apresentador_.reset();
        DefinirConfig(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(pasta_, ec);
        lugares_.reset();
    }
    qv::SqliteDatabase& db() { return base_->Conexao(); }
    // The sales kept under another company (a server's), with the sale tables and the queue ready;
    // child processes lock the queue in this test's own run-time folder.
    void UsarEmpresa(std::int32_t refCliente)
    {
        qv::paths::Places lugares = lugares_->places();
        lugares.runtime = pasta_ / "rt" / "quorvel";
        lugares_->setPlaces(lugares);
        config_.RefCliente = refCliente;
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", refCliente);
        base_->CriarBancoDadosLocal();
        PrepararEstruturaLocalVenda(db());
    }

    std::unique_ptr<qv::paths::ScopedPlacesOverride> lugares_;
    std::filesystem::path pasta_;
    TConfigG config_;
    std::shared_ptr<TApresentadorGravador> mensagens_;
    std::unique_ptr<TApresentadorNoEscopo> apresentador_;
    std::unique_ptr<TBaseLocal> base_;
};
