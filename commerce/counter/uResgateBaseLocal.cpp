#include "uResgateBaseLocal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "uClienteOffline.h"
#include "uFuncoesApoio.h"
#include "uLocalRegistroStore.h"
#include "uOfflineLocalQueue.h"
#include "uOfflineTipos.h"

namespace {

struct TLinhaFila {
    std::int64_t IdLocal = 0;
    std::string Operacao, Tabela;
    std::int64_t ReferenciaLocal = 0, ReferenciaServidor = 0;
    std::string Payload, Status;
    std::int64_t Tentativas = 0;
    std::string UltimoErro, DataCadastro, DataUltimaTentativa;
};

constexpr const char* kColunasFila =
    "SELECT idlocal, operacao, tabela, referencialocal, referenciaservidor, payload, status, tentativas, ultimoerro,"
    " datacadastro, dataultimatentativa FROM OfflineSyncQueue ";

TLinhaFila lerLinha(const qv::SqliteStatement& st)
{
    TLinhaFila l;
    l.IdLocal = st.columnInt64(0);
    l.Operacao = st.columnText(1);
    l.Tabela = st.columnText(2);
    l.ReferenciaLocal = st.columnInt64(3);
    l.ReferenciaServidor = st.columnInt64(4);
    l.Payload = st.columnText(5);
    l.Status = st.columnText(6);
    l.Tentativas = st.columnInt64(7);
    l.UltimoErro = st.columnText(8);
    l.DataCadastro = st.columnText(9);
    l.DataUltimaTentativa = st.columnText(10);
    return l;
}

bool tabelaExiste(qv::SqliteDatabase& db, const char* nome)
{
    // A schema that cannot be read raises: then nothing of the file can be trusted to be found.
    auto st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bind(1, nome);
    return st.step();
}

// Every row that can be read: in order while the table reads whole, then, past a damaged part,
// row by row by key up to the highest key ever given. `completo` turns false at the first row
// that could not be read.
std::vector<TLinhaFila> lerFila(qv::SqliteDatabase& db, bool& completo)
{
    std::vector<TLinhaFila> linhas;
    std::int64_t ultimo = 0;
    try {
        auto st = db.prepare(std::string(kColunasFila) + "ORDER BY idlocal");
        while (st.step()) {
            linhas.push_back(lerLinha(st));
            ultimo = linhas.back().IdLocal;
        }
        return linhas;
    } catch (const std::exception& e) {
        completo = false;
        TFuncoesApoio::GravarLogLocal("Resgate da fila offline: leitura interrompida depois da linha " +
                                      std::to_string(ultimo) + ": " + e.what());
    }
    std::int64_t maior = ultimo;
    try {
        auto st = db.prepare("SELECT seq FROM sqlite_sequence WHERE name = 'OfflineSyncQueue'");
        if (st.step()) maior = st.columnInt64(0);
    } catch (const std::exception& e) {
        // Without the counter the rows past the damage cannot be looked for one by one.
        TFuncoesApoio::GravarLogLocal(std::string("Resgate da fila offline: contador ilegivel: ") + e.what());
    }
    for (std::int64_t id = ultimo + 1; id <= maior; ++id) {
        try {
            auto st = db.prepare(std::string(kColunasFila) + "WHERE idlocal = ?");
            st.bind(1, id);
            if (st.step()) linhas.push_back(lerLinha(st));
        } catch (const std::exception&) {
            // This row is lost to the damage (the message sends the cashier to the kept file);
            // the next ones may still be whole.
            continue;
        }
    }
    return linhas;
}

} // namespace

