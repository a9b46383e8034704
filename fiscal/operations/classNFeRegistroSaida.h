// The exit-date event of an NF-e: when the goods left, with the vehicle plates.
#pragma once

#include "classBase.h"
#include "datetime.h"

// A flat record whose fields are each declared and then named again in QV_REGISTRO; a new field
// goes in both places, date-times through QV_CAMPO_DATAHORA.
class TClassNFeRegistroSaida : public TClassBase {
public:
    TDateTime DataSaida = 0;
    std::int32_t NotaFiscal_Ref = 0;
    std::string Protocolo;
    std::int32_t StatusRegistro = 0;   // 0 pending, 3 authorised, 4 cancelled
    TDateTime DataHoraProcessamento = 0;
    std::int32_t SequenciaEvento = 0;
    TDateTime UltimaAlteracao = 0;
    // Plate and state travel as pairs, one for the vehicle and one for each of two trailers.
    std::string PlacaVeiculo, PlacaVeiculoUF;
    std::string PlacaCarreta, PlacaCarretaUF;
    std::string PlacaCarreta2, PlacaCarreta2UF;
    // A text separate from StatusRegistro, which holds the event's numeric state.
    std::string Status;
    QV_REGISTRO(TClassNFeRegistroSaida, TClassBase, QV_CAMPO_DATAHORA(DataSaida), QV_CAMPO(NotaFiscal_Ref),
                QV_CAMPO(Protocolo), QV_CAMPO(StatusRegistro), QV_CAMPO_DATAHORA(DataHoraProcessamento),
                QV_CAMPO(SequenciaEvento), QV_CAMPO_DATAHORA(UltimaAlteracao), QV_CAMPO(PlacaVeiculo),
                QV_CAMPO(PlacaVeiculoUF), QV_CAMPO(PlacaCarreta), QV_CAMPO(PlacaCarretaUF), QV_CAMPO(PlacaCarreta2),
                QV_CAMPO(PlacaCarreta2UF), QV_CAMPO(Status))
};
