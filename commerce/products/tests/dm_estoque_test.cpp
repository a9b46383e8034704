// TDmEstoque and TDmProdutoSerie: locations, balances and serials online, and the point of
// sale's stock cache (pulls, faults, readers offline, the refresh rule).
#include "fixture_produtos.h"

#include "uBaseLocalHook.h"
#include "uDmEstoque.h"
#include "uDmProduto.h"
#include "uDmProdutoSerie.h"

namespace {

// Builds one cache page: an array whose first element carries the paging flag and the server's
// clock and whose second carries the rows. "S" marks the last page and "N" says another follows.
// lista is pasted in as it is, so it must already be the text of a JSON array.
std::string Envelope(const char* fim, const std::string& lista)
{
    return std::string("[{\"PaginaFim\":\"") + fim + "\",\"DataHoraServidor\":\"2025-01-01T12:00:00Z\"},{\"Lista\":" +
           lista + "}]";
}

// A complete location row, with its dates sent as null and not left out. Local(5) gives reference
// 5 and description "L5". The pull cases below count on it passing the field check.
std::string Local(std::int64_t ref, const char* status = "Ativo")
{
    return "{\"Referencia\":" + std::to_string(ref) + ",\"Descricao\":\"L" + std::to_string(ref) + "\",\"Status\":\"" +
           status + "\",\"DataCadastro\":null,\"UltimaAlteracao\":null}";
}

} // namespace

