/*
 * Reads a server job's state through the base class and copies the first row into a plain struct,
 * so a caller can poll progress without touching the table.
 */
#include "uDMProcesso.h"

bool TDmProcesso::Buscar(const std::string& Filtro) { return Buscar01(1, 82, "Processo/" + Filtro, {}, {}, true, true); }

bool TDmProcesso::Consultar(std::int64_t Referencia, TInicioProcesso& Processo)
{
    bool lido = false;
    try {
        lido = Buscar("id=" + std::to_string(Referencia));
    } catch (const std::exception&) {
        lido = false;
    }
    // A failed read empties Processo too, so the previous poll's values do not linger in the
    // caller's struct.
    Processo = lido ? Linha() : TInicioProcesso{};
    return lido;
}

TInicioProcesso LerInicioProcesso(qv::MemTable* Tabela)
{
    TInicioProcesso r;
    if (!Tabela || !Tabela->active() || Tabela->isEmpty()) return r;
    Tabela->first();
    auto valor = [Tabela](const char* nome) {
        const int i = Tabela->fieldIndex(nome);
        // A missing column reads as null, so its member keeps its default: without percentual,
        // Percentual stays 0.
        return i < 0 ? qv::Value() : Tabela->field(i).value();
    };
    const qv::Value ref = valor("referencia");
    r.TemReferencia = !ref.isNull();
    r.Referencia = r.TemReferencia ? ref.asInteger() : 0;
    if (const qv::Value d = valor("descricao"); !d.isNull()) r.Descricao = d.asString();
    if (const qv::Value c = valor("conteudo"); !c.isNull()) r.Conteudo = c.asString();
    if (const qv::Value p = valor("percentual"); !p.isNull()) r.Percentual = static_cast<std::int32_t>(p.asInteger());
    return r;
}
