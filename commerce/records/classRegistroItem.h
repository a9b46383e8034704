// One item line of a commercial record: product, quantities, prices, the line's shares of the
// record discount, freight and expenses, and the taxes the invoice computation copies back.
// Quantities and tax amounts, bases and rates are money; unit prices are double.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassRegistroItem : public TClassCadastro {
public:
    std::int32_t Registro_Ref = 0;              // record (Parcela_Ref of its rows) the item belongs to; 0 on a new record
    std::int32_t Produto_Ref = 0;               // product
    std::string Produto_Desc;                   // product description
    Currency Quantidade;                        // quantity
    Currency Quantidade_Entregue;               // quantity already delivered
    Currency Quantidade_Nota_Fiscal;            // quantity on the invoice (may differ from Quantidade)
    Currency Desconto;                          // the item's share of the record discount
    Currency DescontoItem;                      // discount given on the item line
    Currency AcressimoItem;                     // surcharge given on the item line
    double ValorUnitario = 0;                   // unit price
    double ValorUnitario_Nota_Fiscal = 0;       // unit price on the invoice
    Currency ValorTotal;                        // item total
    std::int32_t Tributacao_Ref = 0;            // taxation rule applied
    std::int32_t TributacaoIBS_Ref = 0;         // IBS/CBS taxation rule applied
    std::string Cest;                           // CEST code (up to 7 characters)
    std::string Ncm;                            // NCM code (up to 8 characters)
    std::string Unidade;                        // unit of measure (up to 6 characters)
    Currency Valor_Ipi;                         // IPI amount
    Currency Valor_Icms_St;                     // ICMS ST amount
    Currency Valor_Fcp_St;                      // FCP ST amount
    Currency BC_ST_Ret;                         // base of ICMS ST withheld earlier
    Currency ICMS_ST_Ret;                       // ICMS ST withheld earlier
    Currency ICMS_Substituto;                   // ICMS of the substitute taxpayer
    Currency Aliq_ST_Ret;                       // rate of ICMS ST withheld earlier
    Currency BC_FCP_ST_Ret;                     // base of FCP ST withheld earlier
    Currency Aliq_FCP_ST_Ret;                   // rate of FCP ST withheld earlier
    Currency FCP_ST_Ret;                        // FCP ST withheld earlier
    Currency ICMS_Efetivo;                      // effective ICMS
    std::string codigo_ANP;                     // fuel product code of the petroleum agency (up to 9 characters)
    Currency percentual_GLP_Petroleo;           // LPG share from petroleum, percent
    Currency percentual_GLP_GN_Nacional;        // LPG share from national natural gas, percent
    Currency percentual_GLP_GN_Importado;       // LPG share from imported natural gas, percent
    Currency valor_KG_GLP;                      // LPG value per kilogram
    std::int32_t Comanda_Ref = 0;               // comanda the item came from
    std::int32_t KitProdutoItem_Ref = 0;        // kit component the line stands for
    std::string Serie;                          // serial number of the unit sold (up to 20 characters)
    std::int32_t Produto_Ref_Estoque = 0;       // product whose stock moves for this line (kits and break-downs)
    double Quantidade_Estoque = 0;              // quantity moved in stock (double)
    std::string Ean;                            // bar code (up to 14 characters)
    std::string Ean_Tributado;                  // bar code of the taxed unit (up to 14 characters)
    Currency QuantidadeNotaFiscal;              // not set by the client
    double ValorUnitarioNotaFiscal = 0;         // not set by the client
    std::string Operacao;                       // fiscal operation code of the line (up to 10 characters)
    std::string Cst_Icms;                       // ICMS tax situation code (CST or CSOSN, up to 5 characters)
    Currency Icms;                              // ICMS rate
    Currency BaseCalculo_Icms;                  // ICMS base
    Currency Valor_Icms;                        // ICMS amount
    std::string Cst_Ipi;                        // IPI tax situation code
    Currency Ipi;                               // IPI rate
    std::string Ex_TIpi;                        // TIPI exception code (up to 3 characters)
    std::string CEnq_IPI;                       // IPI framing code (up to 3 characters)
    Currency BaseCalculo_Ipi;                   // IPI base
    Currency Mva;                               // added-value margin for ST, percent
    Currency Icms_St;                           // ICMS ST rate
    Currency BaseCalculo_Icms_St;               // ICMS ST base
    Currency Valor_Base_PIS_COFINS;             // PIS/COFINS base
    std::string Cst_Pis;                        // PIS tax situation code (2 characters)
    Currency Pis;                               // PIS rate
    std::string Cst_Cofins;                     // COFINS tax situation code (2 characters)
    Currency Cofins;                            // COFINS rate
    Currency Fcp;                               // FCP rate
    Currency BaseCalculo_Fcp;                   // FCP base
    Currency Valor_Fcp;                         // FCP amount
    Currency Fcp_St;                            // FCP ST rate
    Currency BaseCalculo_Fcp_St;                // FCP ST base
    Currency Rateio_Frete;                      // the item's share of the freight
    Currency Rateio_Seguro;                     // the item's share of the insurance
    Currency Rateio_Despesa;                    // the item's share of the other expenses
    Currency AliqAproveitamento;                // ICMS credit rate usable by the buyer (simples nacional)
    Currency Base_St_Pauta;                     // ST base by fixed price list
    Currency PrecoSugerido;                     // suggested price
    Currency Valor_St_Pauta;                    // ST value by fixed price list
    Currency Aliquota_Icms_Interna;             // internal ICMS rate of the destination state
    Currency ReducaoBase;                       // ICMS base reduction, percent
    Currency ReducaoBaseST;                     // ICMS ST base reduction, percent
    std::int32_t ItemSequencial = 0;            // line number within the record
    std::string RegistroMapa;                   // map registration text (up to 20 characters)
    std::string NumeroPedido;                   // buyer's order number (up to 20 characters)
    std::string NumeroItemPedido;               // item number in the buyer's order (up to 20 characters)
    std::int32_t NumeroItemOrigem = 0;          // line number in the origin document; set to ItemSequencial when 0 at save
    TDateTime DataFabricacao = 0;               // manufacturing date
    TDateTime DataValidade = 0;                 // expiry date
    TDateTime DataEngarrafamento = 0;           // bottling date
    TDateTime UltimaAlteracao = 0;              // moment of the last change
    std::string isICMSPartilhaItem;             // interstate ICMS sharing applies to the line (up to 3 characters)
    Currency BC_UF_DESTINO;                     // ICMS base in the destination state (sharing)
    Currency FCP_UF_DESTINO;                    // FCP rate in the destination state
    Currency ICMS_UF_DESTINO;                   // internal ICMS rate of the destination state
    Currency ICMS_INTERESTADUAL;                // interstate ICMS rate
    Currency PERCENTUAL_PARTILHA;               // sharing percentage for the destination state
    Currency VALOR_FCP_UF_DESTINO;              // FCP amount for the destination state
    Currency VALOR_ICMS_UF_DESTINO;             // ICMS amount for the destination state
    Currency VALOR_ICMS_UF_REMETENTE;           // ICMS amount for the sender state
    Currency FCPESTADO;                         // state FCP rate
    Currency ICMSESTADO;                        // state ICMS rate
    std::string IdItem;                         // external line id (up to 100 characters)
    std::string IdItem2;                        // not set by the client
    std::string Obs;                            // line notes (up to 500 characters)
    std::string CBenef;                         // tax benefit code (up to 30 characters)
    Currency Diferimento;                       // ICMS deferral, percent
    std::string TipoItemSped;                   // item type for the tax files (up to 50 characters)
    std::string Caminhao;                       // truck (up to 10 characters)
    Currency Comissao;                          // commission of the salesperson on the line
    Currency ComissaoProduto;                   // commission rate of the product
    Currency Custo;                             // unit cost
    Currency CustoTotal;                        // total cost
    Currency QuantidadeTotal;                   // total quantity
    Currency ValorMinimo;                       // minimum unit price
    Currency ValorMinimoTotal;                  // minimum line total; the sum over the lines feeds the discount limit of the header tab
    std::string TipoTributacao;                 // taxation kind of the line, e.g. "Serviço" for a service
    std::string CodigoListaServico;             // service list code
    std::string CodigoTributacao;               // municipal taxation code of the service
    std::string Nbs;                            // NBS service code
    std::string CstPisServico;                  // PIS code of the service
    std::string CstCofinsServico;               // COFINS code of the service
    Currency Iss;                               // ISS rate
    Currency PisServico;                        // PIS rate of the service
    Currency CofinsServico;                     // COFINS rate of the service
    Currency Inss;                              // INSS rate
    Currency Ir;                                // income tax rate
    Currency Csll;                              // CSLL rate
    Currency Valor_Base_Iss;                    // ISS base
    Currency Valor_Base_Inss;                   // INSS base
    Currency Valor_Base_Ir;                     // income tax base
    Currency Valor_Base_Csll;                   // CSLL base
    Currency Valor_Iss;                         // ISS amount
    Currency Valor_Inss;                        // INSS amount
    Currency Valor_Ir;                          // income tax amount
    Currency Valor_Csll;                        // CSLL amount
    Currency Quantidade_MonoRet;                // quantity of the single-phase values
    Currency Valor_IBS_MonoRet;                 // single-phase IBS charged earlier
    Currency Valor_CBS_MonoRet;                 // single-phase CBS charged earlier
    double ValorUnit_IBS_MonoRet = 0;           // single-phase IBS withheld per unit (double)
    double ValorUnit_CBS_MonoRet = 0;           // single-phase CBS withheld per unit (double)
    std::string ClassTrib;                      // IBS/CBS tax classification code (up to 6 characters)
    Currency Valor_Base_IBS_CBS;                // IBS/CBS base
    Currency AliquotaIBS_Estado;                // state IBS rate
    Currency ReducaoBaseIBS_Estado;             // state IBS rate reduction
    Currency DiferimentoIBS_Estado;             // state IBS deferral
    Currency Valor_IBS_Estado;                  // state IBS amount
    Currency AliquotaIBS_Municipio;             // municipal IBS rate
    Currency ReducaoBaseIBS_Municipio;          // municipal IBS rate reduction
    Currency DiferimentoIBS_Municipio;          // municipal IBS deferral
    Currency Valor_IBS_Municipio;               // municipal IBS amount
    Currency Aliquota_CBS;                      // CBS rate
    Currency ReducaoBase_CBS;                   // CBS rate reduction
    Currency Diferimento_CBS;                   // CBS deferral
    Currency Valor_CBS;                         // CBS amount
    std::string Cst_IS;                         // selective tax situation code
    Currency Aliquota_IS;                       // selective tax rate
    Currency Valor_IS;                          // selective tax amount
    Currency ComissaoAuxiliar;                  // commission of the second salesperson on the line
    Currency ComissaoProdutoAuxiliar;           // second-salesperson commission rate of the product
    std::string cIndOp;                         // operation indicator code (IBS/CBS)
    std::string MotivoDesoneracao;              // motive of the ICMS relief, from the state's rule ("" none)
    std::string DeduzDesoneracao;               // "Sim": the ICMS relieved comes off the total

    QV_REGISTRO(TClassRegistroItem, TClassCadastro,
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Quantidade),
        QV_CAMPO(Quantidade_Entregue),
        QV_CAMPO(Quantidade_Nota_Fiscal),
        QV_CAMPO(Desconto),
        QV_CAMPO(DescontoItem),
        QV_CAMPO(AcressimoItem),
        QV_CAMPO(ValorUnitario),
        QV_CAMPO(ValorUnitario_Nota_Fiscal),
        QV_CAMPO(ValorTotal),
        QV_CAMPO(Tributacao_Ref),
        QV_CAMPO(TributacaoIBS_Ref),
        QV_CAMPO(Cest),
        QV_CAMPO(Ncm),
        QV_CAMPO(Unidade),
        QV_CAMPO(Valor_Ipi),
        QV_CAMPO(Valor_Icms_St),
        QV_CAMPO(Valor_Fcp_St),
        QV_CAMPO(BC_ST_Ret),
        QV_CAMPO(ICMS_ST_Ret),
        QV_CAMPO(ICMS_Substituto),
        QV_CAMPO(Aliq_ST_Ret),
        QV_CAMPO(BC_FCP_ST_Ret),
        QV_CAMPO(Aliq_FCP_ST_Ret),
        QV_CAMPO(FCP_ST_Ret),
        QV_CAMPO(ICMS_Efetivo),
        QV_CAMPO(codigo_ANP),
        QV_CAMPO(percentual_GLP_Petroleo),
        QV_CAMPO(percentual_GLP_GN_Nacional),
        QV_CAMPO(percentual_GLP_GN_Importado),
        QV_CAMPO(valor_KG_GLP),
        QV_CAMPO(Comanda_Ref),
        QV_CAMPO(KitProdutoItem_Ref),
        QV_CAMPO(Serie),
        QV_CAMPO(Produto_Ref_Estoque),
        QV_CAMPO(Quantidade_Estoque),
        QV_CAMPO(Ean),
        QV_CAMPO(Ean_Tributado),
        QV_CAMPO(QuantidadeNotaFiscal),
        QV_CAMPO(ValorUnitarioNotaFiscal),
        QV_CAMPO(Operacao),
        QV_CAMPO(Cst_Icms),
        QV_CAMPO(Icms),
        QV_CAMPO(BaseCalculo_Icms),
        QV_CAMPO(Valor_Icms),
        QV_CAMPO(Cst_Ipi),
        QV_CAMPO(Ipi),
        QV_CAMPO(Ex_TIpi),
        QV_CAMPO(CEnq_IPI),
        QV_CAMPO(BaseCalculo_Ipi),
        QV_CAMPO(Mva),
        QV_CAMPO(Icms_St),
        QV_CAMPO(BaseCalculo_Icms_St),
        QV_CAMPO(Valor_Base_PIS_COFINS),
        QV_CAMPO(Cst_Pis),
        QV_CAMPO(Pis),
        QV_CAMPO(Cst_Cofins),
        QV_CAMPO(Cofins),
        QV_CAMPO(Fcp),
        QV_CAMPO(BaseCalculo_Fcp),
        QV_CAMPO(Valor_Fcp),
        QV_CAMPO(Fcp_St),
        QV_CAMPO(BaseCalculo_Fcp_St),
        QV_CAMPO(Rateio_Frete),
        QV_CAMPO(Rateio_Seguro),
        QV_CAMPO(Rateio_Despesa),
        QV_CAMPO(AliqAproveitamento),
        QV_CAMPO(Base_St_Pauta),
        QV_CAMPO(PrecoSugerido),
        QV_CAMPO(Valor_St_Pauta),
        QV_CAMPO(Aliquota_Icms_Interna),
        QV_CAMPO(ReducaoBase),
        QV_CAMPO(ReducaoBaseST),
        QV_CAMPO(ItemSequencial),
        QV_CAMPO(RegistroMapa),
        QV_CAMPO(NumeroPedido),
        QV_CAMPO(NumeroItemPedido),
        QV_CAMPO(NumeroItemOrigem),
        QV_CAMPO_DATAHORA(DataFabricacao),
        QV_CAMPO_DATAHORA(DataValidade),
        QV_CAMPO_DATAHORA(DataEngarrafamento),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(isICMSPartilhaItem),
        QV_CAMPO(BC_UF_DESTINO),
        QV_CAMPO(FCP_UF_DESTINO),
        QV_CAMPO(ICMS_UF_DESTINO),
        QV_CAMPO(ICMS_INTERESTADUAL),
        QV_CAMPO(PERCENTUAL_PARTILHA),
        QV_CAMPO(VALOR_FCP_UF_DESTINO),
        QV_CAMPO(VALOR_ICMS_UF_DESTINO),
        QV_CAMPO(VALOR_ICMS_UF_REMETENTE),
        QV_CAMPO(FCPESTADO),
        QV_CAMPO(ICMSESTADO),
        QV_CAMPO(IdItem),
        QV_CAMPO(IdItem2),
        QV_CAMPO(Obs),
        QV_CAMPO(CBenef),
        QV_CAMPO(Diferimento),
        QV_CAMPO(TipoItemSped),
        QV_CAMPO(Caminhao),
        QV_CAMPO(Comissao),
        QV_CAMPO(ComissaoProduto),
        QV_CAMPO(Custo),
        QV_CAMPO(CustoTotal),
        QV_CAMPO(QuantidadeTotal),
        QV_CAMPO(ValorMinimo),
        QV_CAMPO(ValorMinimoTotal),
        QV_CAMPO(TipoTributacao),
        QV_CAMPO(CodigoListaServico),
        QV_CAMPO(CodigoTributacao),
        QV_CAMPO(Nbs),
        QV_CAMPO(CstPisServico),
        QV_CAMPO(CstCofinsServico),
        QV_CAMPO(Iss),
        QV_CAMPO(PisServico),
        QV_CAMPO(CofinsServico),
        QV_CAMPO(Inss),
        QV_CAMPO(Ir),
        QV_CAMPO(Csll),
        QV_CAMPO(Valor_Base_Iss),
        QV_CAMPO(Valor_Base_Inss),
        QV_CAMPO(Valor_Base_Ir),
        QV_CAMPO(Valor_Base_Csll),
        QV_CAMPO(Valor_Iss),
        QV_CAMPO(Valor_Inss),
        QV_CAMPO(Valor_Ir),
        QV_CAMPO(Valor_Csll),
        QV_CAMPO(Quantidade_MonoRet),
        QV_CAMPO(Valor_IBS_MonoRet),
        QV_CAMPO(Valor_CBS_MonoRet),
        QV_CAMPO(ValorUnit_IBS_MonoRet),
        QV_CAMPO(ValorUnit_CBS_MonoRet),
        QV_CAMPO(ClassTrib),
        QV_CAMPO(Valor_Base_IBS_CBS),
        QV_CAMPO(AliquotaIBS_Estado),
        QV_CAMPO(ReducaoBaseIBS_Estado),
        QV_CAMPO(DiferimentoIBS_Estado),
        QV_CAMPO(Valor_IBS_Estado),
        QV_CAMPO(AliquotaIBS_Municipio),
        QV_CAMPO(ReducaoBaseIBS_Municipio),
        QV_CAMPO(DiferimentoIBS_Municipio),
        QV_CAMPO(Valor_IBS_Municipio),
        QV_CAMPO(Aliquota_CBS),
        QV_CAMPO(ReducaoBase_CBS),
        QV_CAMPO(Diferimento_CBS),
        QV_CAMPO(Valor_CBS),
        QV_CAMPO(Cst_IS),
        QV_CAMPO(Aliquota_IS),
        QV_CAMPO(Valor_IS),
        QV_CAMPO(ComissaoAuxiliar),
        QV_CAMPO(ComissaoProdutoAuxiliar),
        QV_CAMPO(cIndOp),
        QV_CAMPO(MotivoDesoneracao),
        QV_CAMPO(DeduzDesoneracao))
};
