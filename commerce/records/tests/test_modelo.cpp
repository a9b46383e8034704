// Record classes, the stock-location accessor and the aggregate's JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "classExecucaoPagamento.h"
#include "classRegistroCompleto.h"
#include "uJsonRegistro.h"

using namespace qv::registro;
using nlohmann::json;

// Reading and storing differ for the stock location. The getter answers 1 where 0 is stored, while
// the setter refuses negatives, so a stored 0 must not be mistaken for a chosen location 1.
TEST(RegistroModelo, EstoqueZeroLeUmENegativoERecusado)
{
    TClassRegistro r;
    EXPECT_EQ(r.GetEstoque_Ref(), 1);
    r.SetEstoque_Ref(3);
    EXPECT_EQ(r.GetEstoque_Ref(), 3);
    try {
        // FAIL() returns from the test if the call does not throw. The catch takes
        // std::invalid_argument alone, so another exception type also ends in a failed test.
        r.SetEstoque_Ref(-1);
        FAIL() << "negative stock location accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Referencia de estoque negativa.");
    }
    // The refused call must leave the earlier 3 in place, which means the check has to come before
    // the assignment.
    EXPECT_EQ(r.GetEstoque_Ref(), 3);

    // JSON goes to the stored value: 0 is read as 0 and written back as 0.
    auto lido = DeJson<TClassRegistro>(R"({"estoque_Ref": 0})");
    EXPECT_EQ(lido->GetEstoque_Ref(), 1);
    // The writer bypasses GetEstoque_Ref. If it used the accessor, a record loaded with 0 would be
    // saved as 1 and the round trip would alter data.
    EXPECT_EQ(json::parse(ParaJson(*lido))["estoque_Ref"], 0);
}

TEST(RegistroModelo, CamposNaOrdemDeclaradaComAsChavesJson)
{
    struct Caso {
        const DescritorClasse& d;
        std::size_t proprios;
        const char* primeiro;
        const char* ultimo;
    };
    // The count with the first and last JSON name pins the declared order at both ends. Adding a
    // field to one of these classes changes its count here, and adding it at either end changes
    // the name as well.
    const Caso casos[] = {
        {TClassRegistro::DescritorEstatico(), 124, "estoque_Ref", "peso"},
        {TClassRegistroItem::DescritorEstatico(), 156, "registro_Ref", "deduzDesoneracao"},
        {TClassRNotaFiscal::DescritorEstatico(), 104, "numero", "tipoCredito"},
        {TClassCupomDesconto::DescritorEstatico(), 4, "registro_Ref", "valor"},
        {TClassRegistroCentroCusto::DescritorEstatico(), 7, "registro_Ref", "status"},
        {TClassExecucaoPagamento::DescritorEstatico(), 21, "tipoDocumento_Ref", "descricao"},
        {TClassRegistroCompleto::DescritorEstatico(), 7, "listaClassregistro", "chaveVenda"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.d.Nome());
        // This is an ASSERT because front() and back() below are undefined on an empty list.
        ASSERT_EQ(c.d.CamposProprios().size(), c.proprios);
        EXPECT_EQ(c.d.CamposProprios().front().nomeJson, c.primeiro);
        EXPECT_EQ(c.d.CamposProprios().back().nomeJson, c.ultimo);
    }
    // Names that already start in lower case stay as they are; types follow the class.
    EXPECT_NE(TClassRNotaFiscal::DescritorEstatico().BuscarJson("cNF"), nullptr);
    EXPECT_EQ(TClassRegistro::DescritorEstatico().BuscarJson("idPedido")->nomeJson, "idPedido");
    // The unit price is a Double because it can carry more than the four decimals of Currency,
    // such as 33.3333333 in registroExemplo, while the quantity next to it is a Currency.
    EXPECT_EQ(TClassRegistroItem::DescritorEstatico().BuscarJson("valorUnitario")->tipo, TipoCampo::Double);
    EXPECT_EQ(TClassRegistroItem::DescritorEstatico().BuscarJson("quantidade")->tipo, TipoCampo::Currency);
    EXPECT_EQ(TClassRNotaFiscal::DescritorEstatico().BuscarJson("valorTotal")->tipo, TipoCampo::Currency);
    EXPECT_EQ(TClassRNotaFiscal::DescritorEstatico().BuscarJson("frete")->tipo, TipoCampo::Double);
    EXPECT_EQ(TClassRegistro::DescritorEstatico().BuscarJson("vencimento")->tipo, TipoCampo::DataHora);
}

