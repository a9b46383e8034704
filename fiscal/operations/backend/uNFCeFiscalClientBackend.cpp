/*
 * Turns each fiscal operation into one HTTP request to the application server and judges the
 * result from the answer text. Requests go through executar, which reports either usable content
 * or an error text; issuing then compares the answer with the success phrase, importing reads a
 * reference from it and the sequence query reads a number. DmPrincipal has to exist before any
 * request. CriarBackendFiscal chooses which back end callers get: it asks a process-wide factory
 * guarded by a mutex, and builds the REST one when that factory is empty.
 */
#include "uNFCeFiscalClientBackend.h"
#include "uCensoImplementacoes.h"

#include <mutex>

#include "text.h"
#include "uDMPrincipal.h"
#include "uRestCliente.h"
#include "uServidorStatus.h"

namespace {

// A function-local static is built on first use, so code running during static initialisation can
// lock it whatever the initialisation order.
std::mutex& travaFabrica()
{
    static std::mutex m;
    return m;
}
// Returns the stored function itself, not a copy: hold travaFabrica() while reading or replacing
// it.
TFabricaBackendFiscal& fabrica()
{
    static TFabricaBackendFiscal f;
    return f;
}

std::string semAspas(const std::string& s) { return qv::replaceAll(s, "\"", ""); }

// A decimal integer of the whole text (no blanks, no sign other than "-"), 0 otherwise.
std::int32_t inteiro(const std::string& s)
{
    if (s.empty()) return 0;
    std::size_t i = s[0] == '-' ? 1 : 0;
    // An int32 has at most ten digits, so longer text is refused before stoll could throw; this
    // also refuses a zero-padded "00000000012" and a lone "-".
    if (i == s.size() || s.size() - i > 10) return 0;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return 0;
    const long long v = std::stoll(s);
    // Ten digits can still be too large: "2147483648" passes the checks above and gives 0 here,
    // while "2147483647" is kept.
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    return static_cast<std::int32_t>(v);
}

} // namespace

std::shared_ptr<INFCeFiscalBackend> CriarBackendFiscal(std::int32_t RefCliente)
{
    TFabricaBackendFiscal f;
    {
        std::lock_guard g(travaFabrica());
        // The factory is copied under the lock and called outside it, so a factory that uses these
        // functions itself cannot deadlock on the non-recursive mutex.
        f = fabrica();
    }
    if (f) return f(RefCliente);
    return std::make_shared<TNFCeFiscalClientBackend>(RefCliente);
}

void DefinirFabricaBackendFiscal(TFabricaBackendFiscal f)
{
    std::lock_guard g(travaFabrica());
    fabrica() = std::move(f);
}

namespace {
// The programs keep the server's backend (no other factory installed); tests put others in.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirFabricaBackendFiscal", [] {
    std::lock_guard g(travaFabrica());
    return !fabrica();
});
} // namespace

TNFCeFiscalClientBackend::TNFCeFiscalClientBackend(std::int32_t ARefCliente) : FRefCliente(ARefCliente) {}

// Quotes go first, so blanks just inside them are trimmed too: "\" 12 \"" becomes "12".
std::string TNFCeFiscalClientBackend::LimparResposta(const std::string& resposta) { return qv::trim(semAspas(resposta)); }

bool TNFCeFiscalClientBackend::executar(bool post, const std::string& Resource, const std::string& corpo,
                                        std::string& AContent, std::string& AErro)
{
    AContent.clear();
    AErro.clear();
    if (!DmPrincipal) {
        AErro = "Módulo principal não criado";
        return false;
    }
    // A client of its own for this one request, failing on a server error as the HTTP client does.
    std::unique_ptr<qv::rest::TRestCliente> cliente = DmPrincipal->NovoCliente("Rel");
    qv::rest::TRestRequisicao req;
    req.Metodo = post ? qv::rest::TMetodo::Post : qv::rest::TMetodo::Get;
    req.Recurso = Resource;
    if (post) {
        req.ComCorpo = true;
        req.Corpo = corpo;
        req.TipoConteudo = "application/json";
    }
    const qv::rest::TRestResposta r = cliente->Executar(req);
    if (r.Falhou) {
        AErro = r.TextoFalha.empty() ? r.DetalheFalha() : r.TextoFalha;
        return false;
    }
    AContent = r.Corpo;
    // A 2xx answer may still carry an error text, so "Erro" anywhere in the body, in exactly that
    // case, fails the call; AErro then repeats the body.
    const bool ok = r.Sucesso2xx() && AContent.find("Erro") == std::string::npos;
    if (!ok) AErro = AContent;
    return ok;
}

