/*
 * Decides whether a commercial record may be edited, viewed, saved or deleted, and answers with
 * the user's text; an empty text means nothing refused it. The edit and save checks carry one
 * message through groups of tests, so the order of the groups settles which text the user sees.
 * The deletion check returns at its first refusal and gathers its questions only once nothing has
 * refused. Reads arrive as callbacks and run only when their turn comes. The transfer routine
 * instead changes the record it is given, turning one installment into two halves.
 */
#include "uVerificacaoRegistro.h"

#include <cstdio>
#include <stdexcept>

#include "number_format.h"
#include "text.h"

namespace qv::registro {

namespace {

std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }
// The match is exact, so callers must pass the code in capitals and without spaces. The save check
// excuses these models from the value and credit tests and asks for a quantity instead.
bool modeloSemValor(const std::string& m) { return m == "TR" || m == "DV" || m == "PD"; }

// A failed read refuses; `mensagemSim` is the text of a positive answer.
void aplicarLeitura(const std::function<TLeitura()>& leitura, const char* mensagemSim, const char* mensagemFalha,
                    std::string& mensagem)
{
    // A callback left unset skips its check and keeps the message as it was; only a read that ran
    // and failed refuses.
    if (!leitura) return;
    switch (leitura()) {
    case TLeitura::Sim: mensagem = mensagemSim; break;
    case TLeitura::Falhou: mensagem = mensagemFalha; break;
    case TLeitura::Nao: break;
    }
}

} // namespace

std::string ValidarAlteracao(const TLinhaRegistro& l, bool isAlteracao, bool isExclusao, bool abaNotaVisivel,
                             const TLeiturasAlteracao& leituras)
{
    std::string msg;
    if (isAlteracao || isExclusao) {
        // These tests overwrite one another, so the last one that holds gives the text: with
        // Integracao_Ref 5 and OrdemCompra_Ref 9 the user reads about the purchase order.
        if (l.Integracao_Ref > 0) msg = "Registro Integrado a plataforma externa não pode ser alterado ou excluído.";
        if (maiusculas(l.BoletoGerado) == "SIM") msg = "Registro com boleto gerado não pode ser alterado ou excluído.";
        if (!qv::trim(l.asaas_InvoiceUrl).empty())
            msg = "Registro de Link de Pagamento não pode ser alterado ou excluído.";
        if (l.OrdemCompra_Ref > 0) msg = "Registro vinculado a Ordem de Compra não pode ser alterado ou excluído.";
    }
    // Each read waits for an empty message, so a row refused by its own fields costs no read and
    // the first refusing read spares the next.
    if (msg.empty() && (isAlteracao || isExclusao))
        aplicarLeitura(leituras.ItemEntregue, "Registro possui entregas efetuadas, não pode ser alterado ou excluído.",
                       "Verificação de entregas do registro com erro.", msg);
    if (msg.empty() && (isAlteracao || isExclusao))
        aplicarLeitura(leituras.OrdemEntregaVinculada,
                       "Registro vinculado a Ordem de Entrega, não pode ser alterado ou excluído.",
                       "Verificação de ordens de entrega do registro com erro.", msg);
    if (msg.empty() && isAlteracao) {
        aplicarLeitura(leituras.ParcelaExecutada,
                       "Para alterar/visualizar registro não as podem haver parcelas executadas. Recupere todas as "
                       "parcelas para alterar o registro.",
                       "Verificação de parcelas executas com erro.", msg);
        // The row tests here run even when the read above has refused, and their text replaces its
        // text. A row with Executado "Sim" and a zero value ends with the zero-value message,
        // unless its model is TR or PD.
        if (l.Executado == "Sim") msg = "Registro Executado. Não pode ser alterado ou visualizado.";
        if (!qv::trim(l.Executado).empty() && l.Valor == Currency() && l.ModeloRegistro != "TR" && l.ModeloRegistro != "PD")
            msg = "Registro com Valor Zerado. Não pode ser alterado ou visualizado.";
    }
    // A view passes false for both flags, so it skips every group and returns an empty text
    // without any read. Here too the last test that holds wins.
    if (msg.empty() && isAlteracao && abaNotaVisivel) {
        if (l.ModeloRegistro != "IT" && l.ModeloRegistro != "DV" && l.ModeloRegistro != "TR")
            msg = "Registro não possui produtos e não pode gerar NFe.";
        if (l.NumeroParcela != 1) msg = "Para emitir Nota Fiscal deve selecionar a primeira parcela do registro.";
        if (maiusculas(l.Executado) == "SIM")
            msg = "Registro se encontra executado. Para emitir Nota Fiscal ele não pode estar executado.";
        if (l.notaFiscal_Ref > 0) msg = "Registro já referenciado a uma Nota Fiscal.";
    }
    return msg;
}

