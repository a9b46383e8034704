// TDmMDFe: manifests (slot 1, table 163), their documents (2, 164), route (3, 165), drivers (4,
// 170), log (5, 168) and XML repository (6, 169) on the "Adm" service. Reads are synchronous
// (a failure shows its message and answers false); a whole manifest is saved in one call.
#pragma once

#include <cstdint>
#include <string>

#include "classMDFe.h"
#include "uDMBase.h"

// A synchronous read into the slot: false (the base showed why) when it failed.
bool LerSlotMDFe(TDmBase& dm, int slot, int tabela, const std::string& recurso);

class TDmMDFe : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 163, kTabelaItem = 164, kTabelaPercurso = 165, kTabelaCondutores = 170,
                         kTabelaLog = 168, kTabelaRepositorio = 169;
    explicit TDmMDFe(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    bool Buscar(const std::string& Filtro) { return Ler(1, kTabela, "MDFe/" + Filtro); }
    bool BuscarItem(const std::string& Filtro) { return Ler(2, kTabelaItem, "MDFeItem/" + Filtro); }
    bool BuscarPercurso(const std::string& Filtro) { return Ler(3, kTabelaPercurso, "MDFePercurso/" + Filtro); }
    bool BuscarCondutores(const std::string& Filtro) { return Ler(4, kTabelaCondutores, "MDFeCondutores/" + Filtro); }
    bool BuscarLog(const std::string& Filtro) { return Ler(5, kTabelaLog, "LogMDFe/" + Filtro); }
    bool BuscarRepositorioXML(const std::string& Filtro) { return Ler(6, kTabelaRepositorio, "RepositorioXMLMDFe/" + Filtro); }

    // Insert (PUT "MDFeCompleto"); the callbacks are passed on only with a success callback.
    bool IncluirCompleto(TClassMDFeCompleto& MDFe, TProc FuncaoErro = {}, TProc FuncaoSucesso = {});
    // Update (POST "MDFeCompleto").
    bool AlterarCompleto(TClassMDFeCompleto& MDFe);
    bool Excluir(std::int32_t Referencia, std::int32_t RefUsuario);

    qv::MemTable& Tabela(int slot = 1);

private:
    bool Ler(int slot, int tabela, const std::string& recurso) { return LerSlotMDFe(*this, slot, tabela, recurso); }
};