namespace {

// Fills three of the five lists and leaves coupons and cost centres empty, so the JSON tests meet
// both filled and empty lists. Changing a value here shifts the literals expected in those tests.
std::unique_ptr<TClassRegistroCompleto> registroExemplo()
{
    auto r = std::make_unique<TClassRegistroCompleto>();
    r->Referencia = 77;
    for (int i = 1; i <= 2; ++i) {
        auto& p = r->ListaRegistro->Add();
        p.Parcela_Ref = 77;
        p.NumeroParcela = i;
        // Raw units are ten-thousandths, so the rows hold 50.3334 and 50.3335. Rounding to cents
        // anywhere on the way to JSON and back would show.
        p.Valor = Currency::fromRaw(503333 + i);
        p.ValorTotal = Currency::parse("50.33");
        // Dates count in days: 31/01/2024 plus 29 is 29/02/2024, and plus 58 is 29/03/2024.
        p.Vencimento = qv::encodeDate(2024, 1, 31) + i * 29;
        p.TipoRegistro = "C";
        p.ModeloRegistro = "IT";
        p.Executado = "Não";
        // Quotes, accented letters and a line break make the writer escape and the reader restore
        // the text.
        p.Descricao = "Venda \"balcão\"\n2";
        p.SetEstoque_Ref(2);
    }
    auto& nf = r->ListaRNotaFiscal->Add();
    nf.cNF = 12345678;
    // As a double this sum is 0.30000000000000004 and not 0.3, so the number must be written with
    // digits that read back and print the same.
    nf.Frete = 0.1 + 0.2;
    nf.ValorTotal = Currency::parse("100.67");
    auto& item = r->ListaRegistroItem->Add();
    item.Produto_Ref = 9;
    item.Quantidade = Currency::parse("1.5");
    item.ValorUnitario = 33.3333333;
    item.codigo_ANP = "210203001";
    return r;
}

} // namespace

TEST(RegistroCompletoJson, ListasComListHelperMesmoVazias)
{
    auto r = registroExemplo();
    json j = json::parse(r->ParaJson());
    for (const char* chave : {"listaClassregistro", "listaClassRNotaFiscal", "listaClassregistroItem",
                              "listaClassCupomDesconto", "listaClassRegistroCentroCusto"}) {
        SCOPED_TRACE(chave);
        // The key is checked first because operator[] on a non-const json object inserts a null
        // for a missing key.
        ASSERT_TRUE(j.contains(chave));
        ASSERT_TRUE(j[chave].is_object());
        ASSERT_TRUE(j[chave]["listHelper"].is_array());
    }
    // registroExemplo adds no coupon or cost centre, yet both lists must still be written as an
    // object with an empty listHelper, not left out or set to null.
    EXPECT_TRUE(j["listaClassCupomDesconto"]["listHelper"].empty());
    EXPECT_TRUE(j["listaClassRegistroCentroCusto"]["listHelper"].empty());
    EXPECT_EQ(j["transferenciaEstoqueInterna"], false);
    EXPECT_EQ(j["referencia"], 77);
    const json& p = j["listaClassregistro"]["listHelper"][0];
    // dump() compares the printed digits. It also proves that the amount is a JSON number, since a
    // string would come out with quotes.
    EXPECT_EQ(p["valor"].dump(), "50.3334");
    EXPECT_EQ(p["vencimento"], "2024-02-29T00:00:00.000Z");
    EXPECT_EQ(p["estoque_Ref"], 2);
    EXPECT_EQ(j["listaClassRNotaFiscal"]["listHelper"][0]["cNF"], 12345678);
    EXPECT_EQ(j["listaClassregistroItem"]["listHelper"][0]["codigo_ANP"], "210203001");
    // The aggregate's own members come before the TClassBase ones.
    EXPECT_LT(r->ParaJson().find("listaClassregistro"), r->ParaJson().find("\"referencia\""));
}

// Comparing the whole text before and after covers the written fields without naming them one by
// one, in both settings of the ParaJson flag.
TEST(RegistroCompletoJson, IdaEVoltaReproduzOMesmoTexto)
{
    auto r = registroExemplo();
    const std::string texto = r->ParaJson(true);
    auto lido = RegistroCompletoDeJson(texto);
    ASSERT_EQ(lido->ListaRegistro->Count(), 2u);
    EXPECT_EQ((*lido->ListaRegistro)[0]->Valor, Currency::fromRaw(503334));
    EXPECT_EQ((*lido->ListaRegistro)[1]->Descricao, "Venda \"balcão\"\n2");
    EXPECT_EQ((*lido->ListaRegistro)[1]->GetEstoque_Ref(), 2);
    EXPECT_EQ(lido->ParaJson(true), texto);
    EXPECT_EQ(lido->ParaJson(false), r->ParaJson(false));
}

