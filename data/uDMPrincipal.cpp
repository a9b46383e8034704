/*
 * Talks to the four REST services (Adm, Rel, Int, Cnf): it holds their addresses and credentials,
 * updates local files, and asks for versions, the server clock and password resets. Requests first
 * pass IsOffline where a local answer will do, then go through a shared client from RClient or a
 * private one from NovoCliente. The start-up update runs as an asynchronous chain, one file at a
 * time, with ListaDefArquivoThread marking a batch in progress. Single files are fetched
 * synchronously by the two BuscarArquivoResultado methods, which share the path, parsing, writing
 * and failure helpers.
 */
#include "uDMPrincipal.h"
#include "json_limits.h"
#include "text.h"

#include <mutex>
#include <optional>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "base64.h"
#include "uBaseLocalHook.h"
#include "hash.h"
#include "paths.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uRespostaServidor.h"
#include "uServidorStatus.h"

using qv::rest::TMetodo;
using qv::rest::TRestCliente;
using qv::rest::TRestRequisicao;
using qv::rest::TRestResposta;
namespace fs = std::filesystem;

TDmPrincipal* DmPrincipal = nullptr;

namespace {

const char* const kAcceptLista = "application/json;q=0.9,text/plain;q=0.9,text/html";
const char* const kAcceptBiblioteca = "application/json, text/plain; q=0.9, text/html;q=0.8,";

void log(const std::string& texto) { TFuncoesApoio::GravarLogLocal(texto); }

// Member of an object by name, letter case ignored.
const nlohmann::json* membro(const nlohmann::json& obj, const char* nome)
{
    // The argument must be a JSON object, since key() throws on array iterators; callers check
    // is_object() first. The pointer returned points into obj and lives no longer than it. If two
    // keys differ only in case, the first in iteration order wins.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (qv::toUpperAscii(it.key()) == qv::toUpperAscii(nome)) return &it.value();
    return nullptr;
}

std::string textoMembro(const nlohmann::json& obj, const char* nome)
{
    // An absent member and a JSON null both give an empty text, so callers need one test. Other
    // types are serialised: the number 12 gives "12".
    const nlohmann::json* m = membro(obj, nome);
    if (!m || m->is_null()) return {};
    return m->is_string() ? m->get<std::string>() : m->dump();
}

// The bytes of a MIME Base64 text (line breaks and blanks ignored).
std::string decodificar(const std::string& texto)
{
    std::string limpo;
    for (char c : texto)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t') limpo += c;
    return qv::base64Decode(limpo);
}

// The destination of a file the server renamed: only the file-name part of NomeArquivo is
// used, inside the folder of the local path.
fs::path destinoRenomeado(const fs::path& local, const std::string& nomeArquivo)
{
    // filename() drops any folders the server sends: "sub/Pedido.fr3" becomes "Pedido.fr3" beside
    // the local file. A name ending in a separator has an empty last part and is refused, as are
    // "." and "..", which would name a folder.
    fs::path nome = qv::paths::fromText(nomeArquivo).filename();
    if (nome.empty() || nome == "." || nome == "..") throw std::runtime_error("Nome de arquivo invalido: " + nomeArquivo);
    return local.parent_path() / nome;
}

// The update list: per-user folder and file names. The run-time libraries that the Windows
// programs keep beside themselves have no place on Linux and are not downloaded.
struct ItemLista {
    // Folder below the per-user folder. It is written with backslashes and goes through
    // qv::paths::fromText before use.
    const char* subDiretorio;
    const char* nome;
};
const ItemLista kLista[] = {
    {"NFCe\\Arquivos", "DANFeRetrato.fr3"},        {"NFCe\\Arquivos", "EVENTOS.fr3"},
    {"NFCe\\Arquivos", "INUTILIZACAO.fr3"},        {"NFCe\\Arquivos", "DANFeNFCe5_00.fr3"},
    {"NFCe\\Arquivos", "DANFeNFCe5_00_57.fr3"},    {"NFCe\\Arquivos", "DANFeNFCe5_00_Canc.fr3"},
    {"NFCe\\Arquivos", "DANFeNFCe5_00_57_Canc.fr3"}, {"NFCe\\Arquivos", "EventosNFCe.fr3"},
    {"NFCe\\Arquivos", "EventosNFCe_57.fr3"},      {"NFCe\\Arquivos", "INUTILIZACAONFCE.fr3"},
    {"NFCe\\Arquivos", "INUTILIZACAONFCE_57.fr3"}, {"NFCe\\Arquivos", "Boleto.fr3"},
    {"NFCe\\Arquivos", "BoletoPIX.fr3"},           {"NFCe\\Arquivos", "DANFSeNovo.fr3"},
    {"NFCe\\Arquivos", "logo_nfse.png"},           {"NFCe\\Arquivos", "Logomarca.jpg"},
    {"som", "sino.wav"},
    {"NFCe", "Relatorios\\Pedido.fr3"},            {"NFCe", "Relatorios\\Pedido.ini"},
    {"NFCe", "Relatorios\\Pedido_Termico.fr3"},    {"NFCe", "Relatorios\\Pedido_Termico.ini"},
    {"NFCe", "Relatorios\\Fechamento de Caixa Imp.fr3"}, {"NFCe", "Relatorios\\Fechamento de Caixa Imp.ini"},
    {"NFCe", "Relatorios\\Sangria.fr3"},           {"NFCe", "Relatorios\\Sangria.ini"},
    {"NFCe", "Relatorios\\Suprimento.fr3"},        {"NFCe", "Relatorios\\Suprimento.ini"},
    {"NFCe", "Relatorios\\Abertura de Caixa.fr3"}, {"NFCe", "Relatorios\\Abertura de Caixa.ini"},
    {"NFCe", "Relatorios\\Comanda.fr3"},           {"NFCe", "Relatorios\\Comanda.ini"},
    {"NFCe", "Relatorios\\Totalizacao Parcial Caixa Imp.fr3"},
    {"NFCe", "Relatorios\\Totalizacao Parcial Caixa Imp.ini"},
    {"NFCe", "Relatorios\\Fiado.fr3"},             {"NFCe", "Relatorios\\Fiado.ini"},
};

} // namespace

