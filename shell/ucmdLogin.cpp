#include "ucmdLogin.h"

#include <QCoreApplication>

#include "uConfigG.h"
#include "uDefBancoDados.h"
#include "uDmConfiguracao.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uSubsistemasPendentes.h"
#include "text.h"

namespace {

const char* const kUsuarioSenhaInvalidos = "Alerta#Usuário ou senha inválidos";
// An attempt that reached no server and found no offline way in says so, rather than blaming
// the password or saying nothing.
const char* const kServidorIndisponivel =
    "Alerta#Servidor indisponível: não foi possível conectar ao servidor.\r"
    "Verifique se ele está em execução e a conexão de rede, e tente novamente.";

} // namespace

void InstalarContextoDicionarioSessao()
{
    DefinirProvedorContextoDicionario([] {
        ContextoDicionario c;
        if (const TConfigG* cfg = GetConfig()) {
            c.ApresentaEstoqueTotalLinha = cfg->ApresentaEstoqueTotalLinha;
            c.ApresentaCustoLinha = cfg->ApresentaCustoLinha;
        }
        return c;
    });
}

TCmdLogin::TCmdLogin(QObject* parent)
    : QObject(parent), DmUsuario(std::make_unique<TDmUsuario>()), DmToken(std::make_unique<TDmToken>())
{
    EncerrarAplicacao = [] { QCoreApplication::quit(); };
    InstalarContextoDicionarioSessao();
}

TCmdLogin::~TCmdLogin() = default;

std::string TCmdLogin::FormatarCnpjCpf(const std::string& Digitos)
{
    return TFuncoesApoio::FormatarMascaraEdicao(Digitos, Digitos.size() < 12 ? "999.999.999-99;0" : "99.999.999/9999-99;0");
}

bool TCmdLogin::VerificaAcessoSistema(const std::string& Usuario, const std::string& Senha, TProc FuncaoErroLogin,
                                      TProc FuncaoSucessoLogin, const std::string& CnpjCpfAtual,
                                      std::vector<std::string>& CnpjCpf)
{
    FUsuario = Usuario;
    FSenha = Senha;
    FFuncaoErroLogin = std::move(FuncaoErroLogin);
    FFuncaoSucessoLogin = std::move(FuncaoSucessoLogin);
    FCnpjCpfAtual = CnpjCpfAtual;
    FCnpjCpf = &CnpjCpf;
    FRefClienteAnterior = 0;
    if (TConfigG* c = GetConfig()) {
        FRefClienteAnterior = c->RefCliente;
        c->RefCliente = 0;
    }

    if (TFuncoesApoio::TesteComunicacao().AcessoOk)
        return DmToken->Buscar("usuario=" + qv::trim(FUsuario), FUsuario, [this] { TratarFalhaLogin(); },
                               [this] { ConcluirLogin(); }, FSenha);

    TResultadoLoginOffline r = LoginOffline().ValidarLoginOffline(FUsuario, FSenha, CnpjCpf, FCnpjCpfAtual);
    SelecionarCnpjCpf = r.SelecionarCnpjCpf;
    if (r.Sucesso) {
        if (FFuncaoSucessoLogin) FFuncaoSucessoLogin();
        return true;
    }
    if (!qv::trim(r.Mensagem).empty())
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {r.Mensagem});
    else
        TExibirMensagem::Exibir(this, kServidorIndisponivel);
    if (FFuncaoErroLogin) FFuncaoErroLogin();
    return false;
}

