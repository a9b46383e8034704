// The checks that refuse an edit, a save or a deletion of a commercial record, with their exact
// texts. The reads the checks need are asked through callbacks, run only when their group is
// reached; a read that fails answers TLeitura::Falhou and refuses what was asked (a record is
// never opened or deleted on a guess).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "classRegistroCompleto.h"
#include "currency.h"

namespace qv::registro {

enum class TLeitura { Nao, Sim, Falhou };

// The list row being edited, viewed or deleted.
struct TLinhaRegistro {
    std::int32_t Referencia = 0;
    std::int32_t Parcela_Ref = 0;
    std::int32_t NumeroParcela = 0;
    std::string TipoRegistro, ModeloRegistro, Executado, BoletoGerado, asaas_InvoiceUrl, Origem;
    std::int32_t Integracao_Ref = 0, OrdemCompra_Ref = 0, Orcamento_Ref = 0, VinculadoRegistro_Ref = 0;
    std::int32_t notaFiscal_Ref = 0, Transportadora_Ref = 0;
    std::string notaFiscal_Status;
    Currency Valor, Frete;
};

struct TLeiturasAlteracao {
    // An item of the record with Quantidade_Entregue above 0.
    std::function<TLeitura()> ItemEntregue;
    // A delivery-order item linked to the record.
    std::function<TLeitura()> OrdemEntregaVinculada;
    // An installment of the group with Executado "Sim".
    std::function<TLeitura()> ParcelaExecutada;
};

// The edit check: (true, false) before an edit, (false, true) before a deletion, (false, false)
// before a view. `abaNotaVisivel`: an invoice is being prepared.
std::string ValidarAlteracao(const TLinhaRegistro& linha, bool isAlteracao, bool isExclusao, bool abaNotaVisivel,
                             const TLeiturasAlteracao& leituras);

// Header-tab extra charges: a company reference and a value.
struct TCobrancaAdicional {
    std::int32_t Empresa_Ref = 0;
    Currency Valor;
};

struct TEntradaGravacao {
    bool CalculandoNFe55 = false;
    bool CalculoNFe55Falhou = false;
    bool AbaNotaVisivel = false;
    std::string ModeloNF;
    std::function<std::string()> ValidarItensNFe55;   // the item check of an NF-e 55
    Currency Total, SubTotal;
    std::string ModeloRegistro, TipoRegistro;
    double QuantidadeTotal = 0;
    bool NotaReferenciadaVisivel = false;
    std::int32_t NotaReferenciada = 0;
    Currency LimiteCredito;
    // The customer's used credit; nothing when it could not be read.
    std::function<std::optional<Currency>()> CreditoUtilizado;
    Currency ValorInicialRegistroAtual;
    std::string StatusEmpresa;
    TCobrancaAdicional Sacaria, Descarga, Balanca;
};
// The save check; empty when the save may go on.
std::string ValidarGravacao(const TEntradaGravacao& e);

// One item line as the NF-e 55 item check reads it.
struct TItemNFe55 {
    std::int32_t Produto_Ref = 0;
    std::string Status, Operacao, Cst_Pis, Cst_Cofins;
    double Quantidade = 0;
};
std::string ValidarItensNFe55(const std::vector<TItemNFe55>& itens, bool complementar);

struct TLeiturasExclusao {
    std::function<TLeitura()> ParcelaExecutada;        // an installment of the group executed
    std::function<TLeitura()> BoletoVinculado;         // a slip in a remittance
    std::function<TLeitura()> VinculadoExecutado;      // a record linked to this one executed
};
struct TResultadoExclusao {
    std::string Mensagem;                  // "Alerta#..." refusing the deletion
    std::vector<std::string> Perguntas;    // "Confirma#..." to answer yes, in order
};
TResultadoExclusao ValidarExclusao(const TLinhaRegistro& linha, const TLeiturasExclusao& leituras);

// A bank slip counts as linked when it belongs to the installment and it is in a charge
// remittance that was not cancelled.
bool BoletoConta(std::int32_t registroRefBoleto, std::int32_t referenciaParcela, std::int32_t numeroRemessaCancelamento,
                 std::int32_t numeroRemessaCobranca);

// The internal transfer between stock locations: the single installment completed as the
// outgoing half at `origem` and a copy as the incoming half at `destino`. Throws
// std::invalid_argument with the user's text when the record has not exactly one installment or
// the two locations are equal.
void MontarTransferenciaInterna(TClassRegistroCompleto& registro, std::int32_t origem, std::int32_t destino);

} // namespace qv::registro
