// The client's readers of the server's answers: how an answer text is classed (rows, no rows,
// refused, process, notice, key) and how a JSON answer becomes rows of an in-memory table, read
// straight from the text and through its parsed document.
// Input: one byte choosing the table (typed fields, or none so that the answer makes them), then
// the answer text.
// Promise: the classing never raises; an answer that does not fit the table raises only
// std::runtime_error or std::invalid_argument naming the member; the rows read straight from the
// text are exactly those the parsed document gives, and the error of one is the error of the other.
#include "apoio_fuzz.h"

#include <json_limits.h>
#include <mem_table.h>
#include <uJsonTabela.h>
#include <uRespostaServidor.h>

#include <string>
#include <vector>

namespace {

namespace r = qv::resposta;

void Campos(qv::MemTable& t, unsigned escolha)
{
    if (escolha % 2 == 0) return;   // no fields: one text field per member
    t.addField("referencia", qv::FieldType::Integer);
    t.addField("nome", qv::FieldType::Text, 60);
    t.addField("obs", qv::FieldType::Memo);
    t.addField("valor", qv::FieldType::Money);
    t.addField("quantidade", qv::FieldType::Double);
    t.addField("ativo", qv::FieldType::Boolean);
    t.addField("data", qv::FieldType::DateTime);
    t.addField("foto", qv::FieldType::Blob);
}

// The table's rows, every value, in order.
std::vector<std::vector<qv::Value>> Linhas(qv::MemTable& t)
{
    std::vector<std::vector<qv::Value>> linhas;
    if (!t.active()) return linhas;
    for (t.first(); !t.eof(); t.next()) {
        auto& l = linhas.emplace_back();
        for (int i = 0; i < t.fieldCount(); ++i) l.push_back(t.value(i));
    }
    return linhas;
}

std::vector<std::string> Nomes(const qv::MemTable& t)
{
    std::vector<std::string> nomes;
    for (int i = 0; i < t.fieldCount(); ++i) nomes.push_back(t.fieldDef(i).name);
    return nomes;
}

// A refill's error: "" when none, else its text; anything but the documented kinds breaks the promise.
template <class F>
std::string Erro(F preencher)
{
    try {
        preencher();
        return {};
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::runtime_error& e) {
        return std::string("runtime_error: ") + e.what();
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1) return 0;
    const std::string_view texto = fuzz::Texto(dados + 1, tamanho - 1);
    try {
        (void)r::ClassificarLeitura(texto);
        (void)r::RespostaRecusada(texto);
        (void)r::ObjetoErro(texto);
        (void)r::ContemProcesso(texto);
        (void)r::ContemEstoqueEmAndamento(texto);
        (void)r::Aviso(texto);
        try {
            (void)r::ChaveInclusao(texto);
        } catch (const r::EChaveForaDoIntervalo& e) {
            // A key out of range is refused naming what it came in.
            if (std::string_view(e.what()).find(" traz ") == std::string_view::npos)
                fuzz::Falhar(std::string("recusa sem o membro e o valor: ") + e.what());
        }
        (void)r::RetornoId(texto);
        (void)r::NumeroEntreDoisPontosEChave(texto);
        (void)r::LerNumeroTexto(texto);
        (void)r::LerDataHoraJson(texto);
        r::TCorpoLeitura corpo(texto);
        (void)corpo.Classe();
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }

    qv::MemTable direto, documento, adaptador;
    for (qv::MemTable* t : {&direto, &documento, &adaptador}) Campos(*t, dados[0]);
    TRespostaJsonLida lida;
    try {
        lida = LerRespostaJsonEmTabela(direto, texto);   // keeps the refill's error, never raises
    } catch (const std::exception& e) {
        fuzz::Falhar(std::string("a leitura direta lançou: ") + e.what());
    }
    const std::string erroDireto = Erro([&] {
        if (lida.erro) std::rethrow_exception(lida.erro);
    });
    (void)Erro([&] { r::CarregarJsonEmTabela(texto, adaptador); });
    const nlohmann::json json = qv::parseJsonOrDiscarded(texto);
    fuzz::Exigir(lida.temJson == !json.is_discarded(), "leitura direta e documento discordam de ser JSON");
    if (!lida.temJson) return 0;   // the rows of a text that is no JSON are not defined
    fuzz::Exigir(lida.lista == json.is_array() && lida.objeto == json.is_object(), "tipo da resposta lido errado");
    fuzz::Exigir(lida.listaVazia == (json.is_array() && json.empty()), "lista vazia lida errado");
    const std::string erroDocumento = Erro([&] { PreencherTabelaJson(documento, json); });
    fuzz::Exigir(erroDireto == erroDocumento, "erros diferentes: direto \"" + erroDireto + "\", documento \"" + erroDocumento + "\"");
    if (!erroDireto.empty()) return 0;
    fuzz::Exigir(Nomes(direto) == Nomes(documento), "campos diferentes entre a leitura direta e o documento");
    fuzz::Exigir(Linhas(direto) == Linhas(documento), "linhas diferentes entre a leitura direta e o documento");
    return 0;
}
