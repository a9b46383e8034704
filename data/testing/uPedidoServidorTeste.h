// One GET to the running stand-in with the Basic credentials a client program sends, for tests
// that need a single answer over HTTP: the HTTP library's header (tens of thousands of lines)
// is compiled once here instead of in every test that includes a fixture making such a call.
#pragma once

#include <chrono>
#include <string>

namespace qv::teste {

struct TRespostaServidor {
    bool Respondeu = false;   // false: no answer within the limit (or no connection)
    int Status = 0;
    std::string Corpo;
};

TRespostaServidor PedirAoServidor(const std::string& host, int porta, const std::string& usuario, const std::string& senha,
                                  const std::string& caminho, std::chrono::milliseconds limite);
// Any method ("GET", "PUT", "POST", "DELETE"), with a JSON body when one is given.
TRespostaServidor PedirAoServidor(const std::string& host, int porta, const std::string& usuario, const std::string& senha,
                                  const std::string& metodo, const std::string& caminho, const std::string& corpo,
                                  std::chrono::milliseconds limite);

} // namespace qv::teste
