// The bank-slip records exchanged with the server: a title (TClassBoleto), a row of a bank's
// return (TClassBoletoRetorno), an e-mail template of an account (TClassMensagemEmail) and a
// file sent to or received from the server (TClassAtualizaArquivo).
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "classCadastro.h"

class TClassBoleto : public TClassBase {
public:
    std::int32_t Registro_Ref = 0;              // the installment the title charges
    std::int32_t Banco_Ref = 0;                 // the bank account
    std::string Banco_Desc;
    // Text rather than a number, so leading zeros survive; its digit is held apart in the next
    // field.
    std::string NossoNumero;
    std::string DigitoNossoNumero;
    std::int32_t DiasProtesto = 0;
    // The date members start at 0, which is what a record that never received the date holds.
    TDateTime DataImpressao = 0;
    TDateTime DataProtesto = 0;
    Currency Valor;
    TDateTime Vencimento = 0;
    std::string Status;
    std::string StatusRemessa;
    std::int32_t NumeroRemessa_Cobranca = 0;      // 0: not yet sent for registration
    std::int32_t NumeroRemessa_Cancelamento = 0;  // 0 active, -1 cancelled waiting, > 0 cancellation sent
    std::int32_t Empresa_Ref = 0;                 // the payer
    std::string Empresa_Razao;
    TDateTime DataPagamento = 0;
    TDateTime UltimaAlteracao = 0;
    std::string Asaas_Id;
    // Address the slip is downloaded from. With an empty address the PDF cannot be produced and
    // the call answers false.
    std::string Asaas_Pdf;
    // A title with a code here is printed with the PIX template when the user has that file.
    std::string Qrcode;
    std::string ClientID;

    // Every member of the class is listed here, the date members with QV_CAMPO_DATAHORA and the
    // others with QV_CAMPO. Keep this list in step when a member is added, renamed or removed.
    QV_REGISTRO(TClassBoleto, TClassBase, QV_CAMPO(Registro_Ref), QV_CAMPO(Banco_Ref), QV_CAMPO(Banco_Desc),
                QV_CAMPO(NossoNumero), QV_CAMPO(DigitoNossoNumero), QV_CAMPO(DiasProtesto), QV_CAMPO_DATAHORA(DataImpressao),
                QV_CAMPO_DATAHORA(DataProtesto), QV_CAMPO(Valor), QV_CAMPO_DATAHORA(Vencimento), QV_CAMPO(Status),
                QV_CAMPO(StatusRemessa), QV_CAMPO(NumeroRemessa_Cobranca), QV_CAMPO(NumeroRemessa_Cancelamento),
                QV_CAMPO(Empresa_Ref), QV_CAMPO(Empresa_Razao), QV_CAMPO_DATAHORA(DataPagamento),
                QV_CAMPO_DATAHORA(UltimaAlteracao), QV_CAMPO(Asaas_Id), QV_CAMPO(Asaas_Pdf), QV_CAMPO(Qrcode),
                QV_CAMPO(ClientID))
};

// Bank and company are texts here, unlike the numeric references of TClassBoleto; Registro_Ref is
// the one numeric link to an installment.
class TClassBoletoRetorno : public TClassBase {
public:
    std::string NossoNumero;
    std::string Banco;
    std::string Empresa;
    std::string Agencia;
    std::string Conta;
    // The five amounts are stored side by side and nothing in the class ties them together:
    // changing the discount or the interest does not recompute ValorRecebido.
    Currency ValorOriginal;
    Currency Desconto;
    Currency Juros;
    Currency Taxa;
    Currency ValorRecebido;
    std::string Status;
    std::string Status_Asaas;
    TDateTime DataPagamento = 0;
    TDateTime DataVencimento = 0;
    std::int32_t Registro_Ref = 0;

    QV_REGISTRO(TClassBoletoRetorno, TClassBase, QV_CAMPO(NossoNumero), QV_CAMPO(Banco), QV_CAMPO(Empresa),
                QV_CAMPO(Agencia), QV_CAMPO(Conta), QV_CAMPO(ValorOriginal), QV_CAMPO(Desconto), QV_CAMPO(Juros),
                QV_CAMPO(Taxa), QV_CAMPO(ValorRecebido), QV_CAMPO(Status), QV_CAMPO(Status_Asaas),
                QV_CAMPO_DATAHORA(DataPagamento), QV_CAMPO_DATAHORA(DataVencimento), QV_CAMPO(Registro_Ref))
};

// Built on TClassCadastro instead of TClassBase. The base is named twice, in the class line and in
// QV_REGISTRO, and the two must agree.
class TClassMensagemEmail : public TClassCadastro {
public:
    std::int32_t TipoMensagem = 0;
    std::string Assunto;
    std::string Mensagem;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMensagemEmail, TClassCadastro, QV_CAMPO(TipoMensagem), QV_CAMPO(Assunto), QV_CAMPO(Mensagem),
                QV_CAMPO_DATAHORA(UltimaAlteracao))
};

class TClassAtualizaArquivo : public TClassBase {
public:
    std::string NomeArquivo;
    // Base64 takes 4 characters for each 3 bytes or part of them, so a file of 5000 bytes makes a
    // text of 6668 characters.
    std::string Arquivo;          // the bytes in Base64
    TDateTime PagamentoInicial = 0;
    TDateTime PagamentoFinal = 0;
    std::int32_t Tamanho = 0;
    std::int32_t Segmento = 0;

    QV_REGISTRO(TClassAtualizaArquivo, TClassBase, QV_CAMPO(NomeArquivo), QV_CAMPO(Arquivo),
                QV_CAMPO_DATAHORA(PagamentoInicial), QV_CAMPO_DATAHORA(PagamentoFinal), QV_CAMPO(Tamanho),
                QV_CAMPO(Segmento))
};
