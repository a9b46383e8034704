// The bank-slip model: one beneficiary (TFscCedente), one bank facade (TFscBanco) with its
// exchangeable rules object, and a list of titles (TFscTitulo), one bank slip each. The slip
// printer is linked, not owned (TFscBoletoFCClass). Failures are raised as exceptions
// (EFscBoleto, EFscException, EConvertError); the caller catches them around a whole printout.
#pragma once

#include "currency.h"
#include "datetime.h"
#include "uFscBancoClass.h"
#include "uFscBoletoTexto.h"
#include "uFscBoletoTipos.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFscBoleto;
class TFscTitulo;

// Bank web-service credentials of the beneficiary (kept, not used by slip printing).
struct TFscCedenteWS {
    std::string ClientID, ClientSecret, KeyUser, Scope;
    bool IndicadorPix = false, IndicadorEmail = false, IndicadorSMS = false;
};

struct TFscBoletoChavePIX {
    TFscPIXTipoChave TipoChavePIX = TFscPIXTipoChave::tchNenhuma;
    std::string Chave;
};

class TFscCedente {
public:
    explicit TFscCedente(TFscBoleto* boleto) : fpBoleto(boleto) {}

    std::string Nome, FantasiaCedente, CodigoCedente, CodigoTransmissao, AgenciaDigito, ContaDigito,
        Modalidade, Convenio, DigitoVerificadorAgenciaConta, Operacao, CodigoFlash;
    TFscPessoaCedente TipoInscricao = TFscPessoa::pJuridica;
    TFscResponEmissao ResponEmissao = TFscResponEmissao::tbCliEmite;
    TFscCaracTitulo CaracTitulo = TFscCaracTitulo::tcSimples;
    TFscTipoCarteira TipoCarteira = TFscTipoCarteira::tctSimples;
    TFscIdentDistribuicao IdentDistribuicao = TFscIdentDistribuicao::tbClienteDistribui;
    int TipoDocumento = 1;
    std::string Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP, Telefone;
    TFscCedenteWS CedenteWS;
    TFscBoletoChavePIX PIX;

    // Zero-padded to the bank's TamanhoAgencia / TamanhoConta when the text is a whole number.
    const std::string& Agencia() const { return fAgencia; }
    void setAgencia(const std::string& valor);
    const std::string& Conta() const { return fConta; }
    void setConta(const std::string& valor);
    // Validated as a CPF or CNPJ and stored formatted ("999.999.999-99", "99.999.999/9999-99").
    const std::string& CNPJCPF() const { return fCNPJCPF; }
    void setCNPJCPF(const std::string& valor);

private:
    TFscBoleto* fpBoleto;
    std::string fAgencia, fConta, fCNPJCPF;
};

// The beneficiary's CPF or CNPJ set from the own company's document (an empty one leaves it
// empty). One that fails its check is raised as EFscException naming the company's document and
// where to correct it, in the same words wherever the beneficiary is set (the slip, the
// remittance files): "CNPJ da empresa 11.222.333/0001-00 (beneficiário dos boletos): CNPJ
// inválido. Corrija-o no cadastro Minha Empresa."
void DefinirDocumentoBeneficiario(TFscCedente& cedente, const std::string& documento);

struct TFscSacadoAvalista {
    TFscPessoa Pessoa = TFscPessoa::pNenhum;
    std::string NomeAvalista, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email,
        Fone, InscricaoNr;
};

struct TFscSacado {
    TFscPessoa Pessoa = TFscPessoa::pNenhum;
    std::string NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone,
        Mensagem;
    TFscSacadoAvalista SacadoAvalista;
    const std::string& Avalista() const { return SacadoAvalista.NomeAvalista; }
    void setAvalista(const std::string& v) { SacadoAvalista.NomeAvalista = v; }
};

// PIX data printed on a slip with a QR code.
struct TFscBoletoPIXQRCode {
    std::string emv, txId, url;
};

struct TFscOcorrencia {
    TFscTipoOcorrencia Tipo = TFscTipoOcorrencia::toRemessaRegistrar;
    std::string ComplementoOutrosDados;
};

