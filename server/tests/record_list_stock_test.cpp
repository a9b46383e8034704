// Commercial records as the record screen lists them (its filter keys, the names each row is
// shown with) and the stock a stored record moves, taken back on update and delete.
#include "charges_routes.h"
#include "commerce_routes.h"
#include "server_fixture.h"

#include <map>

using namespace qv::server::testing;
using Json = nlohmann::json;

namespace {

// Each test starts with one product holding 100 units, one customer and one salesperson, whose
// keys the helpers put into what they send. A record goes out as rows built by row(), is stored by
// save(), which returns its key, and its effect on stock is read with saldo(). Passing that key
// back to row() turns the next save() into an update of the same record.
class RecordListStock : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        qv::server::registerCommerceRoutes(*server_);
        // The 100 units are the starting point for the balances expected in the stock tests.
        produto = insert("produto", {{"descricao", "Parafuso"}, {"venda", 1.5}, {"status", "Ativo"}, {"estoque", 100.0}});
        cliente = insert("empresa", {{"razaoSocial", "Cliente Um"}, {"status", "Ativo"}});
        vendedor = insert("vendedor", {{"nome", "Ana"}, {"status", "Ativo"}});
    }

    // With ref left at 0 the row carries no "referencia" at all and stands for a new record. A
    // positive ref names the stored record to update.
    Json row(const char* tipo, const char* modelo, const char* movEstoque, int estoque, int ref = 0)
    {
        Json r{{"numeroParcela", 1},   {"tipoRegistro", tipo},   {"modeloRegistro", modelo},
               {"movimentaEstoque", movEstoque}, {"estoque_Ref", estoque}, {"valor", 30.0},
               {"valorTotal", 30.0},   {"empresa_Ref", cliente}, {"vendedor_Ref", vendedor},
               {"executado", "Não"}};
        if (ref > 0)
            r["referencia"] = ref;
        return r;
    }
    // The product line is sent once per aggregate, however many rows there are, so the quantity
    // belongs to the whole record and not to an installment.
    std::int64_t save(const std::string& method, std::vector<Json> rows, double quantidade)
    {
        Json aggregate{{"listaClassregistro", {{"ownsObjects", true}, {"listHelper", rows}}},
                       {"listaClassregistroItem",
                        {{"ownsObjects", true},
                         {"listHelper", Json::array({Json{{"produto_Ref", produto}, {"quantidade", quantidade}, {"valorTotal", 30.0}}})}}}};
        Answer a = call(method, "Adm", "RegistroCompleto", aggregate.dump());
        EXPECT_EQ(a.status, 200) << a.body;
        // The key is cut out between the first colon and the first closing brace: in {"k":12}
        // these are at 4 and 7, so two characters are taken and 12 is returned. Another field
        // placed ahead of the key in the answer would break this.
        const auto colon = a.body.find(':');
        return std::stoll(a.body.substr(colon + 1, a.body.find('}') - colon - 1));
    }
    // Location 1 is read from the product's own "estoque", and a higher number from the
    // Produto_Estoque row of that product and location.
    double saldo(int estoque)
    {
        if (estoque <= 1)
            return get("produto/id=" + std::to_string(produto)).json().at(0).at("estoque").get<double>();
        Answer a = get("Produto_Estoque/produto_Ref=" + std::to_string(produto) + "&estoque_Ref=" + std::to_string(estoque));
        const Json rows = a.json();
        return rows.empty() ? 0.0 : rows.at(0).at("estoque").get<double>();
    }

    std::int64_t produto = 0, cliente = 0, vendedor = 0;
};

} // namespace

