// Inputs of the readers' refusal tables: a real document with one field changed, and a large
// file that takes no room on the disk.
#pragma once

#include <gtest/gtest.h>

#include "atomic_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace qv::teste {

// `texto` with its first `de` replaced by `para`; a `de` it does not hold fails the test.
inline std::string Trocado(std::string texto, const std::string& de, const std::string& para)
{
    const std::size_t em = texto.find(de);
    EXPECT_NE(em, std::string::npos) << de;
    return em == std::string::npos ? texto : texto.replace(em, de.size(), para);
}

// A sparse file of `tamanho` bytes that begins with `inicio` (the rest reads as zero bytes):
// a reader that read it whole would hold all of it, the disk holds almost nothing.
inline std::filesystem::path ArquivoEsparso(const std::filesystem::path& arquivo, std::uintmax_t tamanho,
                                            const std::string& inicio = {})
{
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << inicio;
    std::filesystem::resize_file(arquivo, tamanho);
    return arquivo;
}

// The rows of a document loader's refusals by size, against the XML layer's limit (64 MB): a
// file of 1 GiB and one a byte over the limit, both sparse files beginning with `inicio` in
// `pasta`. `carregar(path)` must raise FileTooLargeError naming the file, its size and the
// limit; `intacto()` says whether what the loader held before is still there.
template <class Carregar, class Intacto>
void ConferirRecusasPorTamanho(const std::filesystem::path& pasta, const std::string& inicio, Carregar carregar,
                               Intacto intacto)
{
    const struct {
        const char* nome;
        std::uintmax_t tamanho;
        const char* mensagem;
    } grandes[] = {
        {"enorme.xml", std::uintmax_t(1) << 30, " tem 1024 MB e passa do limite de 64 MB"},
        {"por_um_byte.xml", (std::uintmax_t(64) << 20) + 1, " tem 64,1 MB e passa do limite de 64 MB"},
    };
    for (const auto& g : grandes) {
        SCOPED_TRACE(g.nome);
        const std::filesystem::path arquivo = ArquivoEsparso(pasta / g.nome, g.tamanho, inicio);
        try {
            carregar(arquivo);
            ADD_FAILURE() << "lido sem recusa";
        } catch (const qv::FileTooLargeError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("O arquivo " + arquivo.string() + g.mensagem, 0), 0u) << e.what();
        }
        EXPECT_TRUE(intacto());
    }
}

} // namespace qv::teste
