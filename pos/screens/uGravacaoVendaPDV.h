// The save of a point-of-sale sale (checks, online or offline save, order printing), reached by
// the sale screen's "Gravar" through this interface. Until the save is installed the default
// refuses with "Gravação de venda indisponível nesta versão." and the sale stays on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TfrmPDV;
class TClassRegistroCompleto;
class TVendaOffline;

class IGravacaoVendaPDV {
public:
    virtual ~IGravacaoVendaPDV() = default;
    // Saves the sale on the screen; true when it was saved (the screen then resets).
    virtual bool GravarRegistro(TfrmPDV& tela) = 0;
};

inline constexpr const char* kMsgGravacaoIndisponivel = "Gravação de venda indisponível nesta versão.";

// The installed save (the refusing default when none is).
IGravacaoVendaPDV& GravacaoVendaPDV();
// Installs a save; nullptr puts the default back. Returns the previous one.
std::shared_ptr<IGravacaoVendaPDV> DefinirGravacaoVendaPDV(std::shared_ptr<IGravacaoVendaPDV> g);

// ---- the save's paths, apart from the screen ----

// Where a built sale may go. The sale carries its key (ChaveVenda): a repeated online request,
// an offline copy of a sale whose online answer was lost and the queue's later delivery are all
// recognised by the server as the same sale.
struct TCaminhosVenda {
    // The server save; true when stored (Referencia then holds the server's key).
    std::function<bool(TClassRegistroCompleto&, std::int32_t& Referencia)> GravarOnline;
    // Asked again after a failed online save, past any cached answer.
    std::function<bool()> ServidorRespondeAgora;
    // The offline store of the screen's local base; nullptr when there is none.
    TVendaOffline* Offline = nullptr;
    // The sale was loaded from the server: it may not be stored as a new local sale.
    bool Importada = false;
};

struct TResultadoGravacaoVenda {
    bool Gravada = false;
    bool Offline = false;          // stored in the local base and queued
    std::int32_t Referencia = 0;   // the server's key, or the local one when offline
    std::string Alerta;            // what to tell the operator ("" when nothing more)
};

// Online (the server answered at the check): the server save; when it fails and the server no
// longer answers, the offline store. Offline: the offline store alone. An imported sale is never
// stored offline (the queue would bring it back as a new sale): it is refused and kept.
TResultadoGravacaoVenda GravarVendaNosCaminhos(TClassRegistroCompleto& Registro, bool Online, const TCaminhosVenda& c);

// The real save of the sale screen: installs it, the sale screen's comanda prompt and the menu's
// "Imprimir Comanda". One per program.
void InstalarGravacaoVendaPDV();
