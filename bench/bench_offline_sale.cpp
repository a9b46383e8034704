// Offline sale: one sale of 20 items and 2 payments stored whole in the local base and queued
// (one transaction committed with fsync: WAL, synchronous FULL), against the same rows inserted
// by bare prepared statements in one equally durable transaction. Counters: "ms_venda" per sale
// and "ratio" = offline save time / bare insert time. Then the point of sale's "Gravar" without
// the server from the built record (its checks, the spreading of discount, freight and expenses
// over the items, the save's paths to the local base and its queue) against the offline save of
// the same record alone: "ratio_gravar" = save path / offline save (the screen's reading of its
// tabs into the record is not measured).
// Then a day offline drained: a queue of 1,000 and of 10,000 such sales sent by one round of the
// queue's sender (each sale's local copy marked in the same step) to a loopback server that takes
// each at once, against the same packages sent bare, one request after the other with no queue: "ms_venda" per sale sent each way, "ratio" = drained / bare, and for 10,000
// "crescimento" = time per sale drained with 10,000 queued / with 1,000 (near 1 when a sale
// costs the same however long the queue behind it). The bare sends go out through a plain socket
// client that writes each request at once, not through the program's HTTP layer: a wait of that
// layer (a request written in pieces held back for the server's acknowledgement) shows in the
// ratio.
// Then the same day drained into the stand-in server itself (started in-process, the counter's
// session of its demo company): each sale imported, joined to its cash session and settled as the
// stand-in does. "ms_venda" per sale over the first 1,000 stored sales and over the last 1,000 of
// 10,000; "crescimento" = the last / the first (near 1 when a sale costs the same however many
// sales the company has stored). QUORVEL_FILA_SERVIDOR_VENDAS: the day's sales (10,000 by
// default; the first and the last tenth are measured).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <httplib.h>

#include <QNetworkAccessManager>

#include "bench_ambiente.h"
#include "classCpr.h"
#include "classEntradaSaida.h"
#include "classRegistroCompleto.h"
#include "sqlite_db.h"
#include "text.h"
#include "uConfigG.h"
#include "uEspelhoLocal.h"
#include "uEnviadorFilaOffline.h"
#include "uGravacaoVendaPDV.h"
#include "uOfflineTipos.h"
#include "uVendaOffline.h"
#include "uVendaPDV.h"

#include "offline_routes.h"
#include "server.h"
#include "settlement_routes.h"
#include "shell_routes.h"
#include "commerce_routes.h"
#include "finance_routes.h"
#include "cash_offline_routes.h"

namespace {

std::unique_ptr<TClassRegistroCompleto> venda()
{
    auto v = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= 2; ++i) {
        TClassRegistro& p = v->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro = std::string(1, 'C');
        p.ModeloRegistro = std::string("IT");
        p.Valor = Currency::fromDouble(50.25 * i);
        p.Vencimento = 46000 + i;
    }
    for (int i = 1; i <= 20; ++i) {
        TClassRegistroItem& it = v->ListaRegistroItem->Add();
        it.Produto_Ref = 100 + i;
        it.Produto_Desc = "Produto de teste " + std::to_string(i);
        it.Quantidade = Currency::fromDouble(i);
        it.ValorUnitario = 3.75;
        it.ValorTotal = Currency::fromDouble(3.75 * i);
    }
    v->ListaRNotaFiscal->Add().Modelo = "65";
    return v;
}

std::filesystem::path arquivo(const char* nome)
{
    return std::filesystem::temp_directory_path() / (std::string("bench_venda_offline_") + nome + ".db");
}

qv::SqliteDatabase novaBase(const char* nome)
{
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(arquivo(nome).string() + s);
    qv::SqliteDatabase db(arquivo(nome));
    db.enableWal();
    db.execute("PRAGMA synchronous = FULL");
    PrepararEstruturaLocalVenda(db);
    return db;
}

