// TDmBoleto: bank slips on the server ("Rel" service; the return execution and cancellation on
// "Adm"). Titles in slot 1 ("boleto"), e-mail templates in slot 2 ("MensagemEmail"), return rows
// in slot 3 ("BoletoRetorno"). Also LerTextoJSON and ConferirCobrancaAnterior, used by the PIX
// charge form (LerTextoJSON from uLeitoresPix.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classBoleto.h"
#include "uDMBase.h"
#include "uLeitoresPix.h"

class TFscBoleto;
class TFscBoletoFCFR;
class TDmBanco;
class TDmRegistroCompleto;
class TDmMinhaEmpresa;
class TDmEmpresa;
class TDmEmpresaEndereco;

class TDmBoleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaBoleto = 2;
    static constexpr int kTabelaMensagem = 156;
    static constexpr int kTabelaRetorno = 77;

    explicit TDmBoleto(QObject* parent = nullptr);
    ~TDmBoleto() override;

    // ---- titles and templates
    bool Buscar(const std::string& filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarFiltros(const std::string& tabela);
    bool BuscarMensagemEmail(const std::string& filtro);
    bool Incluir(TClassBoleto& OBoleto);
    bool Alterar(TClassBoleto& OBoleto);
    bool Excluir(const std::string& id);
    bool IncluirMensagemEmail(TClassMensagemEmail& O);
    bool AlterarMensagemEmail(TClassMensagemEmail& O);
    bool AlterarNossoNumero(TClassBoleto& OBoleto);
    bool AlterarNumRemessa(TClassBoleto& OBoleto);
    bool AlterarNumRemessaAsaas(TClassBoleto& OBoleto);
    // Whether the installment's latest title is still active (a new issue is then a second copy).
    bool isSegundaVia(std::int32_t RegistroRef);
    bool CancelarBoleto(std::int32_t RegistroRef);
    bool CancelarBoletoAsaas(std::int32_t RegistroRef);

    // ---- issuing (GET on "Rel"; the interest travels as "." decimal text, the due date as yyyy-mm-dd)
    bool GerarBoletoFSC(std::int32_t ref, bool isSegundaVia, double Juros, TDateTime Vencimento);
    bool GerarBoletoAsaas(std::int32_t ref, bool isSegundaVia, double Juros, TDateTime Vencimento);
    bool EnviarEmailBoletoFSC(std::int32_t ref, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool EnviarEmailBoletoAsaas(std::int32_t ref, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});

    // The card payment link of an installment, created by the server at Asaas and stored on the
    // installment ("asaas_InvoiceUrl"); the number of card installments as the user typed it.
    bool GerarPagamentoCartaoAsaas(const std::string& ref, const std::string& NumeroParcelas);

    // An Asaas PIX charge of the account for the amount: "<charge id>;<copy-and-paste code>" in
    // Retorno (empty on any failure). The amount travels in the explicit pt-BR form ("12,5"),
    // percent-encoded, whatever the process locale.
    bool GerarPagamentoPixAsaas(std::int32_t BancoRef, std::string& Retorno, double Valor);
    // Whether the Asaas PIX charge was paid.
    bool RetornoPagamentoPixAsaas(const std::string& IdAsaas, std::int32_t BancoRef);
    // The amount as the PIX route writes it: shortest pt-BR decimal ("1234,5"; "0" when not finite).
    static std::string ValorPixAsaas(double Valor);

    // ---- remittance
    // The selection of a remittance: every non-blank line followed by ";", then "usuario=<user>;".
    static std::string SelecaoRemessa(const std::vector<std::string>& linhas, std::int32_t usuario);
    // Where the user saves the remittance file (the screens install a save dialog); empty: cancelled.
    using TEscolherArquivoRemessa = std::function<std::string(const std::string& nomeProposto, const std::string& pasta)>;
    static TEscolherArquivoRemessa EscolherArquivoRemessa;
    bool GerarRemessaBoletoFSC(const std::vector<std::string>& titulos);
    bool RemessaCancelada = false;

    // ---- return
    // The file is read whole only up to kTamanhoMaximoRetorno (qv::FileTooLargeError beyond it).
    TClassAtualizaArquivo* RetornaArquivo(const std::string& arquivo, std::int32_t bancoRef, TClassAtualizaArquivo& destino);
    // The largest return file sent: in Base64 it still fits the server's largest request body.
    static constexpr std::uintmax_t kTamanhoMaximoRetorno = std::uintmax_t(12) << 20;
    bool CarregarRetornoBoletoFSC(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                  TDateTime PagamentoInicial);
    bool CarregarRetornoBoletoAsaas(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                    TDateTime PagamentoInicial);
    // The card payments of an Asaas account; nothing of the answer is loaded.
    bool CarregarRetornoPagamentoCartaoAsaas(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                             TDateTime PagamentoInicial);
    bool ExecutarRetornoBoletoFSC(std::int32_t RegistroRef, TDateTime DataPagamento, Currency Juros, Currency Desconto,
                                  Currency ValorRecebido);
    bool CancelarRetornoBoletoFSC(std::int32_t RegistroRef, const std::string& NossoNumero);

    // ---- local PDF of a title
    // The active title of an installment printed to "Boleto_<referencia>.pdf" in the per-user
    // slip folder and opened when asked. False without a message: MotivoFalhaPDF says why.
    bool GerarPDFBoletoFSCNovo(const std::string& referencia, bool abrir);
    // Reads the title, its record (with the other instalments of that record, the current row
    // being the title's), the account, the payer and the payer's address and fills the component
    // (ConfigurarFSC, then CarregarDadosFSC); false at the first read that fails.
    bool CarregarBoletoFSC(std::int32_t referencia, TFscBoleto& componente);
    // Component-wide settings from the account and the own company; the printer is pointed at
    // the per-user template "Boleto.fr3" when that file exists, else at the built-in layout.
    void ConfigurarFSC(TFscBoleto& componente);
    // Adds the one title and fills it; a title with a PIX code uses "BoletoPIX.fr3" when it exists.
    // Its instalment is the record row's "NumeroParcela" of the count of rows of the record that
    // were read with it.
    void CarregarDadosFSC(TFscBoleto& componente);
    // The Asaas PDF of the installment's active title downloaded to the same file name.
    bool GerarPDFBoletoAsaas(const std::string& referencia, bool abrir);
    // The address's file into `arquivo` (see qv::rest::BaixarArquivo: https only, size limit,
    // written whole or not at all). False without a message: MotivoFalhaPDF says why.
    bool DownloadArquivo(const std::string& endereco, const std::string& arquivo);
    std::string MotivoFalhaPDF;
    // Where the PDFs go and where the templates and logos are read ("%USERPROFILE%\.Brenvik\...").
    static std::string PastaBoletos();
    static std::string PastaModelos();
    // The longest address of a remittance request: a longer selection is refused before the
    // save dialog (the stand-in server reads request addresses of up to 8192 characters).
    static constexpr std::size_t kTamanhoMaximoEndereco = 8000;

    std::unique_ptr<TFscBoletoFCFR> FscBoletoReport1;
    TDmBanco& DmBanco();
    TDmRegistroCompleto& DmRegistroCompleto();
    TDmMinhaEmpresa& DmMinhaEmpresa();
    TDmEmpresa& DmEmpresa();
    TDmEmpresaEndereco& DmEmpresaEndereco();

    bool FSegundaVia = false;
    qv::MemTable& Tabela();           // slot 1
    qv::MemTable& TabelaMensagem();   // slot 2
    qv::MemTable& TabelaRetorno();    // slot 3

private:
    bool gerar(const std::string& rota, std::int32_t ref, double Juros, TDateTime Vencimento);
    bool carregarRetorno(const char* rota, const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                         TDateTime PagamentoInicial, bool carregarLinhas);
    bool postarRetorno(const char* rota, TClassBoletoRetorno& r);

    std::unique_ptr<TDmBanco> fDmBanco;
    std::unique_ptr<TDmRegistroCompleto> fDmRegistroCompleto;
    std::unique_ptr<TDmMinhaEmpresa> fDmMinhaEmpresa;
    std::unique_ptr<TDmEmpresa> fDmEmpresa;
    std::unique_ptr<TDmEmpresaEndereco> fDmEmpresaEndereco;
    bool fMinhaEmpresaLida = false;
};

// What a previous Rorav Idero charge of the terminal's journal means for a new sale: true when it
// ended unpaid, false while pending or when paid; raises std::runtime_error otherwise.
bool ConferirCobrancaAnterior(const std::string& Chave, const nlohmann::json* Objeto, std::int64_t Centavos);
