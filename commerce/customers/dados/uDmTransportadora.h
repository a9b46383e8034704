// Carriers (slot 1, dictionary table 24) and their vehicles (table 25) on the "Adm" service. A
// carrier is written with all its vehicles ("TransportadoraCompleto"); a vehicle removed on the
// screen is deleted on the server at once.
#pragma once

#include <string>

#include "classTransportadora.h"
#include "uDMBase.h"

class TDmTransportadora : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 24;
    explicit TDmTransportadora(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool Incluir(TClassTransportadoraCompleto& Transportadora);
    bool Alterar(TClassTransportadoraCompleto& Transportadora);
    bool Excluir(const std::string& Ref);
    bool BuscarFiltros(const std::string& Tabela);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};

class TDmTransportadoraVeiculo : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 25;
    explicit TDmTransportadoraVeiculo(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Synchronous: "codTransp=<carrier>".
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassTransportadora_Veiculo& Veiculo);
    bool Alterar(TClassTransportadora_Veiculo& Veiculo);
    bool Excluir(const std::string& Ref);
    bool BuscarFiltros(const std::string& Tabela);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