std::string ValidarGravacao(const TEntradaGravacao& e)
{
    // The three invoice tests return at once, ahead of the value tests, so no later message can
    // replace theirs.
    if (e.CalculandoNFe55) return "Aguarde o término do cálculo fiscal da NF-e.";
    if (e.AbaNotaVisivel && e.CalculoNFe55Falhou)
        return "O cálculo fiscal da NF-e falhou. Avance novamente para recalcular antes de gravar.";
    if (e.AbaNotaVisivel && maiusculas(e.ModeloNF) == "55" && e.ValidarItensNFe55) {
        std::string m = e.ValidarItensNFe55();
        if (!m.empty()) return m;
    }
    std::string msg;
    // For these models the quantity test stands in for the total and subtotal tests, so a transfer
    // of 3 units with a total of 0 passes.
    const bool semValor = modeloSemValor(e.ModeloRegistro);
    if (e.Total <= Currency() && !semValor) msg = "Valor Zerado. Registro não pode ser gravado";
    if (msg.empty() && e.SubTotal <= Currency() && !semValor)
        msg = "Sub Total com valor zerado ou negativo. Registro não pode ser gravado.";
    if (msg.empty() && semValor && e.QuantidadeTotal <= 0)
        msg = "Registro sem produto definido. Registro não pode ser gravado.";
    if (msg.empty() && e.AbaNotaVisivel && e.NotaReferenciadaVisivel && e.NotaReferenciada <= 0)
        msg = "Campo Nota Fiscal Referenciada não pode estar em branco";
    // The credit check always runs and replaces an earlier message.
    if (e.LimiteCredito > Currency() && e.TipoRegistro == "C" && !semValor) {
        // An unset callback and a read that failed both end up without a value, and both refuse
        // the save.
        const std::optional<Currency> usado = e.CreditoUtilizado ? e.CreditoUtilizado() : std::nullopt;
        if (!usado) {
            msg = "Não foi possível consultar o crédito utilizado do Cliente. Registro não pode ser gravado.";
        } else {
            // The record's own earlier value is given back before comparing. With a limit of 1000,
            // 900 used and an earlier value of 300, 400 is available: a total of 400 passes and
            // 400.01 is refused.
            const Currency disponivel = e.LimiteCredito - (*usado - e.ValorInicialRegistroAtual);
            if (e.Total > disponivel)
                msg = "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: " +
                      qv::formatFixed(disponivel.toLongDouble(), 2);
        }
    }
    if (msg.empty() && maiusculas(e.StatusEmpresa) == "INATIVO")
        msg = "Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.";
    if (msg.empty()) {
        const std::pair<const char*, const TCobrancaAdicional*> cobrancas[] = {
            {"Sacaria", &e.Sacaria}, {"Descarga", &e.Descarga}, {"Balança", &e.Balanca}};
        // All three charges are tested for a missing company before any is tested for a missing
        // value, and the first message found stays. A Balança value without a company is thus
        // reported before a Sacaria company without a value.
        for (const auto& [nome, c] : cobrancas)
            if (msg.empty() && c->Empresa_Ref <= 0 && c->Valor > Currency())
                msg = std::string("Empresa ") + nome + " não está preenchida e possui valor.\rFavor preencher a empresa " +
                      nome + ".";
        for (const auto& [nome, c] : cobrancas)
            if (msg.empty() && c->Empresa_Ref > 0 && c->Valor <= Currency())
                msg = std::string("Empresa ") + nome + " está preenchida e não possui valor.\rFavor preencher o valor " +
                      nome + ".";
    }
    return msg;
}

std::string ValidarItensNFe55(const std::vector<TItemNFe55>& itens, bool complementar)
{
    const char* semItens = "A NF-e modelo 55 está sem itens para validar.";
    if (itens.empty()) return semItens;
    bool algum = false;
    for (const auto& i : itens) {
        // Excluded lines are skipped whatever they lack, and so are lines without quantity, except
        // on a complementary invoice, where a zero quantity still has its codes checked.
        if (maiusculas(i.Status) == "EXCLUIDO") continue;
        if (!complementar && i.Quantidade <= 0) continue;
        algum = true;
        // The chain names only the first missing code, and the first incomplete item ends the
        // check, so the user corrects one gap at a time.
        const char* falta = qv::trim(i.Operacao).empty()    ? "CFOP"
                            : qv::trim(i.Cst_Pis).empty()    ? "CST de PIS"
                            : qv::trim(i.Cst_Cofins).empty() ? "CST de COFINS"
                                                             : nullptr;
        if (falta)
            return "Produto " + std::to_string(i.Produto_Ref) + " sem " + falta +
                   ". Confira a tributação do item antes de gravar a NF-e.";
    }
    // A list whose lines were all skipped is refused with the same text as an empty list.
    return algum ? std::string() : semItens;
}

