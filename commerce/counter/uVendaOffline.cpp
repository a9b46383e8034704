/*
 * Saves a sale in the local database and queues a copy of it for the server, both in one
 * transaction. Salvar first makes sure the tables, indexes and queue exist, gives the sale a key
 * if it has none, and keeps a snapshot of the record. It then writes the local rows, builds a
 * package from a copy stripped of server references, and enqueues it before committing. An
 * exception on the way puts the snapshot back into the caller's record. The set of prepared files
 * is shared by the whole process under a mutex.
 */
#include "uVendaOffline.h"
#include "uBaseLocal.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>

#include "random.h"
#include "uConfigG.h"
#include "uEspelhoLocal.h"
#include "uLocalRegistroStore.h"
#include "uOfflineLocalQueue.h"

namespace {

struct TabelaVenda {
    std::int32_t id;
    const char* indexadoPor;
};
constexpr TabelaVenda kTabelas[] = {
    {TLocalRegistroStore::kRegistro, "Descricao"},        {TLocalRegistroStore::kRegistroItem, "Produto_Ref"},
    {TLocalRegistroStore::kNotaFiscal, "Registro_Ref"},   {TLocalRegistroStore::kCupomDesconto, "Registro_Ref"},
    {TLocalRegistroStore::kCentroCusto, "Registro_Ref"},  {TLocalRegistroStore::kCpr, "Registro_Ref"},
    {TLocalRegistroStore::kEntradaSaida, "Registro_Ref"}, {TLocalRegistroStore::kEmpresa, "RazaoSocial"},
    {TLocalRegistroStore::kEmpresaEndereco, "Empresa_Ref"},
    // the cash session's link of a sale, its fiscal documents, the cash session and the comandas
    {104, "Descricao"}, {21, "NotaFiscal_Ref"}, {71, "NotaFiscal_Ref"}, {32, "Usuario_Ref"},
    {33, "FechamentoCaixa_Ref"}, {57, "Numero_Comanda"},
};

// Guards the set only; it is not held while tables are being created.
std::mutex preparadasMutex;
std::set<std::string> preparadas;   // files whose structure this run already made

// Whether the file is still the one prepared: a base made anew at the same path (a damaged one
// replaced) has no sale table yet and is prepared again.
bool estruturaPresente(qv::SqliteDatabase& db)
{
    // Two tables stand for the whole structure: one made by the table loop and the queue, which is
    // created after the indexes.
    return db.tableExists(NomeTabelaLocal(TLocalRegistroStore::kRegistro)) && db.tableExists("OfflineSyncQueue");
}

// The columns by which the sender marks a sent sale's local copy (its installments by the sale's
// number, the rest by their installment): indexed, so marking one sale reads only its rows.
struct ColunaCopiaLocal {
    std::int32_t tabela;
    const char* coluna;
};
constexpr ColunaCopiaLocal kColunasCopiaLocal[] = {
    {TLocalRegistroStore::kRegistro, "parcela_ref"},       {TLocalRegistroStore::kRegistroItem, "registro_ref"},
    {TLocalRegistroStore::kNotaFiscal, "registro_ref"},    {TLocalRegistroStore::kCupomDesconto, "registro_ref"},
    {TLocalRegistroStore::kCentroCusto, "registro_ref"},   {TLocalRegistroStore::kCpr, "registro_ref"},
    {TLocalRegistroStore::kEntradaSaida, "registro_ref"},
};

void indexarCopiaLocal(qv::SqliteDatabase& db, const ColunaCopiaLocal& c)
{
    const std::string tabela = NomeTabelaLocal(c.tabela);
    // A table lacking the column is left without this index instead of making the whole
    // preparation fail.
    if (!TemColunaLocal(db, tabela, c.coluna)) return;
    db.execute(("CREATE INDEX IF NOT EXISTS " + qv::quoteIdentifier(tabela + "_" + c.coluna) + " ON " +
                qv::quoteIdentifier(tabela) + " (" + qv::quoteIdentifier(c.coluna) + ")")
                   .c_str());
}

} // namespace

bool TemColunaLocal(qv::SqliteDatabase& conexao, const std::string& tabela, std::string_view coluna)
{
    // NOCASE matters because SQLite column names ignore case and this code spells them both ways,
    // such as "registro_ref" and "Registro_Ref". A table that does not exist yields no rows, so
    // the answer is false.
    auto st = conexao.prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    st.bindAll(tabela, coluna);
    return st.step();
}

