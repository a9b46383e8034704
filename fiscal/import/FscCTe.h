// The CT-e component: its configuration and the document list that turns a CT-e family XML
// text (one document or several, bare or with protocol) into TCTe models.
//
// Text handling keeps everything UTF-8: a leading BOM is dropped; a text whose declaration
// names UTF-8, or that has no declaration and is valid UTF-8, is taken as UTF-8; a text that
// declares another encoding (or is not valid UTF-8) is taken as Windows-1252 and converted.
// Each document reaches the reader as UTF-8 behind the declaration
// <?xml version="1.0" encoding="UTF-8"?>. Cutting a text into documents is linear in its length.
#pragma once

#include "FscCTeClass.h"
#include "FscCTeXmlReader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace cte {

// --------------------------------------------------------------------- configuration

struct TGeralConfCTe {
    TFscTipoEmissao FormaEmissao = TFscTipoEmissao::teNormal;
    TVersaoCTe VersaoDF = TVersaoCTe::ve400;

    TModeloCTe ModeloDF() const { return FModeloDF; }
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    // Sets the model and its numeric code together.
    void SetModeloDF(TModeloCTe valor);

private:
    TModeloCTe FModeloDF = TModeloCTe::moCTe;
    int FModeloDFCodigo = 57;
};

struct TWebServicesConfCTe {
    TFscTipoAmbiente Ambiente = TFscTipoAmbiente::taHomologacao;
    bool Visualizar = false;
    std::string QuebradeLinha = "|";
    std::string ResourceName;
};

struct TArquivosConfCTe {
    bool EmissaoPathCTe = false, SalvarEvento = false, SalvarApenasCTeProcessados = false,
         NormatizarMunicipios = false;
    std::string PathCTe, PathInu, PathEvento, PathArquivoMunicipios;
};

struct TConfiguracoesCTe {
    TGeralConfCTe Geral;
    TWebServicesConfCTe WebServices;
    TArquivosConfCTe Arquivos;
};

// ------------------------------------------------------------------------ list item

class Conhecimento {
public:
    Conhecimento();
    Conhecimento(const Conhecimento&) = delete;
    Conhecimento& operator=(const Conhecimento&) = delete;

    TCTe& CTe() { return *FCTe; }
    const TCTe& CTe() const { return *FCTe; }

    // Reads one document's XML (any encoding handled as described above) into CTe. True when
    // it returns; every failure throws (see TCTeXmlReader).
    bool LerXML(std::string_view texto);

    std::string XMLOriginal;   // UTF-8, with its declaration in front
    std::string XMLAssinado;   // XMLOriginal when the document is signed, else ""
    std::string NomeArq;
    std::string NomeArqPDF, Alertas, ErroValidacao, ErroValidacaoCompleto, ErroRegrasdeNegocios;

private:
    friend class TConhecimentos;
    // Reads a piece that is already UTF-8 without a declaration.
    bool LerUtf8(std::string_view peca);
    // Keeps the UTF-8 text with its declaration as XMLOriginal and reads it.
    bool LerPronto(std::string xml);

    std::unique_ptr<TCTe> FCTe;
    std::unique_ptr<TCTeXmlReader> FLeitor;
};

class TFscCTe;

class TConhecimentos {
public:
    explicit TConhecimentos(TFscCTe& owner) : FFscCTe(owner) {}
    TConhecimentos(const TConhecimentos&) = delete;
    TConhecimentos& operator=(const TConhecimentos&) = delete;

    void Clear() { FItens.Clear(); }
    int Count() const { return FItens.Count(); }
    // std::out_of_range outside 0..Count()-1.
    Conhecimento& Items(int i) { return FItens.Items(i); }
    const Conhecimento& Items(int i) const { return FItens.Items(i); }
    Conhecimento& operator[](int i) { return Items(i); }

    // A new item with the configuration's defaults for a document that does not give them.
    Conhecimento& Add();

    // Reads every document of the text into new items; true when the list holds at least one
    // document afterwards. A document that fails to read throws: the items read before it stay,
    // the failing one is taken out again. GerarXML is accepted for the caller's sake and unused.
    bool LoadFromString(std::string_view texto, bool GerarXML = false);
    // The same for a file (std::system_error when it cannot be read; qv::FileTooLargeError, before
    // any of it is read, above the XML layer's limit); the items added get NomeArq = the path
    // when the load succeeds.
    bool LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML = false);
    // Why the last load added no document ("Nenhum CT-e encontrado no texto.", naming the file
    // for a file); "" after a load that added at least one.
    const std::string& Erro() const { return FErro; }

    TFscCTe& FscCTe() { return FFscCTe; }

private:
    bool Carregar(std::string_view bruto, std::string_view arquivo);

    TFscCTe& FFscCTe;
    std::string FErro;
    dfe::TFscObjectList<Conhecimento> FItens;
};

class TFscCTe {
public:
    TFscCTe() : Conhecimentos(*this) {}
    TFscCTe(const TFscCTe&) = delete;
    TFscCTe& operator=(const TFscCTe&) = delete;

    // The XML namespace of the CT-e layout.
    static std::string GetNameSpaceURI() { return "http://www.portalfiscal.inf.br/cte"; }

    TConfiguracoesCTe Configuracoes;
    TConhecimentos Conhecimentos;
};

// The CT-e rules of the load (exposed for tests); the text handling is dfe::NormalizarXml.
namespace texto {
enum class TipoConhecimento { CTe, CTeOS, GTVe, CTeSimp };
// The kind of a whole text: the first of "</CTeOS>", "</GTVe>", "</CTeSimp>" present, else CT-e.
TipoConhecimento TipoDoTexto(std::string_view texto);
// The document pieces of a normalised text, in order (views into the text): the kind's
// closing tags, each piece starting at its first "<".
std::vector<std::string_view> SepararDocumentos(std::string_view texto, TipoConhecimento tipo);
} // namespace texto

} // namespace cte