TResgateBaseLocal ResgatarFilaOffline(const std::filesystem::path& guardada, qv::SqliteDatabase& nova)
{
    TResgateBaseLocal r;
    qv::SqliteDatabase velha(guardada, qv::SqliteDatabase::Mode::ReadOnly);
    std::vector<TLinhaFila> fila;
    if (tabelaExiste(velha, "OfflineSyncQueue")) fila = lerFila(velha, r.Completo);
    std::vector<std::pair<std::int64_t, std::int64_t>> mapa;
    std::vector<std::string> datasMapa;
    if (tabelaExiste(velha, "ClienteOfflineMapa")) {
        try {
            auto st = velha.prepare("SELECT numero, referenciaservidor, datacadastro FROM ClienteOfflineMapa");
            while (st.step()) {
                mapa.emplace_back(st.columnInt64(0), st.columnInt64(1));
                datasMapa.push_back(st.columnText(2));
            }
        } catch (const std::exception& e) {
            // A sale of a customer whose key is lost waits; the kept file has it.
            r.Completo = false;
            TFuncoesApoio::GravarLogLocal(std::string("Resgate do mapa de clientes offline: ") + e.what());
        }
    }
    // A row whose package no longer reads (a damaged page read back as zeros) is not carried:
    // sent, it would only fail; the kept file has it, and the message names that file.
    std::int64_t maiorLocal = 0;
    std::map<std::int64_t, std::int64_t> numeroVenda;   // queue row -> its sale's local number
    std::erase_if(fila, [&](const TLinhaFila& l) {
        const TOfflineStatus status = StrToOfflineStatus(l.Status);
        if (status == TOfflineStatus::osSincronizado || (l.Tabela != kTabelaRegistroOffline && l.Tabela != kTabelaNFCeOffline))
            return false;
        try {
            const TOfflineRegistroPackage pacote = TOfflineRegistroPackage::DeJson(l.Payload);
            if (l.Tabela == kTabelaRegistroOffline) numeroVenda[l.IdLocal] = std::atoll(pacote.IdLocal.c_str());
            maiorLocal = std::max({maiorLocal, l.ReferenciaLocal, static_cast<std::int64_t>(pacote.ReferenciaLocal),
                                   static_cast<std::int64_t>(std::atoll(pacote.IdLocal.c_str()))});
            return false;
        } catch (const std::exception& e) {
            r.Completo = false;
            TFuncoesApoio::GravarLogLocal("Resgate da fila offline: linha " + std::to_string(l.IdLocal) +
                                          " deixada no arquivo guardado, pacote ilegivel: " + e.what());
            return true;
        }
    });
    TOfflineLocalQueue(nova).CriarEstrutura();
    CriarMapaClientesOffline(nova);
    nova.transaction([&] {
        // The local numbers of the rescued sales stay theirs: new local rows are numbered above.
        nova.execute((std::string("CREATE TABLE IF NOT EXISTS ") + TLocalRegistroStore::kTabelaReferenciasResgatadas +
                      " (maior INTEGER)")
                         .c_str());
        if (maiorLocal > 0) {
            auto piso = nova.prepare(std::string("INSERT INTO ") + TLocalRegistroStore::kTabelaReferenciasResgatadas +
                                     " (maior) VALUES (?)");
            piso.bind(1, maiorLocal);
            piso.execute();
        }
        auto ins = nova.prepare("INSERT INTO OfflineSyncQueue (operacao, tabela, referencialocal, referenciaservidor,"
                                " payload, status, tentativas, ultimoerro, datacadastro, dataultimatentativa,"
                                " referenciavenda) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const TLinhaFila& l : fila) {
            TOfflineStatus status = StrToOfflineStatus(l.Status);
            if (status == TOfflineStatus::osSincronizado) continue;
            if (status == TOfflineStatus::osEnviando) status = TOfflineStatus::osPendente;
            ins.reset();
            ins.bindAll(l.Operacao, l.Tabela, l.ReferenciaLocal, l.ReferenciaServidor, l.Payload,
                        OfflineStatusToStr(status), l.Tentativas, l.UltimoErro, l.DataCadastro, l.DataUltimaTentativa,
                        numeroVenda.count(l.IdLocal) ? numeroVenda.at(l.IdLocal) : std::int64_t{0});
            ins.execute();
            ++r.VendasRecuperadas;
        }
        auto map = nova.prepare("INSERT OR IGNORE INTO ClienteOfflineMapa (numero, referenciaservidor, datacadastro)"
                                " VALUES (?, ?, ?)");
        for (std::size_t i = 0; i < mapa.size(); ++i) {
            map.reset();
            map.bindAll(mapa[i].first, mapa[i].second, datasMapa[i]);
            map.execute();
        }
    });
    return r;
}