// Raises on the first table that cannot be made. The file is remembered only after every step has
// succeeded, so a failed preparation is tried again in full at the next call.
void PrepararEstruturaLocalVenda(qv::SqliteDatabase& conexao)
{
    const std::string arquivo = conexao.file().string();
    {
        std::lock_guard g(preparadasMutex);
        // A database with an empty file path is never remembered and so is prepared on each call.
        // For the others, the set alone is not enough: the tables are looked up again in the open
        // file.
        if (!arquivo.empty() && preparadas.count(arquivo) && estruturaPresente(conexao)) return;
    }
    TEspelhoLocal espelho(conexao);
    std::string falha;
    // Failures arrive through this callback, not only as a missing table. Just the first message
    // is kept, with its first detail appended, and the loop below turns it into an exception.
    espelho.Mensagem = [&](const std::string& texto, const std::vector<std::string>& subs) {
        if (falha.empty()) falha = subs.empty() ? texto : texto + " " + subs.front();
    };
    espelho.Log = [](const std::string&) {};
    for (const TabelaVenda& t : kTabelas) {
        espelho.GarantirTabela(t.id, t.indexadoPor);
        if (!falha.empty() || !espelho.TabelaLocalExiste(t.id))
            throw std::runtime_error("Tabela local " + NomeTabelaLocal(t.id) + ": " + (falha.empty() ? "nao criada" : falha));
    }
    // Must follow the table loop: the indexed tables are all among those it creates, and a missing
    // one would be skipped silently.
    for (const ColunaCopiaLocal& c : kColunasCopiaLocal) indexarCopiaLocal(conexao, c);
    TOfflineLocalQueue(conexao).CriarEstrutura();
    std::lock_guard g(preparadasMutex);
    if (!arquivo.empty()) preparadas.insert(arquivo);
}

// Builds a random version 4 UUID as 36 lower-case characters.
std::string NovaChaveVenda()
{
    std::string b = qv::randomBytes(16);
    // Bytes 6 and 8 carry the version and variant bits that the UUID format fixes: 0xAB becomes
    // 0x4B here, and 0xC3 becomes 0x83 on the next step.
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    std::string s;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        // Without the unsigned cast, a byte of 0x80 or more could be sign-extended where char is
        // signed, and the three-byte buffer would keep only "ff".
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(b[i]));
        s += hex;
    }
    return s;
}

// Changes the record in place, so Salvar passes it a copy. References between the sale's parts go
// to 0 along with their own, while the local reference is kept and handed down to installments and
// fiscal notes. Null lists and null entries are skipped.
void LimparReferenciasServidor(TClassRegistroCompleto* ARegistro)
{
    if (!ARegistro) return;
    TLocalRegistroStore::NormalizarEstoqueCompleto(ARegistro);
    const TConfigG* sessao = GetConfig();
    TClassRegistroCompleto& r = *ARegistro;
    r.Referencia = 0;
    // Without a session the client and login become 0, and the loops below copy these header
    // values to the children.
    r.BaseDadosCliente = sessao ? sessao->RefCliente : 0;
    r.ReferenciaLogin = sessao ? sessao->ReferenciaLogin : 0;
    if (r.ListaRegistro)
        for (std::size_t i = 0; i < r.ListaRegistro->Count(); ++i)
            if (TClassRegistro* p = (*r.ListaRegistro)[i]) {
                p->Referencia = p->Parcela_Ref = p->NotaFiscal_Ref = 0;
                p->BaseDadosCliente = r.BaseDadosCliente;
                p->ReferenciaLogin = r.ReferenciaLogin;
                p->ReferenciaLocal = r.ReferenciaLocal;
            }
    if (r.ListaRegistroItem)
        for (std::size_t i = 0; i < r.ListaRegistroItem->Count(); ++i)
            if (TClassRegistroItem* it = (*r.ListaRegistroItem)[i]) {
                it->Referencia = it->Registro_Ref = 0;
                it->BaseDadosCliente = r.BaseDadosCliente;
            }
    if (r.ListaRNotaFiscal)
        for (std::size_t i = 0; i < r.ListaRNotaFiscal->Count(); ++i)
            if (TClassRNotaFiscal* nf = (*r.ListaRNotaFiscal)[i]) {
                nf->Referencia = nf->Registro_Ref = 0;
                nf->BaseDadosCliente = r.BaseDadosCliente;
                nf->ReferenciaLogin = r.ReferenciaLogin;
                nf->ReferenciaLocal = r.ReferenciaLocal;
            }
    if (r.ListaCupomDesconto)
        for (std::size_t i = 0; i < r.ListaCupomDesconto->Count(); ++i)
            if (TClassCupomDesconto* c = (*r.ListaCupomDesconto)[i]) {
                c->Referencia = c->Registro_Ref = 0;
                c->BaseDadosCliente = r.BaseDadosCliente;
            }
    if (r.ListaRegistroCentroCusto)
        for (std::size_t i = 0; i < r.ListaRegistroCentroCusto->Count(); ++i)
            if (TClassRegistroCentroCusto* c = (*r.ListaRegistroCentroCusto)[i]) {
                c->Referencia = c->Registro_Ref = 0;
                c->BaseDadosCliente = r.BaseDadosCliente;
            }
}

