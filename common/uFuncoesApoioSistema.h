// Settings files, remembered logins, local diagnostic logs, the password hash, the
// communication test, the clean-up of server error texts and operating-system services.
// Static methods without state; TFuncoesApoio derives from this class, so every method is also
// reachable as TFuncoesApoio::<name>.
//
// Places (see the paths layer): the per-user folder is <user profile>/.Brenvik; the log folder
// is the paths layer's log folder (ZARN_LOG_DIR).
//
// The helpers that need the user-interface framework (opening a document or address, the
// postal-code look-up over HTTP, form and window queries, scroll boxes and labels) live with
// the screens.
#pragma once

#include "datetime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Answer of the communication test.
struct TTesteAcesso {
    bool AcessoOk = false;
    std::string Menssagem;   // empty when access is fine
};

// Filled by the look-up screens' GetApoio.
struct TRetornoApoio {
    std::string Referencia;
    std::string Descricao;
    bool Carregar = false;
    bool Inativo = false;
    std::string Numero;
    std::string Codigo;
    std::string Status;
};

// What the server-status check answers for a company (the data layer's ping).
struct TStatusServidorApoio {
    bool Online = false;
    std::string Mensagem;
};

class TFuncoesApoioSistema {
public:
    // ---- settings file "Configuracao.ini" in the per-user folder (blank group: "CONFIG")
    static std::string ResgatarConfiguracao(const std::string& Grupo, const std::string& Texto);
    static void GravarConfiguracao(const std::string& Grupo, const std::string& Texto, const std::string& Valor);
    // Key names of the group; empty when the section does not exist.
    static std::vector<std::string> ResgatarGrupoConfiguracao(const std::string& Grupo);

    // ---- remembered logins "SvIni.ini" and named lists "<name>.ini" in the per-user folder
    // (one entry per line, the newest first, each entry once). Reading creates the folder and an
    // empty file when missing. A list name that would leave the per-user folder is refused with
    // std::invalid_argument; file-system errors raise std::system_error.
    static std::vector<std::string> BuscarArquivoSVIni();
    static void GravaArquivoSVIni(const std::string& Str);
    static std::vector<std::string> BuscarArquivosIni(const std::string& fileName);
    static void GravaArquivosIni(const std::string& fileName, const std::string& conteudo);

    // ---- local diagnostic logs (never raise)
    // "LogLocal_<yyyy_mm_dd>.txt": "'dd/mm/yyyy - hh:nn:ss'" + Erro.
    static void GravarLogLocal(const std::string& Erro);
    // Inside a catch block: the local log line "<Onde>: <what the exception says>" (an exception
    // that is not a std::exception is written as "exceção sem mensagem"). For failures where
    // going on is right and the user has nothing to do.
    static void GravarLogFalha(const std::string& Onde);
    // "<Prefixo>Log_<yyyy_mm_dd>_<program>.txt": "dd/mm/yyyy - hh:nn:ss'" + Erro. A failure is
    // written through GravarLogServidorThread with the prefix "Erro_".
    static void GravarLogServidor(const std::string& Erro, const std::string& Prefixo);
    // "<Prefixo>Log2_<yyyy_mm_dd>_<program>.txt": "'-dd/mm/yyyy - hh:nn:ss'" + Erro; creates the
    // file but not the folder. A failure is written through GravarLogServidor with the prefix
    // "Erro2_". The hand-overs between the two stop after two, so a log drive that cannot be
    // written never loops.
    static void GravarLogServidorThread(const std::string& Erro, const std::string& Prefixo);

    // ---- password hash: MD5 of the text in 7-bit ASCII (others become '?'), as 32 upper-case
    // hexadecimal characters in the fixed order of this program. Compared case-sensitively.
    static std::string MD5String(const std::string& Value);

    // ---- communication test (never raises)
    // Without a company in the session: the internet probe addresses are tried in order.
    // With one: the server-status check for it.
    static TTesteAcesso TesteComunicacao();
    static TTesteAcesso TesteCominucacao() { return TesteComunicacao(); }

