// The screen controller and the base screen without a server: list columns from the
// dictionary, input binding and its handlers, required inputs, record objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "paths.h"
#include "text.h"
#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"
#include "uFrmFreteTipoExemplo.h"
#include "uFrmPadrao.h"
#include "uApresentadorMensagemQt.h"
#include "uValidadorValor.h"
#include <QClipboard>
#include <QGuiApplication>

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include "limite_espera.h"

namespace {

class Base : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.formaCampo = 0;
        DefinirConfig(&config);
        tabela.addField("referencia", qv::FieldType::Integer);
        std::vector<std::string> msgs;
        ASSERT_TRUE(DefinirCampoMemTable(62, tabela, msgs));
        tabela.open();
        tabela.append();
        tabela.field("referencia").setAsInteger(7);
        tabela.field("descricao").setAsString("Moto");
        tabela.field("tipoFrete").setAsString("Fixo");
        tabela.field("valorServico").setAsCurrency(Currency::fromDouble(3.5));
        tabela.post();
        tela.bdsPadrao->SetDataSet(&tabela);
    }
    void TearDown() override { DefinirConfig(nullptr); }

    std::vector<std::string> textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : gravador->Mensagens()) r.push_back(m.Texto);
        return r;
    }
    void sair(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }

    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    TConfigG config;
    qv::MemTable tabela;
    TfrmPadrao tela;
};

TEST(TextoCaixa, SoLetrasAsciiMudamEOUtf8FicaInteiro)
{
    // Bytes of accented letters never change (a Latin-1 locale's toupper would have broken them).
    EXPECT_EQ(qv::toUpperAscii("descri\xC3\xA7\xC3\xA3o x1"), "DESCRI\xC3\xA7\xC3\xA3O X1");
    qv::MemTable t;
    t.addField("Status", qv::FieldType::Text, 30);
    t.open();
    for (const char* status : {" ex cluido em 01/02", "Ativo"}) {
        t.append();
        t.field("Status").setValue(qv::Value::text(status));
        t.post();
    }
    t.first();
    EXPECT_TRUE(LinhaExcluida(&t));
    t.next();
    EXPECT_FALSE(LinhaExcluida(&t));
}

TEST(LarguraColuna, RegrasDoDicionario)
{
    struct Caso {
        int apresenta, campo, fonte, esperado;
    } casos[] = {{250, 0, -1, 1600}, {20, 60, -1, 160}, {0, 40, 10, 240}, {0, 40, 12, 320}, {0, 10, -1, 80}};
    for (auto c : casos) EXPECT_EQ(TcmdPadrao::LarguraColuna(c.apresenta, c.campo, c.fonte), c.esperado) << c.apresenta << "/" << c.campo;
}

TEST_F(Base, ColunasDeDuasLinhasCabecalhoEExcesso)
{
    TListViewPadrao lvw(nullptr, "lvwListagem");
    QWidget cab;
    tela.definirGridPadrao(120, &lvw, tela.bdsPadrao, &cab, true, true, true, true);
    EXPECT_EQ(lvw.AlturaItem(), 60);
    EXPECT_GE(cab.minimumHeight(), 55);
    // Cnpj is the first shown field of the second line: its object sits at y 30, x 0.
    std::string obj = tela.RetornarCampoGrid("CNPJ", "lvwListagem");
    ASSERT_FALSE(obj.empty());
    for (auto& o : lvw.Aparencia())
        if (o.Nome == QString::fromStdString(obj)) {
            EXPECT_EQ(o.Y, 30);
            EXPECT_EQ(o.X, 0);
        }
    EXPECT_TRUE(tela.RetornarCampoGrid("Cnpj", "LVWLISTAGEM").empty());   // list names are exact
    EXPECT_NE(textos().back().find("solicitado não existe no TListView \"LVWLISTAGEM\""), std::string::npos);

    // Three item objects for four shown fields: three placed, one excess message.
    gravador->Limpar();
    TListViewPadrao curta(nullptr, "lvwCurta");
    std::vector<TObjetoItem> ap(3);
    for (int i = 0; i < 3; ++i) ap[static_cast<std::size_t>(i)].Nome = QString("T0%1").arg(i + 1);
    curta.DefinirAparencia(ap);
    tela.definirGridPadrao(62, &curta, tela.bdsPadrao, nullptr, true, true, true, true);
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_NE(textos()[0].find("excedido quantidade campos da ListView a ser apresentada. DefTabela=62"), std::string::npos);
    int visiveis = 0;
    for (auto& o : curta.Aparencia()) visiveis += o.Visivel;
    EXPECT_EQ(visiveis, 3);
}

