// TDmTabelaProduto: the price tables (slot 1, dictionary table 65) on the "Adm" service.
#pragma once

#include <string>

#include "classTabelaProduto.h"
#include "uDMBase.h"

class TDmTabelaProduto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 65;
    explicit TDmTabelaProduto(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "TabelaProduto/excluido=false&<filter>" ("TabelaProduto/<filter>" on the mirror).
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool Incluir(TClassTabelaProduto& Tabela);
    bool Alterar(TClassTabelaProduto& Tabela);
    bool Excluir(const std::string& Ref);
    bool BuscarFiltros(const std::string& Tabela);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};
