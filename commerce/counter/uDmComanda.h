// TDmComanda: comanda item lines (table "Comanda", slot 1, dictionary table 57), "Adm" service.
// All operations are synchronous. Also linked into the point-of-sale program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classComanda.h"
#include "uComandaRegistro.h"
#include "uDMBase.h"

class TDmComanda : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 57;
    explicit TDmComanda(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "Comanda/status=true&<Filtro>": the open item lines. Usual filters: "numero_comanda=0"
    // (an empty working set) and "status=1&numero_comanda=<n>" (the open items of comanda n).
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassComanda& OComanda);
    bool Alterar(TClassComanda& OComanda);
    bool Excluir(std::int64_t Id);
    // Closes every open item of the comanda (POST "RetirarItensComanda/<n>/<company>").
    bool RetirarItensComanda(std::int32_t Comanda);

    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};

// The items tab's and the record screen's access to comandas, through TDmComanda.
class TComandaRegistroDm : public IComandaRegistro {
public:
    bool BuscarItensComanda(std::int32_t Numero, std::vector<TItemComandaRegistro>& Itens) override;
    bool RetirarItensComanda(std::int32_t Numero) override;
};

// Installs TComandaRegistroDm (program start).
void InstalarComandaRegistro();