TEST_F(RecordListStock, StockMovesByKindAndProfileAndIsTakenBackOnUpdateAndDelete)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* modelo;
        const char* movEstoque;
        double depois;   // the balance at location 1 after storing 4 units
    };
    // Goods leave with "C" and with "DD", and come in with "D". A return ("DV") therefore goes
    // either way depending on its tipo, and the row marked "Não" leaves the balance at 100.
    const Caso casos[] = {
        {"venda", "C", "IT", "Sim", 96},      {"compra", "D", "IT", "Sim", 104},
        {"conta a receber", "C", "PR", "Não", 100}, {"devolucao de entrada", "D", "DV", "Sim", 104},
        {"perda", "C", "PD", "Sim", 96},      {"saida de devolucao (DD)", "DD", "DV", "Sim", 96},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Measured anew for each case, so that an expected value rests on the movement alone. With
        // depois 96 the movement is 96 - 100 = -4.
        const double antes = saldo(1);
        const std::int64_t ref = save("PUT", {row(c.tipo, c.modelo, c.movEstoque, 1)}, 4);
        EXPECT_DOUBLE_EQ(saldo(1), antes + (c.depois - 100));
        // Three installments of the same record move the goods once.
        save("POST", {row(c.tipo, c.modelo, c.movEstoque, 1, static_cast<int>(ref)), row(c.tipo, c.modelo, c.movEstoque, 1),
                      row(c.tipo, c.modelo, c.movEstoque, 1)},
             4);
        // Only the first of the three rows carries the key. The balance must stay at 96 for a
        // sale: the old 4 units come back and 4 go out again, not 12.
        EXPECT_DOUBLE_EQ(saldo(1), antes + (c.depois - 100));
        // An update with another quantity replaces the movement.
        save("POST", {row(c.tipo, c.modelo, c.movEstoque, 1, static_cast<int>(ref))}, 10);
        // The movement for 4 units is scaled to 10: a sale gives -4 * 10 / 4 = -10 and ends at 90,
        // a purchase gives +10 and ends at 110. If the earlier 4 units were not taken back first,
        // the sale would end at 86.
        EXPECT_DOUBLE_EQ(saldo(1), antes + (c.depois - 100) * 10 / 4);
        ASSERT_EQ(del("RegistroCompletoProcesso/" + std::to_string(ref) + "/" + std::to_string(demo_.companyRef) + "/1").status, 200);
        // Deleting has to give back the 10 units of the last update, not the 4 first stored.
        EXPECT_DOUBLE_EQ(saldo(1), antes);
    }
}

TEST_F(RecordListStock, AnInternalTransferMovesOutOfTheOriginIntoTheDestination)
{
    // Two rows share one product line but, unlike installments, each of them moves the goods: "C"
    // takes them from location 1 and "D" puts them into location 2.
    Json saida = row("C", "TR", "Sim", 1), entrada = row("D", "TR", "Sim", 2);
    entrada["numeroParcela"] = 1;
    save("PUT", {saida, entrada}, 7);
    // 100 - 7 = 93 at the origin, and the same 7 units at the destination.
    EXPECT_DOUBLE_EQ(saldo(1), 93);
    EXPECT_DOUBLE_EQ(saldo(2), 7);
}

