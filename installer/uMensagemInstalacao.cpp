#include "uMensagemInstalacao.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "appended_payload.h"
#include "zip_extract.h"

namespace fs = std::filesystem;

namespace {

const char* const kBaixeNovamente = "baixe o instalador novamente e execute-o outra vez.";

} // namespace

std::string MensagemErroSistema(int erro, const fs::path& caminho, const fs::path& pasta)
{
    const std::string onde = caminho.empty() ? pasta.string() : caminho.string();
    switch (erro) {
    case ENOSPC:
    case EDQUOT:
        return "não há espaço livre em disco para gravar em " + pasta.string() +
               ": libere espaço em disco e execute o instalador novamente.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "sem permissão para gravar em " + onde +
               ": peça a quem administra o computador a permissão de gravar nessa pasta e execute o "
               "instalador novamente.";
    case ENOTDIR:
    case EEXIST:
    case EISDIR:
        return "não foi possível gravar em " + onde + ": um arquivo ocupa o lugar de uma pasta (ou uma pasta o "
               "de um arquivo); remova-o e execute o instalador novamente.";
    case EBUSY:
    case ETXTBSY:
        return "não foi possível gravar em " + onde +
               ": o arquivo está em uso; feche os programas e execute o instalador novamente.";
    case EIO:
        return "erro de leitura ou gravação no disco ao gravar em " + onde +
               ": verifique o disco e execute o instalador novamente.";
    default:
        return "não foi possível gravar em " + onde + " (erro do sistema " + std::to_string(erro) +
               "): execute o instalador novamente.";
    }
}

EPastaNaoCriada::EPastaNaoCriada(std::error_code erro, fs::path pasta, fs::path recusou)
    : std::system_error(erro, "não foi possível criar " + pasta.string() + " em " + recusou.string()),
      pasta_(std::move(pasta)),
      recusou_(std::move(recusou))
{
}

void CriarPastaInstalacao(const fs::path& pasta)
{
    std::error_code ec;
    fs::create_directories(pasta, ec);
    if (!ec) return;
    // The nearest path that exists is what refused the next folder down: a folder that may not
    // be written, or a file in the place of a folder.
    fs::path recusou = pasta;
    std::error_code ignorado;
    while (!recusou.empty() && recusou != recusou.root_path() && !fs::exists(recusou, ignorado))
        recusou = recusou.parent_path();
    throw EPastaNaoCriada(ec, pasta, recusou.empty() ? pasta : recusou);
}

std::string MensagemFalhaInstalacao(const std::exception& e, const fs::path& pasta)
{
    if (auto* f = dynamic_cast<const EFalhaInstalacao*>(&e)) return f->what();
    if (auto* c = dynamic_cast<const EPastaNaoCriada*>(&e))
        return "não foi possível criar a pasta " + c->pasta().string() + ": " +
               MensagemErroSistema(c->code().value(), c->recusou(), c->pasta());
    if (auto* p = dynamic_cast<const qv::PayloadError*>(&e)) {
        switch (p->kind()) {
        case qv::PayloadError::Kind::Missing:
            return std::string("o instalador não traz o pacote de instalação (o arquivo está incompleto): ") +
                   kBaixeNovamente;
        case qv::PayloadError::Kind::Damaged:
            return std::string("o pacote de instalação está danificado: ") + kBaixeNovamente;
        case qv::PayloadError::Kind::Unreadable:
            return std::string("não foi possível ler o instalador: ") + kBaixeNovamente;
        }
    }
    if (auto* z = dynamic_cast<const qv::ZipError*>(&e)) {
        const std::string entrada = z->entry().empty() ? std::string() : " (" + z->entry() + ")";
        switch (z->kind()) {
        case qv::ZipError::Kind::Damaged:
            return "o pacote de instalação está danificado" + entrada + ": " + kBaixeNovamente;
        case qv::ZipError::Kind::Refused:
            return "o pacote de instalação traz um arquivo que não pode ser instalado" + entrada + ": " +
                   kBaixeNovamente;
        case qv::ZipError::Kind::TooLarge:
            return "o pacote de instalação passa do tamanho que uma instalação pode ocupar" + entrada + ": " +
                   kBaixeNovamente;
        case qv::ZipError::Kind::System:
            return MensagemErroSistema(z->systemError(), z->entry().empty() ? fs::path() : pasta / z->entry(), pasta);
        }
    }
    if (auto* f = dynamic_cast<const fs::filesystem_error*>(&e))
        return MensagemErroSistema(f->code().value(), f->path1(), pasta);
    if (auto* s = dynamic_cast<const std::system_error*>(&e)) {
        if (s->code().category() == std::generic_category() || s->code().category() == std::system_category())
            return MensagemErroSistema(s->code().value(), fs::path(), pasta);
    }
    return "não foi possível concluir a instalação em " + pasta.string() + ": execute o instalador novamente; "
           "se a falha continuar, " + kBaixeNovamente;
}
