// Data classes that carry one invoice through the local tax computation: the note, its
// items and their companions. Plain data, no behaviour. Rates and percentages are percent
// values (18 means 18 %); the IBS, CBS and IS rates and amounts are money, the rest doubles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"
#include "datetime.h"

// The inputs that the engine rewrites while computing an item, as they were before the last
// run and as that run left them. A new run restores an input whose member still holds the
// value the engine left; a member that the caller changed in between is taken as the new input.
struct TMemoriaCalculoItem {
    bool Valida = false;
    double Reducao_Base_Entrada = 0.0, Reducao_Base_Saida = 0.0;
    std::string IPI_Entrada, IPI_Saida;
    double ICMS_Entrada = 0.0, ICMS_Saida = 0.0;
    double ICMS_ST_Entrada = 0.0, ICMS_ST_Saida = 0.0;
    double Aliquota_FEM_Entrada = 0.0, Aliquota_FEM_Saida = 0.0;
};

// Interstate ICMS sharing of one item (empty on an item means no sharing).
class TPartilhaICMSClass {
public:
    double Base_UF_Destino = 0.0; // ICMS base in the destination state
    double Valor_ICMS_UF_Remetente = 0.0; // ICMS share of the origin state
    double ICMS_Interestadual = 0.0; // interstate ICMS rate
    double Valor_ICMS_UF_Destino = 0.0; // ICMS share of the destination state
    double Valor_FCP_UF_Destino = 0.0; // FCP of the destination state
    double ICMS_UF_Destino = 0.0; // internal ICMS rate of the destination state
    double FCP_UF_Destino = 0.0; // FCP rate of the destination state
    double Percentual_Partilha = 0.0; // sharing percentage
};

// New-vehicle data of one item.
class TVeiculoNovoClass {
public:
    std::string Cor_Denatran{}; // colour code of the traffic authority
    std::string Descricao_Cor{}; // colour description
    std::string Condicao_Veiculo{}; // vehicle condition
    std::string Ano_Fabricacao{}; // year of manufacture
    std::string Cor{}; // manufacturer's colour code
    std::string Chassi{}; // chassis number
    std::string Lotacao{}; // passenger capacity
    std::string Numero_Motor{}; // engine number
    std::string Condicao_VIN{}; // VIN condition
    std::string Restricao{}; // restriction
    double Peso_Liquido = 0.0; // net weight
    std::string Tipo_Veiculo{}; // vehicle type
    std::string Tipo_Pintura{}; // paint type
    double CMT = 0.0; // maximum traction capacity
    std::string Tipo_Combustivel{}; // fuel type
    std::string Codigo_Modelo{}; // model code
    std::string Serial{}; // serial
    std::string Cilindradas{}; // engine displacement
    std::string Tipo_Operacao{}; // operation type
    std::string Especie_Veiculo{}; // vehicle kind
    std::string Ano_Modelo{}; // model year
    double Peso_Bruto = 0.0; // gross weight
    std::string Potencia_Motor{}; // engine power
    std::string Distancia_Eixos{}; // distance between axles
};

