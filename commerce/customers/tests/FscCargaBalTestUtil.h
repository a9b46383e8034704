// Shared helpers of the scale load-file tests: a temporary folder and file reading.
#pragma once

#include "FscCargaBal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

// A test keeps one of these alive while it works with its files; the destructor removes the folder
// with everything in it.
class PastaTemporaria {
public:
    PastaTemporaria()
    {
        // The process id separates test programs running at once, and the counter separates
        // folders within one program: the first ends in _0, the second in _1.
        static int n = 0;
        caminho = std::filesystem::temp_directory_path() /
                  ("fsccargabal_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        // Process ids are reused, so a folder left by an earlier run may still hold files that
        // would mislead the test.
        std::filesystem::remove_all(caminho);
        std::filesystem::create_directories(caminho);
    }
    ~PastaTemporaria() { std::filesystem::remove_all(caminho); }
    std::string str() const { return caminho.string(); }
    std::filesystem::path caminho;
};

inline std::string LerArquivo(const std::filesystem::path& p)
{
    // Binary mode keeps the CR LF pairs exactly as stored, which Linhas relies on.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a file that must end every line with CR LF.
inline std::vector<std::string> Linhas(const std::filesystem::path& p)
{
    const std::string bytes = LerArquivo(p);
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto fim = bytes.find("\r\n", i);
        if (fim == std::string::npos) {
            // "A\r\n\r\nB" gives "A", "" and "B" and fails the test for the last; an empty file
            // gives no lines and no failure.
            ADD_FAILURE() << p << ": last line without CR LF";
            r.push_back(bytes.substr(i));
            break;
        }
        r.push_back(bytes.substr(i, fim - i));
        i = fim + 2;
    }
    return r;
}

inline std::vector<std::string> NomesGerados(const TFscCargaBal& bal)
{
    std::vector<std::string> r;
    for (const auto& c : bal.ArquivosGerados()) r.push_back(std::filesystem::path(c).filename().string());
    return r;
}
