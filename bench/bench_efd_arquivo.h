// The EFD-Contribuições input of the benchmarks: one establishment's file of March 2024 with
// `documentos` C100 documents of 9 C170 items each (10 lines per document).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// Writes a synthetic file line by line through one small lambda, from the opening records through
// the documents to the closing counts. The same cnpj goes into 0000, 0140 and C010, which ties the
// documents to the establishment named by estab. The content depends only on the arguments, so
// equal arguments give equal bytes.
inline void EscreverArquivoEfdBench(const std::filesystem::path& p, const std::string& cnpj, const std::string& estab,
                                    int documentos)
{
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::string l;
    // The file is opened in binary mode, so the line ending is written out here. l is kept between
    // calls to reuse its memory.
    auto linha = [&](const std::string& s) {
        l = s;
        l += "\r\n";
        std::fwrite(l.data(), 1, l.size(), f);
    };
    linha("|0000|006|0|0||01032024|31032024|LOJA LTDA|" + cnpj + "|SP|3550308||00|2|");
    linha("|0001|0|");
    linha("|0110|1|1|1||");
    linha("|0140|" + estab + "|LOJA LTDA|" + cnpj + "|SP||3550308|||");
    linha("|0990|5|");
    linha("|A001|1|");
    linha("|A990|2|");
    linha("|C001|0|");
    linha("|C010|" + cnpj + "|2|");
    for (int d = 0; d < documentos; ++d) {
        // Days run from 01 to 28 and start again, d = 28 giving 01 once more, and are padded to
        // the two digits the date needs.
        std::string dia = std::to_string(1 + d % 28);
        if (dia.size() < 2) dia.insert(dia.begin(), '0');
        linha("|C100|1|0|CLI" + std::to_string(d % 500) + "|55|00|1|" + std::to_string(d + 1) + "||" + dia + "032024|" +
              dia + "032024|923,70|0|0,00|0,00|923,70|9|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|15,24|70,20|0,00|0,00|");
        for (int i = 0; i < 9; ++i)
            linha("|C170|" + std::to_string(i + 1) + "|ITEM" + std::to_string(i) + "|PRODUTO COM DESCRIÇÃO|" +
                  std::to_string(i + 1) + ",50000|UN|" + std::to_string(10 * (i + 1)) +
                  ",25|0,00|0|000|5102||0,00|0,00|0,00|0,00|0,00|0,00|0|50||0,00|0,00|0,00|01|" +
                  std::to_string(10 * (i + 1)) + ",25|1,6500|||0,17|01|" + std::to_string(10 * (i + 1)) +
                  ",25|7,6000|||0,78||");
    }
    // Ten lines per document plus C001, C010 and this line itself: 1000 documents give 10003.
    linha("|C990|" + std::to_string(3 + 10 * documentos) + "|");
    // These blocks hold nothing but their opening and closing lines, hence the count of 2.
    for (const char* b : {"D", "F", "I", "M", "P", "1"}) {
        linha(std::string("|") + b + "001|1|");
        linha(std::string("|") + b + "990|2|");
    }
    linha("|9001|0|");
    linha("|9990|2|");
    linha("|9999|" + std::to_string(30 + 10 * documentos) + "|");
    std::fclose(f);
}
