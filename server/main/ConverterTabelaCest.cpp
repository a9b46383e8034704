// ConverterTabelaCest: the national CEST table turned into the stand-in's CEST list.
//
//   ConverterTabelaCest <Tabela_CEST.csv> <server/dados/cest.csv>
//
// `scripts/converter-cest` runs it on the shared fixture; see cest_official.h for the layouts.
#include <exception>
#include <iostream>

#include "atomic_file.h"
#include "cest_official.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Uso: ConverterTabelaCest <Tabela_CEST.csv> <cest.csv>\n";
        return 2;
    }
    try {
        const std::string list = qv::server::cestListFromOfficialTable(qv::readWholeFile(argv[1]));
        qv::writeFileAtomically(argv[2], list);
        std::size_t rows = 0;
        for (char c : list) rows += c == '\n';
        std::cout << argv[2] << ": " << (rows > 0 ? rows - 1 : 0) << " códigos CEST\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Não foi possível converter a tabela CEST: " << e.what() << "\n";
        return 1;
    }
}
