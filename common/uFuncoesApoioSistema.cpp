/*
 * Gives the program its user folder, settings, small list files, daily logs, password hash,
 * connection test, desktop launchers and a few system helpers. Settings and lists live under
 * PastaUsuario, while logs go to PastaLog. The clock, the two test functions, the address list and
 * the version text are shared state behind g_trava; an installed function is copied under the lock
 * and called after it is released. The two server logs hand a failed write to each other, with a
 * count that ends the exchange. Settings reads, the local log and LocalIP turn failures into empty
 * results or silence, while settings writes, list files and shortcuts let exceptions reach the
 * caller.
 */
#include "uFuncoesApoioSistema.h"

#include <cerrno>
#include <exception>
#include <fstream>

#include "atomic_file.h"
#include "base64.h"
#include "daily_log.h"
#include "hash.h"
#include "ini_file.h"
#include "paths.h"
#include "random.h"
#include "text.h"
#include "zip_extract.h"

#include "uConfigG.h"
#include "uIdentidadePrograma.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn in ConverteAudio, so the converter inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kSecaoPadrao = "CONFIG";
const char* const kArquivoConfiguracao = "Configuracao.ini";
const char* const kArquivoLogins = "SvIni.ini";

// Joins texts (GCC 12 warns falsely on "literal" + std::string).
template <typename... T>
std::string juntar(const T&... partes)
{
    // The fold appends the parts from left to right, so each argument must convert to
    // std::string_view.
    std::string out;
    (out.append(std::string_view(partes)), ...);
    return out;
}

// How many times a failed log write is handed to the other log before giving up.
constexpr int kMaxRepasses = 2;

// Guards the variables below it. It is not recursive, so code holding it must not call a method
// that takes it again.
std::mutex g_trava;
TFuncoesApoioSistema::TVerificarServidor g_verificarServidor;
TFuncoesApoioSistema::TTestarEndereco g_testarEndereco;
std::vector<std::string> g_enderecos = {"https://www.google.com", "https://www.microsoft.com"};
std::function<TDateTime()> g_relogio;
#ifdef QUORVEL_VERSAO_EXE
std::string g_versao = QUORVEL_VERSAO_EXE;
#else
std::string g_versao;
#endif

// The time for log names and stamps. The clock is called on a copy, outside the lock, so an
// installed clock may itself use the locking methods without a deadlock. With no clock installed
// the system time is used.
TDateTime agora()
{
    std::function<TDateTime()> relogio;
    {
        std::lock_guard lock(g_trava);
        relogio = g_relogio;
    }
    return relogio ? relogio() : qv::now();
}

// Trimming serves only the blank test: a group of spaces falls back to the default section, while
// any other name is passed on exactly as given, outer spaces included.
std::string grupoOuPadrao(const std::string& Grupo)
{
    return qv::trim(Grupo).empty() ? std::string(kSecaoPadrao) : Grupo;
}

fs::path arquivoConfiguracao() { return TFuncoesApoioSistema::PastaUsuario() / kArquivoConfiguracao; }

// The running program's name for the log files: its file name without an extension.
std::string programaLog()
{
    fs::path nome = IdentidadePrograma().NomeArquivo;
    return nome.has_extension() ? nome.stem().string() : nome.string();
}

// Accepts both "\n" and "\r\n" endings. A final line break adds no empty last line, but empty
// lines in between are kept: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> separarLinhas(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::size_t pos = 0;
    while (pos < texto.size()) {
        std::size_t fim = texto.find('\n', pos);
        if (fim == std::string::npos) fim = texto.size();
        std::string linha = texto.substr(pos, fim - pos);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(std::move(linha));
        pos = fim + 1;
    }
    return linhas;
}

fs::path arquivoLista(const std::string& nomeArquivo)
{
    return qv::paths::joinUnderOrThrow(TFuncoesApoioSistema::PastaUsuario(), nomeArquivo);
}

