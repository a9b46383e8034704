// TDmEmpresaEndereco: the addresses of companies (slot 1, dictionary table 8) on the "Adm" service.
// Filters: "codEmpresa=<company>" (also "codempresa="), and "status=entrega" for delivery
// addresses only. Addresses are written with their company ("ClienteCompleto").
#pragma once

#include <string>

#include "classEmpresa.h"
#include "uDMBase.h"

class TDmEmpresaEndereco : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 8;
    explicit TDmEmpresaEndereco(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "Endereco/excluido=false&<filter>" ("Endereco/<filter>" on the mirror).
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // GET "Endereco/<filter>" in both modes.
    bool BuscarEntrega(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Excluir(const std::string& Ref);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