bool TNFCeFiscalClientBackend::ExecutarGet(const std::string& Resource, std::string& AContent, std::string& AErro)
{
    return executar(false, Resource, {}, AContent, AErro);
}

bool TNFCeFiscalClientBackend::ExecutarPost(const std::string& Resource, const std::string& ABodyContent,
                                            std::string& AContent, std::string& AErro)
{
    return executar(true, Resource, ABodyContent, AContent, AErro);
}

bool TNFCeFiscalClientBackend::emitir(const std::string& rota, TNFCeFiscalResponse& AResponse)
{
    std::string conteudo, erro;
    const bool ok = ExecutarGet(rota, conteudo, erro);
    AResponse.JsonRetorno = conteudo;
    const std::string limpa = LimparResposta(conteudo);
    // The whole cleaned answer must equal the success text, ignoring case; a longer sentence
    // containing it does not count as issued.
    const bool emitida = ok && qv::toLowerPt(limpa) == qv::toLowerPt(kTextoSucesso);
    AResponse.Mensagem = limpa;
    // The error text is needed only when no answer arrived, since a refusal already explains
    // itself in the body.
    if (!emitida && limpa.empty()) AResponse.Mensagem = erro;
    return emitida;
}

bool TNFCeFiscalClientBackend::EmitirNormal(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse)
{
    return emitir("EnviarNotaFiscalFSC/" + std::to_string(ARequest.Referencia) + "/" + std::to_string(ARequest.RefCliente),
                  AResponse);
}

bool TNFCeFiscalClientBackend::EmitirOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse)
{
    return emitir("EnviarNotaFiscalFSCOffLine/" + std::to_string(ARequest.Referencia) + "/" +
                      std::to_string(ARequest.SomarNumero) + "/" + std::to_string(ARequest.RefCliente),
                  AResponse);
}

bool TNFCeFiscalClientBackend::ImportarOffline(const TNFCeFiscalRequest& ARequest, TNFCeFiscalResponse& AResponse)
{
    if (!ARequest.PacoteOffline) {
        AResponse.Mensagem = "Pacote offline nao informado";
        return false;
    }
    const TOfflineRegistroPackage& p = *ARequest.PacoteOffline;
    std::string conteudo, erro;
    const bool ok = ExecutarPost("ImportarNFCeOffline/" + std::to_string(p.RefCliente), p.ParaJson(), conteudo, erro);
    AResponse.JsonRetorno = conteudo;
    if (!ok) {
        AResponse.Mensagem = erro;
        return false;
    }
    AResponse.Mensagem = conteudo;
    // An answer that is not a plain number gives 0 here while the method still returns true.
    AResponse.ReferenciaServidor = inteiro(semAspas(conteudo));
    return true;
}

bool TNFCeFiscalClientBackend::BuscarUltimaSequenciaNFCe(const std::string& ASerie, const std::string& AModelo,
                                                         std::int32_t& ANumero)
{
    ANumero = 0;
    std::string conteudo, erro;
    // Series and model are free text placed in the path, so they are encoded: a "/" in one would
    // otherwise shift the route's segments.
    if (ExecutarGet("UltimaSequenciaNFCe/" + qv::rest::CodificarComponente(ASerie) + "/" +
                        qv::rest::CodificarComponente(AModelo) + "/" + std::to_string(FRefCliente),
                    conteudo, erro))
        ANumero = inteiro(LimparResposta(conteudo));
    return ANumero > 0;
}

bool TNFCeFiscalClientBackend::ServidorDisponivel()
{
    if (!DmPrincipal) return false;
    return ServidorOnlineCom(FRefCliente, DmPrincipal->EnderecoServico("Adm"), "", false, "");
}
