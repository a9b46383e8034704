// The stand-in server's report service. Report definitions are pairs "<name>.ini" (section
// [Relatorio]: Referencia, Descricao, Sessao, SubSessao, TabelasFiltro, Personalizado; [Tabelas]:
// table = alias of the queries; [Filtros]: <table>_<n> = one filter row as JSON; [ListaDB]: one
// query per data set, "<where-table>" where the request's condition goes) and "<name>.fr3" (a
// template of platform/print), in "<files folder>/Relatorios". The bundled ones are copied there
// when missing.
//
// Routes: GerarRelatorio/ (catalogue, Permitir_Acesso by the user's report rights), Filtro/ with
// Relatorio_Ref (the report's filter rows), FiltroRelatorio/<name>, RelatorioReferencia/<name>/
// <company>, Relatorio/ListagemEmpresa/idi=..&idf=.., POST EmitirRelatorio and EmitirRelatorioPDV
// (run in the named process; the result is downloaded with AtualizaArquivoParcial key
// "RELATORIO"; templates with "FR3_TRUE"/"FR3_FALSE").
//
// Conditions arrive as SQL text ("1=1 AND R.Data Between '...' AND '...'"): they are parsed with
// the advanced-filter grammar against the filtered table, every qualifier must be the table's
// alias, values are bound; anything else is refused. The alias of a query names the table's row:
// its members through "_data" and its key as "Referencia" (the tables' views give both). A
// condition that requires a period of the table's first date reads the period's rows by that
// key, where the store has the table's date index; a query whose alias has no "Referencia" reads
// every row, as written.
//
// A report is bounded: its queries end past `time` altogether, past `rows` rows of one query or
// `bytes` of the rows read, and when the server stops; the process then ends "ERRO: ..." naming
// the report and the bound. Reports run side by side, each on its own read connection (only the
// drawing of their pages takes turns). Reports being made hold at most `atOnce` workers, one
// user's at most `perCaller`: one more is refused at once, so the rest of the server goes on
// answering and one user's reports never keep another's waiting. A query calls only
// the functions of a list of plain SQL functions (text, numbers, dates, JSON, aggregates).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace qv::server {

class Server;

struct ReportLimits {
    std::chrono::seconds time{120};
    std::size_t rows = 500000;
    std::size_t bytes = std::size_t(512) << 20;
    std::size_t atOnce = 0;   // 0: a quarter of the server's workers, at least one
    std::size_t perCaller = 0;   // one user's reports in hand; 0: a quarter of atOnce, at least two
    // The clock of `time` (tests drive it; empty: the steady clock).
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// Needs a QGuiApplication (the offscreen platform is enough), created on this thread. Answers how
// many reports are being made or wait to be, now (tests wait on it).
std::function<std::size_t()> registerReportRoutes(Server& server, ReportLimits limits = {});

} // namespace qv::server