// Reading has a side effect: a missing folder or file is created first, so a first use returns an
// empty list instead of failing on the read.
std::vector<std::string> lerLista(const fs::path& arquivo)
{
    fs::create_directories(arquivo.parent_path());
    std::error_code ec;
    if (!fs::exists(arquivo, ec)) qv::writeFileAtomically(arquivo, "");
    return separarLinhas(qv::readWholeFile(arquivo));
}

// Keeps the newest entry first and free of repeats: with a, b, c in the file, writing b leaves b,
// a, c. The comparison is exact, so a difference in case or spacing makes another entry. The old
// lines are read in full before the file is replaced.
void gravarLista(const fs::path& arquivo, const std::string& primeira)
{
    fs::create_directories(arquivo.parent_path());
    std::vector<std::string> anteriores;
    std::error_code ec;
    if (fs::exists(arquivo, ec)) anteriores = separarLinhas(qv::readWholeFile(arquivo));
    std::string texto = primeira + "\r\n";
    for (const std::string& linha : anteriores)
        if (linha != primeira) texto += linha + "\r\n";
    qv::writeFileAtomically(arquivo, texto);
}

// Declared ahead because the two server logs call each other.
void logServidor(const std::string& Erro, const std::string& Prefixo, int repasses);

// One half of the handover pair. A write started at 0 that fails goes to logServidor with 1, and
// from there back here with 2; since 2 < kMaxRepasses is false, a third failure is dropped in
// silence. Each handover appends ">>" and the cause to the text, so the line that finally gets
// written tells why the earlier ones did not.
void logServidorThread(const std::string& Erro, const std::string& Prefixo, int repasses)
{
    try {
        TDateTime momento = agora();
        fs::path arquivo = qv::dailyLogPath(TFuncoesApoioSistema::PastaLog(), Prefixo + "Log2_", momento,
                                            juntar("_", programaLog()));
        // Does not ask for the folder to be created, unlike logServidor. If that makes the write
        // throw, the handover reaches the log that does ask for it.
        qv::appendLogLine(arquivo, juntar("'-", qv::logStamp(momento), "'", Erro), qv::CreateFolder::No);
    } catch (const std::exception& e) {
        if (repasses < kMaxRepasses) logServidor(Erro + ">>" + e.what(), "Erro2_", repasses + 1);
    } catch (...) {
        if (repasses < kMaxRepasses) logServidor(Erro + ">>erro desconhecido", "Erro2_", repasses + 1);
    }
}

void logServidor(const std::string& Erro, const std::string& Prefixo, int repasses)
{
    try {
        TDateTime momento = agora();
        fs::path arquivo = qv::dailyLogPath(TFuncoesApoioSistema::PastaLog(), Prefixo + "Log_", momento,
                                            juntar("_", programaLog()));
        // The date, the file and the stamp come from one reading of the clock, so a line written
        // around midnight cannot carry a different day from its file.
        qv::appendLogLine(arquivo, qv::logStamp(momento) + "'" + Erro, qv::CreateFolder::Yes);
    } catch (const std::exception& e) {
        if (repasses < kMaxRepasses) logServidorThread(Erro + ">>" + e.what(), "Erro_", repasses + 1);
    } catch (...) {
        if (repasses < kMaxRepasses) logServidorThread(Erro + ">>erro desconhecido", "Erro_", repasses + 1);
    }
}

// Removes each occurrence of the text; nothing is put in its place. It goes through the input once
// and does not look again at the joined result: taking "ab" out of "aabb" leaves "ab". The text to
// remove must not be empty, because the search would then never move forward.
void substituirTodos(std::string& s, const std::string& de)
{
    std::string saida;
    saida.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t achado = s.find(de, pos);
        if (achado == std::string::npos) break;
        saida.append(s, pos, achado - pos);
        pos = achado + de.size();
    }
    saida.append(s, pos, std::string::npos);
    s = std::move(saida);
}

