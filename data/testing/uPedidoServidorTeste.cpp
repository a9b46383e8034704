/*
 * Sends one blocking HTTP request with Basic credentials through a client made for that call, and
 * copies the outcome into a plain struct, so callers need no httplib types.
 */
#include "uPedidoServidorTeste.h"

#include <httplib.h>

namespace qv::teste {

TRespostaServidor PedirAoServidor(const std::string& host, int porta, const std::string& usuario, const std::string& senha,
                                  const std::string& caminho, std::chrono::milliseconds limite)
{
    httplib::Client cli(host, porta);
    cli.set_basic_auth(usuario, senha);
    // The limit applies to reading the answer; connecting keeps the library's own timeout.
    cli.set_read_timeout(limite);
    TRespostaServidor r;
    // The result tests false when the exchange itself failed, so a 404 or 500 still sets
    // Respondeu, with its status and body.
    if (auto a = cli.Get(caminho)) {
        r.Respondeu = true;
        r.Status = a->status;
        r.Corpo = a->body;
    }
    return r;
}

TRespostaServidor PedirAoServidor(const std::string& host, int porta, const std::string& usuario, const std::string& senha,
                                  const std::string& metodo, const std::string& caminho, const std::string& corpo,
                                  std::chrono::milliseconds limite)
{
    httplib::Client cli(host, porta);
    cli.set_basic_auth(usuario, senha);
    cli.set_read_timeout(limite);
    // Method names match exactly and GET is the fallback; the body goes out with PUT and POST
    // only.
    httplib::Result a = metodo == "PUT"      ? cli.Put(caminho, corpo, "application/json")
                        : metodo == "POST"   ? cli.Post(caminho, corpo, "application/json")
                        : metodo == "DELETE" ? cli.Delete(caminho)
                                             : cli.Get(caminho);
    TRespostaServidor r;
    if (a) {
        r.Respondeu = true;
        r.Status = a->status;
        r.Corpo = a->body;
    }
    return r;
}

} // namespace qv::teste
