// What the benchmarks of screens, data modules and look-ups set up alike: the program's
// application (a QApplication, so that screens can be built; without a display it takes the
// offscreen platform, see plataforma_sem_tela.cpp), the places in a temporary folder, a recording
// message presenter, and either the stand-in server started in-process with a session logged in
// on it or the point of sale's local base with its mirror filled.
#pragma once

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mem_table.h"
#include "paths.h"
#include "server.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDefinirCampoMemTable.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uTesteServidorLocal.h"

// The benchmark program's application, made on first use and kept until the program ends.
inline void AplicacaoBench(const char* nome)
{
    if (QCoreApplication::instance()) return;
    static std::string programa;
    static char* argv[2] = {nullptr, nullptr};
    static int argc = 1;
    programa = nome;
    argv[0] = programa.data();
    new QApplication(argc, argv);
}

// The stand-in with the routes `rotas` registers, started, and the session of its demo user
// (first login) with the main data module pointed at it.
struct ServidorBench {
    ServidorBench(const char* nome, const std::function<void(qv::server::Server&)>& rotas)
    {
        AplicacaoBench(nome);
        servidor = ServidorTeste(lugares.root() / "servidor");
        if (rotas) rotas(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
    }
    ~ServidorBench() { DefinirConfig(nullptr); }
    ServidorBench(const ServidorBench&) = delete;
    ServidorBench& operator=(const ServidorBench&) = delete;

    // The demo user as the author of rows written straight into the store.
    qv::server::Author autor() const
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        return a;
    }

    qv::paths::ScopedPlacesOverride lugares;
    TApresentadorNoEscopo mensagens{std::make_shared<TApresentadorGravador>()};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    TConfigG sessao;
    std::unique_ptr<TDmPrincipal> principal;
};

// The point of sale's local base in the temporary places, installed as the program's, with a
// session of company 1.
struct BaseLocalBench {
    explicit BaseLocalBench(const char* nome)
    {
        AplicacaoBench(nome);
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        sessao.RefCliente = 1;
        DefinirConfig(&sessao);
        InstalarBaseLocal();
        base = std::make_unique<TBaseLocal>(lugares.root() / "perfil", 1);
        base->CriarBancoDadosLocal();
        DefinirBaseLocal(base.get());
    }
    ~BaseLocalBench()
    {
        DefinirBaseLocal(nullptr);
        DesinstalarBaseLocal();
        base.reset();
        DefinirConfig(nullptr);
    }
    BaseLocalBench(const BaseLocalBench&) = delete;
    BaseLocalBench& operator=(const BaseLocalBench&) = delete;

    // The mirror tables, made ready with their order field.
    void GarantirTabelas(const std::vector<int>& tabelas, const std::string& ordem)
    {
        TEspelhoLocal e(base->Conexao());
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        for (int t : tabelas) e.GarantirTabela(t, ordem);
    }
    // `linhas` rows of the table's mirror, written in pages of 500 as the synchronisation writes
    // them; `campos` sets the fields of row i (1-based, in order) on the appended row.
    void Espelhar(int tabela, int linhas, const std::function<void(qv::MemTable&, int)>& campos)
    {
        TEspelhoLocal e(base->Conexao());
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        for (int feitos = 0; feitos < linhas; feitos += 500) {
            qv::MemTable p;
            std::vector<std::string> msgs;
            DefinirCampoMemTable(tabela, p, msgs);
            p.open();
            for (int i = feitos + 1; i <= std::min(feitos + 500, linhas); ++i) {
                p.append();
                campos(p, i);
                p.post();
            }
            e.Sincronizar(p, tabela, 0, true, true);
        }
    }

    qv::paths::ScopedPlacesOverride lugares;
    TApresentadorNoEscopo mensagens{std::make_shared<TApresentadorGravador>()};
    TConfigG sessao;
    std::unique_ptr<TBaseLocal> base;
};
