// Base of every fiscal-document component: its configuration (built through a virtual factory
// so each document kind supplies its own class), the signing driver fed from it, the services
// table held in memory with its look-ups, the schema files, saving XML files, sending a document
// by e-mail through a linked mail component, and the shared log and error reporting.
#pragma once

#include "DFeSSL.h"
#include "FscDFeConfiguracoes.h"

#include <FscDFeConversao.h>
#include <FscDFeException.h>
#include <FscDFeXmlTexto.h>
#include <ini_file.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dfe {

class TFscDFe;

// A component a fiscal component links to without owning it: when it is destroyed, every
// component still linked to it forgets it (the links clear themselves).
class TFscComponenteVinculavel {
public:
    TFscComponenteVinculavel() = default;
    TFscComponenteVinculavel(const TFscComponenteVinculavel&) = delete;
    TFscComponenteVinculavel& operator=(const TFscComponenteVinculavel&) = delete;
    virtual ~TFscComponenteVinculavel();

private:
    friend class TFscDFe;
    std::vector<TFscDFe*> FObservadores;
};

// The mail component a fiscal component sends documents through (implemented by the mail layer).
class TDODoZevu : public TFscComponenteVinculavel {
public:
    ~TDODoZevu() override = default;
    virtual void Clear() = 0;
    virtual void AddAddress(const std::string& endereco, const std::string& nome) = 0;
    virtual void SetSubject(const std::string& assunto) = 0;
    virtual void SetBody(const std::string& corpo) = 0;
    virtual void SetAltBody(const std::string& corpoTexto) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddAttachment(const std::string& dados, const std::string& nome) = 0;   // bytes
    virtual void AddAttachmentFile(const std::string& arquivo) = 0;
    virtual void AddCC(const std::string& endereco) = 0;
    virtual void AddBCC(const std::string& endereco) = 0;
    virtual void AddReplyTo(const std::string& endereco) = 0;
    virtual void Send() = 0;
};

// The fiscal integrator component of the transmission side; this system links it and never
// uses it.
class TFscIntegrador : public TFscComponenteVinculavel {};

// The transmission events of the transmission side, which this system never runs: they are kept
// so that a component carries them, and are never fired here.
using TFscDFeOnTransmit = std::function<void(const std::string& Dados, const std::string& URL, const std::string& SoapAction,
                                             const std::string& MimeType, std::string& Resposta, int& HTTPResultCode,
                                             int& InternalErrorCode)>;
using TFscDFeOnTransmitError = std::function<void(int HttpError, int InternalError, const std::string& URL,
                                                  const std::string& DadosEnviados, const std::string& SoapAction,
                                                  bool& Retentar, bool& Tratado)>;
using TFscDFeOnTransmitted = std::function<void(const std::string& XML, int HTTPResultCode)>;

// Log callback: the line and whether the callback has dealt with it.
using TFscGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

class TFscDFe {
public:
    explicit TFscDFe();
    virtual ~TFscDFe();
    TFscDFe(const TFscDFe&) = delete;
    TFscDFe& operator=(const TFscDFe&) = delete;

    TConfiguracoes& Configuracoes() const { return *FPConfiguracoes; }
    TDFeSSL& SSL() const { return *FSSL; }

    // Linked mail and integrator components (not owned; a link clears itself when the linked
    // component is destroyed).
    TDODoZevu* MAIL() const { return FMAIL; }
    void SetMAIL(TDODoZevu* v);
    TFscIntegrador* Integrador() const { return FIntegrador; }
    void SetIntegrador(TFscIntegrador* v);
    // The removal notice of a linked component.
    void Notification(TFscComponenteVinculavel* AComponent);

    TFscDFeOnTransmit OnTransmit;
    TFscDFeOnTransmitError OnTransmitError;
    TFscDFeOnTransmitted OnTransmitted;

    TFscGravarLog OnGerarLog;
    std::function<void(TFscDFe& sender)> OnStatusChange;
    TDFeSSLAntesDeAssinar OnAntesDeAssinar() const { return FSSL->AntesDeAssinar; }
    void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar v) { FSSL->AntesDeAssinar = std::move(v); }

    // Passes Msg to OnGerarLog (when both are present); Tratado tells whether it was handled.
    void FazerLog(const std::string& Msg, bool& Tratado);
    // Logs "ERRO: " + text and throws EFscDFeException(text) unless the callback handled it.
    // The text is Msg, or E's message, or Msg + CR LF + E's message.
    void GerarException(const std::string& Msg, const std::exception* E = nullptr);

    // Saves an XML text (see the unit's description). Returns true when written; false when a
    // failure was reported to a callback that handled it.
    bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath = "",
                bool ConteudoEhUTF8 = true);

    virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                             const std::vector<std::string>* sMensagem = nullptr,
                             const std::vector<std::string>* sCC = nullptr,
                             const std::vector<std::string>* Anexos = nullptr, const std::string* StreamNFe = nullptr,
                             const std::string& NomeArq = "", const std::vector<std::string>* sReplyTo = nullptr,
                             const std::vector<std::string>* sBCC = nullptr);

    // Services table (put into memory at the first look-up and kept).
    virtual void CarregarParamsIni(bool ApenasSeNaoCarregado = true);
    void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                                 std::string& URL);
    void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                     std::string& Servico);
    void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TFscTipoAmbiente TipoAmbiente,
                            const std::string& NomeServico, double& Versao, std::string& URL, std::string& Servico,
                            std::string& SoapAction);
    void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TFscTipoAmbiente TipoAmbiente,
                            const std::string& NomeServico, double& Versao, std::string& URL);
    virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TFscTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);
    virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                       TFscTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                       double VersaoBase);
    bool ParamsIniCarregado() const { return FPIniParamsCarregado; }

    // Schema files ("<name>_v<version>.xsd").
    virtual std::string ObterNomeSchema(const std::string& NomeServico);
    virtual std::string ExtrairVersaoSchema(const std::string& NomeArquivo);
    virtual std::string FormatarVersaoSchema(double Versao);
    virtual double ConverterTextoEmVersao(const std::string& Texto);
    virtual std::string LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao);

    virtual std::string GetNomeModeloDFe() { return {}; }
    virtual std::string GetNameSpaceURI() { return {}; }

protected:
    // For subclasses: the constructor of the most-derived class calls Inicializar, so that its
    // configuration factory is the one used.
    struct Adiado {};
    explicit TFscDFe(Adiado);
    void Inicializar();
    virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();

    std::string FPSeparadorVersaoSchema = "_v";

private:
    void vincular(TFscComponenteVinculavel* antigo, TFscComponenteVinculavel* novo);
    TDODoZevu* FMAIL = nullptr;
    TFscIntegrador* FIntegrador = nullptr;
    std::unique_ptr<TDFeSSL> FSSL;
    std::vector<std::string> FListaDeSchemas;
    std::string FPathSchemas;
    std::unique_ptr<TConfiguracoes> FPConfiguracoes;
    qv::IniFile FPIniParams;
    bool FPIniParamsCarregado = false;
};

} // namespace dfe