TEST_F(Base, ItemDaListaMostraValoresFormatados)
{
    TListViewPadrao lvw(nullptr, "lvwListagem");
    tela.definirGridPadrao(62, &lvw, tela.bdsPadrao, nullptr, true, true, true, true);
    tela.PreencherListView(&lvw, tela.bdsPadrao);
    ASSERT_EQ(lvw.count(), 1);
    EXPECT_EQ(TListViewPadrao::TagItem(lvw.item(0)), 7);
    EXPECT_EQ(TListViewPadrao::ValorItem(lvw.item(0), "T04"), "3,50");
    EXPECT_EQ(TListViewPadrao::ValorItem(lvw.item(0), "Text1"), "Moto");   // T02 also under Text1
}

TEST_F(Base, EntradasSoEscrevemNaTabelaEnquantoAtivas)
{
    auto* edt = new QLineEdit(tela.lytPrincipal);
    edt->setObjectName("edtDescricao");
    auto* val = new QLineEdit(tela.lytPrincipal);
    val->setObjectName("edtValorServico");
    auto* cbx = new QComboBox(tela.lytPrincipal);
    cbx->setObjectName("cbxTipoFrete");
    cbx->addItems({"Fixo", "Por Km"});
    tela.VincularCamposEdicao(62, "", tela.bdsPadrao);
    EXPECT_EQ(edt->text(), "Moto");
    EXPECT_EQ(val->text(), "3,50");
    EXPECT_EQ(cbx->currentText(), "Fixo");

    // Off: leaving an edit or changing a combo does not touch the dataset.
    edt->setText("Carro");
    sair(edt);
    cbx->setCurrentIndex(1);
    EXPECT_EQ(tabela.field("descricao").asString(), "Moto");
    EXPECT_EQ(tabela.field("tipoFrete").asString(), "Fixo");

    // On: the combo is re-selected from the field, then inputs write back (text tidied).
    tela.AtivarDesativarFuncao(true);
    EXPECT_EQ(cbx->currentIndex(), 0);
    edt->setText("  carro   azul ");
    sair(edt);
    EXPECT_EQ(edt->text(), "CARRO AZUL");
    EXPECT_EQ(tabela.field("descricao").asString(), "CARRO AZUL");
    EXPECT_EQ(tabela.state(), qv::MemTable::State::Edit);
    cbx->setCurrentIndex(1);
    EXPECT_EQ(tabela.field("tipoFrete").asString(), "Por Km");
    val->setText("1234,5");
    sair(val);
    EXPECT_EQ(val->text(), "1.234,50");
    EXPECT_EQ(tabela.field("valorServico").asCurrency(), Currency::fromDouble(1234.5));
}

TEST_F(Base, TeclasEValidacaoDeNumeros)
{
    TcmdPadrao& c = *tela.Controlador();
    QLineEdit e;
    e.setText("10,5");
    struct Caso {
        QChar ch;
        bool percentual, aceita;
    } casos[] = {{',', false, false}, {'.', false, true}, {'%', false, false}, {'%', true, true}, {'a', false, false}, {'7', false, true}};
    for (auto k : casos) {
        int key = 0;
        QChar ch = k.ch;
        if (k.percentual) c.edtCurrencyPercentualKeyDown(&e, key, ch);
        else c.edtCurrencyKeyDown(&e, key, ch);
        EXPECT_EQ(!ch.isNull(), k.aceita) << QString(k.ch).toStdString() << k.percentual;
    }
    QString t = "123456789,55";
    c.edtCurrencyValidating(&e, t);
    EXPECT_EQ(t, "1234567,55");
    t = "123456789";
    c.edtCurrencyValidating(&e, t);
    EXPECT_EQ(t, "1234567");
    t = "12345678901";
    c.edtIntegerValidating(&e, t);
    EXPECT_EQ(t, "123456789");
    int key = 0;
    QChar ch('x');
    c.edtIntegerKeyDown(&e, key, ch);
    EXPECT_TRUE(ch.isNull());
    // choice combos: only the arrows move them
    key = 46;
    ch = QChar();
    c.cbxBloqueioKeyDown(&e, key, ch);
    EXPECT_EQ(key, 0);
    key = vkDown;
    c.cbxBloqueioKeyDown(&e, key, ch);
    EXPECT_EQ(key, vkDown);
}

