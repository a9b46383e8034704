// TDmMDFeFiscal: the server's MDF-e operations on the "Rel" service (issue, consult, cancel,
// close, key and status updates, certificate and connection checks, the server-made PDF) and
// the printing of an authorised manifest: its XML read from the repository into the MDF-e
// component (marked cancelled when the repository holds a cancellation record) and the DAMDFE
// written as a PDF into "<per-user folder>/MDFe/Arquivos/PDF". The company logo
// "Logomarca.jpg" of "<per-user folder>/MDFe/Arquivos" is used as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FscMDFe.h"
#include "FscMDFeDAMDFeRL.h"
#include "uDMBase.h"
#include "uDmMDFe.h"

class TDmMinhaEmpresa;
class TDmConfiguracao;

class TDmMDFeFiscal : public TDmBase {
    Q_OBJECT
public:
    // With a company chosen: reads the company profile, fetches the logo and reads the settings.
    explicit TDmMDFeFiscal(QObject* parent = nullptr);
    ~TDmMDFeFiscal() override;

    bool EnviarMDFeFSC(const std::string& Referencia);
    bool EnviarMDFeFSCProcesso(const std::string& Referencia, const std::string& RefProcesso);
    bool ConsultarMDFeFSC();
    // The reason goes into the route without accents, percent-encoded.
    bool CancelarMDFeFSC(const std::string& Referencia, const std::string& Motivo);
    bool EncerrarMDFeFSC(const std::string& Referencia);
    bool AtualizarChave(const std::string& Chave, const std::string& RefRegistro);
    bool AtualizarStatusMDFe(const std::string& Status, const std::string& RefRegistro);
    bool LimparReferenciaMDFeRefReg(const std::string& RefRegistro);
    std::string VerificarCertificado();
    std::string VerificarConexaoSEFAZ();
    // The server-made PDF: its token downloaded as "DAMDFE_<token>".
    bool GerarPDFMDFeFSC(const std::string& Referencia, bool Abrir, const std::string& Pasta);

    // The authorised XML of the manifest into the component's list (appended): false when the
    // repository holds none; a repository read that fails throws, naming the text.
    bool CarregarXMLMDFeFSC(std::int32_t Referencia);
    // Folders, the print link and the DAMDFE's settings.
    void ConfigurarFSC(mdfe::TFscMDFe& Componente);
    // The print entry of the screen: true when the PDF was written (and opened when asked); else
    // false, with a message saying what is missing.
    bool GerarPDFMDFeFSCNovo(const std::string& Referencia, bool Abrir, const std::string& Pasta);

    // "<per-user folder>/MDFe/Arquivos".
    static std::filesystem::path PastaMDFe();

    std::unique_ptr<mdfe::TFscMDFe> FscMDFeP;
    std::unique_ptr<mdfe::TFscMDFeDAMDFeRL> FscMDFeDAMDFERL1;
    std::unique_ptr<TDmMDFe> DMMDFe;
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;

    // Opens a file the way the desktop does (the screen installs it; empty: nothing is opened).
    std::function<void(const std::string&)> AbrirArquivo;
    // The product's web address shown after "Emitido por Talvora" (a setting).
    static std::string EnderecoProduto;

private:
    // The "Xml" of the first row of a repository read; "" when it found none, nothing when the
    // read failed.
    std::optional<std::string> LerXML(const std::string& filtro);
};