void TCmdLogin::TratarFalhaLogin()
{
    const int status = DmToken->StatusUltimaLeitura;
    if (status >= 400 && status < 500) {
        // The server answered and refused (a wrong or changed password, a user deleted, too many
        // attempts): its reason stands, and the local copy, which may still hold the user and its
        // old password, is not asked. A user refused forgets its offline password here.
        if (status != 429) LoginOffline().EsquecerLoginBaseLocal(FUsuario);
        const std::string motivo = qv::trim(DmToken->MensagemRecusa);
        if (!motivo.empty())
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {motivo});
        else
            TExibirMensagem::Exibir(this, kUsuarioSenhaInvalidos);
        if (FFuncaoErroLogin) FFuncaoErroLogin();
        return;
    }
    // No answer (or a server failing with a 5xx): the offline login.
    std::vector<std::string> vazia;
    TResultadoLoginOffline r =
        LoginOffline().ValidarLoginOffline(FUsuario, FSenha, FCnpjCpf ? *FCnpjCpf : vazia, FCnpjCpfAtual);
    if (r.Sucesso) {
        SelecionarCnpjCpf = r.SelecionarCnpjCpf;
        if (FFuncaoSucessoLogin) FFuncaoSucessoLogin();
        return;
    }
    if (!qv::trim(r.Mensagem).empty())
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {r.Mensagem});
    else if (DmToken->StatusUltimaLeitura == 0)
        TExibirMensagem::Exibir(this, kServidorIndisponivel);   // no answer at all
    else
        TExibirMensagem::Exibir(this, kUsuarioSenhaInvalidos);
    if (FFuncaoErroLogin) FFuncaoErroLogin();
}

// Copies the token table's current row into the session and reads the company settings; false
// when the settings read failed.
bool TCmdLogin::copiarEmpresa()
{
    DmToken->AtualizarConfig(FUsuario, FSenha);
    DmToken->AtualizarConfigLogin();
    TDmConfiguracao configuracao;
    return configuracao.Buscar("");
}

// The company chosen on the login screen, by the CNPJ its box shows. That CNPJ was the
// company's when the box was filled; "Minha Empresa" may have changed it since (a new shop types
// its own over the demo company's), and who may log in does not follow a CNPJ: a CNPJ no row of
// the answer carries stands for the session's company, found by its reference, or for no
// choice at all (the companies are then offered as on a first login).
std::string TCmdLogin::CnpjEscolhido(qv::MemTable& t) const
{
    const std::string escolhido = TFuncoesApoio::RetirarMascaraCnpjCpf(FCnpjCpfAtual);
    if (escolhido.empty() || !t.active()) return escolhido;
    std::string daSessao;
    for (t.first(); !t.eof(); t.next()) {
        const std::string cnpj = qv::trim(t.field("cnpjCpf").asString());
        if (cnpj == escolhido) return escolhido;
        if (FRefClienteAnterior > 0 && t.fieldIndex("refCliente") >= 0 && t.field("refCliente").asInteger() == FRefClienteAnterior)
            daSessao = cnpj;
    }
    return daSessao;
}

