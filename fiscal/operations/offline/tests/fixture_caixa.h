// Shared set-up of the cash-session queue tests: the stand-in with the cash-session, offline-sale
// and session-sync routes, the point of sale's local base, a controlled clock and helpers that
// write local sessions and read the queue.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "cash_offline_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"
#include "row_access.h"
#include "uEspelhoLocal.h"
#include "uFilaFechamentoCaixaOffline.h"
#include "uTesteDadosServidor.h"

// Fixture whose queues work on one local connection and read the clock and the online flag from
// its members, so a test writes sessions with the helpers, runs a queue, then checks the local
// queue rows or the server's tables. Moving time or going offline is a plain assignment to a
// member between calls.
class FilaCaixaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerFinanceRoutes(s);
        qv::server::registerOfflineRoutes(s);
        qv::server::registerCashOfflineRoutes(s);
    }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        // Comes before any use of db(), which dereferences base_.
        BaseLocal();
        // Dates count in days, so 9.0 / 24 = 0.375 of a day puts the clock at 09:00 on 10 March
        // 2026.
        agora_ = qv::encodeDate(2026, 3, 10) + 9.0 / 24;
        sessao_.ReferenciaLogin = 77;
    }
    qv::SqliteDatabase& db() { return base_->Conexao(); }

    // The clock of the test; the server always "online" unless said otherwise.
    TFechamentoCaixaOfflineSync::TAmbiente Ambiente()
    {
        auto a = TFechamentoCaixaOfflineSync::AmbientePadrao();
        // Captures this rather than the value: a queue already built sees later changes to agora_,
        // and must not outlive the fixture.
        a.Agora = [this] { return agora_; };
        a.ServidorOnline = [this](std::int32_t) { return online_; };
        return a;
    }
    TFechamentoCaixaOfflineSync Fila() { return TFechamentoCaixaOfflineSync(db(), Ambiente()); }
    // Converts to the day fraction that clock arithmetic needs: 43200 seconds give 0.5, half a
    // day.
    static double Segundos(double s) { return s / 86400.0; }

    // A local session as the cash-session module writes it.
    void AbrirSessao(std::int32_t ref, TDateTime abertura, const std::string& numero = "01", std::int32_t usuario = 0,
                     const std::string& aberto = "S", TDateTime fechamento = 0)
    {
        // The temporary queue is dropped at once; only the effect of building it matters. It has
        // to precede the prepare, because SQLite resolves table names when it compiles a
        // statement.
        Fila();   // the mirror tables
        auto st = db().prepare("INSERT INTO TabelaDef_32 (Referencia, Aberto, Usuario_Ref, DataHoraAbertura,"
                               " DataHoraFechamento, Status, UltimaAlteracao, NumeroCaixa, NumeroMaquina)"
                               " VALUES (?, ?, ?, ?, ?, 'Ativo', ?, ?, 'PDV-1')");
        st.bind(1, ref);
        st.bind(2, aberto);
        // 0 stands for the demo user, so a session cannot be written here for a user numbered 0.
        st.bind(3, usuario ? usuario : demo_.userRef);
        st.bind(4, TextoMomento(abertura));
        // A closing time of 0 is stored as NULL, not as a date, whatever `aberto` says.
        if (fechamento > 0) st.bind(5, TextoMomento(fechamento));
        else st.bind(5, nullptr);
        st.bind(6, TextoMomento(abertura));
        st.bind(7, numero);
        st.execute();
    }
    void FecharSessao(std::int32_t ref, TDateTime fechamento)
    {
        // UltimaAlteracao keeps its earlier value, and a reference with no row changes nothing
        // without an error.
        auto st = db().prepare("UPDATE TabelaDef_32 SET Aberto = 'N', DataHoraFechamento = ? WHERE Referencia = ?");
        st.bindAll(TextoMomento(fechamento), ref);
        st.execute();
    }
    std::int64_t Contar(const std::string& sql, std::int64_t p = 0)
    {
        auto st = db().prepare(sql);
        if (sql.find('?') != std::string::npos) st.bind(1, p);
        // The result of the step is not looked at, so the query has to yield a row, as COUNT(*)
        // does even over an empty table.
        st.step();
        return st.columnInt64(0);
    }
    std::string Texto(const std::string& sql, std::int64_t p = 0)
    {
        auto st = db().prepare(sql);
        if (sql.find('?') != std::string::npos) st.bind(1, p);
        // The marker tells "no row" apart from a row holding empty text.
        return st.step() ? st.columnText(0) : std::string("<nenhuma>");
    }
    nlohmann::json Payload(std::int32_t sessao)
    {
        // The highest IdLocal comes first, so a session queued several times gives its latest
        // package. With none queued, the text is "<nenhuma>", which is not JSON, and parse throws.
        return nlohmann::json::parse(
            Texto("SELECT Payload FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = ? ORDER BY IdLocal DESC", sessao));
    }
    std::string Status(std::int32_t sessao)
    {
        return Texto("SELECT Status FROM FechamentoCaixaSyncQueue WHERE FechamentoLocalRef = ? ORDER BY IdLocal DESC",
                     sessao);
    }
    // Live rows of a server table of the demo company.
    std::vector<nlohmann::json> NoServidor(const std::string& tabela)
    {
        std::vector<nlohmann::json> r;
        for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), {})) {
            nlohmann::json j = nlohmann::json::parse(linha);
            if (qv::server::textNoCase(j, "status") != "Excluido") r.push_back(std::move(j));
        }
        return r;
    }
    // The next POST whose path holds `parte` gets this answer.
    void ResponderPost(const std::string& parte, int status, const std::string& corpo, int vezes = 1)
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "POST";
        f.pathContains = parte;
        f.status = status;
        f.body = corpo;
        f.times = vezes;
        servidor_->injectFault(f);
    }

    TDateTime agora_ = 0;
    bool online_ = true;
};
