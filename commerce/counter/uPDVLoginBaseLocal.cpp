/*
 * Keeps a per-user SQLite index of logins and uses it to find a company base and check a password
 * while the server is out of reach. An online login feeds it through RegistrarLoginBaseLocal,
 * which writes the company row, the sync time and the password digest in one transaction. An
 * offline login goes through ResolverBaseLocalLogin, which tries the session's company, then the
 * index, then a scan of the base files. VerificarSenhaOffline then relies on the credential left
 * by an earlier online login. Users are matched by the key from chaveUsuario, and calls that only
 * read or forget entries first test that the index file exists, because opening it creates it.
 */
#include "uPDVLoginBaseLocal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

#include "random.h"
#include "sqlite_db.h"
#include "text.h"
#include "uBaseLocal.h"
#include "uBaseLocalHook.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace fs = std::filesystem;

namespace {

// Holds the replaceable clock in a function-local static, so it is constructed on first use
// whatever the initialization order of other globals.
std::function<std::time_t()>& relogio()
{
    static std::function<std::time_t()> r;
    return r;
}
// Applies to credentials written from now on; existing ones are checked with the count stored in
// their own row.
int iteracoesNovas = kIteracoesSenhaOffline;

std::time_t agora() { return relogio() ? relogio()() : std::time(nullptr); }

// Local time as fixed-width text, year first, so that ORDER BY on the stored text puts the newest
// moment first. VerificarSenhaOffline also cuts the hour and minute out of it by position.
std::string momentoTexto(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
    return b;
}

// The form under which credentials and locks are stored and users compared. Writers and readers
// must both go through it, or a login typed in another letter case would miss its row.
std::string chaveUsuario(const std::string& u) { return qv::toUpperPt(qv::trim(u)); }

// The index file is not a SQLite database (or is damaged beyond reading).
class EIndiceInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool erroDeArquivo(const qv::SqliteError& e)
{
    // Extended SQLite codes carry the primary code in the low byte: 267 & 0xff = 11, so a specific
    // kind of corruption is still recognized.
    const int primario = e.code() & 0xff;
    return primario == 26 /* SQLITE_NOTADB */ || primario == 11 /* SQLITE_CORRUPT */;
}

// Makes the file (when missing) and its journal companions readable by the owner only.
void restringir(const fs::path& arquivo)
{
    // Creating the file here with mode 0600, before SQLite opens it, means it never exists with
    // wider permissions. O_NOFOLLOW refuses a symbolic link in its place. SQLite accepts the
    // resulting empty file as a new database.
    const int fd = ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    RestringirAoDono(arquivo);
}

// Runs at every opening of the index, so each statement must be harmless when its table already
// exists.
void criarTabelas(qv::SqliteDatabase& db)
{
    // No unique constraint covers user and company here or company in the next table;
    // GravarIndiceLogin removes duplicates itself.
    db.execute("CREATE TABLE IF NOT EXISTS PDVLoginBase (referencia INTEGER PRIMARY KEY AUTOINCREMENT, "
               "Usuario TEXT, CnpjCpf TEXT, RefCliente INTEGER, NomeEmpresa TEXT, ArquivoLocal TEXT, UltimoUso TEXT)");
    db.execute("CREATE TABLE IF NOT EXISTS PDVLoginSincronizacao (referencia INTEGER PRIMARY KEY AUTOINCREMENT, "
               "RefCliente INTEGER, UltimaSincronizacao TEXT)");
    db.execute("CREATE TABLE IF NOT EXISTS PDVLoginCredencial (UsuarioChave TEXT NOT NULL, RefCliente INTEGER NOT NULL, "
               "Sal BLOB NOT NULL, Iteracoes INTEGER NOT NULL, Resumo BLOB NOT NULL, PRIMARY KEY (UsuarioChave, RefCliente))");
    // Keyed by user alone, unlike the credentials: failures against one company count towards, and
    // lock, the user's offline login for all of them. The two times are seconds since the epoch.
    db.execute("CREATE TABLE IF NOT EXISTS PDVLoginBloqueio (UsuarioChave TEXT PRIMARY KEY, Falhas INTEGER NOT NULL, "
               "PrimeiraFalha INTEGER NOT NULL, BloqueadoAte INTEGER NOT NULL)");
}

// Opens the index with its tables. `recriar`: a file that is not a database is replaced;
// otherwise it raises EIndiceInvalido.
qv::SqliteDatabase abrirIndice(bool recriar)
{
    const fs::path arquivo = ArquivoIndiceLogin();
    // At most two rounds: when `recriar` is set, a damaged file found in the first is deleted and
    // the second builds a new one. A second failure of that kind raises EIndiceInvalido instead of
    // looping.
    for (int tentativa = 0;; ++tentativa) {
        restringir(arquivo);
        try {
            qv::SqliteDatabase db(arquivo, qv::SqliteDatabase::Mode::ReadWrite);
            db.enableWal();
            criarTabelas(db);
            // Repeated because switching to WAL and creating the tables may have added the journal
            // companions since the first call.
            RestringirAoDono(arquivo);
            return db;
        } catch (const qv::SqliteError& e) {
            // Other errors, such as a busy or full disk, say nothing against the file's content,
            // so they pass through and the index is kept.
            if (!erroDeArquivo(e)) throw;
            if (!recriar || tentativa > 0) throw EIndiceInvalido(e.what());
            std::error_code ec;
            // The connection was closed when the exception left the try block. The companions go
            // too, since an old "-wal" must not be left beside a new database; a missing file is
            // no error for remove.
            for (const char* sufixo : {"", "-wal", "-shm"}) fs::remove(fs::path(arquivo.string() + sufixo), ec);
        }
    }
}

// Deterministic for the same password, salt and count, which is what lets a stored digest be
// checked later. The 32 bytes are the output size of SHA-256.
std::string resumoSenha(const std::string& senha, const std::string& sal, int iteracoes)
{
    std::string saida(32, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()), reinterpret_cast<const unsigned char*>(sal.data()),
                          static_cast<int>(sal.size()), iteracoes, EVP_sha256(), static_cast<int>(saida.size()),
                          reinterpret_cast<unsigned char*>(saida.data())) != 1)
        throw std::runtime_error("Falha ao calcular o resumo da senha");
    return saida;
}

