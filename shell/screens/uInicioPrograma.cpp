#include "uInicioPrograma.h"

#include <cerrno>
#include <system_error>

#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFuncoesApoio.h"
#include "uExibirMensagem.h"
#include "uConfiguracaoProtegida.h"
#include "uDmGerarRelatorio.h"
#include "uImagens.h"
#include "uInstalarBaseLocal.h"

TConfigServidor ConfiguracaoServidorPrograma()
{
    TConfigServidor c = TConfigServidor::Carregar();
    // The communication test before a company is chosen probes the server's own address first
    // (a machine that reaches the server may well reach nothing else), then the internet.
    std::vector<std::string> sondas;
    if (!c.EnderecoAdm.empty()) sondas.push_back(c.EnderecoAdm);
    for (const std::string& e : TFuncoesApoio::EnderecosTesteInternet())
        if (e != c.EnderecoAdm) sondas.push_back(e);
    TFuncoesApoio::DefinirEnderecosTesteInternet(sondas);
    return c;
}

void CriarObjetosIniciais(const TConfigServidor& servidor, const TCriarJanelaPrincipal& criarJanela)
{
    // The data modules reach the local base from here on (the version check after the login
    // opens the company's local database).
    InstalarBaseLocal();
    // A per-user folder that cannot be written: the user is told once, at start (the program
    // still runs; remembered logins and this computer's token are then not kept).
    std::string erro;
    if (!TFuncoesApoio::PastaUsuarioGravavel(erro)) {
        TFuncoesApoio::GravarLogLocal("Pasta de configuração sem gravação: " + erro);
        if (erro == std::error_code(ENOSPC, std::generic_category()).message()) {
            // A full disk is no matter of permissions: the user is told what to free.
            TExibirMensagem::Exibir(nullptr,
                                    "Alerta#Não há espaço no disco deste computador para guardar as configurações "
                                    "deste usuário (<S1>).\rO sistema funciona, mas os logins lembrados e o token "
                                    "deste computador não serão guardados. Libere espaço no disco (apague arquivos "
                                    "que não são mais usados ou esvazie a lixeira) e abra o sistema de novo.",
                                    {TFuncoesApoio::PastaUsuario().string()});
        } else {
            TExibirMensagem::Exibir(nullptr,
                                    "Alerta#As configurações deste usuário não podem ser gravadas (<S1>: <S2>).\r"
                                    "O sistema funciona, mas os logins lembrados e o token deste computador não "
                                    "serão guardados. Verifique as permissões da pasta.",
                                    {TFuncoesApoio::PastaUsuario().string(), erro});
        }
    }
    // The settings file takes the device token at login: owner-only before anything writes it.
    try {
        ProtegerConfiguracaoUsuario();
    } catch (const std::exception& e) {
        // the program still works with the file as it is; the log tells support why it is not owner-only
        TFuncoesApoio::GravarLogLocal(std::string("Configuracao.ini: ") + e.what());
    }
    new TfrmSplash();
    new TImagens();
    new TDmPrincipal(servidor);
    if (criarJanela)
        criarJanela();
    else
        new TfrmPrincipal();
    new TfrmLogin();
    if (frmSplash) frmSplash->show();
}

void LiberarObjetosIniciais()
{
    delete frmLogin;
    delete frmPrincipalBase;
    delete DmPrincipal;
    delete Imagens;
    delete frmSplash;
    DesinstalarBaseLocal();
    EsquecerAvisosImpressao();
}
