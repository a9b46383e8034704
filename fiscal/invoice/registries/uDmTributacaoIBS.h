// IBS/CBS rules (table 159, slot 1), their per-state rates (table 160, slot 2) and their
// per-municipality rates (table 161, slot 3). Rules read with "uf=<UF>" in the filter come back
// with that state's rates in their state fields.
#pragma once

#include <cstdint>
#include <string>

#include "classTributacaoIBS.h"
#include "uDMBase.h"

// Holds three levels side by side, each with its own slot. The slot number is repeated in the
// search, the writes and the table accessor of a level, so a change must reach all of them;
// otherwise a search would fill one slot while the accessor reads another.
class TDmTributacaoIBS : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 159;
    static constexpr int kTabelaEstado = 160;
    static constexpr int kTabelaMunicipio = 161;
    explicit TDmTributacaoIBS(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Callers give the error callback before the success one, the reverse of the order Buscar01
    // receives them in.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    // The record is passed by address, so Incluir01 works with the caller's own object and not
    // with a copy.
    bool Incluir(TClassTributacaoIBS& r) { return Incluir01(1, "TributacaoIBS", "TributacaoIBS", &r, {}, {}); }
    bool Alterar(TClassTributacaoIBS& r) { return Alterar01(1, "TributacaoIBS", "TributacaoIBS", &r, {}, {}); }
    // The id goes in twice, inside the path (id "12" gives "TributacaoIBS/12") and alone as the
    // next argument.
    bool Excluir(const std::string& id) { return Excluir01(1, "TributacaoIBS", "TributacaoIBS/" + id, id, true); }

    bool BuscarEstado(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool IncluirEstado(TClassTributacaoIBS_Estado& r)
    {
        // The two names differ on purpose of use: the second argument has an underscore and the
        // route does not, so they cannot be interchanged.
        return Incluir01(2, "TributacaoIBS_Estado", "TributacaoIBSEstado", &r, {}, {});
    }
    bool AlterarEstado(TClassTributacaoIBS_Estado& r)
    {
        return Alterar01(2, "TributacaoIBS_Estado", "TributacaoIBSEstado", &r, {}, {});
    }
    bool ExcluirEstado(const std::string& id)
    {
        return Excluir01(2, "TributacaoIBS_Estado", "TributacaoIBSEstado/" + id, id, true);
    }

    bool BuscarMunicipio(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool IncluirMunicipio(TClassTributacaoIBS_Municipio& r)
    {
        return Incluir01(3, "TributacaoIBS_Municipio", "TributacaoIBSMunicipio", &r, {}, {});
    }
    bool AlterarMunicipio(TClassTributacaoIBS_Municipio& r)
    {
        return Alterar01(3, "TributacaoIBS_Municipio", "TributacaoIBSMunicipio", &r, {}, {});
    }
    bool ExcluirMunicipio(const std::string& id)
    {
        return Excluir01(3, "TributacaoIBS_Municipio", "TributacaoIBSMunicipio/" + id, id, true);
    }

    // These accessors send no search; each one only picks the slot and table that the matching
    // search fills.
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
    qv::MemTable& TabelaEstado() { return *RTabela(2, kTabelaEstado, true); }
    qv::MemTable& TabelaMunicipio() { return *RTabela(3, kTabelaMunicipio, true); }
};