TVendaOffline::TVendaOffline(qv::SqliteDatabase& conexao)
    : db_(conexao), store_(std::make_unique<TLocalRegistroStore>(conexao))
{
}

// Destroying the unique_ptr needs the complete TLocalRegistroStore, which this file includes.
TVendaOffline::~TVendaOffline() = default;

bool SalvarRegistroOfflinePDV(qv::SqliteDatabase& conexao, TClassRegistroCompleto* ARegistro, std::int32_t& AReferencia,
                              std::string& AErro)
{
    TVendaOffline venda(conexao);
    return venda.Salvar(ARegistro, AReferencia, AErro);
}

bool TVendaOffline::Salvar(TClassRegistroCompleto* ARegistro, std::int32_t& AReferencia, std::string& AErro)
{
    qv::SqliteDatabase& conexao = db_;
    AErro.clear();
    AReferencia = 0;
    if (!ARegistro) {
        AErro = "Registro completo nao informado.";
        return false;
    }
    try {
        // Runs before the record is touched and outside the sale's transaction, so a failure here
        // has nothing to restore.
        PrepararEstruturaLocalVenda(conexao);
    } catch (const std::exception& e) {
        AErro = std::string("Erro ao configurar tabelas locais do PDV: ") + e.what();
        return false;
    }
    if (ARegistro->ChaveVenda.empty()) ARegistro->ChaveVenda = NovaChaveVenda();

    const TConfigG* sessao = GetConfig();
    TClassRegistroCompleto original;
    // Taken after the key is assigned, so the snapshot belongs to a sale that already has its key.
    qv::registro::CopiarRegistro(*ARegistro, original);
    try {
        qv::SqliteTransaction tx(conexao, true);
        if (!store_->SalvarRegistroCompleto(ARegistro, AReferencia, AErro)) return false;
        // A local reference the sale already has is kept; otherwise it takes the new local number,
        // so 0 with AReferencia 12 becomes 12.
        if (ARegistro->ReferenciaLocal <= 0) ARegistro->ReferenciaLocal = AReferencia;
        ARegistro->BaseDadosCliente = sessao ? sessao->RefCliente : 0;
        ARegistro->ReferenciaLogin = sessao ? sessao->ReferenciaLogin : 0;

        // Only the queued copy has the server's references cleared; the local rows keep theirs.
        TClassRegistroCompleto copia;
        qv::registro::CopiarRegistro(*ARegistro, copia);
        LimparReferenciasServidor(&copia);
        TOfflineRegistroPackage pacote;
        // ResgatarFilaOffline parses this text back into the local sale number when it rebuilds a
        // queue, so it must stay a plain decimal.
        pacote.IdLocal = std::to_string(AReferencia);
        pacote.RefCliente = sessao ? sessao->RefCliente : 0;
        pacote.ReferenciaLogin = sessao ? sessao->ReferenciaLogin : 0;
        pacote.ReferenciaLocal = ARegistro->ReferenciaLocal;
        pacote.StatusFiscal = "PDV";
        pacote.RegistroCompletoJson = copia.ParaJson();
        pacote.DataEmissao = qv::now();

        TOfflineQueueItem item;
        item.Operacao = TOfflineOperacao::ooImportarRegistro;
        item.Tabela = kTabelaRegistroOffline;
        item.ReferenciaLocal = ARegistro->ReferenciaLocal;
        item.ReferenciaVenda = AReferencia;
        item.PayloadJson = pacote.ParaJson();
        const std::int64_t id = TOfflineLocalQueue(conexao).Enfileirar(item);
        // Throwing, instead of returning, skips the commit and reaches the handler that restores
        // the record; AErro is already set, so the handler keeps this text.
        if (id <= 0) {
            AErro = "Nao foi possivel enfileirar a exportacao; a venda nao foi gravada.";
            throw std::runtime_error(AErro);
        }
        // Reached only once the local rows and the queue entry are both written, so a sale is not
        // committed without its entry for the server.
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        if (AErro.empty()) AErro = TextoFalhaBaseLocal(e);
    }
    // A full disk: the cashier is told the sale is still on the screen and how to save it.
    if (AErro == kTextoDiscoCheio) AErro = kTextoVendaDiscoCheio;
    // Undoes the references and session fields set during the attempt, so that the caller holds
    // the sale as it was before the local save.
    qv::registro::CopiarRegistro(original, *ARegistro);
    AReferencia = 0;
    return false;
}
