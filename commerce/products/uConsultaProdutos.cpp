/*
 * Builds in-memory lookups from product, price-table and promotion rows, and answers from them
 * which price applies and which row a code or search text means. TIndicePrecos holds the kinds of
 * values AplicarRegraPreco takes: a table, a product's entry and a promotion. TConsultaProdutos
 * prepares texts and hash slots in Indexar, and Aceita and the Localizar methods then read them.
 * Both keep copies of what they read, so changed rows show only after indexing again. Rows are
 * known by stored number, so the copy searched must be the one that was indexed.
 */
#include "uConsultaProdutos.h"

#include <cmath>

#include "number_format.h"
#include "text.h"

namespace {

bool IgualSemCaixa(const std::string& a, const char* b) { return qv::toUpperAscii(a) == qv::toUpperAscii(b); }

// Trims first, so " ATIVO " counts as active here, while IndexarTabelas asks for exactly "Ativo".
bool StatusAtivo(const qv::Value& v) { return IgualSemCaixa(qv::trim(v.asString()), "Ativo"); }

// The kind is not trimmed: "venda" passes, "venda " does not.
bool TipoPDV(const qv::Value& v)
{
    const std::string t = qv::toUpperAscii(v.asString());
    return t.empty() || t == "VENDA" || t == "PRODUTO";
}

// Gives one pair more than there are separators, so the text can be joined again unchanged:
// "a=1&&b=2&" gives "a=1", "", "b=2" and "".
std::vector<std::string> Pares(const std::string& filtro)
{
    std::vector<std::string> pares;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t e = filtro.find('&', inicio);
        if (e == std::string::npos) {
            pares.push_back(filtro.substr(inicio));
            break;
        }
        pares.push_back(filtro.substr(inicio, e - inicio));
        inicio = e + 1;
    }
    return pares;
}

// Without "=" the search gives npos and substr takes the whole text, so a bare "estoque_ref" is
// also a key and DefinirChaveEstoque drops it.
std::string ChaveDoPar(const std::string& par) { return par.substr(0, par.find('=')); }

} // namespace

int NormalizarEstoque(int estoque)
{
    if (estoque < 0) throw EEstoqueInvalido();
    return estoque == 0 ? 1 : estoque;
}

std::string DefinirChaveEstoque(const std::string& filtro, int estoque)
{
    // Normalised before the empty-filter exit, so a negative location throws whatever the filter
    // holds.
    estoque = NormalizarEstoque(estoque);
    const std::string par = "estoque_ref=" + std::to_string(estoque);
    // Pares turns an empty text into one empty pair, which would leave a stray "&" before the key.
    if (filtro.empty()) return par;
    std::string r;
    for (const std::string& p : Pares(filtro)) {
        if (qv::toLowerAscii(ChaveDoPar(p)) == "estoque_ref") continue;
        r += p;
        // Each kept pair brings its own "&", so the new pair can simply follow:
        // "a=1&ESTOQUE_REF=2&b=3" with location 0 gives "a=1&b=3&estoque_ref=1".
        r += '&';
    }
    return r + par;
}

// The first matching pair wins and its value runs from the first "=" to the end of the pair:
// "x=a=b" gives "a=b". "x=" gives an empty text, which is not the same as no value.
std::optional<std::string> ValorFiltro(const std::string& filtro, const std::string& chave)
{
    const std::string procurada = qv::toLowerAscii(chave);
    for (const std::string& p : Pares(filtro)) {
        const std::size_t igual = p.find('=');
        if (igual == std::string::npos) continue;
        if (qv::toLowerAscii(p.substr(0, igual)) == procurada) return p.substr(igual + 1);
    }
    return std::nullopt;
}