TEST_F(Base, ComboPorValorExatoDoCampo)
{
    QComboBox cbx;
    cbx.addItems({"Ativo", "Inativo"});
    struct Caso {
        const char* valor;
        int indice;
        const char* mostra;
    } casos[] = {{"Ativo", 0, "Ativo"}, {"Inativo", 1, "Inativo"}, {"inativo", 0, "Ativo"}, {"  ", 0, "Ativo"}};
    for (auto k : casos) {
        EXPECT_EQ(tela.cbxRetornoItemIndex(&cbx, k.valor), k.indice) << k.valor;
        EXPECT_EQ(cbx.currentText().toStdString(), k.mostra);
    }
}

TEST_F(Base, ValidacoesDeSaidaEsvaziamOCampoMasNaoAEntrada)
{
    auto* tel = new QLineEdit(tela.lytPrincipal);
    tel->setObjectName("edtCepOrigem");
    tela.VincularCamposEdicao(62, "", tela.bdsPadrao);
    tela.AnexarHandler(tel, "edtTelefoneExit");
    tela.AtivarDesativarFuncao(true);
    struct Caso {
        const char* texto;
        bool mensagem;
    } casos[] = {{"123456", true}, {"", false}, {"(11)98765-4321", false}};
    for (auto k : casos) {
        gravador->Limpar();
        tel->setText(k.texto);
        sair(tel);
        EXPECT_EQ(!gravador->Mensagens().empty(), k.mensagem) << k.texto;
        EXPECT_EQ(tel->text().toStdString(), k.texto);
        if (k.mensagem) {
            EXPECT_EQ(textos()[0], "Número de Telefone inconsistente. Verifique a digitação.");
            EXPECT_EQ(tabela.field("cepOrigem").asString(), "");
        }
    }
    // e-mail: lower-cased and trimmed in the input whether valid or not
    tela.AnexarHandler(tel, "edtEmailExit");
    gravador->Limpar();
    tel->setText("  Fulano@Exemplo.COM ");
    sair(tel);
    EXPECT_EQ(tel->text(), "fulano@exemplo.com");
    EXPECT_TRUE(gravador->Mensagens().empty());
}

