// A delivery order: one trip (vehicle, driver, route) with the records it delivers, saved whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classCadastro.h"

// The trip's header row. Vehicle, driver and route are each held as a key and a description, and
// nothing here keeps the two in step, so code that changes one must set the other.
class TClassOrdemEntrega : public TClassCadastro {
public:
    std::int32_t Veiculo_Ref = 0;
    std::string Veiculo_Desc;
    std::int32_t Motorista_Ref = 0;
    std::string Motorista_Desc;
    std::string Repassada;   // "Sim" once passed on to the driver
    std::string Efetuada;    // "Sim" once delivered
    std::int32_t Rota_Ref = 0;
    std::string Rota_Desc;
    TDateTime DataSaida = 0;
    TDateTime DataChegada = 0;
    TDateTime UltimaAlteracao = 0;

    // The macro knows only the members listed here, so a new member needs its own entry; TDateTime
    // members go through QV_CAMPO_DATAHORA, the rest through QV_CAMPO.
    QV_REGISTRO(TClassOrdemEntrega, TClassCadastro,
        QV_CAMPO(Veiculo_Ref),
        QV_CAMPO(Veiculo_Desc),
        QV_CAMPO(Motorista_Ref),
        QV_CAMPO(Motorista_Desc),
        QV_CAMPO(Repassada),
        QV_CAMPO(Efetuada),
        QV_CAMPO(Rota_Ref),
        QV_CAMPO(Rota_Desc),
        QV_CAMPO_DATAHORA(DataSaida),
        QV_CAMPO_DATAHORA(DataChegada),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One record carried by the trip, with its own route text, address, volumes, weight and expected
// delivery date.
class TClassOrdemEntregaItem : public TClassCadastro {
public:
    std::int32_t OrdemEntrega_Ref = 0;   // the line's reference on the screen (see the screen)
    std::int32_t Registro_Ref = 0;
    std::string Rota;
    std::string Endereco;
    Currency Volumes;
    Currency Peso;
    TDateTime DataPrevisaoEntrega = 0;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassOrdemEntregaItem, TClassCadastro,
        QV_CAMPO(OrdemEntrega_Ref),
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(Rota),
        QV_CAMPO(Endereco),
        QV_CAMPO(Volumes),
        QV_CAMPO(Peso),
        QV_CAMPO_DATAHORA(DataPrevisaoEntrega),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

class TClassOrdemEntregaCompleto : public TClassBase {
public:
    // Both lists are created with the aggregate and owned by it, so a caller can Add to them at
    // once without a null check.
    std::unique_ptr<TListaObjetos<TClassOrdemEntrega>> ListaOrdemEntrega = std::make_unique<TListaObjetos<TClassOrdemEntrega>>();
    std::unique_ptr<TListaObjetos<TClassOrdemEntregaItem>> ListaOrdemEntregaItem =
        std::make_unique<TListaObjetos<TClassOrdemEntregaItem>>();

    // The names given as text differ from the member names, so renaming a member leaves the
    // registered name as it is.
    QV_REGISTRO(TClassOrdemEntregaCompleto, TClassBase,
        QV_CAMPO_NOMEADO("FListaClassOrdemEntrega", ListaOrdemEntrega),
        QV_CAMPO_NOMEADO("FListaClassOrdemEntregaItem", ListaOrdemEntregaItem))
};
