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
#pragma once

namespace qv::server {

class Server;

// Needs a QGuiApplication (the offscreen platform is enough), created on this thread.
void registerReportRoutes(Server& server);

} // namespace qv::server