// The phone mask reshapes only what was typed: Ctrl+A selects the whole number, a number typed
// over the selection replaces it, and a digit typed in the middle keeps the cursor after it.
TEST_F(Base, MascaraDeTelefoneNaDigitacao)
{
    auto* tel = new QLineEdit(tela.lytPrincipal);
    tel->setObjectName("edtFoneDigitado");
    tela.AnexarHandler(tel, "edtTelefoneKeyUp");
    QTest::keyClicks(tel, "11987654321");
    EXPECT_EQ(tel->text(), "(11)98765-4321");
    QTest::keyClick(tel, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(tel->selectedText(), tel->text());
    QTest::keyClicks(tel, "2133334444");
    EXPECT_EQ(tel->text(), "(21)3333-4444");

    struct Caso {
        const char* inicial;
        int cursor;
        const char* digitado;
        const char* fica;
        int cursorDepois;
    } casos[] = {
        {"1187654321", 4, "9", "(11)98765-4321", 5},   // the missing digit after the area code
        {"1198765432", 0, "", "(11)9876-5432", 0},      // nothing typed: nothing moves
        {"119876543", 12, "1", "(11)9876-5431", 13},    // at the end, the cursor stays at the end
    };
    for (const auto& k : casos) {
        tel->clear();
        QTest::keyClicks(tel, k.inicial);
        tel->setCursorPosition(k.cursor);
        QTest::keyClicks(tel, k.digitado);
        QTest::keyClick(tel, Qt::Key_Shift);   // a modifier alone changes nothing
        EXPECT_EQ(tel->text().toStdString(), k.fica) << k.inicial << "+" << k.digitado;
        EXPECT_EQ(tel->cursorPosition(), k.cursorDepois) << k.inicial << "+" << k.digitado;
    }
}

TEST_F(Base, ObrigatoriosEDocumentos)
{
    auto* a = new QLineEdit(tela.lytPrincipal);
    a->setObjectName("edtA");
    SetTag(a, 1);
    SetHint(a, "Nome");
    a->setText("   ");
    EXPECT_THROW(tela.ValidaCamposTag(), EAbort);
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_EQ(textos()[0], "Campo \"Nome\" é obrigatório e deve ser preenchido.");
    EXPECT_EQ(a->placeholderText(), "Campo Obrigatório");
    a->setText("Fulano");
    EXPECT_TRUE(tela.ValidaCamposTag());

    // the container check: a non-editable combo without a selection, a wrong CNPJ
    QWidget caixa(tela.lytPrincipal);
    auto* cbx = new QComboBox(&caixa);
    SetTag(cbx, 1);
    SetHint(cbx, "Tipo");
    gravador->Limpar();
    EXPECT_THROW(tela.ValidaCamposTagComp(&caixa), EAbort);
    EXPECT_EQ(textos().at(0), "Campo \"Tipo\" é obrigatório e deve ser selecionado.");
    cbx->addItem("X");
    cbx->setCurrentIndex(0);
    auto* doc = new QLineEdit(&caixa);
    SetHint(doc, "CNPJ");
    doc->setText("11.111.111/1111-11");
    gravador->Limpar();
    EXPECT_THROW(tela.ValidaCamposTagComp(&caixa), EAbort);
    EXPECT_EQ(textos().at(0), "CNPJ inválido! Verifique a digitação.");
    doc->setText("11.222.333/0001-81");
    EXPECT_TRUE(tela.ValidaCamposTagComp(&caixa));
}

TEST_F(Base, TextoDeFiltroEHabilitacaoEPrefixo)
{
    EXPECT_EQ(TfrmPadrao::TratarStringFiltro("a/b&c=d%"), "a!@b!~c@|d|@");

    auto* ref = new QLineEdit(tela.lytPrincipal);
    ref->setObjectName("edtReferencia");
    auto* data = new QDateEdit(tela.lytPrincipal);
    data->setObjectName("edtDataCadastro");
    auto* outro = new QLineEdit(tela.lytPrincipal);
    outro->setObjectName("edtOutro");
    tela.HabilitarCamposEdicao(false);
    EXPECT_FALSE(ref->isEnabled());
    EXPECT_FALSE(data->isEnabled());
    EXPECT_TRUE(outro->isEnabled());
    tela.HabilitarCamposEdicao(true);
    EXPECT_FALSE(outro->isEnabled());

    // with a prefix, "edt" wins over "cbx"
    auto* cbx = new QComboBox(tela.lytPrincipal);
    cbx->setObjectName("cbxItemDescricao");
    auto* edt = new QLineEdit(tela.lytPrincipal);
    edt->setObjectName("edtItemDescricao");
    tela.VincularCamposEdicao(62, "Item", tela.bdsPadrao);
    EXPECT_EQ(edt->text(), "Moto");
    EXPECT_NE(tela.Controlador()->RetornarDefinicaoFuncao("edtItemDescricao"), nullptr);
    EXPECT_EQ(tela.Controlador()->RetornarDefinicaoFuncao("cbxItemDescricao"), nullptr);
}

class TClassNaoAceita : public TClassBase {
public:
    std::string Descricao;
    QV_REGISTRO(TClassNaoAceita, TClassBase, QV_CAMPO(Descricao))
};

TEST_F(Base, CopiaDeLinhaParaObjetoEDeVolta)
{
    config.RefCliente = 12;
    config.ReferenciaLogin = 44;
    TClassFreteTipo o;
    tela.CarregarObjeto(o, 62, tela.bdsPadrao);
    EXPECT_TRUE(gravador->Mensagens().empty());
    EXPECT_EQ(o.Referencia, 7);
    EXPECT_EQ(o.Descricao, "Moto");
    EXPECT_EQ(o.ValorServico, Currency::fromDouble(3.5));
    EXPECT_EQ(o.CepOrigem, "");   // null reads as empty text
    EXPECT_EQ(o.BaseDadosCliente, 12);
    EXPECT_EQ(o.ReferenciaLogin, 44);

    o.Descricao = "Van";
    o.ValorServico = Currency::fromDouble(9.99);
    tabela.edit();
    tela.DesCarregarObjeto(o, 62, tela.bdsPadrao);
    tabela.post();
    EXPECT_EQ(tabela.field("descricao").asString(), "Van");
    EXPECT_EQ(tabela.field("valorServico").asCurrency(), Currency::fromDouble(9.99));

    // an unaccepted class: nothing copied, the session fields still set
    TClassNaoAceita n;
    config.RefCliente = 13;
    tela.CarregarObjeto(n, 62, tela.bdsPadrao);
    EXPECT_EQ(n.Descricao, "");
    EXPECT_EQ(n.BaseDadosCliente, 13);
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_NE(textos()[0].find("Incluir Classe na lista."), std::string::npos);

    // a dataset without a field: the 02 message names the field and the table, the rest copied
    qv::MemTable curta;
    curta.addField("referencia", qv::FieldType::Integer);
    curta.addField("descricao", qv::FieldType::Text);
    curta.open();
    curta.append();
    curta.field("descricao").setAsString("Barco");
    curta.post();
    TBindSource fonte;
    fonte.SetDataSet(&curta);
    gravador->Limpar();
    TClassFreteTipo p;
    tela.CarregarObjeto(p, 62, &fonte);
    EXPECT_EQ(p.Descricao, "Barco");
    bool achou = false;
    for (auto& t : textos()) achou |= t.find("02 CarregaObjeto em FrmPadrao não definido : Campo = TipoFrete 03 DefDBTabela=62 Erro: ") != std::string::npos;
    EXPECT_TRUE(achou);
}

} // namespace

