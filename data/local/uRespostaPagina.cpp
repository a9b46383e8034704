/*
 * Sorts a server answer by its status and text and has the JSON reader fill the caller's table.
 * Both readers search the body for the "no records" phrases first, and raise an error kept from
 * the refill only after ruling out the answers that need no rows.
 */
#include "uRespostaPagina.h"

#include "text.h"
#include "uJsonTabela.h"

namespace {
bool contem(const std::string& t, const char* s) { return t.find(s) != std::string::npos; }
bool semRegistros(const std::string& t) { return contem(t, "Sem registros!") || contem(t, "Sem registro(s)!"); }
bool vazio(const std::string& t) { return qv::trim(t).empty(); }
} // namespace

TPaginaEspelho LerPaginaEspelho(int status, const std::string& corpo, qv::MemTable& pagina)
{
    const bool ok = status >= 200 && status < 300;
    const bool nenhum = semRegistros(corpo);
    if (nenhum && ok) return TPaginaEspelho::Fim;
    // A body with "Erro" still counts as rows when it also has a "{", because a row's own text may
    // hold that word: a plain "Erro interno" fails, while [{"obs":"Erro"}] is read.
    const bool linhas = ok && !vazio(corpo) && !nenhum && (!contem(corpo, "Erro") || contem(corpo, "{"));
    if (!linhas) return TPaginaEspelho::Falha;
    const TRespostaJsonLida lida = LerRespostaJsonEmTabela(pagina, corpo);
    if (!lida.temJson) return TPaginaEspelho::Falha;
    if (lida.erro) std::rethrow_exception(lida.erro);
    return TPaginaEspelho::Linhas;
}

bool LerRespostaTrabalho(const std::string& conteudo, qv::MemTable& dados)
{
    bool nenhum = semRegistros(conteudo);
    // The answer is read once, its rows going into the table as it is read; whether they are
    // wanted is decided after, as from the parsed answer.
    const TRespostaJsonLida lida = LerRespostaJsonEmTabela(dados, conteudo);
    // For a list, the parsed result overrules the phrase search: a row whose text contains "Sem
    // registros!" still counts, and [] returns false without the phrase.
    if (lida.lista) nenhum = lida.listaVazia;
    if (nenhum) return false;
    if (!lida.lista && !lida.objeto) throw ERespostaSemJson("Resposta sem JSON");
    if (lida.erro) std::rethrow_exception(lida.erro);
    if (!dados.active()) throw ERespostaSemJson("Resposta sem dataset");
    return true;
}