TEST_F(ProdutosTest, EstoquesESaldosNoServidor)
{
    const auto cafe = Produto("CAFE", 10, 7);
    TDmEstoque dm;
    nlohmann::json locais = dm.Buscar(false);
    // ASSERT and not EXPECT, because the next lines index into the array.
    ASSERT_EQ(locais.size(), 1u);   // "Principal" always exists
    EXPECT_EQ(locais[0]["Referencia"], 1);
    EXPECT_EQ(locais[0]["Descricao"], "Principal");

    TClassEstoque loja;
    loja.Descricao = "Loja 2";
    loja.Status = "Ativo";
    ASSERT_TRUE(dm.Salvar(loja));
    // Salvar writes the number given by the server back into the record. It is 2 because
    // "Principal" already holds 1.
    EXPECT_EQ(loja.Referencia, 2);
    TClassEstoque velho;
    velho.Descricao = "Deposito";
    velho.Status = "Inativo";
    ASSERT_TRUE(dm.Salvar(velho));
    EXPECT_EQ(dm.Buscar(false).size(), 3u);
    // With true the inactive locations are left out: "Deposito" goes, "Principal" and "Loja 2"
    // stay.
    EXPECT_EQ(dm.Buscar(true).size(), 2u);
    loja.Descricao = "Loja Centro";
    ASSERT_TRUE(dm.Salvar(loja));   // the same route updates
    EXPECT_EQ(loja.Referencia, 2);

    Inserir("Produto_Estoque", {{"produto_Ref", cafe}, {"estoque_Ref", 2}, {"estoque", 3.25}});
    // Location 0 is read as location 1, which gives the 7 the product was created with. Location 2
    // has a balance row of its own, inserted just above.
    EXPECT_DOUBLE_EQ(dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 0), 7);
    EXPECT_DOUBLE_EQ(dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 2), 3.25);

    struct Caso {
        std::function<void()> chamada;
        std::string texto;
    };
    const std::int32_t p = static_cast<std::int32_t>(cafe);
    // Each case stages its bad answer inside its own lambda, right before the call that meets it,
    // so the answers do not get mixed up. The first two stage none, since bad arguments are
    // refused with their own message.
    const Caso casos[] = {
        {[&] { dm.ConsultarSaldo(0, 1); }, "Produto nao informado."},
        {[&] { dm.ConsultarSaldo(p, -1); }, "Estoque invalido."},
        {[&] {
             // The answer must repeat the product that was asked for; a balance for product 999 is
             // refused even though the location is right.
             Responder("ProdutoEstoque/", "{\"Produto_Ref\":999,\"Estoque_Ref\":2,\"Estoque\":1}");
             dm.ConsultarSaldo(p, 2);
         },
         "O saldo retornado pertence a outro produto."},
        {[&] {
             Responder("ProdutoEstoque/", "{\"Produto_Ref\":" + std::to_string(p) + ",\"Estoque_Ref\":3,\"Estoque\":1}");
             dm.ConsultarSaldo(p, 2);
         },
         "O saldo retornado pertence a outro estoque."},
        {[&] {
             // A missing balance is an error and is not read as 0, which would look like a product
             // out of stock.
             Responder("ProdutoEstoque/", "{\"Produto_Ref\":" + std::to_string(p) + ",\"Estoque_Ref\":2}");
             dm.ConsultarSaldo(p, 2);
         },
         "Saldo nao informado pelo servidor."},
        {[&] {
             // A balance has to come as a single object, so even an empty array is refused.
             Responder("ProdutoEstoque/", "[]");
             dm.ConsultarSaldo(p, 2);
         },
         "Resposta de saldo invalida."},
        {[&] {
             Responder("Estoque/", "");
             dm.Buscar(false);
         },
         "Resposta vazia ou invalida na operacao de estoque."},
        {[&] {
             Responder("Estoque/", "[{\"Referencia\":0,\"Status\":\"Ativo\"}]");
             dm.Buscar(false);
         },
         "Cadastro de estoque sem referencia valida."},
        {[&] {
             Responder("Estoque/", "[{\"Referencia\":2}]");
             dm.Buscar(false);
         },
         "Cadastro de estoque sem status."},
        {[&] {
             // A location saved as 5 to which the server answers 6.
             qv::server::Fault f;
             f.kind = qv::server::Fault::Kind::Answer;
             f.method = "PUT";
             f.body = "{\"Sucesso\":true,\"Referencia\":6}";
             servidor_->injectFault(f);
             TClassEstoque e;
             e.Referencia = 5;
             e.Descricao = "X";
             dm.Salvar(e);
         },
         "Referencia divergente na gravacao do estoque."},
    };
    for (const Caso& c : casos) EXPECT_EQ(Erro(c.chamada), c.texto);
    // Location 9 was never created, so it is the server that refuses. Only part of the message is
    // compared.
    EXPECT_NE(Erro([&] { dm.ConsultarSaldo(p, 9); }).find("Erro na operacao de estoque. HTTP 400"), std::string::npos);

    // Balances of a location over a product table, paged from the cache route.
    qv::MemTable produtos;
    produtos.addField("Referencia", qv::FieldType::Integer);
    produtos.addField("Estoque", qv::FieldType::Double);
    produtos.addField("EstoqueTotal", qv::FieldType::Double);
    produtos.open();
    // The second reference, cafe + 100, has no balance row at location 2.
    for (std::int64_t r : {cafe, cafe + 100}) {
        produtos.append();
        produtos.field("Referencia").setAsInteger(r);
        // Both rows start at 50, so a row that PreencherSaldos failed to touch would show up in
        // the checks.
        produtos.field("Estoque").setAsFloat(50);
        produtos.post();
    }
    // Every row is rewritten for the location asked: the one with a balance gets 3.25, and the one
    // without gets 0 and does not keep its 50.
    dm.PreencherSaldos(produtos, 2);
    produtos.first();
    EXPECT_DOUBLE_EQ(produtos.field("Estoque").asFloat(), 3.25);
    EXPECT_DOUBLE_EQ(produtos.field("EstoqueTotal").asFloat(), 3.25);
    produtos.next();
    EXPECT_DOUBLE_EQ(produtos.field("Estoque").asFloat(), 0);
    dm.PreencherSaldos(produtos, 1);   // location 1: the rows' own balances stay
    EXPECT_DOUBLE_EQ(produtos.field("Estoque").asFloat(), 0);
    // The page says more will follow yet brings no rows, so asking on could go on without end. The
    // pull stops with an error instead.
    Responder("ProdutoEstoqueCache/", Envelope("N", "[]"));
    EXPECT_EQ(Erro([&] { dm.PreencherSaldos(produtos, 2); }), "Paginacao de saldos sem progresso.");
    // The row belongs to location 3 while location 2 was asked, so it must not be taken as a
    // balance.
    Responder("ProdutoEstoqueCache/",
              Envelope("S", "[{\"Produto_Ref\":1,\"Estoque_Ref\":3,\"Estoque\":1,\"Referencia\":1}]"));
    EXPECT_EQ(Erro([&] { dm.PreencherSaldos(produtos, 2); }), "Resposta de saldos de outro estoque.");
}

