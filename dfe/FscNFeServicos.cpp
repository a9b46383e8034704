/*
 * Answers one resource name, matched exactly and case-sensitively, with TextoServicosNFe.
 */
#include "FscNFeServicos.h"

namespace nfe {

std::string_view RecursoServicos(std::string_view nome)
{
    return nome == "FscNFeServicos" ? TextoServicosNFe() : std::string_view();
}

} // namespace nfe
