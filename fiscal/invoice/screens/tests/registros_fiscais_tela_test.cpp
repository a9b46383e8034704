// The tax code look-ups and the intermediaries and observations against the stand-in server with
// its demo code lists.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "fiscal_registry_routes.h"
#include "uFrmConsultaFiscal.h"
#include "uListViewPadrao.h"
#include "uFrmIntermediador.h"
#include "uFrmProduto.h"
#include "uTelasFiscais.h"
#include "classTributacao.h"
#include "classTributacao_Item.h"
#include "uDmTributacao.h"
#include "uDmCfop.h"
#include "uValidacaoFiscal.h"
#include "text.h"
#include "uTesteDadosServidor.h"

namespace {

// Drives the tax code screens, their pickers and the data modules behind them against a server
// that the base fixture runs with the registry routes added. A look-up fills a result record or
// positions the screen's table, and the checks compare that with rows of the demo lists or with
// records the test has just saved. The picker tests work inside a modal dialog, so a timer started
// before the call chooses the row and presses Ok. Saved records are read back by the key that the
// insert left in the object.
class RegistrosFiscaisTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerFiscalRegistryRoutes(s); }
};

} // namespace

TEST_F(RegistrosFiscaisTest, MunicipioPorNomeEmDoisEstadosEPorCodigo)
{
    TfrmMunicipio tela;
    EXPECT_EQ(tela.ChaveFiltro(0), "codigomunicipio");
    EXPECT_EQ(tela.ChaveFiltro(1), "nomemunicipio");
    struct Caso {
        std::string id, nome, uf, codigo, descricao, numero, status;
    };
    // The status lists the states that hold exactly the name asked for, whichever row is answered.
    // With "Valença" and SP the answer is the PI row "Valença do Piauí", a longer name that
    // matches only in part, so PI is not in "BA;RJ;". A look-up by code and a name with no match
    // both leave the status empty.
    const Caso casos[] = {
        {"", "Valença", "BA", "BA", "Valença", "2932903", "BA;RJ;"},
        {"", "VALENçA", "RJ", "RJ", "Valença", "3306107", "BA;RJ;"},   // letter case ignored
        {"", "Valença", "SP", "PI", "Valença do Piauí", "2211308", "BA;RJ;"},   // wrong state: the first row found
        {"3509502", "", "", "SP", "Campinas", "3509502", ""},          // by code
        {"", "Inexistente", "SP", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        TRetornoApoio r;
        tela.GetApoio(c.id, c.nome, r, false, c.uf);
        // Carregar is true even for "Inexistente", whose fields all come back empty. It tells that
        // a look-up was made, not that a row was found, so a caller has to look at Codigo as well.
        EXPECT_TRUE(r.Carregar) << c.nome;
        EXPECT_EQ(r.Codigo, c.codigo) << c.nome << c.uf;
        EXPECT_EQ(r.Descricao, c.descricao) << c.nome << c.uf;
        EXPECT_EQ(r.Numero, c.numero) << c.nome << c.uf;
        EXPECT_EQ(r.Status, c.status) << c.nome << c.uf;
    }
    TRetornoApoio nada;
    // With neither code nor name there is nothing to look up, and this is the one case here where
    // Carregar stays false.
    tela.GetApoio("", "", nada, false, "");
    EXPECT_FALSE(nada.Carregar);
}

TEST_F(RegistrosFiscaisTest, NaturezaDaReceitaNcmECest)
{
    TfrmNaturezaReceita natureza;
    TRetornoApoio r;
    natureza.GetApoio("201", "", r, false);
    EXPECT_TRUE(r.Carregar);
    EXPECT_EQ(r.Codigo, "201");
    EXPECT_FALSE(r.Descricao.empty());
    TRetornoApoio vazio;
    // The preset value shows that an empty code leaves the caller's record as it was instead of
    // clearing it.
    vazio.Codigo = "antes";
    natureza.GetApoio("", "", vazio, false);   // an empty code answers nothing
    EXPECT_FALSE(vazio.Carregar);
    EXPECT_EQ(vazio.Codigo, "antes");

    TfrmNcm ncm;
    EXPECT_EQ(ncm.RetornarFiltroTabela("ncm", "String"), "codigo");
    EXPECT_EQ(ncm.RetornarFiltroTabela("descricao", "String"), "descricao");
    // The first argument is the position of the search field: 0 is the code here, while 1 on the
    // CEST screen below is the NCM.
    ASSERT_TRUE(ncm.BuscarPorCampo(0, "09012100"));
    ASSERT_EQ(ncm.DataSet()->recordCount(), 1);
    EXPECT_EQ(ncm.DataSet()->field("Descricao").asString(),
              "Café, mesmo torrado ou descafeinado; cascas e películas de café; sucedâneos do café que contenham café em "
              "qualquer proporção - Café torrado - Não descafeinado");
    // Rows of one heading read apart in the picker's list: each shows the heading's start and its
    // own last words ("... - Não descafeinado"), and the whole text is still what is picked.
    {
        // The grid's field list ties a table field to the name of a drawing object, and the list's
        // appearance holds the object of that name with its width. Both have to be walked to get
        // from "Descricao" to the column that shows it.
        const TObjetoItem* descricao = nullptr;
        for (const auto& c : ncm.Controlador()->ListaCamposGrid)
            if (c->Campo == "Descricao")
                for (const TObjetoItem& o : ncm.lvwListagem->Aparencia())
                    if (o.Nome.toStdString() == c->NomeTList) descricao = &o;
        ASSERT_NE(descricao, nullptr);
        EXPECT_GE(descricao->Largura, TfrmNcm::kLarguraDescricaoNcm);
        // The table's field still holds the whole description; only the text drawn in the list is
        // shortened.
        const QString longo = QString::fromStdString(ncm.DataSet()->field("Descricao").asString());
        const QString mostrado = TListViewPadrao::TextoMostrado(*descricao, longo, ncm.lvwListagem->font());
        EXPECT_TRUE(mostrado.startsWith(QStringLiteral("Café, mesmo torrado"))) << mostrado.toStdString();
        EXPECT_TRUE(mostrado.endsWith(QStringLiteral("Não descafeinado"))) << mostrado.toStdString();
        // Measured in the list's own font, the shortened text has to fit the column less 4 pixels,
        // so a change of font or width is followed by the cut.
        EXPECT_LE(QFontMetrics(ncm.lvwListagem->font()).horizontalAdvance(mostrado), descricao->Largura - 4);
        const QString curto = QStringLiteral("Camisetas (T-shirts), de malha - De algodão");
        // A text that already fits comes back unchanged, with nothing cut from its middle.
        EXPECT_EQ(TListViewPadrao::TextoMostrado(*descricao, curto, ncm.lvwListagem->font()), curto);
    }
    TfrmCest cest;
    EXPECT_EQ(cest.RetornarFiltroTabela("cest", "String"), "codigo");
    ASSERT_TRUE(cest.BuscarPorCampo(1, "22030000"));   // by NCM
    EXPECT_EQ(cest.DataSet()->field("Codigo").asString(), "0302100");
}

TEST_F(RegistrosFiscaisTest, IntermediadorEObservacaoComVariasLinhas)
{
    TfrmIntermediador intermediadores;
    TClassIntermediador i;
    i.Descricao = "Loja Online";
    i.CNPJ = "12.345.678/0001-95";
    i.Identificador = "LOJA";
    i.Status = "Ativo";
    // Incluir puts the key given to the new record into i.Referencia, and the look-up below needs
    // it.
    ASSERT_TRUE(intermediadores.DmIntermediador->Incluir(i));
    ASSERT_GT(i.Referencia, 0);
    TRetornoApoioIntermediador ri;
    intermediadores.GetApoio(std::to_string(i.Referencia), false, ri);
    EXPECT_EQ(ri.Referencia, std::to_string(i.Referencia));
    EXPECT_EQ(ri.Descricao, "Loja Online");

    TfrmObsNF observacoes;
    TClassObsNF o;
    o.Descricao = "Entrega";
    // The CRLF breaks have to survive the save and the read, since the text is compared whole
    // further down.
    o.Obs = "Primeira linha\r\nSegunda linha\r\nTerceira";
    o.Status = "Ativo";
    ASSERT_TRUE(observacoes.DmObsNF->Incluir(o));
    TRetornoApoioObsNF ro;
    observacoes.GetApoio(std::to_string(o.Referencia), false, ro);
    EXPECT_EQ(ro.Descricao, "Entrega");
    EXPECT_EQ(ro.Obs, o.Obs);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(RegistrosFiscaisTest, TributacaoGravadaComDoisEstadosLidaPorEstadoEDuplicada)
{
    TDmTributacao regras;
    TDmTributacao_Item itens;
    TClassTributacao t;
    t.Descricao = "Revenda";
    t.TipoTributacao = "Produto";
    t.Cst_Ipi = "50";
    t.Status = "Ativo";
    // The rule is saved first because each state row carries its key in Tributacao_Ref.
    ASSERT_TRUE(regras.Incluir(t));
    ASSERT_GT(t.Referencia, 0);
    struct Estado {
        const char *uf, *cst, *status;
        double icms;
    };
    // The two rows differ in every value, so a read that took the wrong state's row would show in
    // the CST and in the rate.
    for (const Estado& e : {Estado{"MG", "000", "Inativo", 18}, Estado{"SP", "010", "Ativo", 12}}) {
        TClassTributacao_Item i;
        i.Tributacao_Ref = t.Referencia;
        i.Estado = e.uf;
        i.Cst_Icms = e.cst;
        i.Icms = e.icms;
        i.Status = e.status;
        ASSERT_TRUE(itens.Incluir(i)) << e.uf;
    }
    // Read in the opposite order to the saving, so the answer cannot depend on which row came
    // first. The status is left blank because this loop does not compare it.
    for (const Estado& e : {Estado{"SP", "010", "", 12}, Estado{"MG", "000", "", 18}}) {
        // Filtering by state gives one joined row: Cst_Ipi comes from the rule, Estado, Cst_Icms
        // and Icms from its state row. MG is found although it was saved as "Inativo".
        ASSERT_TRUE(regras.Buscar("uf=" + std::string(e.uf) + "&"));
        qv::MemTable& m = regras.Tabela();
        ASSERT_EQ(m.recordCount(), 1) << e.uf;
        EXPECT_EQ(m.field("Estado").asString(), e.uf);
        EXPECT_EQ(m.field("Cst_Icms").asString(), e.cst);
        EXPECT_DOUBLE_EQ(m.field("Icms").asFloat(), e.icms);
        EXPECT_EQ(m.field("Cst_Ipi").asString(), "50");
    }

    ASSERT_TRUE(regras.CopiarTributacao(t.Referencia));
    // The copy's key is left in FRetornoId. A key above the original's shows that a new rule was
    // made, and the state rows are then read by it.
    ASSERT_GT(regras.FRetornoId, t.Referencia);
    ASSERT_TRUE(itens.BuscarDaTributacao(regras.FRetornoId));
    // A set keeps the comparison free of the order in which the server returns the rows. The
    // status is part of each entry because the copy must keep MG inactive.
    std::set<std::string> copiados;
    for (itens.Tabela().first(); !itens.Tabela().eof(); itens.Tabela().next())
        copiados.insert(itens.Tabela().field("Estado").asString() + "/" + itens.Tabela().field("Status").asString());
    EXPECT_EQ(copiados, (std::set<std::string>{"MG/Inativo", "SP/Ativo"}));
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(RegistrosFiscaisTest, ValidacaoFiscalCarregadaDasTabelasDoServidor)
{
    TValidacaoFiscal v;
    // The regime is passed by name, and "Normal" leaves IsSimplesNacional false.
    CarregarValidacaoFiscal(v, "Normal");
    EXPECT_FALSE(v.IsSimplesNacional);
    EXPECT_TRUE(v.ValidarCST("000"));
    EXPECT_TRUE(v.isICMS("000"));
    EXPECT_FALSE(v.isICMS("040"));
    // Each check has its own group of codes: 010 passes the ST check and 020 does not, while 020
    // passes the reduction check.
    EXPECT_TRUE(v.ValidarCST_ST("010"));
    EXPECT_FALSE(v.ValidarCST_ST("020"));
    EXPECT_TRUE(v.ValidarCST_Reducao("020"));
    EXPECT_FALSE(v.ValidarCST("099"));
    EXPECT_TRUE(v.ValidarCST_PIS_COFINS("01"));
    EXPECT_FALSE(v.isPIS_COFINS("07"));
    EXPECT_FALSE(v.ValidarCST_PIS_COFINS("10"));
    EXPECT_TRUE(v.ValidarCST_IPI("50"));
    EXPECT_FALSE(v.isIPI("52"));
    EXPECT_FALSE(v.ValidarCST_IPI("06"));
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST(ListasDeCodigos, LinhasDaListaDemonstrativa)
{
    // With 3 columns asked for, the heading line is dropped, " Campinas " is trimmed and the "\r"
    // goes. The row with an empty first column, the row "curta;SP" with two fields and the blank
    // line are skipped. "1;a;b;c" loses its fourth field, which leaves two rows.
    const auto l = qv::server::parseSeedList("codigo;nome;uf\n3509502; Campinas ;SP\r\n;sem codigo;SP\ncurta;SP\n\n1;a;b;c\n", 3);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], (std::vector<std::string>{"3509502", "Campinas", "SP"}));
    EXPECT_EQ(l[1], (std::vector<std::string>{"1", "a", "b"}));
    EXPECT_TRUE(qv::server::parseSeedList("", 2).empty());
}

// The product's NCM picker answers the row the user picked: the second row, the last row, and
// the first one still works.
TEST_F(RegistrosFiscaisTest, SeletorDeNcmDevolveALinhaEscolhida)
{
    auto dados = NovosDadosFiscaisProduto();
    // -1 stands for the last row. It is turned into an index only inside the timer, once the list
    // is filled and its count is known.
    for (const int escolha : {1, -1, 0}) {
        std::string esperado, codigo;
        // once the list shown has its rows: pick one, note its code from the table, press Ok
        auto* timer = new QTimer();
        // SelecionarNcm does not return until the dialog closes, so the choice has to come from a
        // timer that fires inside the dialog's event loop. The variables captured by reference
        // outlive that call.
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            auto* tela = qobject_cast<TfrmNcm*>(QApplication::activeModalWidget());
            // Ticks are ignored until the picker is the active modal window, has at least three
            // rows and its search button is enabled again. The timer repeats, so the next tick
            // tries again.
            if (!tela || tela->lvwListagem->count() < 3 || !tela->btnBuscar->isEnabled()) return;
            const int linha = escolha < 0 ? tela->lvwListagem->count() - 1 : escolha;
            tela->lvwListagem->Selecionar(tela->lvwListagem->item(linha));
            // The cursor is moved on a copy. Moving the screen's own table would set the very row
            // that the selection is meant to set, and the test would pass without it.
            qv::MemTable copia;
            copia.copyFrom(*tela->DataSet());
            // List rows count from 0 and table records from 1, so row 1 of the list is record 2.
            copia.moveTo(linha + 1);   // the list shows the table's rows in their order
            esperado = copia.field("Codigo").asString();
            emit tela->lblbtnOk->clicked();
            // The timer's own slot is still running here, so it is released later by the event
            // loop and not deleted on the spot.
            timer->deleteLater();
        });
        timer->start(20);
        ASSERT_TRUE(dados->SelecionarNcm(nullptr, codigo)) << escolha;
        // Without this, two empty codes would compare equal and pass.
        EXPECT_FALSE(esperado.empty());
        EXPECT_EQ(codigo, esperado) << "picked row " << escolha;
    }
}

