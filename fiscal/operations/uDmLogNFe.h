// TDmLogNFe: the rows of the server's fiscal log for one invoice or for every invoice of a record
// (slot 1, table "LogNFe"), from the server when it answers, else from the local mirror.
#pragma once

#include <cstdint>
#include <string>

#include "classLogNFe.h"
#include "uDMBase.h"

// What the rows of a record's log say about it: a communication failure that asks for
// contingency, or a voided number.
struct TVerificacaoLogNFe {
    bool isContingencia = false;
    bool isInutilizada = false;
};

class TDmLogNFe : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaLogNFe = 71;

    explicit TDmLogNFe(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro);           // "id=<invoice>"
    bool RegistroBuscar(const std::string& Filtro);   // "id=<record>"
    bool BuscarLocal(const std::string& Filtro, bool APorRegistro);
    bool Incluir(TClassLogNFe& OLogNFe);
    // Whether the last read found nothing because the server's read failed (and the local base
    // had no rows either), not because the invoice has no log.
    bool LeituraFalhou() const { return FLeituraFalhou; }

    qv::MemTable& Tabela();   // slot 1

    // Status codes of a communication failure (contingency) and of a voided number.
    static bool CodigoContingencia(std::int32_t cStat);
    static TVerificacaoLogNFe Verificar(qv::MemTable& linhas);

private:
    bool buscar(const std::string& rota, const std::string& Filtro, bool APorRegistro);
    bool FLeituraFalhou = false;
};
