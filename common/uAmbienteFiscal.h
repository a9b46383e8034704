// The fiscal environment (production or homologation) as the own company and the invoices store
// it. The own-company screen writes "P"/"H"; invoices and older rows carry the layout's "1"/"2".
// Server and client read it here, so that both spellings mean the same everywhere.
#pragma once

#include <string_view>

enum class TAmbienteFiscal { afDesconhecido, afProducao, afHomologacao };

// "P" or "1": production; "H" or "2": homologation (letters in either case, blanks around ignored);
// anything else, the empty text included, is unknown.
TAmbienteFiscal LerAmbienteFiscal(std::string_view texto);
