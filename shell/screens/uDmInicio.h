// TDmInicio: the start page's dashboard ("Adm" service). The server answers rows of
// Descricao (a key) and Valor; the client adds the values of each key.
#pragma once

#include <string>

#include "uDMBase.h"

class TDmInicio : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaDashBoard = 85;   // "DashBoard"

    explicit TDmInicio(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "dashboard/" + filter into slot 1; asynchronous with a success callback.
    bool BuscarDashBoard(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca);
    // The sum of Valor over the rows whose Descricao equals the key exactly; 0 without rows.
    double RetornoDashBoard(const std::string& Chave);
    // False when the server could not make the key's total (a row of it without a value): the
    // records it adds up pass what an amount holds.
    bool ValorMostrado(const std::string& Chave);
    // The server's note naming the totals it could not make ("" when it made them all).
    std::string AvisoDashBoard();
};
