// TLocalTablesConfig: which server tables the point of sale mirrors in its local base, and the
// first load that fills them: the mirror tables are created on the user-interface thread, then
// one read per table runs as a job of the background thread (TLocalSyncThread), with step texts
// "Sincronizando (n/34): <step>" for a progress display. It also prepares the few tables the
// offline login needs and makes sure the local issuing company is usable.
//
// Everything here runs on the user-interface thread, except InformarEtapa (any thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uDMBase.h"

class TLocalSyncThread;
class TDmMinhaEmpresa;
namespace qv {
class MemTable;
}

class TLocalTablesConfig {
public:
    static constexpr int kTotalPassos = 34;
    static constexpr int kTotalTabelas = 35;

    // Starts the first load for the session, or runs `AConcluir` once the load is complete (at
    // once when it already is). Every completion handed in is run once, in the order given,
    // that of the call that starts the load included.
    static void IniciarSincronizacaoLeitura(TProc AConcluir = {});
    // Ends the running load (waits for its thread) and forgets the pending completion.
    static void PararSincronizacaoLeitura();
    // PararSincronizacaoLeitura and back to the initial state (company switch).
    static void ReiniciarSincronizacao();
    // The preparation step of the load's thread.
    static void ExecutarPrimeiraCarga(TLocalSyncThread& AThread);

    // Hands a step text to the progress handler (queued when called from another thread).
    static void InformarEtapa(const std::string& ATexto);
    static void DefinirProgresso(std::function<void(const std::string&)> AHandler);

    // Creates the login tables (token, users, settings, permissions) once per session.
    static void PrepararEstruturaLogin();
    // A row with a non-blank "CnpjCpf", or else a non-blank "RazaoSocial".
    static bool PossuiEmitente(qv::MemTable& ADataset);
    // Makes sure the module's local issuing company has a usable row with a two-letter "Uf",
    // reading it from the server when not; false for a null module.
    static bool GarantirEmitenteLocal(TDmMinhaEmpresa* AModulo);

    static bool SincronizacaoAtiva();
    static bool PrimeiraCargaConcluida();
    // The running thread (tests), or nullptr.
    static TLocalSyncThread* ThreadAtual();

    // Whether the program still wants the load (its main window exists and is not closing);
    // empty: always.
    static void DefinirJanelaAtiva(std::function<bool()> AAtiva);
};

class TDmToken;
// Reads the user's token rows from the server (synchronously, with the password proof) and
// writes them into the local token table, one row per user and company.
void AtualizarTokenLocal(TDmToken& dm, const std::string& filtro, const std::string& usuario, const std::string& senha);

// The step texts of the first load, in order.
const std::vector<std::string>& PassosPrimeiraCarga();