    // The server-status check (set by the data layer's ping). While unset, the server counts as
    // unavailable.
    using TVerificarServidor = std::function<TStatusServidorApoio(int32_t RefCliente)>;
    static void DefinirVerificarServidor(TVerificarServidor verificar);
    // The probe of one internet address; the default opens a TCP connection to the address's
    // host and port (3 s time-out).
    using TTestarEndereco = std::function<bool(const std::string& Endereco)>;
    static void DefinirTestarEndereco(TTestarEndereco testar);   // empty: the default
    static void DefinirEnderecosTesteInternet(std::vector<std::string> enderecos);
    static std::vector<std::string> EnderecosTesteInternet();
    static bool TestarEnderecoPadrao(const std::string& Endereco);

    // ---- server error text: removes "{", the two-blank-indented "\"error\":", "}", every double
    // quote and every CR LF, in this order; nothing else changes.
    static std::string TratarErroRetornoServidor(const std::string& Str);

    // ---- system helpers
    // "major.minor.release.build" of the running program; empty when it has none.
    static std::string VersaoExe();
    static void DefinirVersaoExe(int major, int minor, int release, int build);
    // A freedesktop shortcut "<ShortcutName>.desktop" in the user's desktop folder, starting
    // FileName with the blank-separated Parameters (double quotes group) in InitialDir, shown with
    // the picture file Icone when one is given. ShortcutFolder is not used. Back-slashes in paths
    // count as separators. A shortcut already holding the same text is left untouched.
    static void CreateShortcut(const std::string& FileName, const std::string& Parameters,
                               const std::string& InitialDir, const std::string& ShortcutName,
                               const std::string& ShortcutFolder, const std::string& Icone = {});
    // Removes the desktop shortcut "<ShortcutName>.desktop" when it starts FileName with no
    // parameters, as CreateShortcut writes it (the same program's shortcut under another name);
    // a shortcut of that name that starts anything else is left alone. True when one was removed.
    static bool RemoveShortcutOf(const std::string& FileName, const std::string& ShortcutName);
    // The names of the shortcuts the installer writes for the back office and the point of sale;
    // each program removes its installer shortcut once it has written its own.
    static constexpr const char* kAtalhoInstaladorRetaguarda = "Desktop Quorvel";
    static constexpr const char* kAtalhoInstaladorPDV = "PDV Quorvel";
    // Extracts every entry under Destination; true. A missing, damaged or unsafe archive raises
    // qv::ZipError.
    static bool UnZip(const std::string& ZipName, const std::string& Destination);
    // Runs "conversoraudio/TotalAudioConverter.exe" of the program folder with the source and
    // destination as its arguments and waits; true when it ends with code 0.
    static bool ConverteAudio(const std::string& sArquivo, const std::string& sDestino);
    // The file in MIME Base64 (CR LF after every 76 characters and after the last line).
    static std::string ConvertFileToBase64(const std::string& AInFileName);
    // Six random digits, "-", then tamanho random digits and letters.
    static std::string CriarUmHashAleatorio(int tamanho);
    // The first IPv4 address of this computer; empty when none.
    static std::string LocalIP();

    // ---- places
    static std::filesystem::path PastaUsuario();   // <user profile>/.Brenvik
    // Makes the per-user folder (mode 0700, an existing one closed to others) and returns it;
    // raises std::system_error when it cannot.
    static std::filesystem::path CriarPastaUsuario();
    // Whether files can be written in the per-user folder (made when missing): a small file is
    // written there and removed. False with the reason in `Erro`.
    static bool PastaUsuarioGravavel(std::string& Erro);
    static std::filesystem::path PastaLog();
    // The clock of the log names and lines (tests); empty: the local clock.
    static void DefinirRelogioLog(std::function<TDateTime()> relogio);
};
