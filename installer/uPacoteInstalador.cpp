#include "uPacoteInstalador.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

void TPacoteInstalador::Anexar(const fs::path& programa, const fs::path& zip, const fs::path& saida)
{
    qv::appendPayload(programa, zip, saida);
}

void TPacoteInstalador::Salvar(const fs::path& executavel, const fs::path& destino)
{
    try {
        qv::extractPayload(executavel, destino);
    } catch (const qv::PayloadError& e) {
        switch (e.kind()) {
        case qv::PayloadError::Kind::Missing: throw std::runtime_error("o instalador não traz o pacote de instalação");
        case qv::PayloadError::Kind::Damaged:
            throw std::runtime_error(std::string("o pacote de instalação está danificado (") + e.what() + ")");
        case qv::PayloadError::Kind::Unreadable:
            throw std::runtime_error(std::string("não foi possível ler o instalador: ") + e.what());
        }
        throw;
    }
}
