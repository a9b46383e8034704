// A request whose body leaves in several writes goes out without the send delay on its
// connection, so that its later pieces do not wait for the server's acknowledgement.
#include "uRestCliente.h"

#include "uTesteServidorLocal.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>
#include <gtest/gtest.h>

using namespace qv::rest;

namespace {

// The TCP_NODELAY of this process's socket whose own port is `localPort` (the port the server saw
// the request come from); -1 when there is no such socket.
int atrasoDesligadoNaPorta(int localPort)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int achado = -1;
    while (const dirent* e = ::readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        struct stat st{};
        if (fd <= 2 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_in a{};
        socklen_t n = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0 || a.sin_family != AF_INET ||
            ntohs(a.sin_port) != localPort)
            continue;
        int on = 0;
        n = sizeof on;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &n) == 0) achado = on;
    }
    ::closedir(dir);
    return achado;
}

struct ServidorDeTeste {
    httplib::Server http;
    std::thread laco;
    std::atomic<int> portaDoCliente{0};
    int porta = 0;
    ServidorDeTeste()
    {
        auto responder = [this](const httplib::Request& req, httplib::Response& res) {
            portaDoCliente = req.remote_port;
            res.set_content("{\"tamanho\":" + std::to_string(req.body.size()) + "}", "application/json");
        };
        http.Get(".*", responder);
        http.Put(".*", responder);
        porta = http.bind_to_any_port("127.0.0.1");   // listening from here on
        laco = std::thread([this] { http.listen_after_bind(); });
    }
    ~ServidorDeTeste()
    {
        http.stop();
        laco.join();
    }
};

void Apontar(TRestCliente& cliente, const ServidorDeTeste& servidor)
{
    cliente.BaseURL = "http://127.0.0.1:" + std::to_string(servidor.porta) + "/api/Adm/";
    cliente.Usuario = "empresa";
    cliente.Senha = "token";
}

// A sale of about 40 KB, as the point of sale's queue sends it.
TRestRequisicao VendaGrande()
{
    TRestRequisicao grande;
    grande.Metodo = TMetodo::Put;
    grande.Recurso = "ImportarRegistroOffline";
    grande.ComCorpo = true;
    grande.TipoConteudo = "application/json";
    grande.Corpo = "{\"itens\":\"" + std::string(40 * 1024, 'x') + "\"}";
    return grande;
}

} // namespace

TEST(EnvioSemAtraso, CorpoEmVariasEscritasSaiSemAtrasoEPedidoPequenoNaoMudaAConexao)
{
    AplicacaoTeste("data_tests");
    ServidorDeTeste servidor;
    TRestCliente cliente;
    Apontar(cliente, servidor);

    TRestRequisicao pequeno;
    pequeno.Recurso = "Produto/id=1";
    TRestResposta r = cliente.Executar(pequeno);
    ASSERT_EQ(r.Status, 200) << r.TextoFalha;
    const int conexao = servidor.portaDoCliente;
    EXPECT_EQ(atrasoDesligadoNaPorta(conexao), 0) << "um pedido sem corpo grande deixa a conexão como o sistema a fez";

    // A large sale on the same kept connection.
    const TRestRequisicao grande = VendaGrande();
    r = cliente.Executar(grande);
    ASSERT_EQ(r.Status, 200) << r.TextoFalha;
    EXPECT_EQ(r.Corpo, "{\"tamanho\":" + std::to_string(grande.Corpo.size()) + "}");
    ASSERT_EQ(servidor.portaDoCliente, conexao) << "a conexão mantida serve o pedido seguinte";
    EXPECT_EQ(atrasoDesligadoNaPorta(conexao), 1);
}

// A new connection's first request with a large body: the connection it opens sends without delay
// once it is made, so that the request's later pieces do not wait (before, only the connections
// already open when a request began were changed).
TEST(EnvioSemAtraso, APrimeiraRequisicaoDeUmaConexaoNovaJaSaiSemAtraso)
{
    AplicacaoTeste("data_tests");
    ServidorDeTeste servidor;
    TRestCliente cliente;
    Apontar(cliente, servidor);
    const TRestResposta r = cliente.Executar(VendaGrande());
    ASSERT_EQ(r.Status, 200) << r.TextoFalha;
    EXPECT_EQ(atrasoDesligadoNaPorta(servidor.portaDoCliente), 1);
}