// Later steps overwrite earlier ones, so their order is the precedence. With a price of 10,
// "Multip + Produto", multiplier 1.2, entry 9 and promotion 8, the price goes 10, 12, 9, 8. An
// entry of 0 is taken as a price, whereas a promotion of 0 is ignored.
double AplicarRegraPreco(double vendaProduto, const TTabelaPrecoAtiva* tabela, std::optional<double> entradaProduto,
                         std::optional<double> promocao)
{
    double preco = vendaProduto;
    if (tabela) {
        const std::string tipo = qv::trim(tabela->TipoTabelaProduto);
        const bool multiplica = tipo == "Multiplicador" || tipo == "Multip + Produto";
        const bool porProduto = tipo == "Por Produto" || tipo == "Multip + Produto";
        if (multiplica && tabela->Multiplicador > 0) preco = preco * tabela->Multiplicador;
        if (porProduto && entradaProduto) preco = *entradaProduto;
    }
    if (promocao && *promocao > 0) preco = *promocao;
    return preco;
}

// ---- prices -------------------------------------------------------------------------------

void TIndicePrecos::IndexarTabelas(const qv::MemTable& tabelas, const qv::MemTable& itens)
{
    tabelas_.clear();
    entradas_.clear();
    if (tabelas.active()) {
        const int ref = tabelas.fieldIndex("Referencia"), st = tabelas.fieldIndex("Status"),
                  tipo = tabelas.fieldIndex("TipoTabelaProduto"), mult = tabelas.fieldIndex("Multiplicador");
        // A negative index means a missing column; if one of the four is missing no table is
        // indexed, and every lookup in Tabela gives null.
        if (ref >= 0 && st >= 0 && tipo >= 0 && mult >= 0)
            for (std::size_t i = 0; i < tabelas.storedRowCount(); ++i) {
                if (tabelas.storedValue(i, st).asString() != "Ativo") continue;
                TTabelaPrecoAtiva t{tabelas.storedValue(i, tipo).asString(), tabelas.storedValue(i, mult).asDouble()};
                // emplace leaves an existing key alone, so the first active row of a reference
                // stays.
                tabelas_.emplace(tabelas.storedValue(i, ref).asInteger(), std::move(t));
            }
    }
    if (itens.active()) {
        const int st = itens.fieldIndex("Status"), tab = itens.fieldIndex("TabelaProduto_Ref"),
                  prod = itens.fieldIndex("Produto_Ref"), venda = itens.fieldIndex("Venda");
        if (st >= 0 && tab >= 0 && prod >= 0 && venda >= 0)
            for (std::size_t i = 0; i < itens.storedRowCount(); ++i) {
                if (itens.storedValue(i, st).asString() != "Ativo") continue;
                entradas_.emplace(std::make_pair(itens.storedValue(i, tab).asInteger(), itens.storedValue(i, prod).asInteger()),
                                  itens.storedValue(i, venda).asDouble());
            }
    }
    // Set even when a source was inactive or lacked a column: it tells that indexing ran, not that
    // anything was found.
    tabelasIndexadas_ = true;
}

void TIndicePrecos::IndexarPromocoes(const qv::MemTable& promocoes)
{
    promocoes_.clear();
    if (promocoes.active()) {
        const int prod = promocoes.fieldIndex("Produto_Ref"), st = promocoes.fieldIndex("Status"),
                  venda = promocoes.fieldIndex("Venda");
        if (prod >= 0 && venda >= 0)
            for (std::size_t i = 0; i < promocoes.storedRowCount(); ++i) {
                // "Status" is optional here, unlike in the other two indexing methods, so without
                // that column every row is a candidate.
                if (st >= 0 && !IgualSemCaixa(promocoes.storedValue(i, st).asString(), "Ativo")) continue;
                promocoes_.emplace(promocoes.storedValue(i, prod).asInteger(), promocoes.storedValue(i, venda).asDouble());
            }
    }
    promocoesIndexadas_ = true;
}

namespace {

// A moment by the whole second, as the server compares its texts "yyyy-mm-ddThh:nn:ss".
std::int64_t SegundoDe(TDateTime m) { return static_cast<std::int64_t>(std::floor(std::round(m * 86400000.0) / 1000.0)); }

} // namespace

