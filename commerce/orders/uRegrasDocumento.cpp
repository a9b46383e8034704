/*
 * Holds the decisions around quotes and purchase orders: whether one may be changed, saved,
 * deleted, printed or executed, how screen filters map to field names, and the lines of a purchase
 * suggestion. The checks return a message, and an empty one means the action may go on; the report
 * choice carries its refusal in Recusa instead. The document type mostly selects texts and names,
 * but it also changes some rules, such as which installment can be printed. Suggestion lines store
 * their own value, which has to be kept in step with the quantity because the total just adds it
 * up.
 */
#include "uRegrasDocumento.h"

#include "text.h"
#include "uItensRegistro.h"
#include "uValoresRegistro.h"

namespace qv::documento {

namespace {

bool compra(TTipoDocumento t) { return t == TTipoDocumento::OrdemCompra; }
// Models for which a value of zero does not block changing or deleting.
bool modeloSemValor(const std::string& m) { return m == "TR" || m == "PD"; }

} // namespace

// Applies only when an existing document is being changed. The second check overwrites the first,
// so a document both executed and zeroed reports the zero value. An empty Executado skips the zero
// check.
std::string ValidarAlteracao(TTipoDocumento tipo, bool isAlteracao, const std::string& Executado, Currency Valor,
                             const std::string& Modelo)
{
    std::string msg;
    if (!isAlteracao) return msg;
    if (Executado == "Sim")
        msg = compra(tipo) ? "Ordem de Compra Executada. Não pode ser alterada ou visualizada."
                           : "Orçamento Executado. Não pode ser alterado ou visualizado.";
    if (!Executado.empty() && Valor == Currency() && !modeloSemValor(Modelo))
        msg = compra(tipo) ? "Ordem de Compra com Valor Zerado. Não pode ser alterada ou visualizada."
                           : "Orçamento com Valor Zerado. Não pode ser alterado ou visualizado.";
    return msg;
}

std::string ValidarGravacao(TTipoDocumento tipo, Currency Total, Currency SubTotal)
{
    if (Total <= Currency())
        return compra(tipo) ? "Valor Zerado. Ordemde Compra não pode ser gravada" : "Valor Zerado. Orcamento não pode ser gravado";
    // Still needed after the Total check: a SubTotal of 0,00 with freight of 5,00 gives a Total of
    // 5,00 and is stopped only here.
    if (SubTotal <= Currency())
        return compra(tipo) ? "Sub Total com valor zerado ou negativo. Ordem de Compra não pode ser gravada."
                            : "Sub Total com valor zerado ou negativo. Orcamento não pode ser gravado.";
    return {};
}

// Here the first match wins, so an executed and zeroed document reports the execution, and the
// zero check also runs when Executado is empty.
std::string ValidarExclusao(TTipoDocumento tipo, const std::string& Executado, Currency Valor, const std::string& Modelo)
{
    if (Executado == "Sim")
        return compra(tipo) ? "Alerta#Ordem de Compra não pode ser excluída, pois a mesma esta executada."
                            : "Alerta#Orçamento não pode ser excluído, pois o mesmo esta executado.";
    if (Valor == Currency() && !modeloSemValor(Modelo))
        return compra(tipo) ? "Alerta#Ordem de Compra não pode ser excluída, pois a mesma esta zerada."
                            : "Alerta#Orçamento não pode ser excluído, pois o mesmo esta zerado.";
    return {};
}

// The filter's type is looked at first: for "DateTime", only the exact pair "datavenci;datavencf"
// selects the due date, and any other name falls to dataCadastro. A name not listed is returned
// unchanged, so a filter that already carries the field's name passes through.
std::string RetornarFiltroTabela(TTipoDocumento tipo, const std::string& filtro, const std::string& tipoFiltro)
{
    if (tipoFiltro == "DateTime") return filtro == "datavenci;datavencf" ? "vencimento" : "dataCadastro";
    if (filtro == "razaoempresa") return "empresa_Razao";
    if (filtro == "codempresa") return "empresa_Ref";
    if (filtro == "tipo") return compra(tipo) ? "tipoOrdemCompra" : "tipoOrcamento";
    if (filtro == "tipodoc") return "tipoDocumento_Desc";
    if (filtro == "numdoc") return "documento";
    if (filtro == "id") return "referencia";
    return filtro;
}

TResumoLateral ResumoLateral(TTipoDocumento tipo, std::int32_t ParcelaRef, const std::string& dataEmissao,
                             const std::string& vendedor)
{
    TResumoLateral r;
    r.Referencia = (compra(tipo) ? "Ref.Orçamento : " : "Ref.Pedido : ") + std::to_string(ParcelaRef);
    r.Data = "Data Emissão : " + dataEmissao;
    r.Vendedor = (compra(tipo) ? "   Comprador : " : "   Vendedor : ") + vendedor;
    return r;
}

std::uint32_t CorValorTotal(TTipoDocumento tipo, const std::string& TipoDocumento)
{
    // The || is evaluated before the ?:, so a purchase order takes the first colour whatever
    // TipoDocumento holds, and a quote only with "D".
    return compra(tipo) || TipoDocumento == "D" ? 0xFFFF0000u : 0xFF008000u;
}

int TamanhoFonteExecutado(const std::string& Executado) { return Executado == "Sim" ? 20 : 10; }

// Callers must look at Recusa first: on a refusal the name, number, table and waiting text are not
// filled in. Only quotes demand the first installment; an order prints from any.
TEscolhaRelatorio EscolherRelatorio(TTipoDocumento tipo, std::int32_t NumeroParcela, const std::string& Tipo,
                                    const std::string& Modelo, const std::string& TipoImpressaoOrcamento)
{
    TEscolhaRelatorio e;
    if (!compra(tipo) && NumeroParcela != 1) {
        e.Recusa = "Alerta#Para imprimir deve selecionar a primeira parcela do Orçamento.";
        return e;
    }
    if (Tipo == "DD" || Tipo == "DC" || Modelo == "DV") {
        e.Recusa = "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
        return e;
    }
    if (compra(tipo)) {
        e.Nome = "OrdemCompra";
        e.Numero = 113;
        e.Tabela = "OrdemCompra";
        e.TextoEspera = "Gerando OrdemCompra...";
    } else {
        // "t" and "T" both choose the thermal layout; any other value, also an empty one, gives
        // the normal one.
        const bool termico = qv::toUpperAscii(TipoImpressaoOrcamento) == "T";
        e.Nome = termico ? "Orcamento_Termico" : "Orcamento";
        e.Numero = termico ? 54 : 53;
        e.Tabela = "Orcamento";
        e.TextoEspera = "Gerando Orcamento...";
    }
    return e;
}

TFormatoRelatorio FormatoRelatorio(TTipoDocumento tipo, std::int32_t numeroRelatorio, bool VisualizarPedidoPdf,
                                   const std::string& emailPendente)
{
    TFormatoRelatorio f;
    // A quote depends on the PDF setting alone; an order also needs no pending e-mail, where
    // blanks count as none. Report 53 becomes 7000053 when Fr3 is set and stays 53 otherwise.
    f.Fr3 = !VisualizarPedidoPdf && (!compra(tipo) || qv::trim(emailPendente).empty());
    f.NumeroResgate = numeroRelatorio + (f.Fr3 ? 7000000 : 0);
    return f;
}

std::string ValidarExecucaoOrdemCompra(bool Administrador, double LimiteOrdemCompra, Currency Total,
                                       const std::string& Executado)
{
    // A total equal to the limit passes. An administrator skips the limit but not the executed
    // check below.
    if (!Administrador && Total.toDouble() > LimiteOrdemCompra)
        return "Usuário não possui permissão para executar Ordem de Compra com este valor!";
    if (qv::toUpperAscii(Executado) == "SIM") return "Ordem de Compra já executada!";
    return {};
}

// One blocking record is enough to refuse, and the first one found gives the message; an empty
// list passes.
std::string ValidarRecuperacaoOrdemCompra(const std::vector<TRegistroVinculado>& registros)
{
    for (const TRegistroVinculado& r : registros) {
        if (r.Executado == "Sim")
            return "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em "
                   "seguida efetue a exclusão.";
        if (r.NotaFiscal_Ref >= 1) return "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.";
    }
    return {};
}

} // namespace qv::documento

