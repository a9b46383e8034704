// Customers registered offline: the per-company counter, the queue files and the local copy.
#include "fixture_venda.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "cliente_exemplo.h"
#include "processo_filho.h"
#include "uClienteOffline.h"
#include "uEspelhoLocal.h"
#include "uVendaOffline.h"

namespace {

// Saves customers through GravarClienteOffline and checks its three traces: the counter file, the
// queued JSON file and the rows in the local tables. The queue lives in one folder per company,
// and the helpers below read or prepare it directly, so a test can see what a save left behind or
// refused to touch.
class Cliente : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        PrepararEstruturaLocalVenda(db());
        // Registers a raw pointer that the save uses for the local copy; base_ keeps the
        // ownership.
        DefinirBaseLocal(base_.get());
    }
    void TearDown() override
    {
        // Cleared before the base fixture's teardown, so the registered pointer never outlives
        // base_.
        DefinirBaseLocal(nullptr);
        VendaTest::TearDown();
    }
    std::filesystem::path pasta(std::int32_t empresa = 1) const
    {
        return qv::paths::userProfileDir() / ".Brenvik" / "TVVendaOffline" / std::to_string(empresa);
    }
    std::string contador(std::int32_t empresa = 1) const
    {
        const auto f = pasta(empresa) / "sequencia.txt";
        // A missing file gets its own text because an empty counter file is a different case,
        // refused with another message.
        return std::filesystem::exists(f) ? qv::readWholeFile(f) : "<ausente>";
    }
    void definirContador(const std::string& texto)
    {
        // The folder may not exist yet when a test sets the counter before any save.
        std::filesystem::create_directories(pasta());
        qv::writeFileAtomically(pasta() / "sequencia.txt", texto);
    }
    // (result, reference, error)
    std::tuple<bool, std::int32_t, std::string> gravar(TClassBase* c)
    {
        // Starts at zero, so a refusal that leaves the reference alone reads as 0 in the result.
        std::int32_t ref = 0;
        std::string erro;
        const bool ok = GravarClienteOffline(c, ref, erro);
        return {ok, ref, erro};
    }
};

TEST_F(Cliente, FirstCustomerAndItsAddressesDrawFromTheCounter)
{
    auto c = NovoCliente("Maria", 2);
    auto [ok, ref, erro] = gravar(c.get());
    ASSERT_TRUE(ok) << erro;
    EXPECT_EQ(ref, 1000000001);
    // The counter holds the last number handed out: one customer and two addresses take 1000000001
    // to 1000000003. The literal is split because a hex escape would swallow the digits that
    // follow it.
    EXPECT_EQ(contador(), "\xEF\xBB\xBF" "1000000003");
    EXPECT_EQ((*c->ListaEmpresa)[0]->Referencia, 1000000001);
    EXPECT_EQ((*c->ListaEmpresa)[0]->Status, "Ativo");
    EXPECT_EQ((*c->ListaEmpresaEndereco)[0]->Referencia, 1000000002);
    EXPECT_EQ((*c->ListaEmpresaEndereco)[1]->Referencia, 1000000003);
    EXPECT_EQ((*c->ListaEmpresaEndereco)[1]->Empresa_Ref, 1000000001);
    EXPECT_EQ(c->ReferenciaLogin, 77);
    EXPECT_EQ(c->isProcesso, "N");
    // The queued file: the byte order mark, then the aggregate's record JSON.
    const std::string texto = qv::readWholeFile(pasta() / "cliente-1000000001.json");
    ASSERT_EQ(texto.rfind("\xEF\xBB\xBF", 0), 0u);
    const auto j = nlohmann::json::parse(texto.substr(3));
    EXPECT_EQ(j["listaEmpresa"]["listHelper"][0]["razaoSocial"], "Maria");
    EXPECT_EQ(j["listaEmpresaEndereco"]["listHelper"][0]["empresa_Ref"], 1000000001);
    EXPECT_EQ(j["baseDadosCliente"], 1);
    // The local copy, usable at once.
    EXPECT_EQ(Texto(db(), "SELECT razaoSocial || '|' || status FROM TabelaDef_7 WHERE referencia = 1000000001"), "Maria|Ativo");
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_8 WHERE empresa_ref = 1000000001"), 2);
    // The next customer goes on from the counter.
    auto [ok2, ref2, erro2] = gravar(NovoCliente("Joao", 0).get());
    ASSERT_TRUE(ok2) << erro2;
    EXPECT_EQ(ref2, 1000000004);
}

TEST_F(Cliente, CounterRules)
{
    struct Caso {
        const char* contador;   // nullptr: no counter file
        bool outroArquivo;      // a queued customer file is present
        std::int32_t esperado;  // 0: refused
        const char* erro;
    };
    // The counter must lie between 1000000000 and 2147483645 to give a number. 2147483645 yields
    // 2147483646, the highest one issued, while a counter already at 2147483646 is refused.
    // Surrounding spaces are accepted, but trailing letters or an empty file are not. With no
    // counter but a queued file present, starting again at 1000000001 could reach a number already
    // in use, so the save is refused.
    const Caso casos[] = {
        {"2147483645", false, 2147483646, ""},
        {" 1000000000 ", false, 1000000001, ""},
        {"2147483646", false, 0, "Contador local fora da faixa permitida."},
        {"999999999", false, 0, "Contador local fora da faixa permitida."},
        {"12abc", false, 0, "Contador local invalido; nao remover a fila local."},
        {"", false, 0, "Contador local invalido; nao remover a fila local."},
        {nullptr, true, 0, "Contador local ausente; restaure o backup completo da fila."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.contador ? c.contador : "sem contador");
        // Each case needs an empty folder: a counter or queued file left by the one before would
        // change which rule applies.
        std::filesystem::remove_all(pasta());
        std::filesystem::create_directories(pasta());
        if (c.contador) definirContador(c.contador);
        if (c.outroArquivo) qv::writeFileAtomically(pasta() / "cliente-1000000005.json", "{}");
        const std::string antes = contador();
        auto [ok, ref, erro] = gravar(NovoCliente("X", 0).get());
        EXPECT_EQ(ok, c.esperado != 0);
        EXPECT_EQ(ref, c.esperado);
        EXPECT_EQ(erro, c.erro);
        // Only a refusal must leave the counter as it was. For the missing counter this also
        // proves that none was created.
        if (!ok) {
            EXPECT_EQ(contador(), antes);
        }
    }
}

