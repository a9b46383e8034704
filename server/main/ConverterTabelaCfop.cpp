// ConverterTabelaCfop: the official CFOP table turned into the stand-in's operation list.
//
//   ConverterTabelaCfop <Tabela_CFOP.csv> <server/dados/operacao.csv>
//
// `scripts/converter-cfop` runs it on the shared fixture; see cfop_official.h for the layouts.
#include <exception>
#include <iostream>

#include "atomic_file.h"
#include "cfop_official.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Uso: ConverterTabelaCfop <Tabela_CFOP.csv> <operacao.csv>\n";
        return 2;
    }
    try {
        const std::string list = qv::server::cfopListFromOfficialTable(qv::readWholeFile(argv[1]));
        qv::writeFileAtomically(argv[2], list);
        std::size_t rows = 0;
        for (char c : list) rows += c == '\n';
        std::cout << argv[2] << ": " << (rows > 0 ? rows - 1 : 0) << " códigos CFOP\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "Não foi possível converter a tabela CFOP: " << e.what() << "\n";
        return 1;
    }
}