// Expects a non-blank password and runs inside the caller's transaction, so the new digest and the
// end of the lock are committed together with the index row.
void gravarCredencial(qv::SqliteDatabase& db, const std::string& usuario, std::int32_t ref, const std::string& senha)
{
    // A fresh salt at each renewal makes the digest differ even when the password is unchanged.
    const std::string sal = qv::randomBytes(16);
    const int iteracoes = iteracoesNovas;
    // Trimmed exactly as in VerificarSenhaOffline; changing only one side would refuse passwords
    // typed with outer spaces.
    const std::string resumo = resumoSenha(qv::trim(senha), sal, iteracoes);
    auto st = db.prepare("INSERT INTO PDVLoginCredencial (UsuarioChave, RefCliente, Sal, Iteracoes, Resumo) VALUES (?,?,?,?,?) "
                         "ON CONFLICT (UsuarioChave, RefCliente) DO UPDATE SET Sal = excluded.Sal, "
                         "Iteracoes = excluded.Iteracoes, Resumo = excluded.Resumo");
    st.bindAll(chaveUsuario(usuario), ref, qv::Blob{sal}, iteracoes, qv::Blob{resumo});
    st.execute();
    // A password accepted by the server ends any offline lock of the user.
    db.prepare("DELETE FROM PDVLoginBloqueio WHERE UsuarioChave = ?").bindAll(chaveUsuario(usuario)).execute();
}

bool arquivoExiste(const fs::path& p)
{
    // With the error code overload, a path that cannot be examined counts as not existing instead
    // of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

} // namespace

fs::path PastaDadosLocais() { return PastaUsuarioCriada(); }

fs::path ArquivoIndiceLogin() { return PastaDadosLocais() / "DadosLocalLogin.db"; }

