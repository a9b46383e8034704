/*
 * Fetches change-log rows and JSON images through the inherited Buscar01, and keeps DmLog pointing
 * at the newest living instance.
 */
#include "uDMLog.h"

TDmLog* DmLog = nullptr;

TDmLog::TDmLog(QObject* parent) : TDmBase("", parent) { DmLog = this; }

TDmLog::~TDmLog()
{
    if (DmLog == this) DmLog = nullptr;
}

bool TDmLog::Buscar(const std::string& Filtro) { return Buscar01(1, 29, "Log/" + Filtro, {}, {}, true, true); }

bool TDmLog::LogSistemaJson(const std::string& Filtro)
{
    return Buscar01(2, 162, "LogSistemaJson/" + Filtro, {}, {}, true, true);
}
