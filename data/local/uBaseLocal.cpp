/*
 * Opens, checks and, when it is damaged, rebuilds a client's SQLite file, and turns storage
 * failures into words for the cashier. CriarBancoDadosLocal goes through abrir, runs the quick or
 * the whole check and hands a damaged file to refazer, which moves it aside, opens an empty one
 * and runs the installed rescue. Conexao then lends the connection the object keeps, while
 * NovaConexao opens separate ones. The rescue and the clock are process-wide hooks behind one
 * mutex, so they have to be installed before the opening that needs them. The message functions
 * rest on the error tests, which read SQLite's codes or a system error.
 */
#include "uBaseLocal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "uCensoImplementacoes.h"
#include "uFuncoesApoio.h"

namespace {
// Not an owner: nothing here deletes the base, so the pointer has to be cleared or replaced before
// the object it names is destroyed. The atomic covers the pointer alone, not the use of the object
// behind it.
std::atomic<TBaseLocal*> baseAtual{nullptr};

// Guards the two hooks below. refazer copies them out under it and calls them after its release,
// so a rescue may run long, or install another hook, without a deadlock.
std::mutex travaGanchos;
// A function-local static is built on first use, so a hook installed while other static objects
// are still being made finds it ready.
TResgatarBaseLocal& resgateInstalado()
{
    static TResgatarBaseLocal r;
    return r;
}
std::function<TDateTime()>& relogio()
{
    static std::function<TDateTime()> r;
    return r;
}

// Below this much free space an input/output error of the disk is taken for a full disk.
constexpr std::uintmax_t kPoucoEspacoLivre = 8u * 1024 * 1024;

// "DadosLocal_1_2026-12-19_16-54-00.db" for the moment given.
std::string nomeGuardado(std::int32_t refCliente, TDateTime momento)
{
    const qv::DateParts d = qv::decodeDate(momento);
    const qv::TimeParts t = qv::decodeTime(momento);
    // At most 11 characters of prefix, 11 of client number and 20 of moment with its underscore,
    // 42 in all for a four-digit year. The extension is left to the caller, which may put a
    // counter before it.
    char b[64];
    std::snprintf(b, sizeof b, "DadosLocal_%d_%04d-%02d-%02d_%02d-%02d-%02d", static_cast<int>(refCliente), d.year,
                  d.month, d.day, t.hour, t.minute, t.second);
    return b;
}
// Once copied into the base, a log that a long read made large is cut back to this size (bytes)
// when it starts again, instead of keeping its largest size on the disk.
constexpr const char* kLimiteLog = "PRAGMA journal_size_limit = 4194304";
}

TBaseLocal* GetBaseLocal() { return baseAtual.load(); }
void DefinirBaseLocal(TBaseLocal* base) { baseAtual.store(base); }

// Only works out the paths; the disk is not touched before CriarBancoDadosLocal. arquivo_ is built
// from pasta_ and not from the moved-from parameter, which relies on pasta_ being declared first
// in the class.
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
    // SQLite adds these endings to the whole name, so "DadosLocal_1.db" goes with
    // "DadosLocal_1.db-wal"; the empty one is the base itself. The companions carry the base's own
    // data, so they need the same mode.
    for (const char* sufixo : {"", "-wal", "-shm"}) {
        const std::filesystem::path p(arquivo.string() + sufixo);
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
    }
}

void DefinirResgateBaseLocal(TResgatarBaseLocal resgate)
{
    std::lock_guard l(travaGanchos);
    resgateInstalado() = std::move(resgate);
}

namespace {
// The start-up check of installed implementations: the rescue of the queued sales of a damaged
// base before it is made again.
[[maybe_unused]] const bool kCensoResgate = RegistrarGancho("DefinirResgateBaseLocal", [] {
    std::lock_guard l(travaGanchos);
    return static_cast<bool>(resgateInstalado());
});
} // namespace

void TBaseLocal::DefinirRelogio(std::function<TDateTime()> r)
{
    std::lock_guard l(travaGanchos);
    relogio() = std::move(r);
}

