// The stand-in server of the targets that speak to it over loopback: its data in a folder of the
// run, the demo company's and the service account's credentials, and one kept-alive connection.
#pragma once

#include "apoio_fuzz.h"

#include <server.h>

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

namespace fuzz {

class ServidorFuzz {
public:
    // `registrar` adds the routes of the subsystems the target speaks to.
    explicit ServidorFuzz(const std::function<void(qv::server::Server&)>& registrar)
    {
        qv::server::ServerOptions opcoes;
        opcoes.dataDir = Pasta().Raiz() / "servidor";
        opcoes.host = "127.0.0.1";
        opcoes.port = 0;
        servidor = std::make_unique<qv::server::Server>(opcoes);
        registrar(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        servico = servidor->serviceAccount();
        Conectar();
    }
    ~ServidorFuzz()
    {
        cliente.reset();
        servidor->stop();
    }

    httplib::Headers ComoDemo() const
    {
        return {httplib::make_basic_authentication_header(demo.companyDatabase, demo.token)};
    }

    // The request's answer; a request the server never answers breaks the promise.
    httplib::Result Enviar(const std::string& metodo, const std::string& caminho, const httplib::Headers& cabecalhos,
                           const std::string& corpo = {})
    {
        auto enviar = [&] {
            return metodo == "GET"      ? cliente->Get(caminho, cabecalhos)
                   : metodo == "DELETE" ? cliente->Delete(caminho, cabecalhos, corpo, "application/json")
                   : metodo == "PUT"    ? cliente->Put(caminho, cabecalhos, corpo, "application/json")
                                        : cliente->Post(caminho, cabecalhos, corpo, "application/json");
        };
        httplib::Result r = enviar();
        if (!r) {
            // The kept-alive connection can be closed by the server between two requests (its cap
            // of requests per connection, its idle limit on a loaded machine): the same request
            // once more on a new connection. A request the server never answers fails both times.
            const std::string primeiro = httplib::to_string(r.error());
            Conectar();
            r = enviar();
            Exigir(static_cast<bool>(r), "sem resposta para " + metodo + " " + caminho + " (" + primeiro + ", depois " +
                                             httplib::to_string(r.error()) + ")");
        }
        return r;
    }

    // No answer is an internal error (an exception that no route expected).
    static void ExigirSemErroInterno(const httplib::Result& r, const std::string& pedido)
    {
        Exigir(r->status != 500 || r->body.find("Erro interno") == std::string::npos, pedido + ": " + r->body);
    }

    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<httplib::Client> cliente;
    qv::server::Credentials demo;
    qv::server::ServiceAccount servico;

private:
    void Conectar()
    {
        cliente = std::make_unique<httplib::Client>(servidor->host(), servidor->port());
        cliente->set_keep_alive(true);
        cliente->set_tcp_nodelay(true);
    }
};

} // namespace fuzz
