// The installer's failures as the shop reads them: in Portuguese, saying what failed and what to
// do about it ("baixe o instalador novamente", "libere espaço em disco", "sem permissão para
// gravar em ..."). The technical text of the failure goes to the local log, not to the user.
#pragma once

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A failure whose text is already the one the user reads.
class EFalhaInstalacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The install folder could not be made: `pasta` is the folder wanted and `recusou` the existing
// folder above it where making the next folder failed with `erro`.
class EPastaNaoCriada : public std::system_error {
public:
    EPastaNaoCriada(std::error_code erro, std::filesystem::path pasta, std::filesystem::path recusou);
    const std::filesystem::path& pasta() const { return pasta_; }
    const std::filesystem::path& recusou() const { return recusou_; }

private:
    std::filesystem::path pasta_;
    std::filesystem::path recusou_;
};

// Makes the install folder and the missing folders above it; throws EPastaNaoCriada when it
// cannot (an existing folder is left as it is).
void CriarPastaInstalacao(const std::filesystem::path& pasta);

// The text shown for a failure of the installation into `pasta`: the payload (qv::PayloadError),
// the archive (qv::ZipError, its entries named under `pasta`), the system (std::system_error,
// std::filesystem::filesystem_error), an install folder that could not be made (EPastaNaoCriada)
// or an EFalhaInstalacao as it is; any other failure gets a general text.
std::string MensagemFalhaInstalacao(const std::exception& e, const std::filesystem::path& pasta);

// The text for a system error number met while writing `caminho` (in the install folder `pasta`).
std::string MensagemErroSistema(int erro, const std::filesystem::path& caminho, const std::filesystem::path& pasta);