// One item of the note.
class TItensNotaFiscalClass {
public:
    int32_t Referencia = 0; // reference of the item row; key by which the builder reuses the item
    std::string Produto{}; // product reference, as text
    std::string Chave_NFe_Exportacao{}; // access key of the export note
    double Valor_Unitario = 0.0; // unit price
    std::string Codigo_Exportador{}; // exporter code
    std::string UF_Adquirente{}; // acquirer's state in an import on behalf of another
    TDateTime Data_DI = 0.0; // date of the import declaration
    std::string Operacao{}; // item CFOP; a first character "3" means an import, "7" an export
    std::string Forma_Importacao{}; // import intermediation form
    double Desconto = 0.0; // discount amount of the item
    std::string Codigo_ANP{}; // fuel-agency product code
    std::string Escala_Relevante{}; // relevant-scale indicator
    std::string Registro_Exportacao{}; // export registration
    std::string Numero_Drawback{}; // drawback act number
    std::string Descricao{}; // description
    std::string Codigo_Anvisa{}; // health-agency product code
    int32_t Sequencial_Adicao = 0; // sequence within the import addition
    std::string EAN_NFe{}; // GTIN of the commercial unit
    std::string CEST{}; // CEST code
    std::string CNPJ_Fabricante{}; // manufacturer's CNPJ
    double Rateamento_Seguro = 0.0; // item's share of the note's insurance
    std::string Data_Fabricacao{}; // manufacture date, as text
    std::string Data_Validade{}; // expiry date, as text
    std::string Numero_Serie{}; // batch or serial number
    double Valor_AFRMM = 0.0; // merchant-marine freight surcharge of an import
    std::string Beneficio_Fiscal{}; // tax-benefit code
    std::string NCM{}; // NCM code
    int32_t Numero_Adicao = 0; // import addition number
    std::string Via_Transporte{}; // international transport route
    std::string Numero_DI{}; // import declaration number
    double PIS = 0.0; // PIS rate, percent
    double Preco_Maximo_Consumidor = 0.0; // maximum consumer price
    std::string Codigo_Fabricante{}; // manufacturer's code
    double Rateamento_Outros = 0.0; // item's share of other values
    double COFINS = 0.0; // COFINS rate, percent
    std::string Unidade{}; // unit
    double Quantidade = 0.0; // quantity
    TDateTime Data_Desembaraco = 0.0; // customs clearance date
    std::string Estado_Desembaraco{}; // customs clearance state
    double Valor_FEM = 0.0; // FEM amount
    std::string Numero_FCI{}; // import-content sheet number
    std::string Local_Desembaraco{}; // customs clearance place
    double Quantidade_Exportada = 0.0; // exported quantity
    std::string CNPJ_Adquirente{}; // acquirer's CNPJ in an import on behalf of another
    std::string EAN_Trib_NFe{}; // GTIN of the taxable unit
    double Rateamento_Frete = 0.0; // item's share of the freight
    std::string CST{}; // ICMS CST or CSOSN, origin digit first
    double Valor_Desconto_DI = 0.0; // discount of the import addition
    std::optional<TVeiculoNovoClass> VeiculoNovo{}; // new-vehicle data
    std::string Numero_Pedido{}; // buyer's order number
    std::string Numero_Item_Pedido{}; // item number in the buyer's order
    double Valor_KG_GLP = 0.0; // LPG value per kilogram
    double Percentual_GLP_GN_Nacional = 0.0; // share of national natural gas in the LPG
    std::string Descricao_ANP{}; // fuel-agency description
    double Percentual_GLP_Petroleo = 0.0; // share of petroleum-derived LPG
    double Percentual_GLP_GN_Importado = 0.0; // share of imported natural gas in the LPG
    double Valor_ICMS = 0.0; // ICMS amount
    std::string Motivo_Desoneracao{}; // motive of the ICMS relief the state grants ("" none)
    bool Deduz_Desoneracao = false; // the relief comes off the note's total
    double Valor_ICMS_Desonerado = 0.0; // ICMS relieved (computed)
    double Valor_FCP = 0.0; // FCP amount
    double ICMS_ST_Obs = 0.0; // ICMS-ST withheld earlier, amount
    double ICMS_Obs = 0.0; // ICMS of the substitute, amount
    double ICMS = 0.0; // ICMS rate, percent
    double ICMS_Efetivo = 0.0; // effective ICMS rate
    double Valor_ICMS_ST = 0.0; // ICMS-ST amount
    double Aliq_FCP_ST_Obs = 0.0; // FCP-ST rate withheld earlier
    double MVA = 0.0; // added-value margin, percent
    double FCP_ST_Obs = 0.0; // FCP-ST withheld earlier, amount
    double FCP = 0.0; // FCP rate, percent
    double Valor_Base_ICMS = 0.0; // ICMS base
    double Valor_FCP_ST = 0.0; // FCP-ST amount
    double Valor_Base_FCP = 0.0; // FCP base
    double Aliquota_ICMS_ST_Obs = 0.0; // ICMS-ST rate withheld earlier
    double ICMS_ST = 0.0; // ICMS-ST rate, percent
    double Reducao_Base = 0.0; // ICMS base reduction in percent on entry; the reduction amount on exit
    double Reducao_Base_ST = 0.0; // ICMS-ST base reduction, percent
    double Valor_Desoneracao_ICMS = 0.0; // relieved ICMS amount
    double FCP_ST = 0.0; // FCP-ST rate, percent
    double Valor_Base_ICMS_ST = 0.0; // ICMS-ST base
    double Diferimento_ICMS = 0.0; // ICMS deferral, percent
    std::string Motivo_Desoneracao_ICMS{}; // ICMS relief reason
    double Valor_Base_FCP_ST = 0.0; // FCP-ST base
    double Valor_Base_ICMS_ST_Obs = 0.0; // base of the ICMS-ST withheld earlier
    double Valor_Base_FCP_ST_Obs = 0.0; // base of the FCP-ST withheld earlier
    double Valor_Base_IPI = 0.0; // IPI base
    std::string IPI{}; // IPI rate written as text; "*" when the per-unit amount applies
    std::string CST_PIS{}; // PIS CST
    std::string CST_COFINS{}; // COFINS CST
    double Valor_Base_II = 0.0; // import-duty base
    double Valor_IOF = 0.0; // IOF amount of an import
    std::string CST_IPI{}; // IPI CST
    double Despesas_Aduaneiras = 0.0; // customs expenses of an import
    std::string Codigo_IPI{}; // IPI framing code
    double Valor_II = 0.0; // import-duty amount
    double Valor_IPI = 0.0; // IPI amount
    double Valor_Base_PIS_COFINS = 0.0; // PIS/COFINS base
    std::optional<TPartilhaICMSClass> PartilhaICMS{}; // interstate ICMS sharing of the item
    std::string Descricao_Extra{}; // extra description
    double Aliquota_FEM = 0.0; // FEM rate; also records the rate reached once the FEM share was added
    bool Calcular_FEM = false; // the item computes FEM
    double Rateamento_Despesas_Acessorias = 0.0; // item's share of other expenses
    double IPI_Por_Unidade = 0.0; // IPI amount per unit
    double Valor_ICMS_ST_Pauta = 0.0; // fixed ICMS-ST amount per unit
    double Valor_Base_ICMS_ST_Pauta = 0.0; // fixed ICMS-ST base per unit
    std::string CST_SINTEGRA{}; // CST used in the Sintegra file
    bool Servico = false; // the item is a service
    std::string BaseCreditoPisCofins{}; // PIS/COFINS credit base code
    std::string Cod_Cta{}; // accounting account code
    std::string NaturezaReceita{}; // revenue nature code
    std::string CodReceitaPis{}; // PIS revenue code
    std::string CodReceitaCofins{}; // COFINS revenue code
    double PrecoSugerido = 0.0; // suggested consumer price per unit (ICMS-ST base)
    std::string Forcar_Valor{}; // forced-value flag, as text
    double Valor_Base_ISS = 0.0; // ISS base
    double ISS = 0.0; // ISS rate, percent
    double Valor_ISS = 0.0; // ISS amount
    double Valor_Base_INSS = 0.0; // INSS base
    double INSS = 0.0; // INSS rate, percent
    double Valor_INSS = 0.0; // INSS amount
    double Valor_Base_IR = 0.0; // IR base
    double IR = 0.0; // IR rate, percent
    double Valor_IR = 0.0; // IR amount
    double Valor_Base_CSLL = 0.0; // CSLL base
    double CSLL = 0.0; // CSLL rate, percent
    double Valor_CSLL = 0.0; // CSLL amount
    Currency Quantidade_MonoRet{}; // quantity subject to single-phase IBS/CBS retained earlier
    Currency Valor_IBS_MonoRet{}; // single-phase IBS retained earlier, amount
    Currency Valor_CBS_MonoRet{}; // single-phase CBS retained earlier, amount
    double ValorUnit_IBS_MonoRet = 0.0; // single-phase IBS retained earlier, per unit
    double ValorUnit_CBS_MonoRet = 0.0; // single-phase CBS retained earlier, per unit
    std::string ClassTrib{}; // IBS/CBS tax classification code
    Currency Valor_Base_IBS_CBS{}; // IBS/CBS base
    Currency AliquotaIBS_Estado{}; // state IBS rate, percent
    Currency ReducaoBaseIBS_Estado{}; // state IBS base reduction, percent
    Currency DiferimentoIBS_Estado{}; // state IBS deferral, percent
    Currency Valor_IBS_Estado{}; // state IBS amount
    Currency AliquotaIBS_Municipio{}; // municipal IBS rate, percent
    Currency ReducaoBaseIBS_Municipio{}; // municipal IBS base reduction, percent
    Currency DiferimentoIBS_Municipio{}; // municipal IBS deferral, percent
    Currency Valor_IBS_Municipio{}; // municipal IBS amount
    Currency Aliquota_CBS{}; // CBS rate, percent
    Currency ReducaoBase_CBS{}; // CBS base reduction, percent
    Currency Diferimento_CBS{}; // CBS deferral, percent
    Currency Valor_CBS{}; // CBS amount
    std::string Cst_IS{}; // selective-tax (IS) CST
    Currency Aliquota_IS{}; // IS rate, percent
    Currency Valor_IS{}; // IS amount
    std::string cIndOp{}; // operation indicator code of the IBS/CBS

