// The stand-in server's request handling, through its HTTP front on loopback: routing, the
// credentials, filters in path segments and query, record bodies, and every registered route.
// Input: one byte each for the method, the service and the credentials, then the path after
// the service up to the first line break, then the body.
// Promise: every request gets an answer, and no answer is an internal error (an exception that
// no route expected). The server keeps its data in a folder of the run.
#include "apoio_fuzz.h"

#include <dashboard_routes.h>
#include <server.h>
#include <shell_routes.h>

#include <httplib.h>

#include <memory>

namespace {

struct Ambiente {
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<httplib::Client> cliente;
    qv::server::Credentials demo;
    qv::server::ServiceAccount servico;

    Ambiente()
    {
        qv::server::ServerOptions opcoes;
        opcoes.dataDir = fuzz::Pasta().Raiz() / "servidor";
        opcoes.host = "127.0.0.1";
        opcoes.port = 0;
        servidor = std::make_unique<qv::server::Server>(opcoes);
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerDashboardRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        servico = servidor->serviceAccount();
        cliente = std::make_unique<httplib::Client>(servidor->host(), servidor->port());
        cliente->set_keep_alive(true);
        cliente->set_tcp_nodelay(true);
    }
    ~Ambiente()
    {
        cliente.reset();
        servidor->stop();
    }
};

// Bytes that cannot stand in a request line travel percent-encoded.
std::string Caminho(std::string_view bruto)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bruto) {
        if (c > 0x20 && c < 0x7F && c != '#') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static Ambiente ambiente;
    if (tamanho < 3) return 0;
    static const char* const metodos[] = {"GET", "PUT", "POST", "DELETE"};
    static const char* const servicos[] = {"Adm", "Rel", "Int", "Cnf"};
    const std::string metodo = metodos[dados[0] % 4];
    const std::string servico = servicos[dados[1] % 4];
    std::string_view resto = fuzz::Texto(dados + 3, tamanho - 3);
    std::size_t quebra = resto.find('\n');
    const std::string caminho = "/api/" + servico + "/" + Caminho(resto.substr(0, quebra));
    const std::string corpo(quebra == std::string_view::npos ? std::string_view() : resto.substr(quebra + 1));

    httplib::Headers cabecalhos;
    switch (dados[2] % 3) {
    case 0: cabecalhos.emplace(httplib::make_basic_authentication_header(ambiente.demo.companyDatabase, ambiente.demo.token)); break;
    case 1: cabecalhos.emplace(httplib::make_basic_authentication_header(ambiente.servico.user, ambiente.servico.password)); break;
    default: cabecalhos.emplace("Authorization", "Basic " + Caminho(resto.substr(0, 16))); break;
    }
    auto enviar = [&] {
        return metodo == "GET"      ? ambiente.cliente->Get(caminho, cabecalhos)
               : metodo == "DELETE" ? ambiente.cliente->Delete(caminho, cabecalhos, corpo, "application/json")
               : metodo == "PUT"    ? ambiente.cliente->Put(caminho, cabecalhos, corpo, "application/json")
                                    : ambiente.cliente->Post(caminho, cabecalhos, corpo, "application/json");
    };
    httplib::Result r = enviar();
    if (!r) {
        // The kept-alive connection can be closed by the server between two requests (its cap of
        // requests per connection, its idle limit on a loaded machine): the same request once more
        // on a new connection. A request the server never answers fails both times.
        const std::string primeiro = httplib::to_string(r.error());
        ambiente.cliente = std::make_unique<httplib::Client>(ambiente.servidor->host(), ambiente.servidor->port());
        ambiente.cliente->set_keep_alive(true);
        ambiente.cliente->set_tcp_nodelay(true);
        r = enviar();
        fuzz::Exigir(static_cast<bool>(r), "sem resposta para " + metodo + " " + caminho + " (" + primeiro + ", depois " +
                                               httplib::to_string(r.error()) + ")");
    }
    fuzz::Exigir(r->status != 500 || r->body.find("Erro interno") == std::string::npos,
                 metodo + " " + caminho + ": " + r->body);
    return 0;
}
