// The NFS-e component: owns the settings and the list of loaded documents, holds the provider
// selected from the city code, and links one DANFSe printer (free notification both ways).
// Used to load an authorised NFS-e XML and print it; nothing is issued or sent from here.
#pragma once

#include "FscDFe.h"
#include "FscNFSeXConfiguracoes.h"
#include "FscNFSeXProvider.h"

#include <memory>
#include <string>

namespace nfse {

class TNFSe;
class TNotasFiscais;
class TFscNFSeX;

class EFscNFSeException : public dfe::EFscDFeException {
public:
    using dfe::EFscDFeException::EFscDFeException;
};

// The provider's data a DANFSe prints: configured, then merged with the document and the issuer
// settings by SetDadosPrestador.
struct TPrestadorConfig {
    std::string RazaoSocial, NomeFantasia, InscricaoMunicipal, InscricaoEstadual, CNPJ, Endereco, Complemento,
        Municipio, UF, Fone, EMail, Logo, Numero, CEP, Bairro, CodigoMunicipio;
};

// The customer's data a DANFSe prints: configured, then overwritten by a document's non-empty values.
struct TTomadorConfig {
    std::string InscricaoEstadual, InscricaoMunicipal, Fone, Endereco, Complemento, Email;
};

enum class TTipoDANFSE { tpGeral, tpPadraoNacional };

// Base of the DANFSe printers: their settings, the party merges and the link to the component.
// Linking is mutual: setting the component here links this printer into it, and either side's
// destruction unlinks the other. The operations a printer does not override raise an
// EFscNFSeException whose message is the operation's name.
class TFscNFSeXDANFSeClass {
public:
    TFscNFSeXDANFSeClass() = default;
    virtual ~TFscNFSeXDANFSeClass();
    TFscNFSeXDANFSeClass(const TFscNFSeXDANFSeClass&) = delete;
    TFscNFSeXDANFSeClass& operator=(const TFscNFSeXDANFSeClass&) = delete;

    TFscNFSeX* FscNFSe() const { return FFscNFSe; }
    void SetFscNFSe(TFscNFSeX* valor);

    TPrestadorConfig Prestador;
    TTomadorConfig Tomador;
    std::string Prefeitura;
    std::string OutrasInformacaoesImp;  // printed first in the complementary information
    std::string Atividade;
    bool FormatarNumeroDocumentoNFSe = true;
    bool Cancelada = false;
    bool ImprimeCanhoto = false;
    TTipoDANFSE TipoDANFSE = TTipoDANFSE::tpGeral;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TnfseSimNao Producao = TnfseSimNao::snSim;  // snNao: homologation
    int TamanhoFonte = 6;
    bool DataCompetenciaCompleta = false;
    std::string LogoNFSe;  // a picture file name, or the picture's bytes themselves

    virtual void VisualizarDANFSe(TNFSe& NFSe);
    virtual void ImprimirDANFSe(TNFSe& NFSe);
    // Prints the document to a PDF file named after the component's GetNumID.
    virtual void ImprimirDANFSePDF(TNFSe& NFSe);

    // Each provider field takes document 0's value when not empty, else the issuer setting's.
    // EFscNFSeException without a linked component; the list's index error without a document.
    void SetDadosPrestador();
    // Each customer field takes the document's value when not empty, else keeps its own.
    void SetDadosTomador(const TNFSe& NFSe);
    void SetDadosTomador(int indice);

private:
    TFscNFSeX* FFscNFSe = nullptr;
};

class TFscNFSeX : public dfe::TFscDFe {
public:
    TFscNFSeX();
    ~TFscNFSeX() override;

    TConfiguracoesNFSe& Configuracoes() const { return static_cast<TConfiguracoesNFSe&>(dfe::TFscDFe::Configuracoes()); }
    TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }
    const std::shared_ptr<IFscNFSeXProvider>& Provider() const { return FProvider; }

    TFscNFSeXDANFSeClass* DANFSE() const { return FDANFSE; }
    void SetDANFSE(TFscNFSeXDANFSeClass* valor);
    // Called by a printer that goes away.
    void Notificar(TFscNFSeXDANFSeClass* removido);

    // Creates the provider for the current settings (after every selection); when the factory
    // gives none the settings stay as they were.
    void SetProvider();
    // Makes the services table available (read once per component; see PIniParams).
    void LerCidades();
    std::shared_ptr<const TTabelaServicosNFSe> TabelaServicos() const { return FTabelaServicos; }

    // Identifier of a document for its file names: the digits of infNFSe.ID on the national layout,
    // else the NFS-e key (NomeLongoNFSe) or number followed by series. EFscNFSeException for no
    // document and for an identifier that is empty, over 100 characters or holds anything but
    // letters, digits, '-' and '_'.
    std::string GetNumID(const TNFSe* ANFSe);

    std::string GetNomeModeloDFe() override { return "NFSe"; }
    std::string GetNameSpaceURI() override { return {}; }

protected:
    std::unique_ptr<dfe::TConfiguracoes> CriarConfiguracoes() override;

private:
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::shared_ptr<IFscNFSeXProvider> FProvider;
    std::shared_ptr<const TTabelaServicosNFSe> FTabelaServicos;
    TFscNFSeXDANFSeClass* FDANFSE = nullptr;
};

} // namespace nfse
