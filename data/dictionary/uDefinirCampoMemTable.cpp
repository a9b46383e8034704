#include "uDefinirCampoMemTable.h"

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
    if (!n.empty() && n[0] >= 'A' && n[0] <= 'Z') n[0] = static_cast<char>(n[0] - 'A' + 'a');
    return n;
}

bool DefinirCampoMemTable(std::int32_t tabela, qv::MemTable& destino, std::vector<std::string>& mensagens,
                          const ContextoDicionario& contexto)
{
    if (tabela == 0) return false;
    DefBancoDados dicionario(tabela, "", contexto);
    if (dicionario.ListaCampos().empty()) {
        mensagens.push_back("Definição de Tabela desativada! Definição de banco da dados em branco. "
                            "O Sistema será fechado!");
        return false;
    }
    for (const DefCampo& c : dicionario.ListaCampos()) {
        qv::FieldType tipo;
        if (!TipoColunaDicionario(c.TipoCampo, tipo)) {
            if (c.TipoCampo != "ImagemAuxiliar")
                mensagens.push_back("DefinirCampoMemTable em DmBase não definido : Tipo = " + c.TipoCampo +
                                    "   Campo : " + c.NomeNaClasse);
            continue;
        }
        std::string nome = NomeColunaDicionario(c);
        if (destino.fieldIndex(nome) >= 0) continue;
        destino.addField(nome, tipo, tipo == qv::FieldType::Text ? c.TamanhoDado : 0);
    }
    return true;
}
