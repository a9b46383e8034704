/*
 * Writes a sale aggregate, or a single record object, into the local mirror tables, building one
 * upsert per pair of table and class descriptor from the columns the database reports.
 * SalvarRegistroCompleto copies the aggregate, opens a TUnidadeGravacao and lets salvarDentro
 * drive gravar row by row; gravar numbers the object and binds its fields to the statement cached
 * by escrita. Column maps, statements and the rescue floor are shared members, dropped together by
 * esquecerEstrutura after a failed save. Installments go first, because the dependent rows need
 * the reference that gravar gives the first of them.
 */
#include "uLocalRegistroStore.h"
#include "uFuncoesApoioSistema.h"
#include "uBaseLocal.h"
#include "uCensoImplementacoes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "classCpr.h"
#include "classEntradaSaida.h"
#include "text.h"
#include "uConfigG.h"
#include "uEspelhoLocal.h"

using qv::registro::CampoRegistro;
using qv::registro::DescritorClasse;
using qv::registro::TipoCampo;

namespace {

// Reports success without touching the database, so that salvarDentro can call a link
// unconditionally.
class TSemVinculoCaixa final : public IVinculoVendaCaixaLocal {
public:
    bool VincularVendaLocal(qv::SqliteDatabase&, std::int32_t, const std::string&, std::int32_t, std::string& erro,
                            std::int32_t) override
    {
        erro.clear();
        return true;
    }
};

TSemVinculoCaixa semVinculo;
// Not owned: an installed link must stay alive until it is replaced or set back to nullptr,
// because later saves call through this pointer.
IVinculoVendaCaixaLocal* vinculoAtual = nullptr;

// Objects and lists have no single column value, so escrita leaves them out; salvarDentro writes
// the aggregate's lists row by row instead.
bool escalar(TipoCampo t) { return t != TipoCampo::Objeto && t != TipoCampo::Lista; }

// Expects a name already in lower case, as escrita passes it. A mixed-case name would not match,
// and a blank value would then overwrite the stored one.
bool ehColunaGateway(const std::string& minusculo)
{
    return minusculo == "roraviderocobrancaid" || minusculo == "roraviderostatus";
}

std::string maiusculoAparado(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

// Either the origin or the model is enough: " nfc-e " matches once trimmed and upper-cased, and
// model "65" matches whatever the origin says.
bool parcelaNFCe(const TClassRegistro& p)
{
    const std::string origem = maiusculoAparado(p.Origem);
    return origem == "NFCE" || origem == "NFC-E" || qv::trim(p.ModeloRegistro) == "65";
}

// Runs a whole record's writes as one unit: its own immediate transaction, or a savepoint
// inside the caller's.
class TUnidadeGravacao {
public:
    // propria_ is fixed before BEGIN runs, since inTransaction would answer differently
    // afterwards. If the opening statement throws, the object was never built, so its destructor
    // does not run and nothing is rolled back.
    explicit TUnidadeGravacao(qv::SqliteDatabase& db) : db_(db), propria_(!db.inTransaction())
    {
        db_.execute(propria_ ? "BEGIN IMMEDIATE" : "SAVEPOINT gravar_registro_local");
        aberta_ = true;
    }
    // Covers both an early return and an exception; after confirmar it does nothing.
    ~TUnidadeGravacao() { desfazer(); }
    void confirmar()
    {
        db_.execute(propria_ ? "COMMIT" : "RELEASE gravar_registro_local");
        // Cleared only once COMMIT or RELEASE has succeeded: if that statement throws, the
        // destructor still rolls back.
        aberta_ = false;
    }
    void desfazer() noexcept
    {
        if (!aberta_) return;
        aberta_ = false;
        try {
            if (propria_) {
                // SQLite can end a transaction by itself after some errors, such as a full disk,
                // and a ROLLBACK with none open would fail.
                if (db_.inTransaction()) db_.execute("ROLLBACK");
            } else {
                // ROLLBACK TO undoes the writes but leaves the savepoint on the stack; the RELEASE
                // removes it, and the caller's own transaction stays open.
                db_.execute("ROLLBACK TO gravar_registro_local");
                db_.execute("RELEASE gravar_registro_local");
            }
        } catch (const std::exception&) {
            // the connection closes the transaction anyway; nothing of it is kept
            TFuncoesApoioSistema::GravarLogFalha("TLocalRegistroStore (desfazer gravação)");
        }
    }

private:
    qv::SqliteDatabase& db_;
    bool propria_;
    bool aberta_ = false;
};

} // namespace

IVinculoVendaCaixaLocal& VinculoVendaCaixaLocal() { return vinculoAtual ? *vinculoAtual : semVinculo; }
void DefinirVinculoVendaCaixaLocal(IVinculoVendaCaixaLocal* vinculo) { vinculoAtual = vinculo; }

// The prepared upsert of one class into one table: the fields that have a column.
struct TLocalRegistroStore::Escrita {
    // Position matters: the field at index 0 feeds parameter ?1, index 1 feeds ?2, and gravar
    // binds in this same order. The pointers refer to fields held by the descriptor.
    std::vector<const CampoRegistro*> campos;
    std::unique_ptr<qv::SqliteStatement> stmt;
};

TLocalRegistroStore::TLocalRegistroStore(qv::SqliteDatabase& conexao) : db_(conexao) {}
TLocalRegistroStore::~TLocalRegistroStore() = default;

// Reads the table's structure once and keeps it until esquecerEstrutura. The returned reference
// points into colunas_, so it must not be used after that call.
const std::map<std::string, std::string>& TLocalRegistroStore::colunas(std::int32_t tabela)
{
    auto it = colunas_.find(tabela);
    if (it != colunas_.end()) return it->second;
    std::map<std::string, std::string> mapa;
    auto st = db_.prepare("PRAGMA table_info(" + qv::quoteIdentifier(NomeTabelaLocal(tabela)) + ")");
    const int nome = st.columnIndex("name");
    while (st.step()) {
        std::string c = st.columnText(nome);
        mapa.emplace(qv::toLowerAscii(c), c);
    }
    if (mapa.empty()) throw std::runtime_error("Tabela local " + NomeTabelaLocal(tabela) + " inexistente.");
    return colunas_.emplace(tabela, std::move(mapa)).first->second;
}

// Builds the upsert on first use for a table and descriptor, then returns the cached one. The
// descriptor's address is part of the key, so two classes saved to one table get separate
// statements. A field without a column is skipped silently; only a missing referencia is refused
// here, because the conflict clause depends on it.
TLocalRegistroStore::Escrita& TLocalRegistroStore::escrita(std::int32_t tabela, const DescritorClasse& d)
{
    const auto chave = std::make_pair(tabela, static_cast<const void*>(&d));
    auto it = escritas_.find(chave);
    if (it != escritas_.end()) return *it->second;
    const auto& cols = colunas(tabela);
    auto e = std::make_unique<Escrita>();
    std::string nomes, valores, atualiza;
    bool temReferencia = false;
    for (const CampoRegistro* c : d.Campos()) {
        if (!escalar(c->tipo)) continue;
        const std::string minusculo = qv::toLowerAscii(c->propriedade);
        auto col = cols.find(minusculo);
        if (col == cols.end()) continue;
        const std::string q = qv::quoteIdentifier(col->second);
        const std::size_t n = e->campos.size() + 1;
        e->campos.push_back(c);
        nomes += (n > 1 ? ", " : "") + q;
        valores += (n > 1 ? ", ?" : "?") + std::to_string(n);
        // The conflict key is inserted but left out of the update list, as the existing row
        // already holds that value.
        if (minusculo == "referencia") {
            temReferencia = true;
            continue;
        }
        atualiza += atualiza.empty() ? " " : ", ";
        // In the upsert, "excluded" is the incoming row and the bare name is the stored one. A
        // stored "A1" stays when the incoming value is NULL or blank, and is replaced when "B2"
        // comes in.
        if (ehColunaGateway(minusculo))
            // A stored gateway charge is never lost to a save that does not carry it.
            atualiza += q + " = CASE WHEN trim(coalesce(excluded." + q + ", '')) = '' THEN " + q + " ELSE excluded." + q + " END";
        else
            atualiza += q + " = excluded." + q;
    }
    if (!temReferencia) throw std::runtime_error("Tabela local " + NomeTabelaLocal(tabela) + " sem a coluna referencia.");
    // With the columns referencia and valor this gives (referencia, valor) VALUES (?1, ?2) ON
    // CONFLICT (referencia) DO UPDATE SET valor = excluded.valor. With referencia alone there is
    // nothing to set, hence DO NOTHING.
    std::string sql = "INSERT INTO " + qv::quoteIdentifier(NomeTabelaLocal(tabela)) + " (" + nomes + ") VALUES (" +
                      valores + ") ON CONFLICT (referencia) DO " + (atualiza.empty() ? "NOTHING" : "UPDATE SET" + atualiza);
    e->stmt = std::make_unique<qv::SqliteStatement>(db_.prepare(sql));
    return *escritas_.emplace(chave, std::move(e)).first->second;
}

// The cache is keyed by table only, so the SQL text counts on the first call alone. Each cache
// must therefore serve a single query shape, as proximas_ and porRegistro_ do. The reset makes the
// statement ready for new bindings.
qv::SqliteStatement& TLocalRegistroStore::consulta(std::map<std::int32_t, std::unique_ptr<qv::SqliteStatement>>& cache,
                                                  std::int32_t tabela, const std::string& sql)
{
    auto& st = cache[tabela];
    if (!st) st = std::make_unique<qv::SqliteStatement>(db_.prepare(sql));
    st->reset();
    return *st;
}

// Invalidates every reference obtained from escrita, consulta or colunas, so call it only when
// none is still in use. The rescue floor goes too and is read again by the next ProximaReferencia.
void TLocalRegistroStore::esquecerEstrutura()
{
    escritas_.clear();
    proximas_.clear();
    porRegistro_.clear();
    pisoResgate_.reset();
    colunas_.clear();
}

// Computes a number without reserving it: two calls with no row written in between return the same
// one. gravar inserts straight after asking, which is what moves the maximum on.
std::int32_t TLocalRegistroStore::ProximaReferencia(std::int32_t ADefTabela)
{
    auto& st = consulta(proximas_, ADefTabela,
                        "SELECT MAX(referencia) FROM " + qv::quoteIdentifier(NomeTabelaLocal(ADefTabela)) +
                            " WHERE referencia >= ?");
    st.bind(1, kPrimeiraReferenciaLocal);
    st.step();
    // MAX without grouping yields one row even when nothing matches, holding NULL; that becomes 0
    // and leads to the range's first number below.
    std::int64_t maior = st.isNull(0) ? 0 : st.columnInt64(0);
    st.reset();
    if (!pisoResgate_) {
        // Stored before the lookup, so that a base without the rescue table is not asked again on
        // each save.
        pisoResgate_ = 0;
        if (db_.tableExists(kTabelaReferenciasResgatadas)) {
            auto piso = db_.prepare(std::string("SELECT MAX(maior) FROM ") + kTabelaReferenciasResgatadas);
            if (piso.step() && !piso.isNull(0)) pisoResgate_ = piso.columnInt64(0);
        }
    }
    // If the table's largest number is the range's first plus 4 and the floor is the first plus 9,
    // the next number is the first plus 10.
    maior = std::max(maior, *pisoResgate_);
    if (maior < kPrimeiraReferenciaLocal) return static_cast<std::int32_t>(kPrimeiraReferenciaLocal);
    // The sum is done in 64 bits, so the limit is detected before the value is narrowed to 32
    // bits.
    if (maior + 1 > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("Referencias locais esgotadas em " + NomeTabelaLocal(ADefTabela) + ".");
    return static_cast<std::int32_t>(maior + 1);
}

// Lets a repeated save find the row it wrote earlier and update it; a result of 0 makes gravar
// assign a new number.
std::int32_t TLocalRegistroStore::ReferenciaPorRegistro(std::int32_t ADefTabela, std::int32_t ARegistroRef)
{
    if (ARegistroRef <= 0) return 0;
    auto& st = consulta(porRegistro_, ADefTabela,
                        "SELECT referencia FROM " + qv::quoteIdentifier(NomeTabelaLocal(ADefTabela)) +
                            " WHERE registro_ref = :registro_ref");
    st.bind(1, ARegistroRef);
    const std::int32_t r = st.step() ? static_cast<std::int32_t>(st.columnInt64(0)) : 0;
    st.reset();
    return r;
}

// Writes one row and reports failure by throwing, leaving rollback to the caller. It changes the
// object too: a missing Referencia is filled in, and a text Status becomes "Ativo" outside the
// invoice and address tables.
void TLocalRegistroStore::gravar(std::int32_t tabela, TClassBase& objeto, std::int32_t& referencia)
{
    const DescritorClasse& d = objeto.Descritor();
    const auto& cols = colunas(tabela);
    // escrita would quietly drop fields that have no column. For a sale that would lose a payment
    // charge or its stock location, so these columns are checked before anything is numbered or
    // written.
    if (tabela == kRegistro) {
        const CampoRegistro* cobranca = d.BuscarPropriedade("RoravIderoCobrancaId");
        if (cobranca && cobranca->tipo == TipoCampo::Texto && !qv::trim(cobranca->Ref<std::string>(objeto)).empty() &&
            (!cols.count("roraviderocobrancaid") || !cols.count("roraviderostatus")))
            throw std::runtime_error(
                "Registro local sem campos Rorav Idero. Atualize a estrutura; nao repita o pagamento confirmado.");
        if (!cols.count("estoque_ref"))
            throw std::runtime_error("Tabela local Registro sem Estoque_Ref. Atualize a estrutura antes de gravar.");
    }
    referencia = objeto.Referencia;
    if (referencia <= 0) {
        referencia = ProximaReferencia(tabela);
        objeto.Referencia = referencia;
    }
    if (tabela != kNotaFiscal && tabela != kEmpresaEndereco)
        if (const CampoRegistro* s = d.BuscarPropriedade("Status"); s && s->tipo == TipoCampo::Texto)
            s->Ref<std::string>(objeto) = "Ativo";

    Escrita& e = escrita(tabela, d);
    qv::SqliteStatement& st = *e.stmt;
    st.reset();
    int i = 0;
    // The fields follow the statement's parameter order, so i goes up once per field, whatever its
    // type.
    for (const CampoRegistro* c : e.campos) {
        ++i;
        switch (c->tipo) {
        case TipoCampo::Integer: st.bind(i, std::int64_t{c->Ref<std::int32_t>(objeto)}); break;
        case TipoCampo::Int64: st.bind(i, c->Ref<std::int64_t>(objeto)); break;
        case TipoCampo::Boolean: st.bind(i, c->Ref<bool>(objeto)); break;
        case TipoCampo::Currency: st.bind(i, c->Ref<Currency>(objeto).toDouble()); break;
        case TipoCampo::Double: st.bind(i, c->Ref<double>(objeto)); break;
        case TipoCampo::DataHora: st.bind(i, TextoMomento(c->Ref<TDateTime>(objeto))); break;
        case TipoCampo::Texto: st.bind(i, c->Ref<std::string>(objeto)); break;
        default: st.bind(i, nullptr); break;
        }
    }
    // A cached statement that stayed active after a failure could get in the way of the rollback
    // and of its next use, so it is reset before the exception goes on.
    try {
        st.execute();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

// Turns an exception from gravar into false plus its text. A null object counts as success with
// reference 0, so callers can pass an optional part unchecked.
bool TLocalRegistroStore::GravarObjeto(std::int32_t ADefTabela, TClassBase* AObjeto, std::string& AErro,
                                       std::int32_t& AReferencia)
{
    AErro.clear();
    AReferencia = 0;
    if (!AObjeto) return true;
    try {
        gravar(ADefTabela, *AObjeto, AReferencia);
        return true;
    } catch (const std::exception& e) {
        AErro = e.what();
        esquecerEstrutura();
        return false;
    }
}

bool TLocalRegistroStore::SalvarCadastroCliente(std::int32_t ADefTabela, TClassBase* AObjeto, std::string& AErro,
                                                std::int32_t& AReferencia)
{
    if (ADefTabela != kEmpresa && ADefTabela != kEmpresaEndereco)
        throw std::invalid_argument("Tabela invalida para cadastro local de cliente.");
    return GravarObjeto(ADefTabela, AObjeto, AErro, AReferencia);
}

// Needs an installment that already has its reference, since both rows are found and linked
// through it. The two writes share no transaction of their own; within SalvarRegistroCompleto the
// surrounding unit covers them.
bool TLocalRegistroStore::GravarFinanceiroLocal(TClassRegistro* AParcela, std::string& AErro)
{
    AErro.clear();
    if (!AParcela) return true;
    if (AParcela->Referencia <= 0) {
        AErro = "Referencia do registro local nao informada para gravar CPR/EntradaSaida.";
        return false;
    }
    const TConfigG* sessao = GetConfig();
    std::int32_t ref = 0;
    try {
        TClassCpr cpr;
        // Reusing the row already linked to this installment keeps a second save from adding
        // another; 0 means none exists yet.
        cpr.Referencia = ReferenciaPorRegistro(kCpr, AParcela->Referencia);
        cpr.Registro_Ref = AParcela->Referencia;
        cpr.Vencimento = AParcela->Vencimento;
        cpr.Pagamento = AParcela->Pagamento;
        cpr.Juros = AParcela->Juros;
        cpr.Desconto = AParcela->Desconto;
        cpr.PlanoContas_Ref = AParcela->PlanoContas_Ref;
        cpr.PlanoContas_Desc = AParcela->PlanoContas_Desc;
        cpr.Banco_Ref = AParcela->Banco_Ref;
        cpr.Banco_Desc = AParcela->Banco_Desc;
        cpr.Usuario_Ref = sessao ? sessao->RefUsuario : 0;
        cpr.UltimaAlteracao = qv::now();
        if (!GravarObjeto(kCpr, &cpr, AErro, ref)) return false;

        TClassEntradaSaida es;
        es.Referencia = ReferenciaPorRegistro(kEntradaSaida, AParcela->Referencia);
        es.Registro_Ref = AParcela->Referencia;
        es.Frete = AParcela->Frete;
        es.Despesa = AParcela->Despesa;
        es.UltimaAlteracao = qv::now();
        return GravarObjeto(kEntradaSaida, &es, AErro, ref);
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

// Changes the installments in place and may throw after altering some of them;
// SalvarRegistroCompleto then restores its copy. Null entries are skipped.
void TLocalRegistroStore::NormalizarEstoqueCompleto(TClassRegistroCompleto* ARegistro)
{
    if (!ARegistro) throw std::runtime_error("Registro completo nao informado.");
    if (!ARegistro->ListaRegistro) throw std::runtime_error("Lista de registros nao informada.");
    auto& parcelas = *ARegistro->ListaRegistro;
    if (parcelas.Vazia()) throw std::runtime_error("Lista de registros vazia.");
    // Found over the whole record before any installment is changed, so one invoice or installment
    // of model 65 moves them all to stock 1.
    bool nfce = false;
    if (ARegistro->ListaRNotaFiscal)
        for (std::size_t i = 0; i < ARegistro->ListaRNotaFiscal->Count(); ++i)
            if (const TClassRNotaFiscal* nf = (*ARegistro->ListaRNotaFiscal)[i])
                nfce = nfce || qv::trim(nf->Modelo) == "65" || qv::trim(nf->ModeloXML) == "65";
    for (std::size_t i = 0; i < parcelas.Count(); ++i)
        if (const TClassRegistro* p = parcelas[i]) nfce = nfce || parcelaNFCe(*p);

    std::optional<std::int32_t> primeiro;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        TClassRegistro* p = parcelas[i];
        if (!p) continue;
        try {
            // Passing the value through its own setter brings out any refusal, which is raised
            // again as a runtime_error with the same text.
            p->SetEstoque_Ref(p->GetEstoque_Ref());
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(e.what());
        }
        if (nfce || parcelaNFCe(*p)) p->SetEstoque_Ref(1);
        if (!primeiro) primeiro = p->GetEstoque_Ref();
        else if (p->GetEstoque_Ref() != *primeiro)
            throw std::runtime_error("Todas as parcelas devem usar o mesmo estoque.");
    }
}

// Expects ref to arrive as 0 and an open TUnidadeGravacao around it. Returning false or throwing
// makes that unit undo the rows written so far.
bool TLocalRegistroStore::salvarDentro(TClassRegistroCompleto& r, std::int32_t& ref, std::string& erro)
{
    NormalizarEstoqueCompleto(&r);
    auto& parcelas = *r.ListaRegistro;
    TClassRegistro* primeira = parcelas[0];
    // Must be read before the loop, because gravar gives a new installment its reference and the
    // record would then look already stored.
    const bool jaGravado = primeira && primeira->Referencia > 0;
    std::int32_t refLinha = 0;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        TClassRegistro* p = parcelas[i];
        if (!p) continue;
        if (p->ReferenciaLocal < 1) p->ReferenciaLocal = r.ReferenciaLocal;
        gravar(kRegistro, *p, refLinha);
        // The first installment's reference identifies the whole record. If that entry is null,
        // ref stays 0 and the save is refused below.
        if (i == 0) ref = refLinha;
    }
    if (ref <= 0) {
        erro = "Nao foi possivel gerar a referencia local do registro.";
        return false;
    }
    r.Referencia = ref;
    // A second pass is needed because Parcela_Ref points to the first installment. With references
    // 101 and 102, both rows end with Parcela_Ref 101.
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        TClassRegistro* p = parcelas[i];
        if (!p) continue;
        p->Parcela_Ref = ref;
        gravar(kRegistro, *p, refLinha);
        if (!GravarFinanceiroLocal(p, erro)) return false;
    }
    if (r.ListaRNotaFiscal)
        for (std::size_t i = 0; i < r.ListaRNotaFiscal->Count(); ++i) {
            TClassRNotaFiscal* nf = (*r.ListaRNotaFiscal)[i];
            if (!nf) continue;
            nf->Registro_Ref = ref;
            gravar(kNotaFiscal, *nf, refLinha);
            if (primeira) {
                // Like every other step: a sale whose first installment lost its invoice link is
                // not kept at all.
                primeira->NotaFiscal_Ref = refLinha;
                std::int32_t r18 = 0;
                gravar(kRegistro, *primeira, r18);
            }
        }
    if (r.ListaRegistroItem)
        for (std::size_t i = 0; i < r.ListaRegistroItem->Count(); ++i) {
            TClassRegistroItem* item = (*r.ListaRegistroItem)[i];
            if (!item || item->Produto_Ref <= 0) continue;
            // An item keeps its number only when the record was stored before and the item already
            // belongs to it. Otherwise it gets a new one, so that an item copied from another
            // record does not overwrite that record's row.
            if (!jaGravado || item->Registro_Ref != ref) item->Referencia = 0;
            item->Registro_Ref = ref;
            gravar(kRegistroItem, *item, refLinha);
        }
    if (r.ListaCupomDesconto)
        for (std::size_t i = 0; i < r.ListaCupomDesconto->Count(); ++i)
            if (TClassCupomDesconto* c = (*r.ListaCupomDesconto)[i]) {
                c->Registro_Ref = ref;
                gravar(kCupomDesconto, *c, refLinha);
            }
    if (r.ListaRegistroCentroCusto)
        for (std::size_t i = 0; i < r.ListaRegistroCentroCusto->Count(); ++i)
            if (TClassRegistroCentroCusto* c = (*r.ListaRegistroCentroCusto)[i]) {
                c->Registro_Ref = ref;
                gravar(kCentroCusto, *c, refLinha);
            }
    // The sale joins its cashier's open local session of its cash number (the point of sale's
    // carry none: the session without a number), as it would have on the server.
    if (primeira) {
        const TConfigG* sessao = GetConfig();
        std::string e;
        if (!VinculoVendaCaixaLocal().VincularVendaLocal(db_, sessao ? sessao->RefUsuario : 0,
                                                             qv::trim(primeira->Caixa_NFCe), ref, e,
                                                             sessao ? sessao->RefCliente : 0)) {
            erro = "Erro ao vincular a venda ao fechamento de caixa local: " + e;
            return false;
        }
    }
    return true;
}

// Keeps the result, the base and the aggregate in step: either all is committed and the reference
// returned, or the reference is 0 and AErro has a text.
bool TLocalRegistroStore::SalvarRegistroCompleto(TClassRegistroCompleto* ARegistro, std::int32_t& AReferenciaGerada,
                                                 std::string& AErro)
{
    AErro.clear();
    AReferenciaGerada = 0;
    if (!ARegistro) {
        AErro = "Registro completo nao informado.";
        return false;
    }
    // The aggregate as given, to be put back when nothing was kept.
    TClassRegistroCompleto original;
    qv::registro::CopiarRegistro(*ARegistro, original);
    bool ok = false;
    try {
        // Scoped to the try block, so the rollback has finished before the error is handled, the
        // caches are dropped and the aggregate is restored.
        TUnidadeGravacao unidade(db_);
        ok = salvarDentro(*ARegistro, AReferenciaGerada, AErro);
        if (ok) unidade.confirmar();
    } catch (const std::exception& e) {
        AErro = TextoFalhaBaseLocal(e);
        ok = false;
    }
    if (!ok) {
        esquecerEstrutura();
        qv::registro::CopiarRegistro(original, *ARegistro);
        AReferenciaGerada = 0;
        if (AErro.empty()) AErro = "Nao foi possivel gravar o registro local.";
    }
    return ok;
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirVinculoVendaCaixaLocal", [] { return vinculoAtual != nullptr; });
} // namespace
