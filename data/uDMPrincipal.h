// TDmPrincipal: the main data module. One instance (DmPrincipal) for the whole run; it owns the
// four shared clients of the server services "Adm", "Rel", "Int" and "Cnf", configures them
// (and the callers' own clients) with the session's credentials, and holds the local-file
// update and the short server checks (newest version, prerequisites, server clock, password
// reset, single-file downloads).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "mem_table.h"
#include "uRestCliente.h"

// Where the server is and the maker's service account (used while no company is chosen).
// Settings, never built in: Carregar reads group "SERVIDOR" of the per-user "Configuracao.ini"
// (keys EnderecoAdm, EnderecoRel, EnderecoInt, EnderecoCnf, UsuarioServico, SenhaServico).
struct TConfigServidor {
    std::string EnderecoAdm, EnderecoRel, EnderecoInt, EnderecoCnf;  // each ends in "/"
    std::string UsuarioServico, SenhaServico;
    static TConfigServidor Carregar();
};

// The HTTP Basic credentials last configured (shared by the four clients).
struct TAutenticadorBasico {
    std::string Usuario;
    std::string Senha;
};

// One file of the local-file update.
struct TDefArquivoThread {
    std::filesystem::path LPathInicial;  // where the file is written
    std::string nomeArquivo;             // the name the server knows ("Relatorios\Pedido.fr3")
};

class TDmPrincipal : public QObject {
    Q_OBJECT
public:
    explicit TDmPrincipal(const TConfigServidor& config, QObject* parent = nullptr);
    ~TDmPrincipal() override;

    // The shared client of the service ("Rel", "Int", "Cnf"; anything else "Adm", exact
    // comparison), with the session's credentials. A status 500 is an ordinary answer on it.
    qv::rest::TRestCliente* RClient(const std::string& Servico);
    // Configures a client of the caller's own for the service: base address, credentials.
    void ConfigRClient(const std::string& Servico, qv::rest::TRestCliente& RC);
    // A new client of the caller's own, configured, on which a status of 500 or above fails.
    std::unique_ptr<qv::rest::TRestCliente> NovoCliente(const std::string& Servico);
    std::string EnderecoServico(const std::string& Servico) const;
    // The credentials of the current session (or the service account).
    TAutenticadorBasico Credenciais() const;
    const TConfigServidor& Config() const { return config_; }

    qv::rest::TRestCliente* RCAdm;
    qv::rest::TRestCliente* RCRel;
    qv::rest::TRestCliente* RCInt;
    qv::rest::TRestCliente* RCCnf;
    TAutenticadorBasico BA;

    qv::MemTable memVersao;  // single-value answers of the version routes
    // The logged company's CNPJ/CPF without its mask (set by the login screen).
    std::string BaseCnpj;

    // ---- local-file update
    bool AtualizacaoArquivosCompleta = false;
    int PercentualAtualizacaoArquivo = 0;
    std::unique_ptr<std::vector<TDefArquivoThread>> ListaDefArquivoThread;

    // Starts the background update of the local files; always returns an empty text.
    // Run-time libraries of the Windows programs are not part of the list here.
    std::string AtualizaArquivosLocais();
    // Starts the background download of ListaDefArquivoThread (or ends at once when offline).
    void ExecutaArquivoThread();
    bool AdicionarArquivoLista(std::vector<TDefArquivoThread>& lista, const std::string& nome,
                               bool dirExecutavel, const std::string& subDiretorio);
    // Called when the update ends (tests, screens waiting for it).
    std::function<void()> AoConcluirAtualizacao;

    // ---- server checks
    std::string VerificaVersaoSistema();
    std::string VerificarPrerequisito();
    std::string VerificaDataHoraServidor();
    // True when the server took the reset; `Aviso` receives the server's notice ("|Msg:"), if
    // any. A refusal or no answer is shown here and answers false.
    bool ResetarSenha(const std::string& Email, std::string* Aviso = nullptr);
    std::string BuscarArquivoResultado(const std::string& nome, const std::string& SubDiretorio,
                                       bool GravarDirExecutavel, std::int32_t Ref, const std::string& ForcarServidor,
                                       const std::string& versao, bool ForcarBoletoBrenvik = false);
    std::string BuscarArquivoResultadoParcial(const std::string& nome, const std::string& SubDiretorio,
                                              bool GravarDirExecutavel, std::int32_t Ref,
                                              const std::string& ForcarServidor, const std::string& versao);
    // The last BuscarArquivoResultado/…Parcial answered no file because the disk is full and no
    // earlier copy was on this computer: the cashier was told already (the run's full-disk notice
    // or, on a later try, a short one), so the caller adds no message of its own.
    bool ArquivoFaltouPorDiscoCheio() const { return faltouPorDiscoCheio_; }
    // The write of a file fetched from the server (tests put in one that fails).
    using TGravarArquivo = std::function<void(const std::filesystem::path& destino, std::string_view bytes)>;
    static void DefinirGravarArquivo(TGravarArquivo gravar);

    // Creates or opens the local database of the session's company in the per-user folder and
    // makes it the program's (the version check calls it before asking for the version).
    // Nothing while no local base is installed (InstalarBaseLocal) or no company is chosen;
    // errors making or opening the file are raised.
    void CriarBancoDadosLocal();

private:
    void proximoArquivo(std::size_t i);
    void concluirAtualizacao();
    bool versaoPrimeiroCampo(qv::rest::TRestCliente& cliente, const std::string& recurso, std::string& valor);
    std::string caminhoLocal(const std::string& nome, const std::string& SubDiretorio, bool GravarDirExecutavel);
    std::string arquivoNaoAtualizado(const std::string& local, const std::exception& e);

    TConfigServidor config_;
    std::unique_ptr<qv::rest::TRestCliente> clienteAtualizacao_;
    bool faltouPorDiscoCheio_ = false;
};

// The program's main data module (nullptr while none exists).
extern TDmPrincipal* DmPrincipal;

// True in local base mode when no company is chosen or the server does not answer the ping.
bool IsOffline();
// The installed program's version: the session's, else the program file's.
std::string VersaoLocal();
// MD5 of a file as 32 upper-case hexadecimal characters; empty when it cannot be read.
std::string MD5Arquivo(const std::filesystem::path& arquivo);
// The folder where the files kept beside the program go (the data folder on Linux).
std::filesystem::path PastaPrograma();
// The per-user folder "<profile>/.Brenvik", created when missing.
std::filesystem::path PastaUsuarioCriada();
