// The answer of a first-load job (data/local/uRespostaPagina.cpp, LerRespostaTrabalho, as the
// job thread of uLocalSyncThread takes it): the first byte picks the table's fields, the rest is
// the answer.
// Promise: raises only ERespostaSemJson, std::runtime_error or std::invalid_argument; an answer
// taken as rows leaves the table open; "Sem registros!" alone is never taken as rows.
#include "apoio_fuzz.h"

#include <stdexcept>

#include "mem_table.h"
#include "uRespostaPagina.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1) return 0;
    const std::string conteudo(fuzz::Texto(dados + 1, tamanho - 1));
    qv::MemTable t;
    if (dados[0] & 1) {
        t.addField("referencia", qv::FieldType::Integer);
        t.addField("descricao", qv::FieldType::Text, 60);
        t.addField("ativo", qv::FieldType::Boolean);
        t.addField("venda", qv::FieldType::Money);
    }
    try {
        if (LerRespostaTrabalho(conteudo, t)) {
            fuzz::Exigir(t.active(), "linhas com a tabela fechada");
            fuzz::Exigir(conteudo != "\"Sem registros!\"", "\"Sem registros!\" lido como linhas");
        }
    } catch (const ERespostaSemJson&) {
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
