// Works out the recipient's state for the invoice rules, from the state already known, the
// recipient's addresses and the document model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One address of the recipient company, as its address registry returns it.
struct TEnderecoDestinatario {
    int32_t Referencia = 0;
    std::string tipo;   // "Principal", "Entrega", ...
    std::string Estado; // state abbreviation
};

// State of the recipient's main address: the address whose "tipo" begins with "Principal"
// (any letter case), or the first address when that one's "tipo" is not exactly
// "Principal"; blank without addresses or when the address's Referencia is below 1.
std::string UFEnderecoPrincipal(const std::vector<TEnderecoDestinatario>& Enderecos);

// The recipient's state for the ICMS sharing. A blank UFDestinatario of a known recipient (vidEmpresa above 0)
// is taken from its main address ("tipo" beginning with "Principal" in any case; the first
// address when none is exactly "Principal"). For model "65" the result is always the
// issuer's state; for other models a state still blank becomes the issuer's.
std::string ResolverUFDestinatario(const std::string& UFDestinatario, const std::string& UFEmitente,
                                   int32_t vidEmpresa, const std::string& ModeloNF,
                                   const std::vector<TEnderecoDestinatario>& Enderecos);
