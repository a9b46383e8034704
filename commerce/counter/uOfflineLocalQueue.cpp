/*
 * Keeps a persistent queue of operations waiting for the server in the OfflineSyncQueue table, one
 * row per operation. Enfileirar adds a pending row, ProximoPendenteId picks the lowest pending id,
 * and the marking methods move that row to sending, synchronised, error or back to pending.
 * Picking a row does not claim it: the caller has to call MarcarEnviando. Rows stay in the table
 * after synchronisation, which lets ReabrirNFCe find one and queue it again.
 */
#include "uOfflineLocalQueue.h"

#include <chrono>
#include <stdexcept>

#include "named_mutex.h"
#include "text.h"
#include "uEspelhoLocal.h"
#include "uVendaOffline.h"

namespace {

std::string agora() { return TextoMomento(qv::now()); }

// Needs a statement already standing on a row. Columns are looked up by name, so their order in
// the table does not matter; the two date columns are not loaded.
void lerLinha(qv::SqliteStatement& st, TOfflineQueueItem& item)
{
    item.IdLocal = st.columnInt64(st.columnIndex("idlocal"));
    item.Operacao = StrToOfflineOperacao(st.columnText(st.columnIndex("operacao")));
    item.Tabela = st.columnText(st.columnIndex("tabela"));
    item.ReferenciaLocal = static_cast<std::int32_t>(st.columnInt64(st.columnIndex("referencialocal")));
    item.ReferenciaServidor = static_cast<std::int32_t>(st.columnInt64(st.columnIndex("referenciaservidor")));
    item.ReferenciaVenda = st.columnInt64(st.columnIndex("referenciavenda"));
    item.PayloadJson = st.columnText(st.columnIndex("payload"));
    item.Status = StrToOfflineStatus(st.columnText(st.columnIndex("status")));
    item.Tentativas = static_cast<std::int32_t>(st.columnInt64(st.columnIndex("tentativas")));
    item.UltimoErro = st.columnText(st.columnIndex("ultimoerro"));
}

// The first 4000 characters (not bytes) of a UTF-8 text.
std::string primeirosCaracteres(const std::string& texto, std::size_t limite)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so only the other bytes start a character.
    // For "ação" with limit 2, the loop stops at byte 3, where "ã" begins, and returns "aç" with
    // no character cut in half.
    std::size_t n = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
            if (n == limite) return texto.substr(0, i);
            ++n;
        }
    }
    return texto;
}

} // namespace

// Can be run again on an existing queue. The index on referenciavenda comes last because an older
// table only has that column after the ALTER.
void TOfflineLocalQueue::CriarEstrutura()
{
    db_.execute("CREATE TABLE IF NOT EXISTS OfflineSyncQueue ("
                " idlocal INTEGER PRIMARY KEY AUTOINCREMENT,"
                " operacao VARCHAR(50),"
                " tabela VARCHAR(80),"
                " referencialocal INTEGER,"
                " referenciaservidor INTEGER,"
                " payload TEXT,"
                " status VARCHAR(20),"
                " tentativas INTEGER,"
                " ultimoerro TEXT,"
                " datacadastro DATETIME,"
                " dataultimatentativa DATETIME,"
                " referenciavenda INTEGER)");
    db_.execute("CREATE INDEX IF NOT EXISTS idx_offlinesync_status ON OfflineSyncQueue(status)");
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column has to be
    // checked separately. Adding and filling it share one transaction, since its presence is the
    // only sign that the filling was done.
    if (!TemColunaLocal(db_, "OfflineSyncQueue", "referenciavenda")) {
        // A queue of an earlier version: the sales' local numbers read once from their packages.
        db_.transaction([&] {
            db_.execute("ALTER TABLE OfflineSyncQueue ADD COLUMN referenciavenda INTEGER");
            // Rows whose payload is not valid JSON are left out, because json_extract would fail
            // on them and undo the whole change; their referenciavenda stays NULL.
            auto st = db_.prepare("UPDATE OfflineSyncQueue SET referenciavenda = CAST(json_extract(payload, '$.idLocal') AS INTEGER)"
                                  " WHERE tabela = ? AND json_valid(payload)");
            st.bind(1, kTabelaRegistroOffline);
            st.execute();
        });
    }
    db_.execute("CREATE INDEX IF NOT EXISTS idx_offlinesync_venda ON OfflineSyncQueue(referenciavenda)");
}