TEST_F(ProdutosTest, CacheDoPontoDeVendaEConsultasSemServidor)
{
    const auto cafe = Produto("CAFE", 10, 7);
    const auto sal = Produto("SAL", 2, 1);
    BaseLocal();
    TDmEstoque dm;
    TClassEstoque loja;
    loja.Descricao = "Loja 2";
    loja.Status = "Ativo";
    ASSERT_TRUE(dm.Salvar(loja));   // writes always go to the server
    Inserir("Produto_Estoque", {{"produto_Ref", cafe}, {"estoque_Ref", 2}, {"estoque", 4}});
    // The serials go in as L3, L2, L1, so the check on serial order further down cannot pass
    // merely through insertion order.
    for (int i = 0; i < 3; ++i)
        Inserir("Produto_Serie", {{"produto_Ref", cafe}, {"serie", "L" + std::to_string(3 - i)}, {"estoque", 1},
                                  {"estoque_Ref", 2}});
    Inserir("Produto_Serie", {{"produto_Ref", cafe}, {"serie", "OUTRO"}, {"estoque", 1}, {"estoque_Ref", 1}});

    // Location 1 answers from the product table even before any refresh.
    TDmProduto produtos;
    // The product table has to be filled while the server still answers; the offline reads of
    // location 1 below depend on it.
    ASSERT_TRUE(produtos.CriarTabelaLocal(17, 1, "Descricao", "dataa", false));
    ASSERT_TRUE(produtos.Buscar(""));
    ServidorFora();
    EXPECT_DOUBLE_EQ(dm.ConsultarSaldo(static_cast<std::int32_t>(sal), 1), 1);
    // Before the first refresh, a balance at location 2 raises an error. Answering 0 would hide
    // that the cache was never filled.
    EXPECT_EQ(Erro([&] { dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 2); }),
              "Saldos locais ainda nao sincronizados. Atualize os cadastros com o servidor online.");
    // A refresh without a server reports false and does not throw.
    EXPECT_FALSE(TDmEstoque::SincronizarPDV(true));   // the server does not answer
    ServidorDeVolta();

    ASSERT_TRUE(TDmEstoque::SincronizarPDV(true)) << Mensagens();
    ServidorFora();
    EXPECT_DOUBLE_EQ(dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 2), 4);
    // SAL is a known product and 2 a known location, so a missing balance row means 0. An unknown
    // location or product, as in the next two checks, is an error instead.
    EXPECT_DOUBLE_EQ(dm.ConsultarSaldo(static_cast<std::int32_t>(sal), 2), 0);
    EXPECT_EQ(Erro([&] { dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 3); }), "Estoque nao encontrado na base local.");
    EXPECT_EQ(Erro([&] { dm.ConsultarSaldo(999, 1); }), "Produto nao encontrado na base local.");
    nlohmann::json locais = dm.Buscar(true);
    ASSERT_EQ(locais.size(), 2u);
    EXPECT_EQ(locais[1]["Descricao"], "Loja 2");

    auto series = dm.ConsultarSeries(static_cast<std::int32_t>(cafe), 2, "");
    ASSERT_EQ(series->recordCount(), 3);
    EXPECT_EQ(series->field("Serie").asString(), "L1");   // serial order
    EXPECT_EQ(dm.ConsultarSeries(static_cast<std::int32_t>(cafe), 2, "L2")->recordCount(), 1);
    // The whole text is compared as one serial number, quotes included, and no serial has that
    // name, so no row comes back.
    EXPECT_EQ(dm.ConsultarSeries(static_cast<std::int32_t>(cafe), 2, "L2' OR '1'='1")->recordCount(), 0);
    // Location 0 stands for location 1 here too, so only the serial "OUTRO" is found.
    EXPECT_EQ(dm.ConsultarSeries(static_cast<std::int32_t>(cafe), 0, "")->recordCount(), 1);

    // The serial reader of the point of sale asks the cache of its location.
    TDmProdutoSerie serie;
    // The filter passed to Buscar names no location; it comes from this setting.
    serie.SetEstoqueReferencia(2);
    ASSERT_TRUE(serie.Buscar("produto_ref=" + std::to_string(cafe) + "&serie=L3"));
    ASSERT_EQ(serie.RTabela(1, 61, false)->recordCount(), 1);
    EXPECT_EQ(serie.RTabela(1, 61, false)->field("Serie").asString(), "L3");
    EXPECT_THROW(serie.Buscar("serie=L3"), std::invalid_argument);
    // The setter accepts the negative number, and the error comes only when Buscar uses it.
    serie.SetEstoqueReferencia(-1);
    EXPECT_THROW(serie.Buscar("produto_ref=1"), EReferenciaEstoqueInvalida);

    // Two balance rows of one product and location in the cache.
    const std::string duplicado = "INSERT INTO TabelaDef_184 (referencia, produto_Ref, estoque_Ref, estoque) VALUES (999, " +
                                  std::to_string(cafe) + ", 2, 1)";
    base_->Conexao().execute(duplicado.c_str());
    // With two rows for the same product and location, the reader refuses to answer and neither
    // picks one nor adds them up.
    EXPECT_EQ(Erro([&] { dm.ConsultarSaldo(static_cast<std::int32_t>(cafe), 2); }),
              "Saldo duplicado para produto/estoque na base local.");
}

