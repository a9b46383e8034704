// Record kinds, the record screen's list rules and the edit, save and delete checks.
#include <gtest/gtest.h>

#include "uTiposRegistro.h"
#include "uVerificacaoRegistro.h"

using namespace qv::registro;

namespace {
Currency M(const char* t) { return Currency::parse(t); }
} // namespace

// Each row is checked in both directions: the key must lead to the kind's fields, and the type and
// model pair must lead back to the same table entry. Comparing pointers in that second check means
// both lookups have to return the address of the shared entry, not of a copy.
TEST(TiposRegistro, TabelaDasNoveEspecies)
{
    // `itens` is compared with AbaProdutos, while `fin` and `est` are the first and second halves
    // of what PerfilMovimentacao returns for the model. The profile depends on the model alone, so
    // two rows with the same `modelo` must carry the same `fin` and `est`.
    struct Caso {
        const char* chave;
        const char* tipo;
        const char* modelo;
        const char* sufixo;
        bool itens;
        const char* fin;
        const char* est;
    };
    const Caso casos[] = {
        {"Venda", "C", "IT", "- Venda", true, "Sim", "Sim"},
        {"Compra", "D", "IT", "- Compra", true, "Sim", "Sim"},
        {"Receber", "C", "PR", "- Conta a Receber", false, "Sim", "Não"},
        {"Pagar", "D", "PR", "- Conta a Pagar", false, "Sim", "Não"},
        {"DevoluçãoE", "D", "DV", "- Devolução (Entrada)", true, "Não", "Sim"},
        {"DevoluçãoS", "C", "DV", "- Devolução (Saida)", true, "Não", "Sim"},
        {"TransferênciaE", "D", "TR", "- Transferência (Entrada)", true, "Não", "Sim"},
        {"TransferênciaS", "C", "TR", "- Transferênca (Saida)", true, "Não", "Sim"},
        {"Perda", "C", "PD", "- Perda de Produto", true, "Não", "Sim"},
    };
    // Stops the test when the sizes differ, so a kind added to the table without a row here fails
    // instead of going unchecked.
    ASSERT_EQ(TiposRegistro().size(), std::size(casos));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        const TTipoRegistroDef* t = TipoPorChave(c.chave);
        // A fatal assertion, because the lines below dereference `t`.
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->TipoRegistro, c.tipo);
        EXPECT_STREQ(t->ModeloRegistro, c.modelo);
        EXPECT_STREQ(t->Sufixo, c.sufixo);
        EXPECT_EQ(t->AbaProdutos, c.itens);
        // A record opened from the list finds the same kind by its pair, and the profile of its model.
        EXPECT_EQ(TipoPorPar(c.tipo, c.modelo), t);
        EXPECT_EQ(PerfilMovimentacao(c.modelo), std::make_pair(std::string(c.fin), std::string(c.est)));
        EXPECT_EQ(t->MovimentaFinanceiro, PerfilMovimentacao(c.modelo).first);
    }
    // Lookups that find nothing return null instead of a default kind. Model PD exists only with
    // type C, so D with PD has no match, and the lower-case pair shows that the comparison is
    // case-sensitive.
    EXPECT_EQ(TipoPorChave("Orcamento"), nullptr);
    EXPECT_EQ(TipoPorPar("D", "PD"), nullptr);
    EXPECT_EQ(TipoPorPar("c", "it"), nullptr);
}

