// TDmMDFeMotorista: the drivers (slot 1, table 167, "MDFeMotorista") on the "Adm" service.
#pragma once

#include <cstdint>
#include <string>

#include "classMDFe.h"
#include "uDMBase.h"

class TDmMDFeMotorista : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 167;
    explicit TDmMDFeMotorista(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // Synchronous; "MDFeMotorista/" + the filter.
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassMDFeMotorista& Motorista) { return Incluir01(1, "MDFeMotorista", "MDFeMotorista", &Motorista, {}, {}); }
    bool Alterar(TClassMDFeMotorista& Motorista) { return Alterar01(1, "MDFeMotorista", "MDFeMotorista", &Motorista, {}, {}); }
    // DELETE "MDFeMotorista/<reference>/<company>/<user>" after the lock check.
    bool Excluir(std::int32_t Referencia, std::int32_t RefUsuario);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};
