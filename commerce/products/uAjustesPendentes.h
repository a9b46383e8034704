// The pending lines of a stock adjustment: one per product (typing a product again replaces its
// line), kept in the order first typed, looked up by product when a page of the product list is
// shown again. Saving stores the header once and then the lines not stored yet: a save that
// failed half-way is resumed under the same header, never sending a stored line twice.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "datetime.h"

class TDmAjusteEstoque;
namespace qv {
class MemTable;
}

// A new stock (or product) that does not read as a number; the message names the product.
class EAjusteEstoqueInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLinhaAjustePendente {
    std::string Produto;       // product reference, trimmed
    double EstoqueAtual = 0;   // stock before (current, or at the adjustment date)
    std::string EstoqueNovo;   // counted stock as typed; blank: not sent
    bool Gravada = false;      // stored under the header
};

// What the header and every line carry.
struct TDadosAjusteEstoque {
    std::int32_t Estoque_Ref = 1;
    TDateTime DataAjuste = 0;
    std::string Descricao;
    std::string Usuario;
};

class TAjustesPendentes {
public:
    // Records the product's pending line, or replaces the values of the one it has. A new stock
    // that is neither blank nor a number raises EAjusteEstoqueInvalido naming the product.
    void Registrar(const std::string& produto, double estoqueAtual, const std::string& estoqueNovo);
    // Forgets every line and the stored header.
    void Limpar();
    bool Vazio() const { return FLinhas.empty(); }
    std::size_t Quantidade() const { return FLinhas.size(); }
    const std::vector<TLinhaAjustePendente>& Linhas() const { return FLinhas; }
    const TLinhaAjustePendente* Localizar(const std::string& produto) const;
    const TLinhaAjustePendente* Localizar(std::int64_t produto) const;
    // The reference of the stored header (0 before the first line was sent).
    std::int32_t RefPrincipal() const { return FRefPrincipal; }

    // Shows the pending new stocks in the rows of a product list ("Referencia", "EstoqueNovo"):
    // one look-up per row. Leaves the list on its first row.
    void Reaplicar(qv::MemTable& lista) const;

    // Stores the header (once) and the lines with a new stock not stored yet, in order. False at
    // the first refused insert (the stored ones stay marked) and when nothing was ever stored.
    // Raises EAjusteEstoqueInvalido before storing anything when a line does not read.
    bool Gravar(TDmAjusteEstoque& dm, const TDadosAjusteEstoque& dados);

    // A typed stock as a number (decimal comma); nothing when it does not read.
    static std::optional<double> LerEstoque(const std::string& texto);

private:
    std::vector<TLinhaAjustePendente> FLinhas;
    std::unordered_map<std::int64_t, std::size_t> FIndice;   // product -> line
    std::int32_t FRefPrincipal = 0;
};
