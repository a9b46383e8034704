// Child process of the kill tests: works on a company's local base until it is killed.
//
//   filho_fila_offline vender <per-user folder> <company>
//       stores offline sales in a loop, each whole and queued;
//   filho_fila_offline enviar <per-user folder> <company> <base address> <user>
//       (password in QV_SENHA_TESTE) runs rounds of the queue's sender in a loop;
//   filho_fila_offline travar <company>
//       holds the company's customer-queue lock.
//
// Once at work (its base open; when saving, its first sale stored) it writes one byte to its
// standard output, so that the parent kills it while it works rather than while it starts.
#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "named_mutex.h"
#include "uBaseLocal.h"
#include "uClienteOffline.h"
#include "uConfigG.h"
#include "uEnviadorFilaOffline.h"
#include "uVendaOffline.h"
#include "venda_exemplo.h"

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "travar") {
        auto trava = AbrirMutexFila(std::atoi(argv[2]));
        if (write(STDOUT_FILENO, "p", 1) != 1) return 3;
        for (;;) pause();
    }
    if (argc < 4) return 2;
    const std::string modo = argv[1];
    TConfigG sessao;
    sessao.RefCliente = std::atoi(argv[3]);
    sessao.RefUsuario = 5;
    sessao.ReferenciaLogin = 77;
    DefinirConfig(&sessao);
    TBaseLocal base(argv[2], sessao.RefCliente);
    base.CriarBancoDadosLocal();
    qv::SqliteDatabase& db = base.Conexao();
    PrepararEstruturaLocalVenda(db);

    if (modo == "vender") {
        TVendaOffline salvar(db);
        for (int i = 0;; ++i) {
            auto v = NovaVenda(1 + i % 3, 1 + i % 20);
            std::int32_t ref = 0;
            std::string erro;
            if (!salvar.Salvar(v.get(), ref, erro)) {
                std::fprintf(stderr, "%s\n", erro.c_str());
                return 4;
            }
            // Ready once one sale of this run is stored: every kill then lands in the loop.
            if (i == 0 && write(STDOUT_FILENO, "p", 1) != 1) return 3;
        }
    }
    if (modo == "enviar" && argc >= 6) {
        QCoreApplication app(argc, argv);
        TAcessoServidor acesso;
        acesso.BaseUrl = argv[4];
        acesso.Usuario = argv[5];
        if (const char* s = std::getenv("QV_SENHA_TESTE")) acesso.Senha = s;
        QNetworkAccessManager rede;
        if (write(STDOUT_FILENO, "p", 1) != 1) return 3;
        for (;;) EnviarFilaOffline(db, rede, acesso, sessao.RefCliente);
    }
    return 2;
}
