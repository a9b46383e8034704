// What every test against the stand-in server started in-process sets up the same way: the
// Qt core application, waiting on the event loop, the server on a free port, the addresses and
// service account the data modules reach it with, and a session logged in as a server user.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"

// The test program's QCoreApplication: the one already made (a QApplication too), or a new
// one named `nome` that lives until the program ends.
inline QCoreApplication& AplicacaoTeste(const char* nome)
{
    if (QCoreApplication* existente = QCoreApplication::instance()) return *existente;
    static std::string programa;
    static char* argv[2] = {nullptr, nullptr};
    static int argc = 1;
    programa = nome;
    argv[0] = programa.data();
    return *new QCoreApplication(argc, argv);
}

// Runs the event loop until `pronto` holds or `limiteMs` has passed; returns `pronto()`.
// A condition that already holds returns at once.
inline bool EsperarAte(const std::function<bool()>& pronto, int limiteMs)
{
    if (pronto()) return true;
    QEventLoop laco;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (pronto()) laco.quit();
    });
    relogio.start(5);
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    laco.exec();
    return pronto();
}

// A stand-in server keeping its data in `pasta`, on any free port of this machine; not
// started yet, so that routes can be registered first. `relogio`: the server's clock of tokens
// and logins (empty: the computer's).
inline std::unique_ptr<qv::server::Server> ServidorTeste(const std::filesystem::path& pasta,
                                                         std::function<std::chrono::system_clock::time_point()> relogio = {})
{
    qv::server::ServerOptions op;
    op.dataDir = pasta;
    op.port = 0;
    op.clock = std::move(relogio);
    return std::make_unique<qv::server::Server>(op);
}

// The four base addresses and the service account of a started server.
inline TConfigServidor ConfigServidorDe(const qv::server::Server& servidor)
{
    TConfigServidor cs;
    cs.EnderecoAdm = servidor.baseUrl("Adm");
    cs.EnderecoRel = servidor.baseUrl("Rel");
    cs.EnderecoInt = servidor.baseUrl("Int");
    cs.EnderecoCnf = servidor.baseUrl("Cnf");
    const auto conta = servidor.serviceAccount();
    cs.UsuarioServico = conta.user;
    cs.SenhaServico = conta.password;
    return cs;
}

// The session's company database, token, company and user of a server login.
inline void EntrarNaSessao(TConfigG& sessao, const qv::server::Credentials& login)
{
    sessao.DataBase = login.companyDatabase;
    sessao.Token = login.token;
    sessao.RefCliente = login.companyRef;
    sessao.RefUsuario = login.userRef;
}

// The same, as a first login leaves it: database version 1, login reference 1.
inline void PrimeiraSessao(TConfigG& sessao, const qv::server::Credentials& login)
{
    EntrarNaSessao(sessao, login);
    sessao.VersaoDB = 1;
    sessao.ReferenciaLogin = 1;
}
