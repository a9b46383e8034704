// The NF-e/NFC-e document component: NF-e configuration, the loaded documents (NotasFiscais),
// the event container (EventoNFe), the link to one print component, status-code tests, schema identification and file names,
// services-table look-ups in NF-e layouts, the NFC-e QR code (versions 1, 2 and 3), the
// consultation address and the contingency key. Nothing is signed or transmitted here except
// the offline version-3 QR code, which the certificate signs.
#pragma once

#include "FscDFe.h"
#include "FscNFeConfiguracoes.h"
#include "FscNFeNotasFiscais.h"
#include "IFscNFeDANFE.h"

#include <FscNFeClasses.h>
#include <FscNFeConversao.h>
#include <FscNFeEvento.h>
#include <FscNFeInutilizacao.h>

namespace nfe {

class EFscNFeException : public dfe::EFscDFeException {
public:
    using dfe::EFscDFeException::EFscDFeException;
};

class TFscNFe : public dfe::TFscDFe {
public:
    TFscNFe();
    ~TFscNFe() override;

    TConfiguracoesNFe& Configuracoes() const { return static_cast<TConfiguracoesNFe&>(dfe::TFscDFe::Configuracoes()); }
    TConfiguracoesNFe& ObterConfiguracoes() const { return Configuracoes(); }
    TNotasFiscais& NotasFiscais() { return *FNotasFiscais; }
    // The event container: events loaded here are what the linked print component prints on
    // ImprimirEvento/ImprimirEventoPDF.
    TEventoNFe& EventoNFe() { return *FEventoNFe; }
    const TEventoNFe& EventoNFe() const { return *FEventoNFe; }
    // The number-range voiding the linked print component prints on ImprimirInutilizacao/PDF.
    TinutDFe& InutNFe() { return *FInutNFe; }
    const TinutDFe& InutNFe() const { return *FInutNFe; }
    TStatusFscNFe Status() const { return FStatus; }

    IFscNFeDANFE* DANFE() const { return FDANFE; }
    void AtribuirDANFE(IFscNFeDANFE* Value);
    void SetDANFE(IFscNFeDANFE* Value) { AtribuirDANFE(Value); }
    // Removal notice of a linked print component.
    void Notification(IFscNFeDANFE* AComponent);

    std::string GetNomeModeloDFe() override;
    std::string GetNameSpaceURI() override;
    std::string ObterNomeSchema(const std::string& NomeServico) override;
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                     const std::vector<std::string>* sMensagem = nullptr, const std::vector<std::string>* sCC = nullptr,
                     const std::vector<std::string>* Anexos = nullptr, const std::string* StreamNFe = nullptr,
                     const std::string& NomeArq = "", const std::vector<std::string>* sReplyTo = nullptr,
                     const std::vector<std::string>* sBCC = nullptr) override;

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    static bool EhAutorizacao(TVersaoDF AVersao, TModeloDF AModelo, int AUFCodigo);
    static TSchemaNFe IdentificaSchema(const std::string& AXML);

    std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
    std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

    using dfe::TFscDFe::LerServicoDeParams;
    using dfe::TFscDFe::LerVersaoDeParams;
    std::string LerVersaoDeParams(TLayOut LayOutServico);
    void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL, std::string& Servico,
                            std::string& SoapAction);

    // QR code, consultation address and contingency key.
    static TVersaoQrCode AjustarVersaoQRCode(TVersaoQrCode AVersaoQRCode, TVersaoDF AVersaoXML);
    std::string GetURLQRCode(const TNFe& FNFe);
    std::string GetURLQRCode(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                             const std::string& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                             Currency ValorTotalICMS, const std::string& DigestValue, double Versao);
    std::string GetURLConsultaNFCe(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, double Versao);
    // The same for a note of the given model (65: NFC-e, else NF-e), whatever the component's model.
    std::string GetURLConsultaNFCe(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, double Versao, int Modelo);
    std::string GerarChaveContingencia(const TNFe& FNFe);

    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();

protected:
    std::unique_ptr<dfe::TConfiguracoes> CriarConfiguracoes() override;

private:
    void SetStatus(TStatusFscNFe s);
    std::string MontarURLQRCodeV1(const TNFe& FNFe, const std::string& base);
    std::string MontarURLQRCodeV2(const TNFe& FNFe, const std::string& base);
    std::string MontarURLQRCodeV3(const TNFe& FNFe, const std::string& base);
    std::string CSCOuSubstituto(const std::string& chave, const std::string& token);
    std::string MomentoHex(TDateTime dh, int cUF);

    IFscNFeDANFE* FDANFE = nullptr;
    std::unique_ptr<TNotasFiscais> FNotasFiscais;
    std::unique_ptr<TEventoNFe> FEventoNFe;
    std::unique_ptr<TinutDFe> FInutNFe;
    TStatusFscNFe FStatus = TStatusFscNFe::stIdle;
};

// Modulus-11 check digit of the access key, weights 2 to 9 running from the right end, over the
// text's characters (each counts as its code minus 48; a leading non-numeric prefix is dropped).
// tamanhoOk tells whether the text had 35 characters (the contingency key's length).
int CalcularDigitoContingencia(std::string_view texto, bool& tamanhoOk);
// The same digit for the first 43 digits of an access key.
int CalcularDigitoChaveAcesso(std::string_view chave43);
// Two-letter UF of an IBGE state code; the code as text when it is no state.
std::string CUFtoUF(int cUF);

} // namespace nfe
