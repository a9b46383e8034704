// Joining the EFD-Contribuições files of a head office and a branch into one file: the input is
// the head office's file, a line "|----|" and the branch's (no such line: the head office alone).
// Seeded with the tests' head office and branches, joined so.
// Promise: a file that cannot be read or joined is refused with a message (EFscException, or the
// writer's std::runtime_error) and leaves the earlier unified file untouched; a join that ends
// writes a file that begins with the head office's opening record.
#include "apoio_fuzz.h"

#include <atomic_file.h>
#include <efd_unificar.h>

#include <fstream>
#include <string>

namespace {

constexpr std::size_t kTamanhoMaximo = 8192;
constexpr std::string_view kSeparador = "|----|\n";

// Without the flush to disk of an atomic write: thousands of inputs a second.
void Gravar(const std::filesystem::path& arquivo, std::string_view bytes)
{
    std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) fuzz::Falhar("não foi possível gravar a entrada em " + arquivo.string());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::LimitarTamanho(argc, argv, kTamanhoMaximo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho > kTamanhoMaximo) return 0;
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    const std::size_t corte = texto.find(kSeparador);
    const auto pasta = fuzz::Pasta().Raiz();
    const std::string matriz = (pasta / "matriz.txt").string(), filial = (pasta / "filial.txt").string(),
                      destino = (pasta / "unificado.txt").string();
    Gravar(matriz, texto.substr(0, corte));
    Gravar(destino, "anterior");
    TUnificarSpedContribuicoes u;
    try {
        u.CarregarMatriz(matriz);
        if (corte != std::string_view::npos) {
            Gravar(filial, texto.substr(corte + kSeparador.size()));
            u.CarregarFilial(filial);
        }
        u.Gerar(destino);
    } catch (const std::runtime_error& e) {
        fuzz::Exigir(*e.what() != '\0', "recusa sem motivo");
        fuzz::Exigir(qv::readWholeFile(destino) == "anterior", std::string("uma junção recusada gravou o arquivo: ") + e.what());
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(qv::readWholeFile(destino).rfind("|0000|", 0) == 0, "arquivo unificado sem o registro 0000 no início");
    return 0;
}
