// Helpers of the NF-e tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string lerArquivoTeste(const std::string& nome)
{
    std::ifstream in(std::string(QUORVEL_TEST_DATA) + "/data/" + nome, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
