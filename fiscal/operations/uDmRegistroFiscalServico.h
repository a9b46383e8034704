// TDmRegistroFiscalServico: the client side of the service invoice. The server issues, cancels
// and e-mails the NFS-e of a record; the module asks for that by route and prints the DANFSe
// locally from the authorised XML of the repository, through the NFS-e component configured
// for the company's municipality, by the report template or the built-in form. It never signs
// or transmits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uDMBase.h"

namespace nfse {
class TFscNFSeX;
class TFscNFSeXDANFSeFR;
class TFscNFSeXDANFSeRL;
}
class TDmRepositorioXML;
class TDmMinhaEmpresa;
class TDmConfiguracao;
class TDmRegistroCompleto;

class TDmRegistroFiscalServico : public TDmBase {
    Q_OBJECT
public:
    explicit TDmRegistroFiscalServico(QObject* parent = nullptr);
    ~TDmRegistroFiscalServico() override;

    bool EnviarNotaFiscalServicoFSC(const std::string& registro);
    bool EnviarNotaFiscalServicoServidor(const std::string& registro);
    bool EnviarEmailNFSeFSC(const std::string& registro, const std::string& email, TProc FuncaoErroBusca = {},
                            TProc FuncaoSucessoBusca = {});
    bool CancelarNotaFiscalServicoFSC(const std::string& registro, const std::string& vMotivo);
    // The DANFSe PDF; with Abrir it is opened and a failure is shown, else only logged.
    bool GerarPDFNotaFiscalServicoFSCNovo(const std::string& registro, bool Abrir, const std::string& ForcarDiretorio = {});
    // Loads the record's authorised NFS-e; raises "NFS-e registro <ref> [<step>]: <message>".
    bool CarregarXMLNotaFiscalFSC(std::int32_t VReferencia);
    void ConfigurarFSC(const std::string& Modelo);

    nfse::TFscNFSeX& FscNFeP() { return *FFscNFeP; }
    bool isFortesReport() const { return FisFortesReport; }
    const std::string& ArquivoPDF() const { return FArquivoPDF; }

private:
    // The record's stored text of the kind ("" when it has none); throws when the read fails.
    std::string BuscarXmlRepositorio(std::int32_t referencia, const std::string& tipo, std::string* modelo = nullptr);
    bool CarregarXMLNFSe(const std::string& xml);
    std::string configuracao(const std::string& chave);

    std::unique_ptr<nfse::TFscNFSeX> FFscNFeP;
    std::unique_ptr<nfse::TFscNFSeXDANFSeFR> FscNFeDANFEFR1;
    std::unique_ptr<nfse::TFscNFSeXDANFSeRL> FscNFeDANFERL1;
    std::unique_ptr<TDmRepositorioXML> DMRepositorioXml;
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    std::unique_ptr<TDmRegistroCompleto> DmRegistro;
    bool FisFortesReport = false;
    std::string FArquivoPDF;
};

// Asks the server to e-mail the record's authorised invoice (the NFS-e with Servico, else the
// NF-e) to the address the invoice carries, and returns at once: no screen waits on the mail.
// The module that asks lives until the answer comes (or the read limit ends the wait), then
// goes; a failure is said then ("Email não enviado, consulte o Log para mais detalhes"), a
// recipient without an address is none.
void EnviarEmailDaNotaSemEsperar(std::int32_t RegistroRef, bool Servico);
