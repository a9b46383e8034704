/*
 * Checks a login against the local copies of the token and user tables, and plugs that check, the
 * local synchronisation and the offline customer store into the program through the Definir...
 * hooks. ValidarLoginOffline narrows step by step: the base is settled, the token rows give the
 * user's companies, the user row gives the status, and only then are the password checked and the
 * session filled. The session's RefCliente decides which company may enter, so it is settled
 * before any table is read. While the session is being filled, validando_ keeps
 * RegistrarLoginBaseLocal from registering. The two VerificarServidor functions answer whether the
 * server can be reached.
 */
#include "uLoginOfflineLocal.h"

#include <algorithm>

#include "text.h"
#include "uClienteOffline.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmConfiguracao.h"
#include "uDmEmpresa.h"
#include "uDmToken.h"
#include "uDmUsuario.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uLocalTablesConfig.h"
#include "uPDVLoginBaseLocal.h"
#include "uResgateBaseLocal.h"
#include "uServidorStatus.h"
#include "ucmdLogin.h"

namespace {

// A column the local table lacks reads as empty text, so an incomplete table ends in "not found"
// answers rather than in an access to a missing field.
std::string texto(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asString() : std::string();
}

// Both sides are trimmed and upper-cased, so " maria " and "MARIA" are the same user.
bool mesmoUsuario(const std::string& a, const std::string& b) { return qv::toUpperPt(qv::trim(a)) == qv::toUpperPt(qv::trim(b)); }

// Moves the cursor to the first row that `aceita`; false when none.
template <class F>
bool localizar(qv::MemTable& t, F aceita)
{
    // On true the cursor stays on the accepted row and callers read their fields from it; on false
    // it is left at the end.
    for (t.first(); !t.eof(); t.next())
        if (aceita()) return true;
    return false;
}

class TSincronizacaoLocalPDV : public ISincronizacaoLocal {
public:
    void IniciarSincronizacaoLocal() override
    {
        // Without a local base in use this call does nothing.
        if (TFuncoesAdicionais::AppBaseLocal()) TLocalTablesConfig::IniciarSincronizacaoLeitura();
    }
    void ReiniciarSincronizacao() override { TLocalTablesConfig::ReiniciarSincronizacao(); }
};

class TClienteOfflinePDV : public IClienteOffline {
public:
    bool Incluir(TClassEmpresaCompleto& Empresa, std::int32_t& RefLocal, std::string& Erro) override
    {
        return GravarClienteOffline(&Empresa, RefLocal, Erro);
    }
};

} // namespace

// Both tables must exist and hold rows; one missing, empty or unreadable table is enough for
// false. No exception leaves this function.
bool TLoginOfflineLocal::DadosLoginLocaisDisponiveis()
{
    try {
        TLocalTablesConfig::PrepararEstruturaLogin();
    } catch (...) {
        // the read below finds no login tables and answers that none are available
        TFuncoesApoioSistema::GravarLogFalha("TLoginOfflineLocal.DadosLoginLocaisDisponiveis");
    }
    try {
        TDmBase dm;
        for (int id : {TDmToken::kTabelaToken, TDmUsuario::kTabelaUsuario}) {
            if (!dm.TabelaLocalExiste(id)) return false;
            auto t = dm.AbrirConsultaLocal(id, {}, "");
            if (!t || t->isEmpty()) return false;
        }
        return true;
    } catch (...) {
        return false;   // unreadable login tables hold no login: the caller says none is available offline
    }
}