// The charges an account states on its slips: interest per month and fine in percent of the
// value, the discount in percent (kind 0: per calendar day of anticipation; 1: until a date), the
// days after the due date from which interest and fine run, and before it until which the
// discount holds (at least one each).
struct TFscEncargosConta {
    Currency JurosMes, Multa, DescontoMes;
    int DiasJuros = 0, DiasDesconto = 0, TipoDesconto = 0;
};

class TFscTitulo {
public:
    explicit TFscTitulo(TFscBoleto* boleto);

    TFscBoleto* FscBoleto() const { return fpBoleto; }

    TDateTime DataDocumento = 0;
    TDateTime DataProcessamento;
    std::string NumeroDocumento, SeuNumero;
    std::string EspecieDoc = "DM";
    std::string EspecieMod;
    TFscAceiteTitulo Aceite = TFscAceiteTitulo::atNao;
    std::string UsoBanco;
    Currency ValorDesconto, ValorDesconto2, ValorDesconto3;
    TFscTipoDesconto TipoDesconto = TFscTipoDesconto::tdNaoConcederDesconto;
    TFscTipoDesconto TipoDesconto2 = TFscTipoDesconto::tdNaoConcederDesconto;
    TFscTipoDesconto TipoDesconto3 = TFscTipoDesconto::tdNaoConcederDesconto;
    TDateTime DataDesconto = 0, DataDesconto2 = 0, DataDesconto3 = 0;
    Currency ValorAbatimento;
    TDateTime DataAbatimento = 0;
    double ValorMoraJuros = 0;
    TFscCodigoJuros CodigoMoraJuros = TFscCodigoJuros::cjIsento;
    std::string CodigoMora;
    TDateTime DataMoraJuros = 0;
    double PercentualMulta = 0;
    bool MultaValorFixo = false;
    TDateTime DataMulta = 0;
    TFscTipoDiasIntrucao TipoDiasProtesto = TFscTipoDiasIntrucao::diCorridos;
    TFscTipoDiasIntrucao TipoDiasNegativacao = TFscTipoDiasIntrucao::diCorridos;
    TDateTime DataLimitePagto = 0;
    TFscCodigoNegativacao CodigoNegativacao = TFscCodigoNegativacao::cnNaoProtestar;
    std::string Instrucao1, Instrucao2, Instrucao3, Instrucao4, Instrucao5;
    std::vector<std::string> Mensagem, Informativo, Instrucoes, Detalhamento;
    std::string TextoLivre;
    std::string LocalPagamento;
    int Parcela = 1, TotalParcelas = 1;
    std::string ArquivoLogoEmp;
    bool Verso = false;
    std::string CodigoGeracao = "2";
    TFscCaracTitulo CaracTitulo;
    TFscCarteiraEnvio CarteiraEnvio;
    TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
    int QtdePagamentoParcial = 0, QtdeParcelas = 0;
    Currency ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;
    TFscTipoImpressao TipoImpressao = TFscTipoImpressao::tipNormal;
    TFscSacado Sacado;
    TFscBoletoPIXQRCode QrCode;
    TFscOcorrencia OcorrenciaOriginal;

    // Due date; setting it recomputes the protest and negative-listing dates.
    TDateTime Vencimento() const { return fVencimento; }
    void setVencimento(TDateTime valor);
    // The bank's title number: digits only, zero-padded to the bank's maximum length.
    const std::string& NossoNumero();
    void setNossoNumero(const std::string& valor);
    // A whole-number carteira is written with the bank's TamanhoCarteira digits.
    const std::string& Carteira() const { return fCarteira; }
    void setCarteira(const std::string& valor);
    // Rounded to two decimals (ABNT NBR 5891).
    Currency ValorDocumento() const { return fValorDocumento; }
    void setValorDocumento(Currency valor);

    int DiasDeProtesto() const { return fDiasDeProtesto; }
    void setDiasDeProtesto(int dias);
    TDateTime DataProtesto() const { return fDataProtesto; }
    void setDataProtesto(TDateTime data);
    int DiasDeNegativacao() const { return fDiasDeNegativacao; }
    void setDiasDeNegativacao(int dias);
    TDateTime DataNegativacao() const { return fDataNegativacao; }
    void setDataNegativacao(TDateTime data);

