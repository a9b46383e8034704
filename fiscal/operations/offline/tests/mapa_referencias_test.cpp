// The reference map: both numbering formats, the file as written (BOM, escapes, no blanks), every
// refusal, the lock between two processes, and the rewriting of a registration and of a sale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "atomic_file.h"
#include "paths.h"
#include "processo_filho.h"
#include "text.h"
#include "uNodeReferencias.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kServidor = "http://servidor/";
constexpr const char* kUuid1 = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
// Upper case, unlike kUuid1: the first test expects this spelling back in the file, so a map that
// folded the case of a UUID would fail there.
constexpr const char* kUuid2 = "3F2504E0-4F89-11D3-9A0C-0305E82C3302";

// Runs f and gives back the text of the exception it threw. "<nada>" stands for a run without
// exception, so a refusal that does not happen shows up as a readable mismatch instead of passing.
std::string mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nada>";
}

// Gives each test a profile and a runtime directory of its own under a scratch root. No map exists
// at the start; a test that needs one writes it with gravar before it builds a TNodeReferencias.
class MapaReferencias : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto p = lugares_.places();
        p.userProfile = lugares_.root() / "perfil";
        // The two-process test hands its child root/rt as XDG_RUNTIME_DIR, while this process uses
        // root/rt/quorvel; the two must keep matching, or parent and child would not meet at the
        // same lock.
        p.runtime = lugares_.root() / "rt" / "quorvel";
        lugares_.setPlaces(p);
    }
    // The path the map takes for company 7: the company number is part of the file name, so each
    // company has its own file.
    fs::path arquivo() const { return lugares_.root() / "perfil" / ".Brenvik" / "NodeReferencias_7.json"; }
    void gravar(const std::string& conteudo)
    {
        // The directory has to be there before the write; creating one that already exists does
        // nothing.
        fs::create_directories(arquivo().parent_path());
        qv::writeFileAtomically(arquivo(), conteudo);
    }

    qv::paths::ScopedPlacesOverride lugares_;
};

} // namespace

TEST_F(MapaReferencias, ANewMapNumbersPerEntityAndKeepsEveryEntryInTheFile)
{
    {
        TNodeReferencias m("  HTTP://Servidor-S\xc3\xa3o// ", 7);
        EXPECT_TRUE(m.Compacto());
        EXPECT_FALSE(fs::exists(arquivo())) << "nothing written before the first entry";
        // "cliente" and "empresa" are one entity to the map: the number given here under the first
        // name is found under the second, and the file records it as empresa.
        EXPECT_EQ(m.Local("cliente", kUuid1), 1);
        EXPECT_EQ(m.Remoto("empresa", 1), kUuid1);
        // A numeric server reference is its own local number. It is recorded too, so the next UUID
        // of the entity goes above it: 42 is taken, hence 43.
        EXPECT_EQ(m.Local("Produto", "42"), 42);
        EXPECT_EQ(m.Local("produto", kUuid2), 43);
        // Asking again gives the number already kept and adds no entry; the file checked below has
        // one line for this UUID.
        EXPECT_EQ(m.Local("produto", kUuid2), 43);
        EXPECT_EQ(m.Local("usuario", "0"), 0);
        // 43 already stands for kUuid2. Taking the server's 43 as well would leave one local
        // number with two meanings.
        EXPECT_EQ(mensagemDe([&] { m.Local("produto", "43"); }), "Referencia numerica colide com UUID local: produto");
        // An estoque without an entry is answered with its own number as text, whereas a produto
        // without one is refused two lines down, in the caller's spelling "Produto".
        EXPECT_EQ(m.Remoto("estoque", 1), "1");
        EXPECT_EQ(m.Remoto("qualquer", 0), "0");
        EXPECT_EQ(mensagemDe([&] { m.Remoto("Produto", 77); }), "Referencia local sem UUID correspondente: Produto:77");
    }
    // Compared byte for byte: BOM first, the "ã" as an escape, entities in lower case and in the
    // order they were added. The zero usuario and the estoque that was merely looked up leave no
    // line.
    const std::string bytes = qv::readWholeFile(arquivo());
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF{\"formato\":2,\"servidor\":\"http://servidor-s\\u00e3o\",\"base\":7,\"itens\":["
              "{\"entidade\":\"empresa\",\"remoto\":\"" + std::string(kUuid1) + "\",\"local\":1},"
              "{\"entidade\":\"produto\",\"remoto\":\"42\",\"local\":42},"
              "{\"entidade\":\"produto\",\"remoto\":\"" + kUuid2 + "\",\"local\":43}]}");
    // Read back (the identity normalised the same way): the same numbers for good.
    TNodeReferencias again("http://servidor-s\xc3\xa3o", 7);
    // The address arrives already in its normal form this time, and the file must still be
    // accepted as the same server's.
    EXPECT_EQ(again.Local("produto", kUuid2), 43);
    EXPECT_EQ(again.Local("empresa", kUuid1), 1);
}