// Keeps all active rows of a product rather than the first, because which one applies depends on
// the moment PromocaoVigente is asked about.
void TIndicePrecos::IndexarPromocoesComVigencia(const qv::MemTable& promocoes)
{
    vigencias_.clear();
    if (promocoes.active()) {
        const int prod = promocoes.fieldIndex("Produto_Ref"), st = promocoes.fieldIndex("Status"),
                  venda = promocoes.fieldIndex("Venda"), inicio = promocoes.fieldIndex("DataInicio"),
                  fim = promocoes.fieldIndex("DataFim");
        if (prod >= 0 && venda >= 0 && st >= 0)
            for (std::size_t i = 0; i < promocoes.storedRowCount(); ++i) {
                const qv::Value& produto = promocoes.storedValue(i, prod);
                if (produto.isNull() || !IgualSemCaixa(promocoes.storedValue(i, st).asString(), "Ativo")) continue;
                TVigencia v;
                v.venda = promocoes.storedValue(i, venda).asDouble();
                // A blank date leaves the bound unset, which PromocaoVigente reads as open on that
                // side.
                if (inicio >= 0 && !promocoes.storedValue(i, inicio).isNull())
                    v.inicio = SegundoDe(promocoes.storedValue(i, inicio).asDateTime());
                if (fim >= 0 && !promocoes.storedValue(i, fim).isNull())
                    v.fim = SegundoDe(promocoes.storedValue(i, fim).asDateTime());
                vigencias_[produto.asInteger()].push_back(v);
            }
    }
    vigenciasIndexadas_ = true;
}

void TIndicePrecos::DescartarPromocoesComVigencia()
{
    vigencias_.clear();
    vigenciasIndexadas_ = false;
}

// Rows are tried in table order and the first whose window fits wins, even if a later one is
// cheaper.
std::optional<double> TIndicePrecos::PromocaoVigente(std::int64_t produto, TDateTime Momento) const
{
    auto it = vigencias_.find(produto);
    if (it == vigencias_.end()) return std::nullopt;
    // Cut to the second like the bounds, which are inclusive: 23:59:59.400 still falls within a
    // window ending at 23:59:59.
    const std::int64_t agora = SegundoDe(Momento);
    for (const TVigencia& v : it->second)
        if ((!v.inicio || *v.inicio <= agora) && (!v.fim || *v.fim >= agora)) return v.venda;
    return std::nullopt;
}

// The pointer leads into the map, so it must not be kept across another IndexarTabelas, which
// clears it.
const TTabelaPrecoAtiva* TIndicePrecos::Tabela(std::int64_t referencia) const
{
    auto it = tabelas_.find(referencia);
    return it == tabelas_.end() ? nullptr : &it->second;
}