TConfigServidor TConfigServidor::Carregar()
{
    TConfigServidor c;
    auto ler = [](const char* chave) { return TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", chave); };
    c.EnderecoAdm = ler("EnderecoAdm");
    c.EnderecoRel = ler("EnderecoRel");
    c.EnderecoInt = ler("EnderecoInt");
    c.EnderecoCnf = ler("EnderecoCnf");
    c.UsuarioServico = ler("UsuarioServico");
    c.SenhaServico = ler("SenhaServico");
    return c;
}

// The four shared clients are Qt children of this object and are deleted with it. They get their
// addresses here, but credentials only when RClient hands one out.
TDmPrincipal::TDmPrincipal(const TConfigServidor& config, QObject* parent)
    : QObject(parent),
      RCAdm(new TRestCliente(this)),
      RCRel(new TRestCliente(this)),
      RCInt(new TRestCliente(this)),
      RCCnf(new TRestCliente(this)),
      config_(config)
{
    RCAdm->Accept = "auten";
    for (TRestCliente* c : {RCRel, RCInt, RCCnf}) c->Accept = kAcceptLista;
    RCAdm->BaseURL = config_.EnderecoAdm;
    RCRel->BaseURL = config_.EnderecoRel;
    RCInt->BaseURL = config_.EnderecoInt;
    RCCnf->BaseURL = config_.EnderecoCnf;
    DmPrincipal = this;
    // The callback captures nothing, so it holds no pointer to this object; it only converts the
    // result of VerificarServidor to the type TFuncoesApoio expects.
    TFuncoesApoio::DefinirVerificarServidor([](int32_t ref) {
        TServidorStatusResultado r;
        VerificarServidor(ref, false, r);
        return TStatusServidorApoio{r.Online, r.Mensagem};
    });
}

TDmPrincipal::~TDmPrincipal()
{
    // Only the current instance withdraws the global pointer and the server check. If a newer one
    // has already taken over, destroying the older one must leave both in place.
    if (DmPrincipal == this) {
        DmPrincipal = nullptr;
        TFuncoesApoio::DefinirVerificarServidor(nullptr);
    }
}

// The configuration's DataBase and Token take precedence; while there is no configuration, or its
// DataBase is empty, the service account is used. Credentials are worked out on each call, so a
// change of configuration takes effect at the next request.
TAutenticadorBasico TDmPrincipal::Credenciais() const
{
    TConfigG* c = GetConfig();
    if (c && !c->DataBase.empty()) return {c->DataBase, c->Token};
    return {config_.UsuarioServico, config_.SenhaServico};
}

// Names are matched with exact case, and an unknown one falls back to Adm. RClient follows the
// same rule, so the two must be changed together.
std::string TDmPrincipal::EnderecoServico(const std::string& Servico) const
{
    if (Servico == "Rel") return config_.EnderecoRel;
    if (Servico == "Int") return config_.EnderecoInt;
    if (Servico == "Cnf") return config_.EnderecoCnf;
    return config_.EnderecoAdm;
}

// Refreshes the credentials of all four shared clients, not just the one returned. The client
// stays owned by this object: callers must not delete it, and settings changed on it remain for
// its next user.
TRestCliente* TDmPrincipal::RClient(const std::string& Servico)
{
    BA = Credenciais();
    for (TRestCliente* c : {RCAdm, RCRel, RCInt, RCCnf}) {
        c->Usuario = BA.Usuario;
        c->Senha = BA.Senha;
    }
    if (Servico == "Rel") return RCRel;
    if (Servico == "Int") return RCInt;
    if (Servico == "Cnf") return RCCnf;
    return RCAdm;
}

void TDmPrincipal::ConfigRClient(const std::string& Servico, TRestCliente& RC)
{
    BA = Credenciais();
    RC.Usuario = BA.Usuario;
    RC.Senha = BA.Senha;
    RC.BaseURL = EnderecoServico(Servico);
}

// Gives the caller a client of its own, without a Qt parent, so its timeouts and flags can be
// changed without touching the shared ones. It takes address and credentials as they are now and
// does not follow later changes.
std::unique_ptr<TRestCliente> TDmPrincipal::NovoCliente(const std::string& Servico)
{
    auto c = std::make_unique<TRestCliente>();
    c->Accept = kAcceptBiblioteca;
    c->Erro500ComoFalha = true;
    ConfigRClient(Servico, *c);
    return c;
}

// ---------------------------------------------------------------- places and helpers

fs::path PastaPrograma() { return qv::paths::dataDir(); }

fs::path PastaUsuarioCriada()
{
    try {
        return TFuncoesApoio::CriarPastaUsuario();
    } catch (const std::exception&) {
        return TFuncoesApoio::PastaUsuario();   // the callers report what cannot be written there
    }
}

// Programs without a local base always count as online, so their requests are tried and fail
// visibly. For the others, a missing configuration or a RefCliente of 0 or less means offline
// without asking the server.
bool IsOffline()
{
    try {
        if (!TFuncoesAdicionais::AppBaseLocal()) return false;
    } catch (...) {
        // a program whose identity cannot be read is taken for the back office, always online
        return false;
    }
    TConfigG* c = GetConfig();
    if (!c || c->RefCliente <= 0) return true;
    // Without a TDmPrincipal instance the address passed is empty; the check itself is left to
    // ServidorOnlineCom.
    return !ServidorOnlineCom(c->RefCliente, DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : "", "", false, "");
}

// The version recorded in the configuration wins over that of the executable; one made only of
// blanks counts as not recorded.
std::string VersaoLocal()
{
    TConfigG* c = GetConfig();
    if (c && !qv::trim(c->VersaoSistemaLocal).empty()) return qv::trim(c->VersaoSistemaLocal);
    return TFuncoesApoio::VersaoExe();
}

std::string MD5Arquivo(const fs::path& arquivo)
{
    try {
        return qv::toHex(qv::digest(qv::HashAlgorithm::Md5, qv::readWholeFile(arquivo)), true);
    } catch (const std::exception&) {
        // an unreadable file has no checksum: the server then sends it whole again
        return {};
    }
}

// ---------------------------------------------------------------- local-file update

bool TDmPrincipal::AdicionarArquivoLista(std::vector<TDefArquivoThread>& lista, const std::string& nome,
                                         bool dirExecutavel, const std::string& subDiretorio)
{
    if (nome.empty()) return false;
    fs::path pasta = dirExecutavel ? PastaPrograma() : PastaUsuarioCriada();
    // The subfolder applies only to the per-user folder; files for the program folder go directly
    // into it.
    if (!dirExecutavel && !subDiretorio.empty()) pasta /= qv::paths::fromText(subDiretorio);
    std::error_code ec;
    fs::create_directories(pasta, ec);
    // Report names in the list carry their own "Relatorios" part, so the folder must exist before
    // such a file is written. Only a subDiretorio of exactly NFCe, in any letter case, triggers
    // this; "NFCe\Arquivos" does not.
    if (qv::toUpperAscii(subDiretorio) == "NFCE") fs::create_directories(pasta / "Relatorios", ec);
    lista.push_back({qv::paths::joinUnderOrThrow(pasta, nome), nome});
    return true;
}

// Starts the update and returns before any file is fetched. The returned text is always empty:
// progress is read from PercentualAtualizacaoArquivo and AtualizacaoArquivosCompleta.
std::string TDmPrincipal::AtualizaArquivosLocais()
{
    log("AtualizaArquivosLocais: chamada");
    // A list that exists means a batch is running. A second batch would replace the list and the
    // client that the pending answer still uses.
    if (ListaDefArquivoThread) {
        log("AtualizaArquivosLocais: lote anterior ainda em andamento");
        return {};
    }
    // Offline counts as finished at 100 percent, so code watching the two fields does not wait for
    // a download that will not start.
    if (IsOffline()) {
        AtualizacaoArquivosCompleta = true;
        PercentualAtualizacaoArquivo = 100;
        return {};
    }
    ListaDefArquivoThread = std::make_unique<std::vector<TDefArquivoThread>>();
    AtualizacaoArquivosCompleta = false;
    PercentualAtualizacaoArquivo = 0;
    for (const ItemLista& item : kLista) AdicionarArquivoLista(*ListaDefArquivoThread, item.nome, false, item.subDiretorio);
    ExecutaArquivoThread();
    return {};
}

void TDmPrincipal::ExecutaArquivoThread()
{
    if (!ListaDefArquivoThread) return;
    // Asked again because the connection may have dropped while the list was built. The list has
    // to be released here, or the next call would take the batch for one still running.
    if (IsOffline()) {
        AtualizacaoArquivosCompleta = true;
        PercentualAtualizacaoArquivo = 100;
        ListaDefArquivoThread.reset();
        return;
    }
    log("AtualizaArquivosLocais: THREAD-INICIO");
    clienteAtualizacao_ = NovoCliente("Cnf");
    clienteAtualizacao_->TempoConexao = 10000;
    clienteAtualizacao_->TempoLeitura = 60000;
    log("AtualizaArquivosLocais: servidor=" + clienteAtualizacao_->BaseURL +
        " arquivos=" + std::to_string(ListaDefArquivoThread->size()));
    // The files are fetched one after the other without blocking the user interface.
    QTimer::singleShot(0, this, [this] { proximoArquivo(0); });
}

void TDmPrincipal::proximoArquivo(std::size_t i)
{
    // Ends the chain, both after the last file and when there is no list.
    if (!ListaDefArquivoThread || i >= ListaDefArquivoThread->size()) return concluirAtualizacao();
    // Copied, not referenced, because the answer arrives after this method has returned and the
    // callback needs the item on its own.
    const TDefArquivoThread item = (*ListaDefArquivoThread)[i];
    const std::string md5 = fs::exists(item.LPathInicial) ? MD5Arquivo(item.LPathInicial) : std::string();
    TConfigG* c = GetConfig();
    TRestRequisicao req;
    // The checksum goes last in the route and is empty when the file is missing or unreadable. The
    // field before it is RefCliente, or 0 without a configuration.
    req.Recurso = "AtualizaArquivo/" + item.nomeArquivo + "/0/" + std::to_string(c ? c->RefCliente : 0) + "/" + md5;
    log("AtualizaArquivosLocais: GET " + item.nomeArquivo + " destino=" + item.LPathInicial.string());
    const std::size_t total = ListaDefArquivoThread->size();
    clienteAtualizacao_->ExecutarAssincrono(req, this, [this, i, item, md5, total](const TRestResposta& r) {
        try {
            // Errors are thrown within the callback so that its own catch logs them; one bad file
            // therefore does not stop the rest of the batch.
            if (r.Falhou) throw std::runtime_error(r.TextoFalha);
            log("AtualizaArquivosLocais: resposta " + item.nomeArquivo + " HTTP " + std::to_string(r.Status));
            if (r.Sucesso2xx()) {
                auto j = qv::parseJsonOrDiscarded(r.Corpo);
                if (j.is_discarded() || !j.is_object())
                    throw std::runtime_error("Resposta nao e um objeto de arquivo. Verifique BancoArquivos no TV.");
                const std::string arquivo = textoMembro(j, "Arquivo");
                // A successful answer without content leaves the local file untouched; this is
                // logged and is not an error.
                if (!qv::trim(arquivo).empty()) {
                    const std::string nomeArquivo = textoMembro(j, "NomeArquivo");
                    fs::path destino = nomeArquivo.empty() ? item.LPathInicial : destinoRenomeado(item.LPathInicial, nomeArquivo);
                    const std::string bytes = decodificar(arquivo);
                    std::error_code ec;
                    fs::create_directories(destino.parent_path(), ec);
                    if (ec) throw std::runtime_error("Nao foi possivel criar o diretorio de destino");
                    // The atomic write keeps a half-written layout from replacing the copy in use.
                    // It comes after decoding, so content that fails to decode never reaches the
                    // disk.
                    qv::writeFileAtomically(destino, bytes);
                    log("AtualizaArquivosLocais: GRAVADO " + destino.string() + " bytes=" + std::to_string(bytes.size()));
                } else {
                    log("AtualizaArquivosLocais: SEM CONTEUDO " + item.nomeArquivo + " (MD5 local=" + md5 + ")");
                }
            } else {
                log("AtualizaArquivosLocais: " + item.nomeArquivo + " HTTP " + std::to_string(r.Status));
            }
        } catch (const std::exception& e) {
            // the file kept from the last update stays in use; the next start fetches it again
            log("AtualizaArquivosLocais: " + item.nomeArquivo + ": " + e.what());
        }
        // Counts files dealt with, failed ones included, in integer arithmetic: with 35 files the
        // first gives 1 * 100 / 35 = 2 and the last gives 100.
        PercentualAtualizacaoArquivo = static_cast<int>((i + 1) * 100 / total);
        // The next request starts only once this answer has been handled, so there is at most one
        // request of the batch at a time.
        proximoArquivo(i + 1);
    });
}

void TDmPrincipal::concluirAtualizacao()
{
    // The list is released before AoConcluirAtualizacao runs, so that handler may start a new
    // batch without being turned away as a duplicate.
    ListaDefArquivoThread.reset();
    log("AtualizaArquivosLocais: THREAD-FIM");
    PercentualAtualizacaoArquivo = 100;
    AtualizacaoArquivosCompleta = true;
    // This usually runs inside the client's own answer callback, where deleting it directly would
    // destroy an object still in use. deleteLater waits for the event loop, and release() leaves
    // the pointer empty for the next batch.
    if (clienteAtualizacao_) clienteAtualizacao_.release()->deleteLater();
    if (AoConcluirAtualizacao) AoConcluirAtualizacao();
}

// ---------------------------------------------------------------- server checks

bool TDmPrincipal::versaoPrimeiroCampo(TRestCliente& cliente, const std::string& recurso, std::string& valor)
{
    TRestRequisicao req;
    req.Recurso = recurso;
    TRestResposta r = cliente.Executar(req);
    if (r.Falhou || !r.Sucesso2xx()) return false;
    auto j = qv::parseJsonOrDiscarded(r.Corpo);
    // Two answer shapes are accepted: a bare JSON string, which is the value itself, or records,
    // whose first field of the first row is taken. Text that is not JSON is no string either and
    // goes on to the table loader.
    if (j.is_string()) {
        valor = j.get<std::string>();
        return true;
    }
    // memVersao is reused between calls, so the columns of the previous answer must go before
    // another is loaded.
    memVersao.clearFields();
    try {
        qv::resposta::CarregarJsonEmTabela(r.Corpo, memVersao);
    } catch (const std::exception&) {
        // an answer without the version is no version: the caller says so
        return false;
    }
    // An empty table counts as failure. On every failure valor keeps what the caller had in it.
    if (!memVersao.active() || memVersao.fieldCount() == 0 || memVersao.recordCount() == 0) return false;
    memVersao.first();
    valor = memVersao.value(0).asString();
    return true;
}

void TDmPrincipal::CriarBancoDadosLocal()
{
    IBaseLocalDados* local = GetBaseLocalDados();
    TConfigG* c = GetConfig();
    // A database belongs to one client, so nothing is created until RefCliente is above 0, nor
    // when no local base is installed.
    if (!local || !c || c->RefCliente <= 0) return;
    local->CriarBancoDadosLocal(TFuncoesApoio::PastaUsuario(), c->RefCliente);
}

// Besides asking for the version, this starts the file update and creates the local database, both
// only when online. The result starts as the local version and is replaced only by a server
// answer, so callers get a usable version even after a failure.
std::string TDmPrincipal::VerificaVersaoSistema()
{
    std::string resultado = VersaoLocal();
    TConfigG* c = GetConfig();
    if (IsOffline()) {
        // Recording the local version as the download version leaves no difference between the two
        // that could look like a pending update.
        if (c) c->VersaoSistemaDownload = resultado;
        return resultado;
    }
    AtualizaArquivosLocais();
    CriarBancoDadosLocal();
    auto cliente = NovoCliente("Cnf");
    std::string valor;
    if (versaoPrimeiroCampo(*cliente, "VersaoSistema/Sv@Info!Versao@" + EdicaoSistema(), valor)) {
        resultado = valor;
        if (c) c->VersaoSistemaDownload = valor;
    } else if (TFuncoesAdicionais::AppBaseLocal()) {
        // A program with a local base can go on without the server, so it falls back to its own
        // version silently; the others show the notice below.
        if (c) c->VersaoSistemaDownload = VersaoLocal();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao buscar versão do sistema");
    }
    return resultado;
}

std::string TDmPrincipal::VerificarPrerequisito()
{
    // An empty result means either offline or a failed request; of the two, only a failed request
    // in a program without a local base shows a notice.
    if (IsOffline()) return {};
    TConfigG* c = GetConfig();
    auto cliente = NovoCliente("Adm");
    std::string valor;
    if (!versaoPrimeiroCampo(*cliente, "VersaoSistema/Sv@Info!Prerequisito$" + std::to_string(c ? c->RefCliente : 0),
                             valor)) {
        if (!TFuncoesAdicionais::AppBaseLocal()) TExibirMensagem::Exibir(this, "Alerta#Erro ao buscar versão do sistema");
        return {};
    }
    return valor;
}

std::string TDmPrincipal::VerificaDataHoraServidor()
{
    if (IsOffline()) return {};
    std::string valor;
    // Uses the shared Adm client, unlike the two version checks above, so it runs with that
    // client's Accept header and settings.
    if (!versaoPrimeiroCampo(*RClient("Adm"), "VersaoSistema/Sv@Info!DataHora", valor)) {
        if (!TFuncoesAdicionais::AppBaseLocal()) TExibirMensagem::Exibir(this, "Alerta#Erro ao buscar versão do sistema");
        return {};
    }
    return valor;
}

// Returns true only for a 2xx answer. Aviso may be null; otherwise it is cleared first, so no text
// from an earlier attempt survives a refusal.
bool TDmPrincipal::ResetarSenha(const std::string& Email, std::string* Aviso)
{
    TConfigG* c = GetConfig();
    auto cliente = NovoCliente("Adm");
    TRestRequisicao req;
    req.Metodo = TMetodo::Post;
    req.ComCorpo = true;
    // The e-mail is encoded because it travels as one path segment, where a character such as "/"
    // or "?" would change the route.
    req.Recurso = "ResetarSenha/" + qv::rest::CodificarComponente(Email) + "/" + std::to_string(c ? c->RefCliente : 0);
    TRestResposta r = cliente->Executar(req);
    if (Aviso) Aviso->clear();
    if (r.Sucesso2xx() && !r.Falhou) {
        // A server that sends no e-mail says where the password went ("OK|Msg:...").
        if (Aviso)
            if (auto a = qv::resposta::Aviso(r.TextoJson())) *Aviso = *a;
        return true;
    }
    // Every refusal is said: no answer at all, or the server's own text (an unknown e-mail).
    if (r.Status == 0) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível falar com o servidor para resetar a senha. <S1>",
                                {r.TextoFalha});
        return false;
    }
    std::string texto = TFuncoesApoio::TratarErroRetornoServidor(r.TextoJson().empty() ? r.Corpo : r.TextoJson());
    // A refusal without readable text still has to say something, for example "Status 404".
    if (qv::trim(texto).empty()) texto = "Status " + std::to_string(r.Status);
    TExibirMensagem::Exibir(this, "Alerta#<S1>", {texto});
    return false;
}

