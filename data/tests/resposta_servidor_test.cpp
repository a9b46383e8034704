// Answer classification, resource encoding, the response-to-table adapter and the network
// codes: no server needed.
#include <gtest/gtest.h>

#include <QNetworkReply>

#include <sstream>

#include <nlohmann/json.hpp>

#include "uConfigG.h"
#include "uDMBase.h"
#include "uRespostaServidor.h"
#include "json_limits.h"
#include "uRestCliente.h"

using namespace qv::resposta;
using qv::rest::CodificarRecurso;

TEST(CodificarRecurso, EncodesValuesAndSegmentsKeepingTheStructure)
{
    struct Caso {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"Usuario/excluido=false&&databasecliente=12&", "Usuario/excluido=false&&databasecliente=12&"},
        {"Produto/descricao=caf\xC3\xA9 & cia", "Produto/descricao=caf%C3%A9%20&%20cia"},  // "&" stays structure
        {"Produto/ultalteracao=2024-03-01 10:00:00&", "Produto/ultalteracao=2024-03-01%2010%3A00%3A00&"},
        {"AtualizaArquivo/Relatorios\\Pedido.fr3/0/1/", "AtualizaArquivo/Relatorios%5CPedido.fr3/0/1/"},
        {"PingOffline?databasecliente=5", "PingOffline?databasecliente=5"},
        {"VersaoSistema/Sv@Info!Versao@QV", "VersaoSistema/Sv%40Info%21Versao%40QV"},
        {"x/a=100%", "x/a=100%25"},                       // a lone "%" is encoded
        {"x/a=%C3%A9", "x/a=%C3%A9"},                     // an encoded value is not encoded twice
        {"x/nome=' or 1=1 --", "x/nome=%27%20or%201%3D1%20--"},  // "=" inside a value is encoded
    };
    for (const auto& c : casos) EXPECT_EQ(CodificarRecurso(c.entrada), c.saida) << c.entrada;
    // A free text encoded on its own keeps its "&", "=" and "/" inside the value.
    EXPECT_EQ(CodificarRecurso("opcaoFiltro/restricao=" + qv::rest::CodificarComponente("a&b=c/d")),
              "opcaoFiltro/restricao=a%26b%3Dc%2Fd");
}

TEST(Classificacao, ReadAnswers)
{
    EXPECT_EQ(ClassificarLeitura(""), TClasseLeitura::Falha);
    EXPECT_EQ(ClassificarLeitura("  "), TClasseLeitura::Falha);
    EXPECT_EQ(ClassificarLeitura("\"Erro\""), TClasseLeitura::Falha);
    EXPECT_EQ(ClassificarLeitura("\"Erro: tabela desconhecida\""), TClasseLeitura::Falha);
    EXPECT_EQ(ClassificarLeitura("\"Sem registros!\""), TClasseLeitura::SemLinhas);
    EXPECT_EQ(ClassificarLeitura("\"Sem registro(s)!\""), TClasseLeitura::SemLinhas);
    EXPECT_EQ(ClassificarLeitura("\"ErroSemMsg!\""), TClasseLeitura::ErroSemMsg);
    EXPECT_EQ(ClassificarLeitura("[{\"descricao\":\"Erro de grafia\"}]"), TClasseLeitura::Linhas);
    EXPECT_EQ(ClassificarLeitura("[]"), TClasseLeitura::Linhas);
    // "erro" inside a word is no error.
    EXPECT_EQ(ClassificarLeitura("\"Ferro e terror\""), TClasseLeitura::Linhas);
}

// A read is classified on the body itself when it holds JSON: the same class as on the body
// rewritten as compact JSON, and no JSON (beyond the limits too) reads as empty.
TEST(Classificacao, ReadOnTheBodyAsOnTheRewrittenText)
{
    const std::string fundo = std::string(70, '[') + std::string(70, ']');
    const std::string casos[] = {"",
                                 "  ",
                                 "\"Sem registros!\"",
                                 "  \"Sem registro(s)!\"\n",
                                 "\"ErroSemMsg!\"",
                                 "\"Erro: tabela desconhecida\"",
                                 "\"Ferro e terror\"",
                                 "\"\\u00e9rro de grafia\"",
                                 "\"linha\\nerro\"",
                                 "[ { \"descricao\" : \"Erro de grafia\" } ]",
                                 "[]",
                                 "null",
                                 "{\"error\":\"recusado\"}",
                                 "{",
                                 "Erro puro",
                                 "\"\xff\"",
                                 fundo};
    for (const std::string& corpo : casos) {
        qv::rest::TRestResposta r;
        r.Corpo = corpo;
        const std::string reescrito = r.TextoJson();
        EXPECT_EQ(r.TemJson(), !qv::parseJsonOrDiscarded(corpo).is_discarded()) << corpo;
        const std::string_view lido = r.TemJson() ? std::string_view(r.Corpo) : std::string_view();
        EXPECT_EQ(ClassificarLeitura(lido), ClassificarLeitura(reescrito)) << corpo;
    }
}

