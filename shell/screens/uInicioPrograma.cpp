#include "uInicioPrograma.h"

#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFuncoesApoio.h"
#include "uConfiguracaoProtegida.h"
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

void CriarObjetosIniciais(const TConfigServidor& servidor)
{
    // The data modules reach the local base from here on (the version check after the login
    // opens the company's local database).
    InstalarBaseLocal();
    // The settings file takes the device token at login: owner-only before anything writes it.
    try {
        ProtegerConfiguracaoUsuario();
    } catch (const std::exception& e) {
        TFuncoesApoio::GravarLogLocal(std::string("Configuracao.ini: ") + e.what());
    }
    new TfrmSplash();
    new TImagens();
    new TDmPrincipal(servidor);
    new TfrmPrincipal();
    new TfrmLogin();
    if (frmSplash) frmSplash->show();
}

void LiberarObjetosIniciais()
{
    delete frmLogin;
    delete frmPrincipal;
    delete DmPrincipal;
    delete Imagens;
    delete frmSplash;
    DesinstalarBaseLocal();
}