TEST(RegistroCompletoJson, AceitaListasComoArraysSimplesENulas)
{
    const char* texto = R"({
        "referencia": 5,
        "listaClassregistro": [{"numeroParcela": 1, "valor": 10.5}, {"numeroParcela": 2, "valor": "4.25"}],
        "listaClassRNotaFiscal": {"ownsObjects": true, "listHelper": [{"numero": 31}]},
        "listaClassregistroItem": null,
        "listaClassCupomDesconto": [],
        "transferenciaEstoqueInterna": true
    })";
    auto r = RegistroCompletoDeJson(texto);
    ASSERT_EQ(r->ListaRegistro->Count(), 2u);
    // The amount came as the string "4.25" and its neighbour as the number 10.5; the reader takes
    // both forms.
    EXPECT_EQ((*r->ListaRegistro)[1]->Valor, Currency::parse("4.25"));
    EXPECT_EQ((*r->ListaRNotaFiscal)[0]->Numero, 31);
    // A null in the JSON gives an empty list object and not a null pointer, so code may go through
    // the list without testing it.
    ASSERT_NE(r->ListaRegistroItem, nullptr);
    EXPECT_TRUE(r->ListaRegistroItem->Vazia());
    // This list is not mentioned in the input at all and still has to exist.
    ASSERT_NE(r->ListaRegistroCentroCusto, nullptr);
    EXPECT_TRUE(r->TransferenciaEstoqueInterna);

    // Lists of the other records as plain arrays too.
    auto e = DeJson<TClassExecucaoPagamento>(R"({"listaClassExecucaoPagamentoItem": [{"registro_Ref": 4}]})");
    EXPECT_EQ((*e->ListaExecucaoPagamentoItem)[0]->Registro_Ref, 4);
}

TEST(RegistroCompletoJson, ErrosDeEntradaSaoClaros)
{
    // Broken syntax and a top level that is not an object end in the same exception type, so a
    // caller can handle both in one catch.
    EXPECT_THROW(RegistroCompletoDeJson("{"), ErroConversaoJson);
    EXPECT_THROW(RegistroCompletoDeJson("[1]"), ErroConversaoJson);
    try {
        RegistroCompletoDeJson(R"({"listaClassregistro": [{"valor": "muito"}]})");
        FAIL();
    } catch (const ErroConversaoJson& e) {
        // The message must name class and C++ member, Valor with a capital, and not just the JSON
        // key "valor".
        EXPECT_NE(std::string(e.what()).find("TClassRegistro.Valor"), std::string::npos) << e.what();
    }
}

TEST(RegistroModelo, CopiaDeTransferenciaDifereSoNosCamposMudados)
{
    TClassRegistro saida;
    saida.Referencia = 10;
    saida.Parcela_Ref = 10;
    saida.NumeroParcela = 1;
    saida.TipoRegistro = "C";
    saida.ModeloRegistro = "TR";
    saida.MovimentaFinanceiro = "Nao";
    saida.Origem = "TransferenciaEstoque";
    saida.Transferencia_Ref = 3;
    saida.SetEstoque_Ref(1);
    saida.Vencimento = qv::encodeDate(2024, 5, 1);

    TClassRegistro entrada;
    // The source is the first argument and the target the second. Equal JSON afterwards shows that
    // the written fields came across before five of them are changed.
    CopiarRegistro(saida, entrada);
    EXPECT_EQ(ParaJson(entrada), ParaJson(saida));
    entrada.Referencia = 0;
    entrada.Parcela_Ref = 0;
    entrada.TipoRegistro = "D";
    entrada.SetEstoque_Ref(4);
    entrada.Transferencia_Ref = 0;

    json a = json::parse(ParaJson(saida)), b = json::parse(ParaJson(entrada));
    std::vector<std::string> diferentes;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b[it.key()] != it.value()) diferentes.push_back(it.key());
    // The names come out alphabetically because json iterates its keys sorted. The expected list
    // has to follow that order and not the order of the assignments above.
    EXPECT_EQ(diferentes, (std::vector<std::string>{"estoque_Ref", "parcela_Ref", "referencia", "tipoRegistro",
                                                    "transferencia_Ref"}));  // (sorted)

    TClassRegistroItem outraClasse;
    // A target of a different class is refused with an exception rather than filled from the
    // fields whose names happen to match.
    EXPECT_THROW(CopiarRegistro(saida, outraClasse), std::invalid_argument);
}
