// What a scanner or the counter's entry box sends to the items tab: a scale label, a typed line
// ("3*45", "2*kit15") and a typed amount.
// Promise: any bytes decode without an exception; a decoded label's product code is digits with no
// leading zero (never empty), its quantity is finite; a typed line's quantity is above 0; an amount
// read is finite.
#include "apoio_fuzz.h"

#include <cmath>

#include "uItensRegistro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        const std::string texto(fuzz::Texto(dados, tamanho));
        for (const char* tipo : {"A", "B", "C", "D", "E", "F", ""}) {
            const auto e = qv::registro::DecodificarEtiquetaBalanca(texto, tipo);
            if (!e) continue;
            fuzz::Exigir(!e->CodigoProduto.empty() && e->CodigoProduto.find_first_not_of("0123456789") == std::string::npos &&
                             (e->CodigoProduto == "0" || e->CodigoProduto[0] != '0'),
                         "código de produto da etiqueta inválido: " + e->CodigoProduto);
            for (const char* casas : {"", "2", "3"})
                fuzz::Exigir(std::isfinite(qv::registro::QuantidadeEtiqueta(*e, casas, 7.5, 1)), "quantidade não finita");
        }
        const auto linha = qv::registro::InterpretarLinhaDigitada(texto);
        fuzz::Exigir(linha.Quantidade > 0, "quantidade da linha digitada não positiva");
        if (const auto v = qv::registro::LerNumeroDigitado(texto)) fuzz::Exigir(std::isfinite(*v), "número lido não finito");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
