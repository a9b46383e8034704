// A bank or cash account: the body of the account's inserts and updates. The member order is
// the wire format. `Saldo`, `UltimaAlteracao` and `UltimaExecucao` are the server's.
// ClientSecret, KeyUser and the certificate and key contents are secrets: never logged or shown.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "currency.h"

// Each member stands twice, in the declaration and in the QV_REGISTRO list, in the same order. A
// new field has to be added at the same place in both: left out of the list, it still compiles but
// isn't registered with the others.
class TClassBanco : public TClassCadastro {
public:
    std::string Numero;
    std::string Descricao;
    std::string Agencia;
    std::string DigitoAG;
    // The account's digit comes before the account, while the branch's digit comes after the
    // branch. Don't swap them to match, since the order is part of the format.
    std::string DigitoConta;
    std::string Conta;
    // Held as a number, so leading zeros are lost (00012 becomes 12) and the largest value is
    // 2147483647. `Agencia` and `Conta` are text and keep their zeros.
    std::int32_t NossoNumero = 0;
    std::string Carteira;
    std::string Subcarteira;
    std::string LocalPagamento;
    std::string EspecieDocumento;
    std::int32_t NumeroRemessa = 0;
    std::string CodigoNoBanco;
    Currency JurosMes;
    std::int32_t DiasJuros = 0;
    Currency Multa;
    Currency DescontoMes;
    Currency TaxaReemissao;
    std::string TipoProtesto;
    std::int32_t DiasProtesto = 0;
    std::string TipoDesconto;
    std::int32_t DiasDesconto = 0;
    std::string ModeloImpBoleto;
    std::string LayoutBoleto;
    std::string Obs;
    std::int32_t PrefixoNossoNumero = 0;
    Currency Saldo;
    // Starts at 0 because TDateTime is a plain number that would otherwise be left unset. It is
    // registered with QV_CAMPO_DATAHORA, as `UltimaExecucao` is; a further date and time field
    // needs that macro too, not QV_CAMPO.
    TDateTime UltimaAlteracao = 0;
    std::string CodigoTransmissao;
    std::string ClientID;
    std::string ClientSecret;
    std::string KeyUser;
    std::string Scope;
    std::string IndicadorPix;
    std::string Convenio;
    std::string DigitoAgenciaConta;
    std::string arquivo_Crt;
    std::string repositorio_Crt;
    std::string arquivo_Key;
    std::string repositorio_Key;
    bool EmissaoBoletoAtiva = false;
    std::string TipoEnvio;
    TDateTime UltimaExecucao = 0;
    std::string ChavePix;

    QV_REGISTRO(TClassBanco, TClassCadastro,
        QV_CAMPO(Numero),
        QV_CAMPO(Descricao),
        QV_CAMPO(Agencia),
        QV_CAMPO(DigitoAG),
        QV_CAMPO(DigitoConta),
        QV_CAMPO(Conta),
        QV_CAMPO(NossoNumero),
        QV_CAMPO(Carteira),
        QV_CAMPO(Subcarteira),
        QV_CAMPO(LocalPagamento),
        QV_CAMPO(EspecieDocumento),
        QV_CAMPO(NumeroRemessa),
        QV_CAMPO(CodigoNoBanco),
        QV_CAMPO(JurosMes),
        QV_CAMPO(DiasJuros),
        QV_CAMPO(Multa),
        QV_CAMPO(DescontoMes),
        QV_CAMPO(TaxaReemissao),
        QV_CAMPO(TipoProtesto),
        QV_CAMPO(DiasProtesto),
        QV_CAMPO(TipoDesconto),
        QV_CAMPO(DiasDesconto),
        QV_CAMPO(ModeloImpBoleto),
        QV_CAMPO(LayoutBoleto),
        QV_CAMPO(Obs),
        QV_CAMPO(PrefixoNossoNumero),
        QV_CAMPO(Saldo),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(CodigoTransmissao),
        QV_CAMPO(ClientID),
        QV_CAMPO(ClientSecret),
        QV_CAMPO(KeyUser),
        QV_CAMPO(Scope),
        QV_CAMPO(IndicadorPix),
        QV_CAMPO(Convenio),
        QV_CAMPO(DigitoAgenciaConta),
        QV_CAMPO(arquivo_Crt),
        QV_CAMPO(repositorio_Crt),
        QV_CAMPO(arquivo_Key),
        QV_CAMPO(repositorio_Key),
        QV_CAMPO(EmissaoBoletoAtiva),
        QV_CAMPO(TipoEnvio),
        QV_CAMPO_DATAHORA(UltimaExecucao),
        QV_CAMPO(ChavePix))
};
