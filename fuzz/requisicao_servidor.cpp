// The stand-in server's request handling, through its HTTP front on loopback: routing, the
// credentials, filters in path segments and query, record bodies, and every registered route.
// Input: one byte each for the method, the service and the credentials, then the path after
// the service up to the first line break, then the body.
// Promise: every request gets an answer, and no answer is an internal error (an exception that
// no route expected). The server keeps its data in a folder of the run.
#include "apoio_servidor_fuzz.h"

#include <cash_offline_routes.h>
#include <dashboard_routes.h>
#include <finance_routes.h>
#include <shell_routes.h>

namespace {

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
    static fuzz::ServidorFuzz ambiente([](qv::server::Server& s) {
        qv::server::registerShellRoutes(s);
        qv::server::registerDashboardRoutes(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerCashOfflineRoutes(s);
    });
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
    case 0: cabecalhos = ambiente.ComoDemo(); break;
    case 1: cabecalhos.emplace(httplib::make_basic_authentication_header(ambiente.servico.user, ambiente.servico.password)); break;
    default: cabecalhos.emplace("Authorization", "Basic " + Caminho(resto.substr(0, 16))); break;
    }
    fuzz::ServidorFuzz::ExigirSemErroInterno(ambiente.Enviar(metodo, caminho, cabecalhos, corpo), metodo + " " + caminho);
    return 0;
}