namespace {

TEST_F(Base, LayoutReparentadoContinuaAchandoAsEntradas)
{
    auto* edt = new QLineEdit(tela.lytPrincipal);
    edt->setObjectName("edtDescricao");
    SetTag(edt, 1);
    SetHint(edt, "Descrição");
    QWidget host;
    tela.lytPrincipal->setParent(&host);   // what the main window does
    EXPECT_EQ(tela.Componente("EDTDESCRICAO"), edt);
    tela.VincularCamposEdicao(62, "", tela.bdsPadrao);
    EXPECT_EQ(edt->text(), "Moto");
    edt->clear();
    EXPECT_THROW(tela.ValidaCamposTag(), EAbort);
    EXPECT_EQ(textos().back(), "Campo \"Descrição\" é obrigatório e deve ser preenchido.");
    tela.lytPrincipal->setParent(tela.pnlForm);
}

// A picker's own form, created as a child of its caller (and its layout wherever it is shown),
// takes no part in the caller's required inputs: leaving the picker never blocks the save.
TEST_F(Base, FormularioDoSeletorNaoEntraNaValidacaoDaTela)
{
    auto* nome = new QLineEdit(tela.lytPrincipal);
    SetTag(nome, 1);
    SetHint(nome, "Razão Social");
    nome->setText("Cliente");
    auto* seletor = new TfrmPadrao(&tela);
    auto* doSeletor = new QLineEdit(seletor->lytPrincipal);
    SetTag(doSeletor, 1);
    SetHint(doSeletor, "Nome");
    EXPECT_TRUE(tela.ValidaCamposTag()) << testing::PrintToString(textos());
    seletor->lytPrincipal->setParent(tela.lytPrincipal);   // its layout shown inside the caller
    EXPECT_TRUE(tela.ValidaCamposTag()) << testing::PrintToString(textos());
    seletor->lytPrincipal->setParent(seletor->pnlForm);
    // the caller's own required input still counts
    nome->clear();
    EXPECT_THROW(tela.ValidaCamposTag(), EAbort);
    EXPECT_EQ(textos().back(), "Campo \"Razão Social\" é obrigatório e deve ser preenchido.");
    delete seletor;
}

TEST_F(Base, TamanhoDaJanelaPelaPrincipal)
{
    QWidget principal;
    principal.setGeometry(0, 0, 1200, 800);
    DefinirJanelaPrincipal(&principal);
    struct Caso {
        int altura, largura, altEsperada, largEsperada;
    } casos[] = {{900, 500, 700, 1000}, {600, 500, 600, 500}};
    for (auto c : casos) {
        TfrmPadrao f;
        f.resize(c.largura, c.altura);
        f.AjusteTamanhoJanela();
        EXPECT_EQ(f.height(), c.altEsperada);
        EXPECT_EQ(f.width(), c.largEsperada);
        EXPECT_EQ(f.x(), principal.x() + (1200 - c.largEsperada) / 2);
        EXPECT_EQ(f.y(), principal.y() + (800 - c.altEsperada) / 2);
    }
    DefinirJanelaPrincipal(nullptr);
}

TEST(Modos, ConsultaNuncaOfereceAcoesNaLista)
{
    TfrmPadrao consulta(nullptr, TModoCriacao::CreateConsulta);
    TfrmPadrao normal(nullptr, TModoCriacao::Create);
    TfrmPadrao semLink(nullptr, TModoCriacao::CreateSemLinkDireto);
    EXPECT_FALSE(consulta.getIsAcessorio());
    EXPECT_TRUE(normal.getIsAcessorio());
    EXPECT_TRUE(normal.getFLinkDireto());
    EXPECT_FALSE(semLink.getFLinkDireto());
    consulta.PermissaoAcesso("X", nullptr, 62, 1, "", true, true, true, false);
    EXPECT_FALSE(consulta.getFOpcaoVisualizar());
    EXPECT_FALSE(consulta.getFOPcaoEditar());
    EXPECT_FALSE(consulta.getFOpcaoExcluir());
}

} // namespace

