// Settling installment rows on the stand-in: the execution proposal, single, partial and multiple
// executions with their bank movements, recovery, the account closing and its undoing, and the
// delivery date of a record.
#include "commerce_routes.h"
#include "server_fixture.h"

using namespace qv::server::testing;
using Json = nlohmann::json;

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own server, folder
// and bank. That is why some tests can expect absolute counts, such as exactly two movements,
// without looking at what another test did.
class Settlement : public ServerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it creates and starts the server that the route
        // registration dereferences, and it fills the credentials that the inserts below send over
        // HTTP.
        ServerTest::SetUp();
        qv::server::registerCommerceRoutes(*server_);
        cliente = insert("empresa", {{"razaoSocial", "Cliente Um"}, {"status", "Ativo"}});
        outro = insert("empresa", {{"razaoSocial", "Cliente Dois"}, {"status", "Ativo"}});
        banco = insert("banco", {{"descricao", "Caixa Loja"}, {"status", "Ativo"}});
    }

    // Stores an open credit installment and returns its key. `valor` fills both the value and the
    // total, so a caller that adds freight or a discount must pass its own total: parcela(24.95,
    // venda) stores 24.95 and 27.5, while parcela(50.0) with only a freight of 10 keeps a total of
    // 50.
    std::int64_t parcela(double valor, Json extra = Json::object())
    {
        Json r{{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"valor", valor},     {"valorTotal", valor},
               {"empresa_Ref", cliente}, {"executado", "Não"}, {"status", "Ativo"}, {"dataCadastro", "2026-01-05T00:00:00.000"},
               {"vencimento", "2026-02-05T00:00:00.000"}, {"descricao", "Venda"}};
        // Fields in `extra` replace the defaults of the same name, which is how a test gets a row
        // that is already executed or belongs to another customer.
        r.update(extra);
        const std::int64_t ref = insert("registro", r);
        // The row points to itself as the head of its installment group. This takes a second
        // request because the key is known only after the insert.
        EXPECT_EQ(post("registro", Json{{"referencia", ref}, {"parcela_Ref", ref}}).status, 200);
        return ref;
    }
    // Reads the row again over HTTP on each call, so the checks see what is stored rather than
    // what was sent. If the answer is a message instead of a list, at(0) throws and the test
    // fails.
    Json linha(std::int64_t ref) { return get("registro/id=" + std::to_string(ref)).json().at(0); }
    Json proposta(std::int64_t ref)
    {
        // The status is checked with EXPECT because ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        Answer a = get("ExecucaoPagamento/id=" + std::to_string(ref));
        EXPECT_EQ(a.status, 200) << a.body;
        return a.json().at(0);
    }
    // Wraps the keys in the object the routes take as a ticked list. The order matters when the
    // payment falls short, because the amount is used up from the first item on.
    static Json itens(std::initializer_list<std::int64_t> refs)
    {
        Json l = Json::array();
        for (auto r : refs)
            l.push_back(Json{{"registro_Ref", r}});
        return Json{{"ownsObjects", true}, {"listHelper", l}};
    }
    // Builds the body of a payment: `valor` is the amount before the discount and `total` is what
    // is really paid. With no discount the difference stays open, so execucao(p, 100.0, 60.0)
    // leaves 40. For a ticked list both are sums over the items, and `ref` is the first of them.
    Json execucao(std::int64_t ref, double valor, double total, Json lista = Json())
    {
        Json e{{"referencia", ref}, {"executado", "Sim"}, {"valor", valor}, {"juros", 0.0},   {"desconto", 0.0},
               {"valorTotal", total}, {"banco_Ref", banco}, {"pagamento", "2026-02-01T00:00:00.000"}};
        // A single payment leaves the list out of the body altogether; the default argument is a
        // null Json, not an empty list.
        if (!lista.is_null())
            e["listaClassExecucaoPagamentoItem"] = lista;
        return e;
    }
    // Reads the movements of this test's bank, leaving out those marked as deleted, so a movement
    // taken back by a recovery no longer counts.
    std::vector<Json> movimentos()
    {
        Answer a = get("BancoMovimento/banco_Ref=" + std::to_string(banco));
        std::vector<Json> r;
        // A search that finds nothing answers with a text instead of an array. Looping over that
        // text would hand the string itself to value(), which throws on anything but an object.
        if (a.body.find('[') == std::string::npos)
            return r;
        for (const Json& m : a.json())
            if (m.value("status", "") != "Excluido")
                r.push_back(m);
        return r;
    }
    // Finds the rows that name the given row as the one they are the remainder of. It filters on
    // deletion alone, so a remainder that has since been paid is still returned; callers check
    // `executado` where it matters.
    std::vector<Json> abertasDe(std::int64_t residualDe)
    {
        std::vector<Json> r;
        Answer a = get("registro/residual_Ref=" + std::to_string(residualDe));
        if (a.body.find('[') == std::string::npos)
            return r;
        for (const Json& l : a.json())
            if (l.value("status", "") != "Excluido")
                r.push_back(l);
        return r;
    }

    std::int64_t cliente = 0, outro = 0, banco = 0;
};

} // namespace