fs::path ArquivoBaseLocal(std::int32_t ARefCliente) { return PastaDadosLocais() / TBaseLocal::NomeArquivo(ARefCliente); }

// "DadosLocal_12.db" gives 12. "DadosLocal_12a.db" gives 0 because parsing stops before the end,
// as do a bare prefix and a number too large for 32 bits. A minus sign is parsed, so callers still
// have to demand a value above 0.
std::int32_t NumeroBaseLocal(const fs::path& AArquivo)
{
    std::string nome = AArquivo.stem().string();
    const std::string prefixo = "DADOSLOCAL_";
    if (nome.size() < prefixo.size() || qv::toUpperAscii(nome.substr(0, prefixo.size())) != prefixo) return 0;
    nome = nome.substr(prefixo.size());
    std::int32_t n = 0;
    auto [fim, ec] = std::from_chars(nome.data(), nome.data() + nome.size(), n);
    if (ec != std::errc() || fim != nome.data() + nome.size() || nome.empty()) return 0;
    return n;
}

// All changes share one transaction that is committed only by the last line, so an error midway
// does not commit a row without its credential.
void GravarIndiceLogin(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t ARefCliente,
                       bool AMarcarSincronizacao, const std::string& AArquivoLocal, const std::string& ANomeEmpresa,
                       const std::string& ASenha)
{
    const std::string usuario = qv::trim(AUsuario);
    // A blank user or a company number of 0 or less is ignored silently, before the index is
    // opened or created.
    if (usuario.empty() || ARefCliente <= 0) return;
    std::string cnpj = TFuncoesApoio::SoNumero(ACnpjCpf), nome = ANomeEmpresa, arquivo = AArquivoLocal;
    const std::string momento = momentoTexto(agora());
    const std::string sincronizacao = AMarcarSincronizacao ? momento : std::string();

    qv::SqliteDatabase db = abrirIndice(true);
    qv::SqliteTransaction tr(db);
    std::optional<std::int64_t> referencia;
    {
        // Fetches the newest row for this user and company, which becomes the one to keep. The
        // inner braces end the statement before the rows it read are changed.
        auto st = db.prepare("SELECT referencia, CnpjCpf, NomeEmpresa, ArquivoLocal FROM PDVLoginBase "
                             "WHERE Usuario = ? AND RefCliente = ? ORDER BY UltimoUso DESC, referencia DESC");
        st.bindAll(usuario, ARefCliente);
        if (st.step()) {
            referencia = st.columnInt64(0);
            // Values the caller left empty are taken from the existing row, so a call that knows
            // only the user and company does not erase the document number, name or file path.
            if (cnpj.empty()) cnpj = TFuncoesApoio::SoNumero(st.columnText(1));
            if (nome.empty()) nome = st.columnText(2);
            if (arquivo.empty()) arquivo = st.columnText(3);
        }
    }
    if (referencia) {
        db.prepare("UPDATE PDVLoginBase SET CnpjCpf = ?, NomeEmpresa = ?, ArquivoLocal = ?, UltimoUso = ? WHERE referencia = ?")
            .bindAll(cnpj, nome, arquivo, momento, *referencia)
            .execute();
        // Leaves the refreshed row as the only one for this exact user text and company.
        db.prepare("DELETE FROM PDVLoginBase WHERE Usuario = ? AND RefCliente = ? AND referencia <> ?")
            .bindAll(usuario, ARefCliente, *referencia)
            .execute();
    } else {
        db.prepare("INSERT INTO PDVLoginBase (Usuario, CnpjCpf, RefCliente, NomeEmpresa, ArquivoLocal, UltimoUso) "
                   "VALUES (?,?,?,?,?,?)")
            .bindAll(usuario, cnpj, ARefCliente, nome, arquivo, momento)
            .execute();
    }
    // Skipped when the caller did not ask for a sync mark, so finding a base by scanning files
    // does not pretend that a synchronization took place. The same keep-newest, delete-others
    // scheme applies, per company.
    if (!sincronizacao.empty()) {
        std::optional<std::int64_t> sinc;
        {
            auto st = db.prepare("SELECT referencia FROM PDVLoginSincronizacao WHERE RefCliente = ? "
                                 "ORDER BY UltimaSincronizacao DESC, referencia DESC");
            st.bindAll(ARefCliente);
            if (st.step()) sinc = st.columnInt64(0);
        }
        if (sinc) {
            db.prepare("UPDATE PDVLoginSincronizacao SET UltimaSincronizacao = ? WHERE referencia = ?")
                .bindAll(sincronizacao, *sinc)
                .execute();
            db.prepare("DELETE FROM PDVLoginSincronizacao WHERE RefCliente = ? AND referencia <> ?")
                .bindAll(ARefCliente, *sinc)
                .execute();
        } else {
            db.prepare("INSERT INTO PDVLoginSincronizacao (RefCliente, UltimaSincronizacao) VALUES (?,?)")
                .bindAll(ARefCliente, sincronizacao)
                .execute();
        }
    }
    // A blank password leaves any stored credential and lock as they are.
    if (!qv::trim(ASenha).empty()) gravarCredencial(db, usuario, ARefCliente, ASenha);
    tr.commit();
}

