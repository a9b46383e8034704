/*
 * Settles the recipient's state by falling back in steps: the state given, then the main address,
 * then the issuer's, which model "65" takes in every case.
 */
#include "uDestinatarioUF.h"

#include "uTextoFiscal.h"

std::string UFEnderecoPrincipal(const std::vector<TEnderecoDestinatario>& Enderecos)
{
    using namespace fiscal::texto;
    if (Enderecos.empty())
        return {};
    const TEnderecoDestinatario* atual = &Enderecos.front();
    for (const auto& e : Enderecos)
        if (Maiusculas(e.tipo).rfind("PRINCIPAL", 0) == 0) { atual = &e; break; }
    // The loop ignores letter case but this test does not: "PRINCIPAL" in second place loses to
    // the first address.
    if (atual->tipo != "Principal")
        atual = &Enderecos.front();
    if (atual->Referencia < 1)
        return {};
    return Maiusculas(Aparar(atual->Estado));
}

std::string ResolverUFDestinatario(const std::string& UFDestinatario, const std::string& UFEmitente,
                                   int32_t vidEmpresa, const std::string& ModeloNF,
                                   const std::vector<TEnderecoDestinatario>& Enderecos)
{
    using namespace fiscal::texto;
    std::string uf = UFDestinatario;
    if (Aparar(uf).empty() && vidEmpresa > 0) {
        uf = UFEnderecoPrincipal(Enderecos);
    }
    if (ModeloNF == "65")
        return UFEmitente;
    if (Aparar(uf).empty())
        return UFEmitente;
    // A state passed in goes back untrimmed and in its own case.
    return uf;
}
