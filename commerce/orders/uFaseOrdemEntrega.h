// The phases of a delivery order (open, passed on to the driver, delivered) as the order screen
// shows them, and the lines it sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datetime.h"

namespace qv::pedidos {

// What the two phase buttons show.
struct TFaseOrdemEntrega {
    bool RepassarVisivel = false;
    std::string RepassarTexto;   // "Repassar" or "Voltar Fase Anterior"
    std::uint32_t RepassarCor = 0;
    bool EntregueVisivel = false;
    std::string EntregueTexto;   // "Entregue" or "Voltar Fase Anterior"
    std::uint32_t EntregueCor = 0;
    bool EdicaoLiberada = false;   // vehicle, driver, route and the lines can change
};
TFaseOrdemEntrega FaseOrdemEntrega(const std::string& Repassada, const std::string& Efetuada);

// A line's forecast date as the list shows it: empty (no date) is the empty date; a text that is
// no date gives nothing.
std::optional<TDateTime> DataPrevisaoLinha(const std::string& texto);

// Allocated and residual weight of the lines (the residual may be negative).
struct TPesosOrdemEntrega {
    double Alocado = 0, Residual = 0;
};
TPesosOrdemEntrega PesosOrdemEntrega(double Capacidade, const std::vector<double>& PesosLinhas);

} // namespace qv::pedidos