void RegistrarLoginBaseLocal(const std::string& AUsuario, const std::string& ASenha)
{
    try {
        // Without a session configuration, a user name or a company number there is nothing to
        // index, and the function returns without a log entry.
        const TConfigG* c = GetConfig();
        if (!c) return;
        std::string usuario = qv::trim(AUsuario);
        if (usuario.empty()) usuario = qv::trim(c->DataBase);
        if (usuario.empty() || c->RefCliente <= 0) return;
        // After a login the session's CnpjCpf holds the chosen company (one line).
        std::string cnpj = c->CnpjCpf;
        if (auto p = cnpj.find_first_of("\r\n"); p != std::string::npos) cnpj.resize(p);
        GravarIndiceLogin(usuario, cnpj, c->RefCliente, true, ArquivoBaseLocal(c->RefCliente).string(), c->NomeEmpresa,
                          ASenha);
    } catch (const std::exception& e) {
        // The login with the server has succeeded; only the offline login of this user waits for
        // the next login with the server, which writes the index again.
        TFuncoesApoio::GravarLogLocal(std::string("Indice local de login nao gravado: ") + e.what());
    } catch (...) {
        // as above: the index waits for the next login with the server
        TFuncoesApoio::GravarLogLocal("Indice local de login nao gravado.");
    }
}

void EsquecerLoginBaseLocal(const std::string& AUsuario)
{
    const std::string chave = chaveUsuario(AUsuario);
    // A missing index holds no password to forget, and stopping here avoids creating an empty one.
    if (chave.empty() || !arquivoExiste(ArquivoIndiceLogin())) return;
    try {
        // Opened without `recriar`: replacing a damaged index here would also discard the entries
        // of other users.
        qv::SqliteDatabase db = abrirIndice(false);
        db.prepare("DELETE FROM PDVLoginCredencial WHERE UsuarioChave = ?").bindAll(chave).execute();
    } catch (const std::exception& e) {
        // The server refused the login, which is what the cashier is told; the offline check
        // still holds the old password until the next refusal or login with the server.
        TFuncoesApoio::GravarLogLocal(std::string("Senha offline do usuario nao apagada do indice local: ") + e.what());
    }
}

