// Puts the local base at the data modules' disposal: installs the implementation of
// IBaseLocalDados (data/uBaseLocalHook.h) that TDmBase and TDmPrincipal call. Both programs
// call InstalarBaseLocal() once at start, before the main data module creates the local
// database; tests call it too.
#pragma once

#include <string>

#include "uHttpLocal.h"

void InstalarBaseLocal();
// Takes the implementation away again and closes the local database that
// TDmPrincipal::CriarBancoDadosLocal opened (tests; the end of a program).
void DesinstalarBaseLocal();

// Where and as whom a worker reaches a service: a snapshot of the client that the main data
// module configures for it. Throws when the main data module has not been made.
TAcessoServidor AcessoServidorLocal(const std::string& servico);
