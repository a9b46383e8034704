// The point of sale's offline base as the shell and the customer module reach it: the offline
// login (ILoginOffline) against the company base's copies of the token, user and settings
// tables with the password kept by the local login index; the first load of the local tables
// (ISincronizacaoLocal); customers registered while the server does not answer
// (IClienteOffline). InstalarBaseOfflinePDV installs the three at program start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uSubsistemasPendentes.h"

class TLoginOfflineLocal : public ILoginOffline {
public:
    TResultadoLoginOffline ValidarLoginOffline(const std::string& Usuario, const std::string& Senha,
                                               std::vector<std::string>& CnpjCpf, const std::string& CnpjCpfAtual) override;
    void RegistrarLoginBaseLocal(const std::string& Usuario, const std::string& Senha) override;
    void EsquecerLoginBaseLocal(const std::string& Usuario) override;
    // True once the local login index holds a row.
    bool Disponivel() const override;

    // The prepared login tables (token and users) both readable and not empty.
    static bool DadosLoginLocaisDisponiveis();

private:
    bool validando_ = false;   // the session is being filled from local rows: nothing to register
};

// True when the application server answers for the company (the ping, its cached answer when fresh).
bool VerificarServidorCliente(std::int32_t ARefCliente);
// VerificarServidorCliente for the session's company; false without one or on any error.
bool VerificarServidorAtual();

// Installs the offline login, the first load of the local tables and the offline customers;
// `JanelaAtiva` tells whether the main window still wants the load.
void InstalarBaseOfflinePDV(std::function<bool()> JanelaAtiva = {});
// Stops the load and puts the do-nothing implementations back (end of the program, tests).
void DesinstalarBaseOfflinePDV();