TEST_F(Cliente, RefusedBeforeTheCounterMoves)
{
    auto duas = NovoCliente("A", 1, true);
    auto nenhuma = std::make_unique<TClassClienteExemplo>();
    EXPECT_EQ(std::get<2>(gravar(duas.get())), "Informe um cliente para cadastro local.");
    EXPECT_EQ(std::get<2>(gravar(nenhuma.get())), "Informe um cliente para cadastro local.");
    EXPECT_EQ(std::get<2>(gravar(nullptr)), "Informe um cliente para cadastro local.");
    config_.ReferenciaLogin = 0;
    auto c = NovoCliente("B");
    EXPECT_EQ(std::get<2>(gravar(c.get())), "Login online inicial necessario antes do cadastro offline.");
    // None of the refusals so far created a counter, and the customer object still has no number,
    // so it can be tried again.
    EXPECT_EQ(contador(), "<ausente>");
    EXPECT_EQ(c->Referencia, 0);
    // The login is restored so that the next refusal can only come from the missing company.
    config_.ReferenciaLogin = 77;
    config_.RefCliente = 0;
    EXPECT_EQ(std::get<2>(gravar(c.get())), "Empresa nao identificada para gravacao local.");
}

TEST_F(Cliente, EachCompanyHasItsOwnQueue)
{
    ASSERT_TRUE(std::get<0>(gravar(NovoCliente("Da 1", 0).get())));
    config_.RefCliente = 2;
    auto outra = NovoCliente("Da 2", 0);
    auto [ok, ref, erro] = gravar(outra.get());
    // The open base is company 1's: no local copy there, queued all the same.
    ASSERT_TRUE(ok) << erro;
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_7"), 1);
    // Company 2 starts its own sequence, so both companies hold a customer 1000000001; the
    // separate folders keep the files apart.
    EXPECT_EQ(ref, 1000000001);
    // The company stamped on the customer follows config_, not the base that is open.
    EXPECT_EQ(outra->BaseDadosCliente, 2);
    EXPECT_TRUE(std::filesystem::exists(pasta(2) / "cliente-1000000001.json"));
    EXPECT_EQ(contador(1), "\xEF\xBB\xBF" "1000000001");
    EXPECT_EQ(contador(2), "\xEF\xBB\xBF" "1000000001");
}

TEST_F(Cliente, QueuedEvenWhenTheLocalCopyFails)
{
    // Without its table the local copy cannot be written, yet the save must still succeed, because
    // the queued file is what counts.
    db().execute("DROP TABLE TabelaDef_7");
    auto [ok, ref, erro] = gravar(NovoCliente("Sem cache").get());
    ASSERT_TRUE(ok) << erro;
    EXPECT_TRUE(std::filesystem::exists(pasta() / ("cliente-" + std::to_string(ref) + ".json")));
    std::string log;
    for (const auto& e : std::filesystem::recursive_directory_iterator(qv::paths::logDir()))
        if (e.path().filename().string().rfind("LogLocal_", 0) == 0) log += qv::readWholeFile(e.path());
    // The save reports success, so the failed copy is looked for in the log.
    EXPECT_NE(log.find("TVVenda cliente salvo; cache pendente: Tabela local TabelaDef_7 inexistente."), std::string::npos)
        << log;
    EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM TabelaDef_8"), 0);   // nothing of it half-written
}

TEST_F(Cliente, AnotherProcessHoldingTheQueueIsRefusedAtOnce)
{
    qv::paths::Places lugares = lugares_->places();
    // Both processes must arrive at the same runtime folder, or the child's lock would go
    // unnoticed here and the save would succeed.
    lugares.runtime = pasta_ / "rt" / "quorvel";
    lugares_->setPlaces(lugares);
    TProcessoFilho filho;
    // An empty text means success, here and from Matar.
    ASSERT_EQ(filho.Iniciar({QV_FILHO_FILA, "travar", "1"}, {"XDG_RUNTIME_DIR=" + (pasta_ / "rt").string()}), "");
    auto [ok, ref, erro] = gravar(NovoCliente("Esperando").get());
    EXPECT_FALSE(ok);
    EXPECT_EQ(erro, "Fila local em uso. Aguarde e tente novamente.");
    EXPECT_EQ(contador(), "<ausente>");
    // The child is killed rather than asked to finish, so the next save works only if the lock is
    // freed by the process ending.
    ASSERT_EQ(filho.Matar(), "");
    // The lock dies with its holder.
    EXPECT_TRUE(std::get<0>(gravar(NovoCliente("Depois").get())));
}

} // namespace