TEST_F(RecordListStock, ListKeysAndTheNamesOfEachRow)
{
    // Stored with "Não", since this test is about the list and not the balance.
    const std::int64_t venda = save("PUT", {row("C", "IT", "Não", 1)}, 1);
    Json compra = row("D", "IT", "Não", 1);
    // The purchase points at the sale, so the linked-record filter below has to return the
    // purchase and not the sale itself.
    compra["vinculadoRegistro_Ref"] = venda;
    save("PUT", {compra}, 1);

    Answer c = get("Registro/excluido=false&tipo=C&");
    ASSERT_EQ(c.status, 200) << c.body;
    ASSERT_EQ(c.json().size(), 1u);
    const Json linha = c.json().at(0);
    EXPECT_EQ(linha.at("empresa_Razao"), "Cliente Um");
    EXPECT_EQ(linha.at("vendedor_Nome"), "Ana");
    // The value is matched without regard to case: "d" finds the row stored as "D".
    EXPECT_EQ(get("Registro/excluido=false&tipo=d&").json().size(), 1u);
    Answer v = get("Registro/vinculadoregistroref=" + std::to_string(venda) + "&");
    ASSERT_EQ(v.status, 200) << v.body;
    ASSERT_EQ(v.json().size(), 1u);
    EXPECT_EQ(v.json().at(0).at("tipoRegistro"), "D");
    // A key that is not a number must fail. Ignoring it would list records that have nothing to do
    // with the one asked for.
    EXPECT_NE(get("Registro/vinculadoregistroref=abc&").status, 200);

    // The records made from a purchase order.
    Json feita = row("D", "IT", "Não", 1);
    // No purchase order is stored under 77 in this test, so the filter is checked against the
    // number held by the record.
    feita["ordemCompra_Ref"] = 77;
    const std::int64_t daOrdem = save("PUT", {feita}, 1);
    Answer o = get("Registro/excluido=false&ordemcompraref=77&");
    ASSERT_EQ(o.status, 200) << o.body;
    ASSERT_EQ(o.json().size(), 1u);
    EXPECT_EQ(o.json().at(0).at("referencia"), daOrdem);
    // An order with no records is not an error: the status stays 200 and the body is a text
    // instead of an array.
    Answer nenhum = get("Registro/excluido=false&ordemcompraref=78&");
    EXPECT_EQ(nenhum.status, 200) << nenhum.body;
    EXPECT_EQ(nenhum.json(), "Sem registros!");
    // Zero is refused as an order key, and is not taken to mean that the filter is off.
    EXPECT_NE(get("Registro/ordemcompraref=0&").status, 200);
    EXPECT_EQ(get("RegistroNotaFiscal/excluido=N&registroref=" + std::to_string(venda) + "&").status, 200);
}

