// Small conversions the record tabs share at the screen boundary: calendar dates between the
// date inputs and TDateTime, amounts shown with two decimals in the pt-BR form.
#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "currency.h"
#include "datetime.h"
#include "uFuncoesApoio.h"

inline QDate ParaQDate(TDateTime d)
{
    const qv::DateParts p = qv::decodeDate(d);
    return QDate(p.year, p.month, p.day);
}

inline TDateTime DeQDate(const QDate& d) { return qv::encodeDate(d.year(), d.month(), d.day()); }

inline std::string Dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
