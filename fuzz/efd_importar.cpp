// EFD-Contribuições files: the line reader, the field conversions and every record's reader.
// Promise: a file that cannot be read raises EFscSpedPCImportarErro naming its line and leaves
// the tree as it was; nothing else escapes. A file that was read can be written again from the
// tree (its item records still in their compact form or kept as their lines), or the writer
// refuses it with a message.
#include "apoio_fuzz.h"

#include <efd_importar.h>

#include <fstream>

namespace {

// What a file adds to a fresh tree, in a few counts.
std::size_t Lidos(const TFscSPEDPisCofins& sped)
{
    return std::size_t(sped.Bloco_0.Registro0001->Registro0140.Count()) +
           std::size_t(sped.Bloco_A.RegistroA001->RegistroA010.Count()) +
           std::size_t(sped.Bloco_C.RegistroC001->RegistroC010.Count()) +
           std::size_t(sped.Bloco_D.RegistroD001->RegistroD010.Count()) +
           std::size_t(sped.Bloco_F.RegistroF001->RegistroF010.Count()) +
           std::size_t(sped.Bloco_M.RegistroM001->RegistroM200.RegistroM210.Count());
}

// A few records of each block reach every reader; inputs the size of a whole file would only
// make each run slower.
constexpr std::size_t kTamanhoMaximo = 4096;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::LimitarTamanho(argc, argv, kTamanhoMaximo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho > kTamanhoMaximo) return 0;   // an older corpus may still hold longer inputs
    const std::string arquivo = (fuzz::Pasta().Raiz() / "efd.txt").string();
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    TFscSPEDPisCofins sped;
    TFscSpedPCImportar importador;
    importador.FscSpedPisCofins = &sped;
    importador.Arquivo = arquivo;
    try {
        importador.Importar();
    } catch (const EFscSpedPCImportarErro&) {
        fuzz::Exigir(Lidos(sped) == 0, "um arquivo recusado deixou registros na árvore");
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
        sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
        sped.SetArquivo((fuzz::Pasta().Raiz() / "efd_gravado.txt").string());
        sped.SaveFileTXT();
    } catch (const std::runtime_error&) {
        // A tree read from any file may lack what the writer demands (period, file name, parent
        // records), which it refuses with a message; a fault of its own (an index outside a
        // list, a bad cast) is a logic error and breaks the promise.
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
