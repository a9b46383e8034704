/*
 * Stores account movements without touching the bound list, marks them as checked through a route
 * of their own, and copies the current list row into a record.
 */
#include "uDmBancoMovimento.h"

#include "uConfigG.h"

TDmBancoMovimento::TDmBancoMovimento(QObject* parent) : TDmCadastro("BancoMovimento", kTabela, parent) {}

bool TDmBancoMovimento::IncluirSemVinculo(TClassBancoMovimento& m)
{
    // Slot -1 names no table: nothing but the object receives the key.
    return Incluir01(-1, "", "BancoMovimento", &m, {}, {});
}

bool TDmBancoMovimento::MarcarConferido(const std::string& id, bool vConferido)
{
    const TConfigG* c = GetConfig();
    // All the data travels in the path: id 15 of company 3, ticked, gives
    // "BancoMovimentoMarcarConferido/15/3/1". Without a configuration the company is 0.
    const std::string recurso = "BancoMovimentoMarcarConferido/" + id + "/" + std::to_string(c ? c->RefCliente : 0) +
                                "/" + (vConferido ? "1" : "0");
    return Alterar01(1, "BancoMovimento", recurso, nullptr, {}, {});
}

void TDmBancoMovimento::LerAtual(TClassBancoMovimento& m)
{
    // Reads the row the cursor of slot 1 is on, so the caller positions the table first. Every
    // field of the record set below is overwritten.
    qv::MemTable& t = Tabela();
    m.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
    m.DataCadastro = t.field("dataCadastro").asDateTime();
    m.Status = t.field("status").asString();
    m.Banco_Ref = static_cast<std::int32_t>(t.field("banco_Ref").asInteger());
    m.Registro_Ref = static_cast<std::int32_t>(t.field("registro_Ref").asInteger());
    m.Credito_Debito = t.field("credito_Debito").asString();
    m.DataMovimento = t.field("dataMovimento").asDateTime();
    m.Descricao = t.field("descricao").asString();
    m.Valor = t.field("valor").asCurrency();
    m.Documento = t.field("documento").asString();
    m.Conferido = t.field("conferido").asBoolean();
    m.TransferenciaBancoMovimento_Ref = static_cast<std::int32_t>(t.field("transferenciaBancoMovimento_Ref").asInteger());
    m.UltimaAlteracao = t.field("ultimaAlteracao").asDateTime();
}
