// INI files (settings, the server's credentials): the parser and the writer.
// Promise: any bytes parse without an exception; what is written reads back to the same
// sections, keys and values; every listed key is found by its own name.
#include "apoio_fuzz.h"

#include <ini_file.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        const qv::IniFile ini = qv::IniFile::parse(fuzz::Texto(dados, tamanho));
        const qv::IniFile relido = qv::IniFile::parse(ini.toBytes());
        fuzz::Exigir(relido.sections() == ini.sections(), "as seções não voltam iguais");
        for (const std::string& secao : ini.sections()) {
            fuzz::Exigir(relido.keys(secao) == ini.keys(secao), "as chaves não voltam iguais: " + secao);
            for (const std::string& chave : ini.keys(secao)) {
                fuzz::Exigir(ini.hasKey(secao, chave), "chave listada e não encontrada: " + chave);
                fuzz::Exigir(relido.value(secao, chave) == ini.value(secao, chave), "o valor não volta igual: " + chave);
            }
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