// Splits a command-line text into arguments: blanks separate, double quotes group.
std::vector<std::string> separarArgumentos(const std::string& texto)
{
    std::vector<std::string> args;
    std::string atual;
    // temArg records that an argument has begun even when it has no characters yet, so a pair of
    // quotes with nothing inside still yields an empty argument. Quotes may also open mid-word:
    // ab"c d"e is the single argument abc de.
    bool temArg = false, aspas = false;
    for (char c : texto) {
        if (c == '"') {
            aspas = !aspas;
            temArg = true;
        } else if ((c == ' ' || c == '\t') && !aspas) {
            if (temArg) args.push_back(atual);
            atual.clear();
            temArg = false;
        } else {
            atual += c;
            temArg = true;
        }
    }
    // The last argument has no blank after it to close it. A quote left open groups everything up
    // to the end of the text.
    if (temArg) args.push_back(atual);
    return args;
}

// A value of a desktop entry: back-slashes doubled (the format's escape character).
std::string valorDesktop(const std::string& v)
{
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters the format reserves escaped,
// and '%' doubled so that no field code is read into it.
std::string argumentoExec(const std::string& arg)
{
    std::string q = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        if (c == '%') q += '%';
        q += c;
    }
    q += '"';
    // Two layers of escaping, and the order matters: first the quoting of the Exec line, then the
    // doubling that applies to any value of the entry. So a$b becomes "a\$b" and then "a\\$b", and
    // a single back-slash ends up as four.
    return valorDesktop(q);
}

// A desktop entry holds one key per line, so a line break inside a value would begin a new key.
// The zero character is refused by the same test and with the same message.
void recusarQuebra(const std::string& valor, const char* nome)
{
    if (valor.find_first_of("\r\n") != std::string::npos || valor.find('\0') != std::string::npos)
        throw std::invalid_argument(std::string(nome) + " holds a line break");
}

} // namespace

// ------------------------------------------------------------------ places

fs::path TFuncoesApoioSistema::PastaUsuario() { return qv::paths::userProfileDir() / ".Brenvik"; }

// Returns the folder ready for private use or throws std::system_error. It can be called
// repeatedly: an existing folder is accepted and only its permissions are tightened when needed.
fs::path TFuncoesApoioSistema::CriarPastaUsuario()
{
    const fs::path pasta = PastaUsuario();
    // Only the parents are made here, with default permissions; the folder itself is left to mkdir
    // so that it gets its own mode from the start.
    fs::create_directories(pasta.parent_path());
    // Made 0700 at once (never readable by others for a moment); an existing one is closed to
    // others as well: it holds the settings, the device token and the local base.
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), "cannot create the folder " + pasta.string());
    // lstat does not follow links, so a symbolic link in this place is refused even when it leads
    // to a folder. EEXIST above says only that something has the name, not that it is a folder.
    struct stat st {};
    if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::system_error(ENOTDIR, std::generic_category(), pasta.string());
    // 0077 covers the group and other bits: a mode of 0755 leaves 0055, which is not zero, and so
    // is changed to 0700. A folder already closed to others is not touched.
    if ((st.st_mode & 0077) != 0 && ::chmod(pasta.c_str(), 0700) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot protect the folder " + pasta.string());
    return pasta;
}

// Proves access by really writing a small file, since permission bits alone do not reveal a full
// or read-only disk. On failure Erro receives the system's message; on success it is emptied.
bool TFuncoesApoioSistema::PastaUsuarioGravavel(std::string& Erro)
{
    const fs::path pasta = PastaUsuario();
    std::error_code ec;
    // Filesystem errors derive from std::system_error, so a failure to create the parent folders
    // is reported here as well.
    try {
        CriarPastaUsuario();
    } catch (const std::system_error& e) {
        Erro = e.code().message();
        return false;
    }
    const fs::path teste = pasta / ".teste_gravacao";
    {
        std::ofstream f(teste, std::ios::binary | std::ios::trunc);
        // The flush is part of the test: without it the two bytes could stay in the stream's
        // buffer and a failed write would go unseen.
        if (!f || !(f << "ok") || !(f.flush())) {
            // A stream need not set errno, so a zero is reported as access denied rather than as
            // success.
            Erro = std::error_code(errno ? errno : EACCES, std::generic_category()).message();
            return false;
        }
    }
    // Runs after the inner block has closed the stream. A failure to remove the file is ignored,
    // because the write has already been proved.
    fs::remove(teste, ec);
    Erro.clear();
    return true;
}