namespace qv::documento {

namespace {
// Shared by adding and editing, so a line's value follows the same rule in both.
Currency valorSugestao(Currency custo, double quantidade)
{
    return qv::registro::ProdutoEmCentavos(custo, quantidade);
}
} // namespace

void AdicionarSugestao(std::vector<TLinhaSugestao>& linhas, std::int32_t Referencia, const std::string& Descricao,
                       double Estoque_Minimo, double Estoque, Currency Custo)
{
    if (qv::trim(Descricao).empty()) return;
    TLinhaSugestao l;
    l.Referencia = Referencia;
    l.Descricao = Descricao;
    l.Estoque_Minimo = Estoque_Minimo;
    l.Estoque = Estoque;
    l.Custo = Custo;
    // A minimum of 10 with 4 in stock suggests 6; at a cost of 2,50 the line is worth 15,00.
    l.QuantidadePedido = Estoque_Minimo - Estoque;
    l.ValorTotal = valorSugestao(Custo, l.QuantidadePedido);
    linhas.push_back(l);
}

bool AlterarQuantidadeSugestao(TLinhaSugestao& linha, const std::string& texto)
{
    const std::optional<double> q = qv::registro::LerNumeroDigitado(texto);
    // Leaves before any write, so text that is no number keeps the previous quantity and value.
    if (!q) return false;
    linha.QuantidadePedido = *q;
    // Has to follow each quantity change, since TotalSugestao does not recompute it.
    linha.ValorTotal = valorSugestao(linha.Custo, *q);
    return true;
}

Currency TotalSugestao(const std::vector<TLinhaSugestao>& linhas)
{
    Currency t;
    for (const TLinhaSugestao& l : linhas) t += l.ValorTotal;
    return t;
}

} // namespace qv::documento
