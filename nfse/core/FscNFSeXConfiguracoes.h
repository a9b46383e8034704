// Settings of the NFS-e component (INI section "NFSe", services table "FscNFSeXServicos") and the
// selection of the city's provider: storing a non-zero IBGE code into Geral.CodigoMunicipio reads
// the city's entry of the services table, chooses provider, layout version and own-API flag and
// has the component create the provider.
#pragma once

#include "FscDFeConfiguracoes.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXServicos.h"

#include <memory>
#include <string>

namespace nfse {

class TFscNFSeX;

struct TAutenticacao {
    bool RequerCertificado = false, RequerLogin = false, RequerChaveAcesso = false, RequerChaveAutorizacao = false,
         RequerFraseSecreta = false;
};

struct TServicosDispobilizados {
    bool EnviarLoteAssincrono = false, EnviarLoteSincrono = false, EnviarUnitario = false, ConsultarSituacao = false,
         ConsultarLote = false, ConsultarRps = false, ConsultarNfse = false, ConsultarFaixaNfse = false,
         ConsultarServicoPrestado = false, ConsultarServicoTomado = false, CancelarNfse = false, SubstituirNfse = false,
         GerarToken = false, EnviarEvento = false, ConsultarEvento = false, ConsultarDFe = false, ConsultarParam = false,
         ConsultarSeqRps = false, ConsultarLinkNfse = false, ConsultarNfseChave = false, TestarEnvio = false;
};

struct TParticularidades {
    bool PermiteMaisDeUmServico = false, PermiteTagOutrasInformacoes = false, AtendeReformaTributaria = false;
};

struct TDadosEmitente {
    std::string NomeFantasia, InscricaoEstadual, Endereco, Numero, CEP, Bairro, Complemento, Municipio, UF,
        CodigoMunicipio, Telefone, Email;
};

struct TEmitenteConfNFSe {
    std::string CNPJ, InscMun, CodigoImobiliario, RazSocial, WSUser, WSSenha, WSFraseSecr, WSChaveAcesso,
        WSChaveAutoriz;
    TDadosEmitente DadosEmitente;
};

class TGeralConfNFSe : public dfe::TGeralConf {
public:
    explicit TGeralConfNFSe(dfe::TConfiguracoes* AOwner) : dfe::TGeralConf(AOwner) {}

    // The services table after the last selection (shared with the readers; never changed).
    std::shared_ptr<const TTabelaServicosNFSe> PIniParams() const { return FPIniParams; }

    int CodigoMunicipio() const { return FCodigoMunicipio; }
    // Stores the code; a code other than 0 selects the city's provider (LerParamsMunicipio).
    // When the selection fails (city missing, city without provider) every setting and the
    // component's provider stay as they were, and the EFscNFSeException passes on.
    void SetCodigoMunicipio(int valor);
    void LerParamsMunicipio();

    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TVersaoNFSe Versao = TVersaoNFSe::ve100;
    const std::string& xProvedor() const { return FxProvedor; }
    const std::string& xMunicipio() const { return FxMunicipio; }
    const std::string& xUF() const { return FxUF; }
    std::string CNPJPrefeitura;
    bool ConsultaLoteAposEnvio = true;
    bool ConsultaAposCancelar = true;
    TEmitenteConfNFSe Emitente;
    bool MontarPathSchema = true;
    TLayout Layout() const { return FLayout; }
    TLayoutNFSe LayoutNFSe = TLayoutNFSe::lnfsProvedor;
    TAssinaturas Assinaturas = TAssinaturas::taConfigProvedor;
    TAutenticacao Autenticacao;
    TServicosDispobilizados ServicosDisponibilizados;
    TFormatoDiscriminacao FormatoDiscriminacao = TFormatoDiscriminacao::fdNenhum;
    TParticularidades Particularidades;
    bool APIPropria() const { return FAPIPropria; }
    bool GerarTodasSecoes = false;
    bool Documentar = false;

private:
    void Selecionar();
    std::shared_ptr<const TTabelaServicosNFSe> FPIniParams;
    int FCodigoMunicipio = 0;
    std::string FxProvedor, FxMunicipio, FxUF;
    TLayout FLayout = TLayout::loABRASF;
    bool FAPIPropria = false;
};

class TArquivosConfNFSe : public dfe::TArquivosConf {
public:
    explicit TArquivosConfNFSe(dfe::TConfiguracoes* AOwner) : dfe::TArquivosConf(AOwner) {}

    bool EmissaoPathNFSe = false;
    std::string PathGer, PathRPS, PathNFSe, PathCan;
    bool NomeLongoNFSe = false;
    bool TabServicosExt = false;
    // With an owner, an empty setting reads as "TabServicos.ini" in the data folder (or beside the
    // program, where one exists there and none in the data folder); the value then stays.
    std::string IniTabServicos();
    void SetIniTabServicos(const std::string& v) { FIniTabServicos = v; }

private:
    std::string FIniTabServicos;
};

class TConfiguracoesNFSe : public dfe::TConfiguracoes {
public:
    explicit TConfiguracoesNFSe(dfe::TFscDFe* AOwner);

    TGeralConfNFSe& Geral() const { return static_cast<TGeralConfNFSe&>(dfe::TConfiguracoes::Geral()); }
    TArquivosConfNFSe& Arquivos() const { return static_cast<TArquivosConfNFSe&>(dfe::TConfiguracoes::Arquivos()); }

protected:
    std::unique_ptr<dfe::TGeralConf> CreateGeralConf() override;
    std::unique_ptr<dfe::TWebServicesConf> CreateWebServicesConf() override;
    std::unique_ptr<dfe::TArquivosConf> CreateArquivosConf() override;
};

} // namespace nfse