// On failure Sucesso stays false and Mensagem gives the reason when there is one to tell. CnpjCpf
// is cleared first and then receives the user's companies, or just the chosen one after a complete
// login. Sucesso together with SelecionarCnpjCpf means only that a company has to be picked:
// neither the user row nor the password has been looked at yet.
TResultadoLoginOffline TLoginOfflineLocal::ValidarLoginOffline(const std::string& Usuario, const std::string& Senha,
                                                               std::vector<std::string>& CnpjCpf,
                                                               const std::string& CnpjCpfAtual)
{
    TResultadoLoginOffline r;
    CnpjCpf.clear();
    const std::string usuario = qv::trim(Usuario);
    if (usuario.empty()) {
        r.Mensagem = "Usuario nao informado.";
        return r;
    }
    TConfigG* c = GetConfig();
    if (!c) return r;
    try {
        // A base is looked for only when the session has no company. The later steps read
        // c->RefCliente, not ref.
        if (c->RefCliente <= 0) {
            std::int32_t ref = 0;
            if (!ResolverBaseLocalLogin(usuario, CnpjCpfAtual, ref, r.Mensagem)) return r;
        }
        if (!DadosLoginLocaisDisponiveis()) {
            r.Mensagem = "Dados locais de login nao encontrados para a base local " + std::to_string(c->RefCliente) +
                         ". Verifique se as tabelas de token e usuario ja foram sincronizadas.";
            return r;
        }
        TDmToken token;
        TDmUsuario usuarios;
        TDmConfiguracao configuracao;
        qv::MemTable& t = token.Tabela();
        // The rows are copied into the module's own table because the cursor placed on it further
        // down selects the company, and token.AtualizarConfig runs with it there.
        t.copyFrom(*token.AbrirConsultaLocal(TDmToken::kTabelaToken, {}, ""));
        const std::string procurado = TFuncoesApoio::SoNumero(CnpjCpfAtual);
        std::string primeiro;
        int encontrados = 0;
        for (t.first(); !t.eof(); t.next()) {
            if (!mesmoUsuario(texto(t, "Usuario"), usuario)) continue;
            // Comparing digits alone makes masked and unmasked numbers equal. Rows without digits
            // cannot name a company and are skipped.
            const std::string digitos = TFuncoesApoio::SoNumero(texto(t, "CnpjCpf"));
            if (digitos.empty()) continue;
            const std::string mostrado = TCmdLogin::FormatarCnpjCpf(digitos);
            // Repeated token rows count once: companies A, A and B give a list of two and
            // encontrados 2, so the user is asked to choose; A and A give 1 and the login goes on.
            if (std::find(CnpjCpf.begin(), CnpjCpf.end(), mostrado) != CnpjCpf.end()) continue;
            CnpjCpf.push_back(mostrado);
            ++encontrados;
            if (primeiro.empty()) primeiro = digitos;
        }
        if (encontrados == 0) {
            r.Mensagem = "Token local nao encontrado para o usuario informado.";
            return r;
        }
        if (encontrados > 1 && procurado.empty()) {
            r.SelecionarCnpjCpf = true;
            r.Sucesso = true;
            return r;
        }
        // A company asked for by the caller wins even when the user has a single one, and must
        // then match a token row below.
        const std::string numero = procurado.empty() ? primeiro : procurado;
        // The counting loop left the cursor at the end, so the row has to be found again before
        // RefCliente is read from it.
        if (!localizar(t, [&] {
                return mesmoUsuario(texto(t, "Usuario"), usuario) && TFuncoesApoio::SoNumero(texto(t, "CnpjCpf")) == numero;
            })) {
            r.Mensagem = "CNPJ/CPF local nao encontrado para o usuario informado.";
            return r;
        }
        qv::MemTable& u = usuarios.Tabela();
        u.copyFrom(*usuarios.AbrirConsultaLocal(TDmUsuario::kTabelaUsuario, {}, ""));
        if (!localizar(u, [&] { return mesmoUsuario(texto(u, "Login"), usuario); })) {
            r.Mensagem = "Usuario local nao encontrado.";
            return r;
        }
        // Only these two states refuse the login; other text, or no Status column, passes.
        const std::string status = qv::toUpperPt(qv::trim(texto(u, "Status")));
        if (status == "INATIVO" || status == "EXCLUIDO") {
            r.Mensagem = "Usuario inativo.";
            return r;
        }
        // The chosen company must be the one whose base is open (a token table also lists the
        // user's other companies).
        std::int32_t empresa = static_cast<std::int32_t>(t.field("RefCliente").asInteger());
        // A token row without a company reference is taken as belonging to the open base.
        if (empresa <= 0) empresa = c->RefCliente;
        if (empresa != c->RefCliente) {
            r.Mensagem = "Base local da empresa " + TCmdLogin::FormatarCnpjCpf(numero) +
                         " nao encontrada neste computador. Entre uma vez com o servidor ativo nessa empresa.";
            return r;
        }
        // The password comes last, so the session is filled only after company, user and status
        // have passed.
        if (VerificarSenhaOffline(usuario, empresa, Senha, r.Mensagem) != TSenhaOffline::Aceita) return r;

        // Accepted: the session is filled as an online login fills it.
        if (configuracao.TabelaLocalExiste(TDmConfiguracao::kTabelaConfig)) {
            configuracao.Tabela().copyFrom(*configuracao.AbrirConsultaLocal(TDmConfiguracao::kTabelaConfig, {}, ""));
            configuracao.AtualizarConfig();
        }
        // RegistrarLoginBaseLocal returns at once while this flag is up. It is lowered before the
        // rethrow as well, because a flag left up would silence later registrations on this
        // object.
        validando_ = true;
        try {
            token.AtualizarConfig(usuario, Senha);
            token.AtualizarConfigLogin();
        } catch (...) {
            validando_ = false;
            throw;
        }
        validando_ = false;
        c->CnpjCpf = TCmdLogin::FormatarCnpjCpf(numero);
        CnpjCpf.assign(1, c->CnpjCpf);
        usuarios.AtualizarConfig();
        r.Sucesso = true;
        r.Mensagem.clear();
        return r;
    } catch (const std::exception& e) {
        // The result is reset so that no flag set before the exception reaches the caller.
        r = {};
        r.Mensagem = std::string("Erro ao ler a base local para o login offline: ") + e.what();
        return r;
    }
}