TEST(Classificacao, WriteAnswersRefusedOnlyByErrorSignals)
{
    EXPECT_TRUE(RespostaRecusada("{\"error\":\"x\"}"));
    EXPECT_TRUE(RespostaRecusada("{\"Erro\":\"chave duplicada\"}"));
    EXPECT_TRUE(RespostaRecusada("\"Erro ao gravar\""));
    EXPECT_TRUE(RespostaRecusada("\"ERRO: estoque em andamento\""));
    EXPECT_TRUE(RespostaRecusada("\"{id:0}|Falha. Erros encontrados\""));
    // A record or a Base64 text holding the letters is accepted.
    EXPECT_FALSE(RespostaRecusada("{\"referencia\":7,\"descricao\":\"Ferro de passar\"}"));
    EXPECT_FALSE(RespostaRecusada("{\"arquivo\":\"QUJDeRRoWFla\"}"));
    EXPECT_FALSE(RespostaRecusada("\"QUJDeRRoWFla\""));
    EXPECT_FALSE(RespostaRecusada("\"{id:12}|Processo\""));
    EXPECT_TRUE(ContemEstoqueEmAndamento("\"Erro: Estoque em Andamento\""));
}

TEST(Classificacao, KeysProcessesAndNotices)
{
    EXPECT_EQ(ChaveInclusao("{\"referencia\":15}"), 15);
    EXPECT_EQ(ChaveInclusao("{\"status\":\"ok\",\"referencia\":42}"), 42);  // several members: the key by name
    EXPECT_EQ(ChaveInclusao("{\"status\":\"ok\",\"codigo\":9}"), 9);
    EXPECT_EQ(ChaveInclusao("\"{id:345}\""), 345);
    EXPECT_EQ(ChaveInclusao("{\"a\":\"x\"}"), 0);
    EXPECT_EQ(ChaveInclusao("77"), 77);
    EXPECT_EQ(RetornoId("\"{id:345}\""), 345);
    EXPECT_EQ(RetornoId("\"ok\""), 0);
    EXPECT_TRUE(ContemProcesso("\"{id:12}|Processo\""));
    EXPECT_EQ(NumeroEntreDoisPontosEChave("\"{id:12}|Processo\""), 12);
    EXPECT_EQ(NumeroEntreDoisPontosEChave("sem marcas"), 0);
    EXPECT_EQ(Aviso("\"{id:5}|Msg:Preço alterado\""), std::optional<std::string>("Preço alterado"));
    EXPECT_FALSE(Aviso("\"ok\"").has_value());
}

// A key no 32-bit key can hold is refused naming its member, never cut down to another key (a
// queued sale would keep it as its server key).
TEST(Classificacao, KeysOutOfRangeRefusedNamingTheMember)
{
    struct Caso {
        const char* resposta;
        const char* membro;   // what the refusal names
    } casos[] = {
        {"{\"id\":1e20}", "\"id\" traz 1e+20"},
        {"{\"referencia\":4294967297}", "\"referencia\" traz 4294967297"},
        {"{\"Referencia\":-2147483649}", "\"Referencia\" traz -2147483649"},
        {"{\"novo\":\"99999999999\"}", "\"novo\" traz \"99999999999\""},
        {"{\"status\":\"ok\",\"codigo\":18446744073709551615}", "\"codigo\" traz 18446744073709551615"},
        {"4294967297", "o número traz 4294967297"},
        {"{id:4294967297}", "\"id\" traz 4294967297"},          // the text form, as the JSON one
        {"\"{id:99999999999}\"", "\"id\" traz 99999999999"},
        {"{a b:4294967297}", "o número traz 4294967297"},   // no plain name: not repeated
    };
    for (const Caso& c : casos) {
        try {
            const std::int32_t lida = ChaveInclusao(c.resposta);
            ADD_FAILURE() << c.resposta << " lida como " << lida;
        } catch (const EChaveForaDoIntervalo& e) {
            EXPECT_NE(std::string(e.what()).find(c.membro), std::string::npos) << e.what();
        }
    }
    // In the text form only plain digits are a key: a fraction, blanks, a sign or separators
    // there are no key (never 15 for 1.5).
    for (const char* semChave : {"{id:1.5}", "{id: 42 }", "\"{id:1.5}\"", "{id:-3}", "{id:+7}", "{id:1.234}", "{id:}",
                                 "{id:12a}"})
        EXPECT_EQ(ChaveInclusao(semChave), 0) << semChave;
    EXPECT_EQ(ChaveInclusao("{id:2147483647}"), 2147483647);
    // The ends of the range are keys.
    EXPECT_EQ(ChaveInclusao("{\"referencia\":2147483647}"), 2147483647);
    EXPECT_EQ(ChaveInclusao("{\"id\":2147483647.0}"), 2147483647);
    EXPECT_EQ(ChaveInclusao("{\"id\":\"0\"}"), 0);
}

