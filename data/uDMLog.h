// TDmLog: the server's change log of records. Slot 1 receives the log rows (table 29, "Log"),
// slot 2 the stored JSON image of one change (table 162, "LogSistemaJson").
#pragma once

#include <string>

#include "uDMBase.h"

class TDmLog : public TDmBase {
    Q_OBJECT
public:
    explicit TDmLog(QObject* parent = nullptr);
    ~TDmLog() override;
    // "Log/" + Filtro into slot 1: "id=<ref>&tabela=<table>" (one record's history) or
    // "acao=excluir&tabela=<table>&datai=<date>&dataf=<date>" (a table's deletions).
    bool Buscar(const std::string& Filtro);
    // "LogSistemaJson/" + Filtro ("id=<log row>") into slot 2.
    bool LogSistemaJson(const std::string& Filtro);
};

// The module's instance most recently created (nullptr when it is gone).
extern TDmLog* DmLog;
