/*
 * Looks up a company by CNPJ or a town by CEP through the query methods inherited from TDmBase and
 * copies the first row found into a new object owned by the caller. Both lookups follow one path:
 * create the result, run the search, fetch its table, then read the fields through the three
 * helpers. A failed search and an empty answer end alike, with the object as it was constructed,
 * so callers must look at its fields to know whether anything was found.
 */
#include "uDmApiExterna.h"

#include "uFuncoesAdicionais.h"
#include "uTextoComum.h"

namespace {

// The text of a field of the current row, cut to `maximo` characters.
std::string texto(qv::MemTable& t, const char* campo, std::size_t maximo)
{
    // A negative index means the answer has no such column; it is treated like a null and gives an
    // empty text, so a missing field doesn't stop the rest from being copied.
    const int i = t.fieldIndex(campo);
    if (i < 0 || t.value(i).isNull()) return {};
    return comum::esquerda(t.value(i).asString(), static_cast<long long>(maximo));
}

// Returns 0 for an absent or null field, which the caller can't tell from a stored zero.
std::int64_t inteiro(qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    return i >= 0 && !t.value(i).isNull() ? t.value(i).asInteger() : 0;
}

// Absent and null both count as false; the index is tested first because value(i) needs a valid
// column.
bool booleano(qv::MemTable& t, const char* campo)
{
    const int i = t.fieldIndex(campo);
    return i >= 0 && !t.value(i).isNull() && t.value(i).asBoolean();
}

} // namespace

TDmApiExterna::TDmApiExterna(QObject* parent) : TDmBase("Int", parent) {}

std::unique_ptr<TClassRetornoCnpj> TDmApiExterna::ConsultaCNPJ(const std::string& Cnpj)
{
    // Created before the search so that every return hands back an object, never a null pointer.
    auto r = std::make_unique<TClassRetornoCnpj>();
    bool lido = false;
    try {
        lido = Buscar01(1, kTabelaConsultaCnpj, "ConsultaCnpj/cnpj=" + TFuncoesAdicionais::SoNumero_Inteiro(Cnpj), {}, {},
                        true, true);
    } catch (...) {
        // Any exception from the search is treated as a failed lookup and doesn't reach the
        // caller.
        lido = false;
    }
    // The number and table id repeat those given to Buscar01, and the two calls must be changed
    // together. The table is requested only after a successful search.
    qv::MemTable* t = lido ? RTabela(1, kTabelaConsultaCnpj, true) : nullptr;
    // The order matters: the pointer is tested before it is used, and the table must be active
    // before its rows are considered.
    if (!t || !t->active() || t->isEmpty()) return r;
    // The helpers read the current row, so the cursor has to be placed before the first field is
    // copied; later rows are ignored.
    t->first();
    r->cnpj = texto(*t, "cnpj", 30);
    r->identificador_matriz_filial = texto(*t, "identificador_matriz_filial", 99);
    r->descricao_matriz_filial = texto(*t, "descricao_matriz_filial", 99);
    r->razao_social = texto(*t, "razao_social", 99);
    r->nome_fantasia = texto(*t, "nome_fantasia", 99);
    r->situacao_cadastral = inteiro(*t, "situacao_cadastral");
    r->descricao_situacao_cadastral = texto(*t, "descricao_situacao_cadastral", 99);
    r->data_situacao_cadastral = texto(*t, "data_situacao_cadastral", 99);
    r->motivo_situacao_cadastral = texto(*t, "motivo_situacao_cadastral", 99);
    r->nome_cidade_exterior = texto(*t, "nome_cidade_exterior", 99);
    r->codigo_natureza_juridica = inteiro(*t, "codigo_natureza_juridica");
    r->data_inicio_atividade = texto(*t, "data_inicio_atividade", 99);
    r->cnae_fiscal = inteiro(*t, "cnae_fiscal");
    r->cnae_fiscal_descricao = texto(*t, "cnae_fiscal_descricao", 99);
    r->descricao_tipo_logradouro = texto(*t, "descricao_tipo_logradouro", 99);
    r->logradouro = texto(*t, "logradouro", 99);
    r->numero = texto(*t, "numero", 99);
    r->complemento = texto(*t, "complemento", 99);
    r->bairro = texto(*t, "bairro", 99);
    // Read as an integer, so a code such as 01310100 carries no leading zero here, whereas
    // ConsultaCEP reads its own as text.
    r->cep = inteiro(*t, "cep");
    r->uf = texto(*t, "uf", 99);
    r->codigo_municipio = inteiro(*t, "codigo_municipio");
    r->municipio = texto(*t, "municipio", 99);
    r->ddd_telefone_1 = texto(*t, "ddd_telefone_1", 99);
    r->ddd_telefone_2 = texto(*t, "ddd_telefone_2", 99);
    r->ddd_fax = texto(*t, "ddd_fax", 99);
    r->qualificacao_do_responsavel = inteiro(*t, "qualificacao_do_responsavel");
    r->capital_social = inteiro(*t, "capital_social");
    r->porte = inteiro(*t, "porte");
    r->descricao_porte = texto(*t, "descricao_porte", 99);
    r->opcao_pelo_simples = booleano(*t, "opcao_pelo_simples");
    r->data_opcao_pelo_simples = texto(*t, "data_opcao_pelo_simples", 99);
    r->data_exclusao_do_simples = texto(*t, "data_exclusao_do_simples", 99);
    r->opcao_pelo_mei = booleano(*t, "opcao_pelo_mei");
    r->situacao_especial = texto(*t, "situacao_especial", 99);
    r->data_situacao_especial = texto(*t, "data_situacao_especial", 99);
    return r;
}

std::unique_ptr<TClassMunicipio> TDmApiExterna::ConsultaCEP(const std::string& Cep)
{
    auto r = std::make_unique<TClassMunicipio>();
    bool lido = false;
    try {
        lido = Buscar01(2, kTabelaMunicipio, "ConsultaCep/cep=" + TFuncoesAdicionais::SoNumero_Inteiro(Cep), {}, {}, true,
                        true);
    } catch (...) {
        lido = false;
    }
    // Uses 2 where ConsultaCNPJ uses 1, again matching the search above.
    qv::MemTable* t = lido ? RTabela(2, kTabelaMunicipio, true) : nullptr;
    if (!t || !t->active() || t->isEmpty()) return r;
    t->first();
    // The limits cut longer texts without notice: a street name of 70 characters keeps its first
    // 60.
    r->Uf = texto(*t, "uf", 2);
    r->CodigoMunicipio = texto(*t, "codigoMunicipio", 15);
    r->NomeMunicipio = texto(*t, "nomeMunicipio", 60);
    r->Logradouro = texto(*t, "logradouro", 60);
    r->Bairro = texto(*t, "bairro", 60);
    r->Cep = texto(*t, "cep", 10);
    return r;
}
