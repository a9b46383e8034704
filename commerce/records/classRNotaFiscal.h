// The invoice header of a commercial record: addressee, totals and the fiscal identification
// of the invoice. Its product and tax totals are double; ValorTotal, ValorOriginal, the volume
// fields and the freight ICMS fields are money.
//
// TipoRegistro here gives the direction of the fiscal document: "C" and "TC" (transfer) are
// outgoing, "D" and "TD" incoming, "DC" an incoming and "DD" an outgoing return document.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassRNotaFiscal : public TClassCadastro {
public:
    std::int32_t Numero = 0;                    // invoice number
    std::int32_t Cfop_Ref = 0;                  // CFOP registration
    std::string Cfop_Desc;                      // CFOP description
    TDateTime DataSaida = 0;                    // exit (or entry) date
    std::int32_t Empresa_Ref = 0;               // addressee (customer or supplier)
    std::string Empresa_Desc;                   // addressee name
    std::string Ambiente;                       // tax authority environment of the invoice (1 character)
    std::string FretePorConta;                  // who pays the freight, as chosen on the invoice tab
    std::string TipoConsumidor;                 // consumer kind, as chosen on the invoice tab
    std::string PresencaConsumidor;             // buyer presence indicator, as chosen on the invoice tab
    Currency ValorTotal;                        // invoice total
    std::string TipoRegistro;                   // direction on the invoice side: "C", "D", "TC", "TD", "DC" or "DD"
    std::string ModeloRegistro;                 // model of the record ("IT", "PR", "DV", "TR", "PD")
    std::string Serie;                          // series
    std::string Modelo;                         // document model code (e.g. "55")
    double Frete = 0;                           // freight total (double)
    double Despesa = 0;                         // other expenses total (double)
    double Desconto = 0;                        // discount total (double)
    double Valor_Total_Produtos = 0;            // products total (double)
    double Valor_Total_Base_IPI = 0;            // IPI base total (double)
    double Valor_Total_ICMS = 0;                // ICMS total (double)
    double Valor_Total_ICMS_ST = 0;             // ICMS ST total (double)
    double Valor_Total_PIS = 0;                 // PIS total (double)
    double Valor_Total_Base_ICMS = 0;           // ICMS base total (double)
    double Valor_Total_COFINS = 0;              // COFINS total (double)
    double Valor_Total_FCP_ST = 0;              // FCP ST total (double)
    double Valor_Total_Base_ICMS_ST = 0;        // ICMS ST base total (double)
    double Valor_Total_IPI = 0;                 // IPI total (double)
    double Valor_Total_Base_FCP_ST = 0;         // FCP ST base total (double)
    std::int32_t Veiculo_Ref = 0;               // carrier vehicle
    Currency Vol_Quantidade;                    // number of volumes
    std::string Vol_Especie;                    // kind of volumes
    std::string Vol_Marca;                      // brand on the volumes
    std::string Vol_Numeracao;                  // numbering of the volumes
    Currency Vol_PesoBruto;                     // gross weight
    Currency Vol_PesoLiquido;                   // net weight
    std::string Chave;                          // access key (filled by the server on issue)
    std::string Protocolo;                      // authorisation protocol (filled by the server)
    std::int32_t Transportadora_Ref = 0;        // carrier
    TDateTime DHRecbto = 0;                     // moment of authorisation (filled by the server)
    std::string Obs;                            // additional information text
    std::string Qrcode_Canc_SAT;                // QR code of a cancelled SAT receipt
    std::string Chave_Canc_SAT;                 // key of a cancelled SAT receipt
    TDateTime Data_Hora_Canc_SAT = 0;           // moment of the SAT cancellation
    std::string Numero_Serie_SAT;               // SAT device serial number
    std::string Link_Impressao;                 // print link (filled by the server)
    std::string Qrcode;                         // NFC-e QR code text (filled by the server)
    std::string WebConsulta;                    // consultation address of the invoice (filled by the server)
    std::string SerieXML;                       // series read from an imported XML (up to 3 characters)
    std::string ModeloXML;                      // model read from an imported XML (2 characters)
    std::int32_t Devolucao_Ref = 0;             // for a return: invoice of the record being returned
    std::int32_t NotaFiscalAntecipada_Ref = 0;  // invoice issued in advance that this one settles
    std::int32_t Intermediador_Ref = 0;         // sales intermediary (online sales platform) registration
    std::string Intermediador_Desc;             // intermediary name
    std::string Intermediador_Cnpj;             // intermediary company number
    std::string Intermediador_Identificador;    // buyer's id at the intermediary
    std::string Cpf;                            // addressee CPF
    std::string Cnpj;                           // addressee CNPJ
    std::string InscEstadual;                   // addressee state registration
    std::string InscMunicipal;                  // addressee municipal registration
    std::string Simples;                        // addressee is under the simples nacional (1 character)
    std::string Logradouro;                     // addressee street
    std::string EndNumero;                      // addressee street number
    std::string Complemento;                    // addressee address complement
    std::string Bairro;                         // addressee district
    std::string Cidade;                         // addressee city
    std::string Cod_Munic;                      // addressee municipality code
    std::string Estado;                         // addressee state (2 letters)
    std::string Cod_Uf;                         // addressee state code (2 digits)
    std::string Cep;                            // addressee postal code
    std::string Telefone;                       // addressee phone
    std::string Email;                          // addressee e-mail address
    std::string Operacao;                       // fiscal operation of the invoice
    std::string Simples_Nacional_Emitente;      // the issuing company is under the simples nacional
    std::int32_t SerieModelo_Ref = 0;           // series-and-model registration used
    std::int32_t Registro_Ref = 0;              // record (Parcela_Ref) the invoice belongs to
    std::int32_t cNF = 0;                       // random numeric code of the access key
    TDateTime UltimaAlteracao = 0;              // moment of the last change
    std::string Codigo_Consumo;                 // consumer unit code (utility invoices)
    std::string Tipo_Ligacao;                   // connection kind (utility invoices)
    std::string Grupo_Tensao;                   // voltage group (utility invoices)
    std::string CST_Servico;                    // ICMS code of a communication or utility service
    double Aliquota_ICMS_Servico = 0;           // ICMS rate of the service (double)
    double BaseCalculo_Icms_Servico = 0;        // ICMS base of the service (double)
    std::string CST_PIS_Servico;                // PIS code of the service
    std::string CST_COFINS_Servico;             // COFINS code of the service
    double Aliquota_PIS_Servico = 0;            // PIS rate of the service (double)
    double Aliquota_COFINS_Servico = 0;         // COFINS rate of the service (double)
    double BaseCalculo_PIS_COFINS_Servico = 0;  // PIS/COFINS base of the service (double)
    Currency ValorOriginal;                     // initial total of the invoice
    std::string CodMunicInicial;                // municipality where the transport starts
    std::string CodMunicFinal;                  // municipality where the transport ends
    std::string CSTIcmsFrete;                   // ICMS code of the freight
    Currency BaseCalculoIcmsFrete;              // ICMS base of the freight
    Currency AliqIcmsFrete;                     // ICMS rate of the freight
    Currency ValorIcmsFrete;                    // ICMS amount of the freight
    std::string Placa;                          // vehicle plate
    std::string Hodometro;                      // odometer reading
    std::int32_t Complemento_Ref = 0;           // invoice this one complements
    std::string ReterIss;                       // whether ISS is withheld (service invoices)
    std::string ReterPisCofins;                 // whether PIS/COFINS are withheld
    std::string Finalidade;                     // purpose of issue, as chosen on the invoice tab
    std::string TipoDebito;                     // kind of debit, as chosen on the invoice tab
    std::string TipoCredito;                    // kind of credit, as chosen on the invoice tab

    QV_REGISTRO(TClassRNotaFiscal, TClassCadastro,
        QV_CAMPO(Numero),
        QV_CAMPO(Cfop_Ref),
        QV_CAMPO(Cfop_Desc),
        QV_CAMPO_DATAHORA(DataSaida),
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Empresa_Desc),
        QV_CAMPO(Ambiente),
        QV_CAMPO(FretePorConta),
        QV_CAMPO(TipoConsumidor),
        QV_CAMPO(PresencaConsumidor),
        QV_CAMPO(ValorTotal),
        QV_CAMPO(TipoRegistro),
        QV_CAMPO(ModeloRegistro),
        QV_CAMPO(Serie),
        QV_CAMPO(Modelo),
        QV_CAMPO(Frete),
        QV_CAMPO(Despesa),
        QV_CAMPO(Desconto),
        QV_CAMPO(Valor_Total_Produtos),
        QV_CAMPO(Valor_Total_Base_IPI),
        QV_CAMPO(Valor_Total_ICMS),
        QV_CAMPO(Valor_Total_ICMS_ST),
        QV_CAMPO(Valor_Total_PIS),
        QV_CAMPO(Valor_Total_Base_ICMS),
        QV_CAMPO(Valor_Total_COFINS),
        QV_CAMPO(Valor_Total_FCP_ST),
        QV_CAMPO(Valor_Total_Base_ICMS_ST),
        QV_CAMPO(Valor_Total_IPI),
        QV_CAMPO(Valor_Total_Base_FCP_ST),
        QV_CAMPO(Veiculo_Ref),
        QV_CAMPO(Vol_Quantidade),
        QV_CAMPO(Vol_Especie),
        QV_CAMPO(Vol_Marca),
        QV_CAMPO(Vol_Numeracao),
        QV_CAMPO(Vol_PesoBruto),
        QV_CAMPO(Vol_PesoLiquido),
        QV_CAMPO(Chave),
        QV_CAMPO(Protocolo),
        QV_CAMPO(Transportadora_Ref),
        QV_CAMPO_DATAHORA(DHRecbto),
        QV_CAMPO(Obs),
        QV_CAMPO(Qrcode_Canc_SAT),
        QV_CAMPO(Chave_Canc_SAT),
        QV_CAMPO_DATAHORA(Data_Hora_Canc_SAT),
        QV_CAMPO(Numero_Serie_SAT),
        QV_CAMPO(Link_Impressao),
        QV_CAMPO(Qrcode),
        QV_CAMPO(WebConsulta),
        QV_CAMPO(SerieXML),
        QV_CAMPO(ModeloXML),
        QV_CAMPO(Devolucao_Ref),
        QV_CAMPO(NotaFiscalAntecipada_Ref),
        QV_CAMPO(Intermediador_Ref),
        QV_CAMPO(Intermediador_Desc),
        QV_CAMPO(Intermediador_Cnpj),
        QV_CAMPO(Intermediador_Identificador),
        QV_CAMPO(Cpf),
        QV_CAMPO(Cnpj),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(InscMunicipal),
        QV_CAMPO(Simples),
        QV_CAMPO(Logradouro),
        QV_CAMPO(EndNumero),
        QV_CAMPO(Complemento),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cidade),
        QV_CAMPO(Cod_Munic),
        QV_CAMPO(Estado),
        QV_CAMPO(Cod_Uf),
        QV_CAMPO(Cep),
        QV_CAMPO(Telefone),
        QV_CAMPO(Email),
        QV_CAMPO(Operacao),
        QV_CAMPO(Simples_Nacional_Emitente),
        QV_CAMPO(SerieModelo_Ref),
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(cNF),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Codigo_Consumo),
        QV_CAMPO(Tipo_Ligacao),
        QV_CAMPO(Grupo_Tensao),
        QV_CAMPO(CST_Servico),
        QV_CAMPO(Aliquota_ICMS_Servico),
        QV_CAMPO(BaseCalculo_Icms_Servico),
        QV_CAMPO(CST_PIS_Servico),
        QV_CAMPO(CST_COFINS_Servico),
        QV_CAMPO(Aliquota_PIS_Servico),
        QV_CAMPO(Aliquota_COFINS_Servico),
        QV_CAMPO(BaseCalculo_PIS_COFINS_Servico),
        QV_CAMPO(ValorOriginal),
        QV_CAMPO(CodMunicInicial),
        QV_CAMPO(CodMunicFinal),
        QV_CAMPO(CSTIcmsFrete),
        QV_CAMPO(BaseCalculoIcmsFrete),
        QV_CAMPO(AliqIcmsFrete),
        QV_CAMPO(ValorIcmsFrete),
        QV_CAMPO(Placa),
        QV_CAMPO(Hodometro),
        QV_CAMPO(Complemento_Ref),
        QV_CAMPO(ReterIss),
        QV_CAMPO(ReterPisCofins),
        QV_CAMPO(Finalidade),
        QV_CAMPO(TipoDebito),
        QV_CAMPO(TipoCredito))
};