namespace {
// Calls `f` on every FocusOut of the watched object.
class NaSaida : public QObject {
public:
    explicit NaSaida(std::function<void()> f) : f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) f_();
        return false;
    }

private:
    std::function<void()> f_;
};
// Notes what the next input holds when a message box appears, and closes the box.
class VigiaCaixa : public QObject {
public:
    explicit VigiaCaixa(QLineEdit* proxima) : proxima_(proxima) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o)) {
            textoAoMostrar = proxima_->text();
            focoAoMostrar = QApplication::focusWidget();
            ++mostradas;
            QPointer<QMessageBox> caixa = static_cast<QMessageBox*>(o);
            QTimer::singleShot(0, caixa, [caixa] { if (caixa) caixa->accept(); });
        }
        return false;
    }
    QString textoAoMostrar;
    QWidget* focoAoMostrar = nullptr;
    int mostradas = 0;

private:
    QLineEdit* proxima_;
};
} // namespace

// A warning raised by an exit check appears after the keys typed past the field reached the next
// input: shown at once it would take them (a space or the button's letter pressing its button).
TEST(ApresentadorQt, AvisoDaSaidaDoCampoEsperaAsTeclasJaDigitadas)
{
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* codigo = new QLineEdit(&janela);
    auto* descricao = new QLineEdit(&janela);
    lay->addWidget(codigo);
    lay->addWidget(descricao);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, qv::teste::kLimiteEsperaMs));
    codigo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));

    TApresentadorMensagemQt apresentador(&janela);
    NaSaida saida([&] { apresentador.Apresentar(TExibirMensagem::Preparar(nullptr, "Alerta#Código inválido.")); });
    codigo->installEventFilter(&saida);
    VigiaCaixa vigia(descricao);
    qApp->installEventFilter(&vigia);

    QTest::keyClick(codigo, Qt::Key_Tab);
    // keys already typed after the Tab, still waiting in the queue
    for (QChar c : QStringLiteral("Venda ")) {
        QCoreApplication::postEvent(descricao, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(descricao, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c)));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return vigia.mostradas == 1 && !QApplication::activeModalWidget(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(vigia.textoAoMostrar, "Venda ");
    EXPECT_EQ(descricao->text(), "Venda ");
    EXPECT_EQ(vigia.focoAoMostrar, descricao);   // the focus change was over

    codigo->removeEventFilter(&saida);
    qApp->removeEventFilter(&vigia);

    // Left with the mouse: a click into the next input keeps the keys typed after it there (the
    // warning does not take them), and a command clicked past the refused input does not run.
    auto* gravar = new QPushButton(QStringLiteral("Gravar"), &janela);
    lay->addWidget(gravar);
    int gravados = 0;
    QObject::connect(gravar, &QPushButton::clicked, [&] { ++gravados; });
    QApplication::processEvents();
    const auto avisosVisiveis = [&] {
        int n = 0;
        for (auto* b : janela.findChildren<QMessageBox*>())
            if (b->isVisible()) ++n;
        return n;
    };
    const auto fecharAvisos = [&] {
        for (auto* b : janela.findChildren<QMessageBox*>())
            if (b->isVisible()) b->accept();
        QApplication::processEvents();
    };
    codigo->installEventFilter(&saida);
    descricao->clear();
    codigo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    QTest::mouseClick(descricao, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), descricao);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Maria "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisosVisiveis() == 1; }, qv::teste::kLimiteEsperaMs));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Silva"));
    EXPECT_EQ(descricao->text(), QStringLiteral("Maria Silva"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    fecharAvisos();

    codigo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    QTest::mouseClick(gravar, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisosVisiveis() == 1; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(gravados, 0);   // held back: the warning was raised by the click that reached it
    fecharAvisos();
    codigo->removeEventFilter(&saida);
    QTest::mouseClick(gravar, Qt::LeftButton);   // with nothing refused, the next click runs it
    EXPECT_EQ(gravados, 1);

    // a question still waits for its answer where it is asked
    VigiaCaixa pergunta(descricao);
    qApp->installEventFilter(&pergunta);
    EXPECT_EQ(apresentador.Apresentar(TExibirMensagem::Preparar(nullptr, "Confirma#Continuar?")), mrNao);
    qApp->removeEventFilter(&pergunta);
    EXPECT_EQ(pergunta.mostradas, 1);
}

// The warning of an exit check, once shown, does not take the keyboard: the keys typed after it
// appears (a typist does not stop for it) still reach the next input, and the box stays on
// screen until its "OK" is clicked.
TEST(ApresentadorQt, AvisoDaSaidaDoCampoNaoTomaAsTeclasDigitadasDepois)
{
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* codigo = new QLineEdit(&janela);
    auto* descricao = new QLineEdit(&janela);
    lay->addWidget(codigo);
    lay->addWidget(descricao);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela, qv::teste::kLimiteEsperaMs));
    codigo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return codigo->hasFocus(); }, qv::teste::kLimiteEsperaMs));

    TApresentadorMensagemQt apresentador(&janela);
    // the exit check waits for the server first (its own event loop turns) and then refuses
    NaSaida saida([&] {
        QCoreApplication::processEvents();
        apresentador.Apresentar(TExibirMensagem::Preparar(nullptr, "Alerta#Código inválido."));
    });
    // a modal box (the fault) would wait for an answer: noted and closed so the test goes on
    bool modal = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            modal = true;
            m->close();
        }
    });
    vigia.start(20);
    codigo->installEventFilter(&saida);
    QTest::keyClick(codigo, Qt::Key_Tab);
    codigo->removeEventFilter(&saida);
    EXPECT_FALSE(modal);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ven"));
    QMessageBox* caixa = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto* b : janela.findChildren<QMessageBox*>())
            if (b->isVisible()) caixa = b;
        return caixa != nullptr;
    }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(caixa->text(), QStringLiteral("Código inválido."));
    // typed on while the box is up, as the keyboard does: to whatever has the focus (a platform
    // that activated the box has given the keyboard back by the time the next key comes)
    for (QChar c : QStringLiteral("da 1")) {
        QApplication::processEvents();
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(alvo, nullptr);
        QTest::keyClick(alvo, c.toLatin1());
    }
    QApplication::processEvents();
    EXPECT_EQ(descricao->text(), QStringLiteral("Venda 1"));
    EXPECT_EQ(QApplication::focusWidget(), descricao);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(caixa->isWindow());   // drawn in the window: no window manager can give it the keys
    QPointer<QMessageBox> aberta = caixa;
    EXPECT_TRUE(aberta->isVisible());
    QTest::mouseClick(caixa->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !aberta || !aberta->isVisible(); }, qv::teste::kLimiteEsperaMs));
}

