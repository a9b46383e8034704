#include "uPacoteInstalador.h"


namespace fs = std::filesystem;

void TPacoteInstalador::Anexar(const fs::path& programa, const fs::path& zip, const fs::path& saida)
{
    qv::appendPayload(programa, zip, saida);
}

void TPacoteInstalador::Salvar(const fs::path& executavel, const fs::path& destino)
{
    qv::extractPayload(executavel, destino);
}
