// What the invoice tab's logic asks of its surroundings: the screens around it (the customer
// tab's current row, the header tab's observation, the installments tab's summary, the owning
// screen's totals) and the offline base's issuer check. Each has a default that does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDmMinhaEmpresa;

// The customer tab's row of the recipient (its columns by their names).
struct TClienteNotaFiscal {
    std::int32_t referencia = 0;
    std::string RazaoSocial;
    std::string Cnpj;
    std::string Cpf;
    std::string InscEstadual;
    std::string InscMunicipal;
    std::string Simples;
    std::string ForcarDifal;         // "SIM" forces DIFAL
    std::string TipoConsumidor;      // first character "0" or "1"
    std::string PresencaConsumidor;  // first character "0".."5" or "9"
    std::string ReterIss;            // first character "S" retains
    std::string ReterPisCofins;
};

class IHostNotaFiscal {
public:
    virtual ~IHostNotaFiscal() = default;
    // Makes the recipient current in the customer tab and gives its row; false when the tab
    // has no such row (the logic then works with an empty row, as the screen would).
    virtual bool Cliente(std::int32_t referencia, TClienteNotaFiscal& cliente) = 0;
    // The header tab's observation text, and one line appended to it.
    virtual std::string RetornoObs() = 0;
    virtual void SetObs(const std::string& linha) = 0;
    // The installments tab's summary text (after computing it) and its record reference.
    virtual std::string ResumoParcelas() = 0;
    virtual std::int32_t RetornoReferencia() = 0;
};

// The host used when none is given: no customer row, no observation, no summary.
IHostNotaFiscal& HostNotaFiscalVazio();

// Makes sure the own-company data module's local table holds a row with a two-letter state,
// reloading it from the server when not; true when it did. The offline base of the point of
// sale installs it; until then it answers false.
using TGarantirEmitenteLocal = std::function<bool(TDmMinhaEmpresa&)>;
void DefinirGarantirEmitenteLocal(TGarantirEmitenteLocal funcao);   // empty: the default
bool GarantirEmitenteLocal(TDmMinhaEmpresa& dm);