TEST(TiposRegistro, RecursoOrdemEAcessorios)
{
    // The choice only adds the `tipo` term: C for receivables, D for payables, and no term at all
    // for both. The deleted-record filter stays in place in the three forms.
    EXPECT_EQ(RecursoBuscaRegistros("Somente a Receber"), "Registro/excluido=false&tipo=C&");
    EXPECT_EQ(RecursoBuscaRegistros("Somente a Pagar"), "Registro/excluido=false&tipo=D&");
    EXPECT_EQ(RecursoBuscaRegistros("Ambos"), "Registro/excluido=false&");
    // Two column names are translated to another field name; `vencimento` comes back unchanged.
    EXPECT_EQ(CampoOrdemPesquisa("razaoempresa"), "empresa_Razao");
    EXPECT_EQ(CampoOrdemPesquisa("numdoc"), "documento");
    EXPECT_EQ(CampoOrdemPesquisa("vencimento"), "vencimento");

    // `desmembra` is the expected value of two flags, Desmembramento and ControleEntrega, which
    // must switch together in these rows.
    struct Caso {
        std::int32_t ref;
        const char* edicao;
        const char* rotulo;
        bool multipla, clinica, desmembra, duplicar, orcamento;
    };
    const Caso casos[] = {
        {1, "QV", "", true, false, false, true, true},
        {36, "QV", "", true, true, false, true, true},
        {743, "TV", "", true, true, true, true, true},
        {3, "QV", "", false, false, false, true, true},
        {13, "QV", "", false, false, false, true, true},   // ";13;" is not inside ";1;36;743;"
        {36, "TV", "Solvanta Simples", false, false, false, false, false},
    };
    // Reference 36 appears twice: with an empty label it gets five of the seven checked flags'
    // worth of access, and with the other edition and a label it gets none. Row 743 has that same
    // edition with an empty label and keeps everything, so the edition alone does not hide the
    // accessories.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ref);
        const TVisibilidadeAcessorios v = VisibilidadeAcessorios(c.ref, c.edicao, c.rotulo);
        EXPECT_EQ(v.EmissaoMultipla, c.multipla);
        EXPECT_EQ(v.ImportarClinica, c.clinica);
        EXPECT_EQ(v.Desmembramento, c.desmembra);
        EXPECT_EQ(v.ControleEntrega, c.desmembra);
        EXPECT_EQ(v.Duplicar, c.duplicar);
        EXPECT_EQ(v.ImportarOrcamento, c.orcamento);
    }
}

TEST(ListaRegistros, CoresTotaisESelecao)
{
    // The time of day matters here: at 15:30 a record due on the same date must not yet count as
    // overdue, so the comparison has to ignore the hours. A due date one day earlier does count.
    const TDateTime hoje = qv::encodeDateTime(2026, 3, 10, 15, 30, 0);
    EXPECT_EQ(CorLinhaRegistro("Não", "10/03/2026", hoje), 0xFF000000u);
    EXPECT_EQ(CorLinhaRegistro("Não", "09/03/2026", hoje), 0xFFFF0000u);
    // Being executed outranks the due date: a date years in the past still gets the executed
    // value. An unexecuted row with no date gets 0 instead of failing on the empty text.
    EXPECT_EQ(CorLinhaRegistro("Sim", "01/01/2020", hoje), 0xFF008000u);
    EXPECT_EQ(CorLinhaRegistro("Não", "", hoje), 0u);

    // Follows one running total through its steps. Adding 100 to C gives a balance of 100, the
    // unknown type X adds nothing, and removing the 100 brings the totals back to zero, which
    // would fail if X had been counted. Adding 40 to D then gives 0 - 40 = -40, since the balance
    // is credit minus debit.
    TTotaisPagina t;
    t.Somar("+", "C", M("100"));
    EXPECT_EQ(t.Credito, M("100"));
    EXPECT_EQ(t.Saldo(), M("100"));
    t.Somar("+", "X", M("5"));
    t.Somar("-", "C", M("100"));
    EXPECT_TRUE(t.Zerado());
    t.Somar("+", "D", M("40"));
    EXPECT_EQ(t.Saldo(), M("-40"));

    // Builds a row that passes the selection checks, so that a case changing one field shows the
    // effect of that field alone.
    auto linha = [](std::int32_t ref, const char* tipo, const char* empresa) {
        TLinhaSelecionada l;
        l.Referencia = ref;
        l.TipoRegistro = tipo;
        l.Executado = "Não";
        l.MovimentaFinanceiro = "Sim";
        l.Empresa_Razao = empresa;
        l.ModeloRegistro = "IT";
        return l;
    };
    // `multiplo` is whether the rows may be paid together, `fechamento` whether they may be closed
    // together, and `diferente` whether the companies differ. Closing is the stricter of the two:
    // no case here allows it while refusing joint payment.
    struct Caso {
        const char* nome;
        std::vector<TLinhaSelecionada> linhas;
        bool multiplo, fechamento, diferente;
    };
    std::vector<Caso> casos;
    casos.push_back({"dois C do mesmo cliente", {linha(1, "C", "A"), linha(2, "C", "A")}, true, true, false});
    casos.push_back({"C e D", {linha(1, "C", "A"), linha(2, "D", "A")}, false, false, false});
    // Different companies still allow joint payment, but they block closing and raise the flag
    // that reports the difference.
    casos.push_back({"clientes diferentes", {linha(1, "C", "A"), linha(2, "C", "B")}, true, false, true});
    {
        auto b = linha(2, "C", "A");
        // A single row with a boleto is enough to block closing, while joint payment remains
        // allowed. The lower-case value shows that the comparison ignores case.
        b.BoletoGerado = "sim";
        casos.push_back({"um com boleto", {linha(1, "C", "A"), b}, true, false, false});
        auto x = linha(3, "C", "A");
        // An executed row blocks both operations, and so does a row without financial movement
        // below; neither leaves anything to settle together.
        x.Executado = "SIM";
        casos.push_back({"um executado", {linha(1, "C", "A"), x}, false, false, false});
        auto n = linha(4, "C", "A");
        n.MovimentaFinanceiro = "Não";
        casos.push_back({"um sem movimento financeiro", {linha(1, "C", "A"), n}, false, false, false});
        auto tr = linha(5, "C", "A");
        // A transfer origin on one row blocks closing but not joint payment. Two D rows give the
        // same result, so closing needs type C throughout.
        tr.Origem = "Transferencia";
        casos.push_back({"origem transferencia", {linha(1, "C", "A"), tr}, true, false, false});
        casos.push_back({"dois D", {linha(1, "D", "A"), linha(2, "D", "A")}, true, false, false});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultadoSelecao r = AvaliarSelecao(c.linhas);
        EXPECT_EQ(r.PagamentoMultiplo, c.multiplo);
        EXPECT_EQ(r.PermiteFechamento, c.fechamento);
        EXPECT_EQ(r.EmpresaDiferente, c.diferente);
        // The selected rows are returned in full even when both operations are refused.
        EXPECT_EQ(r.Selecionados.size(), c.linhas.size());
    }
    // The references of transfer rows are joined in selection order with a comma and a space. Row
    // 8 has no such origin and is left out, giving "7, 9"; the upper-case origin must match as
    // well.
    auto tr1 = linha(7, "C", "A"), tr2 = linha(9, "C", "A");
    tr1.Origem = tr2.Origem = "TRANSFERENCIA";
    EXPECT_EQ(AvaliarSelecao({tr1, linha(8, "C", "A"), tr2}).OrigemTransferencia, "7, 9");
}

