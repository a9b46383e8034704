// Base of the bank rules: the settings every bank class overwrites in its constructor and the
// operations that turn a title into its bar code, digitable line and printed fields. Each bank
// class (uFscBancos.h) replaces some of these operations.
#pragma once

#include "datetime.h"
#include "uFscCalcDigito.h"

#include <cstdint>
#include <string>
#include <vector>

class TFscBanco;
class TFscBoleto;
class TFscCedente;
class TFscTitulo;

class TFscBancoClass {
public:
    explicit TFscBancoClass(TFscBanco* AOwner);
    virtual ~TFscBancoClass() = default;
    TFscBancoClass(const TFscBancoClass&) = delete;
    TFscBancoClass& operator=(const TFscBancoClass&) = delete;

    // Settings (read-only to callers; the constructor of each bank sets them).
    int Numero() const { return fpNumero; }
    int Digito() const { return fpDigito; }
    const std::string& Nome() const { return fpNome; }
    TFscCalcDigito& Modulo() { return fpModulo; }
    int TamanhoMaximoNossoNum() const { return fpTamanhoMaximoNossoNum; }
    int TamanhoAgencia() const { return fpTamanhoAgencia; }
    int TamanhoConta() const { return fpTamanhoConta; }
    int TamanhoCarteira() const { return fpTamanhoCarteira; }
    int TamanhoNumeroDocumento() const { return fpTamanhoNumeroDocumento; }
    const std::vector<std::string>& OrientacoesBanco() const { return fpOrientacoesBanco; }
    const std::string& CodigosMoraAceitos() const { return fpCodigosMoraAceitos; }
    const std::string& CodigosGeracaoAceitos() const { return fpCodigosGeracaoAceitos; }
    int NumeroCorrespondente() const { return fpNumeroCorrespondente; }
    int LayoutVersaoArquivo() const { return fpLayoutVersaoArquivo; }
    int LayoutVersaoLote() const { return fpLayoutVersaoLote; }
    int CasasDecimaisMoraJuros() const { return fpCasasDecimaisMoraJuros; }
    int ModuloMultiplicadorInicial() const { return fpModuloMultiplicadorInicial; }
    int ModuloMultiplicadorFinal() const { return fpModuloMultiplicadorFinal; }
    int ModuloMultiplicadorAtual() const { return fpModuloMultiplicadorAtual; }
    const std::string& CodParametroMovimento() const { return fpCodParametroMovimento; }
    const std::string& DensidadeGravacao() const { return fpDensidadeGravacao; }
    std::string LocalPagamento() { return GetLocalPagamento(); }
    TFscBanco* FscBanco() const { return fpBanco; }

    // Written through the facade (the pack setup chooses the layout version).
    void setLayoutVersaoArquivo(int v) { fpLayoutVersaoArquivo = v; }
    void setDensidadeGravacao(const std::string& v) { fpDensidadeGravacao = v; }

    // Operations reached by slip printing, in slot order.
    virtual std::string GetLocalPagamento();
    virtual std::string DigitoGeralCodigoBarras(const std::string& CodigoBarras);
    virtual std::string FatorVencimentoCodigoBarras(TDateTime Vencimento);
    virtual std::string TextoBaseDigitoNossoNumero(TFscTitulo& Titulo);
    virtual std::string TextoDigitoNossoNumero();
    virtual std::string DefineCampoLivreCodigoBarras(TFscTitulo& Titulo);
    virtual void ObterNossoNumeroEDigito(std::string& NossoNumero, std::string& Digito, TFscTitulo& Titulo);
    virtual std::string TextoAceite(const TFscTitulo& Titulo);
    virtual void EhObrigatorioAgencia();
    virtual void EhObrigatorioAgenciaDV();
    virtual void EhObrigatorioConta();
    virtual void EhObrigatorioContaDV();
    virtual void EhObrigatorioNomeBeneficiario();
    virtual std::string CalcularDigitoVerificador(TFscTitulo& Titulo);
    virtual int CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero = "",
                                             const std::string& Convenio = "");
    virtual std::string MontarCodigoBarras(TFscTitulo& Titulo);
    virtual std::string MontarCampoNossoNumero(TFscTitulo& Titulo);
    virtual std::string MontarLinhaDigitavel(const std::string& CodigoBarras, TFscTitulo& Titulo);
    virtual std::string MontarCampoCodigoCedente(TFscTitulo& Titulo);
    virtual std::string MontarCampoCarteira(TFscTitulo& Titulo);

protected:
    TFscBoleto& Boleto() const;
    TFscCedente& Cedente() const;

    // N3: the bank number as three digits.
    std::string N3() const;
    // V: the amount in cents, ten digits; a larger amount is refused.
    static constexpr int64_t kMaiorValorCodigoBarras = 9999999999;
    static std::string ValorCodigoBarras(const TFscTitulo& Titulo);
    // The standard assembly: header (bank, "9", factor, amount) + free field, with the general
    // check digit inserted as the fifth character. `banco` is the three-digit bank number.
    std::string MontarCodigoBarrasPadrao(const std::string& banco, const TFscTitulo& Titulo,
                                         const std::string& CampoLivre);

    // Check-digit methods on the shared calculator. Each sets every input it relies on.
    // Module 11 with weights 2..k from the right; the calculator keeps ModuloFinal/DigitoFinal.
    int Modulo11(const std::string& texto, int pesoFinal = 9);
    // Module 11 with weights 9..2 from the right; returns the remainder.
    int Modulo11Resto(const std::string& texto);
    // Module 10 with weights 2, 1, 2, ... from the right.
    int Modulo10(const std::string& texto);

    TFscBanco* fpBanco;
    TFscCalcDigito fpModulo;
    int fpNumero = 0;
    int fpDigito = 0;
    std::string fpNome = "Não definido";
    int fpTamanhoMaximoNossoNum = 10;
    int fpTamanhoAgencia = 4;
    int fpTamanhoConta = 10;
    int fpTamanhoCarteira = 0;
    int fpTamanhoNumeroDocumento = 15;
    std::vector<std::string> fpOrientacoesBanco;
    std::string fpCodigosMoraAceitos = "12";
    std::string fpCodigosGeracaoAceitos = "0123456789";
    int fpNumeroCorrespondente = 0;
    int fpLayoutVersaoArquivo = 0;
    int fpLayoutVersaoLote = 0;
    int fpCasasDecimaisMoraJuros = 2;
    int fpModuloMultiplicadorInicial = 0;
    int fpModuloMultiplicadorFinal = 0;
    int fpModuloMultiplicadorAtual = 0;
    std::string fpCodParametroMovimento;
    std::string fpDensidadeGravacao;
};