// An exception during the opening leads to a rebuild only when this answers true. A code added
// here would have its files moved aside and replaced by an empty base.
bool ErroDeBaseDanificada(const std::exception& e)
{
    const auto* s = dynamic_cast<const qv::SqliteError*>(&e);
    if (!s) return false;
    // The low byte of an extended SQLite code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primario = s->code() & 0xff;
    return primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB;
}

// The free bytes matter only for SQLite's input/output errors, which have many causes. With 5 MB
// free (5242880, below 8388608) such an error counts as a full disk and with 20 MB it does not,
// while SQLITE_FULL counts in both cases.
bool ErroDeDiscoCheio(const std::exception& e, std::uintmax_t bytesLivres)
{
    // A file written beside the base (a report's layout, a download) refused for want of room.
    if (const auto* f = dynamic_cast<const std::system_error*>(&e))
        return f->code() == std::errc::no_space_on_device;
    const auto* s = dynamic_cast<const qv::SqliteError*>(&e);
    if (!s) return false;
    const int primario = s->code() & 0xff;
    // The shared-memory file that cannot grow is a full disk whatever the free space says.
    if (primario == SQLITE_FULL || s->code() == SQLITE_IOERR_SHMSIZE) return true;
    return primario == SQLITE_IOERR && bytesLivres < kPoucoEspacoLivre;
}

bool ErroDeDiscoCheio(const std::exception& e, const std::filesystem::path& pasta)
{
    std::error_code ec;
    // The space is read now, not when the failure happened: if room was freed in between, an
    // input/output error is no longer taken for a full disk.
    const std::filesystem::space_info espaco = std::filesystem::space(pasta, ec);
    // Free space unknown: only what SQLite itself calls a full disk counts.
    return ErroDeDiscoCheio(e, ec ? std::numeric_limits<std::uintmax_t>::max() : espaco.available);
}

namespace {
// One flag for the whole process, not one per folder or per kind of data: the first notice
// silences the later ones, whatever they failed to save.
std::atomic<bool> discoCheioAvisado{false};
}

std::optional<std::string> AvisoDiscoCheio(const std::exception& e, const std::string& naoGravado,
                                           const std::filesystem::path& pasta)
{
    if (!ErroDeDiscoCheio(e, pasta)) return std::nullopt;
    TFuncoesApoio::GravarLogLocal("Disco cheio: " + naoGravado + " não gravado: " + e.what());
    // exchange sets the flag and returns its former value in one step, so of two threads failing
    // together only one gets the full text.
    if (discoCheioAvisado.exchange(true)) return std::string();
    std::error_code ec;
    const std::filesystem::space_info espaco = std::filesystem::space(pasta, ec);
    std::string livres;
    // Whole megabytes, rounded down: 5767168 bytes (5.5 MB) read as 5 MB. Under 1 MB the division
    // would give 0, hence the wording of its own.
    if (ec) livres = "o espaço livre não pôde ser lido";
    else if (espaco.available < 1024 * 1024) livres = "resta menos de 1 MB livre";
    else livres = "restam " + std::to_string(espaco.available / (1024 * 1024)) + " MB livres";
    return "O disco deste computador está cheio (" + livres + " em \"" + pasta.string() +
           "\"). Não foi gravado neste computador: " + naoGravado + ". As vendas gravadas com o servidor ativo estão guardadas nele: "
           "continue vendendo normalmente. Sem o servidor, as vendas não poderão ser guardadas neste caixa até que "
           "haja espaço. Libere espaço no disco (apague arquivos que não são mais usados ou esvazie a lixeira). "
           "Este aviso não se repete até o sistema ser aberto de novo.";
}

void EsquecerAvisoDiscoCheio() { discoCheioAvisado = false; }

std::string TextoFalhaBaseLocal(const std::exception& e)
{
    return ErroDeDiscoCheio(e, TFuncoesApoio::PastaUsuario()) ? kTextoDiscoCheio : e.what();
}

