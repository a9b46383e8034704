// TDmRegistroFiscal: the client side of every NF-e and NFC-e operation the application server
// performs (issue through the fiscal back end, consult, cancel, void, correction letter,
// exit-date event, recipient manifestation, readiness checks, e-mail and the server-rendered
// PDF), plus what it does locally: loading the authorised XML the server keeps into the NF-e
// component and printing the DANFE, DANFCe or correction-letter PDF from it, and mailing files
// through the company's own SMTP account. The client never signs or transmits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "uDMBase.h"

namespace nfe {
class TFscNFe;
class TFscNFeDANFEFR;
class TFscNFeDANFCEFR;
class TFscNFeDANFeRL;
class TFscNFeDANFCeFortes;
}
class TDmRepositorioXML;
class TDmMinhaEmpresa;
class TDmConfiguracao;
class TDmNFeRegistroSaida;
class TDmCartaCorrecao;

// A text of the XML repository that could not be read (no answer, or an error answer): the loads
// throw it instead of going on as if the record had no such text.
class ERepositorioXmlNaoLido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDmRegistroFiscal : public TDmBase {
    Q_OBJECT
public:
    explicit TDmRegistroFiscal(QObject* parent = nullptr);
    ~TDmRegistroFiscal() override;

    // ---- issue (through the fiscal back end)
    bool EnviarNotaFiscalFSC(const std::string& registro);
    bool EnviarNotaFiscalFSCOffLine(const std::string& registro, std::int32_t SomarNumero);
    bool EnviarNotaFiscalFSCProcesso(const std::string& registro, const std::string& RefProcessoServidor);
    // The back end's message of the last issue (the server's answer or the failure).
    const std::string& UltimaMensagemEmissao() const { return FUltimaMensagem; }

    // ---- cancel, void, substitutes
    bool CancelarNotaFiscalFSC(const std::string& registro, const std::string& motivo);
    bool InutilizarNotaFiscalFSC(const std::string& registro, const std::string& motivo);
    bool InutilizarNotaFiscalFSCLista(std::int32_t NumeroInicial, std::int32_t NumeroFinal, const std::string& serie,
                                      const std::string& modelo, const std::string& motivo);
    bool InutilizarNotaFiscalFSCSubstituicao(std::int32_t numero, const std::string& serie);
    bool InutilizacaoPorRejeicaoOffline(std::int32_t numero, const std::string& serie, const std::string& MsgErro);
    bool CancelarNotaFiscalFSCSubstituicao(std::int32_t numero, const std::string& serie);
    bool ConfirmacaoOffline(std::int32_t numero, const std::string& serie);
    bool CancelarRegistroNFRefReg(const std::string& RefReg);
    bool AtualizarStatusNF(const std::string& Status, const std::string& RefReg);
    bool LimparReferenciaNFRefReg(const std::string& RefReg);
    bool AtualizarChave(const std::string& chave, const std::string& RefReg);
    bool ConsultarNotaFiscalFSC();

    // ---- events
    bool EnviarCartaCorrecaoFSC(const std::string& carta);
    bool EnviarNFeRegistroSaidaFSC(const std::string& evento);
    bool EnviarCancelarNFeRegistroSaidaFSC(const std::string& evento);

    // ---- readiness checks: the server's "Resultado" text
    std::string VerificarCertificado();
    std::string VerificarConexaoSEFAZ(const std::string& modelo);
    std::string VerificarCadastroSEFAZ(const std::string& modelo);

    // ---- e-mail by the server
    bool EnviarEmailNFeFSC(const std::string& registro, const std::string& email, TProc FuncaoErroBusca = {},
                           TProc FuncaoSucessoBusca = {});
    bool EnviarEmailTesteFSC(const std::string& endereco);
    // After an invoice e-mail request that succeeded: true when the server sent nothing because the
    // invoice's recipient has no e-mail address (it logs that on the invoice).
    static bool EmailSemDestinatario(qv::MemTable& resposta);
    // After an invoice e-mail answer: true when it was sent or nothing was to be sent (the
    // recipient has no address); any other answer is a failure.
    static bool EmailResolvido(qv::MemTable& resposta);