// A bare INSERT of every column of the table that the object's class has.
struct Insercao {
    std::vector<const qv::registro::CampoRegistro*> campos;
    std::unique_ptr<qv::SqliteStatement> st;
    Insercao(qv::SqliteDatabase& db, std::int32_t tabela, const qv::registro::DescritorClasse& d)
    {
        std::string nomes, valores;
        auto info = db.prepare("PRAGMA table_info(" + qv::quoteIdentifier(NomeTabelaLocal(tabela)) + ")");
        std::vector<std::string> cols;
        while (info.step()) cols.push_back(info.columnText(1));
        for (const auto* c : d.Campos())
            for (const auto& col : cols)
                if (qv::toLowerAscii(col) == qv::toLowerAscii(c->propriedade) && c->tipo != qv::registro::TipoCampo::Lista) {
                    campos.push_back(c);
                    nomes += (nomes.empty() ? "" : ", ") + qv::quoteIdentifier(col);
                    valores += valores.empty() ? "?" : ", ?";
                }
        st = std::make_unique<qv::SqliteStatement>(
            db.prepare("INSERT INTO " + qv::quoteIdentifier(NomeTabelaLocal(tabela)) + " (" + nomes + ") VALUES (" + valores + ")"));
    }
    void inserir(TClassBase& o)
    {
        using qv::registro::TipoCampo;
        st->reset();
        int i = 0;
        for (const auto* c : campos) {
            ++i;
            switch (c->tipo) {
            case TipoCampo::Integer: st->bind(i, std::int64_t{c->Ref<std::int32_t>(o)}); break;
            case TipoCampo::Boolean: st->bind(i, c->Ref<bool>(o)); break;
            case TipoCampo::Currency: st->bind(i, c->Ref<Currency>(o).toDouble()); break;
            case TipoCampo::Double: st->bind(i, c->Ref<double>(o)); break;
            case TipoCampo::DataHora: st->bind(i, TextoMomento(c->Ref<TDateTime>(o))); break;
            case TipoCampo::Texto: st->bind(i, c->Ref<std::string>(o)); break;
            default: st->bind(i, nullptr); break;
            }
        }
        st->execute();
    }
};

double tempoBase = 0, tempoVenda = 0;

// The session of the sales saved (company, user, login), for the benchmark's run.
struct SessaoBench {
    TConfigG c;
    SessaoBench()
    {
        c.RefCliente = 1;
        c.RefUsuario = 5;
        c.ReferenciaLogin = 77;
        DefinirConfig(&c);
    }
    ~SessaoBench() { DefinirConfig(nullptr); }
};

void BM_InsercaoCrua(benchmark::State& state)
{
    auto db = novaBase("crua");
    Insercao reg(db, 18, TClassRegistro::DescritorEstatico()), item(db, 19, TClassRegistroItem::DescritorEstatico()),
        nf(db, 11, TClassRNotaFiscal::DescritorEstatico()), cpr(db, 56, TClassCpr::DescritorEstatico()),
        es(db, 9, TClassEntradaSaida::DescritorEstatico());
    auto fila = db.prepare("INSERT INTO OfflineSyncQueue (operacao, tabela, referencialocal, referenciaservidor, payload,"
                           " status, tentativas, ultimoerro, datacadastro, dataultimatentativa)"
                           " VALUES ('ImportarRegistro', 'PDVRegistroOffline', ?, 0, ?, 'Pendente', 0, '', ?, ?)");
    std::int32_t ref = 1000000001;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = venda();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        qv::SqliteTransaction tx(db);
        for (std::size_t i = 0; i < v->ListaRegistro->Count(); ++i) {
            TClassRegistro& p = *(*v->ListaRegistro)[i];
            p.Referencia = ref++;
            reg.inserir(p);
            TClassCpr c;
            c.Referencia = ref;
            c.Registro_Ref = p.Referencia;
            cpr.inserir(c);
            TClassEntradaSaida e;
            e.Referencia = ref;
            e.Registro_Ref = p.Referencia;
            es.inserir(e);
        }
        for (std::size_t i = 0; i < v->ListaRegistroItem->Count(); ++i) {
            (*v->ListaRegistroItem)[i]->Referencia = ref++;
            item.inserir(*(*v->ListaRegistroItem)[i]);
        }
        (*v->ListaRNotaFiscal)[0]->Referencia = ref++;
        nf.inserir(*(*v->ListaRNotaFiscal)[0]);
        fila.reset();
        fila.bindAll(ref, v->ParaJson(), TextoMomento(qv::now()), TextoMomento(0));
        fila.execute();
        tx.commit();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBase = total / static_cast<double>(state.iterations());
    state.counters["ms_venda"] = tempoBase * 1000;
}

