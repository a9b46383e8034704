// Value forms of the document dump (DespejarNFSe): texts with line breaks as \n, numbers with up to
// 15 significant digits and a point, dates as yyyy-mm-ddThh:nn:ss.
#pragma once

#include "datetime.h"

#include <string>

namespace nfse {

std::string TextoDespejo(const std::string& s);
std::string NumeroDespejo(double v);
std::string DataDespejo(TDateTime d);

} // namespace nfse