TEST_F(ProdutosTest, PuxadasDoCacheContraFalhas)
{
    BaseLocal();
    TDmEstoque dm;
    // BaixarCache is called directly below, so the local cache is prepared by hand first.
    dm.PrepararCache();
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> paginas;   // (page key, body)
        std::string erro;
    };
    const std::string p1 = "PaginacaoPaginaAtual=1", p2 = "PaginacaoPaginaAtual=2";
    // Each case breaks one rule of the paging. In "referencia voltando" page 1 ends at reference 5
    // and says more follows, but page 2 starts at 5 again. References must keep rising from one
    // page to the next, so the pull stops there.
    const Caso casos[] = {
        {"um elemento", {{p1, "[{\"PaginaFim\":\"S\",\"DataHoraServidor\":\"2025-01-01T12:00:00Z\"}]"}},
         "Envelope de cache incompleto."},
        {"nao e lista", {{p1, "{\"PaginaFim\":\"S\"}"}}, "Envelope de cache invalido."},
        {"pagina fim estranha", {{p1, Envelope("X", "[]")}}, "Paginacao de cache invalida."},
        {"N com lista vazia", {{p1, Envelope("N", "[]")}}, "Paginacao de cache sem progresso."},
        {"referencia voltando", {{p1, Envelope("N", "[" + Local(5) + "]")}, {p2, Envelope("S", "[" + Local(5) + "]")}},
         "Referencias fora de ordem na sincronizacao."},
        {"campo ausente", {{p1, Envelope("S", "[{\"Referencia\":3,\"Descricao\":\"x\"}]")}},
         "Campo ausente no cache: status"},
    };
    for (const Caso& c : casos) {
        for (const auto& [pagina, corpo] : c.paginas) {
            qv::server::Fault f;
            f.kind = qv::server::Fault::Kind::Answer;
            f.method = "GET";
            f.pathContains = pagina;
            f.body = corpo;
            servidor_->injectFault(f);
        }
        EXPECT_EQ(Erro([&] { dm.BaixarCache("EstoqueCache", 1, 183); }), c.erro) << c.nome;
        // Answers a case did not use up are dropped, so they cannot reach the next case.
        servidor_->clearFaults();
    }
    EXPECT_FALSE(dm.CacheLocalSincronizado(183));

    // A good pull: pages of two envelopes, the moment is the server's first-page clock less 2 s.
    Responder(p1, Envelope("N", "[" + Local(1) + "," + Local(2) + "]"));
    Responder(p2, Envelope("S", "[" + Local(4, "Excluido") + "]"));
    const TDateTime m = dm.BaixarCache("EstoqueCache", 1, 183);
    // The expected moment is 11:59:58Z, two seconds before the clock in the envelope. TDateTime
    // counts in days, hence the division by 86400.
    const TDateTime esperado = *qv::fromIso8601("2025-01-01T12:00:00Z") - 2.0 / 86400.0;
    // A tolerance of 1e-7 of a day is about 9 milliseconds, enough for rounding but far below the
    // two seconds being tested.
    EXPECT_NEAR(m, esperado, 1e-7);
    EXPECT_FALSE(dm.CacheLocalSincronizado(183));   // confirming is the caller's step
    // Reference 4 arrived with the status "Excluido" and is still stored as a row, so it counts in
    // this unfiltered query.
    auto t = dm.AbrirConsultaLocal(183, {}, "Referencia");
    EXPECT_EQ(t->recordCount(), 4);   // 1, 2, 4 and 5: the first page of the failed pull stays

    // A page that fails halfway through a refresh leaves the moments unconfirmed.
    servidor_->clearFaults();
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "ProdutoSerieCache/";
    servidor_->injectFault(f);
    // Only the serial route fails, yet tables 183 and 184 stay unconfirmed too: the moments are
    // confirmed for a whole refresh or not at all.
    EXPECT_THROW(dm.SincronizarCache(), std::runtime_error);
    EXPECT_FALSE(dm.CacheLocalSincronizado(183));
    EXPECT_FALSE(dm.CacheLocalSincronizado(184));
    servidor_->clearFaults();
    LimparCachePing();
    ASSERT_TRUE(dm.SincronizarCache());
    EXPECT_TRUE(dm.CacheLocalSincronizado(183));
    EXPECT_TRUE(dm.CacheLocalSincronizado(184));
    EXPECT_TRUE(dm.CacheLocalSincronizado(61));
}