TEST(ImpressaoPedido, EscolhaPorEspecieERespostas)
{
    // `nome` and `numero` are looked at only in the accepted cases; in the refused ones they are
    // placeholders.
    struct Caso {
        std::int32_t ref, parcela;
        const char *tipo, *modelo, *fase, *impressao;
        const char* mensagem;   // prefix; empty: accepted
        const char* nome;
        std::int32_t numero;
    };
    // The rows also fix the order of the decisions. An invalid reference or a later instalment is
    // refused first. TR then wins over both the phase and the "T" print type, and D with IT or PR
    // gives the purchase form. For a C sale the trimmed phase becomes the name with number 0, even
    // when the print type is "t"; only without a phase does "t" choose the thermal form, and
    // otherwise the plain order is used. "DD" is refused, so the type must match whole.
    const Caso casos[] = {
        {0, 1, "C", "IT", "", "", "Alerta#Selecione um registro válido", "", 0},
        {5, 2, "C", "IT", "", "", "Alerta#Para imprimir deve selecionar a primeira parcela", "", 0},
        {5, 1, "DD", "IT", "", "", "Alerta#Impressão está disponível somente", "", 0},
        {5, 1, "C", "DV", "", "", "Alerta#Impressão está disponível somente", "", 0},
        {5, 1, "D", "DV", "", "", "Alerta#Impressão está disponível somente", "", 0},
        {5, 1, "C", "TR", "Fase X", "T", "", "Transferencia", 40},
        {5, 1, "D", "TR", "", "", "", "Transferencia", 40},
        {5, 1, "D", "IT", "", "", "", "Compra", 30},
        {5, 1, "D", "PR", "", "", "", "Compra", 30},
        {5, 1, "C", "IT", " Entrega ", "t", "", "Entrega", 0},
        {5, 1, "C", "IT", "", "t", "", "Pedido_Termico", 29},
        {5, 1, "C", "PR", "", "", "", "Pedido", 28},
        {5, 1, "C", "PD", "", "A4", "", "Pedido", 28},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        SCOPED_TRACE(c.modelo);
        const TEscolhaImpressao e = EscolherImpressaoPedido(c.ref, c.parcela, c.tipo, c.modelo, c.fase, c.impressao);
        if (*c.mensagem) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The full message is streamed so that a failure shows it.
            EXPECT_EQ(e.Mensagem.rfind(c.mensagem, 0), 0u) << e.Mensagem;
            continue;
        }
        EXPECT_TRUE(e.Mensagem.empty()) << e.Mensagem;
        EXPECT_EQ(e.Nome, c.nome);
        EXPECT_EQ(e.Numero, c.numero);
    }

    // A failed request is an error whatever else it carries, and so is a text that mentions an
    // error, even at 100 percent. Reaching 100 without a text still means waiting; only 100
    // together with a file name is ready.
    EXPECT_EQ(AvaliarProcessoRelatorio(false, "", 0), TEstadoProcessoRelatorio::Erro);
    EXPECT_EQ(AvaliarProcessoRelatorio(true, "houve um erro", 100), TEstadoProcessoRelatorio::Erro);
    EXPECT_EQ(AvaliarProcessoRelatorio(true, "gerando", 60), TEstadoProcessoRelatorio::Aguardando);
    EXPECT_EQ(AvaliarProcessoRelatorio(true, "", 100), TEstadoProcessoRelatorio::Aguardando);
    EXPECT_EQ(AvaliarProcessoRelatorio(true, "pedido.pdf", 100), TEstadoProcessoRelatorio::Pronto);
    // The extension is matched without regard to case. The name "p3" is shorter than the extension
    // itself and must give false instead of being indexed past its start.
    EXPECT_TRUE(ArquivoImpressaoLocal("/tmp/Pedido.fp3"));
    EXPECT_TRUE(ArquivoImpressaoLocal("/tmp/Pedido.FP3"));
    EXPECT_FALSE(ArquivoImpressaoLocal("/tmp/Pedido.pdf"));
    EXPECT_FALSE(ArquivoImpressaoLocal("p3"));
}

