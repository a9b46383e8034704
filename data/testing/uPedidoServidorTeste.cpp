#include "uPedidoServidorTeste.h"

#include <httplib.h>

namespace qv::teste {

TRespostaServidor PedirAoServidor(const std::string& host, int porta, const std::string& usuario, const std::string& senha,
                                  const std::string& caminho, std::chrono::milliseconds limite)
{
    httplib::Client cli(host, porta);
    cli.set_basic_auth(usuario, senha);
    cli.set_read_timeout(limite);
    TRespostaServidor r;
    if (auto a = cli.Get(caminho)) {
        r.Respondeu = true;
        r.Status = a->status;
        r.Corpo = a->body;
    }
    return r;
}

} // namespace qv::teste