    // What the engine changed on this item in its last run, so that a new run starts
    // from the same inputs (see TDadosNF). Not a document field.
    TMemoriaCalculoItem MemoriaCalculo{};
};

// One payment entry of the note.
class TPagarReceberClass {
public:
    double Valor = 0.0; // amount of the installment less its discount
    double Troco = 0.0; // change
    std::string Forma_Pagto_NFe{}; // NF-e payment-form code
    std::string Tipo_Integracao_Cartao{}; // card integration type
    std::string Bandeira_Operadora_Cartao{}; // card brand
    std::string Codigo_Autorizacao_Cartao{}; // card authorisation code
    TDateTime Vencimento = 0.0; // due date
    std::string CNPJ_Credenciadora_Cartao{}; // card acquirer's CNPJ
    int32_t Parcela = 0; // installment number
    std::string Tipo_Documento{}; // description of the document type
    std::string Codigo_Credenciadora_Cartao{}; // card acquirer code
};

// A party authorised to obtain the XML.
class TAutorizacaoXMLClass {
public:
    std::string CNPJ{}; // authorised party's CNPJ
    std::string CPF{}; // authorised party's CPF
    std::string Nome{}; // authorised party's name
};

// The note header, owning its items, payment entries and XML authorisations.
class TNotaFiscalClass {
public:
    std::string Chave_Eletronica{}; // access key of the document
    std::string Entrada_ou_Saida{}; // "Entrada" or "Saida": direction of the note
    std::string Serie{}; // series
    std::string Modelo{}; // document model ("55", "65", ...)
    int32_t Numero_Nota = 0; // document number
    std::string Chave_NF_Complementar{}; // access key of the note that this one complements
    double Aliquota_Aproveitamento_Simples = 0.0; // ICMS credit rate of a Simples Nacional issuer, in percent
    TDateTime Emissao = 0.0; // issue date; its year selects the IBS/CBS rules
    bool Contingencia_Ativa = false; // issued in contingency
    std::string Codigo_UF_Emitente{}; // issuer's state code
    int32_t Tipo_Contingencia = 0; // contingency type
    int32_t Referencia = 0; // reference of the commercial record
    bool IsEmitente = false; // the own company is the issuer
    std::string CNPJ_Emitente{}; // issuer's CNPJ or CPF
    std::string Chave_Eletronica_Adicional{}; // additional access key
    std::string Operacao{}; // operation (CFOP) text of the note; its first character gives the direction
    TDateTime Data_Saida = 0.0; // exit date
    std::string Codigo_Empresa{}; // company code
    std::string UF_Destinatario{}; // recipient's state
    std::string Codigo_Municipio_Destinatario{}; // recipient's municipality code
    std::string UF_Emitente{}; // issuer's state
    std::string Codigo_Municipio_Emitente{}; // issuer's municipality code
    bool Is_Danfe_Retrato = false; // DANFE printed in portrait
    std::string Ambiente{}; // environment (production or homologation)
    std::string Presenca_Consumidor{}; // buyer-presence indicator
    bool Is_NF_Devolucao = false; // the note is a return
    std::string Tipo_Consumidor{}; // consumer type; first character "0" normal, "1" final consumer
    std::string Versao_Sistema{}; // name of the issuing edition
    std::string Data_Entrada_Contingencia{}; // moment of entry into contingency, as text
    std::vector<TItensNotaFiscalClass> Itens{}; // the items
    std::string Chave_Devolucao{}; // access key of the returned note (digits only)
    std::string Razao_Social_Emitente{}; // issuer's company name
    std::string CNPJ_Devolucao{}; // CNPJ of the returned note's counterpart
    std::string Estacao_Tef{}; // card-terminal station
    std::string Codigo_UF_Devolucao{}; // state code of the returned note
    std::string COO{}; // fiscal-coupon operation counter
    std::string CPF_Devolucao{}; // CPF of the returned note's counterpart
    std::string Estacao_Tef_Devolucao{}; // card-terminal station of the returned coupon
    int32_t Serie_Devolucao = 0; // series of the returned note
    std::string Modelo_Devolucao{}; // model of the returned note
    std::string COO_Devolucao{}; // operation counter of the returned coupon
    std::string IE_Devolucao{}; // state registration of the returned note's counterpart
    int32_t Numero_Nota_Devolucao = 0; // number of the returned note
    TDateTime Emissao_Devolucao = 0.0; // issue date of the returned note
    std::string Endereco_Emitente{}; // issuer's street
    std::string Bairro_Emitente{}; // issuer's district
    std::string CEP_Emitente{}; // issuer's postal code
    std::string Numero_Emitente{}; // issuer's street number
    std::string Municipio_Emitente{}; // issuer's municipality
    std::string Complemento_Emitente{}; // issuer's address complement
    std::string Telefone_Emitente{}; // issuer's phone
    std::string IE_Emitente{}; // issuer's state registration
    std::string Substituto_Tributario{}; // state registration as tax substitute
    std::string Codigo_UF_Destinatario{}; // recipient's state code
    std::string CEP_Destinatario{}; // recipient's postal code
    std::string Numero_Destinatario{}; // recipient's street number
    std::string IE_Destinatario{}; // recipient's state registration
    std::string Municipio_Destinatario{}; // recipient's municipality
    std::string Complemento_Destinatario{}; // recipient's address complement
    std::string Endereco_Destinatario{}; // recipient's street
    std::string Telefone_Destinatario{}; // recipient's phone
    std::string Documento_Estrangeiro_Destinatario{}; // foreign recipient's document
    std::string CNPJ_Destinatario{}; // recipient's CNPJ
    std::string Bairro_Destinatario{}; // recipient's district
    std::string Razao_Social_Destinatario{}; // recipient's name
    std::string CPF_Destinatario{}; // recipient's CPF
    std::string Codigo_Pais_Destinatario{}; // recipient's country code
    std::string Pais_Destinatario{}; // recipient's country name
    std::string email_Destinatario{}; // recipient's e-mail address
    std::vector<TAutorizacaoXMLClass> AutorizacaoXML{}; // parties authorised to obtain the XML
    double Valor_Total_NF = 0.0; // note total
    std::string Volumes_Especie{}; // kind of packages
    std::string Placa_Veiculo{}; // vehicle plate
    std::string Endereco_Transporte{}; // carrier's address
    std::string Volumes_Peso_Liquido{}; // net weight, as text
    std::string Operacao_Frete{}; // freight operation
    std::string Volumes_Numero{}; // package numbering
    std::string Razao_Social_Transporte{}; // carrier's name
    std::string UF_Transporte{}; // carrier's state
    std::string Volumes_Peso_Bruto{}; // gross weight, as text
    std::string UF_Veiculo{}; // vehicle's state
    std::string Volumes_Quantidade{}; // number of packages, as text
    std::string Volumes_Marca{}; // package brand
    std::string IE_Transporte{}; // carrier's state registration
    std::string Frete_Por_Conta_De{}; // freight responsibility code
    std::string Codigo_Municipio_Transporte{}; // carrier's municipality code
    std::string Municipio_Transporte{}; // carrier's municipality
    std::string CNPJ_Veiculo{}; // CNPJ of the vehicle's owner
    std::string CPF_Veiculo{}; // CPF of the vehicle's owner
    double ICMS_Frete = 0.0; // ICMS rate on the freight
    double Valor_Frete_Sem_ICMS = 0.0; // freight value without ICMS
    double Valor_Frete_Com_ICMS = 0.0; // freight value with ICMS
    double Valor_Frete = 0.0; // freight value
    std::vector<TPagarReceberClass> PagarReceber{}; // payment entries
    std::string Informacoes_Fiscais{}; // information of fiscal interest, text
    std::string Informacoes_Complementares{}; // complementary information, text
    std::string Nota_Empenho{}; // commitment note of a public purchase
    std::string Estado_Embarque_Exportacao{}; // state of export shipment
    std::string Local_Embarque_Exportacao{}; // place of export shipment
    std::string Local_Despacho_Exportacao{}; // place of export dispatch
    double Aliquota_Soma_FEM = 0.0; // percentage added to the ICMS or ICMS-ST rate of items that compute FEM
    std::string Simples_Nacional_Emitente{}; // "Sim" when the issuer is under Simples Nacional
    std::string Simples_Nacional_Destinatario{}; // "Sim" when the recipient is under Simples Nacional
    double Valor_Total_Desconto_DI = 0.0; // total discount of the import declaration
    double Valor_Total_Base_IPI = 0.0; // total IPI base
    double Valor_Total_ICMS = 0.0; // total ICMS
    double Valor_Total_ICMS_Desonerado = 0.0; // total ICMS relieved (computed)
    double Valor_Total_ICMS_ST = 0.0; // total ICMS-ST
    double Valor_Total_PIS = 0.0; // total PIS
    double Valor_Total_Base_ICMS = 0.0; // total ICMS base
    double Valor_Total_COFINS = 0.0; // total COFINS
    double Valor_Total_FCP_ST = 0.0; // total FCP-ST
    double Valor_Total_Produtos = 0.0; // total of products before discounts
    double Valor_Total_Base_ICMS_ST = 0.0; // total ICMS-ST base
    double Valor_Total_IPI = 0.0; // total IPI
    double Valor_Total_Base_FCP_ST = 0.0; // total FCP-ST base
    bool Cancelada = false; // cancelled or voided
    double Valor_Seguro = 0.0; // insurance value
    std::string Status_NFe{}; // status code of the document, as text
    double Valor_Despesas_Acessorias = 0.0; // other expenses
    int32_t SubSerie = 0; // sub-series
    std::string Motivo_Cancelamento{}; // cancellation reason
    std::string Protocolo_NFe{}; // authorisation protocol
    std::string qrCode{}; // NFC-e QR-code text
    std::string WebConsulta{}; // consultation address of the NFC-e
    std::string IdentificadorCSC{}; // identifier of the NFC-e security code
    std::string CSC{}; // NFC-e security code
    std::string Intermediador{}; // "Sim" when the sale went through an intermediary platform, else "Não"
    std::string CNPJ_Intermediador{}; // intermediary's CNPJ
    std::string Identificador_Intermediador{}; // buyer's identifier at the intermediary
    std::string Simples_Nacional_Emitente_Sublimite{}; // "Sim" when the issuer's regime is above the Simples Nacional sub-limit, else "Não"
    std::string idCSRT{}; // identifier of the technical-responsible security code
    std::string codCSRT{}; // technical-responsible security code
    bool isCSRT = false; // the technical-responsible security code is used
    std::string Correcao{}; // correction-letter text
    int32_t nEvento = 0; // event sequence number
    int32_t RefCartaCorrecao = 0; // reference of the correction-letter record
    double Valor_Total_Desconto = 0.0; // total discount
    std::string Codigo_Intermediador{}; // intermediary code
    std::string BaseCreditoPisCofins{}; // PIS/COFINS credit base code
    std::string Cod_Cta{}; // accounting account code
    std::string Codigo_Consumo{}; // consumption class of a utility note
    std::string Tipo_Ligacao{}; // connection type of a utility note
    std::string Grupo_Tensao{}; // voltage group of a utility note
    std::string CST_Servico{}; // ICMS CST of a service note
    double Aliquota_ICMS_Servico = 0.0; // ICMS rate of a service note
    std::string CST_PIS_Servico{}; // PIS CST of a service note
    std::string CST_COFINS_Servico{}; // COFINS CST of a service note
    double Aliquota_PIS_Servico = 0.0; // PIS rate of a service note
    double Aliquota_COFINS_Servico = 0.0; // COFINS rate of a service note
    double Valor_Total_Base_PIS_COFINS = 0.0; // total PIS/COFINS base
    std::string CodMunicInicial{}; // municipality where a transport service starts
    std::string CodMunicFinal{}; // municipality where a transport service ends
    std::string CSTIcmsFrete{}; // ICMS CST of the freight
    Currency BaseCalculoIcmsFrete{}; // ICMS base of the freight
    Currency AliqIcmsFrete{}; // ICMS rate of the freight
    Currency ValorIcmsFrete{}; // ICMS of the freight
    std::string ReterIss{}; // "Sim" when ISS, INSS, IR and CSLL are withheld
    std::string ReterPisCofins{}; // "Sim" when PIS and COFINS are withheld
    double Valor_Total_Base_ISS = 0.0; // total ISS base
    double Valor_Total_ISS = 0.0; // total ISS
    double Valor_Total_Base_INSS = 0.0; // total INSS base
    double Valor_Total_INSS = 0.0; // total INSS
    double Valor_Total_Base_IR = 0.0; // total IR base
    double Valor_Total_IR = 0.0; // total IR
    double Valor_Total_Base_CSLL = 0.0; // total CSLL base
    double Valor_Total_CSLL = 0.0; // total CSLL
    double Aliq_INSS = 0.0; // INSS rate of the note
    double Aliq_IR = 0.0; // IR rate of the note
    double Aliq_CSLL = 0.0; // CSLL rate of the note
    bool IsIncluirDespesaIcms = true; // insurance and other expenses enter the ICMS base (the law's rule)
    double Valor_Total_Base_IBS_CBS = 0.0; // total IBS/CBS base
    double Valor_Total_IBS_Estado = 0.0; // total state IBS
    double Valor_Total_IBS_Municipio = 0.0; // total municipal IBS
    double Valor_Total_CBS = 0.0; // total CBS
    double Valor_Total_IS = 0.0; // total selective tax (IS)
};