void TLoginOfflineLocal::RegistrarLoginBaseLocal(const std::string& Usuario, const std::string& Senha)
{
    if (validando_) return;
    ::RegistrarLoginBaseLocal(Usuario, Senha);
}

void TLoginOfflineLocal::EsquecerLoginBaseLocal(const std::string& Usuario) { ::EsquecerLoginBaseLocal(Usuario); }

bool TLoginOfflineLocal::Disponivel() const { return IndiceLoginPossuiRegistros(); }

bool VerificarServidorCliente(std::int32_t ARefCliente)
{
    return ServidorOnlineCom(ARefCliente, DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : "", "", false, "");
}

bool VerificarServidorAtual()
{
    try {
        const TConfigG* c = GetConfig();
        // Without a company there is nobody to ask for, so no request is made.
        if (!c || c->RefCliente <= 0) return false;
        return VerificarServidorCliente(c->RefCliente);
    } catch (...) {
        return false;   // a server that cannot be asked is taken as not answering: the sale is kept offline
    }
}

void InstalarBaseOfflinePDV(std::function<bool()> JanelaAtiva)
{
    TLocalTablesConfig::DefinirJanelaAtiva(std::move(JanelaAtiva));
    DefinirLoginOffline(std::make_shared<TLoginOfflineLocal>());
    DefinirSincronizacaoLocal(std::make_shared<TSincronizacaoLocalPDV>());
    DefinirClienteOffline(std::make_shared<TClienteOfflinePDV>());
    // A damaged local base is made anew with the sales that still wait for the server.
    DefinirResgateBaseLocal(ResgatarFilaOffline);
}

void DesinstalarBaseOfflinePDV()
{
    TLocalTablesConfig::ReiniciarSincronizacao();
    TLocalTablesConfig::DefinirJanelaAtiva(nullptr);
    DefinirLoginOffline(nullptr);
    DefinirSincronizacaoLocal(nullptr);
    DefinirClienteOffline(nullptr);
    DefinirResgateBaseLocal({});
}
