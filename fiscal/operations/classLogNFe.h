// One row of the server's fiscal log: the answer of a fiscal operation.
#pragma once

#include "classBase.h"
#include "datetime.h"

class TClassLogNFe : public TClassBase {
public:
    std::int32_t NotaFiscal_Ref = 0;
    std::string Mensagem;
    std::int32_t cStat = 0;
    TDateTime DataHora = 0;
    QV_REGISTRO(TClassLogNFe, TClassBase, QV_CAMPO(NotaFiscal_Ref), QV_CAMPO(Mensagem), QV_CAMPO(cStat),
                QV_CAMPO_DATAHORA(DataHora))
};
