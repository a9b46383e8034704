// What the quote and purchase-order screens decide without showing anything: the texts that
// refuse an edit, a save or a delete, the list filters, the report of a printout, who may
// execute a purchase order, whether an executed one may be recovered, and the installment rows
// a save sends (built as copies: the rows on screen keep the amounts the user sees, so a save
// that fails can be retried).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"
#include "datetime.h"
#include "uCalculoDocumento.h"

namespace qv::documento {

// ---- edit, save and delete ----
// The message refusing to open a document for editing or viewing (empty: allowed).
std::string ValidarAlteracao(TTipoDocumento tipo, bool isAlteracao, const std::string& Executado, Currency Valor,
                             const std::string& Modelo);
// The message refusing a save (empty: allowed).
std::string ValidarGravacao(TTipoDocumento tipo, Currency Total, Currency SubTotal);
// The message refusing a delete ("Alerta#..."; empty: allowed).
std::string ValidarExclusao(TTipoDocumento tipo, const std::string& Executado, Currency Valor, const std::string& Modelo);

// The server field of a list filter.
std::string RetornarFiltroTabela(TTipoDocumento tipo, const std::string& filtro, const std::string& tipoFiltro);

// The lateral summary: reference, issue date and salesperson (buyer) lines.
struct TResumoLateral {
    std::string Referencia, Data, Vendedor;
};
TResumoLateral ResumoLateral(TTipoDocumento tipo, std::int32_t ParcelaRef, const std::string& dataEmissao,
                             const std::string& vendedor);

// The list's colour of ValorTotal (opaque RGB): green on a quote unless its kind is "D", red on a
// purchase order.
std::uint32_t CorValorTotal(TTipoDocumento tipo, const std::string& TipoDocumento);
// The list's font size of Executado: 20 points for "Sim", 10 otherwise.
int TamanhoFonteExecutado(const std::string& Executado);

// ---- printing ----
struct TEscolhaRelatorio {
    std::string Recusa;           // "Alerta#..." when the row cannot be printed
    std::string Nome;             // report name looked up among the company's own reports
    std::int32_t Numero = 0;      // built-in report number
    std::string Tabela;           // table of the request's filter
    std::string TextoEspera;      // busy overlay text
};
// NumeroParcela, kind and model of the chosen row; TipoImpressaoOrcamento of the settings.
TEscolhaRelatorio EscolherRelatorio(TTipoDocumento tipo, std::int32_t NumeroParcela, const std::string& Tipo,
                                    const std::string& Modelo, const std::string& TipoImpressaoOrcamento);
// A prepared report (Fr3) is asked for when the settings do not show orders as PDF, except on a
// purchase order whose printout is to be mailed; its fetch number is the report's + 7000000.
struct TFormatoRelatorio {
    bool Fr3 = false;
    std::int32_t NumeroResgate = 0;
};
TFormatoRelatorio FormatoRelatorio(TTipoDocumento tipo, std::int32_t numeroRelatorio, bool VisualizarPedidoPdf,
                                   const std::string& emailPendente);

// ---- purchase-order execution and recovery ----
// The refusal of an execution ("Alerta#<text>" parts as (message, argument)); empty: allowed.
std::string ValidarExecucaoOrdemCompra(bool Administrador, double LimiteOrdemCompra, Currency Total,
                                       const std::string& Executado);
// A record made from the order, as the recovery reads it.
struct TRegistroVinculado {
    std::string Executado;
    std::int32_t NotaFiscal_Ref = 0;
};
// The refusal of a recovery once the records were read; empty: allowed.
std::string ValidarRecuperacaoOrdemCompra(const std::vector<TRegistroVinculado>& registros);

// ---- the installments a save sends ----
// The header values copied into every installment.
struct TCabecalhoDocumento {
    TDateTime DataEmissao = 0, DataPrevisaoEntrega = 0;
    std::string Descricao, Documento, StrJuros, StrDesconto, Obs;
    std::int32_t Vendedor_Ref = 0, Transportadora_Ref = 0, Banco_Ref = 0, TabelaProduto_Ref = 0, FreteTipo_Ref = 0,
                 PlanoContas_Ref = 0;
};
// One installment row as the tab holds it (Valor is the full installment amount).
struct TParcelaTela {
    std::int32_t Referencia = 0, Parcela_Ref = 0, NumeroParcela = 0, Prazo = 0;
    Currency ValorOriginal, Valor, Juros, Desconto, Frete, Despesa, ValorTotal;
    std::string StrJuros, StrDesconto, Tipo, Modelo, Executado, Origem;
    std::int32_t TipoDocumento_Ref = 0, Banco_Ref = 0, PlanoContas_Ref = 0;
    std::string TipoDocumento_Desc, Banco_Desc, PlanoContas_Desc;
    TDateTime Vencimento = 0;
};

// Fills a record object of the document from a row and the header; the row is not changed.
template <class Parcela>
void PreencherParcela(TTipoDocumento tipo, const TParcelaTela& linha, const TCabecalhoDocumento& cab,
                      std::int32_t Empresa_Ref, std::int32_t Usuario_Ref, Parcela& p, std::string& Tipo,
                      std::string& Modelo)
{
    const bool compra = tipo == TTipoDocumento::OrdemCompra;
    p.Referencia = linha.Referencia;
    p.Parcela_Ref = linha.Parcela_Ref;
    p.NumeroParcela = linha.NumeroParcela;
    p.ValorOriginal = linha.ValorOriginal;
    p.Valor = ValorParcelaGravacao(linha.Valor, linha.Desconto, linha.Juros, linha.Frete, linha.Despesa);
    p.Juros = linha.Juros;
    p.Desconto = linha.Desconto;
    p.Frete = linha.Frete;
    p.Despesa = linha.Despesa;
    p.ValorTotal = linha.ValorTotal;
    p.Prazo = linha.Prazo;
    p.Vencimento = linha.Vencimento;
    p.Executado = linha.Executado;
    p.TipoDocumento_Ref = linha.TipoDocumento_Ref;
    p.TipoDocumento_Desc = linha.TipoDocumento_Desc;
    p.Banco_Desc = linha.Banco_Desc;
    p.PlanoContas_Desc = linha.PlanoContas_Desc;
    p.DataCadastro = cab.DataEmissao;
    p.DataPrevisaoEntrega = cab.DataPrevisaoEntrega;
    p.Descricao = cab.Descricao;
    p.Documento = cab.Documento;
    Tipo = linha.Tipo.empty() ? (compra ? "D" : "C") : linha.Tipo;
    Modelo = linha.Modelo.empty() ? "IT" : linha.Modelo;
    p.Empresa_Ref = Empresa_Ref;
    p.Vendedor_Ref = cab.Vendedor_Ref;
    p.StrJuros = cab.StrJuros;
    p.StrDesconto = cab.StrDesconto;
    p.Transportadora_Ref = cab.Transportadora_Ref;
    p.Obs = cab.Obs;
    p.Banco_Ref = Tipo == "D" ? cab.Banco_Ref : linha.Banco_Ref;
    p.PlanoContas_Ref = Tipo == "D" ? cab.PlanoContas_Ref : linha.PlanoContas_Ref;
    p.TabelaProduto_Ref = cab.TabelaProduto_Ref;
    p.FreteTipo_Ref = cab.FreteTipo_Ref;
    p.Usuario_Ref = Usuario_Ref;
    p.Origem = linha.Origem;
}

} // namespace qv::documento

namespace qv::documento {

// ---- purchase suggestion ----
// One product of the supplier below its minimum, and what to order of it.
struct TLinhaSugestao {
    std::int32_t Referencia = 0;
    std::string Descricao;
    double Estoque_Minimo = 0, Estoque = 0;
    Currency Custo;
    double QuantidadePedido = 0;   // starts at minimum - stock
    Currency ValorTotal;           // Custo x QuantidadePedido
};
// A row of the supplier's products; products without a description are left out.
void AdicionarSugestao(std::vector<TLinhaSugestao>& linhas, std::int32_t Referencia, const std::string& Descricao,
                       double Estoque_Minimo, double Estoque, Currency Custo);
// Retypes a row's quantity; false (row unchanged) for a text that is not a number.
bool AlterarQuantidadeSugestao(TLinhaSugestao& linha, const std::string& texto);
Currency TotalSugestao(const std::vector<TLinhaSugestao>& linhas);

} // namespace qv::documento