    // Interest (as an amount per day, unrounded), fine and discount from the account's charges;
    // the value and the due date must be set first. The slip and the remittance both read them.
    void AplicarEncargosConta(const TFscEncargosConta& e);

    // Writes the PDF of this title through the linked printer; returns the file name.
    std::string GerarPDF();

private:
    void recalcularProtesto();
    void recalcularNegativacao();

    TFscBoleto* fpBoleto;
    TDateTime fVencimento = 0;
    std::string fNossoNumero, fCarteira;
    Currency fValorDocumento;
    int fDiasDeProtesto = 0, fDiasDeNegativacao = 0;
    TDateTime fDataProtesto = 0, fDataNegativacao = 0;
};

// The bank facade: owns exactly one rules object, replaced when the bank kind changes.
class TFscBanco {
public:
    explicit TFscBanco(TFscBoleto* AOwner);
    ~TFscBanco();
    TFscBanco(const TFscBanco&) = delete;
    TFscBanco& operator=(const TFscBanco&) = delete;

    TFscBoleto* FscBoleto() const { return fpBoleto; }
    TFscTipoCobranca TipoCobranca() const { return fTipoCobranca; }
    // The bank factory: a different kind frees the rules object and creates the kind's class.
    void setTipoCobranca(TFscTipoCobranca tipo);
    TFscBancoClass& BancoClass() const { return *fBancoClass; }

    // The payment place; empty means the bank's default, read from the rules object and kept.
    std::string LocalPagamento();
    void setLocalPagamento(const std::string& valor);
    std::string CIP;

    int Numero() const { return fBancoClass->Numero(); }
    int Digito() const { return fBancoClass->Digito(); }
    // The check digit as printed beside the bank number: 10 is written "X".
    std::string DigitoTexto() const;
    const std::string& Nome() const { return fBancoClass->Nome(); }
    int TamanhoMaximoNossoNum() const { return fBancoClass->TamanhoMaximoNossoNum(); }
    int TamanhoAgencia() const { return fBancoClass->TamanhoAgencia(); }
    int TamanhoConta() const { return fBancoClass->TamanhoConta(); }
    int TamanhoCarteira() const { return fBancoClass->TamanhoCarteira(); }
    int TamanhoNumeroDocumento() const { return fBancoClass->TamanhoNumeroDocumento(); }
    const std::string& CodigosMoraAceitos() const { return fBancoClass->CodigosMoraAceitos(); }
    const std::string& CodigosGeracaoAceitos() const { return fBancoClass->CodigosGeracaoAceitos(); }
    const std::vector<std::string>& OrientacoesBanco() const { return fBancoClass->OrientacoesBanco(); }
    int NumeroCorrespondente() const { return fBancoClass->NumeroCorrespondente(); }
    int LayoutVersaoArquivo() const { return fBancoClass->LayoutVersaoArquivo(); }
    void setLayoutVersaoArquivo(int v) { fBancoClass->setLayoutVersaoArquivo(v); }
    int LayoutVersaoLote() const { return fBancoClass->LayoutVersaoLote(); }
    int CasasDecimaisMoraJuros() const { return fBancoClass->CasasDecimaisMoraJuros(); }
    const std::string& DensidadeGravacao() const { return fBancoClass->DensidadeGravacao(); }
    void setDensidadeGravacao(const std::string& v) { fBancoClass->setDensidadeGravacao(v); }

    std::string CalcularDigitoVerificador(TFscTitulo& Titulo);
    int CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero = "",
                                     const std::string& Convenio = "");
    std::string MontarCampoCarteira(TFscTitulo& Titulo);
    std::string MontarCampoNossoNumero(TFscTitulo& Titulo);
    // The rules object's bar code, refused with EFscBoleto unless it is 44 digits whose fifth is
    // the general check digit of the other 43.
    std::string MontarCodigoBarras(TFscTitulo& Titulo);
    // The digitable line of a bar code, refused with EFscBoleto for a bar code that is not valid.
    std::string MontarLinhaDigitavel(const std::string& CodigoBarras, TFscTitulo& Titulo);
    std::string MontarCampoCodigoCedente(TFscTitulo& Titulo);

    // Checks a bar code: 44 digits, general check digit at the fifth position. Raises EFscBoleto.
    void ValidarCodigoBarras(const std::string& CodigoBarras) const;