// Builds the full local path and creates its folder. An exception from joinUnderOrThrow reaches
// the catch of the calling fetch method.
std::string TDmPrincipal::caminhoLocal(const std::string& nome, const std::string& SubDiretorio, bool GravarDirExecutavel)
{
    fs::path pasta;
    if (GravarDirExecutavel) {
        pasta = PastaPrograma();
    } else {
        pasta = PastaUsuarioCriada();
        if (!SubDiretorio.empty()) pasta /= qv::paths::fromText(SubDiretorio);
    }
    // The error is ignored here: if the folder could not be created, the later write fails and is
    // reported with the file's path.
    std::error_code ec;
    fs::create_directories(pasta, ec);
    return qv::paths::joinUnderOrThrow(pasta, nome).string();
}

namespace {

// One answer of the file routes: the bytes and the name, when it carries a file.
struct ArquivoRecebido {
    bool temArquivo = false;
    std::string bytes;
    std::string nomeArquivo;
    // Number of the part received; 0 when the answer carries none, which ends a download in parts.
    std::int32_t segmento = 0;
};

ArquivoRecebido lerArquivo(const TRestResposta& r)
{
    ArquivoRecebido a;
    if (!r.TemJson()) throw std::runtime_error("Resposta do servidor sem JSON");
    const std::string T = r.TextoJson();
    // "No records" and a plain error sentence both mean no file, not a failure. The search for "{"
    // matters: a JSON answer that merely contains "Erro", perhaps in a file name, must still be
    // parsed.
    if (qv::resposta::ContemSemRegistros(T) || (T.find("Erro") != std::string::npos && T.find('{') == std::string::npos))
        return a;
    // A file travels whole inside the answer: a larger size limit than for records.
    auto j = qv::parseJsonLimited(r.Corpo, qv::JsonLimits{std::size_t(512) << 20, 64});
    if (!j.is_object()) return a;
    const std::string arquivo = textoMembro(j, "Arquivo");
    if (qv::trim(arquivo).empty()) return a;
    a.temArquivo = true;
    a.bytes = decodificar(arquivo);
    a.nomeArquivo = textoMembro(j, "NomeArquivo");
    const nlohmann::json* seg = membro(j, "Segmento");
    if (seg && seg->is_number()) a.segmento = seg->get<std::int32_t>();
    return a;
}

// A server file that need not be fetched: offline the local copy answers (empty when there is
// none), and a copy already here answers when no particular version is asked for.
std::optional<std::string> respostaSemBusca(const std::string& local, bool offline, std::int32_t Ref,
                                            bool GravarDirExecutavel)
{
    // An engaged result ends the search, even when its text is empty; only nullopt sends the
    // caller to the server. Offline gives the existing path or an empty text.
    const bool existe = fs::exists(local);
    if (offline) return existe ? local : std::string();
    // Online, an existing file with Ref 0 gives an empty text, meaning nothing was fetched. Files
    // for the program folder and MIDAS.DLL skip this shortcut and are requested even when present.
    if (existe && Ref == 0 && !GravarDirExecutavel && qv::toUpperAscii(fs::path(local).filename().string()) != "MIDAS.DLL")
        return std::string();
    return std::nullopt;
}

} // namespace

