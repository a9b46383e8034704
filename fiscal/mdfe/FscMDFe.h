// The MDF-e component: configuration, the manifest list that turns an MDF-e XML text (one
// manifest or several, bare or with protocol) into TMDFe models, and the event container.
//
// Text handling keeps everything UTF-8: a leading BOM is dropped; a text whose declaration
// names UTF-8, or that has no declaration and is valid UTF-8, is taken as UTF-8; one that
// declares another encoding (or is not valid UTF-8) is taken as Windows-1252 and converted. Each
// manifest reaches the reader as UTF-8 behind <?xml version="1.0" encoding="UTF-8"?>. Cutting a
// text into manifests is linear in its length. Printing belongs to the DAMDFE form.
#pragma once

#include "FscMDFeClass.h"
#include "FscMDFeEvento.h"
#include "FscMDFeXmlReader.h"
#include "IFscMDFeDAMDFE.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mdfe {

struct TGeralConfMDFe {
    TFscTipoEmissao FormaEmissao = TFscTipoEmissao::teNormal;
    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
};
struct TWebServicesConfMDFe {
    TFscTipoAmbiente Ambiente = TFscTipoAmbiente::taHomologacao;
    bool Visualizar = false;
    std::string QuebradeLinha = "|";
    std::string ResourceName = "FscMDFeServicos";
};
struct TArquivosConfMDFe {
    bool EmissaoPathMDFe = false, SalvarApenasMDFeProcessados = false, NormatizarMunicipios = false,
         SalvarEvento = false;
    std::string PathMDFe, PathEvento, PathArquivoMunicipios;
};
struct TConfiguracoesMDFe {
    std::string SessaoIni = "MDFe";
    TGeralConfMDFe Geral;
    TWebServicesConfMDFe WebServices;
    TArquivosConfMDFe Arquivos;
};

class TFscMDFe;

class TManifesto {
public:
    TManifesto();
    TManifesto(const TManifesto&) = delete;
    TManifesto& operator=(const TManifesto&) = delete;

    TMDFe& MDFe() { return *FMDFe; }
    const TMDFe& MDFe() const { return *FMDFe; }

    // Reads one manifest's XML into MDFe. True when it returns; every failure throws.
    bool LerXML(std::string_view texto);

    // The DAMDFE of this manifest as a PDF file, or into the buffer, through the component's
    // print component; without one: EFscMDFeException "Componente DAMDFE não associado.".
    void ImprimirPDF();
    void ImprimirPDF(std::string& AStream);
    void Imprimir();

    int cStat() const { return FMDFe->procMDFe.cStat; }
    std::string Msg() const { return FMDFe->procMDFe.xMotivo; }
    std::string NumID() const;
    bool Confirmado() const;
    bool Processado() const;
    bool Cancelado() const;

    std::string XMLOriginal;
    std::string XMLAssinado;
    std::string NomeArq;
    std::string Alertas, ErroValidacao, ErroValidacaoCompleto, ErroRegrasdeNegocios;

private:
    friend class TManifestos;
    bool LerUtf8(std::string_view peca);
    // Keeps the UTF-8 text with its declaration as XMLOriginal and reads it.
    bool LerPronto(std::string xml);

    IFscMDFeDAMDFE& DAMDFE() const;

    TFscMDFe* FOwner = nullptr;
    std::unique_ptr<TMDFe> FMDFe;
    std::unique_ptr<TMDFeXmlReader> FLeitor;
};

class TManifestos {
public:
    explicit TManifestos(TFscMDFe& owner) : FFscMDFe(owner) {}
    TManifestos(const TManifestos&) = delete;
    TManifestos& operator=(const TManifestos&) = delete;

    void Clear() { FItens.Clear(); }
    int Count() const { return FItens.Count(); }
    // std::out_of_range outside 0..Count()-1.
    TManifesto& Items(int i) { return FItens.Items(i); }
    const TManifesto& Items(int i) const { return FItens.Items(i); }
    TManifesto& operator[](int i) { return Items(i); }

    // A new item with the configuration's defaults.
    TManifesto& Add();

    // Reads every manifest of the text; true when the list holds at least one afterwards. A
    // manifest that fails to read throws: earlier items stay, the failing one is taken out.
    bool LoadFromString(std::string_view texto, bool GerarXML = false);
    // The same for a file (std::system_error when unreadable; qv::FileTooLargeError, before any of
    // it is read, above the XML layer's limit); sets NomeArq on the items added.
    bool LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML = false);
    // Why the last load added no manifest ("Nenhum MDF-e encontrado no texto.", naming the file
    // for a file); "" after a load that added at least one.
    const std::string& Erro() const { return FErro; }

private:
    bool Carregar(std::string_view bruto, std::string_view arquivo);

    TFscMDFe& FFscMDFe;
    std::string FErro;
    dfe::TFscObjectList<TManifesto> FItens;
};

class TFscMDFe {
public:
    TFscMDFe() : Manifestos(*this) {}
    ~TFscMDFe();
    TFscMDFe(const TFscMDFe&) = delete;
    TFscMDFe& operator=(const TFscMDFe&) = delete;

    static std::string GetNomeModeloDFe() { return "MDFe"; }
    static std::string GetNameSpaceURI() { return "http://www.portalfiscal.inf.br/mdfe"; }
    static bool cStatConfirmado(int c) { return c == 100 || c == 150; }
    static bool cStatProcessado(int c) { return c == 100 || c == 110 || c == 150 || c == 301 || c == 302; }
    static bool cStatCancelado(int c) { return c == 101 || c == 151 || c == 155; }

    // Links the print component both ways (nullptr unlinks); the earlier one is unlinked.
    void SetDAMDFE(IFscMDFeDAMDFE* d);
    IFscMDFeDAMDFE* DAMDFE() const { return FDAMDFE; }

    TConfiguracoesMDFe Configuracoes;
    TManifestos Manifestos;
    TEventoMDFe EventoMDFe;

private:
    IFscMDFeDAMDFE* FDAMDFE = nullptr;
};

} // namespace mdfe