std::string TextoBaseIndisponivel(const std::exception& e, const std::filesystem::path& arquivo)
{
    const std::string depois =
        " Com o servidor ativo, venda normalmente; sem o servidor, as vendas não poderão ser guardadas neste "
        "caixa até que isso seja resolvido. As vendas que esperavam envio continuam no arquivo, sem alteração.";
    if (ErroDeDiscoCheio(e, arquivo.parent_path()))
        return "Não há espaço no disco deste computador para a base local do caixa. Libere espaço no disco "
               "(apague arquivos que não são mais usados ou esvazie a lixeira) e abra o sistema de novo." +
               depois;
    // Stays 0, SQLite's code for success, when the exception is not SQLite's, so none of the code
    // comparisons below can match.
    int primario = 0;
    if (const auto* s = dynamic_cast<const qv::SqliteError*>(&e)) primario = s->code() & 0xff;
    const auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e);
    const bool semPermissao = primario == SQLITE_READONLY || primario == SQLITE_PERM || primario == SQLITE_AUTH ||
                              primario == SQLITE_CANTOPEN ||
                              (f && (f->code() == std::errc::permission_denied ||
                                     f->code() == std::errc::operation_not_permitted ||
                                     f->code() == std::errc::read_only_file_system));
    if (semPermissao)
        return "A base local deste caixa (\"" + arquivo.string() +
               "\") não pode ser gravada: o arquivo está protegido contra gravação ou pertence a outro usuário "
               "deste computador. Peça ao responsável pelo computador que libere a gravação do arquivo e da pasta "
               "dele para este usuário, e abra o sistema de novo." +
               depois;
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        return "A base local deste caixa (\"" + arquivo.string() +
               "\") está em uso por outro programa (talvez o sistema aberto de novo, ou por outro usuário, neste "
               "computador). Feche o outro programa e abra o sistema de novo." +
               depois;
    return {};
}

std::string TextoBaseRefeita(const TBaseRefeita& r)
{
    std::string t = "A base local deste caixa estava danificada e foi refeita.";
    // With 3 sales rescued and Completo false, the text gives the count, says that part could not
    // be read and tells where the kept file is. With none rescued and Completo true, it says that
    // nothing was waiting and leaves the path out.
    const int n = r.ComResgate ? r.Resgate.VendasRecuperadas : 0;
    if (n == 1) {
        t += " 1 venda feita sem o servidor e ainda não enviada foi recuperada e será enviada ao servidor assim que "
             "ele responder.";
    } else if (n > 1) {
        t += " ";
        t += std::to_string(n);
        t += " vendas feitas sem o servidor e ainda não enviadas foram recuperadas e serão enviadas ao servidor "
             "assim que ele responder.";
    } else if (r.ComResgate && r.Resgate.Completo) {
        t += " Nenhuma venda feita sem o servidor esperava envio.";
    }
    if (!r.ComResgate || !r.Resgate.Completo) {
        if (r.ComResgate)
            t += n > 0              ? " Parte das vendas guardadas não pôde ser lida."
                 : r.Resgate.NadaLido ? " Não foi possível ler as vendas feitas sem o servidor que esperavam envio."
                                      : " Nenhuma venda que esperava envio pôde ser recuperada da parte danificada (as "
                                        "que já tinham chegado ao servidor estão nele).";
        t += " O arquivo danificado foi guardado em \"";
        t += r.Guardada.string();
        t += "\": não o apague e entregue-o ao suporte para recuperar o que faltar.";
    }
    t += " As tabelas locais são carregadas de novo do servidor: com o servidor ativo, venda normalmente. "
         "Para vender sem o servidor, entre antes uma vez com o servidor ativo.";
    return t;
}

