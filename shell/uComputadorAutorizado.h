// An NFC-e series tied to one computer: this computer's name, and the authorisation written into
// the local mirror of the series table so that the point of sale sees it before the next
// synchronisation (the series screen has already saved it on the server).
#pragma once

#include <cstdint>
#include <string>

// This computer's name (COMPUTERNAME, else the host name), trimmed and in upper case.
std::string RetornarNomeComputador();

// Writes `Computador` into ComputadorAutorizado of the local series row and reads it back: the
// row is chosen by `Referencia` when it is positive, else by `Serie` and `Modelo` (trimmed). True
// when the row now holds that name (letter case and blanks around it ignored). Never raises: any
// failure is false with `Mensagem` saying why. An empty computer name is refused.
bool GravarComputadorAutorizadoLocal(const std::string& Serie, const std::string& Modelo,
                                     const std::string& Computador, std::int32_t Referencia, std::string& Mensagem);
