// The offline queue of cash sessions: what the cash-session data module asks of it. The queue
// itself (its local table, packages and sending) comes with the counter sale's offline base;
// until that installs its implementation the default does nothing: no state is recorded, nothing
// is sent (0) and nothing is merged (0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IFechamentoCaixaOfflineSync {
public:
    virtual ~IFechamentoCaixaOfflineSync() = default;
    // Stores the synchronisation package of the local session; true when stored.
    virtual bool RegistrarEstadoLocal(std::int32_t AFechamentoRef, std::int32_t ARefCliente, std::string& AErro) = 0;
    // Sends up to ALimite queued changes; how many the server accepted.
    virtual int ProcessarPendentes(std::int32_t ARefCliente, int ALimite, std::string& AMensagem) = 0;
    // Merges duplicate local sessions; how many were merged.
    virtual int ConsolidarDuplicadosLocais(std::int32_t ARefCliente, std::string& AErro) = 0;
};

// The installed queue (never null: the do-nothing default until one is installed).
IFechamentoCaixaOfflineSync& FechamentoCaixaOfflineSync();
// Installs a queue; nullptr puts the default back.
void DefinirFechamentoCaixaOfflineSync(std::shared_ptr<IFechamentoCaixaOfflineSync> fila);
