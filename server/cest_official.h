// The national CEST table (the codes of the goods under ICMS tax substitution, with the NCM/SH
// positions each is listed for), as the shared fixtures hold it: UTF-8, ";" separated with CSV
// quoting, the caption row "CEST;Segmento;NCM/SH;Descrição", then one row per code: seven digits,
// the segment, the positions (blank separated, from chapter to eight digits, empty where none
// is listed) and the description. Turned into the stand-in's CEST list (`server/dados/cest.csv`,
// "codigo;descricao;ncm"): one row per code, in the table's order, the positions as listed (only
// digits; anything else in that field is no position and is left out).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::server {

std::string cestListFromOfficialTable(std::string_view table);

// The positions of a CEST row's NCM field ("3917 39233000") that an eight-digit product NCM
// falls under: the NCM itself or any of its leading parts, of two to seven digits.
std::vector<std::string> ncmPositionsOf(std::string_view productNcm);

} // namespace qv::server