TEST_F(MapaReferencias, TheOldFormatSharesOneSeriesAndRecordsNoNumbers)
{
    // No "formato" member, and the base as a text: this is what makes the map work in its old
    // format.
    gravar("{\"servidor\":\"http://servidor\",\"base\":\"7\",\"itens\":[]}");
    {
        TNodeReferencias m(kServidor, 7);
        EXPECT_FALSE(m.Compacto());
        EXPECT_EQ(m.Local("produto", "42"), 42);
        // The numeric reference 42 came back unchanged without being recorded, so the file still
        // has the very bytes gravar wrote, without a BOM.
        EXPECT_EQ(qv::readWholeFile(arquivo()), "{\"servidor\":\"http://servidor\",\"base\":\"7\",\"itens\":[]}");
        // UUIDs are numbered from 1000000000, and the series runs across entities: produto takes
        // the first number and usuario the next one, 1000000001.
        EXPECT_EQ(m.Local("produto", kUuid1), 1000000000);
        EXPECT_EQ(m.Local("usuario", kUuid2), 1000000001);
        // Below 1000000000 a number is taken as the server's own and needs no entry; from there on
        // it must be found in the map, as the next two checks show.
        EXPECT_EQ(m.Remoto("produto", 5), "5");
        EXPECT_EQ(m.Remoto("usuario", 1000000001), kUuid2);
        EXPECT_EQ(mensagemDe([&] { m.Remoto("usuario", 1000000005); }),
                  "Referencia local sem UUID correspondente: usuario:1000000005");
    }
    // The first map is gone by now. A series that goes on at 1000000002 proves that both earlier
    // numbers reached the file.
    TNodeReferencias m(kServidor, 7);
    EXPECT_EQ(m.Local("cadastrounico", "7d9f0c2a-0000-4000-8000-000000000001"), 1000000002);
}

TEST_F(MapaReferencias, EveryRefusalHasItsText)
{
    EXPECT_EQ(mensagemDe([] { TNodeReferencias(kServidor, 0); }), "Base Node nao informada.");
    // Nothing is left of this address once blanks and slashes are taken off, so it counts as not
    // given.
    EXPECT_EQ(mensagemDe([] { TNodeReferencias(" // ", 7); }), "Servidor Node nao informado.");
    struct Caso {
        const char* arquivo;
        const char* mensagem;
    };
    // Each content goes through the constructor for base 7. The stored server is compared as it
    // stands, so capitals in the file make it another server's map. A local number written as text
    // counts like a number: "1" clashes with 1. In the current format duplicates are looked for
    // within an entity, in the old one across entities.
    const Caso casos[] = {
        {"{", "Mapa Node corrompido. Restaure o backup; nao recrie os IDs."},
        {"[]", "Mapa Node corrompido. Restaure o backup; nao recrie os IDs."},
        {"{\"formato\":2,\"servidor\":\"HTTP://servidor\",\"base\":7,\"itens\":[]}",
         "Mapa local pertence a outro servidor/base. Nao reutilizar os IDs."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":8,\"itens\":[]}",
         "Mapa local pertence a outro servidor/base. Nao reutilizar os IDs."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7}", "Mapa Node invalido: campo itens"},
        {"{\"formato\":2,\"base\":7,\"itens\":[]}", "Mapa Node invalido: campo servidor"},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":{}}", "Mapa Node sem itens."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[1]}", "Mapa Node invalido."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"1\",\"local\":0}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"1\",\"local\":1},"
         "{\"entidade\":\"a\",\"remoto\":\"2\",\"local\":\"1\"}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"1\",\"local\":1},"
         "{\"entidade\":\"a\",\"remoto\":\"1\",\"local\":2}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        // Old format: one series for every entity, from 1000000000.
        {"{\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"" "x" "\",\"local\":1000000000},"
         "{\"entidade\":\"b\",\"remoto\":\"y\",\"local\":1000000000}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        {"{\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"x\",\"local\":5}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        // A number no 64-bit integer holds is no number (it used to escape the reading as stoll's own error).
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"entidade\":\"a\",\"remoto\":\"1\",\"local\":\"9999999999999999999\"}]}",
         "Mapa Node com IDs invalidos ou duplicados."},
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":\"99999999999999999999\",\"itens\":[]}",
         "Mapa local pertence a outro servidor/base. Nao reutilizar os IDs."},
        // Nested beyond the JSON layer's depth: read as corrupt, not parsed.
        {"{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[],\"x\":"
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "Mapa Node corrompido. Restaure o backup; nao recrie os IDs."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Replaces the content of the case before, so the cases do not depend on their order.
        gravar(c.arquivo);
        EXPECT_EQ(mensagemDe([] { TNodeReferencias(kServidor, 7); }), c.mensagem);
        // The file is left as it was.
        EXPECT_EQ(qv::readWholeFile(arquivo()), c.arquivo);
    }
    // The last refused content must go, or the map below would not open.
    fs::remove(arquivo());
    TNodeReferencias m(kServidor, 7);
    // A numeric reference must lie from 0 to 999999999; 1000000000 is where the old format starts
    // numbering UUIDs. A UUID in braces is not taken for a UUID.
    const std::pair<const char*, const char*> locais[] = {
        {"1000000000", "Referencia numerica Node fora da faixa permitida."},
        {"-1", "Referencia numerica Node fora da faixa permitida."},
        {"abc", "Referencia Node deve ser UUID ou inteiro."},
        {"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}", "Referencia Node deve ser UUID ou inteiro."},
    };
    for (const auto& [remoto, mensagem] : locais) EXPECT_EQ(mensagemDe([&] { m.Local("produto", remoto); }), mensagem) << remoto;
    // A UUID needs an entity to be numbered under. A plain number does not, so 15 passes through
    // on the next line.
    EXPECT_EQ(mensagemDe([&] { m.Local("", kUuid1); }), "Vinculo UUID sem entidade mapeada.");
    EXPECT_EQ(m.Local("", "15"), 15);
    // Neither the refusals nor the 15 without an entity left anything to record, so no file was
    // created.
    EXPECT_FALSE(fs::exists(arquivo()));
}

