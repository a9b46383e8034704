// The text of a server answer the offline senders could not take as a key (a sale, a customer):
// what the cashier and the queue's error column are given. Qt-free: it reads only the answer.
#pragma once

#include <cstdint>
#include <string>

#include "uHttpLocal.h"

// The error object's message ("error" or "erro"), the string answered, or the body as it came;
// the transport error, or "HTTP <status>", when that is blank. Never blank.
std::string TextoRespostaEnvio(const TRespostaHttp& r);

// The server key an accepted send answered (a 200 not refused), or 0 with why in `motivo`: a key
// out of range (never taken for another), or the answer's text as above.
std::int32_t ChaveRespostaEnvio(const TRespostaHttp& r, std::string& motivo);
