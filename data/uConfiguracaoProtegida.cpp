/*
 * Creates the user's settings file when missing and sets its mode through the open descriptor, so
 * the file changed is the one opened.
 */
#include "uConfiguracaoProtegida.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "uFuncoesApoio.h"

namespace fs = std::filesystem;

fs::path ProtegerConfiguracaoUsuario()
{
    const fs::path pasta = TFuncoesApoio::CriarPastaUsuario();
    const fs::path arquivo = pasta / "Configuracao.ini";
    // No truncation: an existing file keeps what it holds.
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Configuracao.ini: " + arquivo.string());
    // The mode given to open counts only for a new file; this corrects an existing one too.
    const int r = ::fchmod(fd, 0600);
    // Kept before close, which may overwrite errno.
    const int erro = errno;
    ::close(fd);
    if (r != 0) throw std::system_error(erro, std::generic_category(), "Configuracao.ini: " + arquivo.string());
    return arquivo;
}
