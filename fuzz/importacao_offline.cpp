// The stand-in server's import of a record aggregate kept offline (the aggregate writer behind
// "ImportarRegistroOffline").
// Promise: a body is stored whole (one row per installment and per child, all under the first
// installment's key) or refused with AggregateError and nothing stored; no other exception.
#include "apoio_fuzz.h"

#include <record_aggregate.h>
#include <record_store.h>
#include <table_info.h>

#include <nlohmann/json.hpp>

namespace {

std::int64_t linhas(qv::server::RecordStore& store)
{
    return store.withDatabase([](qv::SqliteDatabase& db) {
        auto st = db.prepare("SELECT COUNT(*) FROM records WHERE table_id IN (18, 19, 11, 102, 158)");
        st.step();
        return st.columnInt64(0);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    using namespace qv::server;
    static RecordStore store(fuzz::Pasta().Raiz() / "registros.db");
    nlohmann::json agregado = nlohmann::json::parse(fuzz::Texto(dados, tamanho), nullptr, false);
    if (agregado.is_discarded()) return 0;
    Author autor;
    autor.company = 1;
    autor.user = 1;
    const std::int64_t antes = linhas(store);
    AggregateResult r;
    try {
        r = storeRecordAggregate(store, autor, agregado, "");
    } catch (const AggregateError&) {
        fuzz::Exigir(linhas(store) == antes, "recusado com linhas gravadas");
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(r.ref > 0, "gravado sem chave");
    std::int64_t esperadas = 0;
    const bool alteracao = listItems(agregado, "listaClassregistro")[0].is_object() &&
                           integerMember(listItems(agregado, "listaClassregistro")[0], "referencia") > 0;
    for (const char* l : {"listaClassregistro", "listaClassRNotaFiscal", "listaClassregistroItem",
                          "listaClassCupomDesconto", "listaClassRegistroCentroCusto"})
        esperadas += static_cast<std::int64_t>(listItems(agregado, l).size());
    if (!alteracao) fuzz::Exigir(linhas(store) == antes + esperadas, "registro gravado pela metade");
    return 0;
}