// Every number of an answer, a key or a member, goes through one reader: a whole number where a
// whole number is asked, a finite number in a real member, an amount money holds in a money
// member, a text written bare with a full stop; anything else is refused naming the member, in
// Portuguese, never read as another number.
TEST(Numeros, OneReaderForKeysAndMembers)
{
    enum Pedido { Chave, Inteiro, Real, Dinheiro };
    struct Caso {
        Pedido pedido;
        const char* valor;   // the member's JSON value
        const char* lido;    // the value read ("~": empty), or "!" and a fragment of the refusal
    } casos[] = {
        {Chave, "42", "42"},
        {Chave, "\"42\"", "42"},
        {Chave, "42.0", "42"},
        {Chave, "\"ok\"", "0"},   // no number at all: no key
        {Chave, "\"\"", "0"},
        {Chave, "\"1.5\"", "!o membro \"id\" traz \"1.5\", que não é uma chave"},
        {Chave, "\"1.234\"", "!o membro \"id\" traz \"1.234\", que não é uma chave"},
        {Chave, "\" 42 \"", "!o membro \"id\" traz \" 42 \", que não é uma chave"},
        {Chave, "1.5", "!o membro \"id\" traz 1.5, que não é uma chave"},
        {Chave, "\"1e3\"", "!o membro \"id\" traz \"1e3\", que não é uma chave"},
        {Chave, "\"4294967297\"", "!fora do intervalo de uma chave"},
        {Inteiro, "7", "7"},
        {Inteiro, "\"-12\"", "-12"},
        {Inteiro, "\"+7\"", "7"},
        {Inteiro, "2.0", "2"},
        {Inteiro, "1e3", "1000"},
        {Inteiro, "\"\"", "~"},
        {Inteiro, "1.5", "!1.5 não é um número inteiro"},
        {Inteiro, "-0.5", "!-0.5 não é um número inteiro"},
        {Inteiro, "\"1.5\"", "!\"1.5\" não é um número inteiro"},
        {Inteiro, "\" 42 \"", "!\" 42 \" não é um número inteiro"},
        {Inteiro, "\"abc\"", "!\"abc\" não é um número inteiro"},
        {Inteiro, "1e300", "!1e+300 fora do intervalo de um número inteiro"},
        {Real, "-1.25e2", "-125"},
        {Real, "\"0.1\"", "0.1"},
        {Real, "\"\"", "~"},
        {Real, "\"NaN\"", "!\"NaN\" não é um número"},
        {Real, "\"inf\"", "!\"inf\" não é um número"},
        {Real, "\"-Infinity\"", "!\"-Infinity\" não é um número"},
        {Real, "\"1e400\"", "!\"1e400\" fora do intervalo de um número real"},
        {Real, "\"35,9\"", "!\"35,9\" não é um número"},
        {Dinheiro, "35.9", "35.9000"},
        {Dinheiro, "\"35.9\"", "35.9000"},
        {Dinheiro, "\"12.34565\"", "12.3456"},   // read exactly, the storing rule's tie to even
        {Dinheiro, "\"-1e2\"", "-100.0000"},
        {Dinheiro, "\"\"", "~"},
        {Dinheiro, "1e300", "!1e+300 fora do intervalo de um valor em dinheiro (até 922.337.203.685.477,5807)"},
        {Dinheiro, "\"999999999999999999\"", "!fora do intervalo de um valor em dinheiro"},
        {Dinheiro, "\"NaN\"", "!\"NaN\" não é um valor em dinheiro"},
        {Dinheiro, "\" 35.9\"", "!\" 35.9\" não é um valor em dinheiro"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const std::string esperado = c.lido;
        const bool recusa = esperado[0] == '!';
        if (c.pedido == Chave) {
            try {
                EXPECT_EQ(std::to_string(ChaveInclusao(std::string("{\"id\":") + c.valor + "}")), esperado);
            } catch (const EChaveForaDoIntervalo& e) {
                EXPECT_TRUE(recusa) << e.what();
                EXPECT_NE(std::string(e.what()).find(esperado.substr(1)), std::string::npos) << e.what();
            }
            continue;
        }
        const std::string corpo = std::string("[{\"m\":") + c.valor + "}]";
        // The rows read straight from the text and those of the parsed document read alike.
        for (bool direto : {false, true}) {
            SCOPED_TRACE(direto ? "lido do texto" : "documento");
            qv::MemTable t;
            t.addField("m", c.pedido == Inteiro ? qv::FieldType::Integer : c.pedido == Real ? qv::FieldType::Double
                                                                                               : qv::FieldType::Money);
            try {
                if (direto) TCorpoLeitura(corpo).CarregarEm(t);
                else CarregarJsonEmTabela(corpo, t);
                if (recusa) {
                    ADD_FAILURE() << "sem recusa";
                    continue;
                }
                t.first();
                const qv::Value v = t.value(0);
                std::string lido = "~";
                if (!v.isNull()) {
                    if (c.pedido == Inteiro) lido = std::to_string(v.asInteger());
                    else if (c.pedido == Dinheiro) lido = v.asCurrency().toString();
                    else {
                        std::ostringstream o;
                        o << v.asDouble();
                        lido = o.str();
                    }
                }
                EXPECT_EQ(lido, esperado);
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(recusa) << e.what();
                EXPECT_EQ(std::string(e.what()).rfind("Membro \"m\": ", 0), 0u) << e.what();
                EXPECT_NE(std::string(e.what()).find(esperado.substr(1)), std::string::npos) << e.what();
            }
        }
    }
    // The text reader other readers use takes no "NaN" nor "inf" either.
    for (const char* texto : {"NaN", "nan", "inf", "-Infinity", "1e400"}) EXPECT_FALSE(LerNumeroTexto(texto)) << texto;
    EXPECT_EQ(LerNumeroTexto(" 12.5 "), 12.5);
}

TEST(Adaptador, LoadsRowsByColumnNameAndType)
{
    qv::MemTable t;
    t.addField("referencia", qv::FieldType::Integer);
    t.addField("descricao", qv::FieldType::Text, 100);
    t.addField("venda", qv::FieldType::Money);
    t.addField("ativo", qv::FieldType::Boolean);
    t.addField("dataCadastro", qv::FieldType::DateTime);
    CarregarJsonEmTabela(R"([{"referencia":2,"Descricao":"Martelo","venda":35.9,"ativo":true,
                              "dataCadastro":"2024-01-05T14:30:15.250Z","sobra":1},
                             {"referencia":1,"descricao":null}])",
                         t);
    ASSERT_TRUE(t.active());
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.field("descricao").asString(), "Martelo");
    EXPECT_EQ(t.field("venda").asCurrency(), Currency::fromDouble(35.9));
    EXPECT_TRUE(t.field("ativo").asBoolean());
    EXPECT_NEAR(t.field("dataCadastro").asDateTime(), qv::encodeDateTime(2024, 1, 5, 14, 30, 15, 250), 1e-9);
    t.next();
    EXPECT_TRUE(t.field("descricao").isNull());

    // Not JSON: open and empty; a value that does not fit names its member.
    CarregarJsonEmTabela("<html>502</html>", t);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.recordCount(), 0);
    try {
        CarregarJsonEmTabela(R"([{"referencia":"doze"}])", t);
        FAIL() << "sem erro";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("referencia"), std::string::npos);
    }
    // A whole number no 64-bit field holds is refused naming its member, never cut to another.
    for (const char* fora : {R"([{"referencia":12345678901234567890123456789012345678901}])",
                             R"([{"referencia":1e300}])", R"([{"referencia":18446744073709551615}])",
                             R"([{"referencia":"99999999999999999999"}])", R"([{"referencia":-9.3e18}])"})
        for (bool direto : {false, true}) {
            SCOPED_TRACE(std::string(fora) + (direto ? " (lido do texto)" : " (documento)"));
            qv::MemTable u;
            u.addField("referencia", qv::FieldType::Integer);
            try {
                if (direto) TCorpoLeitura(fora).CarregarEm(u);
                else CarregarJsonEmTabela(fora, u);
                ADD_FAILURE() << "sem erro";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("\"referencia\""), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("fora do intervalo"), std::string::npos) << e.what();
            }
        }
    CarregarJsonEmTabela(R"([{"referencia":9223372036854775807},{"referencia":"-12"},{"referencia":-9.2e18}])", t);
    t.first();
    EXPECT_EQ(t.field("referencia").asInteger(), 9223372036854775807);
    t.next();
    EXPECT_EQ(t.field("referencia").asInteger(), -12);
    t.next();
    EXPECT_EQ(t.field("referencia").asInteger(), -9200000000000000000);

    // Numbers sent as text: a full stop is the decimal mark whatever the process locale; a text
    // with anything after the number does not fit.
    qv::MemTable precos;
    precos.addField("venda", qv::FieldType::Money);
    precos.addField("peso", qv::FieldType::Double);
    CarregarJsonEmTabela(R"([{"venda":"35.9","peso":"-1.25e2"}])", precos);
    precos.first();
    EXPECT_EQ(precos.field("venda").asCurrency(), Currency::fromDouble(35.9));
    EXPECT_DOUBLE_EQ(precos.field("peso").asFloat(), -125.0);
    for (const char* ruim : {R"([{"venda":"35,9"}])", R"([{"venda":"12abc"}])"})
        EXPECT_THROW(CarregarJsonEmTabela(ruim, precos), std::runtime_error) << ruim;

    // A table without columns takes them from the members; without JSON it stays closed.
    qv::MemTable livre;
    CarregarJsonEmTabela(R"({"versao":"1.2.3","n":4})", livre);
    ASSERT_EQ(livre.fieldCount(), 2);
    EXPECT_EQ(livre.value(0).asString(), "1.2.3");
    qv::MemTable vazia;
    CarregarJsonEmTabela("nada", vazia);
    EXPECT_FALSE(vazia.active());
}

