// One installment row of a commercial record. All rows of one record share Parcela_Ref and carry
// the same header values (dates, description, document, customer, salesperson, carrier, movement
// profile, notes, additional data); the amounts are the installment's shares.
//
// Kinds (TipoRegistro, ModeloRegistro): sale C/IT, purchase D/IT, receivable C/PR, payable D/PR,
// outgoing return C/DV, incoming return D/DV, outgoing transfer C/TR, incoming transfer D/TR,
// product loss C/PD. "C" records are the company's credits, "D" records its debits.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassRegistro : public TClassCadastro {
public:
    // Stock location the row moves: the stored value, or 1 when it is 0.
    std::int32_t GetEstoque_Ref() const { return FEstoque_Ref == 0 ? 1 : FEstoque_Ref; }
    // Throws std::invalid_argument("Referencia de estoque negativa.") below 0 (the stored value is
    // then unchanged); stores any other value, 0 included. The record JSON reads and writes the
    // stored value directly.
    void SetEstoque_Ref(std::int32_t valor);

    Currency ValorOriginal;                     // total the installments were split from
    Currency Valor;                             // the row's value on the installments tab plus Desconto minus Juros, Frete and Despesa
    Currency Juros;                             // the installment's share of the interest
    std::string StrJuros;                       // interest as typed on the header tab: an amount or a percentage ending in "%"
    Currency Desconto;                          // the installment's share of the discount
    std::string StrDesconto;                    // discount as typed on the header tab: an amount or a percentage ending in "%"
    std::int32_t TipoDocumento_Ref = 0;         // payment form of the installment
    std::string TipoDocumento_Desc;             // its description (shown as "Forma Pagamento")
    std::int32_t Vendedor_Ref = 0;              // salesperson chosen on the header tab (0 when none)
    std::string Vendedor_Nome;                  // salesperson name (display)
    std::string Documento;                      // document number typed on the header tab
    std::string Descricao;                      // record description from the header tab
    std::int32_t Empresa_Ref = 0;               // customer or supplier of the record
    std::string Empresa_Razao;                  // its company name (display)
    std::string DataPagamento;                  // payment date as display text (up to 10 characters)
    TDateTime Pagamento = 0;                    // payment date
    std::string TipoRegistro;                   // direction of the record: "C" or "D"; empty is saved as "C"
    std::string ModeloRegistro;                 // model of the record: "IT", "PR", "DV", "TR" or "PD"; empty is saved as "IT"
    std::string MovimentaFinanceiro;            // "Sim" or "Não": the row creates a receivable or payable (movement profile of the header tab)
    std::string MovimentaEstoque;               // "Sim" or "Não": the record moves stock (movement profile of the header tab)
    std::string Executado;                      // "Sim" or "Não": the installment has been paid or received
    std::string BoletoGerado;                   // "Sim" or "Não": a bank slip was generated for the installment
    std::int32_t Parcela_Ref = 0;               // the record number shared by all installment rows of one record (shown as "Numero Pedido"); reads of one record filter on "parcela_ref="
    std::int32_t NumeroParcela = 0;             // installment number, 1 upwards in row order
    Currency ValorTotal;                        // installment amount as shown on the installments tab
    Currency Frete;                             // the installment's share of the freight
    Currency Despesa;                           // the installment's share of the other expenses
    std::int32_t Residual_Ref = 0;              // row created for the unpaid rest of a partial payment
    std::int32_t Prazo = 0;                     // days from the emission date to the due date
    TDateTime Vencimento = 0;                   // due date
    std::int32_t NotaFiscal_Ref = 0;            // invoice header of the record
    std::int32_t Transportadora_Ref = 0;        // carrier chosen on the header tab (0 when none)
    std::string NotaFiscal_Status;              // status of the record's invoice (display, e.g. "Emitida", "Cancelada")
    std::string NotaFiscal_Numero;              // number of the record's invoice (display)
    TDateTime NotaFiscal_DataSaida = 0;         // exit date of the record's invoice (display)
    std::int32_t Devolucao_Ref = 0;             // for a return: the record being returned (taken from the invoice tab)
    std::string TipoRegistro_Desc;              // description of the kind (display)
    std::string Obs;                            // notes from the header tab
    std::string DataVencimento;                 // due date as display text (up to 10 characters)
    std::int32_t Banco_Ref = 0;                 // bank account; for "D" records taken from the header tab
    std::string Banco_Desc;                     // bank description (display)
    std::int32_t Banco_Numero = 0;              // number of the bank
    std::int32_t TabelaProduto_Ref = 0;         // price table the items were priced with
    std::int32_t FreteTipo_Ref = 0;             // freight type chosen on the header tab (-1 for "Frete Externo", 0 for none)
    std::string FreteTipo_Desc;                 // freight type description (display)
    std::int32_t PlanoContas_Ref = 0;           // plan-of-accounts entry; for "D" records taken from the header tab
    std::string PlanoContas_Desc;               // its description (shown as "Classificação Conta")
    Currency TaxaCartao;                        // card fee of the payment form
    TDateTime VencimentoCartao = 0;             // due date of the card receivable
    std::int32_t Usuario_Ref = 0;               // user who saved the record
    std::string RecuperarPagamento;             // not set by the client
    std::string FormaPagamento;                 // payment summary text of the installments tab
    TDateTime UltimaAlteracao = 0;              // moment of the last change
    Currency RateamentoImpostos;                // the installment's share of the taxes added to the record total: the total divided by the number of rows in 2 decimals, the rounding rest added to the first row
    TDateTime DataEntrega = 0;                  // delivery date (set by the delivery command)
    TDateTime DataPrevisaoEntrega = 0;          // forecast delivery date from the header tab
    std::int32_t Integracao_Ref = 0;            // integration (online sales platform) the record came from
    std::string Origem;                         // origin text of the record (e.g. "PDV", "TransferenciaEstoque")
    std::string TipoEntregaPedido;              // delivery kind of an online order
    std::string StatusCancelamento;             // cancellation status of an online order
    std::string idPedido;                       // order id on the online sales platform
    Currency ValorPendentePagamento;            // amount still to be paid of an online order
    Currency TrocoPara;                         // cash handed over, for change
    std::string MetodoPagamento;                // payment method text of an online order
    std::string Caixa_NFCe;                     // cash register (terminal) code, up to 3 characters
    Currency Troco;                             // change given
    Currency ValorACobrar;                      // amount still to charge
    std::int32_t Transferencia_Ref = 0;         // links the two rows of a stock transfer
    std::string TEF_NSU;                        // card transaction number (NSU)
    std::string TEF_Rede;                       // card acquirer name
    std::string TEF_RedeCNPJ;                   // card acquirer company number
    std::string TEF_Integradora;                // card payment integrator
    std::int32_t Rota_Ref = 0;                  // delivery route
    std::string DescricaoRota;                  // route description (display)
    std::int32_t Empresa_EnderecoEntrega_Ref = 0; // delivery address of the customer
    TDateTime Competencia = 0;                  // accounting period date from the header tab
    std::string Sacaria;                        // not set by the client
    std::string Descarga;                       // not set by the client
    std::string Balanca;                        // not set by the client
    std::string NumeroParticular;               // not set by the client
    std::int32_t SacariaEmpresa_Ref = 0;        // company charged for bags (additional data of "D" records)
    Currency SacariaValor;                      // bag charge
    std::string SacariaExecutado;               // "Sim" or "Não": the bag charge has been settled
    std::int32_t SacariaRegistro_Ref = 0;       // record created for the bag charge
    std::int32_t DescargaEmpresa_Ref = 0;       // company charged for unloading
    Currency DescargaValor;                     // unloading charge
    std::string DescargaExecutado;              // "Sim" or "Não": the unloading charge has been settled
    std::int32_t DescargaRegistro_Ref = 0;      // record created for the unloading charge
    std::int32_t BalancaEmpresa_Ref = 0;        // company charged for weighing
    Currency BalancaValor;                      // weighing charge
    std::string BalancaExecutado;               // "Sim" or "Não": the weighing charge has been settled
    std::int32_t BalancaRegistro_Ref = 0;       // record created for the weighing charge
    std::string FreteExecutado;                 // "Sim" or "Não": the external freight has been settled
    std::int32_t FreteRegistro_Ref = 0;         // record created for the external freight
    std::int32_t VinculadoRegistro_Ref = 0;     // record this one was created from (a linked record is read-only in its amounts and cannot be deleted)
    std::string OrdemCompra;                    // purchase order text typed on the header tab
    Currency FreteExterno;                      // freight typed with the freight type "Frete Externo": kept out of the record total; 0 otherwise
    std::int32_t Orcamento_Ref = 0;             // quote the record was made from (shown as "Numero Orçamento")
    std::string TipoComissao;                   // commission type of the salesperson
    std::string TipoDuplicacao;                 // repetition of the record: "Sem Duplicação", "Semanal", "Quinzenal", "Mensal" or "Anual"
    std::string GerarBoleto;                    // "Sim" or "Não": the payment form issues bank slips
    bool EmissaoBoletoAtiva = false;            // bank-slip issue is active for the installment
    std::string TipoTributacao;                 // taxation kind of the items (e.g. "Serviço")
    Currency ValorIssRetido;                    // service tax withheld; deducted from the bank-slip amount
    std::string NumeroParcelasDuplicacao;       // number of repetitions when fixed (text)
    std::string TipoControle;                   // control kind of the payment form
    std::string ParcelasCartao;                 // card installments of the payment form (text)
    std::string Asaas_Id;                       // charge id at the Asaas payment service
    std::string RoravIderoCobrancaId;           // charge id at the Rorav Idero payment service
    std::string RoravIderoStatus;               // charge status at Rorav Idero
    std::string Asaas_Installment;              // installment id at Asaas
    std::string Asaas_InvoiceUrl;               // payment link of the charge (passed to the bank-slip screen)
    std::string Asaas_Status;                   // charge status at Asaas
    std::int32_t OrdemCompra_Ref = 0;           // purchase order the record was made from (shown as "Numero Ordem de Compra")
    std::int32_t VendedorAuxiliar_Ref = 0;      // second salesperson (0 when none)
    std::string VendedorAuxiliar_Nome;          // its name (display)
    std::string TipoComissaoAuxiliar;           // commission type of the second salesperson
    Currency DescontoFinanceiro;                // financial discount amount (header tab rule)
    std::string Fase;                           // order phase chosen on the header tab (empty when the company defines none)
    std::string Rota;                           // route text (display)
    std::string Endereco;                       // address text (display)
    double Volumes = 0;                         // number of volumes
    double Peso = 0;                            // weight

    QV_REGISTRO(TClassRegistro, TClassCadastro,
        ::qv::registro::Campo<Self_, &Self_::FEstoque_Ref>("FEstoque_Ref", "Estoque_Ref"),
        QV_CAMPO(ValorOriginal),
        QV_CAMPO(Valor),
        QV_CAMPO(Juros),
        QV_CAMPO(StrJuros),
        QV_CAMPO(Desconto),
        QV_CAMPO(StrDesconto),
        QV_CAMPO(TipoDocumento_Ref),
        QV_CAMPO(TipoDocumento_Desc),
        QV_CAMPO(Vendedor_Ref),
        QV_CAMPO(Vendedor_Nome),
        QV_CAMPO(Documento),
        QV_CAMPO(Descricao),
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Empresa_Razao),
        QV_CAMPO(DataPagamento),
        QV_CAMPO_DATAHORA(Pagamento),
        QV_CAMPO(TipoRegistro),
        QV_CAMPO(ModeloRegistro),
        QV_CAMPO(MovimentaFinanceiro),
        QV_CAMPO(MovimentaEstoque),
        QV_CAMPO(Executado),
        QV_CAMPO(BoletoGerado),
        QV_CAMPO(Parcela_Ref),
        QV_CAMPO(NumeroParcela),
        QV_CAMPO(ValorTotal),
        QV_CAMPO(Frete),
        QV_CAMPO(Despesa),
        QV_CAMPO(Residual_Ref),
        QV_CAMPO(Prazo),
        QV_CAMPO_DATAHORA(Vencimento),
        QV_CAMPO(NotaFiscal_Ref),
        QV_CAMPO(Transportadora_Ref),
        QV_CAMPO(NotaFiscal_Status),
        QV_CAMPO(NotaFiscal_Numero),
        QV_CAMPO_DATAHORA(NotaFiscal_DataSaida),
        QV_CAMPO(Devolucao_Ref),
        QV_CAMPO(TipoRegistro_Desc),
        QV_CAMPO(Obs),
        QV_CAMPO(DataVencimento),
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(Banco_Desc),
        QV_CAMPO(Banco_Numero),
        QV_CAMPO(TabelaProduto_Ref),
        QV_CAMPO(FreteTipo_Ref),
        QV_CAMPO(FreteTipo_Desc),
        QV_CAMPO(PlanoContas_Ref),
        QV_CAMPO(PlanoContas_Desc),
        QV_CAMPO(TaxaCartao),
        QV_CAMPO_DATAHORA(VencimentoCartao),
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO(RecuperarPagamento),
        QV_CAMPO(FormaPagamento),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(RateamentoImpostos),
        QV_CAMPO_DATAHORA(DataEntrega),
        QV_CAMPO_DATAHORA(DataPrevisaoEntrega),
        QV_CAMPO(Integracao_Ref),
        QV_CAMPO(Origem),
        QV_CAMPO(TipoEntregaPedido),
        QV_CAMPO(StatusCancelamento),
        QV_CAMPO(idPedido),
        QV_CAMPO(ValorPendentePagamento),
        QV_CAMPO(TrocoPara),
        QV_CAMPO(MetodoPagamento),
        QV_CAMPO(Caixa_NFCe),
        QV_CAMPO(Troco),
        QV_CAMPO(ValorACobrar),
        QV_CAMPO(Transferencia_Ref),
        QV_CAMPO(TEF_NSU),
        QV_CAMPO(TEF_Rede),
        QV_CAMPO(TEF_RedeCNPJ),
        QV_CAMPO(TEF_Integradora),
        QV_CAMPO(Rota_Ref),
        QV_CAMPO(DescricaoRota),
        QV_CAMPO(Empresa_EnderecoEntrega_Ref),
        QV_CAMPO_DATAHORA(Competencia),
        QV_CAMPO(Sacaria),
        QV_CAMPO(Descarga),
        QV_CAMPO(Balanca),
        QV_CAMPO(NumeroParticular),
        QV_CAMPO(SacariaEmpresa_Ref),
        QV_CAMPO(SacariaValor),
        QV_CAMPO(SacariaExecutado),
        QV_CAMPO(SacariaRegistro_Ref),
        QV_CAMPO(DescargaEmpresa_Ref),
        QV_CAMPO(DescargaValor),
        QV_CAMPO(DescargaExecutado),
        QV_CAMPO(DescargaRegistro_Ref),
        QV_CAMPO(BalancaEmpresa_Ref),
        QV_CAMPO(BalancaValor),
        QV_CAMPO(BalancaExecutado),
        QV_CAMPO(BalancaRegistro_Ref),
        QV_CAMPO(FreteExecutado),
        QV_CAMPO(FreteRegistro_Ref),
        QV_CAMPO(VinculadoRegistro_Ref),
        QV_CAMPO(OrdemCompra),
        QV_CAMPO(FreteExterno),
        QV_CAMPO(Orcamento_Ref),
        QV_CAMPO(TipoComissao),
        QV_CAMPO(TipoDuplicacao),
        QV_CAMPO(GerarBoleto),
        QV_CAMPO(EmissaoBoletoAtiva),
        QV_CAMPO(TipoTributacao),
        QV_CAMPO(ValorIssRetido),
        QV_CAMPO(NumeroParcelasDuplicacao),
        QV_CAMPO(TipoControle),
        QV_CAMPO(ParcelasCartao),
        QV_CAMPO(Asaas_Id),
        QV_CAMPO(RoravIderoCobrancaId),
        QV_CAMPO(RoravIderoStatus),
        QV_CAMPO(Asaas_Installment),
        QV_CAMPO(Asaas_InvoiceUrl),
        QV_CAMPO(Asaas_Status),
        QV_CAMPO(OrdemCompra_Ref),
        QV_CAMPO(VendedorAuxiliar_Ref),
        QV_CAMPO(VendedorAuxiliar_Nome),
        QV_CAMPO(TipoComissaoAuxiliar),
        QV_CAMPO(DescontoFinanceiro),
        QV_CAMPO(Fase),
        QV_CAMPO(Rota),
        QV_CAMPO(Endereco),
        QV_CAMPO(Volumes),
        QV_CAMPO(Peso))

private:
    std::int32_t FEstoque_Ref = 0;
};
