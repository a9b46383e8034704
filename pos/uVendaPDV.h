// The money and the rules of a point-of-sale sale that need no screen: its totals (kept in whole
// cents, so that a total is compared with the total shown as money and never through a text),
// the apportioning of discount, freight and expenses over the items before a save, and the
// checks a stored sale passes before the sale screen takes it over.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "classRegistro.h"
#include "classRegistroItem.h"
#include "currency.h"
#include "uRateioRegistro.h"
#include "uTotalRegistro.h"
#include "uVerificacaoRegistro.h"

namespace qv::pdv {

// ---- totals ----
struct TEntradaTotaisVenda {
    Currency Produtos;             // the items' running total ("Sub Total")
    Currency Desconto;
    Currency DescontoFinanceiro;
    Currency Juros;
    Currency Frete;
    Currency Despesas;
    Currency TotalExibido;         // the total the screen shows now (whole cents)
    bool IsReorganizar = false;
    bool IsReorganizarAlterarValor = false;
};

// A sale carries no invoice: Total = Produtos - (Desconto + DescontoFinanceiro) + Juros + Frete
// + Despesas, rounded to whole cents; ReorganizarParcelas tells whether the installments must
// be split again (changed total with either flag, or IsReorganizar).
qv::registro::TResultadoTotalRegistro CalcularTotaisVenda(const TEntradaTotaisVenda& e);

// ---- apportioning before the save ----
inline constexpr const char* kMsgDescontoMaior = "Desconto maior que o valor dos produtos.";

// Spreads the installments' discount, freight and expenses over the items. False (with
// kMsgDescontoMaior in Erro) when something could not be placed: the save must not go on.
bool RatearVendaPDV(const TListaObjetos<TClassRegistro>& parcelas, TListaObjetos<TClassRegistroItem>& itens,
                    std::string& Erro);

// ---- stored-sale import ----
inline constexpr const char* kMsgEmUso = "Registro não pode ser importado. Sendo utilizado por outro usuário.";
inline constexpr const char* kMsgTransferencia =
    "Fechamento de conta nao pode ser importado pelo PDV. Utilize a tela de registros do Talvora.";
inline constexpr const char* kMsgExecutada =
    "Para importar pedido não podem haver parcelas executadas. Recupere todas as parcelas para importar o pedido.";
inline constexpr const char* kMsgNotaVinculada = "Pedido com NF vinculada. Não pode ser importado.";
inline constexpr const char* kMsgServidorIndisponivel = "Servidor indisponível. Importação não permitida.";
// The sale was saved but its order printout failed (<S1> the cause).
inline constexpr const char* kMsgPedidoNaoImpresso = "A venda foi gravada, mas o pedido não foi impresso: <S1>.";
// A panel of the sale (<S1>: "os itens", "as parcelas"...) that could not be read; <S2> the cause.
inline constexpr const char* kMsgParteNaoCarregada =
    "Não foi possível carregar <S1> da venda: <S2>. Confira a venda antes de gravar.";
// A picked sale whose installments or items could not be read: nothing of it stays on screen.
inline constexpr const char* kMsgImportacaoIncompleta =
    "Não foi possível ler a venda inteira (parcelas, itens ou centros de custo): ela não foi importada. Tente importar novamente.";

// An installment row of the stored sale as the lock read returns it.
struct TParcelaImportada {
    std::int32_t Referencia = 0;
    std::string Origem;
    std::string Executado;
    std::int32_t NotaFiscal_Ref = 0;
};

// "Transferencia" after trimming, letter case ignored: an account closing.
bool OrigemTransferencia(const std::string& Origem);
// The record to load: its installment order (Parcela_Ref), or the row itself when that is 0.
std::int32_t ReferenciaImportacao(std::int32_t Parcela_Ref, std::int32_t Referencia);
// The first failing check's text, empty when the rows may be imported (no rows: in use).
std::string VerificarImportacaoVenda(const std::vector<TParcelaImportada>& linhas);

// The pick list's field for a server filter name and its field type.
std::string CampoFiltroConsultaRegistro(const std::string& Filtro, const std::string& TipoCampo);

// ---- the checks before a save ----
inline constexpr const char* kMsgCreditoSemServidor = "Crédito do cliente não pode ser verificado sem o servidor.";
inline constexpr const char* kMsgImportadaSemServidor =
    "Venda importada do servidor não pode ser gravada sem o servidor. A venda continua na tela.";

// The sale's checks in their order (zero total, zero sub total, the customer's credit, which
// replaces an earlier message, an inactive customer, the charges paid to other companies);
// empty when the sale may be saved. `Servidor` answers whether the server answers now: it is
// asked only when the credit could not be read, and then a customer with a credit limit is
// refused with kMsgCreditoSemServidor (the credit is never counted as 0).
std::string ValidarVendaPDV(const qv::registro::TEntradaGravacao& e, const std::function<bool()>& Servidor);

// A charge input of the header's "Adicional" tab: the company typed (any text, trimmed) and the
// value typed (pt-BR; an unreadable value counts as 0).
qv::registro::TCobrancaAdicional CobrancaDigitada(const std::string& Empresa, const std::string& Valor);

} // namespace qv::pdv
