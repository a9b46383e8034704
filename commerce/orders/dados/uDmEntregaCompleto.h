// TDmEntregaCompleto: deliveries of a sale record's goods. Deliveries in slot 1 ("Entrega",
// table 154), delivered items in slot 2 ("Entrega_item", table 155); a delivery is saved whole
// ("EntregaCompleto") and a delivered item deleted alone.
#pragma once

#include <string>

#include "classEntregaCompleto.h"
#include "uDMBase.h"

class TDmEntregaCompleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 154;
    static constexpr int kTabelaItem = 155;

    explicit TDmEntregaCompleto(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // "registroref=<record>"; synchronous without a success callback.
    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    // "codentrega=<delivery>".
    bool BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassEntregaCompleto& OEntregaCompleto);
    bool Alterar(TClassEntregaCompleto& OEntregaCompleto);
    bool Excluir(const std::string& AID);
    bool ExcluirItem(const std::string& AID);

    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
    qv::MemTable& TabelaItem() { return *RTabela(2, kTabelaItem, true); }
};