std::unique_ptr<qv::SqliteDatabase> TBaseLocal::abrir(bool nova)
{
    if (nova) {
        // Made owner-only before SQLite opens it: its log and shared-memory files take its mode.
        const int fd = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
    RestringirAoDono(arquivo_);
    auto db = std::make_unique<qv::SqliteDatabase>(arquivo_, qv::SqliteDatabase::Mode::ReadWriteCreate);
    // The write check below and every sale saved on this connection wait the same time.
    db->setBusyTimeout(kEsperaBaseOcupadaMs);
    db->enableWal();
    // A committed sale must survive a power cut, not only a crash of the program.
    db->execute("PRAGMA synchronous = FULL");
    db->execute(kLimiteLog);
    // A file left by an opening that stopped before this point exists without its control table,
    // so the table is looked for and not only nova.
    if (nova || !db->tableExists("VersaoTabela"))
        db->execute("CREATE TABLE IF NOT EXISTS \"VersaoTabela\" (referencia INTEGER PRIMARY KEY, "
                    "tabela STRING (20), ultimaAtualizacao DATETIME, VersaoDB STRING (20))");
    // A file SQLite could open for reading only (protected, another user's), or that another
    // program holds locked, is found here and not at the first sale.
    if (sqlite3_db_readonly(db->handle(), "main") == 1)
        throw qv::SqliteError("attempt to write a readonly database", SQLITE_READONLY);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would put it off until the
    // first write. The ROLLBACK gives it back with nothing changed.
    db->execute("BEGIN IMMEDIATE");
    db->execute("ROLLBACK");
    // The log and shared-memory files may have appeared since the first call.
    RestringirAoDono(arquivo_);
    return db;
}

namespace {
// The mark is a file beside the base, so it outlives the program's run. Its presence is what
// counts; the reason written in it is not read back by the opening.
std::filesystem::path marcaVerificacao(const std::filesystem::path& arquivo)
{
    return arquivo.string() + ".verificar";
}
}

std::string VerificarBaseInteira(qv::SqliteDatabase& db)
{
    // The 1 ends the check at the first problem, which is enough to condemn the file. SQLite
    // answers a single "ok" for a sound one; no row at all counts as damage.
    auto st = db.prepare("PRAGMA integrity_check(1)");
    const std::string r = st.step() ? st.columnText(0) : std::string("sem resposta");
    return r == "ok" ? std::string() : r;
}

void MarcarBaseParaVerificacao(const std::filesystem::path& arquivo, const std::string& motivo)
{
    const std::filesystem::path marca = marcaVerificacao(arquivo);
    std::FILE* f = std::fopen(marca.c_str(), "w");
    if (!f) {
        TFuncoesApoio::GravarLogLocal("Base local a verificar por inteiro (" + motivo + "), marca não gravada em " +
                                      marca.string() + ": a próxima abertura faz só a verificação rápida");
        return;
    }
    std::fputs(motivo.c_str(), f);
    std::fclose(f);
    TFuncoesApoio::GravarLogLocal("Base local a verificar por inteiro na próxima abertura: " + motivo);
}

void TBaseLocal::CriarBancoDadosLocal()
{
    std::filesystem::create_directories(pasta_);
    // Cleared first, so that Refeita() does not tell of a rebuild made by an earlier call.
    refeita_.reset();
    if (!std::filesystem::exists(arquivo_)) {
        conexao_ = abrir(true);
        return;
    }
    std::string dano;
    std::error_code ec;
    const bool inteira = std::filesystem::exists(marcaVerificacao(arquivo_), ec);
    try {
        auto db = abrir(false);
        if (inteira) {
            // A damaged page was met while working: every index is compared with its table too.
            dano = VerificarBaseInteira(*db);
        } else {
            // Every page of every table and index read once (about a second for 100 MB); the
            // full integrity check, which also compares every index with its table, is far slower.
            auto st = db->prepare("PRAGMA quick_check(1)");
            const std::string r = st.step() ? st.columnText(0) : std::string("sem resposta");
            if (r != "ok") dano = r;
        }
        // Kept only once the check has passed. Otherwise db is destroyed at the end of this block,
        // so the file is closed before refazer renames it.
        if (dano.empty()) conexao_ = std::move(db);
    } catch (const std::exception& e) {
        // Damage can raise an exception before any check gives its answer; it then takes the same
        // path as a failed check.
        if (!ErroDeBaseDanificada(e)) throw;
        dano = e.what();
    }
    if (!dano.empty()) refazer(dano);
    // Reached only when the base passed its check or was made anew. An exception on the way leaves
    // the mark, so the next opening runs the whole check again. A mark already gone gives false
    // with ec clear and is not logged.
    if (inteira && !std::filesystem::remove(marcaVerificacao(arquivo_), ec) && ec)
        TFuncoesApoio::GravarLogLocal("Marca de verificação da base local não apagada (" + ec.message() +
                                      "): a próxima abertura verifica a base inteira de novo");
}

void TBaseLocal::refazer(const std::string& motivo)
{
    conexao_.reset();
    TBaseRefeita r;
    r.Motivo = motivo;
    TResgatarBaseLocal resgate;
    std::function<TDateTime()> agora;
    {
        std::lock_guard l(travaGanchos);
        resgate = resgateInstalado();
        agora = relogio();
    }
    const std::filesystem::path pastaGuardadas = pasta_ / "BasesDanificadas";
    std::filesystem::create_directories(pastaGuardadas);
    std::filesystem::permissions(pastaGuardadas, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    const std::string nome = nomeGuardado(refCliente_, agora ? agora() : qv::now());
    r.Guardada = pastaGuardadas / (nome + ".db");
    // Two rebuilds within one second would share a name, and a rename onto an existing file
    // replaces it on POSIX systems. The second one becomes "..._16-54-00_2.db".
    for (int n = 2; std::filesystem::exists(r.Guardada); ++n)
        r.Guardada = pastaGuardadas / (nome + "_" + std::to_string(n) + ".db");
    // The log files go with it: committed work may still be only there.
    std::filesystem::rename(arquivo_, r.Guardada);
    // SQLite looks for a log under the name of the base it opens, so the companions must follow
    // the kept file's new name. Left behind, they would lie beside the new base under the old one.
    for (const char* sufixo : {"-wal", "-shm"}) {
        const std::filesystem::path companheiro(arquivo_.string() + sufixo);
        if (std::filesystem::exists(companheiro))
            std::filesystem::rename(companheiro, std::filesystem::path(r.Guardada.string() + sufixo));
    }
    RestringirAoDono(r.Guardada);
    conexao_ = abrir(true);
    if (resgate) {
        r.ComResgate = true;
        try {
            r.Resgate = resgate(r.Guardada, *conexao_);
        } catch (const std::exception& e) {
            // Nothing could be read: the kept file is all there is, and the message says where.
            r.Resgate = TResgateBaseLocal{0, false, true};
            TFuncoesApoio::GravarLogLocal("Base local danificada: resgate impossivel: " + std::string(e.what()));
        }
    }
    TFuncoesApoio::GravarLogLocal("Base local danificada (" + motivo + "): " + arquivo_.string() + " guardada em " +
                                  r.Guardada.string() + "; vendas recuperadas: " +
                                  std::to_string(r.Resgate.VendasRecuperadas) +
                                  (r.Resgate.Completo ? "" : " (leitura incompleta)"));
    // Set last: an exception in the steps above leaves Refeita() empty.
    refeita_ = std::move(r);
}

qv::SqliteDatabase& TBaseLocal::Conexao()
{
    if (!conexao_) throw std::logic_error("Base local não aberta: " + arquivo_.string());
    return *conexao_;
}

std::unique_ptr<qv::SqliteDatabase> TBaseLocal::NovaConexao() const
{
    auto db = std::make_unique<qv::SqliteDatabase>(arquivo_, qv::SqliteDatabase::Mode::ReadWrite);
    db->setBusyTimeout(kEsperaBaseOcupadaMs);
    // The waiting time, the synchronous level and the log limit belong to a connection, so each
    // new one sets them again. The write-ahead-log mode is recorded in the file and needs no line
    // here.
    db->execute("PRAGMA synchronous = FULL");
    db->execute(kLimiteLog);
    return db;
}
