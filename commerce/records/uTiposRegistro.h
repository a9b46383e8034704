// The nine kinds of commercial record and the rules of the record screen that depend only on a
// kind, the session or a list row: how a new record of each kind starts, which movement profile
// it carries, the list's search resource and order fields, which accessory commands the company
// and edition show, row colours, the page totals of ticked rows and what a multi-selection allows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "currency.h"
#include "datetime.h"

namespace qv::registro {

struct TTipoRegistroDef {
    const char* Menu;            // floating-menu entry ("Nova Venda")
    const char* Chave;           // key passed to NovoRegistro ("Venda")
    const char* TipoRegistro;    // "C" or "D"
    const char* ModeloRegistro;  // "IT", "PR", "DV", "TR", "PD"
    const char* Sufixo;          // title suffix beside "Registros"
    bool AbaProdutos;            // the items tab is shown
    const char* MovimentaFinanceiro;
    const char* MovimentaEstoque;
};

// In menu order, bottom to top without "Importar Orçamento".
const std::array<TTipoRegistroDef, 9>& TiposRegistro();
// By key; nullptr for an unknown key.
const TTipoRegistroDef* TipoPorChave(const std::string& chave);
// By the row's pair (TipoRegistro, ModeloRegistro), exact; nullptr for any other pair.
const TTipoRegistroDef* TipoPorPar(const std::string& tipoRegistro, const std::string& modeloRegistro);

// The movement profile (MovimentaFinanceiro, MovimentaEstoque) of a model: "PR" moves money
// only, "IT" both, "DV", "TR" and "PD" stock only; any other model: both.
std::pair<std::string, std::string> PerfilMovimentacao(const std::string& modeloRegistro);

inline constexpr const char* kSufixoTransferenciaInterna = "- Transferencia entre Estoques";

// The list's search resource by the user's Operador_Financeiro.
std::string RecursoBuscaRegistros(const std::string& operadorFinanceiro);

// The dataset field a table-type search option orders the list by.
std::string CampoOrdemPesquisa(const std::string& chave);

// Accessory commands that depend on the login's company and the edition.
struct TVisibilidadeAcessorios {
    bool Desmembramento = false;      // "Executar Desmembramento"
    bool ControleEntrega = false;     // "Controle de Entrega"
    bool EmissaoMultipla = false;     // "Emissão Múltipla de Nota Fiscal"
    bool ImportarClinica = false;     // "Importar Registros Clínica"
    bool Receita = true;              // "Executar Receita"
    bool Etiqueta = true;             // "Imprimir Etiqueta"
    bool DataEntrega = true;          // "Exec./Rec. Data Entrega"
    bool FechamentoConta = true;      // "Fechamento de Conta"
    bool Duplicar = true;             // "Duplicar Registro Selecionado"
    bool ImportarComanda = true;      // the items tab's "Importar Comanda"
    bool ImportarOrcamento = true;    // the floating menu's "Importar Orçamento"
};
// `codigoEdicao` the build's edition code ("QV", "TV"...), `rotuloEdicao` the pictures form's
// edition label ("Solvanta Simples" hides more).
TVisibilidadeAcessorios VisibilidadeAcessorios(std::int32_t refCliente, const std::string& codigoEdicao,
                                               const std::string& rotuloEdicao);

// Text colour of a list row (ARGB); 0 keeps the default colours (no due-date text).
std::uint32_t CorLinhaRegistro(const std::string& executado, const std::string& vencimentoTexto, TDateTime hoje);

// Page totals of the ticked rows.
struct TTotaisPagina {
    Currency Credito;
    Currency Debito;
    Currency Saldo() const { return Credito - Debito; }
    bool Zerado() const { return Credito == Currency() && Debito == Currency(); }
    // Sign "+" adds, anything else subtracts; kind "C" on the credit, "D" on the debit.
    void Somar(const std::string& sinal, const std::string& tipo, Currency valor);
};

// One ticked list row as the multi-selection reads it.
struct TLinhaSelecionada {
    std::int32_t Referencia = 0;
    std::string TipoRegistro, Executado, MovimentaFinanceiro, Empresa_Razao, ModeloRegistro, NotaFiscal_Numero,
        BoletoGerado, Origem;
};
struct TResultadoSelecao {
    bool PagamentoMultiplo = false;   // "Executar Pgto Multiplo" possible
    bool PermiteFechamento = false;
    bool EmpresaDiferente = false;
    std::string OrigemTransferencia;  // "1, 2"
    std::vector<std::string> Selecionados;
};
TResultadoSelecao AvaliarSelecao(const std::vector<TLinhaSelecionada>& marcadas);

// The printout of "Imprimir Pedido" for a list row.
struct TEscolhaImpressao {
    std::string Mensagem;   // "Alerta#..." when refused
    std::string Nome;       // report name ("Pedido", the phase...)
    std::int32_t Numero = 0;
    bool ManterNumero = false;   // no kind matched: the previous number stays
};
TEscolhaImpressao EscolherImpressaoPedido(std::int32_t referencia, std::int32_t numeroParcela, const std::string& tipoRegistro,
                                          const std::string& modeloRegistro, const std::string& fase,
                                          const std::string& tipoImpressaoDesktop);
inline constexpr std::int32_t kDeslocamentoRelatorioLocal = 7000000;

// One poll of a report process.
enum class TEstadoProcessoRelatorio { Aguardando, Erro, Pronto };
TEstadoProcessoRelatorio AvaliarProcessoRelatorio(bool lido, const std::string& conteudo, std::int32_t percentual);
// A downloaded report for local printing (ends in "FP3", any case), else a file to open.
bool ArquivoImpressaoLocal(const std::string& arquivo);

// Whether some order item was received short: for each order item the first record item of the
// same product counts; a smaller quantity makes the result true. A reference not above 0: false.
struct TItemQuantidade {
    std::int32_t Produto_Ref = 0;
    double Quantidade = 0;
};
bool OrdemCompraComResiduo(std::int32_t ordemCompraRef, const std::vector<TItemQuantidade>& itensOrdem,
                           const std::vector<TItemQuantidade>& itensRegistro);

} // namespace qv::registro
