// TDmMDFeVeiculo: the vehicles, traction units and trailers (slot 1, table 166, "MDFeVeiculo")
// on the "Adm" service.
#pragma once

#include <cstdint>
#include <string>

#include "classMDFe.h"
#include "uDMBase.h"

class TDmMDFeVeiculo : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 166;
    explicit TDmMDFeVeiculo(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Synchronous; "MDFeVeiculo/" + the filter.
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassMDFeVeiculo& Veiculo) { return Incluir01(1, "MDFeVeiculo", "MDFeVeiculo", &Veiculo, {}, {}); }
    bool Alterar(TClassMDFeVeiculo& Veiculo) { return Alterar01(1, "MDFeVeiculo", "MDFeVeiculo", &Veiculo, {}, {}); }
    // DELETE "MDFeVeiculo/<reference>/<company>/<user>" after the lock check.
    bool Excluir(std::int32_t Referencia, std::int32_t RefUsuario);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
