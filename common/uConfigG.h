// The session configuration, its program-wide access point and the build's edition code.
#pragma once

#include <cstdint>
#include <string>

// The session configuration: plain public fields, created and kept by the main window.
class TConfigG {
public:
    std::string DataBase;               // company database of the session; empty before a company is chosen
    std::string Token;                  // session token given by the login
    int32_t RefUsuario = 0;             // logged-in user
    int32_t RefCliente = 0;             // company; 0 or less before a company is chosen
    int32_t ReferenciaLogin = 0;        // current login
    int32_t ReferenciaLocal = 0;        // counter of records made on this machine
    int32_t VersaoDB = 0;               // company database version
    double DifDataHoraServidor = 0;     // server clock minus local clock at login, in days
    std::string VersaoSistemaLocal;     // installed program's version, filled at login
    std::string VersaoSistemaDownload;  // newest version offered for download
    int32_t TokenEquipamentoRef = 0;    // the terminal's token
    int32_t formaCampo = 0;             // text case: 0 upper, 1 lower, 2 first letter of each word, 3 as typed
    std::string ApresentaEstoqueTotalLinha; // "S" shows the product list's total-stock column
    std::string ApresentaCustoLinha;        // "SIM" shows the product list's cost column
};

// The session configuration of the running program, or nullptr while there is none (before
// the main window exists). The main window sets it when it creates the configuration and
// clears it (nullptr) before destroying it; the object itself is owned by the main window.
TConfigG* GetConfig();
void DefinirConfig(TConfigG* config);

// The build's two-letter edition code ("QV" in the back-office build; "TV", "SV", "PM").
const std::string& EdicaoSistema();