// The item's own id, status, attempts and last error are ignored: a new row starts pending, with 0
// attempts and no error. Returns the id that the other methods take.
std::int64_t TOfflineLocalQueue::Enfileirar(const TOfflineQueueItem& AItem)
{
    auto st = db_.prepare("INSERT INTO OfflineSyncQueue (operacao, tabela, referencialocal, referenciaservidor, payload,"
                          " status, tentativas, ultimoerro, datacadastro, dataultimatentativa, referenciavenda)"
                          " VALUES (?, ?, ?, ?, ?, ?, 0, '', ?, ?, ?)");
    st.bindAll(OfflineOperacaoToStr(AItem.Operacao), AItem.Tabela, AItem.ReferenciaLocal, AItem.ReferenciaServidor,
               AItem.PayloadJson, OfflineStatusToStr(TOfflineStatus::osPendente), agora(), TextoMomento(0),
               AItem.ReferenciaVenda);
    st.execute();
    return db_.lastInsertRowId();
}

bool TOfflineLocalQueue::ProximoPendente(TOfflineQueueItem& AItem, const std::string& tabela)
{
    const std::int64_t id = ProximoPendenteId(tabela);
    return id > 0 && Ler(id, AItem);
}

// Ids only grow, so ordering by them serves the oldest row first. With 4, 7 and 9 pending and 4 in
// deixar, the result is 7; 0 means nothing is left to send.
std::int64_t TOfflineLocalQueue::ProximoPendenteId(const std::string& tabela, const std::set<std::int64_t>* deixar)
{
    auto st = db_.prepare(tabela.empty()
                              ? "SELECT idlocal FROM OfflineSyncQueue WHERE status = ? ORDER BY idlocal"
                              : "SELECT idlocal FROM OfflineSyncQueue WHERE status = ? AND tabela = ? ORDER BY idlocal");
    st.bind(1, OfflineStatusToStr(TOfflineStatus::osPendente));
    if (!tabela.empty()) st.bind(2, tabela);
    while (st.step()) {
        const std::int64_t id = st.columnInt64(0);
        if (!deixar || !deixar->count(id)) return id;
    }
    return 0;
}

bool TOfflineLocalQueue::Ler(std::int64_t AIdLocal, TOfflineQueueItem& AItem)
{
    auto st = db_.prepare("SELECT * FROM OfflineSyncQueue WHERE idlocal = ?");
    st.bind(1, AIdLocal);
    if (!st.step()) return false;
    lerLinha(st, AItem);
    return true;
}

// Takes the row out of the pending selection. The attempt count does not change here; it goes up
// only when a failure is recorded.
void TOfflineLocalQueue::MarcarEnviando(std::int64_t AIdLocal)
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ?, dataultimatentativa = ? WHERE idlocal = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osEnviando), agora(), AIdLocal);
    st.execute();
}

void TOfflineLocalQueue::MarcarSincronizado(std::int64_t AIdLocal, std::int32_t AReferenciaServidor)
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ?, referenciaservidor = ?, ultimoerro = '',"
                          " dataultimatentativa = ? WHERE idlocal = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osSincronizado), AReferenciaServidor, agora(), AIdLocal);
    st.execute();
}

// A row in error is no longer picked by ProximoPendenteId until PrepararNovaTentativa makes it
// pending again.
void TOfflineLocalQueue::MarcarErro(std::int64_t AIdLocal, const std::string& AErro)
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ?, tentativas = tentativas + 1, ultimoerro = ?,"
                          " dataultimatentativa = ? WHERE idlocal = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osErro), primeirosCaracteres(AErro, 4000), agora(), AIdLocal);
    st.execute();
}

