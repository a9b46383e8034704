/*
 * Maps the stored environment text to the enum after trimming and ASCII upper-casing, so " h "
 * reads as homologation.
 */
#include "uAmbienteFiscal.h"

#include "text.h"

TAmbienteFiscal LerAmbienteFiscal(std::string_view texto)
{
    const std::string t = qv::toUpperAscii(qv::trim(texto));
    if (t == "P" || t == "1")
        return TAmbienteFiscal::afProducao;
    if (t == "H" || t == "2")
        return TAmbienteFiscal::afHomologacao;
    return TAmbienteFiscal::afDesconhecido;
}