// A residue means that some product of the order came in with less than was ordered.
TEST(OrdemCompra, ResiduoSomenteQuandoRecebidoAMenos)
{
    const std::vector<TItemQuantidade> ordem{{10, 5}, {11, 3}};
    EXPECT_FALSE(OrdemCompraComResiduo(7, ordem, {{10, 5}, {11, 3}}));
    // Product 11 came in as 2 against 3 ordered, which is enough for a residue although product 10
    // is complete.
    EXPECT_TRUE(OrdemCompraComResiduo(7, ordem, {{10, 5}, {11, 2}}));
    EXPECT_FALSE(OrdemCompraComResiduo(7, ordem, {{10, 6}, {11, 3}}));   // more than ordered: no residue
    EXPECT_FALSE(OrdemCompraComResiduo(7, ordem, {{10, 5}}));             // item missing from the record
    // Reference 0 means no purchase order is linked, so the answer is false even though product 10
    // came in as 1 against 5.
    EXPECT_FALSE(OrdemCompraComResiduo(0, ordem, {{10, 1}}));
    // Only the first record item of a product counts.
    EXPECT_FALSE(OrdemCompraComResiduo(7, {{10, 5}}, {{10, 5}, {10, 1}}));
}

namespace {

// A row that the edit and delete checks both accept; their "limpa" cases prove it. The non-zero
// value, first instalment, IT model and unexecuted state are all needed, since changing one of
// them triggers a refusal in the tables below.
TLinhaRegistro linhaLimpa()
{
    TLinhaRegistro l;
    l.Referencia = 40;
    l.Parcela_Ref = 40;
    l.NumeroParcela = 1;
    l.TipoRegistro = "C";
    l.ModeloRegistro = "IT";
    l.Executado = "Não";
    l.Valor = M("150");
    return l;
}

std::function<TLeitura()> resposta(TLeitura r, int* chamadas = nullptr)
{
    return [r, chamadas] {
        if (chamadas) ++*chamadas;
        return r;
    };
}

} // namespace