TResultadoExclusao ValidarExclusao(const TLinhaRegistro& l, const TLeiturasExclusao& leituras)
{
    TResultadoExclusao r;
    const std::string st = l.notaFiscal_Status;
    // The status is compared exactly, and a linked invoice in any other status does not block the
    // deletion here.
    if (l.notaFiscal_Ref > 0 && (st == "Emitida" || st == "Offline" || st == "Contingencia" || st == "Importada")) {
        r.Mensagem = "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.";
        return r;
    }
    if (l.Executado == "Sim") {
        r.Mensagem = "Alerta#Registro não pode ser excluído, pois o mesmo esta executado.";
        return r;
    }
    if (l.Valor == Currency() && l.ModeloRegistro != "TR" && l.ModeloRegistro != "PD") {
        r.Mensagem = "Alerta#Registro não pode ser excluído, pois o mesmo esta zerado.";
        return r;
    }
    // This read is mandatory: an unset callback, a failure and a positive answer all refuse with
    // the same text.
    if (!leituras.ParcelaExecutada || leituras.ParcelaExecutada() != TLeitura::Nao) {
        r.Mensagem = "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em "
                     "seguida efetue a exclusão.";
        return r;
    }
    // Unlike the read above, an unset callback skips this check, while a failed read still
    // refuses, with its own text.
    if (leituras.BoletoVinculado) {
        const TLeitura b = leituras.BoletoVinculado();
        if (b == TLeitura::Sim) {
            r.Mensagem = "Alerta#Registro não pode ser excluído, pois uma ou mais parcelas possui boleto vinculado.";
            return r;
        }
        if (b == TLeitura::Falhou) {
            r.Mensagem = "Alerta#Não foi possível verificar os boletos do registro. Registro não foi excluído.";
            return r;
        }
    }
    if (l.VinculadoRegistro_Ref > 0) {
        r.Mensagem = "Alerta#Registro não pode ser excluído, pois é vinculado a outro registro.";
        return r;
    }
    // The test above covers this record's link to another; this read covers the records that point
    // to this one.
    if (leituras.VinculadoExecutado) {
        const TLeitura v = leituras.VinculadoExecutado();
        if (v == TLeitura::Sim) {
            r.Mensagem = "Alerta#Registro não pode ser excluído, pois existem registros vinculados a ele que estão executados.";
            return r;
        }
        if (v == TLeitura::Falhou) {
            r.Mensagem = "Alerta#Não foi possível verificar os registros vinculados. Registro não foi excluído.";
            return r;
        }
    }
    // Reached only with an empty Mensagem. Both questions may be added, the budget one first.
    if (l.Orcamento_Ref >= 1)
        r.Perguntas.push_back("Confirma#Ao deletar este pedido, ele será revertido para o estado de orçamento.\rDeseja prosseguir?");
    if (l.OrdemCompra_Ref >= 1)
        r.Perguntas.push_back(
            "Confirma#Ao deletar este registro, ele será revertido para o estado de ordem de Compra.\rDeseja prosseguir?");
    return r;
}

bool BoletoConta(std::int32_t registroRefBoleto, std::int32_t referenciaParcela, std::int32_t numeroRemessaCancelamento,
                 std::int32_t numeroRemessaCobranca)
{
    if (registroRefBoleto != referenciaParcela) return false;
    // A cancellation number of 0 counts by itself; a negative one needs a charge remittance too:
    // (-1, 12) counts, while (-1, 0) and (5, 12) do not.
    return numeroRemessaCancelamento == 0 || (numeroRemessaCancelamento < 0 && numeroRemessaCobranca > 0);
}

void MontarTransferenciaInterna(TClassRegistroCompleto& registro, std::int32_t origem, std::int32_t destino)
{
    // Both refusals come before the first change, so a throw leaves the record as it was.
    if (registro.ListaRegistro->Count() != 1)
        throw std::invalid_argument("A transferencia entre estoques deve possuir um unico lancamento.");
    if (origem == destino) throw std::invalid_argument("Os estoques de origem e destino devem ser diferentes.");
    TClassRegistro& saida = *(*registro.ListaRegistro)[0];
    saida.TipoRegistro = "C";
    saida.ModeloRegistro = "TR";
    saida.MovimentaFinanceiro = "Nao";
    saida.MovimentaEstoque = "Sim";
    saida.SetEstoque_Ref(origem);
    saida.Origem = "TransferenciaEstoque";
    auto entrada = std::make_unique<TClassRegistro>();
    // Copied only after the outgoing half is filled in, so that the incoming half takes the same
    // model, origin and movement flags.
    CopiarRegistro(saida, *entrada);
    // The copy must not keep the outgoing half's identity, so its references go back to 0 before
    // its own type and location are set.
    entrada->Referencia = 0;
    entrada->Parcela_Ref = 0;
    entrada->NumeroParcela = 1;
    entrada->TipoRegistro = "D";
    entrada->SetEstoque_Ref(destino);
    entrada->Transferencia_Ref = 0;
    registro.ListaRegistro->Add(std::move(entrada));
    registro.TransferenciaEstoqueInterna = true;
}

} // namespace qv::registro
