// The official NCM table in force, as the federal foreign-trade portal offers it for download
// (UTF-8, a byte-order mark, ";" separated, a few heading lines, then the caption row
// "Código;Descrição;Data Início;Data Fim;..." and the rows of every level: chapter "01",
// heading "01.01", subheadings "0101.2" and "0101.21", items "0101.21.00"), turned into the
// stand-in's NCM list (`server/dados/ncm.csv`, "codigo;descricao"): one row per eight-digit item
// in force, its code without dots, its description the heading's and every subheading's above
// it followed by its own, joined by " - " without the leading dashes ("-- Não descafeinado")
// and the closing ":" or "." of the levels above. A description holding ";" or a quote is
// written quoted, the way the table itself writes it.
#pragma once

#include <string>
#include <string_view>

namespace qv::server {

std::string ncmListFromOfficialTable(std::string_view table);

} // namespace qv::server
