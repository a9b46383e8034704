// The save of a point-of-sale sale (checks, online or offline save, order printing), reached by
// the sale screen's "Gravar" through this interface. Until the save is installed the default
// refuses with "Gravação de venda indisponível nesta versão." and the sale stays on screen.
#pragma once

#include <memory>

class TfrmPDV;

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