TEST(VerificacaoRegistro, AlteracaoEExclusaoRecusadasPorEstadoDaLinha)
{
    // `preparar` changes the clean row or replaces one of its reads. The three flags go straight
    // to ValidarAlteracao, and an empty `mensagem` means the action is allowed.
    struct Caso {
        const char* nome;
        std::function<void(TLinhaRegistro&, TLeiturasAlteracao&)> preparar;
        bool alteracao, exclusao, notaVisivel;
        const char* mensagem;
    };
    // A read has three outcomes, because a failed one must not pass for a "no": a failure refuses
    // the edit with a message of its own.
    const TLeitura N = TLeitura::Nao, S = TLeitura::Sim, F = TLeitura::Falhou;
    // The flags decide which checks apply. With neither edit nor delete set, a boleto does not
    // matter. Executed instalments block an edit but not a delete here. The invoice checks on
    // model, instalment and existing reference are exercised with `notaVisivel` set. When a row is
    // both integrated and tied to a purchase order, the later message replaces the earlier one. A
    // zero value is refused for a sale but accepted for a transfer.
    const std::vector<Caso> casos = {
        {"limpa", [](auto&, auto&) {}, true, false, false, ""},
        {"boleto", [](auto& l, auto&) { l.BoletoGerado = "sim"; }, true, false, false,
         "Registro com boleto gerado não pode ser alterado ou excluído."},
        {"boleto, so visualizar", [](auto& l, auto&) { l.BoletoGerado = "SIM"; }, false, false, false, ""},
        {"integrado e ordem de compra: a ultima vence",
         [](auto& l, auto&) { l.Integracao_Ref = 3, l.OrdemCompra_Ref = 2; }, false, true, false,
         "Registro vinculado a Ordem de Compra não pode ser alterado ou excluído."},
        {"link de pagamento", [](auto& l, auto&) { l.asaas_InvoiceUrl = "https://x"; }, true, false, false,
         "Registro de Link de Pagamento não pode ser alterado ou excluído."},
        {"entregas", [S](auto&, auto& r) { r.ItemEntregue = resposta(S); }, false, true, false,
         "Registro possui entregas efetuadas, não pode ser alterado ou excluído."},
        {"leitura de itens falhou", [F](auto&, auto& r) { r.ItemEntregue = resposta(F); }, true, false, false,
         "Verificação de entregas do registro com erro."},
        {"ordem de entrega", [S](auto&, auto& r) { r.OrdemEntregaVinculada = resposta(S); }, true, false, false,
         "Registro vinculado a Ordem de Entrega, não pode ser alterado ou excluído."},
        {"parcela 2 executada", [S](auto&, auto& r) { r.ParcelaExecutada = resposta(S); }, true, false, false,
         "Para alterar/visualizar registro não as podem haver parcelas executadas. Recupere todas as parcelas para "
         "alterar o registro."},
        {"parcelas: leitura falhou", [F](auto&, auto& r) { r.ParcelaExecutada = resposta(F); }, true, false, false,
         "Verificação de parcelas executas com erro."},
        {"parcelas nao contam na exclusao", [S](auto&, auto& r) { r.ParcelaExecutada = resposta(S); }, false, true,
         false, ""},
        {"executado", [](auto& l, auto&) { l.Executado = "Sim"; }, true, false, false,
         "Registro Executado. Não pode ser alterado ou visualizado."},
        {"valor zerado", [](auto& l, auto&) { l.Valor = Currency(); }, true, false, false,
         "Registro com Valor Zerado. Não pode ser alterado ou visualizado."},
        {"transferencia zerada", [](auto& l, auto&) { l.Valor = Currency(), l.ModeloRegistro = "TR"; }, true, false,
         false, ""},
        {"nota: conta a receber", [](auto& l, auto&) { l.ModeloRegistro = "PR"; }, true, false, true,
         "Registro não possui produtos e não pode gerar NFe."},
        {"nota: segunda parcela", [](auto& l, auto&) { l.NumeroParcela = 2; }, true, false, true,
         "Para emitir Nota Fiscal deve selecionar a primeira parcela do registro."},
        {"nota: ja referenciada", [](auto& l, auto&) { l.notaFiscal_Ref = 9; }, true, false, true,
         "Registro já referenciado a uma Nota Fiscal."},
        // The invoice names a carrier only when one is chosen: freight without one is issued.
        {"nota: frete sem transportadora", [](auto& l, auto&) { l.Frete = M("10"); }, true, false, true, ""},
        {"frete sem nota em preparo", [](auto& l, auto&) { l.Frete = M("10"); }, true, false, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLinhaRegistro l = linhaLimpa();
        // The reads all answer "no" at first, so a case has to replace only the one it is about.
        TLeiturasAlteracao r{resposta(N), resposta(N), resposta(N)};
        c.preparar(l, r);
        EXPECT_EQ(ValidarAlteracao(l, c.alteracao, c.exclusao, c.notaVisivel, r), c.mensagem);
    }
    // A refusal of group 1 reads nothing.
    int leituras = 0;
    TLinhaRegistro l = linhaLimpa();
    l.BoletoGerado = "Sim";
    // The three reads share one counter, so a count of 0 proves that none of them ran. The
    // returned message is not needed here.
    ValidarAlteracao(l, true, false, false, {resposta(N, &leituras), resposta(N, &leituras), resposta(N, &leituras)});
    EXPECT_EQ(leituras, 0);
}

TEST(VerificacaoRegistro, GravacaoCreditoENFe55)
{
    // Gives a fresh entry that can be saved: positive totals, one unit, an active company and no
    // credit limit set. Each case then breaks what it wants to test.
    auto entrada = [] {
        TEntradaGravacao e;
        e.Total = e.SubTotal = M("150");
        e.TipoRegistro = std::string("C");
        e.ModeloRegistro = std::string("IT");
        e.QuantidadeTotal = 1;
        e.StatusEmpresa = std::string("Ativo");
        return e;
    };
    // Credit: a new sale of 150,00 with limit 1.000,00 and 900,00 used; the same sale being edited.
    {
        TEntradaGravacao e = entrada();
        e.LimiteCredito = M("1000");
        // The used credit is supplied as a function with an optional result, where an empty
        // optional stands for a read that failed. Here 1000 - 900 leaves 100, less than the 150 of
        // the sale, so it is refused.
        e.CreditoUtilizado = [] { return std::optional<Currency>(M("900")); };
        EXPECT_EQ(ValidarGravacao(e), "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: 100,00");
        // The record being edited already held 150, so saving it again at 150 asks for no new
        // credit and passes with the same limit and usage.
        e.ValorInicialRegistroAtual = M("150");
        EXPECT_EQ(ValidarGravacao(e), "");
        e.CreditoUtilizado = [] { return std::optional<Currency>(); };
        EXPECT_NE(ValidarGravacao(e), "") << "a credit that cannot be read never lets the sale through";
        // The failing credit read is still in place, so passing here shows that the credit check
        // does not hold back type D.
        e.TipoRegistro = "D";
        EXPECT_EQ(ValidarGravacao(e), "");
    }
    struct Caso {
        const char* nome;
        std::function<void(TEntradaGravacao&)> preparar;
        const char* mensagem;
    };
    // Several rows set two conditions to show which message wins. A running calculation is
    // reported before the zero total, and a company missing for one service is reported before a
    // value missing for another. The failed calculation counts only with the invoice tab visible,
    // model " 55 " matches after trimming, and the text from the item check is returned unchanged.
    // A transfer may have zero totals, but not a zero quantity.
    const std::vector<Caso> casos = {
        {"calculando", [](auto& e) { e.CalculandoNFe55 = true, e.Total = Currency(); }, "Aguarde o término do cálculo fiscal da NF-e."},
        {"calculo falhou", [](auto& e) { e.AbaNotaVisivel = true, e.CalculoNFe55Falhou = true; },
         "O cálculo fiscal da NF-e falhou. Avance novamente para recalcular antes de gravar."},
        {"falha sem aba", [](auto& e) { e.CalculoNFe55Falhou = true; }, ""},
        {"itens 55",
         [](auto& e) {
             e.AbaNotaVisivel = true, e.ModeloNF = " 55 ";
             e.ValidarItensNFe55 = [] { return std::string("itens"); };
         },
         "itens"},
        {"total zero", [](auto& e) { e.Total = Currency(); }, "Valor Zerado. Registro não pode ser gravado"},
        {"sub total negativo", [](auto& e) { e.SubTotal = M("-1"); },
         "Sub Total com valor zerado ou negativo. Registro não pode ser gravado."},
        {"transferencia zerada com produto", [](auto& e) { e.ModeloRegistro = "TR", e.Total = e.SubTotal = Currency(); }, ""},
        {"transferencia sem quantidade", [](auto& e) { e.ModeloRegistro = "TR", e.QuantidadeTotal = 0; },
         "Registro sem produto definido. Registro não pode ser gravado."},
        {"nota referenciada vazia", [](auto& e) { e.AbaNotaVisivel = true, e.NotaReferenciadaVisivel = true; },
         "Campo Nota Fiscal Referenciada não pode estar em branco"},
        {"empresa inativa", [](auto& e) { e.StatusEmpresa = "inativo"; },
         "Empresa Inativa!\rSomente empresas ativas podem ser utilizadas."},
        {"descarga sem empresa", [](auto& e) { e.Descarga.Valor = M("5"); },
         "Empresa Descarga não está preenchida e possui valor.\rFavor preencher a empresa Descarga."},
        {"balanca sem valor e sacaria sem empresa",
         [](auto& e) { e.Balanca.Empresa_Ref = 3, e.Sacaria.Valor = M("1"); },
         "Empresa Sacaria não está preenchida e possui valor.\rFavor preencher a empresa Sacaria."},
        {"balanca sem valor", [](auto& e) { e.Balanca.Empresa_Ref = 3; },
         "Empresa Balança está preenchida e não possui valor.\rFavor preencher o valor Balança."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TEntradaGravacao e = entrada();
        c.preparar(e);
        EXPECT_EQ(ValidarGravacao(e), c.mensagem);
    }

    // Both items are active with a quantity, and only product 8 lacks its PIS code, so the message
    // must name that product.
    std::vector<TItemNFe55> itens{{7, "Ativo", "5102", "01", "01", 2}, {8, "Ativo", "5102", "", "01", 1}};
    EXPECT_EQ(ValidarItensNFe55(itens, false), "Produto 8 sem CST de PIS. Confira a tributação do item antes de gravar a NF-e.");
    // The status is trimmed before it is compared, so product 8 now counts as deleted and its
    // missing code no longer matters.
    itens[1].Status = " excluido ";
    EXPECT_EQ(ValidarItensNFe55(itens, false), "");
    // With the flag off, an item of quantity 0 is skipped; product 8 is already deleted, so
    // nothing is left and the empty-invoice message appears before the missing CFOP is noticed.
    // With the flag on, the same item is checked and its CFOP is reported. An empty list is
    // refused even then.
    itens[0].Quantidade = 0;
    itens[0].Operacao = "";
    EXPECT_EQ(ValidarItensNFe55(itens, false), "A NF-e modelo 55 está sem itens para validar.");
    EXPECT_EQ(ValidarItensNFe55(itens, true), "Produto 7 sem CFOP. Confira a tributação do item antes de gravar a NF-e.");
    EXPECT_EQ(ValidarItensNFe55({}, true), "A NF-e modelo 55 está sem itens para validar.");
}

TEST(VerificacaoRegistro, ExclusaoRecusasEPerguntas)
{
    const TLeitura N = TLeitura::Nao, S = TLeitura::Sim, F = TLeitura::Falhou;
    // `perguntas` is the number of questions returned for the user to answer. They come apart from
    // `mensagem`, which holds a refusal.
    struct Caso {
        const char* nome;
        std::function<void(TLinhaRegistro&, TLeiturasExclusao&)> preparar;
        const char* mensagem;
        std::size_t perguntas;
    };
    // A failed read refuses the deletion just as a positive one does. For instalments both share
    // one message, while boletos and linked records have a separate text for the failure. A
    // cancelled invoice does not block, and a zero value is accepted for a PD record. Links to a
    // quote and a purchase order refuse nothing but add one question each, giving 2.
    const std::vector<Caso> casos = {
        {"limpa", [](auto&, auto&) {}, "", 0},
        {"nota offline", [](auto& l, auto&) { l.notaFiscal_Ref = 3, l.notaFiscal_Status = "Offline"; },
         "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.", 0},
        {"nota cancelada nao bloqueia", [](auto& l, auto&) { l.notaFiscal_Ref = 3, l.notaFiscal_Status = "Cancelada"; }, "", 0},
        {"executado", [](auto& l, auto&) { l.Executado = "Sim"; },
         "Alerta#Registro não pode ser excluído, pois o mesmo esta executado.", 0},
        {"zerado", [](auto& l, auto&) { l.Valor = Currency(); },
         "Alerta#Registro não pode ser excluído, pois o mesmo esta zerado.", 0},
        {"perda zerada", [](auto& l, auto&) { l.Valor = Currency(), l.ModeloRegistro = "PD"; }, "", 0},
        {"parcela executada", [S](auto&, auto& r) { r.ParcelaExecutada = resposta(S); },
         "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em seguida efetue a "
         "exclusão.",
         0},
        {"parcelas nao lidas", [F](auto&, auto& r) { r.ParcelaExecutada = resposta(F); },
         "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em seguida efetue a "
         "exclusão.",
         0},
        {"boleto vinculado", [S](auto&, auto& r) { r.BoletoVinculado = resposta(S); },
         "Alerta#Registro não pode ser excluído, pois uma ou mais parcelas possui boleto vinculado.", 0},
        {"boletos nao lidos", [F](auto&, auto& r) { r.BoletoVinculado = resposta(F); },
         "Alerta#Não foi possível verificar os boletos do registro. Registro não foi excluído.", 0},
        {"vinculado", [](auto& l, auto&) { l.VinculadoRegistro_Ref = 2; },
         "Alerta#Registro não pode ser excluído, pois é vinculado a outro registro.", 0},
        {"vinculados executados", [S](auto&, auto& r) { r.VinculadoExecutado = resposta(S); },
         "Alerta#Registro não pode ser excluído, pois existem registros vinculados a ele que estão executados.", 0},
        {"vinculados nao lidos", [F](auto&, auto& r) { r.VinculadoExecutado = resposta(F); },
         "Alerta#Não foi possível verificar os registros vinculados. Registro não foi excluído.", 0},
        {"orcamento e ordem", [](auto& l, auto&) { l.Orcamento_Ref = 1, l.OrdemCompra_Ref = 4; }, "", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLinhaRegistro l = linhaLimpa();
        TLeiturasExclusao r{resposta(N), resposta(N), resposta(N)};
        c.preparar(l, r);
        const TResultadoExclusao res = ValidarExclusao(l, r);
        EXPECT_EQ(res.Mensagem, c.mensagem);
        EXPECT_EQ(res.Perguntas.size(), c.perguntas);
    }

    // The first two arguments must be equal for the boleto to count. With a third argument of -1
    // it counts when the fourth is 15 but not when it is 0; with a third of 0 it counts even with
    // 0 in the fourth. A third of 3 does not count.
    EXPECT_TRUE(BoletoConta(5, 5, -1, 15));
    EXPECT_FALSE(BoletoConta(5, 5, -1, 0));
    EXPECT_TRUE(BoletoConta(5, 5, 0, 0));
    EXPECT_FALSE(BoletoConta(5, 5, 3, 15));
    EXPECT_FALSE(BoletoConta(6, 5, 0, 0));
}

TEST(TransferenciaInterna, DuasMetadesOuRecusa)
{
    // Starts with a single entry whose references are filled in, so that the test can tell which
    // fields the second half inherits and which are reset.
    TClassRegistroCompleto r;
    TClassRegistro& p = r.ListaRegistro->Add();
    p.Referencia = 12;
    p.Parcela_Ref = 12;
    p.NumeroParcela = 1;
    p.Transferencia_Ref = 4;
    p.Descricao = "Transferencia";
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the text and then rethrows, because EXPECT_THROW sees
                // only the exception type and needs it to leave the block.
                MontarTransferenciaInterna(r, 2, 2);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Os estoques de origem e destino devem ser diferentes.");
                throw;
            }
        },
        std::invalid_argument);
    // The refused call must leave the record as it was, so the valid call below can still use it.
    EXPECT_EQ(r.ListaRegistro->Count(), 1u);
    MontarTransferenciaInterna(r, 1, 3);
    ASSERT_EQ(r.ListaRegistro->Count(), 2u);
    // Entry 0 is the outgoing half, type C on the origin stock 1; entry 1 is the incoming half,
    // type D on the destination stock 3.
    const TClassRegistro& s = *(*r.ListaRegistro)[0];
    const TClassRegistro& e = *(*r.ListaRegistro)[1];
    EXPECT_EQ(s.TipoRegistro, "C");
    EXPECT_EQ(s.ModeloRegistro, "TR");
    EXPECT_EQ(s.MovimentaFinanceiro, "Nao");
    EXPECT_EQ(s.GetEstoque_Ref(), 1);
    EXPECT_EQ(s.Origem, "TransferenciaEstoque");
    EXPECT_EQ(e.TipoRegistro, "D");
    EXPECT_EQ(e.GetEstoque_Ref(), 3);
    // The incoming half is a new record: the references 12, 12 and 4 must come out as 0, while the
    // description is carried over. Keeping them would tie the new half to the identity of the
    // first.
    EXPECT_EQ(e.Referencia, 0);
    EXPECT_EQ(e.Parcela_Ref, 0);
    EXPECT_EQ(e.Transferencia_Ref, 0);
    EXPECT_EQ(e.Descricao, "Transferencia");
    EXPECT_TRUE(r.TransferenciaEstoqueInterna);
    EXPECT_THROW(MontarTransferenciaInterna(r, 1, 3), std::invalid_argument);   // two entries now
}