namespace {
std::mutex travaGravarArquivo;
TDmPrincipal::TGravarArquivo& gravarArquivo()
{
    // The function-local static is created on first use, so the writer can be installed at any
    // point of start-up. Access it only with travaGravarArquivo held.
    static TDmPrincipal::TGravarArquivo g;
    return g;
}
void gravarArquivoRecebido(const std::string& destino, std::string_view bytes)
{
    TDmPrincipal::TGravarArquivo g;
    {
        // The writer is copied under the lock and called outside it. Holding the lock during the
        // call would block other threads for a whole disk write, and would deadlock if the writer
        // itself called DefinirGravarArquivo.
        std::lock_guard l(travaGravarArquivo);
        g = gravarArquivo();
    }
    if (g) g(destino, bytes);
    else qv::writeFileAtomically(destino, bytes);
}
} // namespace

// Replaces how fetched files are written; an empty function brings back the atomic write. The
// start-up update does not go through it and always writes atomically.
void TDmPrincipal::DefinirGravarArquivo(TGravarArquivo gravar)
{
    std::lock_guard l(travaGravarArquivo);
    gravarArquivo() = std::move(gravar);
}

// A server file that could not be fetched or written: a full disk keeps the copy already on this
// computer in use (what is printed comes from it) and tells the cashier once a run; with no copy
// the notice says that what needs the file cannot be printed until there is room (a later try in
// the same run is only logged: the run's one notice said it), and the caller adds nothing. Any
// other failure (and a full disk without a local base, which gives no such notice) is shown and
// nothing is used.
std::string TDmPrincipal::arquivoNaoAtualizado(const std::string& local, const std::exception& e)
{
    std::error_code ec;
    // local is empty when the failure came before the path was built; that counts as having no
    // copy.
    const bool temCopia = !local.empty() && fs::is_regular_file(local, ec);
    const std::string nome = fs::path(local).filename().string();
    // AvisoDiscoCheio answers in three ways: no value when this is not handled as a full disk, a
    // text to show, or an empty text when the notice has already been given.
    if (IBaseLocalDados* base = GetBaseLocalDados())
        if (auto aviso = base->AvisoDiscoCheio(
                e,
                temCopia ? "a versão nova do arquivo \"" + local + "\""
                         : "o arquivo \"" + local + "\", de que não havia cópia: o relatório ou a "
                           "impressão que usa esse arquivo não pode ser feito até que haja espaço no disco",
                fs::path(local).parent_path())) {
            if (temCopia) {
                if (!aviso->empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
                return local;
            }
            // Tells this case apart from the other empty results. Both fetch methods clear the
            // flag on entry, so it speaks only of the latest fetch.
            faltouPorDiscoCheio_ = true;
            if (!aviso->empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
            else   // the run's one notice was given: the cashier is not told again at every sale
                log("Disco ainda cheio: o arquivo " + nome + " não foi gravado e o que o usa não foi impresso");
            return {};
        }
    TExibirMensagem::Exibir(this, "Alerta#Erro ao atualiza arquivo: <S1>", {local + ". " + e.what()});
    return {};
}

// Returns the path to use, or an empty text when there is nothing new or the fetch failed. After a
// full disk the path may be that of the older copy.
std::string TDmPrincipal::BuscarArquivoResultado(const std::string& nome, const std::string& SubDiretorio,
                                                 bool GravarDirExecutavel, std::int32_t Ref,
                                                 const std::string& ForcarServidor, const std::string& versao,
                                                 bool ForcarBoletoBrenvik)
{
    faltouPorDiscoCheio_ = false;
    if (nome.empty()) return {};
    // Declared outside the try so that the catch can still name the file, including the new name
    // if the server gave one.
    std::string local;
    try {
        local = caminhoLocal(nome, SubDiretorio, GravarDirExecutavel);
        if (auto pronto = respostaSemBusca(local, IsOffline(), Ref, GravarDirExecutavel)) return *pronto;
        // A blank server name means Adm.
        auto cliente = NovoCliente(qv::trim(ForcarServidor).empty() ? std::string("Adm") : qv::trim(ForcarServidor));
        TConfigG* c = GetConfig();
        TRestRequisicao req;
        // The route carries name, Ref, client and version in that order. With ForcarBoletoBrenvik
        // the client field is 1 instead of the configuration's RefCliente.
        req.Recurso = "AtualizaArquivo/" + nome + "/" + std::to_string(Ref) + "/" +
                      (ForcarBoletoBrenvik ? std::string("1") : std::to_string(c ? c->RefCliente : 0)) + "/" + versao;
        TRestResposta r = cliente->Executar(req);
        if (r.Falhou) throw std::runtime_error(r.TextoFalha);
        if (!r.Sucesso2xx()) {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao atualiza arquivo: <S1>",
                                    {local + " (HTTP " + std::to_string(r.Status) + ")"});
            return {};
        }
        ArquivoRecebido a = lerArquivo(r);
        if (!a.temArquivo) return {};
        // Must come before the write: from here on, both the file written and the path returned
        // use the server's name.
        if (!a.nomeArquivo.empty()) local = destinoRenomeado(local, a.nomeArquivo).string();
        // Files meant for the program folder are refused even after a good answer; the exception
        // goes to arquivoNaoAtualizado and nothing is written.
        if (GravarDirExecutavel)
            throw std::runtime_error("biblioteca de execucao sem verificacao de origem; arquivo nao gravado");
        gravarArquivoRecebido(local, a.bytes);
        return local;
    } catch (const std::exception& e) {
        return arquivoNaoAtualizado(local, e);
    }
}

// Same contract as BuscarArquivoResultado, but the file comes in numbered parts joined in memory.
// The disk is touched once, after the last part, so a download that breaks off leaves the existing
// copy as it was.
std::string TDmPrincipal::BuscarArquivoResultadoParcial(const std::string& nome, const std::string& SubDiretorio,
                                                        bool GravarDirExecutavel, std::int32_t Ref,
                                                        const std::string& ForcarServidor, const std::string& versao)
{
    faltouPorDiscoCheio_ = false;
    if (nome.empty()) return {};
    std::string local;
    try {
        local = caminhoLocal(nome, SubDiretorio, GravarDirExecutavel);
        if (auto pronto = respostaSemBusca(local, IsOffline(), Ref, GravarDirExecutavel)) return *pronto;
        auto cliente = NovoCliente(qv::trim(ForcarServidor).empty() ? std::string("Adm") : qv::trim(ForcarServidor));
        TConfigG* c = GetConfig();
        std::string buffer, resultado;
        std::int32_t n = 1;
        while (true) {
            resultado.clear();
            TRestRequisicao req;
            req.Recurso = "AtualizaArquivoParcial/" + nome + "/" + std::to_string(Ref) + "/" +
                          std::to_string(c ? c->RefCliente : 0) + "/" + versao + "/" + std::to_string(n);
            TRestResposta r = cliente->Executar(req);
            if (r.Falhou) throw std::runtime_error(r.TextoFalha);
            if (!r.Sucesso2xx()) {
                TExibirMensagem::Exibir(this, "Alerta#Erro ao atualiza arquivo: <S1>",
                                        {local + " (HTTP " + std::to_string(r.Status) + ")"});
                return {};
            }
            ArquivoRecebido a = lerArquivo(r);
            // A part without a file ends the fetch with an empty result and drops the parts
            // already received.
            if (!a.temArquivo) return {};
            if (!a.nomeArquivo.empty()) local = destinoRenomeado(local, a.nomeArquivo).string();
            buffer += a.bytes;
            resultado = local;
            // The server's part number sets the next request: after part 1, n becomes 2. A part
            // numbered 0, or without a number, is the last, so a file sent whole takes a single
            // round.
            if (a.segmento > 0) n = a.segmento + 1;
            else break;
        }
        if (GravarDirExecutavel)
            throw std::runtime_error("biblioteca de execucao sem verificacao de origem; arquivo nao gravado");
        gravarArquivoRecebido(resultado, buffer);
        return resultado;
    } catch (const std::exception& e) {
        return arquivoNaoAtualizado(local, e);
    }
}
