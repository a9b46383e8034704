// What a print key of the sale screens selects: "Pedido:<ref>", "Pedido:<ref>#<phase>" (the
// order, with the report named by the order phase), "Venda:<ref>" (the counter's receipt) and
// "Comanda:<n>", read into a typed value with an integer reference, from which every filter is
// built.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace qv::venda {

enum class TTipoImpressao { Invalida, Pedido, Venda, Comanda };
// "Pedido:<ref>", "Pedido:<ref>#<phase>", "Venda:<ref>" or "Comanda:<n>" read into a typed
// value; a key of another form or a reference that is no integer above 0 is Invalida.
struct TChaveImpressao {
    TTipoImpressao Tipo = TTipoImpressao::Invalida;
    std::int32_t Referencia = 0;
    std::string Fase;   // the order phase (its report's name); empty: the built-in order report
};
TChaveImpressao LerChaveImpressao(const std::string& chave);
// The built-in order report of the session's print kind ("T", any case: thermal): 28 "Pedido"
// or 29 "Pedido_Termico".
std::pair<std::int32_t, std::string> RelatorioPedidoPadrao(const std::string& TipoImpressaoPDV);

} // namespace qv::venda
