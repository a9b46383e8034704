// A GoogleTest fixture for data modules against the stand-in server started in-process: the
// server (the routes of the folder under test registered by RegistrarRotas), a session logged in
// as the demo company, the main data module, recorded messages, and (BaseLocal) the local base
// installed the way the programs install it, with the main window's queue of background reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "paths.h"
#include "server.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFilaSincronizacao.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "limite_espera.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"

class TesteDadosServidor : public ::testing::Test {
protected:
    // The routes of the folder under test (called before the server starts).
    virtual void RegistrarRotas(qv::server::Server&) {}

    void SetUp() override
    {
        AplicacaoTeste("testes_dados");
        identidadeAnterior_ = IdentidadePrograma();
        DefinirIdentidadePrograma({"Quorvel", "Quorvel"});
        servidor_ = ServidorTeste(lugares_.root() / "servidor");
        RegistrarRotas(*servidor_);
        servidor_->start();
        demo_ = servidor_->demoCredentials();
        PrimeiraSessao(sessao_, demo_);
        DefinirConfig(&sessao_);
        principal_ = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor_));
        mensagens_ = std::make_shared<TApresentadorGravador>();
        apresentador_ = std::make_unique<TApresentadorNoEscopo>(mensagens_);
        autor_.company = demo_.companyRef;
        autor_.user = demo_.userRef;
        LimparCachePing();
    }
    void TearDown() override
    {
        if (baseInstalada_) {
            DefinirJanelaSincronizacao(nullptr);
            DefinirBaseLocal(nullptr);
            DesinstalarBaseLocal();
            DefinirParametrosPing(5, 150, 2000);
        }
        base_.reset();
        principal_.reset();
        apresentador_.reset();
        DefinirConfig(nullptr);
        servidor_.reset();
        LimparCachePing();
        DefinirIdentidadePrograma(identidadeAnterior_);
    }

    // The program as the point of sale runs it (or another identity), with the local base.
    void BaseLocal(const TIdentidadePrograma& identidade = {"Caixora", "Caixora PDV"})
    {
        DefinirIdentidadePrograma(identidade);
        InstalarBaseLocal();
        base_ = std::make_unique<TBaseLocal>(lugares_.root() / "perfil", demo_.companyRef);
        base_->CriarBancoDadosLocal();
        DefinirBaseLocal(base_.get());
        // The main window's queue of background mirror reads.
        DefinirJanelaSincronizacao(&fila_);
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
        LimparCachePing();
        baseInstalada_ = true;
    }

    // The server stops answering (the ping included) until ServidorDeVolta().
    void ServidorFora()
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropConnection;
        f.times = 0;
        servidor_->injectFault(f);
        LimparCachePing();
    }
    void ServidorDeVolta()
    {
        servidor_->clearFaults();
        LimparCachePing();
    }
    // The next GET whose path holds `parte` gets `corpo` (status 200).
    void Responder(const std::string& parte, const std::string& corpo, int vezes = 1)
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "GET";
        f.pathContains = parte;
        f.status = 200;
        f.body = corpo;
        f.times = vezes;
        servidor_->injectFault(f);
    }

    std::int64_t Inserir(const std::string& tabela, const nlohmann::json& registro)
    {
        return servidor_->records().insert(autor_, *qv::server::findTable(tabela), registro);
    }
    bool Mostrou(const std::string& parte) const
    {
        for (const auto& m : mensagens_->Mensagens())
            if (m.Texto.find(parte) != std::string::npos) return true;
        return false;
    }
    // The first message holding `parte` is of the kind `tipo` (a success is news, a refusal a warning).
    bool MostrouComo(const std::string& parte, TTipoMensagem tipo) const
    {
        for (const auto& m : mensagens_->Mensagens())
            if (m.Texto.find(parte) != std::string::npos) return m.Tipo == tipo;
        return false;
    }
    std::string Mensagens() const
    {
        std::string r;
        for (const auto& m : mensagens_->Mensagens()) r += m.Texto + "\n";
        return r;
    }

    qv::paths::ScopedPlacesOverride lugares_;
    TIdentidadePrograma identidadeAnterior_;
    std::unique_ptr<qv::server::Server> servidor_;
    qv::server::Credentials demo_;
    TConfigG sessao_;
    std::unique_ptr<TDmPrincipal> principal_;
    std::shared_ptr<TApresentadorGravador> mensagens_;
    std::unique_ptr<TApresentadorNoEscopo> apresentador_;
    qv::server::Author autor_;
    std::unique_ptr<TBaseLocal> base_;
    bool baseInstalada_ = false;
    TFilaSincronizacao fila_;
};

// Runs `f` and answers the text of the std::exception it raised ("" when none).
template <class F>
std::string Erro(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}