// An amount input takes digits and one comma as keys; a pasted amount with its thousands full
// stops is kept (the bound field reads it without them); anything else pasted is refused and the
// input keeps what it held. The sign only where the figure may be negative.
// Enter on a question answers its default button: "Sim" on the confirmation of the command just
// pressed, "Não" on any other question.
TEST(ApresentadorQt, EnterNaConfirmacaoDoComandoPedidoRespondeSim)
{
    QWidget janela;
    janela.show();
    TApresentadorMensagemQt apresentador(&janela);
    struct Caso {
        TMensagemPreparada mensagem;
        const char* padrao;
        int resposta;
    };
    const Caso casos[] = {
        {TExibirMensagem::PrepararConfirmacaoDoPedido(nullptr, "Confirma#Deseja realmente gravar este registro?"), "Sim", mrSim},
        {TExibirMensagem::Preparar(nullptr, "Confirma#Deseja realmente excluir este registro?"), "Não", mrNao},
    };
    for (const Caso& c : casos) {
        QString padrao;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !padrao.isEmpty()) return;
            padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QStringLiteral("nenhum");
            QTest::keyClick(caixa, Qt::Key_Return);
        });
        vigia.start(10);
        EXPECT_EQ(apresentador.Apresentar(c.mensagem), c.resposta) << c.mensagem.Texto;
        EXPECT_EQ(padrao, QString::fromUtf8(c.padrao)) << c.mensagem.Texto;
    }
}

