// A correction letter of an authorised NF-e and its correction items.
#pragma once

#include "classBase.h"
#include "datetime.h"

// Two flat records joined only by reference: an item names its letter in CartaCorrecao_Ref, and
// the letter holds no list of items. Each field is declared and then named again in QV_REGISTRO,
// so a new field goes in both places, date-times through QV_CAMPO_DATAHORA.
class TClassCartaCorrecao : public TClassBase {
public:
    TDateTime DataCorrecao = 0;
    std::int32_t NotaFiscal_Ref = 0;
    std::string Protocolo;
    std::int32_t StatusCorrecao = 0;   // 0 pending, 3 authorised, other values cancelled
    TDateTime DataHoraProcessamento = 0;
    std::int32_t SequenciaEvento = 0;
    TDateTime UltimaAlteracao = 0;
    QV_REGISTRO(TClassCartaCorrecao, TClassBase, QV_CAMPO_DATAHORA(DataCorrecao), QV_CAMPO(NotaFiscal_Ref),
                QV_CAMPO(Protocolo), QV_CAMPO(StatusCorrecao), QV_CAMPO_DATAHORA(DataHoraProcessamento),
                QV_CAMPO(SequenciaEvento), QV_CAMPO_DATAHORA(UltimaAlteracao))
};

class TClassCartaCorrecaoItem : public TClassBase {
public:
    std::string Especificacao;
    std::string Correcao;
    // Points to the letter; the note is reached through that letter's NotaFiscal_Ref.
    std::int32_t CartaCorrecao_Ref = 0;
    std::int32_t Item = 0;
    TDateTime UltimaAlteracao = 0;
    QV_REGISTRO(TClassCartaCorrecaoItem, TClassBase, QV_CAMPO(Especificacao), QV_CAMPO(Correcao),
                QV_CAMPO(CartaCorrecao_Ref), QV_CAMPO(Item), QV_CAMPO_DATAHORA(UltimaAlteracao))
};
