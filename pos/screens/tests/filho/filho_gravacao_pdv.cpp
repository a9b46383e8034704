// Child process of the point-of-sale save's kill test: saves sales through the save's paths in
// a loop until it is killed, turn by turn online, with the server taken as stopped, and with the
// online answer lost after the server stored the sale (the sale then goes to the local base with
// its key, as when the server stops answering right after storing it).
//
//   filho_gravacao_pdv <per-user folder> <company> <base address> <user> <report file> <child tag>
//       (password in QV_SENHA_TESTE)
//
// Each sale carries a mark of its own in its first item's description ("<child tag>-<n>"; the
// test gives every child its own tag, a process id comes back once the system wrapped them);
// after each save that returned saved, the line "<mark> <path>" is appended to the report file
// in one write, between line breaks of its own, so that a line a kill cut short never runs into
// the next child's. Once its first sale is saved it writes one byte to its standard output
// (ready). An online save the server did not answer (no answer in time, 5xx) is the operator's
// case of pressing save again: the same sale, with its key, is sent again until it is saved.
#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uGravacaoVendaPDV.h"
#include "uHttpLocal.h"
#include "uVendaOffline.h"
#include "venda_exemplo.h"

int main(int argc, char** argv)
{
    if (argc < 7) return 2;
    QCoreApplication app(argc, argv);
    TConfigG sessao;
    sessao.RefCliente = std::atoi(argv[2]);
    sessao.RefUsuario = 5;
    sessao.ReferenciaLogin = 77;
    DefinirConfig(&sessao);
    TBaseLocal base(argv[1], sessao.RefCliente);
    base.CriarBancoDadosLocal();
    qv::SqliteDatabase& db = base.Conexao();
    PrepararEstruturaLocalVenda(db);
    TVendaOffline offline(db);
    TAcessoServidor acesso;
    acesso.BaseUrl = argv[3];
    acesso.Usuario = argv[4];
    if (const char* s = std::getenv("QV_SENHA_TESTE")) acesso.Senha = s;
    QNetworkAccessManager rede;
    const int relatorio = open(argv[5], O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (relatorio < 0) return 3;

    int statusOnline = 0;   // of the last online request
    auto put = [&](TClassRegistroCompleto& r, std::int32_t& ref) {
        const TRespostaHttp resp = ExecutarRequisicao(rede, acesso, "PUT", "RegistroCompleto", r.ParaJson());
        statusOnline = resp.Status;
        if (resp.Status != 200) return false;
        std::string corpo = resp.Conteudo;   // "{id:N}"
        const auto dois = corpo.find(':');
        ref = dois == std::string::npos ? 0 : std::atoi(corpo.c_str() + dois + 1);
        return ref > 0;
    };
    const char* caminhos[] = {"online", "parado", "perdida"};
    for (int i = 0;; ++i) {
        const int modo = i % 3;
        auto v = NovaVenda(1 + i % 2, 1 + i % 4, "");
        v->ListaRNotaFiscal->Clear();
        v->BaseDadosCliente = sessao.RefCliente;
        v->ReferenciaLocal = 100000 + i;
        v->ChaveVenda = NovaChaveVenda();
        const std::string marca = std::string(argv[6]) + "-" + std::to_string(i);
        (*v->ListaRegistroItem)[0]->Produto_Desc = marca;
        TCaminhosVenda c;
        c.Offline = &offline;
        c.GravarOnline = [&](TClassRegistroCompleto& r, std::int32_t& ref) {
            const bool ok = put(r, ref);
            return modo == 2 ? false : ok;   // lost: stored on the server, never heard here
        };
        c.ServidorRespondeAgora = [modo] { return modo == 0; };
        TResultadoGravacaoVenda res = GravarVendaNosCaminhos(*v, modo != 1, c);
        while (!res.Gravada && modo == 0 && (statusOnline == 0 || statusOnline >= 500)) {
            // Said on the test's output, so that a server that never answers shows why it waits.
            const std::string aviso = "de novo " + marca + " (HTTP " + std::to_string(statusOnline) + ")\n";
            (void)!write(STDERR_FILENO, aviso.data(), aviso.size());
            res = GravarVendaNosCaminhos(*v, true, c);
        }
        if (!res.Gravada) {
            // Online refused while the server answers: a fault of the child's set-up.
            const std::string linha = "falhou " + marca + " " + res.Alerta + "\n";
            (void)!write(STDERR_FILENO, linha.data(), linha.size());
            return 4;
        }
        const std::string linha = "\n" + marca + " " + caminhos[modo] + "\n";
        if (write(relatorio, linha.data(), linha.size()) != static_cast<ssize_t>(linha.size())) return 5;
        if (i == 0 && write(STDOUT_FILENO, "p", 1) != 1) return 3;
    }
}