TEST(ValidadorValor, DigitadoEColado)
{
    struct Caso {
        bool negativo;
        const char* antes;
        const char* colado;
        const char* depois;
    };
    for (const Caso& c : {Caso{false, "", "1.234,56", "1.234,56"}, Caso{false, "", "1234,56", "1234,56"},
                          Caso{false, "", "12.345.678,9", "12.345.678,9"}, Caso{false, "7", "abc", "7"},
                          Caso{false, "", "1.23,4", ""}, Caso{false, "", "-5", ""}, Caso{true, "", "-1.000,50", "-1.000,50"},
                          Caso{false, "", "1,2,3", ""}, Caso{false, "", "R$ 10", ""}}) {
        SCOPED_TRACE(c.colado);
        QLineEdit e;
        e.setValidator(new TValidadorValor(&e, c.negativo));
        e.setText(QString::fromLatin1(c.antes));
        e.end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.colado));
        e.paste();
        EXPECT_EQ(e.text().toStdString(), c.depois);
    }
    QLineEdit e;
    e.setValidator(new TValidadorValor(&e));
    QTest::keyClicks(&e, QStringLiteral("1.2,3,4x5"));
    // A typed "." stays for the reader to refuse ("24.95" is never 2495); one comma, none after it.
    EXPECT_EQ(e.text().toStdString(), "1.2,345");
    // an amount the screen wrote with its full stops can still be corrected with the keys
    e.setText(QStringLiteral("1.500,00"));
    EXPECT_EQ(e.text().toStdString(), "1.500,00");
    e.end(false);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::keyClicks(&e, QStringLiteral("5"));
    EXPECT_EQ(e.text().toStdString(), "1.500,05");
}