fs::path TFuncoesApoioSistema::PastaLog() { return qv::paths::logDir(); }

// An empty function brings back the system time.
void TFuncoesApoioSistema::DefinirRelogioLog(std::function<TDateTime()> relogio)
{
    std::lock_guard lock(g_trava);
    g_relogio = std::move(relogio);
}

// ------------------------------------------------------------------ settings

std::string TFuncoesApoioSistema::ResgatarConfiguracao(const std::string& Grupo, const std::string& Texto)
{
    try {
        return qv::IniFile::load(arquivoConfiguracao()).readString(grupoOuPadrao(Grupo), Texto);
    } catch (const std::exception&) {
        return {};   // an unreadable file reads as empty, like a missing one
    }
}

// Loads the whole file, changes one value and saves it all. Exceptions are not caught, unlike in
// ResgatarConfiguracao: if loading throws, nothing is saved, so a file that could not be read is
// not replaced by one holding a single value.
void TFuncoesApoioSistema::GravarConfiguracao(const std::string& Grupo, const std::string& Texto,
                                              const std::string& Valor)
{
    fs::path arquivo = arquivoConfiguracao();
    fs::create_directories(arquivo.parent_path());
    qv::IniFile ini = qv::IniFile::load(arquivo);
    ini.writeString(grupoOuPadrao(Grupo), Texto, Valor);
    ini.save(arquivo);
}

std::vector<std::string> TFuncoesApoioSistema::ResgatarGrupoConfiguracao(const std::string& Grupo)
{
    try {
        return qv::IniFile::load(arquivoConfiguracao()).keys(grupoOuPadrao(Grupo));
    } catch (const std::exception&) {
        // an unreadable file reads as empty, like a missing one
        return {};
    }
}

std::vector<std::string> TFuncoesApoioSistema::BuscarArquivoSVIni() { return lerLista(arquivoLista(kArquivoLogins)); }

void TFuncoesApoioSistema::GravaArquivoSVIni(const std::string& Str) { gravarLista(arquivoLista(kArquivoLogins), Str); }

std::vector<std::string> TFuncoesApoioSistema::BuscarArquivosIni(const std::string& fileName)
{
    return lerLista(arquivoLista(fileName + ".ini"));
}

void TFuncoesApoioSistema::GravaArquivosIni(const std::string& fileName, const std::string& conteudo)
{
    gravarLista(arquivoLista(fileName + ".ini"), conteudo);
}

// ------------------------------------------------------------------ logs

void TFuncoesApoioSistema::GravarLogLocal(const std::string& Erro)
{
    try {
        TDateTime momento = agora();
        fs::path arquivo = qv::dailyLogPath(PastaLog(), "LogLocal_", momento);
        qv::appendLogLine(arquivo, juntar("'", qv::logStamp(momento), "'", Erro), qv::CreateFolder::Yes);
    } catch (...) {
        // the local log never raises: a log that cannot be written has nowhere else to go
    }
}

// Meant to be called inside a catch block, where current_exception holds the failure. Rethrowing
// it locally is how its message is obtained; the exception does not leave this method. Called
// elsewhere, it logs Onde with the default reason.
void TFuncoesApoioSistema::GravarLogFalha(const std::string& Onde)
{
    std::string motivo = "falha sem exceção";
    if (std::exception_ptr atual = std::current_exception()) {
        try {
            std::rethrow_exception(atual);
        } catch (const std::exception& e) {
            motivo = e.what();
        } catch (...) {
            motivo = "exceção sem mensagem";
        }
    }
    GravarLogLocal(Onde + ": " + motivo);
}

// Starts the count at 0, so up to three writes are tried in all, alternating between the two logs.
void TFuncoesApoioSistema::GravarLogServidor(const std::string& Erro, const std::string& Prefixo)
{
    logServidor(Erro, Prefixo, 0);
}

