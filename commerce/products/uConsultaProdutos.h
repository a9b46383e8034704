// The product look-up's own logic, without screens or server: the stock-location key of a
// product read, the price rule, and the indexes and record filter of the look-up's working
// copy (the in-memory copy of the product mirror that the look-up panel lists and searches).
//
// Every look-up here is a hash probe: codes by "Referencia" and "CodigoBarras", price-table
// entries by (table, product), promotions by product. The working copy keeps, per row, its
// description and bar code upper-cased (letters a to z only), so a keystroke filter compares
// prepared texts and never converts a row twice. The copy's indexes are sized for a catalogue of
// a hundred thousand products held twice while a new copy replaces the old: the texts of all rows
// in one string, the codes in open-addressing tables of row numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mem_table.h"

// A negative stock location.
class EEstoqueInvalido : public std::runtime_error {
public:
    EEstoqueInvalido() : std::runtime_error("Estoque invalido.") {}
};

// The location a read asks for: 0 counts as 1; below 0 raises EEstoqueInvalido.
int NormalizarEstoque(int estoque);

// Sets the stock-location key of a filter: the filter is split at every "&" (a trailing "&"
// gives one empty pair at the end), every pair whose key is "estoque_ref" in any letter case
// is dropped, the other pairs keep their order (empty ones too), "estoque_ref=<location>" is
// appended and the pairs are joined again with "&". An empty filter gives just the pair.
// Raises EEstoqueInvalido for a negative location; 0 counts as 1.
std::string DefinirChaveEstoque(const std::string& filtro, int estoque);

// The value of `chave` (letter case ignored) among the "&"-separated pairs of a filter.
std::optional<std::string> ValorFiltro(const std::string& filtro, const std::string& chave);

// An active price table as the price rule needs it.
struct TTabelaPrecoAtiva {
    std::string TipoTabelaProduto;   // "Multiplicador", "Por Produto", "Multip + Produto"
    double Multiplicador = 0;
};

// The price rule. Starts from the product's own price; an active table multiplies it
// ("Multiplicador", when the multiplier is above 0), replaces it by the product's entry
// ("Por Produto", when there is one), or both with the entry winning over the multiplied
// price ("Multip + Produto"); any other kind keeps it. A promotion price above 0 wins over
// every table mode.
double AplicarRegraPreco(double vendaProduto, const TTabelaPrecoAtiva* tabela, std::optional<double> entradaProduto,
                         std::optional<double> promocao);

// Active price tables, their active entries and the active promotions, indexed.
class TIndicePrecos {
public:
    // Tables (rows of dictionary table 65) and entries (66); only rows whose "Status" is
    // "Ativo" count. The first entry of a (table, product) pair wins.
    void IndexarTabelas(const qv::MemTable& tabelas, const qv::MemTable& itens);
    // Promotions (146): the first row of a product whose "Status" is "Ativo" (letter case
    // ignored); a table without "Status" takes the first row of the product.
    void IndexarPromocoes(const qv::MemTable& promocoes);
    // Every promotion row as the server keeps it, with its window: a product's promotion at a
    // moment is then its first row whose "Status" is "Ativo" (letter case ignored) and whose
    // window holds the moment ("DataInicio" to "DataFim" by the second, either one blank for no
    // bound), as the server answers a product's current promotion.
    void IndexarPromocoesComVigencia(const qv::MemTable& promocoes);
    void DescartarPromocoesComVigencia();
    bool TabelasIndexadas() const { return tabelasIndexadas_; }
    bool PromocoesIndexadas() const { return promocoesIndexadas_; }
    bool PromocoesComVigenciaIndexadas() const { return vigenciasIndexadas_; }

    const TTabelaPrecoAtiva* Tabela(std::int64_t referencia) const;
    std::optional<double> Entrada(std::int64_t tabela, std::int64_t produto) const;
    std::optional<double> Promocao(std::int64_t produto) const;
    // `Momento` on the server's clock.
    std::optional<double> PromocaoVigente(std::int64_t produto, TDateTime Momento) const;

private:
    struct ParHash {
        std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const noexcept
        {
            return std::hash<std::int64_t>()(p.first * 1000003 ^ p.second);
        }
    };
    std::unordered_map<std::int64_t, TTabelaPrecoAtiva> tabelas_;
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, double, ParHash> entradas_;
    std::unordered_map<std::int64_t, double> promocoes_;
    struct TVigencia {
        std::optional<std::int64_t> inicio, fim;   // seconds; none: no bound
        double venda = 0;
    };
    std::unordered_map<std::int64_t, std::vector<TVigencia>> vigencias_;   // in the rows' order
    bool vigenciasIndexadas_ = false;
    bool tabelasIndexadas_ = false;
    bool promocoesIndexadas_ = false;
};

// The working copy's indexes and its record filter. Built over a copy whose rows are only
// edited in place afterwards (no inserts, removals or sort fields): rows are known by their
// stored numbers.
class TConsultaProdutos {
public:
    // Indexes the copy's rows (codes, upper-cased texts, which rows may be listed).
    void Indexar(const qv::MemTable& copia);
    std::size_t Linhas() const { return linhas_.size(); }

    // Point-of-sale kinds only ("TipoProduto" empty, "Venda" or "Produto", letter case ignored).
    void DefinirPDV(bool pdv) { pdv_ = pdv; }
    bool PDV() const { return pdv_; }
    // The list's search text, trimmed and upper-cased (a to z only); true when it changed.
    bool DefinirTexto(const std::string& txt);
    const std::string& Texto() const { return texto_; }

    // The record filter: active rows; with the point-of-sale flag only its kinds; with a text,
    // rows whose upper-cased description or bar code hold it.
    bool Aceita(const qv::RowView& linha) const;
    std::function<bool(const qv::RowView&)> Filtro() const
    {
        return [this](const qv::RowView& l) { return Aceita(l); };
    }

    // Finds a code among the rows the copy shows and makes it current. A blank code finds
    // nothing. Not forced with bar-code priority: the bar code first; then, when the code reads
    // as an integer above 0, the reference ("00123" is 123); then, not forced, the bar code.
    // Codes are compared untrimmed and exactly. True when a row was made current.
    bool Localizar(qv::MemTable& copia, const std::string& codigo, bool forcar, bool prioridadeCodigoBarras) const;
    bool LocalizarReferencia(qv::MemTable& copia, std::int64_t referencia) const;
    bool LocalizarCodigoBarras(qv::MemTable& copia, const std::string& codigo) const;

private:
    // A row's texts in textos_: its description and bar code upper-cased (a to z), then its bar
    // code as it is, one after the other from `descricao` to `fim`.
    struct Linha {
        std::uint32_t descricao = 0, codigoBarras = 0, codigoExato = 0, fim = 0;
        bool ativo = false;
        bool tipoPDV = false;
    };
    std::string_view Texto(std::uint32_t de, std::uint32_t ate) const { return std::string_view(textos_).substr(de, ate - de); }
    // The rows of a code, visited in row order until `visitar` accepts one; true when one was.
    bool PorReferencia(std::int64_t referencia, const std::function<bool(std::size_t)>& visitar) const;
    bool PorCodigoBarras(std::string_view codigo, const std::function<bool(std::size_t)>& visitar) const;

    std::vector<Linha> linhas_;
    std::string textos_;
    std::vector<std::int64_t> referencias_;   // each row's "Referencia"; empty without the column
    // Row number + 1 a slot (0 free), at most half full; the rows of one code lie along its
    // probe path in row order.
    std::vector<std::uint32_t> slotsReferencia_, slotsCodigoBarras_;
    std::string texto_;
    bool pdv_ = false;
};