private:
    TFscBoleto* fpBoleto;
    std::unique_ptr<TFscBancoClass> fBancoClass;
    TFscTipoCobranca fTipoCobranca = TFscTipoCobranca::cobNenhum;
    std::string fLocalPagamento;
};

// The slip printer as the model sees it: writes the PDF of one title of the list. Linking is
// mutual; destroying either side clears the other side's reference.
class TFscBoletoFCClass {
public:
    TFscBoletoFCClass() = default;
    virtual ~TFscBoletoFCClass();
    TFscBoletoFCClass(const TFscBoletoFCClass&) = delete;
    TFscBoletoFCClass& operator=(const TFscBoletoFCClass&) = delete;

    TFscBoleto* FscBoleto() const { return fpBoleto; }
    void setFscBoleto(TFscBoleto* boleto);
    // Writes the PDF of the title at `indice` of the boleto's list; returns the file's full name.
    virtual std::string GerarPDF(int indice) = 0;

private:
    friend class TFscBoleto;
    TFscBoleto* fpBoleto = nullptr;
};

// Web-service transport settings (kept for the server's remittance; slips do not read them
// except Santander's VersaoDF).
struct TFscWebService {
    std::string VersaoDF = "1.2";
};
struct TFscArquivos {
    int LogNivel = 0;
    std::string NomeArquivoLog, PathGravarRegistro;
};
struct TConfiguracoes {
    TFscArquivos Arquivos;
    TFscWebService WebService;
};

class TListadeBoletos {
public:
    int Add(std::unique_ptr<TFscTitulo> titulo);
    TFscTitulo& GetObject(int indice) const;
    TFscTitulo& operator[](int indice) const { return GetObject(indice); }
    int Count() const { return int(fItens.size()); }
    int IndexOf(const TFscTitulo* titulo) const;
    void Clear() { fItens.clear(); }

private:
    std::vector<std::unique_ptr<TFscTitulo>> fItens;
};

class TFscBoleto {
public:
    TFscBoleto();
    ~TFscBoleto();
    TFscBoleto(const TFscBoleto&) = delete;
    TFscBoleto& operator=(const TFscBoleto&) = delete;

    TFscBanco& Banco() { return *fBanco; }
    TFscCedente& Cedente() { return *fCedente; }
    TConfiguracoes Configuracoes;
    TListadeBoletos ListadeBoletos;

    bool ImprimirMensagemPadrao = true;
    bool Homologacao = false;
    TFscLayoutRemessa LayoutRemessa = TFscLayoutRemessa::c400;
    bool LeCedenteRetorno = false, RemoveAcentosArqRemessa = false, LerNossoNumeroCompleto = false;
    std::string PrefixArqRemessa, NomeArqRemessa, DirArqRemessa, NomeArqRetorno, DirArqRetorno,
        KeySoftwareHouse;
    int NumeroArquivo = 0;
    TDateTime DataArquivo = 0, DataCreditoLanc = 0;
    // Fired after a change of the bank kind replaced the rules object (argument: the facade).
    std::function<void(TFscBanco&)> OnQuandoAlterarBanco;

    TFscBoletoFCClass* FscBoletoFC() const { return fpBoletoFC; }
    void setFscBoletoFC(TFscBoletoFCClass* printer);

    // The bank kind of a FEBRABAN bank number; 637 and 643 also look at the carteira.
    static TFscTipoCobranca GetTipoCobranca(int NumeroBanco, const std::string& Carteira = "");
    TFscTitulo& CriarTituloNaLista();
    // The mandatory-data checks of the rules object, in order; the first failure raises.
    void ChecarDadosObrigatorios();
    // Appends the default instruction texts of a title (protest, discounts, interest, ...).
    void AdicionarMensagensPadroes(TFscTitulo& Titulo, std::vector<std::string>& Mensagem);
    std::string GerarPDF(int indice);

private:
    friend class TFscBoletoFCClass;
    std::unique_ptr<TFscBanco> fBanco;
    std::unique_ptr<TFscCedente> fCedente;
    TFscBoletoFCClass* fpBoletoFC = nullptr;
};
