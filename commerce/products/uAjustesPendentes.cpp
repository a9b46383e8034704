/*
 * Holds typed stock counts in a vector, with an index from product number to position, until they
 * are sent to the stock module. Registrar checks a count on entry, Reaplicar writes the pending
 * ones back into a reloaded list, and Gravar checks them again and inserts them. FRefPrincipal and
 * the Gravada marks carry progress from one Gravar to the next; Limpar drops both, so the
 * following save opens a new header.
 */
#include "uAjustesPendentes.h"

#include "mem_table.h"
#include "number_format.h"
#include "text.h"
#include "uDmAjusteEstoque.h"

namespace {

std::string Invalido(const std::string& produto, const std::string& texto)
{
    return "Estoque novo \"" + texto + "\" do produto " + produto + " não é um número.";
}

// A counted stock is what is on the shelf: never below zero.
std::string Negativo(const std::string& produto, const std::string& texto)
{
    return "Estoque novo \"" + texto + "\" do produto " + produto +
           " é negativo. Digite a quantidade contada na prateleira (zero ou mais).";
}

// Blank passes, as it means no count was typed; "0" passes too, while "-1" raises.
void ConferirContagem(const std::string& produto, const std::string& texto)
{
    if (texto.empty()) return;
    const auto n = TAjustesPendentes::LerEstoque(texto);
    if (!n) throw EAjusteEstoqueInvalido(Invalido(produto, texto));
    if (*n < 0) throw EAjusteEstoqueInvalido(Negativo(produto, texto));
}

} // namespace

std::optional<double> TAjustesPendentes::LerEstoque(const std::string& texto)
{
    auto n = qv::parseNumber(qv::trim(texto));
    if (!n) return std::nullopt;
    return static_cast<double>(*n);
}

void TAjustesPendentes::Registrar(const std::string& produto, double estoqueAtual, const std::string& estoqueNovo)
{
    const std::string p = qv::trim(produto), novo = qv::trim(estoqueNovo);
    // The index is keyed by the parsed number, not by the typed text.
    const auto chave = qv::parseInt32(p);
    if (!chave) throw EAjusteEstoqueInvalido("Produto do ajuste inválido: \"" + p + "\".");
    // Runs before anything changes, so a rejected count leaves the product's earlier line as it
    // was.
    ConferirContagem(p, novo);
    auto it = FIndice.find(*chave);
    if (it != FIndice.end()) {
        TLinhaAjustePendente& l = FLinhas[it->second];
        l.EstoqueAtual = estoqueAtual;
        l.EstoqueNovo = novo;
        l.Gravada = false;   // a new count of a stored product is a new line under the same header
        return;
    }
    // The size before push_back is the new line's position: 0 for the first. Positions stay right
    // because lines are never removed one by one.
    FIndice.emplace(*chave, FLinhas.size());
    FLinhas.push_back({p, estoqueAtual, novo, false});
}

void TAjustesPendentes::Limpar()
{
    FLinhas.clear();
    FIndice.clear();
    FRefPrincipal = 0;
}

const TLinhaAjustePendente* TAjustesPendentes::Localizar(const std::string& produto) const
{
    const auto chave = qv::parseInt32(qv::trim(produto));
    return chave ? Localizar(*chave) : nullptr;
}

// The pointer goes into the vector, so it must not be kept across a Registrar that adds a line or
// a Limpar.
const TLinhaAjustePendente* TAjustesPendentes::Localizar(std::int64_t produto) const
{
    auto it = FIndice.find(produto);
    return it == FIndice.end() ? nullptr : &FLinhas[it->second];
}

void TAjustesPendentes::Reaplicar(qv::MemTable& lista) const
{
    if (!lista.active()) return;
    if (!FLinhas.empty()) {
        qv::Field ref = lista.field("Referencia");
        qv::Field novo = lista.field("EstoqueNovo");
        for (lista.first(); !lista.eof(); lista.next()) {
            const TLinhaAjustePendente* l = Localizar(ref.asInteger());
            if (!l || l->EstoqueNovo.empty()) continue;
            lista.edit();
            novo.setAsString(l->EstoqueNovo);
            lista.post();
        }
    }
    lista.first();
}

bool TAjustesPendentes::Gravar(TDmAjusteEstoque& dm, const TDadosAjusteEstoque& dados)
{
    for (const TLinhaAjustePendente& l : FLinhas)
        ConferirContagem(l.Produto, l.EstoqueNovo);
    // Starts true when an earlier call stored the header, so saving again with nothing left to
    // send still succeeds.
    bool algum = FRefPrincipal > 0;
    for (TLinhaAjustePendente& l : FLinhas) {
        if (l.Produto.empty() || l.EstoqueNovo.empty() || l.Gravada) continue;
        if (FRefPrincipal == 0) {
            TClassAjusteEstoquePrincipal cab;
            cab.Referencia = 0;
            cab.Estoque_Ref = dados.Estoque_Ref;
            cab.DataAjuste = dados.DataAjuste;
            cab.DataCadastro = qv::today();
            cab.Descricao = dados.Descricao;
            cab.Usuario = dados.Usuario;
            cab.Status = "Ativo";
            // An insert that gives no reference counts as refused, since the lines need it to
            // point to their header.
            if (!dm.IncluirPrincipal(cab) || cab.Referencia <= 0) return false;
            FRefPrincipal = cab.Referencia;
        }
        TClassAjusteEstoque linha;
        linha.Referencia = 0;
        linha.Estoque_Ref = dados.Estoque_Ref;
        // Can be dereferenced because Registrar rejects a product that does not parse.
        linha.Produto_Ref = *qv::parseInt32(l.Produto);
        linha.Estoque = l.EstoqueAtual;
        linha.EstoqueNovo = *LerEstoque(l.EstoqueNovo);
        // Signed difference: 10 in stock and 7 counted gives -3.
        linha.EstoqueAjuste = linha.EstoqueNovo - linha.Estoque;
        linha.DataAjuste = dados.DataAjuste;
        linha.DataCadastro = qv::today();
        linha.Status = "Ativo";
        linha.AjusteEstoquePrincipal_Ref = FRefPrincipal;
        if (!dm.Incluir(linha)) return false;
        // Set only after the insert succeeded, so a retry begins with the line that failed.
        l.Gravada = true;
        algum = true;
    }
    return algum;
}