void TFuncoesApoioSistema::GravarLogServidorThread(const std::string& Erro, const std::string& Prefixo)
{
    logServidorThread(Erro, Prefixo, 0);
}

// ------------------------------------------------------------------ password hash

std::string TFuncoesApoioSistema::MD5String(const std::string& Value)
{
    // 7-bit ASCII: every character outside it (and every byte that is not UTF-8) becomes '?'.
    std::string ascii;
    ascii.reserve(Value.size());
    std::size_t pos = 0;
    while (pos < Value.size()) {
        char32_t cp = qv::nextCodePoint(Value, pos);
        ascii += cp < 0x80 ? static_cast<char>(cp) : '?';
    }
    std::string hex = qv::toHex(qv::digest(qv::HashAlgorithm::Md5, ascii), true);
    // The fixed rearrangement: the 32 characters in eight groups of four; the groups are taken
    // in the order 5, 2, 7, 0, 3, 6, 1, 4 and each group is written back to front. Every place
    // that makes or compares a password hash goes through this method.
    static constexpr int kOrdemGrupos[8] = {5, 2, 7, 0, 3, 6, 1, 4};
    std::string out;
    out.reserve(32);
    // Group 5 is positions 20 to 23, so the result begins with characters 23, 22, 21, 20, followed
    // by 11, 10, 9, 8 from group 2. Each group is used once, so all 32 characters are kept. Any
    // change to the order gives a text that no longer matches hashes made before.
    for (int g : kOrdemGrupos)
        for (int i = 3; i >= 0; --i) out += hex[static_cast<std::size_t>(g * 4 + i)];
    return out;
}

// ------------------------------------------------------------------ communication test

void TFuncoesApoioSistema::DefinirVerificarServidor(TVerificarServidor verificar)
{
    std::lock_guard lock(g_trava);
    g_verificarServidor = std::move(verificar);
}

void TFuncoesApoioSistema::DefinirTestarEndereco(TTestarEndereco testar)
{
    std::lock_guard lock(g_trava);
    g_testarEndereco = std::move(testar);
}

void TFuncoesApoioSistema::DefinirEnderecosTesteInternet(std::vector<std::string> enderecos)
{
    std::lock_guard lock(g_trava);
    g_enderecos = std::move(enderecos);
}

std::vector<std::string> TFuncoesApoioSistema::EnderecosTesteInternet()
{
    std::lock_guard lock(g_trava);
    return g_enderecos;
}

bool TFuncoesApoioSistema::TestarEnderecoPadrao(const std::string& Endereco)
{
    // "scheme://host[:port][/...]" or a bare host; the scheme picks the port (http 80, else 443).
    std::string resto = Endereco;
    std::string porta = "443";
    if (auto p = resto.find("://"); p != std::string::npos) {
        if (qv::toLowerPt(resto.substr(0, p)) == "http") porta = "80";
        resto = resto.substr(p + 3);
    }
    // Cut before looking for the port, so a colon in the path or query is not taken for the port
    // separator.
    resto = resto.substr(0, resto.find_first_of("/?#"));
    std::string host = resto;
    // Handled before the plain form because an IPv6 address is full of colons, and rfind would
    // take its last piece for a port.
    if (!resto.empty() && resto[0] == '[') {   // [IPv6]:port
        auto fecha = resto.find(']');
        if (fecha == std::string::npos) return false;
        host = resto.substr(1, fecha - 1);
        if (fecha + 1 < resto.size() && resto[fecha + 1] == ':') porta = resto.substr(fecha + 2);
    } else if (auto dp = resto.rfind(':'); dp != std::string::npos) {
        host = resto.substr(0, dp);
        porta = resto.substr(dp + 1);
    }
    // Refuses a text such as "servidor:", whose port is empty, before any name lookup.
    if (host.empty() || porta.empty()) return false;

    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (getaddrinfo(host.c_str(), porta.c_str(), &dicas, &lista) != 0) return false;
    bool ok = false;
    // A name may resolve to several addresses; they are tried in order until one accepts.
    for (addrinfo* a = lista; a && !ok; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and the wait is bounded by poll below. The
        // three seconds count for each address, not for the whole test.
        int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        int r = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (r == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            if (::poll(&p, 1, 3000) == 1) {
                // POLLOUT is also signalled when the connection has failed, so SO_ERROR must be
                // read to tell the two apart. A timeout gives 0 from poll and leaves ok false.
                int erro = 0;
                socklen_t len = sizeof erro;
                ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &len) == 0 && erro == 0;
            }
        }
        ::close(s);
    }
    freeaddrinfo(lista);
    return ok;
}

