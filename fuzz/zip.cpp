// Zip extraction (downloads, the installer's payload).
// Promise: a missing, damaged or refused archive raises ZipError; nothing is ever written
// outside the destination folder, and every path reported lies inside it.
#include "apoio_fuzz.h"

#include <zip_extract.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Every path below the folder (links not followed).
std::size_t Conteudo(const fs::path& pasta)
{
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(pasta, fs::directory_options::none, ec), fim; !ec && it != fim;
         it.increment(ec))
        ++n;
    return n;
}

bool Dentro(const fs::path& caminho, const fs::path& pasta)
{
    const fs::path c = caminho.lexically_normal();
    auto [a, b] = std::mismatch(pasta.begin(), pasta.end(), c.begin(), c.end());
    return a == pasta.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    // <raiz>/zip/arquivo.zip, <raiz>/zip/vizinha/ (must stay empty), <raiz>/zip/destino/...
    const fs::path base = fuzz::Pasta().Raiz() / "zip";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base / "vizinha");
    const fs::path arquivo = base / "arquivo.zip";
    const fs::path destino = (base / "destino" / "dentro").lexically_normal();
    {
        std::ofstream f(arquivo, std::ios::binary);
        f.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    try {
        for (const fs::path& p : qv::extractZip(arquivo, destino))
            fuzz::Exigir(Dentro(p, destino), "caminho fora do destino: " + p.string());
    } catch (const qv::ZipError&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    // Outside the destination: only the archive, the neighbour folder and the destination's parent.
    fuzz::Exigir(Conteudo(base / "vizinha") == 0, "arquivo gravado fora do destino");
    std::size_t fora = 0;
    for (const auto& e : fs::directory_iterator(base)) fora += e.path().filename() != "destino";
    fuzz::Exigir(fora == 2, "arquivo gravado fora do destino");
    std::size_t irmaos = 0;
    for (const auto& e : fs::directory_iterator(base / "destino", ec)) irmaos += e.path().filename() != "dentro";
    fuzz::Exigir(irmaos == 0, "arquivo gravado ao lado do destino");
    return 0;
}