// Returns true with a company number above 0, or false with 0. Errors in reading the index are
// raised, not reported as "not found".
bool LocalizarBaseNoIndice(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente)
{
    ARefCliente = 0;
    const std::string usuario = chaveUsuario(AUsuario);
    if (usuario.empty() || !arquivoExiste(ArquivoIndiceLogin())) return false;
    const std::string cnpj = TFuncoesApoio::SoNumero(ACnpjCpf);
    qv::SqliteDatabase db = abrirIndice(false);
    // Reads all rows, newest use first, and compares in C++ because the user key and the
    // digits-only document number are not stored in that form as columns of their own.
    auto st = db.prepare("SELECT Usuario, CnpjCpf, RefCliente FROM PDVLoginBase ORDER BY UltimoUso DESC, referencia DESC");
    while (st.step()) {
        if (chaveUsuario(st.columnText(0)) != usuario) continue;
        if (!cnpj.empty() && TFuncoesApoio::SoNumero(st.columnText(1)) != cnpj) continue;
        const std::int32_t ref = st.columnInt(2);
        // A row whose base file is gone is passed over. If the newest row names company 7 without
        // a file and an older one names company 3 with its file, the result is 3.
        if (ref > 0 && arquivoExiste(ArquivoBaseLocal(ref))) {
            ARefCliente = ref;
            break;
        }
    }
    return ARefCliente > 0;
}

// Fallback for a user the index does not lead to. Files come in directory order, which is
// unspecified, so with several matches the first one met wins.
bool ProcurarBaseNosArquivos(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente)
{
    ARefCliente = 0;
    const std::string usuario = chaveUsuario(AUsuario);
    if (usuario.empty()) return false;
    const std::string cnpj = TFuncoesApoio::SoNumero(ACnpjCpf);
    std::error_code ec;
    // The error code forms keep an unreadable folder from throwing: the loop simply ends and the
    // result is false.
    for (fs::directory_iterator it(PastaDadosLocais(), ec), fim; !ec && it != fim; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path arquivo = it->path();
        if (qv::toUpperAscii(arquivo.extension().string()) != ".DB") continue;
        // Also filters out the index itself: in "DadosLocalLogin" the prefix test fails at the "L"
        // standing where "_" is required, giving 0.
        const std::int32_t n = NumeroBaseLocal(arquivo);
        if (n <= 0) continue;
        bool achou = false;
        try {
            // Read-only, since the scan may open bases of companies unrelated to this login.
            qv::SqliteDatabase db(arquivo, qv::SqliteDatabase::Mode::ReadOnly);
            auto st = db.prepare("SELECT Usuario, CnpjCpf FROM " + qv::quoteIdentifier(NomeTabelaDef(47)));
            while (!achou && st.step())
                achou = chaveUsuario(st.columnText(0)) == usuario &&
                        (cnpj.empty() || TFuncoesApoio::SoNumero(st.columnText(1)) == cnpj);
        } catch (const std::exception&) {
            continue;   // a file whose token table cannot be read is skipped
        }
        if (!achou) continue;
        // Passes no password, so this creates no credential: the base is found, but the password
        // check still needs one from an online login. The empty name keeps whatever name the index
        // already has.
        GravarIndiceLogin(qv::trim(AUsuario), cnpj, n, false, arquivo.string(), "");
        ARefCliente = n;
        return true;
    }
    return false;
}

// Reports failures through AErro and false; the session's company changes only on success.
bool AbrirBaseLocal(std::int32_t ARefCliente, std::string& AErro)
{
    AErro.clear();
    if (ARefCliente <= 0) {
        AErro = "Numero da base local nao encontrado para o login offline.";
        return false;
    }
    const fs::path arquivo = ArquivoBaseLocal(ARefCliente);
    // Tested before the base is opened so that a missing file gets a message of its own with the
    // path.
    if (!arquivoExiste(arquivo)) {
        AErro = "Arquivo da base local nao encontrado: " + arquivo.string();
        return false;
    }
    try {
        IBaseLocalDados* local = GetBaseLocalDados();
        // Caught by the handler below, so the caller gets it as AErro text like any other opening
        // failure.
        if (!local) throw std::runtime_error("base local nao instalada");
        local->CriarBancoDadosLocal(arquivo.parent_path(), ARefCliente);
        // A base this computer cannot write or lock: the user was told why and what to do.
        if (!local->Aberta()) {
            AErro = "Erro ao abrir a base local " + std::to_string(ARefCliente) +
                    ": a base local deste caixa não pode ser usada agora; veja o aviso sobre ela.";
            return false;
        }
    } catch (const std::exception& e) {
        AErro = "Erro ao abrir a base local " + std::to_string(ARefCliente) + ": " + TextoFalhaBaseLocal(e);
        return false;
    }
    // Only a base that opened becomes the session's company: a broken file must not capture
    // the next offline logins.
    if (TConfigG* c = GetConfig()) c->RefCliente = ARefCliente;
    return true;
}