// Picks one of two tests by the client number in the configuration: with none, whether the
// Internet can be reached; with one, whether the server answers for that client. Exceptions become
// a result with a message, so callers need only look at AcessoOk.
TTesteAcesso TFuncoesApoioSistema::TesteComunicacao()
{
    TTesteAcesso r;
    try {
        int32_t ref = 0;
        // No configuration, or a failure while obtaining it, counts as having no client number and
        // leads to the Internet test.
        try {
            if (TConfigG* cfg = GetConfig()) ref = cfg->RefCliente;
        } catch (...) {
            ref = 0;
        }
        TVerificarServidor verificar;
        TTestarEndereco testar;
        std::vector<std::string> enderecos;
        {
            // Copies everything in one go, so the slow network calls below run without the lock
            // and the setters are not held up by them.
            std::lock_guard lock(g_trava);
            verificar = g_verificarServidor;
            testar = g_testarEndereco;
            enderecos = g_enderecos;
        }
        if (ref <= 0) {
            if (!testar) testar = &TFuncoesApoioSistema::TestarEnderecoPadrao;
            // The first address reached settles the matter. An empty list reaches nothing and so
            // reports no access.
            for (const std::string& e : enderecos) {
                bool alcancou = false;
                // A test that throws counts as an address not reached, and the next one is still
                // tried.
                try {
                    alcancou = testar(e);
                } catch (...) {
                    alcancou = false;
                }
                if (alcancou) {
                    r.AcessoOk = true;
                    r.Menssagem.clear();
                    return r;
                }
            }
            r.AcessoOk = false;
            r.Menssagem = "Sem acesso a Internet!";
            return r;
        }
        TStatusServidorApoio status;
        if (verificar) {
            // A standard exception passes its own message on to the user; anything else falls to
            // the outer catch and gets the fixed text.
            try {
                status = verificar(ref);
            } catch (const std::exception& e) {
                status = TStatusServidorApoio{false, e.what()};
            }
        }
        // The message is filled only when the server is not online, and a blank one is replaced by
        // the fixed text.
        r.AcessoOk = status.Online;
        if (!status.Online)
            r.Menssagem = qv::trim(status.Mensagem).empty() ? "Servidor indisponivel." : status.Mensagem;
    } catch (...) {
        r.AcessoOk = false;
        r.Menssagem = "Servidor indisponivel.";
    }
    return r;
}

// ------------------------------------------------------------------ server error text

std::string TFuncoesApoioSistema::TratarErroRetornoServidor(const std::string& Str)
{
    std::string s = Str;
    // The order matters: the piece with "error" contains quotes, so it must go before the lone
    // quote does. From {\r\n  "error":"Falha"\r\n} only Falha remains. Braces, quotes and "\r\n"
    // pairs inside the message are removed too.
    for (const char* trecho : {"{", "  \"error\":", "}", "\"", "\r\n"}) substituirTodos(s, trecho);
    return s;
}

// ------------------------------------------------------------------ system helpers

std::string TFuncoesApoioSistema::VersaoExe()
{
    std::lock_guard lock(g_trava);
    return g_versao;
}

void TFuncoesApoioSistema::DefinirVersaoExe(int major, int minor, int release, int build)
{
    char texto[64];
    // Four numbers of at most 11 characters each, three dots and the final zero take 48 bytes, so
    // the 64 are enough.
    std::snprintf(texto, sizeof texto, "%d.%d.%d.%d", major, minor, release, build);
    std::lock_guard lock(g_trava);
    g_versao = texto;
}