TEST_F(ProdutosTest, RegraDosSessentaSegundosEChamadaAninhada)
{
    BaseLocal();
    TDateTime agora = qv::encodeDateTime(2025, 5, 1, 10, 0, 0);
    // Relogio is shared by the whole class and captures agora by reference, so moving agora moves
    // the clock of every refresh below without any waiting.
    TDmEstoque::Relogio = [&] { return agora; };
    TDmEstoque dm;
    // Counts the locations with the server down, so the number shows what the cache holds and not
    // what the server knows.
    auto locais = [&] {
        ServidorFora();
        const std::size_t n = dm.ListarEstoquesLocais(false).size();
        ServidorDeVolta();
        return n;
    };
    auto novoLocal = [&](const char* nome) {
        TClassEstoque e;
        e.Descricao = nome;
        e.Status = "Ativo";
        ASSERT_TRUE(dm.Salvar(e));
    };
    ASSERT_TRUE(TDmEstoque::SincronizarPDV(false));
    EXPECT_EQ(locais(), 1u);
    novoLocal("Loja 2");
    agora += 30.0 / 86400.0;
    ASSERT_TRUE(TDmEstoque::SincronizarPDV(false));   // 30 s later, same company: skipped
    // "Loja 2" already exists on the server, so a count still at 1 proves that the call answered
    // true without pulling anything.
    EXPECT_EQ(locais(), 1u);
    ASSERT_TRUE(TDmEstoque::SincronizarPDV(true));    // forced
    EXPECT_EQ(locais(), 2u);
    novoLocal("Loja 3");
    // The forced refresh ran at 10:00:30 and this moves the clock to 10:01:31, which is 61 seconds
    // later and just past the limit.
    agora += 61.0 / 86400.0;
    ASSERT_TRUE(TDmEstoque::SincronizarPDV(false));   // more than 60 s after the last one
    EXPECT_EQ(locais(), 3u);
    novoLocal("Loja 4");
    agora += 10.0 / 86400.0;
    sessao_.RefCliente = demo_.companyRef + 100;      // another company is never skipped...
    // Only 10 seconds have passed, so for the same company the call would have been skipped with
    // true. The false shows that a pull was really tried.
    EXPECT_FALSE(TDmEstoque::SincronizarPDV(false));  // ...(the server refuses the foreign company)
    sessao_.RefCliente = demo_.companyRef;

    // A call made while a refresh runs on this thread answers false at once.
    std::optional<bool> aninhada;
    // The refresh reads the clock while it runs, and the first reading starts a second refresh
    // from inside. That nested call must return before it reads the clock itself: aninhada is
    // still empty at that point, so the two would otherwise call each other without end.
    TDmEstoque::Relogio = [&] {
        if (!aninhada) aninhada = TDmEstoque::SincronizarPDV(true);
        return agora;
    };
    EXPECT_TRUE(TDmEstoque::SincronizarPDV(true));
    // An empty value would mean that the clock was never read during the refresh and the nested
    // call never happened.
    ASSERT_TRUE(aninhada.has_value());
    EXPECT_FALSE(*aninhada);
}

