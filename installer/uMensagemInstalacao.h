// The installer's failures as the shop reads them: in Portuguese, saying what failed and what to
// do about it ("baixe o instalador novamente", "libere espaço em disco", "sem permissão para
// gravar em ..."). The technical text of the failure goes to the local log, not to the user.
#pragma once

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

// A failure whose text is already the one the user reads.
class EFalhaInstalacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text shown for a failure of the installation into `pasta`: the payload (qv::PayloadError),
// the archive (qv::ZipError, its entries named under `pasta`), the system (std::system_error,
// std::filesystem::filesystem_error) or an EFalhaInstalacao as it is; any other failure gets a
// general text.
std::string MensagemFalhaInstalacao(const std::exception& e, const std::filesystem::path& pasta);

// The text for a system error number met while writing `caminho` (in the install folder `pasta`).
std::string MensagemErroSistema(int erro, const std::filesystem::path& caminho, const std::filesystem::path& pasta);
