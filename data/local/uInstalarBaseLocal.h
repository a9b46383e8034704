// Puts the local base at the data modules' disposal: installs the implementation of
// IBaseLocalDados (data/uBaseLocalHook.h) that TDmBase and TDmPrincipal call. Both programs
// call InstalarBaseLocal() once at start, before the main data module creates the local
// database; tests call it too.
#pragma once

void InstalarBaseLocal();
// Takes the implementation away again and closes the local database that
// TDmPrincipal::CriarBancoDadosLocal opened (tests; the end of a program).
void DesinstalarBaseLocal();