TEST_F(ProdutosTest, ProgramaNFCeTrabalhaSoComOEstoqueUm)
{
    BaseLocal({"Caixora", "Caixora NFCE"});
    TDmEstoque dm;
    EXPECT_TRUE(AppNFCe());
    nlohmann::json locais = dm.Buscar(false);
    ASSERT_EQ(locais.size(), 1u);
    EXPECT_EQ(locais[0]["Descricao"], "Principal");
    qv::MemTable t;
    t.addField("Referencia", qv::FieldType::Integer);
    t.addField("Estoque", qv::FieldType::Double);
    t.open();
    EXPECT_EQ(Erro([&] { dm.PreencherSaldos(t, 2); }), "NFCe utiliza somente o estoque 1.");
    EXPECT_TRUE(TDmEstoque::SincronizarPDV(true));   // nothing to do
    // The refresh answered true without even creating the cache table.
    EXPECT_FALSE(GetBaseLocalDados()->TabelaLocalExiste(183));

    // The identity is switched in the middle of the test, and AppNFCe follows it at once.
    DefinirIdentidadePrograma({"Quorvel", "Quorvel"});
    EXPECT_FALSE(AppNFCe());
    EXPECT_TRUE(TDmEstoque::SincronizarPDV(true));   // not a point of sale: nothing either
    EXPECT_FALSE(GetBaseLocalDados()->TabelaLocalExiste(183));
}

TEST_F(ProdutosTest, SeriesDoServidorComAChaveDoEstoque)
{
    const auto cafe = Produto("CAFE", 10);
    Inserir("Produto_Serie", {{"produto_Ref", cafe}, {"serie", "A"}, {"estoque_Ref", 1}});
    Inserir("Produto_Serie", {{"produto_Ref", cafe}, {"serie", "B"}, {"estoque_Ref", 2}});
    TDmProdutoSerie dm;
    // The location starts at 0 and becomes 1 only when Buscar runs.
    EXPECT_EQ(dm.EstoqueReferencia(), 0);
    ASSERT_TRUE(dm.Buscar("produto_ref=" + std::to_string(cafe)));
    EXPECT_EQ(dm.EstoqueReferencia(), 1);
    // rfind with position 0 returns 0 only when the text starts with the given string, so more
    // parameters may follow the location key.
    EXPECT_EQ(dm.UltimoRecurso.rfind("ProdutoSerie/produto_ref=" + std::to_string(cafe) + "&estoque_ref=1", 0), 0u);
    ASSERT_EQ(dm.RTabela(1, 61, false)->recordCount(), 1);
    // Serial "B" sits at location 2 and is left out by the key that Buscar added.
    EXPECT_EQ(dm.RTabela(1, 61, false)->field("Serie").asString(), "A");
}