TEST_F(MapaReferencias, AnItemWithoutAMemberCountsAsEmptyForIt)
{
    // Items that name no entity or no server reference (written by hand or by an earlier
    // program): the map opens, looks past them and numbers on.
    gravar("{\"formato\":2,\"servidor\":\"http://servidor\",\"base\":7,\"itens\":[{\"remoto\":\"x\",\"local\":3},"
           "{\"entidade\":\"produto\",\"local\":4}]}");
    TNodeReferencias m(kServidor, 7);
    // The highest number of produto is 4, so the new one is 5. The 3 belongs to the item without
    // an entity and counts for no series.
    EXPECT_EQ(m.Local("produto", kUuid1), 5);
    EXPECT_EQ(m.Remoto("produto", 5), kUuid1);
    // The entry is found but names no server reference, which gives an empty text and not an
    // exception.
    EXPECT_EQ(m.Remoto("produto", 4), "");
    EXPECT_EQ(mensagemDe([&] { m.Remoto("empresa", 3); }), "Referencia local sem UUID correspondente: empresa:3");
}

TEST_F(MapaReferencias, AnotherProcessWaitsForTheMapAndTakesItOverWhenItsHolderDies)
{
    TProcessoFilho filho;
    const auto p = lugares_.places();
    // The child takes the map of company 7 in the same directories. The check that follows relies
    // on the child already holding it when Iniciar returns.
    ASSERT_EQ(filho.Iniciar({QV_FILHO_CAIXA, "travar-mapa", "7"},
                            {"USERPROFILE=" + p.userProfile.string(), "XDG_RUNTIME_DIR=" + (lugares_.root() / "rt").string()}),
              "");
    EXPECT_EQ(mensagemDe([] { TNodeReferencias(kServidor, 7); }), "Mapa Node em uso por outro processo. Tente novamente.");
    // Another company's map is free.
    EXPECT_NO_THROW(TNodeReferencias(kServidor, 8));
    // The child gets no chance to let go of the map itself; its lock has to end with the process.
    ASSERT_EQ(filho.Matar(), "");
    TNodeReferencias m(kServidor, 7);
    // The number 1 shows a working map in which the dead holder left no produto entry.
    EXPECT_EQ(m.Local("produto", kUuid1), 1);
}

