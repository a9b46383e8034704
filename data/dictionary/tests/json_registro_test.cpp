/*
 * Checks that records turn into JSON text and back through their field descriptors, down to the
 * spelling of names, numbers, dates and lists. Three records declared here range from flat fields
 * to lists within lists, and documentoExemplo fills one with awkward cases that several tests
 * share. ParaJson writes, DeJson builds a new object, LerJson fills an existing one, and text that
 * does not fit the fields ends in ErroConversaoJson. FormatarNumeroJson is also compared in bulk
 * with a separate printf rendering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include <nlohmann/json.hpp>

#include "classPessoa.h"
#include "uJsonRegistro.h"

using namespace qv::registro;

namespace {

// Holds one field of each plain kind. The macro, not only the C++ type, decides the JSON form:
// Vencimento is registered as date and time and becomes a timestamp, while DataSomente is
// registered as an ordinary field and stays a number.
class TClassItemTeste : public TClassCadastro {
public:
    std::int32_t Sequencia = 0;
    Currency Valor;
    double Quantidade = 0;
    std::string Descricao;
    bool Marcado = false;
    TDateTime Vencimento = 0;
    double DataSomente = 0;  // a date-only field: a plain number
    QV_REGISTRO(TClassItemTeste, TClassCadastro,
        QV_CAMPO(Sequencia),
        QV_CAMPO(Valor),
        QV_CAMPO(Quantidade),
        QV_CAMPO(Descricao),
        QV_CAMPO(Marcado),
        QV_CAMPO_DATAHORA(Vencimento),
        QV_CAMPO(DataSomente))
};

// Its own list of items puts one list inside another when a document holds several of these.
class TClassParcelaTeste : public TClassBase {
public:
    std::int32_t Numero = 0;
    // The pointer separates two states that the JSON keeps apart: no list at all, written as null,
    // and a list with no items.
    std::unique_ptr<TListaObjetos<TClassItemTeste>> Rateios;
    QV_REGISTRO(TClassParcelaTeste, TClassBase,
        QV_CAMPO(Numero),
        QV_CAMPO(Rateios))
};

class TClassDocumentoCompleto : public TClassBase {
public:
    std::unique_ptr<TClassPessoa> Cliente;
    std::unique_ptr<TClassPessoa> Vendedor;
    std::unique_ptr<TListaObjetos<TClassItemTeste>> Itens;
    std::unique_ptr<TListaObjetos<TClassParcelaTeste>> Parcelas;
    // This list is created and left empty, while the next is never created; the pair shows that
    // the two states survive a round trip.
    std::unique_ptr<TListaObjetos<TClassItemTeste>> Vazia;
    std::unique_ptr<TListaObjetos<TClassItemTeste>> NuncaCriada;
    std::int64_t Grande = 0;
    // Registered under another name than the variable's: the JSON name derives from the given
    // "fValorTexto" and becomes "valorTexto".
    std::string fValor;
    std::string Sufixo;
    QV_REGISTRO(TClassDocumentoCompleto, TClassBase,
        QV_CAMPO(Cliente),
        QV_CAMPO(Vendedor),
        QV_CAMPO(Itens),
        QV_CAMPO(Parcelas),
        QV_CAMPO(Vazia),
        QV_CAMPO(NuncaCriada),
        QV_CAMPO(Grande),
        QV_CAMPO_NOMEADO("fValorTexto", fValor),
        QV_CAMPO_NOMEADO("Sufixo", Sufixo))
};

// Returns the member names in the order of the text. The ordered variant of the parser is needed,
// as the plain one sorts the names and would hide a wrong order.
std::vector<std::string> chaves(const std::string& texto)
{
    std::vector<std::string> r;
    auto j = nlohmann::ordered_json::parse(texto);
    for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
    return r;
}

} // namespace

TEST(JsonRegistro, PessoaNovaTemDozeMembrosEmOrdem)
{
    TClassPessoa p;
    std::string s = ParaJson(p);
    // Fields of the most derived class come first, then those of each parent up to the root: 2 + 2
    // + 8 = 12 members.
    EXPECT_EQ(chaves(s), (std::vector<std::string>{"sobrenome", "nome", "status", "dataCadastro", "referencia",
                                                   "baseDadosCliente", "referenciaLocal", "referenciaLogin",
                                                   "versaoDB", "isProcesso", "loginUsuario_Ref", "versaoSistema"}));
    // Compares the whole text, which fixes the indent of four blanks and the form of untouched
    // fields. A date of 0 is not left out: it is written as day zero of the date type, 30 December
    // 1899.
    EXPECT_EQ(s, "{\n"
                 "    \"sobrenome\": \"\",\n"
                 "    \"nome\": \"\",\n"
                 "    \"status\": \"\",\n"
                 "    \"dataCadastro\": \"1899-12-30T00:00:00.000Z\",\n"
                 "    \"referencia\": 0,\n"
                 "    \"baseDadosCliente\": 0,\n"
                 "    \"referenciaLocal\": 0,\n"
                 "    \"referenciaLogin\": 0,\n"
                 "    \"versaoDB\": 0,\n"
                 "    \"isProcesso\": \"\",\n"
                 "    \"loginUsuario_Ref\": 0,\n"
                 "    \"versaoSistema\": \"\"\n"
                 "}");
    EXPECT_EQ(ParaJson(p, false).substr(0, 30), "{\"sobrenome\":\"\",\"nome\":\"\",\"sta");
}

TEST(JsonRegistro, NomesDosMembros)
{
    struct Caso { const char* campo; const char* json; };
    // One leading F or f is dropped and the next letter becomes lower case. Only the first
    // position counts, so "Sufixo" keeps its inner f, and a lone "F" leaves an empty name.
    const Caso casos[] = {{"FReferencia", "referencia"}, {"FisProcesso", "isProcesso"},
                          {"FLoginUsuario_Ref", "loginUsuario_Ref"}, {"fValor", "valor"},
                          {"Sufixo", "sufixo"}, {"FVersaoDB", "versaoDB"}, {"F", ""}, {"xYZ", "xYZ"}};
    for (const auto& c : casos) EXPECT_EQ(NomeJson(c.campo), c.json) << c.campo;
}

TEST(JsonRegistro, FormasDosValores)
{
    struct Caso { double valor; const char* texto; };
    // Rounding to 15 digits comes before the choice of notation. 9999999999999998 has 16 digits
    // and rounds up to 1E16, while 999999999999999 has exactly 15 and stays in fixed form. At the
    // small end 0.00001 is the last value in fixed form. Negative zero loses its sign.
    const Caso casos[] = {{12.5, "12.5"}, {0, "0"}, {-0.0, "0"}, {1.0 / 3, "0.333333333333333"},
                          {2.0 / 3, "0.666666666666667"}, {-1234.5678, "-1234.5678"}, {1e15, "1E15"},
                          {123456789012345.0, "123456789012345"}, {1.5e20, "1.5E20"}, {0.00001, "0.00001"},
                          {0.000001, "1E-6"}, {-2.5e-7, "-2.5E-7"}, {100, "100"}, {0.1, "0.1"},
                          {0.1 + 0.2, "0.3"}, {1e300, "1E300"}, {-0.000123, "-0.000123"},
                          {999999999999999.0, "999999999999999"}, {9999999999999998.0, "1E16"},
                          {123456.7890123456, "123456.789012346"}, {5e-324, "4.94065645841247E-324"}};
    for (const auto& c : casos) EXPECT_EQ(FormatarNumeroJson(c.valor), c.texto) << c.valor;
    EXPECT_EQ(FormatarDataHoraJson(qv::encodeDateTime(2024, 1, 5, 14, 30, 15, 250)), "2024-01-05T14:30:15.250Z");
    EXPECT_EQ(FormatarDataHoraJson(0), "1899-12-30T00:00:00.000Z");
    // A time that rounds up to the next day carries into the date.
    EXPECT_EQ(FormatarDataHoraJson(qv::encodeDate(2024, 2, 29) + 0.9999999999), "2024-03-01T00:00:00.000Z");

    TClassItemTeste item;
    item.Valor = Currency::fromDouble(12.5);
    item.Quantidade = 1.0 / 3;
    item.Descricao = "Aspas \" barra \\ linha\nfim \x01 ção /";
    item.Marcado = true;
    item.DataSomente = 45296;
    auto j = nlohmann::json::parse(ParaJson(item));
    std::string s = ParaJson(item, false);
    EXPECT_NE(s.find("\"valor\":12.5,"), std::string::npos);
    EXPECT_NE(s.find("\"quantidade\":0.333333333333333,"), std::string::npos);
    // Quotes, backslashes and control characters are escaped, while accented letters and the slash
    // are written as they are.
    EXPECT_NE(s.find("\"descricao\":\"Aspas \\\" barra \\\\ linha\\nfim \\u0001 ção /\""), std::string::npos);
    EXPECT_NE(s.find("\"marcado\":true"), std::string::npos);
    EXPECT_NE(s.find("\"dataSomente\":45296,"), std::string::npos);
    // Reading the text with the parser proves that the escapes give back the same bytes, which the
    // search for a piece of text alone cannot.
    EXPECT_EQ(j["descricao"], item.Descricao);

    // Money is written from its integer; it must read as the double form would.
    const std::int64_t brutos[] = {0, 1, -1, 5000, 125000, -99999, 123456789, 99999999999999LL,
                                   100000000000000LL, -100000000000001LL, 922337203685477580LL, 12345678901234567LL};
    for (std::int64_t r : brutos) {
        TClassItemTeste m;
        // The raw integer counts ten-thousandths, so 125000 is 12.5. Long amounts are still cut to
        // 15 digits: 12345678901234567 stands for 1234567890123.4567 and is written as
        // 1234567890123.46.
        m.Valor = Currency::fromRaw(r);
        std::string t = ParaJson(m, false);
        std::string esperado = "\"valor\":" + FormatarNumeroJson(m.Valor.toDouble()) + ",";
        EXPECT_NE(t.find(esperado), std::string::npos) << r << " " << t.substr(0, 120);
    }
}

namespace {

// Builds the shared sample document. Several tests rely on its details, such as three filled items
// plus an empty slot, so a change here has to be followed into their expectations.
std::unique_ptr<TClassDocumentoCompleto> documentoExemplo()
{
    auto d = std::make_unique<TClassDocumentoCompleto>();
    d->Referencia = 901;
    d->isProcesso = "S";
    d->VersaoSistema = "2025.1.7";
    // This is 2^53 + 1, the first whole number a double cannot hold. If the writer or reader went
    // through a double it would come back as 9007199254740992.
    d->Grande = 9007199254740993LL;
    d->fValor = "v";
    d->Sufixo = "s";
    d->Cliente = std::make_unique<TClassPessoa>();
    d->Cliente->Nome = "Ana";
    d->Cliente->Sobrenome = "Souza \"Filha\"";
    d->Cliente->DataCadastro = qv::encodeDateTime(2023, 12, 31, 23, 59, 59, 999);
    d->Itens = std::make_unique<TListaObjetos<TClassItemTeste>>();
    for (int i = 1; i <= 3; ++i) {
        auto& it = d->Itens->Add();
        it.Sequencia = i;
        it.Valor = Currency::fromDouble(19.99 * i);
        it.Quantidade = 0.1 * i;
        it.Descricao = "Item " + std::to_string(i);
        // Adding i moves the date by whole days, so the first item falls on 6 January at the same
        // time of day.
        it.Vencimento = qv::encodeDateTime(2024, 1, 5, 14, 30, 15, 250) + i;
        it.Status = "Ativo";
    }
    // A slot with no object, written as null; it must keep its place in the list and not be
    // skipped.
    d->Itens->AdicionarVazio();
    d->Parcelas = std::make_unique<TListaObjetos<TClassParcelaTeste>>();
    // Differs from the value a new list starts with, so the round trip proves that the flag is
    // really carried in the text.
    d->Parcelas->OwnsObjects = false;
    auto& p = d->Parcelas->Add();
    p.Numero = 1;
    p.Rateios = std::make_unique<TListaObjetos<TClassItemTeste>>();
    // The smallest negative amount, raw value -1, would disappear under any rounding coarser than
    // four decimals.
    p.Rateios->Add().Valor = Currency::fromDouble(-0.0001);
    d->Parcelas->Add().Numero = 2;  // its list never created
    d->Vazia = std::make_unique<TListaObjetos<TClassItemTeste>>();
    return d;
}

} // namespace

TEST(JsonRegistro, AgregadoComListasAninhadasIdaEVolta)
{
    auto d = documentoExemplo();
    std::string s = ParaJson(*d);
    auto j = nlohmann::ordered_json::parse(s);
    // The document's own first field leads and the root's last field ends the text, which shows
    // the order across the whole class chain.
    EXPECT_EQ(chaves(s).front(), "cliente");
    EXPECT_EQ(chaves(s).back(), "versaoSistema");
    EXPECT_TRUE(j["vendedor"].is_null());
    EXPECT_TRUE(j["nuncaCriada"].is_null());
    EXPECT_EQ(j["vazia"].dump(), R"({"ownsObjects":true,"listHelper":[]})");
    EXPECT_EQ(j["itens"]["listHelper"].size(), 4u);
    EXPECT_TRUE(j["itens"]["listHelper"][3].is_null());
    EXPECT_EQ(j["parcelas"]["ownsObjects"], false);
    EXPECT_TRUE(j["parcelas"]["listHelper"][1]["rateios"].is_null());
    EXPECT_EQ(j["grande"].get<long long>(), 9007199254740993LL);
    EXPECT_EQ(j["valorTexto"], "v");
    EXPECT_EQ(j["sufixo"], "s");
    // Pins the indented form of an empty list: the brackets stay together on one line.
    EXPECT_NE(s.find("\n    \"vazia\": {\n        \"ownsObjects\": true,\n        \"listHelper\": []\n    },"),
              std::string::npos);
    EXPECT_NE(s.find("\"vencimento\": \"2024-01-06T14:30:15.250Z\""), std::string::npos);

    auto lido = DeJson<TClassDocumentoCompleto>(s);
    // Writing the read object again and comparing texts covers every registered field at once,
    // including those without a check of their own below.
    EXPECT_EQ(ParaJson(*lido), s);
    EXPECT_EQ(ParaJson(*lido, false), ParaJson(*d, false));
    ASSERT_TRUE(lido->Itens);
    EXPECT_EQ(lido->Itens->Count(), 4u);
    EXPECT_EQ((*lido->Itens)[2]->Valor, Currency::fromDouble(59.97));
    EXPECT_EQ((*lido->Itens)[3], nullptr);
    EXPECT_FALSE(lido->Parcelas->OwnsObjects);
    EXPECT_EQ((*(*lido->Parcelas)[0]->Rateios)[0]->Valor.raw(), -1);
    EXPECT_EQ(lido->Cliente->Sobrenome, "Souza \"Filha\"");
    EXPECT_FALSE(lido->Vendedor);
    EXPECT_FALSE(lido->NuncaCriada);
    ASSERT_TRUE(lido->Vazia);
    EXPECT_TRUE(lido->Vazia->Vazia());
}

namespace {

// The same JSON with every list written as the plain array of its items.
void listasComoArrays(nlohmann::ordered_json& j)
{
    // An object counts as a list only with exactly these two members, so a record that merely has
    // one of the names is left alone.
    if (j.is_object() && j.size() == 2 && j.contains("ownsObjects") && j.contains("listHelper")) {
        // The items are moved out first, because assigning to j destroys the object that holds
        // them.
        nlohmann::ordered_json itens = std::move(j["listHelper"]);
        j = std::move(itens);
    }
    // Runs after the replacement, so it walks the new array and reaches lists nested inside the
    // items. Plain values end the recursion.
    if (j.is_structured())
        for (auto& filho : j) listasComoArrays(filho);
}

} // namespace

TEST(JsonRegistro, ListasComoArraysSimplesEmQualquerNivel)
{
    auto d = documentoExemplo();
    auto j = nlohmann::ordered_json::parse(ParaJson(*d));
    listasComoArrays(j);
    ASSERT_TRUE(j["itens"].is_array());
    ASSERT_TRUE(j["parcelas"][0]["rateios"].is_array());
    ASSERT_TRUE(j["vazia"].is_array());

    auto lido = DeJson<TClassDocumentoCompleto>(j.dump());
    ASSERT_TRUE(lido->Itens);
    EXPECT_EQ(lido->Itens->Count(), 4u);
    EXPECT_EQ((*lido->Itens)[3], nullptr);  // null item: an empty slot
    ASSERT_TRUE(lido->Parcelas);
    EXPECT_TRUE(lido->Parcelas->OwnsObjects);  // no flag in a plain array: the new list's own
    EXPECT_FALSE((*lido->Parcelas)[1]->Rateios);  // null still means no list
    ASSERT_TRUE(lido->Vazia);
    EXPECT_TRUE(lido->Vazia->Vazia());
    EXPECT_FALSE(lido->NuncaCriada);
    // Apart from that flag, the same record at every depth as from the listHelper form.
    d->Parcelas->OwnsObjects = true;
    // Comparing the written texts checks all levels together; it works only because the ownership
    // flag, which a plain array cannot carry, was made equal beforehand.
    EXPECT_EQ(ParaJson(*lido), ParaJson(*d));

    // Both forms may be mixed in one text.
    auto misto = DeJson<TClassDocumentoCompleto>(
        R"({"parcelas": {"ownsObjects": false, "listHelper": [{"numero": 3, "rateios": [{"valor": "1.5"}]}]}})");
    EXPECT_FALSE(misto->Parcelas->OwnsObjects);
    // The outer list uses the object form and the inner one a plain array. The amount comes as the
    // text "1.5", which a money field accepts.
    EXPECT_EQ((*(*misto->Parcelas)[0]->Rateios)[0]->Valor, Currency::fromDouble(1.5));

    // An item that is no record fails at any depth.
    for (const char* ruim : {R"({"itens": [[]]})", R"({"parcelas": [{"rateios": ["x"]}]})",
                             R"({"parcelas": [{"rateios": [{"valor": "x"}]}]})", R"({"itens": 5})"})
        EXPECT_THROW(DeJson<TClassDocumentoCompleto>(ruim), ErroConversaoJson) << ruim;
}

TEST(JsonRegistro, LeituraToleranteACaixaEMembrosDesconhecidos)
{
    // Names match in any case, an unknown member is skipped whatever its value, null leaves the
    // text empty, and an integer field takes digits written as text.
    auto p = DeJson<TClassPessoa>(R"({"REFERENCIA": 7, "Nome": "Rui", "desconhecido": [1, 2], "status": null,
                                      "dataCadastro": "2024-01-05T14:30:15.250Z", "versaoDB": "12"})");
    EXPECT_EQ(p->Referencia, 7);
    EXPECT_EQ(p->Nome, "Rui");
    EXPECT_EQ(p->VersaoDB, 12);
    EXPECT_EQ(p->Status, "");
    EXPECT_EQ(FormatarDataHoraJson(p->DataCadastro), "2024-01-05T14:30:15.250Z");
    // An offset is converted to universal time.
    auto q = DeJson<TClassPessoa>(R"({"dataCadastro": "2024-01-05T14:30:15.250-03:00"})");
    // The time 14:30 at three hours behind universal time is 17:30 there, and the milliseconds are
    // kept.
    EXPECT_EQ(FormatarDataHoraJson(q->DataCadastro), "2024-01-05T17:30:15.250Z");
    // null empties a record, a list and a number.
    auto d = documentoExemplo();
    // LerJson works on an object that already has content, so this shows null clearing old values,
    // which a freshly built object could not show.
    LerJson(R"({"cliente": null, "itens": null, "referencia": null})", *d);
    EXPECT_FALSE(d->Cliente);
    EXPECT_FALSE(d->Itens);
    EXPECT_EQ(d->Referencia, 0);
}

TEST(JsonRegistro, ErrosDeConversao)
{
    // 12.5 is refused and not rounded, and 2147483648 is one more than a 32-bit integer holds. The
    // last text is broken JSON, which must raise the same exception type as a value that does not
    // fit, so callers need only one handler.
    const char* ruins[] = {
        R"({"referencia": "abc"})",
        R"({"referencia": 12.5})",
        R"({"referencia": 2147483648})",
        R"({"nome": true})",
        R"({"dataCadastro": "ontem"})",
        R"({"status": {"a": 1}})",
        R"([1, 2])",
        R"({"referencia": )",
    };
    for (const char* t : ruins) EXPECT_THROW(DeJson<TClassPessoa>(t), ErroConversaoJson) << t;
    // Items must be objects in the plain array as well as in the listHelper form, and a bad value
    // inside an item is reported too.
    EXPECT_THROW(DeJson<TClassDocumentoCompleto>(R"({"itens": [1]})"), ErroConversaoJson);
    EXPECT_THROW(DeJson<TClassDocumentoCompleto>(R"({"itens": {"listHelper": [3]}})"), ErroConversaoJson);
    EXPECT_THROW(DeJson<TClassDocumentoCompleto>(R"({"itens": {"listHelper": [{"valor": "x"}]}})"),
                 ErroConversaoJson);
    try {
        DeJson<TClassPessoa>(R"({"referencia": "abc"})");
    } catch (const ErroConversaoJson& e) {
        // The message names the class and the property as registered, which lets a reader find the
        // field from the text alone.
        EXPECT_NE(std::string(e.what()).find("TClassPessoa.Referencia"), std::string::npos) << e.what();
    }
}

// A number written as a text past the range of a real ("1e400", which the reader of texts takes
// and a real cannot hold) in a real or money member is refused naming the member, not kept as an
// infinity that is written back as nothing. (The same as a JSON number never gets here: the JSON
// parser refuses it.)
TEST(JsonRegistro, UmNumeroForaDoAlcanceDeUmRealERecusadoPeloNome)
{
    const struct {
        const char* texto;
        const char* membro;
    } casos[] = {
        {R"({"itens": [{"quantidade": "1e400"}]})", "TClassItemTeste.Quantidade (membro \"quantidade\")"},
        {R"({"itens": [{"quantidade": "-1e400"}]})", "TClassItemTeste.Quantidade"},
        {R"({"itens": [{"valor": "1e400"}]})", "TClassItemTeste.Valor"},
        {R"({"itens": [{"dataSomente": "2e308"}]})", "TClassItemTeste.DataSomente"},
    };
    // The expected name is that of the item class, where the value sits, and not that of the
    // document that was asked for.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            DeJson<TClassDocumentoCompleto>(c.texto);
            // Reached only if the value was accepted. It records the failure and lets the
            // remaining rows run.
            ADD_FAILURE() << "aceito";
        } catch (const ErroConversaoJson& e) {
            EXPECT_NE(std::string(e.what()).find(c.membro), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("fora do alcance"), std::string::npos) << e.what();
        }
    }
    // The counterpart of the refusals: a huge value that a double can still hold is accepted as
    // text.
    EXPECT_DOUBLE_EQ((*DeJson<TClassDocumentoCompleto>(R"({"itens": [{"quantidade": "1e300"}]})")->Itens)[0]->Quantidade, 1e300);
}

TEST(JsonRegistro, DescritorPorPropriedade)
{
    const auto& d = TClassItemTeste::DescritorEstatico();
    // The list includes inherited fields: 7 of its own, 2 from TClassCadastro and 8 from the root.
    EXPECT_EQ(d.Campos().size(), 7u + 2u + 8u);
    // The property is found although its first letter differs in case.
    const CampoRegistro* c = d.BuscarPropriedade("descricao");
    ASSERT_TRUE(c);
    TClassItemTeste item;
    // Ref gives access to the real field of the object, so writing through the descriptor changes
    // item itself. The type in the angle brackets has to be that of the field.
    c->Ref<std::string>(item) = "x";
    EXPECT_EQ(item.Descricao, "x");
    EXPECT_EQ(d.BuscarPropriedade("Referencia")->tipo, TipoCampo::Integer);
    EXPECT_EQ(d.BuscarPropriedade("DataCadastro")->tipo, TipoCampo::DataHora);
    EXPECT_EQ(d.BuscarPropriedade("DataSomente")->tipo, TipoCampo::Double);
    EXPECT_EQ(d.BuscarPropriedade("nada"), nullptr);
    const TClassBase& b = item;
    // Through a reference to the root the virtual call still gives the descriptor of the real
    // class. Comparing addresses works because each class has one static descriptor.
    EXPECT_EQ(&b.Descritor(), &d);
}

namespace {

// The general form by printf: 15 significant digits, trailing zeros dropped.
std::string referenciaPrintf(double v)
{
    // Also catches negative zero, which compares equal to 0 and would otherwise be printed with a
    // sign.
    if (v == 0) return "0";
    char buf[80];
    // One digit before the point and 14 after it make 15 significant digits. The exponent is read
    // from this rounded text, so 9999999999999998 already appears here with exponent 16.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const char* e = std::strchr(buf, 'e');
    int exp = std::atoi(e + 1);
    std::string r;
    // An exponent of 15 means 16 digits before the point, one too many for fixed form; below -5
    // the value is smaller than 0.00001.
    if (exp >= 15 || exp < -5) {
        // The cast gives both ends of the range the same pointer type, which the string
        // constructor requires.
        std::string m(static_cast<const char*>(buf), e);
        if (m.find('.') != std::string::npos) {
            while (m.back() == '0') m.pop_back();
            if (m.back() == '.') m.pop_back();
        }
        // Rebuilding the exponent from the integer drops the plus sign and the padding zero of
        // printf, so "1e-06" ends as "1E-6".
        return m + "E" + std::to_string(exp);
    }
    // The number of decimals is chosen to keep 15 significant digits: 123.45 has exponent 2 and
    // gets 12 decimals.
    std::snprintf(buf, sizeof buf, "%.*f", 14 - exp, v);
    r = buf;
    // The point must be present before zeros are cut. With exponent 14 there are no decimals, and
    // 100000000000000 would otherwise shrink to 1.
    if (r.find('.') != std::string::npos) {
        while (r.back() == '0') r.pop_back();
        if (r.back() == '.') r.pop_back();
    }
    return r;
}

} // namespace

TEST(JsonRegistro, NumerosConferemComOFormatoGeral)
{
    // The fixed seed repeats the same values on each run of a build, so a failure can be
    // reproduced.
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> exp(-12, 20);
    std::uniform_int_distribution<std::int64_t> centavos(-100000000000LL, 100000000000LL);
    for (int i = 0; i < 20000; ++i) {
        // Powers from -12 to 20 cross both limits between fixed and exponent form, so each of the
        // branches is exercised.
        double a = mant(g) * std::pow(10.0, exp(g));
        double b = static_cast<double>(centavos(g)) / 100.0;  // prices and totals
        // ASSERT stops at the first difference and prints that value, instead of flooding the
        // output with thousands of similar lines.
        ASSERT_EQ(FormatarNumeroJson(a), referenciaPrintf(a)) << a;
        ASSERT_EQ(FormatarNumeroJson(b), referenciaPrintf(b)) << b;
    }
}
