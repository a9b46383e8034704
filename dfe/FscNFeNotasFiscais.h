// The documents loaded into an NF-e component: one NotaFiscal per document, holding its model,
// the UTF-8 text it was read from and the file it came from; TNotasFiscais splits a text of one
// or more documents ("nfeProc"/"procNFe" wrappers or bare "NFe" elements) into items, in time
// linear in the text's length.
#pragma once

#include <FscNFeClasses.h>
#include <FscNFeXmlReader.h>

#include <memory>
#include <string>
#include <vector>

namespace nfe {

class TFscNFe;
class TConfiguracoesNFe;
class TNotasFiscais;

class NotaFiscal {
public:
    explicit NotaFiscal(TNotasFiscais& colecao);
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe& NFe() { return FNFe; }
    const TNFe& NFe() const { return FNFe; }

    // Keeps the text (as UTF-8, with the UTF-8 declaration) and reads it into the model; the
    // reader's exception propagates (the model then keeps what it held).
    bool LerXML(const std::string& AXML);
    const std::string& XML() const { return FXMLOriginal; }
    void SetXML(const std::string& v) { LerXML(v); }
    const std::string& XMLOriginal() const { return FXMLOriginal; }
    void SetXMLOriginal(const std::string& v);
    const std::string& XMLAssinado() const { return FXMLAssinado; }
    std::string NomeArq;

    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    bool ObterCancelada() const { return Cancelada(); }
    int cStat() const { return FNFe.procNFe.cStat; }
    const std::string& Msg() const { return FNFe.procNFe.xMotivo; }
    std::string NumID() const;
    const std::string& Alertas() const { return FAlertas; }
    const std::string& ErroValidacao() const { return FErroValidacao; }
    const std::string& ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    const std::string& ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }

    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(std::string& AStream);

    // NomeArquivo (NumID + "-nfe.xml" when empty) in PathArquivo (the configured NF-e folder
    // when empty). The access key must be 44 digits to name a file.
    std::string CalcularNomeArquivoCompleto(std::string NomeArquivo = "", std::string PathArquivo = "");

private:
    TNotasFiscais& FColecao;
    TNFe FNFe;
    TNFeXmlReader FNFeR;
    std::string FXMLAssinado, FXMLOriginal, FAlertas, FErroValidacao, FErroValidacaoCompleto,
        FErroRegrasdeNegocios;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TFscNFe& AOwner);
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    TFscNFe& FscNFe() const { return FFscNFe; }
    TConfiguracoesNFe& Configuracoes() const;

    NotaFiscal& Add();
    NotaFiscal& Insert(int Index);
    NotaFiscal& Items(int Index) { return *FItens.at(static_cast<size_t>(Index)); }
    const NotaFiscal& Items(int Index) const { return *FItens.at(static_cast<size_t>(Index)); }
    int Count() const { return static_cast<int>(FItens.size()); }
    void Clear() { FItens.clear(); }
    std::string GetNamePath() const { return "NotaFiscal"; }

    // A UTF-8 text (or an 8-bit text, read as Windows-1252 when it is not valid UTF-8).
    bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
    // File or stream bytes: UTF-8 when declared so or undeclared, else Windows-1252.
    bool LoadFromStream(const std::string& AStream, bool AGerarNFe = false);
    // A file: std::runtime_error when it is missing, qv::FileTooLargeError (before any of it is
    // read) above the XML layer's limit.
    bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
    // Why the last load added no document ("Nenhuma NF-e encontrada no texto.", naming the file
    // for a file); "" after a load that added at least one. A text that is no NF-e (a CT-e, say)
    // still answers false without throwing, so that the caller can try another kind.
    const std::string& Erro() const { return FErro; }

    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirPDF(std::string& AStream);
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(std::string& AStream);

private:
    bool CarregarTexto(std::string texto, std::string_view arquivo = {});
    class IFscNFeDANFE& DANFE() const;

    TFscNFe& FFscNFe;
    std::string FErro;
    std::vector<std::unique_ptr<NotaFiscal>> FItens;
};

} // namespace nfe
