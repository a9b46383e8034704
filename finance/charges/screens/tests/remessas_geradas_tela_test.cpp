// The remittance history dialog against the stand-in: the account list, the search checks, pages
// of 200, and the export of a kept file (refused when it was altered or not kept).
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "atomic_file.h"
#include "base64.h"
#include "uBoletosTeste.h"
#include "uComponentes.h"
#include "uFrmRemessasGeradas.h"

namespace fs = std::filesystem;

namespace {

class RemessasGeradas : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override
    {
        // These values come back in the expected texts: description, agency and account form the
        // list entry "Banco do Brasil / 1234 / 56789", and number and description form the grid
        // cell "001 - Banco do Brasil".
        return {{"descricao", "Banco do Brasil"}, {"numero", "001"}, {"nossoNumero", 100}, {"agencia", "1234"},
                {"conta", "56789"}, {"convenio", "1234567"}, {"carteira", "17"}, {"status", "Ativo"}, {"emissaoBoletoAtiva", true}};
    }
    void SetUp() override
    {
        BoletosTeste::SetUp();
        // A second account with web integration: not listed (its files are not made here).
        servidor->records().insert(autor, *qv::server::findTable("banco"),
                                   {{"descricao", "Banco Web"}, {"numero", "756"}, {"status", "Ativo"},
                                    {"emissaoBoletoAtiva", true}, {"clientID", "abc"}});
        // The hook keeps the name the dialog proposes and answers with a fixed path. It is static
        // and captures this, so TearDown has to clear it before the fixture goes away.
        TFrmRemessasGeradas::DefinirEscolherDestino([this](QWidget*, const std::string& nome) {
            proposto = nome;
            return destino.string();
        });
    }
    void TearDown() override
    {
        TFrmRemessasGeradas::DefinirEscolherDestino(nullptr);
        BoletosTeste::TearDown();
    }
    // One remittance of a new title of the account; its file's bytes.
    std::string remessa()
    {
        // Each call makes a new title, issues its boleto, finds it again by registroref and sends
        // its reference into a remittance.
        const std::int32_t p = parcela("42.10");
        EXPECT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 4, 1)));
        EXPECT_TRUE(dm.Buscar("registroref=" + std::to_string(p)));
        // The title's reference is part of the name, so a second call does not overwrite the first
        // file.
        const fs::path arquivo = lugares.root() / ("gerada" + std::to_string(p) + ".rem");
        TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return arquivo.string(); };
        EXPECT_TRUE(dm.GerarRemessaBoletoFSC({dm.Tabela().field("referencia").asString()}));
        return qv::readWholeFile(arquivo);
    }
    std::string celula(TFrmRemessasGeradas& f, int linha, int coluna) { return Std(f.FGrid->item(linha, coluna)->text()); }

    // Initialised when the fixture is constructed, before SetUp runs, so lugares must already be
    // usable by then.
    fs::path destino = lugares.root() / "exportada.rem";
    std::string proposto;
};

} // namespace

