/*
 * Turns the dictionary's field list for one table into columns of an in-memory table. The first
 * request for a table works out its fields, its columns and the messages about unknown types, and
 * stores them in a map guarded by a mutex. Later requests reuse that entry: CamposDicionario hands
 * out the fields, while DefinirCampoMemTable repeats the messages and adds the columns the
 * destination lacks.
 */
#include "uDefinirCampoMemTable.h"

#include <memory>
#include <mutex>
#include <unordered_map>

bool TipoColunaDicionario(const std::string& t, qv::FieldType& tipo)
{
    using qv::FieldType;
    if (t == "Integer") tipo = FieldType::Integer;
    else if (t == "String") tipo = FieldType::Text;
    else if (t == "DateTime") tipo = FieldType::DateTime;
    else if (t == "Currency") tipo = FieldType::Money;
    else if (t == "Double") tipo = FieldType::Double;
    else if (t == "Memo") tipo = FieldType::Memo;
    else if (t == "Boolean" || t == "CheckItem") tipo = FieldType::Boolean;
    else if (t == "Blob") tipo = FieldType::Blob;
    else return false;
    return true;
}

std::string NomeColunaDicionario(const DefCampo& campo)
{
    std::string n = campo.NomeNaClasse;
    // Only A to Z is changed, so "RazaoSocial" gives "razaoSocial" and a name starting with any
    // other byte stays as it is.
    if (!n.empty() && n[0] >= 'A' && n[0] <= 'Z') n[0] = static_cast<char>(n[0] - 'A' + 'a');
    return n;
}

namespace {

struct ColunaDicionario {
    std::string nome;
    qv::FieldType tipo;
    int tamanho;
};

// A table's fields as the dictionary gives them, the columns made of them and the messages of
// its unknown field types.
struct CamposTabela {
    std::vector<DefCampo> campos;
    std::vector<ColunaDicionario> colunas;
    std::vector<std::string> mensagens;
};

CamposTabela lerCampos(std::int32_t tabela)
{
    CamposTabela r;
    // The empty screen name keeps saved layouts out, and the default context keeps session
    // settings out, so the stored result does not depend on who asks first.
    r.campos = DefBancoDados(tabela, "", ContextoDicionario{}).ListaCampos();
    if (r.campos.empty()) {
        r.mensagens.push_back("Definição de Tabela desativada! Definição de banco da dados em branco. "
                              "O Sistema será fechado!");
        return r;
    }
    for (const DefCampo& c : r.campos) {
        qv::FieldType tipo;
        if (!TipoColunaDicionario(c.TipoCampo, tipo)) {
            if (c.TipoCampo != "ImagemAuxiliar")
                r.mensagens.push_back("DefinirCampoMemTable em DmBase não definido : Tipo = " + c.TipoCampo +
                                      "   Campo : " + c.NomeNaClasse);
            continue;
        }
        r.colunas.push_back({NomeColunaDicionario(c), tipo, tipo == qv::FieldType::Text ? c.TamanhoDado : 0});
    }
    return r;
}

// Read once a table and kept: the dictionary is built into the program and never changes.
const CamposTabela& camposTabela(std::int32_t tabela)
{
    static std::mutex guarda;
    static std::unordered_map<std::int32_t, std::unique_ptr<const CamposTabela>> lidas;
    // Held while the table is read, so two threads never build the same entry. Entries are not
    // erased or replaced, which keeps the returned reference valid after the unlock.
    std::lock_guard<std::mutex> trava(guarda);
    auto& c = lidas[tabela];
    if (!c) c = std::make_unique<const CamposTabela>(lerCampos(tabela));
    return *c;
}

} // namespace

const std::vector<DefCampo>& CamposDicionario(std::int32_t tabela) { return camposTabela(tabela).campos; }

bool DefinirCampoMemTable(std::int32_t tabela, qv::MemTable& destino, std::vector<std::string>& mensagens)
{
    if (tabela == 0) return false;
    const CamposTabela& t = camposTabela(tabela);
    // Copied on every call and before the empty check, so the caller of a table without fields
    // also gets its message.
    mensagens.insert(mensagens.end(), t.mensagens.begin(), t.mensagens.end());
    if (t.campos.empty()) return false;
    for (const ColunaDicionario& c : t.colunas)
        if (destino.fieldIndex(c.nome) < 0) destino.addField(c.nome, c.tipo, c.tamanho);
    return true;
}

bool DefinirCampoMemTable(std::int32_t tabela, qv::MemTable& destino, std::vector<std::string>& mensagens,
                          const ContextoDicionario&)
{
    return DefinirCampoMemTable(tabela, destino, mensagens);
}
