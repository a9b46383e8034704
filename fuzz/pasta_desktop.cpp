// The desktop folder named by a user-dirs file (where the installer writes the shortcuts).
// Promise: any text reads without an exception; a folder found is absolute, or the home folder
// itself or a path below it.
#include "apoio_fuzz.h"

#include <paths.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::filesystem::path casa("/home/fuzz");
    try {
        const auto pasta = qv::paths::desktopFromUserDirs(fuzz::Texto(dados, tamanho), casa);
        if (pasta) {
            const std::string p = pasta->string();
            fuzz::Exigir(!p.empty() && p.front() == '/', "pasta não absoluta: " + p);
            fuzz::Exigir(p.find('\0') == std::string::npos, "pasta com NUL");
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