TEST_F(Settlement, ProposalCarriesTheInstallmentAndTheBankName)
{
    const std::int64_t p = parcela(100.0, {{"frete", 10.0}, {"banco_Ref", banco}});
    const Json j = proposta(p);
    // The proposal must carry the key of the row itself, since the recovery below sends a proposal
    // straight back to say which row to reopen.
    EXPECT_EQ(j.at("referencia"), p);
    EXPECT_DOUBLE_EQ(j.at("valor").get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(j.at("frete").get<double>(), 10.0);
    EXPECT_EQ(j.at("executado"), "Não");
    // The installment was given only the bank's key, so the name has to be looked up from the bank
    // row made in the set-up.
    EXPECT_EQ(j.at("banco_Desc"), "Caixa Loja");
    // text() writes the answer back as JSON, hence the quotes inside the expected string. A
    // numeric id without a row gets this message, while an id that is not a number is refused with
    // 400.
    EXPECT_EQ(get("ExecucaoPagamento/id=999999").text(), "\"Sem registros!\"");
    EXPECT_EQ(get("ExecucaoPagamento/id=0").text(), "\"Sem registros!\"") << "the panels' empty row";
    EXPECT_EQ(get("ExecucaoPagamento/id=abc").status, 400);
}

TEST_F(Settlement, FullAndPartialPaymentsAndTheirRecovery)
{
    struct Caso {
        const char* nome;
        double pago;
        double restante;   // the new open row, 0 for none
    };
    // Both rounds share one bank, so the movements are counted against `antes` and each round pays
    // an installment of its own.
    for (const Caso c : {Caso{"inteiro", 100.0, 0.0}, Caso{"parcial", 60.0, 40.0}}) {
        SCOPED_TRACE(c.nome);
        const std::size_t antes = movimentos().size();
        const std::int64_t p = parcela(100.0);
        Answer a = post("ExecucaoPagamento", execucao(p, 100.0, c.pago));
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(linha(p).at("executado"), "Sim");
        EXPECT_DOUBLE_EQ(linha(p).at("valorTotal").get<double>(), c.pago);
        const auto abertas = abertasDe(p);
        if (c.restante > 0) {
            // ASSERT stops the test here, because indexing an empty vector on the next line would
            // be undefined behaviour.
            ASSERT_EQ(abertas.size(), 1u);
            EXPECT_DOUBLE_EQ(abertas[0].at("valorTotal").get<double>(), c.restante);
            EXPECT_EQ(abertas[0].at("executado"), "Não");
            // The remainder joins the installment group of the row it came from, besides naming it
            // in residual_Ref.
            EXPECT_EQ(abertas[0].at("parcela_Ref"), p);
        } else {
            EXPECT_TRUE(abertas.empty());
        }
        const auto movs = movimentos();
        ASSERT_EQ(movs.size(), antes + 1);
        // back() takes the new movement to be the last one listed. Its value is the amount paid,
        // 60 in the partial case, not the installment's 100.
        EXPECT_DOUBLE_EQ(movs.back().at("valor").get<double>(), c.pago);
        EXPECT_EQ(movs.back().at("credito_Debito"), "C");

        // Recovery takes back the remainder and the movement and reopens the whole amount.
        Json rec = proposta(p);
        // The whole proposal goes back with one field changed, so it still carries the amounts of
        // the executed row. In the partial case the row must nevertheless return to 100, not stay
        // at 60.
        rec["executado"] = "Não";
        ASSERT_EQ(post("ExecucaoPagamento", rec).status, 200);
        EXPECT_EQ(linha(p).at("executado"), "Não");
        EXPECT_DOUBLE_EQ(linha(p).at("valorTotal").get<double>(), 100.0);
        EXPECT_TRUE(abertasDe(p).empty());
        EXPECT_EQ(movimentos().size(), antes);
    }
}

TEST_F(Settlement, MultiplePaymentExecutesEveryItemInOneRequest)
{
    const std::int64_t a = parcela(100.0), b = parcela(50.0);
    // The main reference repeats the first item of the list. The installment must be paid once for
    // all that, which the two movements checked below confirm.
    Answer r = post("ExecucaoPagamento", execucao(a, 150.0, 150.0, itens({a, b})));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(linha(a).at("executado"), "Sim");
    EXPECT_EQ(linha(b).at("executado"), "Sim");
    const auto movs = movimentos();
    ASSERT_EQ(movs.size(), 2u);
    // Only the sum is compared, so the test does not depend on the order in which the two
    // movements are listed.
    EXPECT_DOUBLE_EQ(movs[0].at("valor").get<double>() + movs[1].at("valor").get<double>(), 150.0);

    // Less than the sum: the first is paid, the second in part with its remainder left open.
    const std::int64_t c = parcela(100.0), d = parcela(50.0);
    // Of the 120 paid, 100 settles `c` and the other 20 goes to `d`, which leaves 50 - 20 = 30
    // open.
    ASSERT_EQ(post("ExecucaoPagamento", execucao(c, 150.0, 120.0, itens({c, d}))).status, 200);
    EXPECT_DOUBLE_EQ(linha(c).at("valorTotal").get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(linha(d).at("valorTotal").get<double>(), 20.0);
    ASSERT_EQ(abertasDe(d).size(), 1u);
    EXPECT_DOUBLE_EQ(abertasDe(d)[0].at("valorTotal").get<double>(), 30.0);
}

TEST_F(Settlement, RefusedExecutionsChangeNothing)
{
    const std::int64_t p = parcela(100.0), q = parcela(50.0);
    // This row is stored as executed through the plain record route, without a payment. It must
    // leave no bank movement, or the check for an empty list after the loop would fail.
    const std::int64_t feita = parcela(10.0, {{"executado", "Sim"}});
    struct Caso {
        const char* nome;
        Json corpo;
    };
    // Each body breaks one rule. The two cases a cent over the limit test the exact boundary, and
    // the list with the executed row adds up correctly to 160, so its refusal can only come from
    // that row's state.
    const Caso casos[] = {
        {"acima do total", execucao(p, 100.0, 100.01)},
        {"zero", execucao(p, 100.0, 0.0)},
        {"valor acima da parcela", execucao(p, 150.0, 150.0)},
        {"ja executada", execucao(feita, 10.0, 10.0)},
        {"multipla acima da soma", execucao(p, 150.0, 150.01, itens({p, q}))},
        {"multipla com executada", execucao(p, 160.0, 160.0, itens({p, feita}))},
        {"recuperar aberta", Json{{"referencia", p}, {"executado", "Não"}}},
        {"executado invalido", Json{{"referencia", p}, {"executado", "Talvez"}}},
    };
    // Both open rows are read again after each refusal. In the list cases `p` comes first, so
    // finding it still open shows that a refused list is not paid in part before the bad item or
    // sum is noticed.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Answer a = post("ExecucaoPagamento", c.corpo);
        EXPECT_EQ(a.status, 400) << a.body;
        EXPECT_NE(a.body.find("error"), std::string::npos);
        EXPECT_EQ(linha(p).at("executado"), "Não");
        EXPECT_EQ(linha(q).at("executado"), "Não");
    }
    EXPECT_TRUE(movimentos().empty());

    // A remainder already paid blocks the recovery of the row it came from.
    ASSERT_EQ(post("ExecucaoPagamento", execucao(p, 100.0, 70.0)).status, 200);
    // Paying 70 of 100 left a remainder of 30, which the next request pays in full.
    const std::int64_t resto = abertasDe(p).at(0).at("referencia");
    ASSERT_EQ(post("ExecucaoPagamento", execucao(resto, 30.0, 30.0)).status, 200);
    Answer a = post("ExecucaoPagamento", Json{{"referencia", p}, {"executado", "Não"}});
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(linha(p).at("executado"), "Sim");
}

// The sale's installment: 24,95 + 5,00 freight − 2,45 discount = 27,50, what the proposal offers and
// what a payment executes, alone, in part or ticked with its sister installment.
TEST_F(Settlement, InstallmentIsSettledWithItsFreightAndExpenses)
{
    // The total has to be given here, since the helper would otherwise store 24.95 as the total as
    // well.
    const Json venda{{"frete", 5.0}, {"desconto", 2.45}, {"valorTotal", 27.5}};
    const std::int64_t p = parcela(24.95, venda);
    const Json j = proposta(p);
    EXPECT_DOUBLE_EQ(j.at("valorTotal").get<double>(), 27.5);
    EXPECT_DOUBLE_EQ(j.at("valor").get<double>(), 24.95) << "the value apart from its freight";

    struct Caso {
        const char* nome;
        double pago;
        double restante;
        double valorExecutado;   // the executed row's value (freight and discount kept beside it)
    };
    // In the partial case the freight and discount stay whole on the executed row, so its value
    // absorbs the difference: 20 - 5 + 2.45 = 17.45. The open row gets 27.5 - 20 = 7.5.
    for (const Caso c : {Caso{"inteira", 27.5, 0, 24.95}, Caso{"parcial", 20.0, 7.5, 17.45}}) {
        SCOPED_TRACE(c.nome);
        const std::int64_t r = parcela(24.95, venda);
        // The amount before the discount includes the freight: 24.95 + 5 = 29.95. The discount
        // then replaces the helper's zero, which brings the total due to 27.5.
        Json e = execucao(r, 29.95, c.pago);
        e["desconto"] = 2.45;
        Answer a = post("ExecucaoPagamento", e);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_DOUBLE_EQ(linha(r).at("valorTotal").get<double>(), c.pago);
        EXPECT_DOUBLE_EQ(linha(r).at("valor").get<double>(), c.valorExecutado);
        const auto abertas = abertasDe(r);
        ASSERT_EQ(abertas.size(), c.restante > 0 ? 1u : 0u);
        if (c.restante > 0) {
            EXPECT_DOUBLE_EQ(abertas[0].at("valorTotal").get<double>(), c.restante);
        }
        // The key and the new state are enough for a recovery; the rest of the proposal is not
        // required.
        ASSERT_EQ(post("ExecucaoPagamento", Json{{"referencia", r}, {"executado", "Não"}}).status, 200);
        EXPECT_DOUBLE_EQ(linha(r).at("valorTotal").get<double>(), 27.5) << "undone: whole again";
        EXPECT_DOUBLE_EQ(linha(r).at("valor").get<double>(), 24.95);
        EXPECT_TRUE(abertasDe(r).empty());
    }

    // A part that does not even cover the freight is refused.
    Json pouco = execucao(p, 29.95, 2.0);
    // Paying 2 would leave the row a value of 2 - 5 + 2.45 = -0.55. The row used is the first one,
    // which the loop did not touch.
    pouco["desconto"] = 2.45;
    EXPECT_EQ(post("ExecucaoPagamento", pouco).status, 400);
    EXPECT_EQ(linha(p).at("executado"), "Não");

    const std::int64_t a = parcela(24.95, venda), b = parcela(24.95, venda);
    // The sums are 2 x 29.95 = 59.9 and 2 x 27.5 = 55. The body's own discount stays zero, yet the
    // gap of 4.9 must be recognised as the discounts stored on the two rows and not left open as a
    // remainder.
    Answer r = post("ExecucaoPagamento", execucao(a, 59.9, 55.0, itens({a, b})));
    ASSERT_EQ(r.status, 200) << r.body;
    for (std::int64_t x : {a, b}) {
        EXPECT_EQ(linha(x).at("executado"), "Sim");
        EXPECT_DOUBLE_EQ(linha(x).at("valorTotal").get<double>(), 27.5);
        EXPECT_TRUE(abertasDe(x).empty());
    }
}

// An installment whose invoice was cancelled is refused however it is sent; an issued one is paid.
TEST_F(Settlement, InstallmentOfACancelledInvoiceIsRefused)
{
    // Ties an invoice to a new installment. The invoice always names the installment; with
    // `ligada` the installment names the invoice too, so the tests cover a link that can be found
    // from the invoice's side alone.
    auto comNota = [&](const char* status, bool ligada) {
        const std::int64_t p = parcela(100.0);
        const std::int64_t nf = insert("notafiscal", {{"status", status}, {"registro_Ref", p}, {"numero", 7}});
        if (ligada) {
            EXPECT_EQ(post("registro", Json{{"referencia", p}, {"notaFiscal_Ref", nf}}).status, 200);
        }
        return p;
    };
    const std::int64_t cancelada = comNota("Cancelada", true), semLigacao = comNota("Cancelada", false), livre = parcela(50.0);
    struct Caso {
        const char* nome;
        Json corpo;
    };
    // In the last case `livre` could be paid on its own and comes first in the list, so it must
    // stay open because of the item ticked beside it.
    const Caso casos[] = {
        {"sozinha", execucao(cancelada, 100.0, 100.0)},
        {"parcial", execucao(cancelada, 100.0, 40.0)},
        {"pela nota do registro", execucao(semLigacao, 100.0, 100.0)},
        {"marcada com outra", execucao(livre, 150.0, 150.0, itens({livre, cancelada}))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Answer a = post("ExecucaoPagamento", c.corpo);
        EXPECT_EQ(a.status, 400) << a.body;
        EXPECT_NE(a.body.find("nota fiscal cancelada"), std::string::npos) << a.body;
        for (std::int64_t x : {cancelada, semLigacao, livre}) EXPECT_EQ(linha(x).at("executado"), "Não");
    }
    // The same links with an issued invoice go through, which shows that the refusal depends on
    // the invoice's status and not on there being one.
    const std::int64_t emitida = comNota("Emitida", true);
    EXPECT_EQ(post("ExecucaoPagamento", execucao(emitida, 100.0, 100.0)).status, 200);
    EXPECT_EQ(linha(emitida).at("executado"), "Sim");
}

// A sale saved with a payment form that settles itself for the sale's origin, or made at a counter
// checkout in cash, by card or by PIX, is stored executed, for its whole amount; any other stays open.
TEST_F(Settlement, PaymentFormsThatSettleThemselvesExecuteTheSaleOnSave)
{
    // Automatic settlement takes two flags: baixa_Automatica switches it on, and baixa_Venda or
    // baixa_PDV says for which origin. The forms below vary these one at a time; `desligada` has
    // the origin flag but the switch off.
    const std::int64_t dinheiro =
        insert("tipodocumento", {{"descricao", "Dinheiro"}, {"baixa_Automatica", true}, {"baixa_Venda", true}, {"status", "Ativo"}});
    const std::int64_t boleto = insert("tipodocumento", {{"descricao", "Boleto"}, {"status", "Ativo"}});
    const std::int64_t cartao =
        insert("tipodocumento", {{"descricao", "Cartão"}, {"baixa_Automatica", true}, {"baixa_PDV", true}, {"status", "Ativo"}});
    const std::int64_t desligada =
        insert("tipodocumento", {{"descricao", "Vale"}, {"baixa_Automatica", false}, {"baixa_Venda", true}, {"status", "Ativo"}});
    // Forms a new shop registers with only their NF-e payment means, no automatic settlement.
    const auto meio = [&](const char* descricao, const char* codigo) {
        return insert("tipodocumento", {{"descricao", descricao}, {"forma_Pgto_NFe", codigo}, {"status", "Ativo"}});
    };
    const std::int64_t especie = meio("Espécie", "01"), credito = meio("Crédito", "03"), debito = meio("Débito", "04"),
                       pixDinamico = meio("PIX QR", "17"), pixEstatico = meio("PIX Loja", "20"), boletoNfe = meio("Boleto NF", "15"),
                       cheque = meio("Cheque", "02");
    struct Caso {
        const char* nome;
        std::int64_t forma;
        const char* origem;
        const char* executado;
    };
    // The same form appears under different origins on purpose: `cartao` settles at PDV but not at
    // Venda, and `especie` settles at both but not at Desktop.
    const Caso casos[] = {
        {"dinheiro no balcão", dinheiro, "Venda", "Sim"},
        {"boleto no balcão", boleto, "Venda", "Não"},
        {"forma que se liquida só no PDV, no balcão", cartao, "Venda", "Não"},
        {"forma que se liquida no PDV, no PDV", cartao, "PDV", "Sim"},
        {"baixa automática desligada", desligada, "Venda", "Não"},
        // money in hand at the counter checkouts: paid when sold
        {"espécie no balcão", especie, "Venda", "Sim"},
        {"espécie no PDV", especie, "PDV", "Sim"},
        {"cartão de crédito no PDV", credito, "PDV", "Sim"},
        {"cartão de débito no balcão", debito, "Venda", "Sim"},
        {"PIX dinâmico no PDV", pixDinamico, "PDV", "Sim"},
        {"PIX estático no balcão", pixEstatico, "Venda", "Sim"},
        // a promise to pay later stays open, and so does a sale typed in the records
        {"boleto com meio de pagamento no PDV", boletoNfe, "PDV", "Não"},
        {"cheque no balcão", cheque, "Venda", "Não"},
        {"espécie num registro do escritório", especie, "Desktop", "Não"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a sale key of its own, auto-1, auto-2 and so on, so that no case is saved
        // under the key of an earlier one.
        Json venda{{"chaveVenda", "auto-" + std::to_string(++n)}, {"baseDadosCliente", 0}};
        // The row is sent as not executed in every case, so a "Sim" read back can only have been
        // set by the server while saving.
        venda["listaClassregistro"] = Json::array(
            {{{"referencia", 0}, {"numeroParcela", 1}, {"valor", 24.95}, {"frete", 5.0}, {"desconto", 2.45}, {"valorTotal", 27.5},
              {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"tipoDocumento_Ref", c.forma}, {"origem", c.origem},
              {"executado", "Não"}, {"empresa_Ref", cliente}, {"vencimento", "2026-12-17T00:00:00.000Z"}}});
        Answer a = put("RegistroCompleto", venda);
        ASSERT_EQ(a.status, 200) << a.body;
        // stoll stops at the first character that is not a digit, so whatever follows the key in
        // the answer does no harm.
        const std::int64_t ref = std::stoll(a.body.substr(a.body.find(':') + 1));
        const Json l = linha(ref);
        EXPECT_EQ(l.at("executado"), c.executado);
        EXPECT_DOUBLE_EQ(l.at("valorTotal").get<double>(), 27.5);
        EXPECT_TRUE(abertasDe(ref).empty());
    }
}

TEST_F(Settlement, ClosingGathersInstallmentsAndIsUndone)
{
    // The freight of `b` is given without a total, so its stored total is 50. The closing is
    // expected to add up values and freights instead: 100 + 50 + 30 = 180, plus 10, makes 190.
    const std::int64_t a = parcela(100.0), b = parcela(50.0, {{"frete", 10.0}}), c = parcela(30.0);
    Json corpo{{"referencia", a}, {"vencimento", "2026-03-10T00:00:00.000"}, {"valorTotal", 190.0}, {"transportadora_Ref", 0},
               {"listaClassExecucaoPagamentoItem", itens({a, b, c})}};
    // The check must leave the rows as they were, because the closing that follows sends the same
    // body and has to be accepted.
    Answer v = put("FechamentoContaVerificarParcelas", corpo);
    ASSERT_EQ(v.status, 200);
    EXPECT_EQ(v.text(), "\"OK\"");
    Answer f = post("FechamentoConta", corpo);
    ASSERT_EQ(f.status, 200) << f.body;
    const std::int64_t conta = std::stoll(f.text().substr(f.text().find(':') + 1));
    const Json nova = linha(conta);
    // This origin marks the row as the product of a closing; the check test below uses the same
    // mark to have a row refused.
    EXPECT_EQ(nova.at("origem"), "TRANSFERENCIA");
    EXPECT_DOUBLE_EQ(nova.at("valor").get<double>(), 180.0);
    EXPECT_DOUBLE_EQ(nova.at("frete").get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(nova.at("valorTotal").get<double>(), 190.0);
    EXPECT_EQ(nova.at("empresa_Ref"), cliente);
    // Each gathered row is closed by pointing to the new one through transferencia_Ref. The
    // undoing further down must clear both fields, or the rows could not be collected again.
    for (auto r : {a, b, c}) {
        EXPECT_EQ(linha(r).at("executado"), "Sim");
        EXPECT_EQ(linha(r).at("transferencia_Ref"), conta);
    }
    // The gathered rows cannot be closed again.
    const std::string recusa = put("FechamentoContaVerificarParcelas", corpo).text();
    EXPECT_NE(recusa.find("Erro|Msg:"), std::string::npos);

    const std::string caminho = "FechamentoContaProcesso/" + std::to_string(conta) + "/" + std::to_string(demo_.companyRef) + "/1";
    Answer d = del(caminho);
    ASSERT_EQ(d.status, 200) << d.body;
    EXPECT_NE(d.body.find("|Processo"), std::string::npos);
    for (auto r : {a, b, c}) {
        EXPECT_EQ(linha(r).at("executado"), "Não");
        EXPECT_EQ(linha(r).at("transferencia_Ref"), 0);
    }
    // The undone closing is only marked as deleted, so it can still be read by its key.
    EXPECT_EQ(linha(conta).at("status"), "Excluido");

    // A closing already executed, and a row that is no closing, are refused.
    const std::int64_t x = parcela(10.0), y = parcela(20.0);
    Json outroCorpo = corpo;
    outroCorpo["listaClassExecucaoPagamentoItem"] = itens({x, y});
    const std::string t = post("FechamentoConta", outroCorpo).text();
    const std::int64_t conta2 = std::stoll(t.substr(t.find(':') + 1));
    // Marks the closing itself as executed through the record route, which alone must be enough to
    // block its undoing.
    ASSERT_EQ(post("registro", Json{{"referencia", conta2}, {"executado", "Sim"}}).status, 200);
    EXPECT_EQ(del("FechamentoContaProcesso/" + std::to_string(conta2) + "/" + std::to_string(demo_.companyRef) + "/1").status, 400);
    EXPECT_EQ(del("FechamentoContaProcesso/" + std::to_string(x) + "/" + std::to_string(demo_.companyRef) + "/1").status, 400);
}

TEST_F(Settlement, ClosingCheckRefusesWhatCannotBeGathered)
{
    const std::int64_t a = parcela(100.0), b = parcela(50.0);
    // Each of these rows differs from a plain installment in one field, so the fragment expected
    // in the message points to the rule that refused it.
    const std::int64_t deOutro = parcela(10.0, {{"empresa_Ref", outro}});
    const std::int64_t executada = parcela(10.0, {{"executado", "Sim"}});
    const std::int64_t comNota = parcela(10.0, {{"notaFiscal_Numero", "55"}});
    const std::int64_t comBoleto = parcela(10.0, {{"boletoGerado", "Sim"}});
    const std::int64_t deFechamento = parcela(10.0, {{"origem", "TRANSFERENCIA"}});
    const std::int64_t compra = parcela(10.0, {{"tipoRegistro", "D"}});
    struct Caso {
        const char* nome;
        std::vector<std::int64_t> refs;
        const char* trecho;
    };
    const Caso casos[] = {
        {"uma so", {a}, "ao menos duas"},
        {"outra empresa", {a, deOutro}, "mesma empresa"},
        {"executada", {a, executada}, "executada"},
        {"com nota", {a, comNota}, "nota fiscal"},
        {"com boleto", {a, comBoleto}, "boleto"},
        {"de fechamento", {a, deFechamento}, "origem de fechamento"},
        {"compra", {a, compra}, "não é de uma venda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The list is built by hand because the keys are in a vector, while itens() takes only a
        // braced list.
        Json l = Json::array();
        for (auto r : c.refs)
            l.push_back(Json{{"registro_Ref", r}});
        Json corpo{{"referencia", c.refs[0]}, {"vencimento", "2026-03-10T00:00:00.000"},
                   {"listaClassExecucaoPagamentoItem", Json{{"listHelper", l}}}};
        const std::string t = put("FechamentoContaVerificarParcelas", corpo).text();
        // The check reports a refusal in its text, whereas the closing itself answers the same
        // body with 400.
        EXPECT_NE(t.find("Erro|Msg:"), std::string::npos) << t;
        EXPECT_NE(t.find(c.trecho), std::string::npos) << t;
        EXPECT_EQ(post("FechamentoConta", corpo).status, 400);
    }
    EXPECT_EQ(linha(a).at("executado"), "Não");
    EXPECT_EQ(linha(b).at("executado"), "Não");
}

TEST_F(Settlement, DeliveryDateIsSetOnEveryRowAndClearedByTheEmptyDate)
{
    const std::int64_t p = parcela(100.0);
    // The second row belongs to the group through parcela_Ref alone. The request names only the
    // first row, so a date found here shows that the whole group was written.
    const std::int64_t segunda = insert("registro", {{"tipoRegistro", "C"}, {"parcela_Ref", p}, {"valor", 5.0}, {"status", "Ativo"}});
    ASSERT_EQ(post("GravarDataEntrega", Json{{"referencia", p}, {"dataEntrega", "2026-04-02T00:00:00.000"}}).status, 200);
    EXPECT_EQ(linha(p).at("dataEntrega").get<std::string>().substr(0, 10), "2026-04-02");
    EXPECT_EQ(linha(segunda).at("dataEntrega").get<std::string>().substr(0, 10), "2026-04-02");
    // The date 1899-12-30 stands for no date and clears the field, instead of being stored as a
    // delivery in that year.
    ASSERT_EQ(post("GravarDataEntrega", Json{{"referencia", p}, {"dataEntrega", "1899-12-30T00:00:00.000"}}).status, 200);
    for (auto r : {p, segunda}) {
        const Json l = linha(r);
        // A cleared date may come back as null or be left out of the row; both count as empty.
        EXPECT_TRUE(!l.contains("dataEntrega") || l.at("dataEntrega").is_null()) << l.dump();
    }
    // Both refusals answer 400: a date in day/month/year form, and a well-formed date for a row
    // that does not exist.
    EXPECT_EQ(post("GravarDataEntrega", Json{{"referencia", p}, {"dataEntrega", "02/04/2026"}}).status, 400);
    EXPECT_EQ(post("GravarDataEntrega", Json{{"referencia", 999999}, {"dataEntrega", "2026-04-02T00:00:00.000"}}).status, 400);
}

TEST_F(Settlement, ClinicPaymentsFindOrCreateThePayerAndStoreAnExecutedReceivable)
{
    Json pagamento{{"cpf", "529.982.247-25"}, {"razaoSocial", "Jose"}, {"valor", 1234.56}, {"pagamento", "2026-03-01T10:20:30.000"},
                   {"tipoDocumento_Ref", 4}, {"estado", "MG"}};
    // The same body is sent twice. Each request must store a receivable of its own, while the
    // payer is created by the first and reused by the second.
    const std::int64_t a = insert("GravarPagamentoPelmar", pagamento);
    const std::int64_t b = insert("GravarPagamentoPelmar", pagamento);
    EXPECT_NE(a, b);
    EXPECT_EQ(linha(a).at("empresa_Ref"), linha(b).at("empresa_Ref")) << "the payer is found by CPF the second time";
    // The body says nothing about execution, so this state comes from the route, as does the
    // total, which is taken from `valor`.
    EXPECT_EQ(linha(a).at("executado"), "Sim");
    EXPECT_DOUBLE_EQ(linha(a).at("valorTotal").get<double>(), 1234.56);
    // The first body has a one-digit CPF and a zero value; the second has a good value but no CPF
    // at all.
    for (Json ruim : {Json{{"cpf", "1"}, {"valor", 0.0}, {"pagamento", "2026-03-01T00:00:00.000"}},
                      Json{{"valor", 10.0}, {"pagamento", "2026-03-01T00:00:00.000"}}}) {
        EXPECT_EQ(put("GravarPagamentoPelmar", ruim).status, 400) << ruim.dump();
    }
}
