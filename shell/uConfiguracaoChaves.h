// The company settings the settings screen shows: each key with the rule by which a stored value
// selects its control and the control's state is saved back, in the order the screen saves them;
// and the order phases list ("FasesPdv", phases each followed by ";").
#pragma once

#include <string>
#include <vector>

enum class TRegraChave {
    SimNao,             // box checked when "S"; saved "S" or "N"
    SimNaoPadraoSim,    // box checked unless "N"; saved "S" or "N"
    FormaCampo,         // "0", "1", "2" select their button, anything else "Conforme Digitação" ("3")
    TipoImpressao,      // empty selects A4 (saved empty), "T" Térmica, anything else neither (saved empty)
    PrioridadeCodigo,   // "CB" selects Código de Barras, anything else Referencia (saved empty)
    TipoBalanca,        // "A" to "F" select their button, anything else Nenhum (saved empty)
    CasasEtiqueta,      // "2" or "3" select their button, anything else neither (saved "2")
    CasasDecimaisDanfe, // the text; "2" when blank
    Texto,              // the text unchanged
    TextoAparado,       // the text, trimmed when saved
};

struct TChaveConfiguracao {
    const char* Chave;
    TRegraChave Regra;
};

// Every key of the settings screen in the order "Gravar" writes them ("FasesPdv" is kept apart).
const std::vector<TChaveConfiguracao>& ChavesTelaConfiguracao();

// The value a key is saved with when the screen shows the stored value `lido` and the user
// changes nothing.
std::string ValorNormalizado(TRegraChave Regra, const std::string& lido);

// The phases of "FasesPdv" as the panel lists them: upper-cased, split at ";", blank pieces left out.
std::vector<std::string> LerFasesPdv(const std::string& valor);
// The panel's rows without the blank ones, upper-cased, in order.
std::vector<std::string> ReorganizarFasesPdv(const std::vector<std::string>& linhas);
// The text stored under "FasesPdv": each phase that is not blank, upper-cased, followed by ";".
std::string JuntarFasesPdv(const std::vector<std::string>& linhas);
