// EFD-Contribuições files: the line reader, the field conversions and every record's reader.
// Promise: a file that cannot be read raises EFscSpedPCImportarErro naming its line and leaves
// the tree as it was; nothing else escapes.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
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
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
