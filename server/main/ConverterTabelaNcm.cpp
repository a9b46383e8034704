// ConverterTabelaNcm: the official NCM table in force turned into the stand-in's NCM list.
//
//   ConverterTabelaNcm <Tabela_NCM_Vigente.csv> <server/dados/ncm.csv>
//
// `scripts/converter-ncm` runs it on the shared fixture; see ncm_official.h for the layouts.
#include <exception>
#include <iostream>

#include "atomic_file.h"
#include "ncm_official.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Uso: ConverterTabelaNcm <Tabela_NCM_Vigente.csv> <ncm.csv>\n";
        return 2;
    }
    try {
        const std::string list = qv::server::ncmListFromOfficialTable(qv::readWholeFile(argv[1]));
        qv::writeFileAtomically(argv[2], list);
        std::size_t rows = 0;
        for (char c : list) rows += c == '\n';
        std::cout << argv[2] << ": " << (rows > 0 ? rows - 1 : 0) << " códigos NCM\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Não foi possível converter a tabela NCM: " << e.what() << "\n";
        return 1;
    }
}