// A quote and a purchase order are listed like a record: each row with the names of the
// customer (supplier), the salesperson and the payment form it points to, so that a list or a
// picker of them shows whose document each row is.
TEST_F(RecordListStock, QuotesAndPurchaseOrdersAreListedWithTheNamesOfTheirRows)
{
    const std::int64_t forma = insert("TipoDocumento", {{"descricao", "Boleto"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    struct Caso {
        const char* documento;   // the aggregate's route
        const char* lista;       // its list of installments
        const char* tabela;      // the list read
    };
    // The same installment serves both documents, only the name of the list around it differs.
    for (const Caso& c : {Caso{"OrcamentoCompleto", "listaClassOrcamento", "Orcamento"},
                          Caso{"OrdemCompraCompleto", "listaClassOrdemCompra", "OrdemCompra"}}) {
        SCOPED_TRACE(c.documento);
        Json parcela{{"numeroParcela", 1}, {"valor", 30.0}, {"valorTotal", 30.0}, {"empresa_Ref", cliente},
                     {"vendedor_Ref", vendedor}, {"tipoDocumento_Ref", forma}};
        Json documento{{c.lista, {{"ownsObjects", true}, {"listHelper", Json::array({parcela})}}}};
        Answer gravado = call("PUT", "Adm", c.documento, documento.dump());
        ASSERT_EQ(gravado.status, 200) << gravado.body;
        // The summary form of the list is asked for, and it must still carry the names.
        Answer lido = get(std::string(c.tabela) + "/excluido=false&resumido=S&");
        ASSERT_EQ(lido.status, 200) << lido.body;
        ASSERT_EQ(lido.json().size(), 1u) << lido.body;
        const Json linha = lido.json().at(0);
        // value() with an empty default turns a missing name into a failed comparison that prints
        // the row, where at() would throw.
        EXPECT_EQ(linha.value("empresa_Razao", ""), "Cliente Um") << linha.dump();
        EXPECT_EQ(linha.value("vendedor_Nome", ""), "Ana") << linha.dump();
        EXPECT_EQ(linha.value("tipoDocumento_Desc", ""), "Boleto") << linha.dump();
    }
}

TEST_F(RecordListStock, ARecordsItemsAreReadBackByItsKeyAmongOtherRecordsItems)
{
    // Lines get the quantities 1, 2, 3 and so on, so the quantity of the first row read back tells
    // whether the stored order was kept.
    auto salvar = [&](int itens) {
        Json lista = Json::array();
        for (int i = 1; i <= itens; ++i)
            lista.push_back(Json{{"produto_Ref", produto}, {"quantidade", i}, {"valorTotal", 1.5 * i}});
        Json aggregate{{"listaClassregistro", {{"ownsObjects", true}, {"listHelper", Json::array({row("C", "IT", "Não", 1)})}}},
                       {"listaClassregistroItem", {{"ownsObjects", true}, {"listHelper", lista}}}};
        Answer a = call("PUT", "Adm", "RegistroCompleto", aggregate.dump());
        EXPECT_EQ(a.status, 200) << a.body;
        const auto colon = a.body.find(':');
        return std::stoll(a.body.substr(colon + 1, a.body.find('}') - colon - 1));
    };
    // The three records hold different numbers of items, so a filter that picked the wrong record
    // would also show a wrong count.
    const std::int64_t tres = salvar(3), dois = salvar(2), um = salvar(1);
    // The filter keys come in either order, and "registro_ref" selects the same items as
    // "codregistro".
    const struct {
        std::string filtro;
        std::int64_t registro;
        std::size_t linhas;
    } casos[] = {
        {"codregistro=" + std::to_string(tres), tres, 3},
        {"excluido=false&codregistro=" + std::to_string(dois), dois, 2},
        {"codregistro=" + std::to_string(um) + "&excluido=false", um, 1},
        {"registro_ref=" + std::to_string(dois), dois, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        Answer a = get("RegistroItem/" + c.filtro);
        ASSERT_EQ(a.status, 200) << a.body;
        ASSERT_EQ(a.json().size(), c.linhas);
        for (const Json& item : a.json()) EXPECT_EQ(item.at("registro_Ref"), c.registro);
        EXPECT_EQ(a.json().at(0).at("quantidade"), 1);   // in the order they were stored
    }
    // The last key handed out here plus 10 belongs to no record of this test.
    EXPECT_EQ(get("RegistroItem/codregistro=" + std::to_string(um + 10)).json(), "Sem registros!");
    EXPECT_NE(get("RegistroItem/codregistro=abc").status, 200);

    // A deleted record's items are read as deleted ones, no longer as live ones.
    ASSERT_EQ(del("RegistroCompletoProcesso/" + std::to_string(dois) + "/" + std::to_string(demo_.companyRef) + "/1").status, 200);
    EXPECT_EQ(get("RegistroItem/excluido=false&codregistro=" + std::to_string(dois)).json(), "Sem registros!");
    EXPECT_EQ(get("RegistroItem/excluido=true&codregistro=" + std::to_string(dois)).json().size(), 2u);
    // The three items of the neighbouring record stay live, so the delete was limited to its own
    // record.
    EXPECT_EQ(get("RegistroItem/excluido=false&codregistro=" + std::to_string(tres)).json().size(), 3u);
}

TEST_F(RecordListStock, ASaleSavedAgainKeepsItsIssuedInvoiceAndReplacesAPendingOne)
{
    qv::server::Author autor;
    autor.company = demo_.companyRef;
    autor.user = demo_.userRef;
    const qv::server::TableInfo& notas = *qv::server::findTable("notafiscal");
    // Live invoices are read straight from the record store, past the routes, and narrowed here to
    // one record. An invoice without "registro_Ref" reads as 0 and matches no stored record.
    const auto vivas = [&](std::int64_t registro) {
        std::vector<Json> r;
        qv::server::ReadQuery q;
        q.deleted = false;
        for (const std::string& s : server_->records().read(demo_.companyRef, notas, q)) {
            Json nf = Json::parse(s);
            if (nf.value("registro_Ref", 0LL) == registro) r.push_back(nf);
        }
        return r;
    };
    // Without a nota the aggregate has no invoice list at all, which is different from sending an
    // empty one.
    const auto salvar = [&](const std::string& metodo, Json parcela, std::optional<Json> nota) {
        Json aggregate{{"listaClassregistro", {{"ownsObjects", true}, {"listHelper", Json::array({parcela})}}}};
        if (nota) aggregate["listaClassRNotaFiscal"] = {{"ownsObjects", true}, {"listHelper", Json::array({*nota})}};
        Answer a = call(metodo, "Adm", "RegistroCompleto", aggregate.dump());
        EXPECT_EQ(a.status, 200) << a.body;
        const auto colon = a.body.find(':');
        return std::stoll(a.body.substr(colon + 1, a.body.find('}') - colon - 1));
    };
    struct Caso {
        const char* status;
        bool mantida;
    };
    // Three statuses must survive a new save of the sale, and only "Pendente" gives way.
    for (const Caso c : {Caso{"Emitida", true}, Caso{"Cancelada", true}, Caso{"Inutilizada", true}, Caso{"Pendente", false}}) {
        SCOPED_TRACE(c.status);
        const Json pendente{{"modelo", "55"}, {"status", "Pendente"}, {"numero", 0}};
        const std::int64_t registro = salvar("PUT", row("C", "IT", "Não", 1), pendente);
        ASSERT_EQ(vivas(registro).size(), 1u);
        const std::int64_t nota = vivas(registro)[0].at("referencia").get<std::int64_t>();
        // The status is set directly in the store, and the number 7 marks this very invoice: the
        // copies sent later still carry 0.
        ASSERT_TRUE(server_->records().update(autor, notas, nota, Json{{"status", c.status}, {"numero", 7}}));
        // Saved again from the record screen, once without its invoice and once with its copy.
        for (const bool comCopia : {false, true}) {
            SCOPED_TRACE(comCopia ? "com a cópia" : "sem a nota");
            Json copia = pendente;
            // The copy claims the stored status but keeps number 0. Reading 7 afterwards shows
            // that the issued invoice was not overwritten by it.
            copia["status"] = c.status;
            salvar("POST", row("C", "IT", "Não", 1, static_cast<int>(registro)), comCopia ? std::optional<Json>(copia) : std::nullopt);
            const auto depois = vivas(registro);
            const Json parcela = get("registro/id=" + std::to_string(registro)).json().at(0);
            if (c.mantida) {
                ASSERT_EQ(depois.size(), 1u);
                EXPECT_EQ(depois[0].at("referencia").get<std::int64_t>(), nota);
                EXPECT_EQ(depois[0].value("numero", 0), 7);
                // The row sent had no "notaFiscal_Ref", so the link to the kept invoice has to be
                // held through the update.
                EXPECT_EQ(parcela.value("notaFiscal_Ref", 0LL), nota);
            } else {
                // a pending invoice is the record's draft: replaced by the copy, gone without one
                ASSERT_EQ(depois.size(), comCopia ? 1u : 0u);
                if (comCopia) {
                    EXPECT_NE(depois[0].at("referencia").get<std::int64_t>(), nota);
                    // The link follows the new invoice and does not stay on the replaced key.
                    EXPECT_EQ(parcela.value("notaFiscal_Ref", 0LL), depois[0].at("referencia").get<std::int64_t>());
                }
            }
        }
    }
}

// A page of many records of different customers, salespeople, payment forms and accounts: each
// row is listed with its own names and with whether its slip's account issues slips (the
// record's own account, else its payment form's), page after page; a customer no longer stored
// leaves the name empty.
TEST_F(RecordListStock, APageOfManyPeoplesRecordsGivesEachRowItsOwnNames)
{
    qv::server::registerChargesRoutes(*server_);
    const std::int64_t ativo = insert("banco", {{"descricao", "Banco Ativo"}, {"emissaoBoletoAtiva", true}, {"status", "Ativo"}});
    const std::int64_t inativo = insert("banco", {{"descricao", "Banco Inativo"}, {"emissaoBoletoAtiva", false}, {"status", "Ativo"}});
    // This form leads to the account that issues slips, the next one to no account.
    const std::int64_t comConta =
        insert("TipoDocumento", {{"descricao", "Boleto"}, {"banco_Ref", ativo}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    const std::int64_t semConta = insert("TipoDocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
    std::vector<std::int64_t> clientes, vendedores;
    for (int i = 0; i < 7; ++i)
        clientes.push_back(insert("empresa", {{"razaoSocial", "Cliente " + std::to_string(i)}, {"status", "Ativo"}}));
    for (int i = 0; i < 3; ++i)
        vendedores.push_back(insert("vendedor", {{"nome", "Vendedor " + std::to_string(i)}, {"status", "Ativo"}}));

    // The defaults are what a row must show when it points to nothing: empty names and no slip.
    struct Esperado {
        std::string cliente, vendedor, forma, conta;
        bool emiteBoleto = false;
    };
    std::map<std::int64_t, Esperado> esperados;   // by the record's key
    qv::server::Author autor;
    autor.company = demo_.companyRef;
    const qv::server::TableInfo& registro = *qv::server::findTable("registro");
    // The indexes run modulo 7, 3 and 4, which share no factor, so a combination would return only
    // after 84 records. Among these 40, a row given the names of another is therefore noticed.
    for (int i = 0; i < 40; ++i) {
        Json r{{"numeroParcela", 1}, {"tipoRegistro", "C"}, {"modeloRegistro", "PR"}, {"valor", 10.0}, {"valorTotal", 10.0},
               {"vendedor_Ref", vendedores[i % 3]}, {"status", "Ativo"}};
        Esperado e;
        e.vendedor = "Vendedor " + std::to_string(i % 3);
        // True for i = 8, 17, 26 and 35, four records spread over the list.
        if (i % 9 == 8) {
            r["empresa_Ref"] = 9999;   // no such customer
        } else {
            r["empresa_Ref"] = clientes[i % 7];
            e.cliente = "Cliente " + std::to_string(i % 7);
        }
        switch (i % 4) {
        // The form's account does issue slips, so a true flag here would mean that the record's
        // own account was passed over.
        case 0:   // its own account, which issues none, over its form's
            r["banco_Ref"] = inativo;
            r["tipoDocumento_Ref"] = comConta;
            e.conta = "Banco Inativo";
            e.forma = "Boleto";
            break;
        // The expected account name stays empty although the flag is true: the name comes from the
        // record's own account only, the flag falls back to the form's.
        case 1:   // its form's account
            r["tipoDocumento_Ref"] = comConta;
            e.forma = "Boleto";
            e.emiteBoleto = true;
            break;
        case 2:   // a form with no account
            r["tipoDocumento_Ref"] = semConta;
            e.forma = "Dinheiro";
            break;
        default:   // none at all
            break;
        }
        // Written directly to the store, which returns the key under which the expected row is
        // filed.
        esperados[server_->records().insert(autor, registro, r)] = e;
    }
    std::size_t vistos = 0;
    // Three pages of 16 give 48 places, enough for the 40 records and up to 8 others.
    for (int pagina = 1; pagina <= 3; ++pagina) {
        Answer a = get("Registro/excluido=false&PaginacaoPaginaAtual=" + std::to_string(pagina) + "&PaginacaoNumeroRegistros=16&");
        ASSERT_EQ(a.status, 200) << a.body;
        for (const Json& linha : a.json()) {
            const std::int64_t ref = linha.at("referencia").get<std::int64_t>();
            auto e = esperados.find(ref);
            if (e == esperados.end())
                continue;   // the fixture's own record
            ++vistos;
            SCOPED_TRACE("registro " + std::to_string(ref));
            EXPECT_EQ(qv::server::textNoCase(linha, "Empresa_Razao"), e->second.cliente);
            EXPECT_EQ(qv::server::textNoCase(linha, "Vendedor_Nome"), e->second.vendedor);
            EXPECT_EQ(qv::server::textNoCase(linha, "TipoDocumento_Desc"), e->second.forma);
            EXPECT_EQ(qv::server::textNoCase(linha, "Banco_Desc"), e->second.conta);
            // The default is the opposite of the expected value, so a row that lacks the field
            // fails in both cases.
            EXPECT_EQ(linha.value("emissaoBoletoAtiva", !e->second.emiteBoleto), e->second.emiteBoleto);
        }
    }
    // A record lost between two pages leaves the count below 40, and one listed twice raises it.
    EXPECT_EQ(vistos, esperados.size());
}