// The NCM list is the official table in force: real codes are accepted on the product (a code
// no table holds is not), and the picker finds a code by words typed into its search, the row
// carrying the description joined from the levels above it.
TEST_F(RegistrosFiscaisTest, NcmReaisAceitosEAchadosPorPalavrasNoSeletor)
{
    auto dados = NovosDadosFiscaisProduto();
    const struct {
        const char* ncm;
        // 61091001 differs from the accepted 61091000 only in its last digit, so a match on the
        // leading digits would not be enough.
        bool aceito;
    } casos[] = {{"61091000", true}, {"09012100", true}, {"01012100", true}, {"97069000", true},
                 {"87654321", false}, {"61091001", false}};
    for (const auto& c : casos) EXPECT_EQ(dados->NcmCadastrado(c.ncm), c.aceito) << c.ncm;

    std::string codigo, descricao, falha;
    int passo = 0;
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* tela = qobject_cast<TfrmNcm*>(QApplication::activeModalWidget());
        // PesquisaPendente keeps the second step from reading the rows listed before the typed
        // search was answered.
        if (!tela || !tela->btnBuscar->isEnabled() || tela->PesquisaPendente) return;
        if (passo == 0) {
            // MatchFixedString ignores letter case, so the caption need not be written exactly
            // like the field name.
            const int campo = tela->cbxCampoPesquisa->findText("Descricao", Qt::MatchFixedString);
            if (campo < 0) return;   // the search fields have not arrived yet
            tela->cbxCampoPesquisa->setCurrentIndex(campo);
            tela->CriarCamposPesquisa(1);
            auto* edt = tela->findChild<QLineEdit*>("edtLocalizar");
            if (!edt) {
                falha = "sem campo de pesquisa";
                timer->deleteLater();
                return;
            }
            edt->setFocus();
            QTest::keyClicks(edt, QStringLiteral("malha camisetas"));
            QTest::keyClick(edt, Qt::Key_Return);
            // The next ready tick goes on to read the result instead of typing the words again.
            passo = 1;
            return;
        }
        qv::MemTable copia;
        copia.copyFrom(*tela->DataSet());
        // n counts from 0 in step with the list's rows, so the position found in the copy can be
        // used directly as a list index.
        int linha = -1, n = 0;
        for (copia.first(); !copia.eof(); copia.next(), ++n) {
            const std::string d = copia.field("Descricao").asString();
            // The words were typed as "malha camisetas" but stand the other way round in the
            // description, so each is looked for by itself. Lower case is needed for the second
            // because the text begins with "Camisetas".
            if (d.find("malha") == std::string::npos || qv::toLowerAscii(d).find("camisetas") == std::string::npos)
                falha += "linha sem as palavras: " + d + "\n";
            if (copia.field("Codigo").asString() == "61091000") {
                linha = n;
                descricao = d;
            }
        }
        if (linha < 0) falha += "61091000 não listado";
        else tela->lvwListagem->Selecionar(tela->lvwListagem->item(linha));
        // Ok is pressed even when the code was not listed, so that the dialog closes and the
        // failure text is reported after the call.
        emit tela->lblbtnOk->clicked();
        timer->deleteLater();
    });
    timer->start(20);
    ASSERT_TRUE(dados->SelecionarNcm(nullptr, codigo)) << falha;
    EXPECT_TRUE(falha.empty()) << falha;
    EXPECT_EQ(codigo, "61091000");
    EXPECT_EQ(descricao, "Camisetas (T-shirts), camisetas interiores (camisolas interiores*), e artigos semelhantes, de malha - "
                         "De algodão");
}