void TFuncoesApoioSistema::CreateShortcut(const std::string& FileName, const std::string& Parameters,
                                          const std::string& InitialDir, const std::string& ShortcutName,
                                          const std::string& /*ShortcutFolder*/, const std::string& Icone)
{
    // All the texts are checked before anything touches the disk, so a refused value leaves no
    // folder or partial launcher behind.
    recusarQuebra(FileName, "the shortcut's target");
    recusarQuebra(Icone, "the shortcut's icon");
    recusarQuebra(Parameters, "the shortcut's parameters");
    recusarQuebra(InitialDir, "the shortcut's working folder");
    recusarQuebra(ShortcutName, "the shortcut's name");
    fs::path pasta = qv::paths::desktopDir();
    fs::create_directories(pasta);
    fs::path arquivo = qv::paths::joinUnderOrThrow(pasta, ShortcutName + ".desktop");

    std::string exec = argumentoExec(qv::paths::fromText(FileName).string());
    // The parameters are split and each is quoted anew, because the Exec line has its own quoting
    // rules: /a "b c" becomes two quoted arguments, "/a" and "b c".
    for (const std::string& arg : separarArgumentos(Parameters)) {
        exec += ' ';
        exec += argumentoExec(arg);
    }
    std::string texto = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Version=1.0\n"
                        "Name=";
    texto += valorDesktop(ShortcutName);
    texto += "\nExec=";
    texto += exec;
    texto += "\n";
    // The working folder and the icon are optional: a blank one leaves its key out instead of
    // writing it empty.
    if (!qv::trim(InitialDir).empty())
        texto += "Path=" + valorDesktop(qv::paths::fromText(InitialDir).string()) + "\n";
    if (!qv::trim(Icone).empty()) texto += "Icon=" + valorDesktop(qv::paths::fromText(Icone).string()) + "\n";
    texto += "Terminal=false\n";
    std::error_code ec;
    // An identical launcher is not rewritten, only made executable again. symlink_status looks at
    // the entry itself, so a link is not compared but goes on to the write below.
    if (fs::is_regular_file(fs::symlink_status(arquivo, ec))) {
        std::string atual;
        // A launcher that cannot be read is treated as different and is written again.
        try {
            atual = qv::readWholeFile(arquivo);
        } catch (...) {
            atual.clear();
        }
        if (atual == texto) {
            ::chmod(arquivo.c_str(), 0755);
            return;
        }
    }
    qv::writeFileAtomically(arquivo, texto);
    ::chmod(arquivo.c_str(), 0755);   // desktops start only executable launchers
}

// Removes a launcher only when it starts exactly this program. False means that there was nothing
// to remove or that the file of that name belongs to something else.
bool TFuncoesApoioSistema::RemoveShortcutOf(const std::string& FileName, const std::string& ShortcutName)
{
    recusarQuebra(ShortcutName, "the shortcut's name");
    const fs::path arquivo = qv::paths::joinUnderOrThrow(qv::paths::desktopDir(), ShortcutName + ".desktop");
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(arquivo, ec))) return false;
    // Must be built the same way as in CreateShortcut, or the texts would not match. The line
    // breaks at both ends demand the whole line, so a launcher that also passes parameters is left
    // in place.
    const std::string exec = "\nExec=" + argumentoExec(qv::paths::fromText(FileName).string()) + "\n";
    if (qv::readWholeFile(arquivo).find(exec) == std::string::npos) return false;
    fs::remove(arquivo);
    return true;
}

// The result is never false; a failed extraction can show itself only as an exception from
// extractZip.
bool TFuncoesApoioSistema::UnZip(const std::string& ZipName, const std::string& Destination)
{
    qv::extractZip(qv::paths::fromText(ZipName), qv::paths::fromText(Destination));
    return true;
}