    // ---- recipient manifestation and distribution
    bool BuscarNFeManifestacaoNSU(const std::string& nsu);
    bool BuscarNFeManifestacaoChave(const std::string& chave);
    bool EnviarNFeManifestacao(const std::string& chave, const std::string& tipo, const std::string& justificativa);
    bool BuscarManifestacaoDestinatario(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarXMLManifestacaoDestinatario(const std::string& Filtro);

    // ---- documents and PDFs
    // Loads the authorised XML of a record's invoice into the component (cancelled: status 101);
    // nothing loaded for a record without one. A repository read that fails throws
    // ERepositorioXmlNaoLido.
    void CarregarXMLNotaFiscalFSC(std::int32_t VReferencia);
    // Loads a correction letter's event with the invoice it corrects: false when the letter has no
    // stored event; a read that fails throws ERepositorioXmlNaoLido.
    bool CarregarXMLCartaCorrecaoFSC(std::int32_t VReferencia);
    // Attaches and sets the printer of the model ("65" NFC-e, anything else NF-e).
    void ConfigurarFSC(const std::string& Modelo);
    bool GerarPDFNotaFiscalFSC(const std::string& registro, bool Abrir, const std::string& ForcarDiretorio = {});
    bool GerarPDFNotaFiscalFSCNovo(const std::string& registro, bool Abrir, const std::string& ForcarDiretorio = {});
    bool GerarPDFCartaCorrecaoFSCNovo(const std::string& carta, bool Abrir);
    // The file the last PDF operation produced.
    const std::string& ArquivoPDF() const { return FArquivoPDF; }

    // ---- files by e-mail through the company's account
    bool GerarEmailAnexo(const std::vector<std::string>& ListaArquivosEmail, const std::string& Tipo);

    nfe::TFscNFe& FscNFeP() { return *FFscNFeP; }
    bool isFortesReport() const { return FisFortesReport; }
    TDmRepositorioXML& DMRepositorioXml() { return *FRepositorio; }

    // The per-user print folder ("<profile>/.Brenvik/NFCe/Arquivos").
    static std::string PastaImpressao();
    // Where an NF-e's DANFE is written ("<profile>/.Brenvik/NFe/PDF"); an NFC-e's goes to the
    // print folder's "PDF".
    static std::string PastaPDFNFe();
    // A plain file name (no folder part, no "..", no control characters): what a token the
    // server hands out must be before it names a file or enters a route.
    static bool NomeArquivoSimples(const std::string& nome);
    // The session's company reference as a route segment.
    static std::string RefClienteSessao();
    // The text of a column of the current row ("" without rows, column or on any error).
    static std::string CampoTexto(qv::MemTable& t, const char* nome);

    // Program hooks: opening a produced file with the desktop, and asking a text of the user
    // (false when cancelled). Without them nothing is opened and nothing is typed.
    using TAbrirArquivo = std::function<void(const std::string& arquivo)>;
    using TPerguntarTexto = std::function<bool(const std::string& titulo, const std::string& pergunta, std::string& valor)>;
    static void DefinirAbrirArquivo(TAbrirArquivo a);
    // Opens an existing file through the installed opener (nothing without one).
    static void AbrirArquivo(const std::string& arquivo);
    static void DefinirPerguntarTexto(TPerguntarTexto p);
    // Asks a text through the installed hook (false without one or when cancelled).
    static bool PerguntarTexto(const std::string& titulo, const std::string& pergunta, std::string& valor);
    // The maker's web address printed in the credit line (a setting with this default).
    static std::string EnderecoFabricante;

private:
    bool rota(const std::string& recurso, bool Refazer);
    // A record's route "<operacao>/id=<registro>&motivo=...", the payment warning after success.
    bool rotaRegistroComMotivo(const char* operacao, const std::string& registro, const std::string& motivo);
    bool tabela(const std::string& recurso, bool IncluirBaseCliente, bool Refazer);
    static void esvaziarSlot(qv::MemTable& t);
    void avisar(std::int32_t referencia, const std::string& modo, const std::string& modelo = {},
                std::int32_t ultimo = 0, const std::string& serie = {});
    std::string verificar(const std::string& recurso, const char* textoErro);
    std::string configuracao(const std::string& chave);
    bool lerXmlRepositorio(const std::string& filtro, bool porRegistro, std::string& xml, std::string* modelo = nullptr);

    std::unique_ptr<nfe::TFscNFe> FFscNFeP;
    std::unique_ptr<nfe::TFscNFeDANFEFR> FscNFeDANFEFR1;
    std::unique_ptr<nfe::TFscNFeDANFCEFR> FscNFeDANFCEFR1;
    std::unique_ptr<nfe::TFscNFeDANFeRL> FscNFeDANFERL1;
    std::unique_ptr<nfe::TFscNFeDANFCeFortes> FscNFeDANFCERL1;
    std::unique_ptr<TDmRepositorioXML> FRepositorio;
    std::unique_ptr<TDmMinhaEmpresa> FDmMinhaEmpresa;
    std::unique_ptr<TDmConfiguracao> FDmConfiguracao;
    std::unique_ptr<TDmNFeRegistroSaida> FDmNFeRegistroSaida;   // created on first use
    std::unique_ptr<TDmCartaCorrecao> FDmCartaCorrecao;
    bool FisFortesReport = false;
    bool FConfiguracaoLida = false;
    std::string FUltimaMensagem;
    std::string FArquivoPDF;
};
