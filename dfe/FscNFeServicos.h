// The built-in services tables of the fiscal documents (INI texts, CR LF line ends), by
// resource name. A file of the same name with ".ini" in the data folder (or beside the program)
// replaces a table; see TWebServicesConf::LerParams.
#pragma once

#include <string_view>

namespace nfe {

// The table named "FscNFeServicos"; an empty text for any other name.
std::string_view RecursoServicos(std::string_view nome);

// The NF-e/NFC-e services table: dados/FscNFeServicos.ini, compiled in at build time.
std::string_view TextoServicosNFe();

} // namespace nfe
