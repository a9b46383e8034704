// Child process of the kill tests: works on a company's cash-session queue until it is killed.
//
//   filho_caixa_offline movimentar <per-user folder> <company>
//       keeps withdrawals of user 5's open local session of register "01" in a loop, each queued
//       with its session;
//   filho_caixa_offline enviar <per-user folder> <company> <base address> <company database> <sessions>
//       (token in QV_SENHA_TESTE, the logged-in user in QV_USUARIO_TESTE) registers sessions 1..n
//       again and sends the queue, in a loop.
//
//   filho_caixa_offline travar-mapa <company>
//       holds the company's reference map (USERPROFILE and XDG_RUNTIME_DIR as the parent's).
//
// Once at work it writes one byte to its standard output, so that the parent kills it while it
// works rather than while it starts.
#include <QCoreApplication>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uFilaFechamentoCaixaOffline.h"
#include "uNodeReferencias.h"

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "travar-mapa") {
        TNodeReferencias mapa("http://servidor/", std::atoi(argv[2]));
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

    if (modo == "movimentar") {
        TFechamentoCaixaOfflineSync fila(db);
        for (int i = 0;; ++i) {
            TClassRegistroCaixa m;
            m.Descricao = "Sangria " + std::to_string(i);
            m.Valor = Currency::fromDouble(-(i % 50) - 1);
            m.Caixa_NFCe = "01";
            m.Usuario_Ref = 5;
            std::int32_t ref = 0;
            std::string erro;
            if (!fila.SalvarMovimentoLocal(&m, true, sessao.RefCliente, ref, erro)) return 4;
            if (i == 0 && write(STDOUT_FILENO, "p", 1) != 1) return 3;
        }
    }
    if (modo == "enviar" && argc >= 7) {
        QCoreApplication app(argc, argv);
        sessao.DataBase = argv[5];
        if (const char* s = std::getenv("QV_SENHA_TESTE")) sessao.Token = s;
        if (const char* u = std::getenv("QV_USUARIO_TESTE")) sessao.RefUsuario = std::atoi(u);
        TConfigServidor cs;
        cs.EnderecoAdm = cs.EnderecoRel = cs.EnderecoInt = cs.EnderecoCnf = argv[4];
        TDmPrincipal principal(cs);
        auto ambiente = TFechamentoCaixaOfflineSync::AmbientePadrao();
        ambiente.ServidorOnline = [](std::int32_t) { return true; };
        TFechamentoCaixaOfflineSync fila(db, ambiente);
        const int sessoes = std::atoi(argv[6]);
        if (write(STDOUT_FILENO, "p", 1) != 1) return 3;
        for (;;) {
            std::string erro, msg;
            for (int s = 1; s <= sessoes; ++s) fila.RegistrarEstadoLocal(s, sessao.RefCliente, erro);
            fila.ProcessarPendentes(sessao.RefCliente, 20, msg);
        }
    }
    return 2;
}