bool ResolverBaseLocalLogin(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente,
                            std::string& AErro)
{
    AErro.clear();
    ARefCliente = 0;
    if (!TFuncoesAdicionais::AppBaseLocal()) {
        AErro = "Login offline permitido apenas para PDV/NFCe.";
        return false;
    }
    const std::string cnpj = TFuncoesApoio::SoNumero(ACnpjCpf);
    // A session that already has a company wins: its number is returned at once, without
    // consulting the index or opening a base here.
    if (const TConfigG* c = GetConfig(); c && c->RefCliente > 0) {
        ARefCliente = c->RefCliente;
        return true;
    }
    try {
        // Once the index names a base, the result of opening it is final: a failure returns its
        // message and does not go on to the file scan. Only "not found" continues below.
        if (LocalizarBaseNoIndice(AUsuario, cnpj, ARefCliente)) return AbrirBaseLocal(ARefCliente, AErro);
    } catch (const EIndiceInvalido&) {
        AErro = "Indice local de login invalido: " + ArquivoIndiceLogin().string() +
                ". Entre uma vez com o servidor ativo para recria-lo.";
        return false;
    } catch (const std::exception& e) {
        AErro = "Erro ao ler o indice local de login: " + TextoFalhaBaseLocal(e);
        return false;
    }
    // Reached only when the index was read, or is absent, and gave no usable company.
    try {
        if (ProcurarBaseNosArquivos(AUsuario, cnpj, ARefCliente)) return AbrirBaseLocal(ARefCliente, AErro);
    } catch (const std::exception& e) {
        AErro = "Erro ao procurar as bases locais: " + TextoFalhaBaseLocal(e);
        return false;
    }
    AErro = "Dados locais de login nao encontrados. Entre uma vez com o servidor ativo para gravar o indice local de "
            "login e sincronizar as tabelas locais.";
    return false;
}

bool IndiceLoginPossuiRegistros()
{
    // Keeps a mere question from creating the index file.
    if (!arquivoExiste(ArquivoIndiceLogin())) return false;
    try {
        qv::SqliteDatabase db = abrirIndice(false);
        auto st = db.prepare("SELECT 1 FROM PDVLoginBase LIMIT 1");
        return st.step();
    } catch (...) {
        // An index that cannot be read offers no offline login; the login itself reads it
        // again and says why it cannot be used.
        return false;
    }
}