void BM_VendaOffline(benchmark::State& state)
{
    SessaoBench sessao;
    auto db = novaBase("offline");
    TVendaOffline salvar(db);   // kept by the sale screen for its session
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = venda();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        std::int32_t ref = 0;
        std::string erro;
        if (!salvar.Salvar(v.get(), ref, erro)) state.SkipWithError(erro.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoVenda = total / static_cast<double>(state.iterations());
    state.counters["ms_venda"] = tempoVenda * 1000;
    if (tempoBase > 0) state.counters["ratio"] = tempoVenda / tempoBase;
}

void BM_GravarSemServidor(benchmark::State& state)
{
    SessaoBench sessao;
    auto db = novaBase("gravar");
    TVendaOffline salvar(db);   // kept by the save for the screen's base
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = venda();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        qv::registro::TEntradaGravacao e;
        e.Total = e.SubTotal = Currency::parse("787.50");
        e.ModeloRegistro = "IT";
        e.TipoRegistro = "C";
        e.QuantidadeTotal = 210;
        e.StatusEmpresa = "Ativo";
        if (!qv::pdv::ValidarVendaPDV(e, [] { return false; }).empty()) state.SkipWithError("check refused");
        std::string erro;
        if (!qv::pdv::RatearVendaPDV(*v->ListaRegistro, *v->ListaRegistroItem, erro)) state.SkipWithError(erro.c_str());
        TCaminhosVenda c;
        c.Offline = &salvar;
        const TResultadoGravacaoVenda r = GravarVendaNosCaminhos(*v, false, c);
        if (!r.Gravada) state.SkipWithError(r.Alerta.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double tempo = total / static_cast<double>(state.iterations());
    state.counters["ms_venda"] = tempo * 1000;
    if (tempoVenda > 0) state.counters["ratio_gravar"] = tempo / tempoVenda;
}

// A server that takes every sale at once and answers it a new key: what the drain costs beyond
// the bare sends is the queue's own work per sale (its reads and writes of the local base).
struct ServidorQueAceita {
    httplib::Server http;
    std::thread laco;
    std::atomic<int> chave{0};
    int porta = 0;
    std::string endereco;
    ServidorQueAceita()
    {
        http.set_tcp_nodelay(true);   // the answer's head and body in one turn, as a server in production does
        http.Put(".*ImportarRegistroOffline", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("{id:" + std::to_string(++chave) + "}", "text/plain");
        });
        porta = http.bind_to_any_port("127.0.0.1");   // listening from here on
        endereco = "http://127.0.0.1:" + std::to_string(porta) + "/api/Adm/";
        laco = std::thread([this] { http.listen_after_bind(); });
    }
    ~ServidorQueAceita()
    {
        http.stop();
        laco.join();
    }
};

double porVendaDrenada1000 = 0;

// A queue of `n` sales drained against the same packages sent bare; a new base each.
void BM_FilaDrenada(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AplicacaoBench("bench_offline_sale");
    qv::paths::ScopedPlacesOverride lugares;
    SessaoBench sessao;
    for (auto _ : state) {
        state.PauseTiming();
        ServidorQueAceita servidor;
        TAcessoServidor acesso;
        acesso.BaseUrl = servidor.endereco;
        acesso.Usuario = "empresa";
        acesso.Senha = "token";
        acesso.TempoConexaoMs = 5000;
        acesso.TempoLeituraMs = 60000;
        QNetworkAccessManager rede;
        const bool primeira = n == Tamanho(1000, 20);
        auto db = novaBase(primeira ? "fila1000" : "fila");
        {
            // Filling is not measured: without waiting for the disk, then durable again.
            db.execute("PRAGMA synchronous = OFF");
            TVendaOffline salvar(db);
            for (int i = 0; i < n; ++i) {
                auto v = venda();
                std::int32_t ref = 0;
                std::string erro;
                if (!salvar.Salvar(v.get(), ref, erro)) {
                    state.SkipWithError(erro.c_str());
                    return;
                }
            }
            db.execute("PRAGMA synchronous = FULL");
        }
        std::vector<std::string> pacotes;
        {
            auto st = db.prepare("SELECT payload FROM OfflineSyncQueue ORDER BY idlocal");
            while (st.step()) pacotes.push_back(st.columnText(0));
        }
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        {
            httplib::Client cru("127.0.0.1", servidor.porta);
            cru.set_keep_alive(true);
            cru.set_tcp_nodelay(true);
            cru.set_basic_auth(acesso.Usuario, acesso.Senha);
            for (const std::string& p : pacotes) {
                const auto r = cru.Put("/api/Adm/ImportarRegistroOffline", p, "application/json");
                if (!r || r->status != 200) {
                    state.SkipWithError(("envio cru recusado: " + (r ? std::to_string(r->status) : httplib::to_string(r.error()))).c_str());
                    return;
                }
            }
        }
        const double cru = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
        t0 = std::chrono::steady_clock::now();
        const TResultadoEnvio r = EnviarFilaOffline(db, rede, acesso, sessao.c.RefCliente);
        const double fila = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
        if (r.Enviados != n) {
            state.SkipWithError(("fila não drenada: " + std::to_string(r.Enviados) + " enviadas; " + r.Erro).c_str());
            return;
        }
        state.counters["ms_venda"] = fila * 1000;
        state.counters["ms_venda_crua"] = cru * 1000;
        state.counters["ratio"] = fila / cru;
        if (primeira) porVendaDrenada1000 = fila;
        else if (porVendaDrenada1000 > 0) state.counters["crescimento"] = fila / porVendaDrenada1000;
    }
}

// `n` sales saved offline into the queue of a new base (not measured: without waiting for the
// disk, then durable again).
bool encherFila(qv::SqliteDatabase& db, int n, std::string& erro)
{
    db.execute("PRAGMA synchronous = OFF");
    TVendaOffline salvar(db);
    for (int i = 0; i < n; ++i) {
        auto v = venda();
        std::int32_t ref = 0;
        if (!salvar.Salvar(v.get(), ref, erro)) return false;
    }
    db.execute("PRAGMA synchronous = FULL");
    return true;
}

// A day offline drained into the stand-in itself: the first 1,000 sales into a company with none
// stored, then the rest of the day, then the last 1,000 with 9,000 already there.
void BM_FilaDrenadaNoServidor(benchmark::State& state)
{
    const char* pedido = std::getenv("QUORVEL_FILA_SERVIDOR_VENDAS");
    const int total = pedido && std::atoi(pedido) >= 30 ? std::atoi(pedido) : Tamanho(10000, 60);
    const int trecho = total / 10;
    AplicacaoBench("bench_offline_sale");
    qv::paths::ScopedPlacesOverride lugares;
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("bench_fila_servidor_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(pasta);
        double primeiro = 0, ultimo = 0;
        {
            qv::server::ServerOptions o;
            o.dataDir = pasta;
            o.port = 0;
            qv::server::Server servidor(o);
            qv::server::registerShellRoutes(servidor);
            qv::server::registerFinanceRoutes(servidor);
            qv::server::registerOfflineRoutes(servidor);
            qv::server::registerCashOfflineRoutes(servidor);
            qv::server::registerCommerceRoutes(servidor);
            qv::server::registerSettlementRoutes(servidor);
            servidor.start();
            const qv::server::Credentials demo = servidor.demoCredentials();
            SessaoBench sessao;
            sessao.c.RefCliente = demo.companyRef;
            sessao.c.RefUsuario = demo.userRef;
            TAcessoServidor acesso;
            acesso.BaseUrl = servidor.baseUrl("Adm");
            acesso.Usuario = demo.companyDatabase;
            acesso.Senha = demo.token;
            acesso.TempoConexaoMs = 5000;
            acesso.TempoLeituraMs = 60000;
            QNetworkAccessManager rede;
            auto db = novaBase("fila_servidor");
            // One part of the day: filled, then drained; its time per sale.
            auto drenar = [&](int n, double& porVenda) {
                std::string erro;
                if (!encherFila(db, n, erro)) {
                    state.SkipWithError(erro.c_str());
                    return false;
                }
                const auto t0 = std::chrono::steady_clock::now();
                const TResultadoEnvio r = EnviarFilaOffline(db, rede, acesso, sessao.c.RefCliente);
                porVenda = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
                if (r.Enviados != n) {
                    state.SkipWithError(("fila não drenada: " + std::to_string(r.Enviados) + " enviadas; " + r.Erro).c_str());
                    return false;
                }
                return true;
            };
            state.ResumeTiming();
            double meio = 0;
            if (!drenar(trecho, primeiro) || !drenar(total - 2 * trecho, meio) || !drenar(trecho, ultimo)) return;
            state.PauseTiming();
        }
        std::filesystem::remove_all(pasta);
        state.counters["ms_venda_primeiras"] = primeiro * 1000;
        state.counters["ms_venda_ultimas"] = ultimo * 1000;
        state.counters["crescimento"] = ultimo / primeiro;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_InsercaoCrua)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(200));
BENCHMARK(BM_VendaOffline)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(200));
BENCHMARK(BM_GravarSemServidor)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(200));
BENCHMARK(BM_FilaDrenada)->Arg(Tamanho(1000, 20))->Arg(Tamanho(10000, 200))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FilaDrenadaNoServidor)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