std::optional<double> TIndicePrecos::Entrada(std::int64_t tabela, std::int64_t produto) const
{
    auto it = entradas_.find({tabela, produto});
    if (it == entradas_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> TIndicePrecos::Promocao(std::int64_t produto) const
{
    auto it = promocoes_.find(produto);
    if (it == promocoes_.end()) return std::nullopt;
    return it->second;
}

// ---- the working copy -----------------------------------------------------------------------

namespace {

// Slots are chosen by the low bits alone, so the reference is mixed first; otherwise 1024, 2048
// and 3072 would all start at slot 0 of a small table. Unsigned arithmetic makes the overflow well
// defined.
std::size_t HashReferencia(std::int64_t r)
{
    std::uint64_t h = static_cast<std::uint64_t>(r) + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

std::size_t HashCodigo(std::string_view c) { return std::hash<std::string_view>{}(c); }

// Open-addressing slots for `linhas` rows, at most half full.
std::vector<std::uint32_t> SlotsPara(std::size_t linhas)
{
    // The size stays a power of two so that size - 1 serves as a bit mask: 100 rows need 200 slots
    // and get 256. The free half is what ends every probe.
    std::size_t n = 16;
    while (n < linhas * 2) n *= 2;
    return std::vector<std::uint32_t>(n, 0);
}

// Needs a table with a free slot, or the loop would not end. A repeated code lands further along
// the same path, so inserting in row order keeps its rows in row order.
void Inserir(std::vector<std::uint32_t>& slots, std::size_t hash, std::size_t linha)
{
    const std::size_t mascara = slots.size() - 1;
    std::size_t s = hash & mascara;
    while (slots[s] != 0) s = (s + 1) & mascara;
    slots[s] = static_cast<std::uint32_t>(linha + 1);
}

// Walks from the code's slot to the first free one. Other codes can share the path, so `igual`
// confirms each row; when `visitar` refuses a row, the walk goes on to the next one with the same
// code.
template <class Igual>
bool Sondar(const std::vector<std::uint32_t>& slots, std::size_t hash, Igual igual, const std::function<bool(std::size_t)>& visitar)
{
    // Holds before Indexar and for a copy without "Referencia"; size - 1 would wrap around and the
    // first read would be out of bounds.
    if (slots.empty()) return false;
    const std::size_t mascara = slots.size() - 1;
    for (std::size_t s = hash & mascara; slots[s] != 0; s = (s + 1) & mascara) {
        const std::size_t linha = slots[s] - 1;
        if (igual(linha) && visitar(linha)) return true;
    }
    return false;
}

} // namespace

// Works in two passes: texts and flags first, then the hash slots, which need the finished texts.
// The row count fixes the slot tables' size, so rows added later have no place in them.
void TConsultaProdutos::Indexar(const qv::MemTable& copia)
{
    linhas_.clear();
    textos_.clear();
    referencias_.clear();
    slotsReferencia_.clear();
    slotsCodigoBarras_.clear();
    const int ref = copia.fieldIndex("Referencia"), desc = copia.fieldIndex("Descricao"),
              cb = copia.fieldIndex("CodigoBarras"), st = copia.fieldIndex("Status"), tipo = copia.fieldIndex("TipoProduto");
    const std::size_t n = copia.active() ? copia.storedRowCount() : 0;
    // Slots store row number + 1 in 32 bits, so the count must stay below the largest 32-bit
    // value.
    if (n >= UINT32_MAX) throw std::length_error("Produtos demais para a consulta.");
    linhas_.resize(n);
    if (ref >= 0) referencias_.resize(n);
    static const qv::Value nulo;
    // Returns the end offset after appending, which is also where the next text starts; the limit
    // keeps offsets within 32 bits.
    auto acrescentar = [this](std::string_view texto) {
        if (textos_.size() + texto.size() >= UINT32_MAX) throw std::length_error("Produtos demais para a consulta.");
        textos_.append(texto);
        return static_cast<std::uint32_t>(textos_.size());
    };
    // A column's text as the rows' asString reads it, without a copy for a text.
    std::string lido;
    // The view may point into `lido`, which a later call can overwrite, so a result must be used
    // up before the next call.
    auto texto = [&](std::size_t i, int f) -> std::string_view {
        if (f < 0) return {};
        const qv::Value& v = copia.storedValue(i, f);
        if (v.kind() == qv::Value::Kind::Text || v.kind() == qv::Value::Kind::Bytes) return v.textView();
        lido = v.asString();
        return lido;
    };
    for (std::size_t i = 0; i < n; ++i) {
        Linha& l = linhas_[i];
        l.descricao = static_cast<std::uint32_t>(textos_.size());
        // Each offset closes one text and opens the next: "Pao" with bar code "ab1" is stored as
        // "PAOAB1ab1", with offsets 0, 3, 6 and end 9.
        l.codigoBarras = acrescentar(qv::toUpperAscii(texto(i, desc)));
        const std::string_view codigo = texto(i, cb);
        l.codigoExato = acrescentar(qv::toUpperAscii(codigo));
        l.fim = acrescentar(codigo);
        l.ativo = StatusAtivo(st >= 0 ? copia.storedValue(i, st) : nulo);
        l.tipoPDV = TipoPDV(tipo >= 0 ? copia.storedValue(i, tipo) : nulo);
        if (ref >= 0) referencias_[i] = copia.storedValue(i, ref).asInteger();
    }
    textos_.shrink_to_fit();
    if (ref >= 0) {
        slotsReferencia_ = SlotsPara(n);
        for (std::size_t i = 0; i < n; ++i) Inserir(slotsReferencia_, HashReferencia(referencias_[i]), i);
    }
    slotsCodigoBarras_ = SlotsPara(n);
    // Hashes the bar code as written, not upper-cased, to agree with PorCodigoBarras; hashing the
    // other form would make codes with small letters unfindable.
    for (std::size_t i = 0; i < n; ++i)
        Inserir(slotsCodigoBarras_, HashCodigo(Texto(linhas_[i].codigoExato, linhas_[i].fim)), i);
}

bool TConsultaProdutos::PorReferencia(std::int64_t referencia, const std::function<bool(std::size_t)>& visitar) const
{
    return Sondar(
        slotsReferencia_, HashReferencia(referencia), [&](std::size_t i) { return referencias_[i] == referencia; }, visitar);
}

bool TConsultaProdutos::PorCodigoBarras(std::string_view codigo, const std::function<bool(std::size_t)>& visitar) const
{
    return Sondar(
        slotsCodigoBarras_, HashCodigo(codigo),
        [&](std::size_t i) { return Texto(linhas_[i].codigoExato, linhas_[i].fim) == codigo; }, visitar);
}

// Compares after trimming and upper-casing, so going from "pao" to " PAO " returns false and the
// list need not be filtered again.
bool TConsultaProdutos::DefinirTexto(const std::string& txt)
{
    std::string novo = qv::toUpperAscii(qv::trim(txt));
    if (novo == texto_) return false;
    texto_ = std::move(novo);
    return true;
}

bool TConsultaProdutos::Aceita(const qv::RowView& linha) const
{
    const std::size_t i = linha.storedRow();
    if (i < linhas_.size()) {
        const Linha& l = linhas_[i];
        if (!l.ativo) return false;
        if (pdv_ && !l.tipoPDV) return false;
        if (texto_.empty()) return true;
        // The two texts are searched apart although they lie side by side; otherwise "OA" would
        // match across the end of "PAO" and the start of "AB1".
        return Texto(l.descricao, l.codigoBarras).find(texto_) != std::string_view::npos ||
               Texto(l.codigoBarras, l.codigoExato).find(texto_) != std::string_view::npos;
    }
    // A row the index does not know (never the case for a copy indexed after it was made).
    if (!StatusAtivo(linha.value("Status"))) return false;
    if (pdv_ && !TipoPDV(linha.value("TipoProduto"))) return false;
    if (texto_.empty()) return true;
    return qv::toUpperAscii(linha.value("Descricao").asString()).find(texto_) != std::string::npos ||
           qv::toUpperAscii(linha.value("CodigoBarras").asString()).find(texto_) != std::string::npos;
}

// When moveToStoredRow refuses a row, the next row with the same reference is tried.
bool TConsultaProdutos::LocalizarReferencia(qv::MemTable& copia, std::int64_t referencia) const
{
    return PorReferencia(referencia, [&](std::size_t linha) { return copia.moveToStoredRow(linha); });
}

bool TConsultaProdutos::LocalizarCodigoBarras(qv::MemTable& copia, const std::string& codigo) const
{
    return PorCodigoBarras(codigo, [&](std::size_t linha) { return copia.moveToStoredRow(linha); });
}

// Forced, only the reference is searched. Otherwise "00123" without priority tries reference 123
// first and then the bar code "00123"; with priority the bar code goes first.
bool TConsultaProdutos::Localizar(qv::MemTable& copia, const std::string& codigo, bool forcar,
                                  bool prioridadeCodigoBarras) const
{
    if (!copia.active() || qv::trim(codigo).empty()) return false;
    bool achou = false;
    if (!forcar && prioridadeCodigoBarras) achou = LocalizarCodigoBarras(copia, codigo);
    if (!achou) {
        const std::optional<long long> n = qv::parseInt64(codigo);
        if (n && *n > 0) achou = LocalizarReferencia(copia, *n);
    }
    if (!achou && !forcar) achou = LocalizarCodigoBarras(copia, codigo);
    return achou;
}
