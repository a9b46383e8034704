#include "uPacoteInstalador.h"

#include "atomic_file.h"
#include "hash.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarca = "QVPACOTE";
constexpr std::size_t kTamanhoResumo = 32;

void gravarNumero(std::string& saida, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) saida += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t lerNumero(const char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The file descriptor of a file opened for reading, closed at the end of the scope.
class ArquivoAberto {
public:
    explicit ArquivoAberto(const fs::path& arquivo) : fd_(::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw std::runtime_error("não foi possível ler " + arquivo.string() + ": " + std::strerror(errno));
    }
    ~ArquivoAberto() { ::close(fd_); }
    ArquivoAberto(const ArquivoAberto&) = delete;
    ArquivoAberto& operator=(const ArquivoAberto&) = delete;

    std::uint64_t Tamanho() const
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw std::runtime_error(std::string("não foi possível ler o instalador: ") + std::strerror(errno));
        return static_cast<std::uint64_t>(st.st_size);
    }
    // Reads exactly `tamanho` bytes at `posicao`.
    std::string Ler(std::uint64_t posicao, std::size_t tamanho) const
    {
        std::string bytes(tamanho, '\0');
        std::size_t lidos = 0;
        while (lidos < tamanho) {
            ssize_t n = ::pread(fd_, bytes.data() + lidos, tamanho - lidos, static_cast<off_t>(posicao + lidos));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::runtime_error(std::string("não foi possível ler o instalador: ") + std::strerror(errno));
            if (n == 0) throw std::runtime_error("o pacote de instalação está incompleto");
            lidos += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    int fd_;
};

} // namespace

void TPacoteInstalador::Anexar(const fs::path& programa, const fs::path& zip, const fs::path& saida)
{
    std::string bytes = qv::readWholeFile(programa);
    const std::string pacote = qv::readWholeFile(zip);
    const std::uint64_t posicao = bytes.size();
    bytes += pacote;
    bytes += kMarca;
    gravarNumero(bytes, posicao);
    gravarNumero(bytes, pacote.size());
    bytes += qv::digest(qv::HashAlgorithm::Sha256, pacote);
    bytes += kMarca;
    qv::writeFileAtomically(saida, bytes);
    if (::chmod(saida.c_str(), 0755) != 0)
        throw std::runtime_error("não foi possível tornar " + saida.string() + " executável: " + std::strerror(errno));
}

void TPacoteInstalador::Salvar(const fs::path& executavel, const fs::path& destino)
{
    ArquivoAberto arquivo(executavel);
    const std::uint64_t tamanho = arquivo.Tamanho();
    if (tamanho < TamanhoRodape) throw std::runtime_error("o instalador não traz o pacote de instalação");
    const std::string rodape = arquivo.Ler(tamanho - TamanhoRodape, TamanhoRodape);
    if (std::string_view(rodape).substr(0, kMarca.size()) != kMarca ||
        std::string_view(rodape).substr(TamanhoRodape - kMarca.size()) != kMarca)
        throw std::runtime_error("o instalador não traz o pacote de instalação");
    const std::uint64_t posicao = lerNumero(rodape.data() + 8);
    const std::uint64_t tamanhoPacote = lerNumero(rodape.data() + 16);
    const std::uint64_t fimPacote = tamanho - TamanhoRodape;
    if (posicao > fimPacote || tamanhoPacote != fimPacote - posicao)
        throw std::runtime_error("o pacote de instalação está danificado (tamanhos não conferem)");
    const std::string pacote = arquivo.Ler(posicao, static_cast<std::size_t>(tamanhoPacote));
    if (qv::digest(qv::HashAlgorithm::Sha256, pacote) != rodape.substr(24, kTamanhoResumo))
        throw std::runtime_error("o pacote de instalação está danificado (resumo não confere)");
    qv::writeFileAtomically(destino, pacote);
}
