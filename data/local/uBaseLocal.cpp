#include "uBaseLocal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<TBaseLocal*> baseAtual{nullptr};
// Once copied into the base, a log that a long read made large is cut back to this size (bytes)
// when it starts again, instead of keeping its largest size on the disk.
constexpr const char* kLimiteLog = "PRAGMA journal_size_limit = 4194304";
}

TBaseLocal* GetBaseLocal() { return baseAtual.load(); }
void DefinirBaseLocal(TBaseLocal* base) { baseAtual.store(base); }

TBaseLocal::TBaseLocal(std::filesystem::path pasta, std::int32_t refCliente)
    : pasta_(std::move(pasta)), arquivo_(pasta_ / NomeArquivo(refCliente)), refCliente_(refCliente)
{
}

std::string TBaseLocal::NomeArquivo(std::int32_t refCliente)
{
    return "DadosLocal_" + std::to_string(refCliente) + ".db";
}

void RestringirAoDono(const std::filesystem::path& arquivo)
{
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        const std::filesystem::path p(arquivo.string() + sufixo);
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
    }
}

void TBaseLocal::CriarBancoDadosLocal()
{
    std::filesystem::create_directories(pasta_);
    const bool nova = !std::filesystem::exists(arquivo_);
    if (nova) {
        // Made owner-only before SQLite opens it: its log and shared-memory files take its mode.
        const int fd = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
    RestringirAoDono(arquivo_);
    auto db = std::make_unique<qv::SqliteDatabase>(arquivo_, qv::SqliteDatabase::Mode::ReadWriteCreate);
    db->enableWal();
    // A committed sale must survive a power cut, not only a crash of the program.
    db->execute("PRAGMA synchronous = FULL");
    db->execute(kLimiteLog);
    if (nova || !db->tableExists("VersaoTabela"))
        db->execute("CREATE TABLE IF NOT EXISTS \"VersaoTabela\" (referencia INTEGER PRIMARY KEY, "
                    "tabela STRING (20), ultimaAtualizacao DATETIME, VersaoDB STRING (20))");
    RestringirAoDono(arquivo_);
    conexao_ = std::move(db);
}

qv::SqliteDatabase& TBaseLocal::Conexao()
{
    if (!conexao_) throw std::logic_error("Base local não aberta: " + arquivo_.string());
    return *conexao_;
}

std::unique_ptr<qv::SqliteDatabase> TBaseLocal::NovaConexao() const
{
    auto db = std::make_unique<qv::SqliteDatabase>(arquivo_, qv::SqliteDatabase::Mode::ReadWrite);
    db->setBusyTimeout(5000);
    db->execute("PRAGMA synchronous = FULL");
    db->execute(kLimiteLog);
    return db;
}