void TCmdLogin::ConcluirLogin()
{
    bool aceito = false;
    qv::MemTable& t = DmToken->Tabela();
    std::vector<std::string> semLista;
    std::vector<std::string>& lista = FCnpjCpf ? *FCnpjCpf : semLista;
    const std::string escolhido = CnpjEscolhido(t);
    if (t.active() && t.recordCount() > 0) {
        if (SelecionarCnpjCpf && !escolhido.empty()) {
            for (t.first(); !t.eof(); t.next()) {
                const std::string cnpj = qv::trim(t.field("cnpjCpf").asString());
                if (cnpj != escolhido) continue;
                aceito = true;
                SelecionarCnpjCpf = false;
                lista.assign(1, FormatarCnpjCpf(TFuncoesApoio::SoNumero(cnpj)));
                try {
                    if (!copiarEmpresa()) aceito = false;
                } catch (...) {
                    // the read showed its message; the login goes on with the settings the session has
                    TFuncoesApoioSistema::GravarLogFalha("TCmdLogin.ConcluirLogin (configuração)");
                }
                break;
            }
        } else {
            aceito = true;
            lista.clear();
            int linhaUnica = 0;
            for (t.first(); !t.eof(); t.next()) {
                const std::string cnpj = qv::trim(t.field("cnpjCpf").asString());
                if (!escolhido.empty() && cnpj != escolhido) continue;
                if (cnpj.empty()) continue;
                lista.push_back(FormatarCnpjCpf(TFuncoesApoio::SoNumero(cnpj)));
                linhaUnica = t.recNo();
            }
            if (lista.empty()) {
                aceito = false;
            } else if (lista.size() > 1) {
                SelecionarCnpjCpf = true;
            } else {
                SelecionarCnpjCpf = false;
                t.moveTo(linhaUnica);
                try {
                    if (!copiarEmpresa()) aceito = false;
                } catch (...) {
                    // the read showed its message; the login goes on with the settings the session has
                    TFuncoesApoioSistema::GravarLogFalha("TCmdLogin.ConcluirLogin (configuração)");
                }
            }
        }
    }
    if (!aceito) TExibirMensagem::Exibir(this, "Alerta#Usuário sem acesso ao sistema. <S1>", {""});

    if (aceito && !SelecionarCnpjCpf) {
        bool lido = false;
        try {
            lido = BuscarUsuario(FUsuario);
        } catch (const std::exception& e) {
            // The read's own message was shown; the screen still gets its answer.
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
            concluir(false);
            return;
        }
        qv::MemTable& u = DmUsuario->Tabela();
        if (!lido) {
            aceito = false;
        } else if (!u.active() || u.recordCount() == 0 || u.state() == qv::MemTable::State::Insert) {
            TExibirMensagem::Exibir(this, kUsuarioSenhaInvalidos);
            aceito = false;
        } else if (!ValidarUsuarioSenha(FUsuario, FSenha, u.field("senha").asString(), u.field("login").asString())) {
            TExibirMensagem::Exibir(this, kUsuarioSenhaInvalidos);
            aceito = false;
        } else if (u.field("status").asString() == "Inativo") {
            LoginOffline().EsquecerLoginBaseLocal(FUsuario);
            TExibirMensagem::Exibir(this, "Alerta#Usuário Inativo!\rSomente usuários ativos podem acessar o sistema.");
            if (FFuncaoErroLogin) FFuncaoErroLogin();
            return;
        } else {
            if (TConfigG* c = GetConfig()) {
                std::string texto;
                for (const std::string& item : lista) texto += item + "\r\n";
                c->CnpjCpf = texto;
            }
            LoginOffline().RegistrarLoginBaseLocal(FUsuario, FSenha);
            DmUsuario->AtualizarConfig();
        }
    }
    if (aceito) aceito = DmUsuario->SetarLogin(1, true);
    concluir(aceito);
}

void TCmdLogin::concluir(bool aceito)
{
    if (aceito) {
        if (FFuncaoSucessoLogin) FFuncaoSucessoLogin();
    } else if (FFuncaoErroLogin) {
        FFuncaoErroLogin();
    }
}

bool TCmdLogin::BuscarUsuario(const std::string& Usuario)
{
    try {
        return DmUsuario->Buscar("login=" + Usuario);
    } catch (...) {
        throw std::runtime_error("Erro ao buscar usuário");
    }
}

bool TCmdLogin::ValidarUsuarioSenha(const std::string& UsuarioInformado, const std::string& SenhaInformada,
                                    const std::string& Senha, const std::string& Usuario)
{
    if (qv::toUpperPt(qv::trim(UsuarioInformado)) != qv::toUpperPt(Usuario)) return false;
    return TFuncoesApoio::MD5String(qv::trim(SenhaInformada)) == Senha;
}

void TCmdLogin::DataServidor()
{
    if (!DmToken->ComparaDataLocalComDataServidor() && EncerrarAplicacao) EncerrarAplicacao();
    TConfigG* c = GetConfig();
    if (!c) return;
    if (auto d = qv::parseDateBR(DmToken->dataServidor)) c->DataServidor = *d;
    c->DifDataHoraServidor = DmToken->datahoraServidor - TDmToken::Agora();
}
