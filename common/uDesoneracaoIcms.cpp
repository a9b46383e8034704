/*
 * Adds up the relief base from amounts rounded to cents, then lets the situation code decide
 * whether the ICMS charged is deducted.
 */
#include "uDesoneracaoIcms.h"

#include "decimal.h"

Currency BaseDesoneracaoIcms(Currency valorOperacao, Currency valorIpi, bool consumidorFinal)
{
    return qv::roundCents(valorOperacao) + (consumidorFinal ? qv::roundCents(valorIpi) : Currency());
}

Currency IcmsDesonerado(std::string_view cst, Currency base, Currency aliquota, Currency icmsCobrado)
{
    if (!(aliquota > Currency()) || !(base > Currency()))
        return Currency();
    const Currency devido = qv::percentOf(base, aliquota);
    if (cst == "20" || cst == "70" || cst == "90") {
        const Currency cobrado = qv::roundCents(icmsCobrado);
        // With 18.00 owed and 12.00 charged the relief is 6.00; with 20.00 charged it is zero.
        return devido > cobrado ? devido - cobrado : Currency();
    }
    if (cst == "30" || cst == "40" || cst == "41" || cst == "50")
        return devido;
    return Currency();
}
