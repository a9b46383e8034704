/*
 * Keeps one current implementation for each of six subsystem interfaces, starting with the default
 * ones, and lets callers fetch or replace it. All six pointers share one mutex: a getter hands out
 * a reference to the current object, a setter swaps the pointer. During static initialisation it
 * also registers, under each setter's name, a check that tells whether something other than the
 * default is installed.
 */
#include "uSubsistemasPendentes.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

#include <mutex>

#include "uExibirMensagem.h"

namespace {

// Guards the pointers, not the calls made on the objects behind them. It is not recursive, so a
// getter or setter must not be called while it is held.
std::mutex g_trava;
// These defaults are created during static initialisation; a setter called from another file's
// static initialiser could run earlier and have its implementation overwritten here.
std::shared_ptr<ILoginOffline> g_login = std::make_shared<TLoginOfflineIndisponivel>();
std::shared_ptr<ISincronizacaoLocal> g_sinc = std::make_shared<TSincronizacaoLocalInativa>();
std::shared_ptr<IAvisoCertificado> g_certificado = std::make_shared<TAvisoCertificadoInativo>();
std::shared_ptr<IApagarHomologacao> g_homologacao = std::make_shared<TApagarHomologacaoIndisponivel>();
std::shared_ptr<IEmailTesteFiscal> g_email = std::make_shared<TEmailTesteIndisponivel>();
std::shared_ptr<IEmailAnexoFiscal> g_emailAnexo = std::make_shared<TEmailAnexoIndisponivel>();

} // namespace

// The lock ends on return and the reference shares no ownership: it is valid only while the object
// stays installed or is owned elsewhere.
ILoginOffline& LoginOffline()
{
    std::lock_guard g(g_trava);
    return *g_login;
}

void DefinirLoginOffline(std::shared_ptr<ILoginOffline> impl)
{
    std::lock_guard g(g_trava);
    // A null argument installs a fresh default, so the pointer is never empty and the getter can
    // dereference it unchecked.
    g_login = impl ? std::move(impl) : std::make_shared<TLoginOfflineIndisponivel>();
}

ISincronizacaoLocal& SincronizacaoLocal()
{
    std::lock_guard g(g_trava);
    return *g_sinc;
}

void DefinirSincronizacaoLocal(std::shared_ptr<ISincronizacaoLocal> impl)
{
    std::lock_guard g(g_trava);
    g_sinc = impl ? std::move(impl) : std::make_shared<TSincronizacaoLocalInativa>();
}

IAvisoCertificado& AvisoCertificado()
{
    std::lock_guard g(g_trava);
    return *g_certificado;
}

void DefinirAvisoCertificado(std::shared_ptr<IAvisoCertificado> impl)
{
    std::lock_guard g(g_trava);
    g_certificado = impl ? std::move(impl) : std::make_shared<TAvisoCertificadoInativo>();
}

IApagarHomologacao& ApagarHomologacao()
{
    std::lock_guard g(g_trava);
    return *g_homologacao;
}

void DefinirApagarHomologacao(std::shared_ptr<IApagarHomologacao> impl)
{
    std::lock_guard g(g_trava);
    g_homologacao = impl ? std::move(impl) : std::make_shared<TApagarHomologacaoIndisponivel>();
}

IEmailTesteFiscal& EmailTesteFiscal()
{
    std::lock_guard g(g_trava);
    return *g_email;
}

void DefinirEmailTesteFiscal(std::shared_ptr<IEmailTesteFiscal> impl)
{
    std::lock_guard g(g_trava);
    g_email = impl ? std::move(impl) : std::make_shared<TEmailTesteIndisponivel>();
}

bool TEmailAnexoIndisponivel::GerarEmailAnexo(const std::vector<std::string>&, const std::string&)
{
    TExibirMensagem::Exibir(nullptr, "Alerta#O envio por e-mail não está disponível nesta versão.");
    return false;
}

IEmailAnexoFiscal& EmailAnexoFiscal()
{
    std::lock_guard g(g_trava);
    return *g_emailAnexo;
}

void DefinirEmailAnexoFiscal(std::shared_ptr<IEmailAnexoFiscal> impl)
{
    std::lock_guard g(g_trava);
    g_emailAnexo = impl ? std::move(impl) : std::make_shared<TEmailAnexoIndisponivel>();
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirLoginOffline", [] { return typeid(LoginOffline()) != typeid(TLoginOfflineIndisponivel); });
// typeid of a polymorphic reference gives the object's dynamic type, and the lambda looks it up
// when it runs, not when it is registered.
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirSincronizacaoLocal", [] { return typeid(SincronizacaoLocal()) != typeid(TSincronizacaoLocalInativa); });
[[maybe_unused]] const bool kCenso2 = RegistrarGancho("DefinirAvisoCertificado", [] { return typeid(AvisoCertificado()) != typeid(TAvisoCertificadoInativo); });
[[maybe_unused]] const bool kCenso3 = RegistrarGancho("DefinirApagarHomologacao", [] { return typeid(ApagarHomologacao()) != typeid(TApagarHomologacaoIndisponivel); });
[[maybe_unused]] const bool kCenso4 = RegistrarGancho("DefinirEmailTesteFiscal", [] { return typeid(EmailTesteFiscal()) != typeid(TEmailTesteIndisponivel); });
[[maybe_unused]] const bool kCenso5 = RegistrarGancho("DefinirEmailAnexoFiscal", [] { return typeid(EmailAnexoFiscal()) != typeid(TEmailAnexoIndisponivel); });
} // namespace
