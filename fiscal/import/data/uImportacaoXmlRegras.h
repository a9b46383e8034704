// The rules of a purchase import that need no screen: the text cleaning, what a row shows for
// an NF-e item, the entry CFOP tally, the installments (split and compared in whole cents) and
// the commercial-record aggregate built from the document and what the user set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classRegistroCompleto.h"
#include "currency.h"
#include "datetime.h"
#include "uDocumentoImportacao.h"

namespace importacao {

// The twelve item types, in list order; the entry text is what a product stores as TipoItemSped.
const std::vector<std::string>& TiposItem();
// The index of the entry equal to the text, else 0 (the first entry).
int IndiceTipoItem(const std::string& Texto);

// Runs of blanks collapsed and the text trimmed, the session's text treatment applied, and every
// "\" made "/".
std::string LimparTexto(const std::string& Texto);
// Amount text (two decimals, decimal comma) and plain number text (shortest general form).
std::string TextoValor(double Valor);
std::string TextoNumero(double Valor);
// A number typed or shown in Brazilian form ("1.234,56"); nothing when the text is no number.
std::optional<double> LerNumero(const std::string& Texto);

// What a row shows for an NF-e item when it is loaded.
struct TValoresItem {
    std::string CodigoXml, DescricaoXml, Unidade, Quantidade, QuantXml, ValorUnitario, ValorUnitarioXml, ValorTotal;
    std::string Serie, Fabricacao, Validade, Ncm, Cest, CfopXml;
    std::string CstIcms, ValorIcms, ValorIcmsSt, CstIpi, ValorIpi, CstPis, ValorPis, CstCofins, ValorCofins;
    double Desconto = 0;   // quantity x unit price - total
};
// ComTributacao: the row has a taxation code (the PIS and COFINS fields then start empty and zero).
TValoresItem ValoresItem(const nfe::TDetCollectionItem& Item, bool ComTributacao);
// The ICMS situation a row shows: origin code followed by the CST, or by the CSOSN without a CST.
std::string CstIcmsItem(const nfe::TICMS& Icms);
// The unit price after the quantity changed: (total + discount) / quantity, as plain number text;
// nothing for a quantity that is not above 0.
std::optional<std::string> RecalcularValorUnitario(const std::string& Total, double Desconto, const std::string& Quantidade);

// ---- entry CFOPs
// The CFOP of an entry: the first five characters of the trimmed text ("1.102-1 - Compra" gives "1.102").
std::string CodigoCfop(const std::string& Entrada);
// True when at least two entries share the text's CFOP code (never for a blank code).
bool CfopRepetido(const std::string& Cfop, const std::vector<std::string>& Entradas);
// The text counted most often among the non-blank ones, the first counted on a tie; "" when none.
std::string CfopMaioria(const std::vector<std::string>& Cfops);
// The index of the entry to select for a text: the equal entry, else the first with the same
// first five characters of the trimmed text; -1 when none.
int IndiceCfop(const std::string& Texto, const std::vector<std::string>& Entradas);

// ---- installments
// An installment row as the screen holds it.
struct TLinhaParcela {
    std::string Numero, Vencimento, Valor, FormaPagamento, Conta;
};
struct TParcela {
    int Numero = 0;
    TDateTime Vencimento = 0;
    Currency Valor;
    std::string FormaPagamento, Conta;
};
// The installments a loaded document starts with: its duplicates, else one of the whole document.
std::vector<TParcela> ParcelasIniciais(const TDocumentoImportacao& Documento);
// "Nº Parcelas" as a whole number of at least 1; nothing otherwise.
std::optional<int> LerNumeroParcelas(const std::string& Texto);
// Total split into Quantidade shares rounded to cents (half away from zero); the rest that the
// rounding leaves goes to the first share. Quantidade must be at least 1.
std::vector<Currency> DividirTotal(Currency Total, int Quantidade);
// "Incluir Parcela": Novas rows added after the existing ones (numbers continue, due one month
// apart after the latest existing due date, today without rows, never before 01/01/2000), and
// every amount split again from Total. Novas must be at least 1.
void IncluirParcelas(std::vector<TParcela>& Parcelas, int Novas, Currency Total, const std::string& FormaPagamento,
                     TDateTime Hoje);
// What a loaded NF-e leaves to pay, that its duplicates must add up to: vNF less what its
// payment group says was paid at the act (the payments marked "à vista", indPag 0, by a means
// other than bank slip (15) or "sem pagamento" (90), less the change vTroco) and less the
// bill's discount (cobr/fat vDesc, the bill's net amount being vOrig less vDesc). A CT-e: its
// vTPrest. Never below zero.
Currency ValorAPagar(const TDocumentoImportacao& Documento);
// Why the installments taken from the document's duplicates need the user's look before they
// are booked (empty: they are consistent): the duplicates do not add up to ValorAPagar
// (compared in whole cents), or one falls due before the document's issue date. A document
// without duplicates is not judged here. The text lists the installments and the amounts, in
// the shop's words.
std::string DivergenciaParcelas(const TDocumentoImportacao& Documento);
// The installment rows (their numbers, due dates and amounts as typed) that fall due before the
// issue date Emissao: "A parcela <n> vence em <data>, antes da emissão da nota (<data>)." for
// the first such row; empty when none. A date that cannot be read is left to the save's check.
std::string ParcelaAntesDaEmissao(const std::vector<TLinhaParcela>& Parcelas, TDateTime Emissao);
// The amounts read from their texts add up to Total, compared in whole cents. An amount that is
// no number makes Erro name it.
bool ParcelasConferemTotal(const std::vector<std::string>& Valores, Currency Total, std::string& Erro);
// The reference at the front of an entry "<Referencia> - <Descricao>": the number before its
// first "-"; 0 when there is none.
std::int32_t ReferenciaEntrada(const std::string& Entrada);

// ---- the aggregate
// A row as the screen holds it when saving.
struct TLinhaItem {
    std::string CodigoXml, CodigoSistema, Quantidade, ValorUnitario, Serie, Fabricacao, Validade;
    std::string Cfop, CstIcms, ValorIcms, ValorIcmsSt, CstPis, ValorPis, CstCofins, ValorCofins, TipoItem, Tributacao;
};
// What the screen's header and lists hold when saving.
struct TEstadoImportacao {
    std::string TipoNotaFiscal = "Compra";
    int Movimentacao = 0;                 // 0 stock and finance, 1 stock only, 2 finance only
    std::int32_t EstoqueReferencia = 1;
    std::string EmpresaNF;                // the supplier's reference as text
    TDateTime DataEntrada = 0;
    std::int32_t DevolucaoRef = 0;        // only while the referenced-invoice field is visible
    std::int32_t OrdemCompraRef = 0;
    std::int32_t CfopRef = 0;
    std::string CfopDesc;
    std::vector<std::string> TiposDocumento;   // "<Referencia> - <Descricao>", as listed
    std::vector<std::string> LBanco;           // each document type's bank reference, same order
    std::vector<TLinhaItem> Itens;
    std::vector<TLinhaParcela> Parcelas;
    bool MovimentaFinanceiro() const { return Movimentacao != 1; }
};
// "DV" for "Devolução", "TR" for "Transferência", "IT" otherwise.
std::string ModeloRegistro(const std::string& TipoNotaFiscal);
// The aggregate the import sends: one installment record per installment row, one item record per
// item row (NF-e only) and the invoice record. Throws std::runtime_error naming a field that
// holds no number.
std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto(const TDocumentoImportacao& Documento,
                                                               const TEstadoImportacao& Estado, TDateTime Agora);

} // namespace importacao
