/*
 * Holds the fixed table of record kinds and the decisions the record screen takes from plain
 * values. Kinds are found by key or by type and model pair, and the other functions turn a row, a
 * selection or a session setting into a colour, a permission, a report choice or a search string.
 * Apart from the constant tables nothing is kept between calls; only the page totals accumulate,
 * in the caller's own object.
 */
#include "uTiposRegistro.h"

#include <algorithm>

#include "text.h"

namespace qv::registro {

namespace {

// Trims as well as upper-cases, so " sim " and "SIM" compare equal in the selection rules.
std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

} // namespace

// Built once on first use and never changed, so the pointers the lookups return stay valid for the
// rest of the program. The size 9 is part of the type: a new kind needs it raised here and in the
// header, and a size larger than the rows given would leave null text pointers that the lookups
// would compare against.
const std::array<TTipoRegistroDef, 9>& TiposRegistro()
{
    static const std::array<TTipoRegistroDef, 9> tipos{{
        {"Nova Venda", "Venda", "C", "IT", "- Venda", true, "Sim", "Sim"},
        {"Nova Compra", "Compra", "D", "IT", "- Compra", true, "Sim", "Sim"},
        {"Nova Conta a Receber", "Receber", "C", "PR", "- Conta a Receber", false, "Sim", "Não"},
        {"Nova Conta a Pagar", "Pagar", "D", "PR", "- Conta a Pagar", false, "Sim", "Não"},
        {"Nova Devolução (Entrada)", "DevoluçãoE", "D", "DV", "- Devolução (Entrada)", true, "Não", "Sim"},
        {"Nova Devolução (Saida)", "DevoluçãoS", "C", "DV", "- Devolução (Saida)", true, "Não", "Sim"},
        {"Nova Transferência (Entrada)", "TransferênciaE", "D", "TR", "- Transferência (Entrada)", true, "Não", "Sim"},
        // The outgoing transfer's suffix is written this way on purpose (it is what users know).
        {"Nova Transferência (Saida)", "TransferênciaS", "C", "TR", "- Transferênca (Saida)", true, "Não", "Sim"},
        {"Nova Perda de Produto", "Perda", "C", "PD", "- Perda de Produto", true, "Não", "Sim"},
    }};
    return tipos;
}

const TTipoRegistroDef* TipoPorChave(const std::string& chave)
{
    for (const auto& t : TiposRegistro())
        if (chave == t.Chave) return &t;
    return nullptr;
}

// No two rows share a pair, so the order of the table does not affect the result. A pair such as
// "D" with "PD" has no row and gives nullptr.
const TTipoRegistroDef* TipoPorPar(const std::string& tipoRegistro, const std::string& modeloRegistro)
{
    for (const auto& t : TiposRegistro())
        if (tipoRegistro == t.TipoRegistro && modeloRegistro == t.ModeloRegistro) return &t;
    return nullptr;
}

std::pair<std::string, std::string> PerfilMovimentacao(const std::string& modeloRegistro)
{
    if (modeloRegistro == "PR") return {"Sim", "Não"};
    if (modeloRegistro == "DV" || modeloRegistro == "TR" || modeloRegistro == "PD") return {"Não", "Sim"};
    return {"Sim", "Sim"};
}

// Each result ends in "&", so further parameters can be appended directly. Any other operator
// value searches both types.
std::string RecursoBuscaRegistros(const std::string& operadorFinanceiro)
{
    if (operadorFinanceiro == "Somente a Pagar") return "Registro/excluido=false&tipo=D&";
    if (operadorFinanceiro == "Somente a Receber") return "Registro/excluido=false&tipo=C&";
    return "Registro/excluido=false&";
}

std::string CampoOrdemPesquisa(const std::string& chave)
{
    static const std::pair<const char*, const char*> mapa[] = {
        {"razaoempresa", "empresa_Razao"}, {"codempresa", "empresa_Ref"}, {"tipo", "tipoRegistro"},
        {"tipodoc", "tipoDocumento_Desc"}, {"numdoc", "documento"},       {"id", "referencia"}};
    for (const auto& [de, para] : mapa)
        if (chave == de) return para;
    // A key with no mapping is taken to be the field name already and passes through unchanged.
    return chave;
}

TVisibilidadeAcessorios VisibilidadeAcessorios(std::int32_t refCliente, const std::string& codigoEdicao,
                                               const std::string& rotuloEdicao)
{
    TVisibilidadeAcessorios v;
    // The reference is wrapped in semicolons so that only whole numbers match in the lists below:
    // 36 becomes ";36;" and is found in both, while 3 becomes ";3;" and is found in neither.
    std::string ref(1, ';');
    ref.append(std::to_string(refCliente)).push_back(';');
    v.Desmembramento = codigoEdicao == "TV";
    v.ControleEntrega = codigoEdicao == "TV";
    v.EmissaoMultipla = std::string(";1;36;743;").find(ref) != std::string::npos;
    v.ImportarClinica = std::string(";36;743;").find(ref) != std::string::npos;
    // Must stay after the assignments above, since this label overrides what the edition code and
    // the company have switched on.
    if (rotuloEdicao == "Solvanta Simples") {
        v.Desmembramento = v.Receita = v.Etiqueta = v.DataEntrega = v.ControleEntrega = v.FechamentoConta = v.Duplicar =
            v.EmissaoMultipla = v.ImportarClinica = v.ImportarComanda = v.ImportarOrcamento = false;
    }
    return v;
}

// The order of the tests matters: a row without a due date keeps the default colours even when
// executed, and an executed row is green even when overdue. Otherwise only a date before today is
// red; one due today, or a text that does not parse, is black.
std::uint32_t CorLinhaRegistro(const std::string& executado, const std::string& vencimentoTexto, TDateTime hoje)
{
    if (qv::trim(vencimentoTexto).empty()) return 0;
    if (executado == "Sim") return 0xFF008000u;
    // Only the first ten characters are parsed, the length of a dd/mm/yyyy date, so a time after
    // it is ignored.
    const auto venc = qv::parseDateBR(qv::trim(vencimentoTexto).substr(0, 10));
    if (!venc) return 0xFF000000u;
    return qv::dateOf(*venc) < qv::dateOf(hoje) ? 0xFFFF0000u : 0xFF000000u;
}

void TTotaisPagina::Somar(const std::string& sinal, const std::string& tipo, Currency valor)
{
    // Any kind other than "C" or "D" leaves both totals untouched.
    Currency* alvo = tipo == "C" ? &Credito : tipo == "D" ? &Debito : nullptr;
    if (!alvo) return;
    if (sinal == "+")
        *alvo += valor;
    else
        *alvo -= valor;
}

// One pass gathers flags over all ticked rows, and the permissions are worked out only at the end,
// because a single row can rule them out. With nothing ticked both permissions are false, as
// neither credit nor debit was seen.
TResultadoSelecao AvaliarSelecao(const std::vector<TLinhaSelecionada>& marcadas)
{
    TResultadoSelecao r;
    bool credito = false, debito = false, executado = false, naoFinanceiro = false, todosIT = true, comNota = false,
         comBoleto = false, comTransferencia = false;
    std::string primeiraEmpresa;
    for (const auto& l : marcadas) {
        credito = credito || l.TipoRegistro == "C";
        debito = debito || l.TipoRegistro == "D";
        executado = executado || maiusculas(l.Executado) == "SIM";
        const std::string mf = maiusculas(l.MovimentaFinanceiro);
        // A blank value does not count as non-financial; only a filled one other than "SIM" blocks
        // the payment.
        naoFinanceiro = naoFinanceiro || (!mf.empty() && mf != "SIM");
        const std::string empresa = qv::trim(l.Empresa_Razao);
        // Every company is compared with the first non-blank one. Rows with a blank company are
        // ignored, so "A", "", "A" is not a mix, while "A", "", "B" is.
        if (!empresa.empty() && !primeiraEmpresa.empty() && empresa != primeiraEmpresa)
            r.EmpresaDiferente = true;
        else if (primeiraEmpresa.empty())
            primeiraEmpresa = empresa;
        if (l.Referencia > 0) r.Selecionados.push_back(std::to_string(l.Referencia));
        todosIT = todosIT && maiusculas(l.ModeloRegistro) == "IT";
        comNota = comNota || !qv::trim(l.NotaFiscal_Numero).empty();
        comBoleto = comBoleto || maiusculas(l.BoletoGerado) == "SIM";
        if (maiusculas(l.Origem) == "TRANSFERENCIA") {
            comTransferencia = true;
            if (!r.OrigemTransferencia.empty()) r.OrigemTransferencia += ", ";
            r.OrigemTransferencia += std::to_string(l.Referencia);
        }
    }
    // The inequality demands one kind alone: all credit or all debit passes, a mix does not.
    r.PagamentoMultiplo = (credito != debito) && !executado && !naoFinanceiro;
    // Builds on the multiple payment, so whatever blocks that blocks the closing as well.
    r.PermiteFechamento = r.PagamentoMultiplo && credito && todosIT && !r.EmpresaDiferente && !comTransferencia &&
                          !comNota && !comBoleto;
    return r;
}

// A refusal fills only the message and leaves the report name empty and the number 0. The checks
// run from the row itself to its kind, so the first failing one decides the text shown.
TEscolhaImpressao EscolherImpressaoPedido(std::int32_t referencia, std::int32_t numeroParcela, const std::string& tipoRegistro,
                                          const std::string& modeloRegistro, const std::string& fase,
                                          const std::string& tipoImpressaoDesktop)
{
    TEscolhaImpressao e;
    if (referencia <= 0) {
        e.Mensagem = "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.";
        return e;
    }
    if (numeroParcela != 1) {
        e.Mensagem = "Alerta#Para imprimir deve selecionar a primeira parcela do registro.";
        return e;
    }
    if (tipoRegistro == "DD" || tipoRegistro == "DC" || modeloRegistro == "DV") {
        e.Mensagem = "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
        return e;
    }
    // Tested before the type, because transfers also carry "C" or "D" and would otherwise print as
    // an order or a purchase.
    if (modeloRegistro == "TR") {
        e.Nome = "Transferencia";
        e.Numero = 40;
    } else if (tipoRegistro == "D") {
        e.Nome = "Compra";
        e.Numero = 30;
    } else if (tipoRegistro == "C") {
        // A filled phase names the report itself, with number 0, and takes precedence over the
        // thermal setting.
        if (!qv::trim(fase).empty()) {
            e.Nome = qv::trim(fase);
            e.Numero = 0;
        } else if (qv::toUpperAscii(tipoImpressaoDesktop) == "T") {
            e.Nome = "Pedido_Termico";
            e.Numero = 29;
        } else {
            e.Nome = "Pedido";
            e.Numero = 28;
        }
    } else {
        e.ManterNumero = true;
    }
    return e;
}

TEstadoProcessoRelatorio AvaliarProcessoRelatorio(bool lido, const std::string& conteudo, std::int32_t percentual)
{
    // Errors are tested first, so content containing "erro" in any case fails even at 100 percent.
    if (!lido || qv::toUpperAscii(conteudo).find("ERRO") != std::string::npos) return TEstadoProcessoRelatorio::Erro;
    // At 100 percent with empty content the answer is still to wait.
    if (percentual == 100 && !conteudo.empty()) return TEstadoProcessoRelatorio::Pronto;
    return TEstadoProcessoRelatorio::Aguardando;
}

bool ArquivoImpressaoLocal(const std::string& arquivo)
{
    // The length test comes first because the subtraction would wrap around on a shorter name.
    return arquivo.size() >= 3 && qv::toUpperAscii(arquivo.substr(arquivo.size() - 3)) == "FP3";
}

bool OrdemCompraComResiduo(std::int32_t ordemCompraRef, const std::vector<TItemQuantidade>& itensOrdem,
                           const std::vector<TItemQuantidade>& itensRegistro)
{
    if (ordemCompraRef <= 0) return false;
    bool residuo = false;
    for (const auto& o : itensOrdem) {
        auto it = std::find_if(itensRegistro.begin(), itensRegistro.end(),
                               [&](const TItemQuantidade& r) { return r.Produto_Ref == o.Produto_Ref; });
        // With 10 ordered, 8 on the record sets the result and 12 does not. An order item whose
        // product is not on the record leaves it unchanged.
        if (it != itensRegistro.end() && it->Quantidade != o.Quantidade && it->Quantidade < o.Quantidade) residuo = true;
    }
    return residuo;
}

} // namespace qv::registro