// Records the failure as MarcarErro does but leaves the row eligible. It keeps its id and so its
// place in the order, and can be the very next one picked unless the caller lists it in deixar.
void TOfflineLocalQueue::DevolverPendente(std::int64_t AIdLocal, const std::string& AErro)
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ?, tentativas = tentativas + 1, ultimoerro = ?,"
                          " dataultimatentativa = ? WHERE idlocal = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osPendente), primeirosCaracteres(AErro, 4000), agora(), AIdLocal);
    st.execute();
}

// Includes rows left as sending, so it must not run while a send is in progress, or that row could
// be picked twice. Attempts and the last error are kept.
void TOfflineLocalQueue::PrepararNovaTentativa()
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ? WHERE status = ? OR status = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osPendente), OfflineStatusToStr(TOfflineStatus::osErro),
               OfflineStatusToStr(TOfflineStatus::osEnviando));
    st.execute();
}

// Recovers only rows that were being sent when work stopped; those in error stay as they are,
// unlike in PrepararNovaTentativa.
int TOfflineLocalQueue::RetomarEnviando()
{
    auto st = db_.prepare("UPDATE OfflineSyncQueue SET status = ? WHERE status = ?");
    st.bindAll(OfflineStatusToStr(TOfflineStatus::osPendente), OfflineStatusToStr(TOfflineStatus::osEnviando));
    return st.execute();
}

std::int64_t TOfflineLocalQueue::QuantidadeNaoSincronizada()
{
    auto st = db_.prepare("SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> ?");
    st.bind(1, OfflineStatusToStr(TOfflineStatus::osSincronizado));
    st.step();
    return st.columnInt64(0);
}

// Goes from the newest row back and skips blank texts, so a freshly queued row without an error
// does not hide an older failure. A pending row can supply the text too, since retries keep it.
std::string TOfflineLocalQueue::UltimoErroNaoSincronizado()
{
    auto st = db_.prepare("SELECT ultimoerro FROM OfflineSyncQueue WHERE status <> ? ORDER BY idlocal DESC");
    st.bind(1, OfflineStatusToStr(TOfflineStatus::osSincronizado));
    while (st.step()) {
        std::string e = st.columnText(0);
        if (!qv::trim(e).empty()) return e;
    }
    return {};
}

// Makes the newest NFC-e row of a record pending again, whatever its status, and returns its id,
// or 0 when there is none. The attempt count is kept.
std::int64_t TOfflineLocalQueue::ReabrirNFCe(std::int32_t ARegistroLocal)
{
    if (ARegistroLocal <= 0) return 0;
    qv::NamedMutex mutex("Local\\SolvantaNFCeWebEnvio");
    // Waits up to 15 seconds for the named mutex and holds it until the method returns, so the
    // search and the update form one step for other holders of that name.
    qv::NamedMutexLock trava(mutex, std::chrono::milliseconds(15000));
    if (!trava) throw std::runtime_error("Fila NFCe ocupada; evento fiscal permanece na base local.");
    std::int64_t achado = 0;
    {
        auto st = db_.prepare("SELECT idlocal, payload FROM OfflineSyncQueue WHERE tabela = ? ORDER BY idlocal DESC");
        st.bind(1, kTabelaNFCeOffline);
        while (st.step()) {
            try {
                // The match is made on the reference inside the payload, not on the table's
                // columns, so each package has to be parsed until one fits.
                if (TOfflineRegistroPackage::DeJson(st.columnText(1)).ReferenciaServidor == ARegistroLocal) {
                    achado = st.columnInt64(0);
                    break;
                }
            } catch (const std::exception&) {
                // A row whose payload cannot be read is not the one.
            }
        }
    }
    if (achado > 0) {
        auto up = db_.prepare("UPDATE OfflineSyncQueue SET status = ?, ultimoerro = '' WHERE idlocal = ?");
        up.bindAll(OfflineStatusToStr(TOfflineStatus::osPendente), achado);
        up.execute();
    }
    return achado;
}