// Checks in a fixed order: lock, credential, then digest. Only a wrong password against an
// existing credential counts as a failure; a missing credential or a read error leaves the counter
// alone.
TSenhaOffline VerificarSenhaOffline(const std::string& AUsuario, std::int32_t ARefCliente, const std::string& ASenha,
                                    std::string& AErro)
{
    AErro.clear();
    const std::string chave = chaveUsuario(AUsuario);
    try {
        // Sends a missing index down the same path as a damaged one, instead of letting
        // abrirIndice create an empty file.
        if (!arquivoExiste(ArquivoIndiceLogin())) throw EIndiceInvalido("sem indice");
        qv::SqliteDatabase db = abrirIndice(false);
        const std::time_t t = agora();
        // With no lock row these zeros stand for a user without failures.
        std::int64_t falhas = 0, primeira = 0, bloqueadoAte = 0;
        {
            auto st = db.prepare("SELECT Falhas, PrimeiraFalha, BloqueadoAte FROM PDVLoginBloqueio WHERE UsuarioChave = ?");
            st.bindAll(chave);
            if (st.step()) {
                falhas = st.columnInt64(0);
                primeira = st.columnInt64(1);
                bloqueadoAte = st.columnInt64(2);
            }
        }
        // While the lock lasts the password is not looked at, so even the right one is refused and
        // further attempts do not extend the lock.
        if (bloqueadoAte > t) {
            // Takes the hour and minute: from "2024-05-10 14:32:00", 5 characters starting at
            // position 11 give "14:32".
            AErro = "Login offline bloqueado por excesso de tentativas. Tente novamente apos " +
                    momentoTexto(static_cast<std::time_t>(bloqueadoAte)).substr(11, 5) + ".";
            return TSenhaOffline::Bloqueada;
        }
        std::string sal, resumo;
        int iteracoes = 0;
        {
            auto st = db.prepare("SELECT Sal, Iteracoes, Resumo FROM PDVLoginCredencial WHERE UsuarioChave = ? AND RefCliente = ?");
            st.bindAll(chave, ARefCliente);
            if (st.step()) {
                sal = st.columnBlob(0);
                iteracoes = st.columnInt(1);
                resumo = st.columnBlob(2);
            }
        }
        if (resumo.empty() || iteracoes <= 0) {
            AErro = "Este usuario ainda nao entrou com o servidor ativo nesta empresa neste computador. "
                    "Entre uma vez online para habilitar o login offline.";
            return TSenhaOffline::SemCredencial;
        }
        // Uses the salt and count stored with the credential, so digests made with another
        // iteration setting keep working.
        const std::string calculado = resumoSenha(qv::trim(ASenha), sal, iteracoes);
        // CRYPTO_memcmp reads the same length from both buffers, hence the size test first; its
        // duration does not depend on where the bytes differ.
        if (calculado.size() == resumo.size() && CRYPTO_memcmp(calculado.data(), resumo.data(), resumo.size()) == 0) {
            // Success wipes earlier failures, so only wrong passwords since the last accepted one
            // add up.
            db.prepare("DELETE FROM PDVLoginBloqueio WHERE UsuarioChave = ?").bindAll(chave).execute();
            return TSenhaOffline::Aceita;
        }
        const std::int64_t janela = kMinutosBloqueioOffline * 60;
        // The window runs from the first failure, not the latest. With 15 minutes (900 s),
        // failures at 10:00 and 10:05 count 1 and 2; one at 10:16 is 960 s after the first and
        // starts again at 1.
        if (falhas <= 0 || t - primeira >= janela) {
            falhas = 0;
            primeira = t;
        }
        ++falhas;
        bloqueadoAte = 0;
        // The fifth failure sets the lock but is itself still answered as Recusada; Bloqueada
        // appears from the next attempt. Resetting the count gives the user five new attempts once
        // the lock has run out.
        if (falhas >= kFalhasBloqueioOffline) {
            bloqueadoAte = t + janela;
            falhas = 0;
        }
        // One row per user, inserted at the first failure and overwritten afterwards.
        db.prepare("INSERT INTO PDVLoginBloqueio (UsuarioChave, Falhas, PrimeiraFalha, BloqueadoAte) VALUES (?,?,?,?) "
                   "ON CONFLICT (UsuarioChave) DO UPDATE SET Falhas = excluded.Falhas, "
                   "PrimeiraFalha = excluded.PrimeiraFalha, BloqueadoAte = excluded.BloqueadoAte")
            .bindAll(chave, falhas, primeira, bloqueadoAte)
            .execute();
        AErro = "Usuario ou senha invalidos.";
        return TSenhaOffline::Recusada;
    } catch (const EIndiceInvalido&) {
        AErro = "Indice local de login invalido ou ausente: " + ArquivoIndiceLogin().string() +
                ". Entre uma vez com o servidor ativo para recria-lo.";
        return TSenhaOffline::ErroLeitura;
    } catch (const std::exception& e) {
        AErro = "Erro ao ler o indice local de login: " + TextoFalhaBaseLocal(e);
        return TSenhaOffline::ErroLeitura;
    }
}

// An empty function restores the computer's clock, because agora tests for one before calling it.
void DefinirRelogioIndiceLogin(std::function<std::time_t()> r) { relogio() = std::move(r); }

void DefinirIteracoesSenhaOffline(int iteracoes) { iteracoesNovas = iteracoes < 1 ? kIteracoesSenhaOffline : iteracoes; }