TEST_F(RemessasGeradas, SearchesPagesAndExportsOnlyIntactFiles)
{
    remessa();
    // Only the second file's bytes are kept: the newest remittance is row 0, the one exported
    // below.
    const std::string segunda = remessa();
    TFrmRemessasGeradas f;
    // The account sits at index 1; the web account adds no entry.
    ASSERT_EQ(f.FBanco->count(), 2);
    EXPECT_EQ(Std(f.FBanco->itemText(1)), std::to_string(conta) + ": Banco do Brasil / 1234 / 56789");
    EXPECT_FALSE(f.FExportar->isEnabled());

    // With the period off, the search does not depend on the dates of the generated files.
    f.FPeriodo->setChecked(false);
    f.FBanco->setCurrentIndex(1);
    QTest::mouseClick(f.FPesquisar, Qt::LeftButton);
    ASSERT_EQ(f.FGrid->rowCount(), 2);
    EXPECT_EQ(Std(f.FStatus->text()), "Pagina 1 - 2 arquivo(s)");
    EXPECT_EQ(celula(f, 0, 4), "2");   // newest first
    EXPECT_EQ(celula(f, 0, 1), "001 - Banco do Brasil");
    EXPECT_EQ(celula(f, 0, 7), std::to_string(segunda.size()));
    EXPECT_EQ(celula(f, 0, 8), "Sim");
    EXPECT_TRUE(f.FExportar->isEnabled());
    EXPECT_FALSE(f.FProxima->isEnabled());
    EXPECT_FALSE(f.FAnterior->isEnabled());

    QTest::mouseClick(f.FExportar, Qt::LeftButton);
    EXPECT_EQ(qv::readWholeFile(destino), segunda);
    EXPECT_EQ(proposto, celula(f, 0, 6));
    EXPECT_EQ(Std(f.FStatus->text()), "Arquivo exportado: " + destino.string());

    // The stored copy altered: refused, nothing written.
    const auto& tabela = *qv::server::findTable("repositorioremessaboleto");
    // The replacement has the same length as the original, so comparing sizes could not reveal the
    // change; the content itself has to be checked.
    servidor->records().update(autor, tabela, f.FIds[0], {{"remessaBase64", qv::base64Encode(std::string(segunda.size(), 'X'))}});
    // The earlier export is removed so that a file found afterwards could only come from the
    // refused attempt.
    fs::remove(destino);
    gravador->Limpar();
    QTest::mouseClick(f.FExportar, Qt::LeftButton);
    EXPECT_EQ(textos(), std::vector<std::string>{"Falha na integridade do arquivo remessa."});
    EXPECT_FALSE(fs::exists(destino));
    EXPECT_TRUE(f.FExportar->isEnabled());

    // A row whose original is not kept: said so, no dialog.
    servidor->records().update(autor, tabela, f.FIds[1], {{"disponivel", "N"}});
    // Searching again reloads the rows, so the changed flag reaches column 8.
    QTest::mouseClick(f.FPesquisar, Qt::LeftButton);
    EXPECT_EQ(celula(f, 1, 8), "Nao");
    f.FGrid->selectRow(1);
    gravador->Limpar();
    // Still holds the name from the earlier exports; once cleared, an empty value afterwards
    // proves that no destination was asked for.
    proposto.clear();
    QTest::mouseClick(f.FExportar, Qt::LeftButton);
    EXPECT_EQ(textos(), std::vector<std::string>{"Arquivo original indisponivel neste historico. A remessa nao sera regenerada."});
    EXPECT_EQ(proposto, "");

    // Pages of 200.
    servidor->records().batch([&] {
        // 199 new rows plus the two generated ones make 201: a full page of 200 and one row on the
        // second.
        for (int i = 0; i < 199; ++i)
            servidor->records().insert(autor, tabela, {{"numeroRemessa", 100 + i}, {"banco_Ref", conta}, {"data", "2027-01-05T10:00:00.000"}});
    });
    QTest::mouseClick(f.FPesquisar, Qt::LeftButton);
    EXPECT_EQ(f.FGrid->rowCount(), 200);
    EXPECT_TRUE(f.FProxima->isEnabled());
    QTest::mouseClick(f.FProxima, Qt::LeftButton);
    EXPECT_EQ(f.FGrid->rowCount(), 1);
    EXPECT_EQ(Std(f.FStatus->text()), "Pagina 2 - 1 arquivo(s)");
    EXPECT_TRUE(f.FAnterior->isEnabled());
    EXPECT_FALSE(f.FProxima->isEnabled());
    QTest::mouseClick(f.FAnterior, Qt::LeftButton);
    EXPECT_EQ(f.FInicio, 0);
    EXPECT_EQ(f.FGrid->rowCount(), 200);
}

TEST_F(RemessasGeradas, BadSearchesAreRefusedWithTheirMessages)
{
    // One dialog serves all the cases, so every search field is set again in each round.
    TFrmRemessasGeradas f;
    struct Caso {
        const char* numero;
        bool periodoInvertido;
        const char* mensagem;
    };
    // An empty number passes the number check, which lets the inverted period be reached; "77" is
    // valid but matches nothing.
    for (const Caso& c : std::vector<Caso>{{"abc", false, "Informe um numero de remessa valido."},
                                           {"0", false, "Informe um numero de remessa valido."},
                                           {"-3", false, "Informe um numero de remessa valido."},
                                           {"", true, "Data inicial maior que a data final."},
                                           {"77", false, "Nenhum registro foi encontrado."}}) {
        SCOPED_TRACE(c.numero);
        f.FNumero->setText(QString::fromUtf8(c.numero));
        f.FPeriodo->setChecked(true);
        f.FInicial->setDate(QDate(2027, 3, 10));
        // Equal dates are a valid period: the "77" case gets past this check and ends with no
        // records found.
        f.FFinal->setDate(c.periodoInvertido ? QDate(2027, 3, 9) : QDate(2027, 3, 10));
        gravador->Limpar();
        QTest::mouseClick(f.FPesquisar, Qt::LeftButton);
        EXPECT_EQ(textos(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(f.FGrid->rowCount(), 0);
        EXPECT_FALSE(f.FExportar->isEnabled());
    }
    EXPECT_EQ(Std(f.FStatus->text()), "Nenhum registro foi encontrado.");
}