// A table written out as "name:type,..." then one "value|value" per row ("~" for null); "fechada"
// when the table is closed.
std::string Descrever(qv::MemTable& t)
{
    if (!t.active()) return "fechada";
    std::string s;
    for (const auto& f : t.fieldDefs()) s += f.name + ":" + qv::fieldTypeName(f.type) + ",";
    for (t.first(); !t.eof(); t.next()) {
        s += "\n";
        for (int i = 0; i < t.fieldCount(); ++i) {
            if (i) s += '|';
            s += t.value(i).isNull() ? std::string("~") : t.value(i).asString();
        }
    }
    return s;
}

TEST(Adaptador, RowsOfTheAnswerAsTheParsedDocumentGivesThem)
{
    struct Caso {
        const char* corpo;
        bool json;
        const char* tabela;
    };
    const std::string memo = qv::fieldTypeName(qv::FieldType::Memo), texto = qv::fieldTypeName(qv::FieldType::Text),
                      inteiro = qv::fieldTypeName(qv::FieldType::Integer);
    const Caso casos[] = {
        // A name given twice keeps its first place and its last value (and the type of that value).
        {R"([{"a":1,"b":"x","a":"y"}])", true, "a:T,b:T,\ny|x"},
        // Rows naming their members in other orders than the row before, a name twice in a later row.
        {R"([{"a":1,"b":2},{"b":3,"a":4,"b":5},{"a":6,"c":7,"b":8},{"c":9}])", true, "a:I,b:I,c:I,\n1|2|~\n4|5|~\n6|8|7\n~|~|9"},
        // Elements that are no objects are skipped, nested ones included; rows may lack members.
        {R"([1,{"a":1},[{"a":2}],null,{},{"a":3,"b":"z"}])", true, "a:I,b:T,\n1|~\n~|~\n3|z"},
        // A row nesting a value: the value's compact text in a memo column.
        {R"([{"a":{"x":[1, 2]},"b":2},{"a":"t"}])", true, "a:M,b:I,\n{\"x\":[1,2]}|2\nt|~"},
        {R"([{"a":1},)", false, "fechada"},
        {R"([{"a":1}] [])", false, "fechada"},
        {R"("[{\"a\":1}]")", true, "fechada"},
        {R"({"a":"só","b":-2})", true, "a:T,b:I,\nsó|-2"},
    };
    for (const Caso& c : casos) {
        std::string esperado = c.tabela;
        for (auto [curto, nome] : {std::pair{std::string(":T,"), ":" + texto + ","}, {":I,", ":" + inteiro + ","},
                                   {":M,", ":" + memo + ","}})
            for (std::size_t p; (p = esperado.find(curto)) != std::string::npos;) esperado.replace(p, curto.size(), nome);
        const TCorpoLeitura corpo(c.corpo);
        EXPECT_EQ(corpo.TemJson(), c.json) << c.corpo;
        EXPECT_EQ(corpo.TemJson(), !qv::parseJsonOrDiscarded(c.corpo).is_discarded()) << c.corpo;
        qv::MemTable t;
        corpo.CarregarEm(t);
        EXPECT_EQ(Descrever(t), esperado) << c.corpo;
        qv::MemTable u;
        CarregarJsonEmTabela(c.corpo, u);
        EXPECT_EQ(Descrever(u), esperado) << c.corpo;
    }
    // The nesting limit holds as in a parse within limits, in a row's value too.
    for (int nivel : {63, 64, 65, 70})
        for (const std::string& corpo : {std::string(nivel, '[') + std::string(nivel, ']'),
                                         "[{\"a\":" + std::string(nivel - 2, '[') + std::string(nivel - 2, ']') + "}]"}) {
            EXPECT_EQ(TCorpoLeitura(corpo).TemJson(), nivel <= 64) << corpo;
            EXPECT_EQ(TCorpoLeitura(corpo).TemJson(), !qv::parseJsonOrDiscarded(corpo).is_discarded()) << corpo;
        }
    // A value that does not fit its column stops the load naming its member, after the rows before.
    qv::MemTable t;
    t.addField("n", qv::FieldType::Integer);
    try {
        TCorpoLeitura(R"([{"n":1},{"n":"dois"}])").CarregarEm(t);
        FAIL() << "sem erro";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"n\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(Descrever(t), "n:" + inteiro + ",\n1");
}

TEST(Rede, QtErrorsMapToTheTransportCodes)
{
    EXPECT_NE(qv::rest::TextoFalhaRede(0, true, "").find("(12002)"), std::string::npos);
    EXPECT_NE(qv::rest::TextoFalhaRede(QNetworkReply::TimeoutError, false, "").find("(12002)"), std::string::npos);
    EXPECT_NE(qv::rest::TextoFalhaRede(QNetworkReply::RemoteHostClosedError, false, "").find("(12152)"), std::string::npos);
    EXPECT_NE(qv::rest::TextoFalhaRede(QNetworkReply::TemporaryNetworkFailureError, false, "").find("(12129)"),
              std::string::npos);
    const std::string recusada = qv::rest::TextoFalhaRede(QNetworkReply::ConnectionRefusedError, false, "");
    EXPECT_EQ(recusada.find("(12152)"), std::string::npos);
    EXPECT_EQ(recusada.find("(12129)"), std::string::npos);
    EXPECT_EQ(recusada.find("(12002)"), std::string::npos);
}

TEST(ChavesPadrao, TheThreeFormsOfTheStandardKeys)
{
    TConfigG cfg;
    cfg.RefCliente = 12;
    cfg.VersaoDB = 3;
    cfg.ReferenciaLogin = 77;
    DefinirConfig(&cfg);
    TDmBase dm;
    EXPECT_EQ(dm.RecursoComChaves("Usuario/excluido=false&", true, false),
              "Usuario/excluido=false&&databasecliente=12&versaodb=3&referencialogin=77&");
    EXPECT_EQ(dm.RecursoComChaves("Usuario/excluido=false&", true, true),
              "Usuario/excluido=false&&databasecliente=12&versaodb=3&&referencialogin=77&");
    EXPECT_EQ(dm.RecursoComChaves("Usuario/databasecliente=5", true, false),
              "Usuario/databasecliente=5&versaodb=3&referencialogin=77&");
    EXPECT_EQ(dm.RecursoComChaves("Usuario/databasecliente", true, false), "Usuario/databasecliente");
    EXPECT_EQ(dm.RecursoComChaves("Usuario/", false, false), "Usuario/");
    DefinirConfig(nullptr);
}