TEST_F(MapaReferencias, ASaleIsRewrittenForTheServer)
{
    TNodeReferencias m(kServidor, 7);
    // These entries are the ones the sale below refers to. Each entity has its own series, so
    // empresa and cfop_seriemodelo can both hold 1.
    ASSERT_EQ(m.Local("empresa", kUuid1), 1);
    ASSERT_EQ(m.Local("produto", "42"), 42);
    ASSERT_EQ(m.Local("cfop_seriemodelo", kUuid2), 1);
    // One sale with the cases side by side: references that map to a UUID or to a number, a null
    // and a zero reference, a blank and a filled DataPagamento, and escaped text.
    const std::string venda =
        R"({"Empresa_Ref":1,"Vendedor_Ref":null,"TributacaoIBS_Ref":0,"SerieModelo_Ref":1,"DataPagamento":" ",)"
        R"("Obs":"Ma\u00e7\u00e3","ListaItens":[{"Produto_Ref":42,"Estoque_Ref":1,"DataPagamento":"2026-01-01"}],"Banco_Ref":0})";
    // Vendedor_Ref (null), TributacaoIBS_Ref (0) and the blank DataPagamento are gone, while
    // Banco_Ref stays with its 0. A reference to a UUID becomes a text; 42, numeric on the server
    // too, stays a number.
    const std::string esperado =
        std::string(R"({"Empresa_Ref":")") + kUuid1 + R"(","SerieModelo_Ref":")" + kUuid2 +
        R"(","Obs":"Ma\u00e7\u00e3","ListaItens":[{"Produto_Ref":42,"Estoque_Ref":"1","DataPagamento":"2026-01-01"}],"Banco_Ref":0})";
    // Estoque 1 has no entry: its server reference is "1", a number.
    std::string saida = m.ConverterVendaParaNode(venda);
    // The whole text is compared, so the order of the members and the escapes have to survive the
    // rewriting as well.
    EXPECT_EQ(saida, qv::replaceAll(esperado, R"("Estoque_Ref":"1")", R"("Estoque_Ref":1)"));

    // A reference must be a whole number and not negative: a text, 1.5 and -3 are refused, naming
    // the member. Outro_Ref belongs to no known entity, so its 1000000001 cannot be looked up.
    const std::pair<const char*, const char*> casos[] = {
        {"[1]", "JSON da venda invalido."},
        {R"({"Produto_Ref":"abc"})", "Venda local contem referencia nao inteira: Produto_Ref"},
        {R"({"Produto_Ref":1.5})", "Venda local contem referencia nao inteira: Produto_Ref"},
        {R"({"Vendedor_Ref":-3})", "Referencia negativa na venda local: Vendedor_Ref"},
        {R"({"Produto_Ref":77})", "Referencia local sem UUID correspondente: produto:77"},
        {R"({"Outro_Ref":1000000001})", "Vinculo de venda sem mapeamento: Outro_Ref"},
    };
    for (const auto& [entrada, mensagem] : casos) EXPECT_EQ(mensagemDe([&] { m.ConverterVendaParaNode(entrada); }), mensagem);
}

TEST_F(MapaReferencias, ARegistrationIsRewrittenToLocalReferencesAndATableIsChecked)
{
    TNodeReferencias m(kServidor, 7);
    // The values cover a UUID, a null, a number written as text and an empty text, next to a
    // member that is no reference.
    nlohmann::ordered_json r = {{"Referencia", kUuid1}, {"Nome", "Ana"}, {"Usuario_Ref", kUuid2},
                                {"Vendedor_Ref", nullptr}, {"Cfop_Ref", "5102"}, {"Banco_Ref", ""}};
    qv::MemTable dados;
    for (const char* c : {"Referencia", "Nome", "Usuario_Ref", "Cfop_Ref", "Banco_Ref"})
        dados.addField(c, std::string(c) == "Nome" ? qv::FieldType::Text : qv::FieldType::Integer);
    // The record is changed in place. Its own Referencia is numbered under Cliente, so kUuid1
    // becomes 1 and is found again under empresa; "5102" becomes the number 5102 and the empty
    // Banco_Ref becomes 0.
    m.ConverterCadastro("Cliente", r, &dados);
    EXPECT_EQ(r["Referencia"], 1);
    EXPECT_EQ(r["Usuario_Ref"], 1);
    EXPECT_EQ(r["Cfop_Ref"], 5102);
    EXPECT_EQ(r["Banco_Ref"], 0);
    EXPECT_EQ(r["Nome"], "Ana");
    EXPECT_TRUE(r["Vendedor_Ref"].is_null());
    EXPECT_EQ(m.Remoto("empresa", 1), kUuid1);
    // The refusal names the field and the value before the map's own text. No table is passed
    // here, and the conversion has to work without one.
    nlohmann::ordered_json ruim = {{"Produto_Ref", "abc"}};
    EXPECT_EQ(mensagemDe([&] { m.ConverterCadastro("produto", ruim, nullptr); }),
              "Campo Produto_Ref, valor abc: Referencia Node deve ser UUID ou inteiro.");

    dados.open();
    // 0 stands for no reference and 1 is the number kUuid1 received above, so a table with these
    // two rows passes.
    for (int ref : {0, 1}) {
        dados.append();
        dados.field("Referencia").setAsInteger(ref);
        dados.post();
    }
    EXPECT_NO_THROW(m.ValidarTabela("cliente", dados));
    dados.append();
    // No cliente was given the number 2, so this one row is enough for the table to be refused.
    dados.field("Referencia").setAsInteger(2);
    dados.post();
    EXPECT_EQ(mensagemDe([&] { m.ValidarTabela("cliente", dados); }), "Referencia local sem UUID correspondente: cliente:2");
}