// Blocks until the converter ends. A missing converter throws, while one that cannot start or ends
// badly gives false.
bool TFuncoesApoioSistema::ConverteAudio(const std::string& sArquivo, const std::string& sDestino)
{
    fs::path pastaPrograma = qv::paths::executableDir();
    fs::path conversor = pastaPrograma / "conversoraudio" / "TotalAudioConverter.exe";
    std::error_code ec;
    if (!fs::is_regular_file(conversor, ec))
        throw std::runtime_error("TotalAudioConverter não foi encontrado na pasta.");
    fs::path destino = qv::paths::fromText(sDestino);
    // An earlier output is deleted first, so it cannot be mistaken for the result of this run.
    if (fs::exists(destino, ec)) fs::remove(destino);

    std::string origem = qv::paths::fromText(sArquivo).string();
    std::string alvo = destino.string();
    std::string programa = conversor.string();
    // The arguments go straight to the program without a shell, so blanks in the paths need no
    // quoting. The pointers refer to the three strings above, which must outlive the spawn call.
    char* argv[] = {programa.data(), origem.data(), alvo.data(), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // Sets the working folder for the child alone; changing it in this process would affect every
    // thread.
    posix_spawn_file_actions_addchdir_np(&acoes, pastaPrograma.c_str());
    pid_t pid = 0;
    int erro = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) return false;
    int status = 0;
    // A signal may interrupt the wait without the child having ended, so EINTR means wait again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A converter killed by a signal has no exit code and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string TFuncoesApoioSistema::ConvertFileToBase64(const std::string& AInFileName)
{
    return qv::base64EncodeMime(qv::readWholeFile(qv::paths::fromText(AInFileName)));
}

// Six random digits, a dash and a random token. A zero or negative size asks for a token of size
// 0; converted directly, a negative one would become a huge unsigned count.
std::string TFuncoesApoioSistema::CriarUmHashAleatorio(int tamanho)
{
    std::string out;
    for (int i = 0; i < 6; ++i) out += static_cast<char>('0' + qv::randomBelow(10));
    out += '-';
    out += qv::randomToken(tamanho > 0 ? static_cast<std::size_t>(tamanho) : 0);
    return out;
}

std::string TFuncoesApoioSistema::LocalIP()
{
    try {
        auto texto = [](const in_addr& a) {
            char buf[INET_ADDRSTRLEN] = {};
            return inet_ntop(AF_INET, &a, buf, sizeof buf) ? std::string(buf) : std::string();
        };
        // The address is stored in network byte order; after ntohl the first of its four numbers
        // is in the top byte, whatever the processor.
        auto loopback = [](const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; };

        // The addresses of the computer's own host name; on Linux these are often only a
        // loopback alias (127.0.1.1), so a non-loopback interface address is preferred then.
        std::string primeiroNome;
        char host[256] = {};
        // One byte less than the buffer, which starts zeroed, so that even a truncated name ends
        // with a zero.
        if (gethostname(host, sizeof host - 1) == 0) {
            addrinfo dicas{};
            dicas.ai_family = AF_INET;
            addrinfo* lista = nullptr;
            if (getaddrinfo(host, nullptr, &dicas, &lista) == 0) {
                for (addrinfo* a = lista; a; a = a->ai_next) {
                    const in_addr& ip = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
                    // Remembered as the last resort, returned at the end if no address outside
                    // loopback turns up.
                    if (primeiroNome.empty()) primeiroNome = texto(ip);
                    if (!loopback(ip)) {
                        // The text is made before the list is freed, because ip refers to memory
                        // inside it.
                        std::string r = texto(ip);
                        freeaddrinfo(lista);
                        return r;
                    }
                }
                freeaddrinfo(lista);
            }
        }
        ifaddrs* interfaces = nullptr;
        if (getifaddrs(&interfaces) == 0) {
            std::string achado;
            for (ifaddrs* i = interfaces; i && achado.empty(); i = i->ifa_next) {
                // An interface may have no address at all, so the pointer is tested before its
                // family is read.
                if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
                const in_addr& ip = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
                if (!loopback(ip)) achado = texto(ip);
            }
            freeifaddrs(interfaces);
            if (!achado.empty()) return achado;
        }
        // Either a loopback address of the host name or, when the name did not resolve, an empty
        // text.
        return primeiroNome;
    } catch (...) {
        // no address found: the callers show and send it blank
        return {};
    }
}
