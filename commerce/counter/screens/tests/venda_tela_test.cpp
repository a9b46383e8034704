// The keyboard checkout against the stand-in, driven by keys as the operator types: the entry
// line, discounts and their limits, cancellations behind the supervisor release, payments and
// their shares, the save (resent after a lost answer or a refusal) and the printout job.
#include "fixture_produtos.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "commerce_routes.h"
#include "customer_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"
#include "report_routes.h"
#include "shell_routes.h"
#include "uDMPrincipal.h"
#include "uDmRegistroCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFrmVenda.h"
#include "record_store.h"
#include <QTimer>
#include "uFrmAberturaCaixa.h"
#include "uFuncoesApoioSistema.h"
#include "uImpressaoVenda.h"
#include "limite_espera.h"

namespace {

Currency M(const char* t) { return Currency::parse(t); }

class VendaTest : public ProdutosProducaoTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);   // first: the routes of the other families take over theirs
        ProdutosProducaoTest::RegistrarRotas(s);
        qv::server::registerCommerceRoutes(s);
        qv::server::registerFinanceRoutes(s);
        qv::server::registerOfflineRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerReportRoutes(s);
    }
    void SetUp() override
    {
        ProdutosProducaoTest::SetUp();
        intervaloProcesso_ = TDmBase::IntervaloProcessoMs;
        TDmBase::IntervaloProcessoMs = 10;   // the server processes (a deleted sale) are polled at once
        TfrmVenda::PastaConfiguracao = lugares_.root() / "todos" / ".Brenvik";
        // the session user is a plain cashier: every guarded key asks for the supervisor
        caixa_ = Inserir("usuario", {{"login", "caixa"}, {"nome", "Caixa"}, {"operador_NFCe", "CAIXA"}});
        Inserir("usuario", {{"login", "chefe"}, {"nome", "Chefe"}, {"senha", TFuncoesApoioSistema::MD5String("1234")},
                            {"operador_NFCe", "supervisor"}});
        sessao_.RefUsuario = static_cast<std::int32_t>(caixa_);
        // the cashier's drawer is open, as a shop opens it before selling
        sessaoCaixa_ = Inserir("FechamentoCaixa", {{"aberto", "S"}, {"usuario_Ref", caixa_}, {"numeroCaixa", ""},
                                                   {"dataHoraAbertura", qv::server::RecordStore::nowRecord()}, {"status", "Ativo"}});
        if (comFormas_) {
            dinheiro_ = Inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"},
                                                  {"forma_Pgto_NFe", "01"}});
            cartao_ = Inserir("TipoDocumento", {{"descricao", "Cartao"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"},
                                                {"forma_Pgto_NFe", "03"}});
        }
        // the local mirror is made after the payment forms exist (its first load brings them)
        BaseLocal({"Quorvel", "Quorvel"});
    }
    void TearDown() override
    {
        // a background mirror read the screen started ends first (its worker keeps a connection
        // of the stand-in open until it does)
        EXPECT_TRUE(EsperarAte([&] {
            return !fila_.Sincronizando() && (!fila_.Trabalhador() || fila_.Trabalhador()->isFinished());
        }, qv::teste::kLimiteEsperaMs));
        tela_.reset();
        TDmBase::IntervaloProcessoMs = intervaloProcesso_;
        TfrmVenda::PastaConfiguracao.clear();
        ProdutosProducaoTest::TearDown();
    }
    std::int64_t sessaoCaixa_ = 0;
    TfrmVenda& Tela()
    {
        if (!tela_) {
            tela_ = std::make_unique<TfrmVenda>();
            tela_->resize(1280, 720);
            tela_->FecharPrograma = [this] { ++fechou_; };
            tela_->Impressao->Imprimir = [this](const std::string& a, bool preparado, bool) {
                impressos_.push_back({a, preparado});
            };
            tela_->show();
            tela_->AtualizarDados();
            QApplication::setActiveWindow(tela_.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(tela_.get(), qv::teste::kLimiteEsperaMs));
            Esperar();
            // the payment forms come from the local mirror
            EXPECT_EQ(tela_->frmRegistroParcelaConsulta->ltbParcela->count(), comFormas_ ? 2 : 0) << Mensagens();
            tela_->frmRegistroParcela->AtualizarDados();
        }
        return *tela_;
    }
    void Esperar()
    {
        EXPECT_TRUE(EsperarAte([&] { return !tela_->frmRegistroProduto->fProdutoConsulta->Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
        QApplication::processEvents();
    }
    QLineEdit* Linha() { return Tela().edtVendaEdit; }
    // Types the text into whatever has the focus, as the keyboard does.
    void Teclar(const QString& texto)
    {
        for (QChar c : texto) {
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : Linha();
            QTest::keyClick(w, c.toLatin1());
        }
    }
    void Tecla(Qt::Key k)
    {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : Linha();
        QTest::keyClick(w, k);
    }
    void Item(const QString& linha)
    {
        Linha()->setFocus();
        Teclar(linha);
        Tecla(Qt::Key_Return);
    }
    // The release panel with the supervisor's credentials.
    void Supervisor(const QString& senha = QStringLiteral("1234"))
    {
        ASSERT_EQ(Tela().PainelAtual(), Tela().rtgLiberarUsuario) << Mensagens();
        ASSERT_TRUE(Tela().edtUsuarioMaster->hasFocus());
        Tela().edtUsuarioMaster->clear();   // the input keeps the last supervisor's name
        Teclar(QStringLiteral("chefe"));
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Tela().edtSenhaMaster->hasFocus());
        Teclar(senha);
        Tecla(Qt::Key_Return);
    }
    // Pays with the form at row `forma` of the list, typing the amount first (empty: the rest).
    void Pagar(const QString& valor, int forma = 0)
    {
        Linha()->setFocus();
        Teclar(valor);
        QTest::keyClick(Linha(), Qt::Key_F, Qt::ShiftModifier);
        ASSERT_EQ(Tela().PainelAtual(), Tela().lytFinalizador) << Mensagens();
        Tela().frmRegistroParcelaConsulta->ltbParcela->setCurrentRow(forma);
        QTest::keyClick(Tela().frmRegistroParcelaConsulta->ltbParcela, Qt::Key_Return);
    }
    std::vector<nlohmann::json> Registros(const char* tabela)
    {
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), {}))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    static Currency Dinheiro(const nlohmann::json& j, const char* campo)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (qv::toLowerAscii(it.key()) == qv::toLowerAscii(campo) && it->is_number())
                return Currency::fromDouble(it->get<double>());
        return {};
    }
    std::string Recibo() { return Tela().TextoRecibo(); }
    std::int64_t Produto(const std::string& descricao, double venda, double estoque, const std::string& codigo)
    {
        return Inserir("produto", {{"descricao", descricao}, {"venda", venda}, {"estoque", estoque}, {"codigoBarras", codigo},
                                   {"status", "Ativo"}, {"unidade", "UN"}, {"custo", venda / 2}, {"tipoItemSped", "00"}});
    }

    std::unique_ptr<TfrmVenda> tela_;
    bool comFormas_ = true;   // the shop has registered its payment forms
    std::int64_t caixa_ = 0, dinheiro_ = 0, cartao_ = 0;
    int fechou_ = 0;
    int intervaloProcesso_ = 0;
    std::vector<std::pair<std::string, bool>> impressos_;
};

// A new shop that has not registered its payment forms yet.
class VendaSemFormasTest : public VendaTest {
protected:
    void SetUp() override
    {
        comFormas_ = false;
        VendaTest::SetUp();
    }
};

} // namespace

// "F Finalizar" with no payment form to choose: the shop is told to register one and where, and
// the sale stays open for when it has.
TEST_F(VendaSemFormasTest, FinalizarSemFormaDePagamentoDizOndeCadastrar)
{
    Produto("CESTA", 10, 50, "11");
    Tela();
    Item(QStringLiteral("11"));
    ASSERT_EQ(Tela().lblTotal->text(), QStringLiteral("10,00")) << Mensagens();
    Linha()->setFocus();
    QTest::keyClick(Linha(), Qt::Key_F, Qt::ShiftModifier);
    EXPECT_TRUE(Mostrou("Nenhuma forma de pagamento ativa cadastrada")) << Mensagens();
    EXPECT_TRUE(Mostrou("Cadastre uma em Configurações > Formas de Pagamento")) << Mensagens();
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_FALSE(Tela().isFinalizacao);
    EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency(1));
}

TEST_F(VendaTest, LinhaDeEntradaQuantidadesKitsESubTotal)
{
    const auto p = Produto("ARROZ", 10, 50, "789");
    Tela();
    // with no sale "F" does nothing and never shows; "B" is no entry character
    Linha()->setFocus();
    Teclar(QStringLiteral("fF12B"));
    EXPECT_EQ(Linha()->text(), QStringLiteral("12"));
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    Linha()->clear();
    // the previous sale's receipt goes at the first key of a new sale
    Tela().MemoListaProdutos->setPlainText(QStringLiteral("venda anterior"));
    Linha()->setFocus();
    Teclar(QStringLiteral("3*789"));
    EXPECT_EQ(Recibo().find("venda anterior"), std::string::npos);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Linha()->text().isEmpty()) << Mensagens();
    for (const char* l : {"*789", "0*789"}) Item(QString::fromLatin1(l));
    EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency(5)) << Mensagens();
    // the receipt names the product by the code the operator typed: its bar code here
    EXPECT_NE(Recibo().find("1)Produto : 789  ARROZ"), std::string::npos) << Recibo();
    EXPECT_EQ(Recibo().find(")Produto : " + std::to_string(p) + "  ARROZ"), std::string::npos) << Recibo();
    EXPECT_NE(Recibo().find(std::string(24, ' ') + "Quant : 3 * 10,00 = 30,00"), std::string::npos) << Recibo();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("50,00"));
    EXPECT_EQ(Tela().lblQuantidadeItens->text(), QStringLiteral("Quantidade de Itens: 5"));

    // lines that are no entry: nothing added, the line kept
    for (const char* ruim : {"3*", "1,2,3*789", "1234567890123456789012345678901234567890"}) {
        Linha()->clear();
        Item(QString::fromLatin1(ruim));
        EXPECT_EQ(Linha()->text(), QString::fromLatin1(ruim));
        EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency(5)) << ruim;
    }
    // typed by its reference, the line names the reference
    Linha()->clear();
    Item(QString::number(p));
    EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency(6)) << Mensagens();
    EXPECT_NE(Recibo().find(")Produto : " + std::to_string(p) + "  ARROZ"), std::string::npos) << Recibo();
    // an unknown kit keeps the line; "+"/"-"/"F" never show, the kit letters do
    Linha()->clear();
    Linha()->setFocus();
    Teclar(QStringLiteral("kit5"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrou("Kit não encontrado.")) << Mensagens();
    EXPECT_EQ(Linha()->text(), QStringLiteral("kit5"));
    Linha()->clear();

    // Sub Total is the items' gross: 10,00 with an item discount of 1,00
    Tela().frmRegistroProduto->Zerar();
    Tela().CalculoValorTotal(false, false, false);
    Item(QStringLiteral("789"));
    Tela().frmRegistroProduto->SetDescontoItem(M("1"));
    Tela().CalculoValorTotal(false, false, false);
    EXPECT_EQ(Tela().lblSubTotal->text(), QStringLiteral("10,00"));
    EXPECT_EQ(Tela().lblDesconto->text(), QStringLiteral("1,00"));
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("9,00"));
    // with no panel shown ESC closes the program
    Linha()->setFocus();
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(fechou_, 1);
}

TEST_F(VendaTest, DescontosComLiberacaoDoSupervisorELimites)
{
    Produto("CAIXA", 10, 50, "11");
    Produto("LATA", 25, 50, "22");
    Produto("PACOTE", 20, 50, "33");
    Tela();
    Item(QStringLiteral("11"));
    // a cashier asks for the supervisor; a wrong password is refused and the panel stays
    Tecla(Qt::Key_F3);
    Supervisor(QStringLiteral("errada"));
    EXPECT_TRUE(Mostrou("Usuário ou senha inválidos")) << Mensagens();
    EXPECT_EQ(Tela().PainelAtual(), Tela().rtgLiberarUsuario);
    EXPECT_TRUE(Tela().edtSenhaMaster->text().isEmpty());
    Tela().edtUsuarioMaster->clear();
    Tela().edtUsuarioMaster->setFocus();
    Supervisor();   // "supervisor" in lower case passes
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgDescontoItem) << Mensagens();
    // 10,00 is refused naming 9,99; a text that is no number is refused
    Teclar(QStringLiteral("10,00"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrou("Máximo Desconto Permitido : R$ 9,99.")) << Mensagens();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("10,00"));
    mensagens_->Limpar();
    Tela().lblDescontoAcressimoItemOKClick();   // (the panel is closed: applying an empty value changes nothing)
    Tela().TipoLiberacaoMaster = "DescontoAcrescimoItem";
    Tela().ExecutarLiberacaoMaster();
    Tela().edtDescontoAcressimoItem->setText(QStringLiteral("1,2,3"));
    Tela().lblDescontoAcressimoItemOKClick();
    EXPECT_TRUE(Mostrou("não é um número")) << Mensagens();
    Tela().ExecutarLiberacaoMaster();
    Teclar(QStringLiteral("9,99"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("0,01")) << Mensagens();
    EXPECT_NE(Recibo().find("Desconto Item R$ : 9,99"), std::string::npos) << Recibo();

    // "Acréscimo %" 10 on 25,00: 2,50 (the "-" and "*" keys switch the mode)
    Item(QStringLiteral("22"));
    Tela().TipoLiberacaoMaster = "DescontoAcrescimoItem";
    Tela().ExecutarLiberacaoMaster();
    Teclar(QStringLiteral("-*10"));
    EXPECT_EQ(Tela().lblTipoDescontoItem->text(), QStringLiteral("Acréscimo %"));
    EXPECT_EQ(Tela().lblDicaItem1->text(), QStringLiteral("Pressione \"-\" para alterar para Desconto"));
    EXPECT_EQ(Tela().edtDescontoAcressimoItem->text(), QStringLiteral("10"));
    Tecla(Qt::Key_Return);
    EXPECT_NE(Recibo().find("Acrescimo Item R$ : 2,50"), std::string::npos) << Recibo();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("27,51"));
}

TEST_F(VendaTest, DescontoTotalLimitePorItemEPercentualSobreOTotalMostrado)
{
    Produto("A", 10, 50, "11");
    Produto("B", 20, 50, "22");
    Tela();
    Item(QStringLiteral("11"));
    Item(QStringLiteral("22"));
    const auto desconto = [&](const QString& v) {
        Tela().TipoLiberacaoMaster = "DescontoAcrescimoTotal";
        Tela().ExecutarLiberacaoMaster();
        ASSERT_EQ(Tela().PainelAtual(), Tela().rtgDescontoTotal);
        Tela().edtDescontoAcressimoTotal->setText(v);
        Tecla(Qt::Key_Return);
    };
    desconto(QStringLiteral("29,99"));
    EXPECT_TRUE(Mostrou("Máximo Desconto Permitido : R$ 29,98.")) << Mensagens();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("30,00"));
    // 10 % twice: the second is taken of the total shown and replaces the first
    Tela().ModoTotal = qv::venda::TModoAjuste::DescontoPercentual;
    desconto(QStringLiteral("10"));
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("27,00"));
    desconto(QStringLiteral("10"));
    EXPECT_NE(Recibo().find("Desconto Total R$ : 2,70"), std::string::npos) << Recibo();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("27,30"));
    EXPECT_EQ(Tela().lblSubTotal->text(), QStringLiteral("30,00"));
}


// Cash goes into the till's drawer: with no session of the cashier open, paying in "Dinheiro"
// asks to open one. Declined, nothing is paid and the cashier is told how to go on; accepted,
// the change fund is asked, the session opened and the sale finished.
TEST_F(VendaTest, DinheiroSemCaixaAbertoPedeParaAbrirOCaixa)
{
    servidor_->records().update(autor_, *qv::server::findTable("FechamentoCaixa"), sessaoCaixa_, {{"aberto", "N"}});
    sessao_.RefUsuario = static_cast<std::int32_t>(demo_.userRef);   // the logged user opens its own session
    Produto("CESTA", 10, 50, "11");
    Item(QStringLiteral("11"));
    Pagar(QString(), 0);
    EXPECT_TRUE(Mostrou("Deseja abrir o caixa agora?")) << Mensagens();
    EXPECT_TRUE(Mostrou("Pagamento em dinheiro não recebido: o caixa está fechado.")) << Mensagens();
    EXPECT_EQ(Tela().TotalPago, Currency());
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_TRUE(Registros("registro").empty());

    mensagens_->Responder(mrSim);
    bool perguntou = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<TfrmAberturaCaixa*>(QApplication::activeModalWidget());
        if (!d || perguntou) return;
        perguntou = true;
        vigia.stop();
        d->edtValorAbertura->setText(QStringLiteral("50,00"));
        QTest::keyClick(d->edtValorAbertura, Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    vigia.start();
    Pagar(QString(), 0);
    vigia.stop();
    EXPECT_TRUE(perguntou);
    EXPECT_GT(Tela().UltimaReferenciaGerada, 0) << Recibo() << Mensagens();
    bool aberta = false;
    for (const auto& f : Registros("FechamentoCaixa"))
        if (f.value("aberto", "") == "S" && f.value("usuario_Ref", 0) == demo_.userRef) {
            aberta = true;
            EXPECT_EQ(Dinheiro(f, "valorAbertura"), M("50"));
        }
    EXPECT_TRUE(aberta);
    EXPECT_EQ(Registros("registro").size(), 1u);
}

TEST_F(VendaTest, PagamentosComPartesTrocoESalvarUmRegistro)
{
    Produto("CESTA", 110, 50, "11");
    Tela();
    Item(QStringLiteral("11"));
    Tela().TipoLiberacaoMaster = "DescontoAcrescimoTotal";
    Tela().ExecutarLiberacaoMaster();
    Tela().edtDescontoAcressimoTotal->setText(QStringLiteral("10"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Tela().lblTotal->text(), QStringLiteral("100,00")) << Mensagens();

    // 55,00 is partial and takes 5,00 of the discount; the change label shows what is missing
    Pagar(QStringLiteral("55,00"));
    EXPECT_EQ(Tela().TotalPago, M("55"));
    EXPECT_EQ(Tela().TotalPagoDesconto, M("5"));
    EXPECT_EQ(Tela().lblTroco->text(), QStringLiteral("-45,00"));
    EXPECT_EQ(Recibo().find("Troco R$"), std::string::npos);
    EXPECT_NE(Recibo().find("Dinheiro   R$ 55,00"), std::string::npos) << Recibo();
    // after the first payment no item is accepted
    Item(QStringLiteral("11"));
    EXPECT_TRUE(Mostrou("Finalização já iniciado")) << Mensagens();
    EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency(1));
    Linha()->clear();
    // a cancelled finaliser keeps the partial payment; F3 does nothing while paying
    Linha()->setFocus();
    QTest::keyClick(Linha(), Qt::Key_F, Qt::ShiftModifier);
    QTest::keyClick(Tela().frmRegistroParcelaConsulta->ltbParcela, Qt::Key_Escape);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_EQ(Tela().TotalPago, M("55"));
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);

    // the rest (empty amount) completes with the other 5,00 and saves one record
    Pagar(QString(), 1);
    EXPECT_NE(Recibo().find("Finalizado."), std::string::npos) << Recibo() << Mensagens();
    EXPECT_NE(Recibo().find("PRÓXIMO POR FAVOR"), std::string::npos);
    ASSERT_GT(Tela().UltimaReferenciaGerada, 0);
    EXPECT_EQ(Tela().PainelAtual(), Tela().rtgImprimirDANFE);   // the print question
    const auto parcelas = Registros("registro");
    ASSERT_EQ(parcelas.size(), 2u);
    Currency soma, descontos;
    for (const auto& p : parcelas) {
        soma += Dinheiro(p, "ValorTotal");
        descontos += Dinheiro(p, "Desconto");
    }
    EXPECT_EQ(soma, M("100"));
    EXPECT_EQ(descontos, M("10"));
    const auto itens = Registros("registro_item");
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(Dinheiro(itens[0], "ValorTotal") + Dinheiro(itens[0], "Rateio_Despesa") + Dinheiro(itens[0], "Rateio_Frete"),
              M("100"));
    EXPECT_EQ(Dinheiro(itens[0], "Desconto"), M("10"));
    // ESC answers the print question; the sale is reset
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_EQ(Tela().TotalGeral, Currency());
    EXPECT_EQ(fechou_, 0);
}

TEST_F(VendaTest, TrocoEItensSomamAsParcelasEmCadaVenda)
{
    Produto("A", 12.5, 500, "11");
    Produto("B", 7.33, 500, "22");
    Produto("C", 0.99, 500, "33");
    Tela();
    struct Caso {
        std::vector<const char*> linhas;
        const char* descontoItem;   // on the last line
        const char* acrescimoItem;  // on the last line
        const char* descontoTotal;
        const char* acrescimoTotal;
        std::vector<const char*> pagamentos;
        const char* troco;
    } casos[] = {
        {{"2*11", "3*22"}, "", "", "", "", {"50,00"}, "3,01"},
        {{"11", "22", "33"}, "0,50", "", "3,33", "", {"10,00", ""}, "0,00"},
        {{"3*33", "7*22", "11"}, "", "1,11", "2,00", "0,77", {"", }, "0,00"},
        {{"11", "11", "22"}, "1,00", "", "", "5,55", {"0,01", "13,13", ""}, "0,00"},
    };
    int vendas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(vendas);
        for (const char* l : c.linhas) Item(QString::fromLatin1(l));
        auto ajuste = [&](const char* tipo, qv::venda::TModoAjuste modo, const char* valor) {
            if (!*valor) return;
            const bool item = std::string(tipo) == "DescontoAcrescimoItem";
            (item ? Tela().ModoItem : Tela().ModoTotal) = modo;
            Tela().TipoLiberacaoMaster = tipo;
            Tela().ExecutarLiberacaoMaster();
            (item ? Tela().edtDescontoAcressimoItem : Tela().edtDescontoAcressimoTotal)->setText(QString::fromLatin1(valor));
            Tecla(Qt::Key_Return);
        };
        ajuste("DescontoAcrescimoItem", qv::venda::TModoAjuste::DescontoValor, c.descontoItem);
        ajuste("DescontoAcrescimoItem", qv::venda::TModoAjuste::AcrescimoValor, c.acrescimoItem);
        ajuste("DescontoAcrescimoTotal", qv::venda::TModoAjuste::DescontoValor, c.descontoTotal);
        ajuste("DescontoAcrescimoTotal", qv::venda::TModoAjuste::AcrescimoValor, c.acrescimoTotal);
        const Currency total = Tela().TotalGeral;
        for (const char* p : c.pagamentos) Pagar(QString::fromLatin1(p));
        ASSERT_NE(Recibo().find("Finalizado."), std::string::npos) << Recibo() << Mensagens();
        if (std::string(c.troco) != "0,00") {
            EXPECT_NE(Recibo().find(std::string("Troco R$ ") + c.troco), std::string::npos) << Recibo();
        }
        ++vendas;
        const std::int64_t ref = Tela().UltimaReferenciaGerada;
        Currency parcelas, itens;
        for (const auto& p : Registros("registro"))
            if (p.value("parcela_Ref", p.value("Parcela_Ref", 0LL)) == ref) parcelas += Dinheiro(p, "ValorTotal");
        for (const auto& i : Registros("registro_item"))
            if (i.value("registro_Ref", i.value("Registro_Ref", 0LL)) == ref)
                itens += Dinheiro(i, "ValorTotal") + Dinheiro(i, "Rateio_Despesa") + Dinheiro(i, "Rateio_Frete");
        EXPECT_EQ(parcelas, total) << Recibo();
        EXPECT_EQ(itens, total) << Recibo();
        Tecla(Qt::Key_Escape);   // no printout
        Esperar();
    }
}

TEST_F(VendaTest, RespostaPerdidaOuRecalculoReenviaComFSemDuplicar)
{
    Produto("A", 20, 50, "11");
    Tela();
    // the stand-in stores the sale but the answer never arrives
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropAfterServing;
        f.method = "PUT";
        f.pathContains = "RegistroCompleto";
        servidor_->injectFault(f);
    }
    Item(QStringLiteral("11"));
    Pagar(QString());
    EXPECT_TRUE(Tela().isFinalizado) << Recibo() << Mensagens();
    EXPECT_EQ(Recibo().find("Finalizado."), std::string::npos);
    ASSERT_EQ(Registros("registro").size(), 1u);
    // F8 and new items are refused while the sale waits for its resend
    Tela().lblVendaBase02_4BClick();
    EXPECT_TRUE(Mostrou("Envie a finalização novamente para poder cancelar.")) << Mensagens();
    Linha()->setFocus();
    QTest::keyClick(Linha(), Qt::Key_F, Qt::ShiftModifier);
    EXPECT_NE(Recibo().find("Reenviando..."), std::string::npos);
    EXPECT_NE(Recibo().find("Finalizado."), std::string::npos) << Recibo() << Mensagens();
    EXPECT_EQ(Registros("registro").size(), 1u);   // the key made the stand-in answer the first record
    EXPECT_EQ(Registros("registro_item").size(), 1u);
    Tecla(Qt::Key_Escape);

    // a refusal for a running stock recalculation keeps the sale for "F"
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "PUT";
        f.pathContains = "RegistroCompleto";
        f.status = 400;
        f.body = R"({"error":"Recalculo de estoque em andamento"})";
        servidor_->injectFault(f);
    }
    Esperar();
    Item(QStringLiteral("11"));
    Pagar(QString());
    EXPECT_NE(Recibo().find("Recálculo de estoque em andamento. A venda não foi gravada."), std::string::npos)
        << Recibo() << Mensagens();
    EXPECT_TRUE(Tela().isFinalizado);
    EXPECT_EQ(Registros("registro").size(), 1u);
    Linha()->setFocus();
    QTest::keyClick(Linha(), Qt::Key_F, Qt::ShiftModifier);
    EXPECT_NE(Recibo().find("Finalizado."), std::string::npos) << Recibo() << Mensagens();
    EXPECT_EQ(Registros("registro").size(), 2u);
}

TEST_F(VendaTest, CancelarItemEVendaSalvaPeloSupervisor)
{
    Produto("A", 10, 50, "11");
    Produto("B", 4, 50, "22");
    Tela();
    Tecla(Qt::Key_F8);   // nothing sold yet in this session
    EXPECT_TRUE(Mostrou("Cancelamentos somente são permitidos durante a venda")) << Mensagens();
    Item(QStringLiteral("11"));
    Item(QStringLiteral("22"));
    Tecla(Qt::Key_F7);
    Supervisor();
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgCancelarItem) << Mensagens();
    ASSERT_EQ(Tela().ltbCancelarItem->count(), 2);
    EXPECT_EQ(Tela().ltbCancelarItem->item(0)->text(), QStringLiteral("1)A :  Valor 10,00"));
    Tela().ltbCancelarItem->setCurrentRow(0);
    Tecla(Qt::Key_Return);
    EXPECT_NE(Recibo().find("Item Cancelado : 1)A :  Valor 10,00"), std::string::npos) << Recibo();
    EXPECT_EQ(Tela().lblTotal->text(), QStringLiteral("4,00"));
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);

    // the sale saved, F8 with no items deletes it on the server
    Pagar(QString());
    ASSERT_GT(Tela().UltimaReferenciaGerada, 0) << Mensagens();
    Tecla(Qt::Key_Escape);   // no printout
    ASSERT_EQ(Registros("registro").size(), 1u);
    Tecla(Qt::Key_F8);
    Supervisor();
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgCancelarVenda) << Mensagens();
    Tecla(Qt::Key_Return);
    EXPECT_NE(Recibo().find("Venda CANCELADA"), std::string::npos) << Recibo() << Mensagens();
    const auto r = Registros("registro");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].value("excluido", false) || r[0].value("status", std::string()) == "Excluido") << r[0].dump();

    // a sale in progress is only dropped
    Item(QStringLiteral("22"));
    Tela().TipoLiberacaoMaster = "CancelarVenda";
    Tela().ExecutarLiberacaoMaster();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().TotalGeral, Currency());
    EXPECT_EQ(Registros("registro").size(), 1u);
}

TEST_F(VendaTest, ImpressaoDaVendaReimpressaoEComanda)
{
    const auto a = Produto("A", 10, 50, "11");
    Tela();
    Tela().Impressao->IntervaloInicial = 1;
    Tela().Impressao->IntervaloEspera = 1;
    Tecla(Qt::Key_F10);
    EXPECT_TRUE(Mostrou("Sem a última referencia emitida.")) << Mensagens();

    Item(QStringLiteral("11"));
    Pagar(QString());
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgImprimirDANFE) << Mensagens();
    Linha()->setFocus();
    Teclar(QStringLiteral("9"));   // every key but ENTER and ESC is ignored by the question
    EXPECT_TRUE(Linha()->text().isEmpty());
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    ASSERT_TRUE(EsperarAte([&] { return !impressos_.empty() || !Tela().Impressao->isGerandoRelatorio; }, qv::teste::kLimiteEsperaMs));
    ASSERT_EQ(impressos_.size(), 1u) << Mensagens();
    // the prepared file, fetched under the report number plus 7000000
    EXPECT_EQ(Tela().Impressao->RefRelatorio, 7000029);
    EXPECT_TRUE(impressos_[0].second);
    EXPECT_TRUE(QString::fromStdString(impressos_[0].first).endsWith(QStringLiteral(".fp3"), Qt::CaseInsensitive)) << impressos_[0].first;

    // F10 reaches the reprint on the press and on the release: one printout
    Linha()->setFocus();
    Tecla(Qt::Key_F10);
    ASSERT_TRUE(EsperarAte([&] { return !Tela().Impressao->isGerandoRelatorio; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(impressos_.size(), 2u) << Mensagens();
    EXPECT_FALSE(Tela().Impressao->TimerEsperaProcesso->isActive());

    // a comanda whose open items all have quantity 0 is not found for printing
    Inserir("Comanda", {{"numero_Comanda", 7}, {"produto_Ref", a}, {"descricao_Item", "A"}, {"quantidade", 0},
                        {"status_Item", true}, {"status", "Ativo"}});
    Tecla(Qt::Key_F6);
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgComanda);
    Teclar(QStringLiteral("7"));
    mensagens_->Limpar();
    Tecla(Qt::Key_F11);
    EXPECT_TRUE(Mostrou("Comanda não encontrada.")) << Mensagens();
    EXPECT_FALSE(Tela().Impressao->isGerandoRelatorio);
    // a comanda number that is no number
    Tela().edtComanda->setText(QStringLiteral("7a"));
    mensagens_->Limpar();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrou("Comanda não encontrada.")) << Mensagens();
    EXPECT_EQ(Tela().frmRegistroProduto->Totais().Quantidade, Currency());
}

// The disk fills after the login (the local base may not grow by a page, and no file fetched
// from the server can be written): three sales typed and saved online reach the server, and the
// run gives one notice in all, in the cashier's words (no table of the program's own), saying the
// printout cannot be made until there is room, and no "Erro Resgate"; the later sales add none.
TEST_F(VendaTest, DiscoCheioDepoisDoLoginAVendaChegaAoServidorComUmAvisoSo)
{
    Produto("A", 10, 50, "11");
    Tela();
    Tela().Impressao->IntervaloInicial = 1;
    Tela().Impressao->IntervaloEspera = 1;
    struct GravacaoSemEspaco {
        GravacaoSemEspaco()
        {
            TDmPrincipal::DefinirGravarArquivo([](const std::filesystem::path& destino, std::string_view) {
                throw std::system_error(std::make_error_code(std::errc::no_space_on_device), "cannot write " + destino.string());
            });
        }
        ~GravacaoSemEspaco() { TDmPrincipal::DefinirGravarArquivo(nullptr); }
    } semEspaco;
    base_->Conexao().execute("PRAGMA max_page_count = 1");
    mensagens_->Limpar();
    for (int venda = 1; venda <= 3; ++venda) {
        SCOPED_TRACE(venda);
        const std::size_t antes = Registros("registro").size();
        Item(QStringLiteral("11"));
        Pagar(QString());
        ASSERT_EQ(Tela().PainelAtual(), Tela().rtgImprimirDANFE) << Mensagens();
        EXPECT_GT(Tela().UltimaReferenciaGerada, 0);
        EXPECT_EQ(Registros("registro").size(), antes + 1) << Mensagens();
        Linha()->setFocus();
        Tecla(Qt::Key_Return);   // print it
        ASSERT_TRUE(EsperarAte([&] { return !Tela().Impressao->isGerandoRelatorio; }, qv::teste::kLimiteEsperaMs));
        EXPECT_TRUE(impressos_.empty());
        ASSERT_EQ(mensagens_->Mensagens().size(), 1u) << Mensagens();
        const std::string aviso = mensagens_->Mensagens().back().Texto;
        EXPECT_NE(aviso.find("O disco deste computador está cheio"), std::string::npos) << Mensagens();
        EXPECT_NE(aviso.find("Libere espaço no disco"), std::string::npos) << aviso;
        EXPECT_EQ(aviso.find("TabelaDef"), std::string::npos) << aviso;
        EXPECT_FALSE(Mostrou("Erro Resgate")) << Mensagens();
        EXPECT_FALSE(Mostrou("Erro sincronização")) << Mensagens();
        EXPECT_FALSE(Mostrou("Erro ao atualiza arquivo")) << Mensagens();
    }
    EXPECT_EQ(fechou_, 0);
}

TEST_F(VendaTest, TelaEm1280x720)
{
    Produto("ARROZ TIPO 1 PACOTE 5 KG", 25.9, 50, "11");
    Tela();
    Item(QStringLiteral("2*11"));
    ASSERT_EQ(Tela().lblTotal->text(), QStringLiteral("51,80")) << Mensagens();
    QCoreApplication::sendPostedEvents();   // the layouts the new line asked for
    QApplication::processEvents();
    for (QLineEdit* e : Tela().findChildren<QLineEdit*>()) {
        if (!e->isVisible()) continue;
        EXPECT_GE(e->width(), e->minimumSizeHint().width()) << e->objectName().toStdString();
        EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
    }
    // the receipt, the panels and the entry line do not overlap
    const auto rect = [&](QWidget* w) { return QRect(w->mapTo(&Tela(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(rect(Tela().MemoListaProdutos).intersects(rect(Tela().tbcPaineis)));
    EXPECT_FALSE(rect(Tela().MemoListaProdutos).intersects(rect(Tela().edtVendaEdit)));
    EXPECT_FALSE(rect(Tela().tbcPaineis).intersects(rect(Tela().edtVendaEdit)));
    const QString dir = qEnvironmentVariable("QUORVEL_ARTIFACTS_DIR", QStringLiteral(QUORVEL_ARTIFACTS));
    QDir().mkpath(dir);
    EXPECT_TRUE(Tela().grab().save(dir + QStringLiteral("/tela_venda_varejo.png")));
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(Tela().grab().save(dir + QStringLiteral("/tela_venda_varejo_liberacao.png")));
    // the customer search: the embedded list and its inputs keep their sizes inside the panel
    Tela().MudarParaVenda();
    Tecla(Qt::Key_F9);
    ASSERT_EQ(Tela().PainelAtual(), Tela().lytEmpresaConsulta);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QWidget* lista = Tela().frmEmpresa->lvwListagem;
    EXPECT_TRUE(lista->isVisible());
    EXPECT_GE(lista->height(), 100);
    EXPECT_TRUE(rect(Tela().tbcPaineis).contains(rect(lista))) << lista->geometry().height();
    for (QLineEdit* e : Tela().lytEmpresaConsulta->findChildren<QLineEdit*>()) {
        if (!e->isVisible()) continue;
        EXPECT_GE(e->width(), e->minimumSizeHint().width()) << e->objectName().toStdString();
        EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
    }
    EXPECT_TRUE(Tela().grab().save(dir + QStringLiteral("/tela_venda_varejo_cliente.png")));

    // Hosted in the main window at 1280x720 the screen gets what is left under the window's title
    // and header (about 630 px): both key rows, "F Finalizar" among them, still show whole.
    Tela().MudarParaVenda();
    EXPECT_LE(Tela().minimumSizeHint().height(), 630);
    Tela().resize(1280, 630);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    for (int tecla : {Qt::Key_F3, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11, Qt::Key_F}) {
        TLabelClicavel* t = Tela().Teclas[tecla];
        const QRect r(t->mapTo(&Tela(), QPoint(0, 0)), t->size());
        EXPECT_TRUE(t->isVisible()) << t->text().toStdString();
        EXPECT_LE(r.bottom(), Tela().height() - 1) << t->text().toStdString();
        EXPECT_GE(r.height(), t->minimumSizeHint().height()) << t->text().toStdString();
    }
    EXPECT_TRUE(Tela().grab().save(dir + QStringLiteral("/tela_venda_varejo_hospedada.png")));
}

TEST_F(VendaTest, ImportarPedidoFicaComAPrimeiraParcela)
{
    Produto("A", 30, 50, "11");
    Tela();
    // an order of three installments, stored as a sale of three payments
    Item(QStringLiteral("11"));
    Pagar(QStringLiteral("10"));
    Pagar(QStringLiteral("10"), 1);
    Pagar(QString());
    const std::int32_t pedido = Tela().UltimaReferenciaGerada;
    ASSERT_GT(pedido, 0) << Mensagens();
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(Registros("registro").size(), 3u);
    // A sale paid in cash at the counter is stored settled; an order still to be paid is open.
    for (const auto& r : Registros("registro")) {
        EXPECT_EQ(r.value("executado", ""), "Sim");
        servidor_->records().update(autor_, *qv::server::findTable("registro"), r.value("referencia", 0LL),
                                    {{"executado", "Não"}});
    }

    // numbers that are no order: nothing happens
    Tecla(Qt::Key_F11);
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgPedido);
    Teclar(QStringLiteral("12x"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_EQ(Tela().TotalGeral, Currency());

    Tecla(Qt::Key_F11);
    Teclar(QString::number(pedido));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda) << Mensagens();
    EXPECT_EQ(Tela().TotalGeral, M("30")) << Mensagens();
    EXPECT_TRUE(Tela().isImportacao);
    EXPECT_NE(Recibo().find("Quant : 1 * 30,00 = 30,00"), std::string::npos) << Recibo();
    qv::MemTable& parcelas = Tela().frmRegistroParcela->TabelaParcelas();
    parcelas.checkBrowseMode();
    EXPECT_EQ(parcelas.recordCount(), 1);
    parcelas.first();
    EXPECT_EQ(parcelas.field("NumeroParcela").asInteger(), 1);
    // with an item in the sale no order is imported
    Tecla(Qt::Key_F11);
    EXPECT_TRUE(Mostrou("Não é permitido importar pedido quando tiver venda sendo realizada.")) << Mensagens();
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);

    // an order with an executed installment is refused and the sale stays empty
    Tela().Zerar();
    for (const auto& r : Registros("registro"))
        if (r.value("numeroParcela", 0) == 2)
            servidor_->records().update(autor_, *qv::server::findTable("registro"), r.value("referencia", 0LL),
                                        {{"executado", "Sim"}});
    Tecla(Qt::Key_F11);
    Teclar(QString::number(pedido));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrou("Para importar pedido não podem haver parcelas executadas. Recupere todas as parcelas para "
                        "importar o pedido."))
        << Mensagens();
    EXPECT_EQ(Tela().TotalGeral, Currency());

    // the payment types read failing after the lines and installments were read: no part of the
    // order stays in the sale, and the user is told
    for (const auto& r : Registros("registro"))
        servidor_->records().update(autor_, *qv::server::findTable("registro"), r.value("referencia", 0LL),
                                    {{"executado", "Não"}});
    mensagens_->Limpar();
    servidor_->injectFault(qv::server::Fault::status500("GET", "TipoDocumento", 0));
    Tecla(Qt::Key_F11);
    Teclar(QString::number(pedido));
    Tecla(Qt::Key_Return);
    servidor_->clearFaults();
    EXPECT_TRUE(Mostrou("O pedido não foi importado por inteiro e a venda foi limpa")) << Mensagens();
    EXPECT_FALSE(Tela().isImportacao);
    EXPECT_EQ(Tela().TotalGeral, Currency());
    EXPECT_EQ(Tela().frmRegistroParcela->TabelaParcelas().recordCount(), 0);
    EXPECT_EQ(Recibo().find("Quant :"), std::string::npos) << Recibo();
}

TEST_F(VendaTest, ClientePeloCPF)
{
    std::filesystem::create_directories(TfrmVenda::PastaConfiguracao);
    {
        std::ofstream f(TfrmVenda::PastaConfiguracao / "CONFIGURACAO.INI");
        f << "[Venda]\r\nSOLICITAR CPF=S\r\n";
    }
    Produto("A", 10, 50, "11");
    const auto ativo = Inserir("empresa", {{"razaoSocial", "MARIA DA SILVA"}, {"cpf", "529.982.247-25"}, {"status", "Ativo"},
                                           {"tipo", "Cliente"}});
    Inserir("empresa", {{"razaoSocial", "JOSE INATIVO"}, {"cpf", "111.444.777-35"}, {"status", "Inativo"}, {"tipo", "Cliente"}});
    Tela();
    // the first digit opens the question; ESC skips it for the rest of the sale
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgCPF);
    EXPECT_TRUE(Tela().edtCPF->hasFocus());
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    Item(QStringLiteral("11"));
    EXPECT_EQ(Tela().TotalGeral, M("10")) << Mensagens();
    Tela().Zerar();

    struct Caso {
        const char* cpf;
        const char* nome;
        const char* mensagem;     // expected alert, "" for none
        bool painelFica;
    } casos[] = {
        {"52998224724", "", "CPF inválido! Verifique a digitação.", true},
        {"11144477735", "X", "Empresa Inativa!", true},
        {"", "", "Preencha o CPF para continuar.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cpf);
        Tela().Zerar();
        mensagens_->Limpar();
        Linha()->setFocus();
        Teclar(QStringLiteral("1"));
        ASSERT_EQ(Tela().PainelAtual(), Tela().rtgCPF);
        Teclar(QString::fromLatin1(c.cpf));
        Tela().edtNome->setText(QString::fromLatin1(c.nome));
        Tela().lblInformarCPFConfirmarClick();
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        EXPECT_EQ(Tela().PainelAtual() == Tela().rtgCPF, c.painelFica);
        EXPECT_EQ(Tela().FEmpresaCodigo, 0);
    }
    EXPECT_EQ(Registros("empresa").size(), 2u);   // nobody registered by the refused confirmations

    // a known active customer is found when the CPF input is left (typed digits get the mask)
    Tela().Zerar();
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    Teclar(QStringLiteral("52998224725"));
    EXPECT_EQ(Tela().edtCPF->text(), QStringLiteral("529.982.247-25"));
    Tecla(Qt::Key_Return);   // to the name input, leaving the CPF
    ASSERT_TRUE(EsperarAte([&] { return Tela().FEmpresaCodigo > 0; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_EQ(Tela().FEmpresaCodigo, ativo);
    EXPECT_EQ(Tela().edtNome->text(), QStringLiteral("MARIA DA SILVA"));
    Tecla(Qt::Key_Return);   // confirm
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_EQ(Tela().lblCliente->text(), QStringLiteral("MARIA DA SILVA"));

    // nobody with this CPF: registered with the name and identified
    Tela().Zerar();
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    Teclar(QStringLiteral("39053344705"));
    Tela().edtNome->setText(QStringLiteral("CLIENTE NOVO"));
    Tela().lblInformarCPFConfirmarClick();
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda) << Mensagens();
    EXPECT_GT(Tela().FEmpresaCodigo, 0);
    bool achou = false;
    for (const auto& e : Registros("empresa"))
        if (e.value("razaoSocial", std::string()) == "CLIENTE NOVO") {
            achou = true;
            EXPECT_EQ(e.value("inscEstadual", std::string()), "Não Contribuinte");
            EXPECT_EQ(e.value("tipo", std::string()), "Cliente");
            EXPECT_EQ(e.value("status", std::string()), "Ativo");
        }
    EXPECT_TRUE(achou);
}

namespace {

class VendaClienteTest : public VendaTest {
protected:
    std::int64_t Cliente(const std::string& nome, const std::string& status, std::int64_t tabela = 0)
    {
        return Inserir("empresa", {{"razaoSocial", nome}, {"status", status}, {"tipo", "Cliente"},
                                   {"diaVencimentoFiado", "15"}, {"tabelaProduto_Ref", tabela}});
    }
    void Configurar(const char* linhas)
    {
        std::filesystem::create_directories(TfrmVenda::PastaConfiguracao);
        std::ofstream f(TfrmVenda::PastaConfiguracao / "CONFIGURACAO.INI");
        f << "[Venda]\r\n" << linhas;
    }
    // Selects the customer's row in the search list.
    void Escolher(std::int64_t cliente)
    {
        ASSERT_EQ(Tela().PainelAtual(), Tela().lytEmpresaConsulta) << Mensagens();
        Tela().frmEmpresa->SelecionarItemPorReferencia(static_cast<std::int32_t>(cliente));
        ASSERT_NE(Tela().frmEmpresa->lvwListagem->currentItem(), nullptr);
        ASSERT_TRUE(Tela().frmEmpresa->lvwListagem->hasFocus());
    }
};

} // namespace

TEST_F(VendaClienteTest, F9IdentificaPelaListaERecusaInativos)
{
    const auto inativo = Cliente("JOSE INATIVO", "Inativo");
    const auto ativo = Cliente("MARIA COMPRADORA", "Ativo");
    Tela();
    ASSERT_TRUE(Tela().Teclas[Qt::Key_F9]->isVisible());

    // an inactive customer is refused and the search stays open
    Tecla(Qt::Key_F9);
    Escolher(inativo);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrou("Empresa Inativa!")) << Mensagens();
    EXPECT_EQ(Tela().PainelAtual(), Tela().lytEmpresaConsulta);
    EXPECT_EQ(Tela().FEmpresaCodigo, 0);
    // ESC on the list goes back to the sale; nobody identified
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_EQ(fechou_, 0);   // the ESC of the list never reaches the empty-panel rule
    EXPECT_EQ(Tela().lblCliente->text(), QStringLiteral("(...)"));

    // ENTER on the list: the customer, the header's customer and the credit due day
    Tecla(Qt::Key_F9);
    Escolher(ativo);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda) << Mensagens();
    EXPECT_EQ(Tela().FEmpresaCodigo, ativo);
    EXPECT_EQ(Tela().frmRegistroComplemento->RetornoEmpresaRef(), ativo);
    EXPECT_EQ(Tela().frmRegistroParcela->DiaFiado, "15");
    EXPECT_EQ(Tela().lblCliente->text(), QStringLiteral("MARIA COMPRADORA"));

    // "Selecionar Empresa" identifies without the header's customer and the due day
    Tela().Zerar();
    Esperar();
    Tela().frmRegistroParcela->DiaFiado.clear();
    Tela().frmRegistroComplemento->SetEmpresaRef(0);
    Tela().lblVendaBse03_1BClick();
    Escolher(inativo);
    Tela().lblEmpresaConsultaOKClick();
    EXPECT_EQ(Tela().FEmpresaCodigo, 0);
    Escolher(ativo);
    Tela().lblEmpresaConsultaOKClick();
    EXPECT_EQ(Tela().FEmpresaCodigo, ativo);
    EXPECT_EQ(Tela().lblCliente->text(), QStringLiteral("MARIA COMPRADORA"));
    EXPECT_EQ(Tela().frmRegistroComplemento->RetornoEmpresaRef(), 0);
    EXPECT_TRUE(Tela().frmRegistroParcela->DiaFiado.empty());
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);

    // a finished sale waiting for its resend opens no search
    Tela().isFinalizado = true;
    Tecla(Qt::Key_F9);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
}

TEST_F(VendaClienteTest, PerguntaDeIdentificacaoUmaVezPorVenda)
{
    Configurar("IDENTIFICAR CLIENTE INICIO=S\r\n");
    Produto("A", 10, 50, "11");
    const auto cliente = Cliente("MARIA COMPRADORA", "Ativo");
    std::vector<bool> respostas{false, true};   // popped from the back: Yes first
    int perguntas = 0;
    Tela().ConfirmarIdentificacao = [&] {
        ++perguntas;
        const bool r = respostas.back();
        respostas.pop_back();
        return r;
    };
    // the first key of a sale asks; Yes opens the search; the key is not written
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(Linha()->text().isEmpty());
    EXPECT_FALSE(Tela().Teclas[Qt::Key_F9]->isVisible());
    Escolher(cliente);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Tela().FEmpresaCodigo, cliente) << Mensagens();
    Item(QStringLiteral("11"));
    EXPECT_EQ(Tela().TotalGeral, M("10")) << Mensagens();
    EXPECT_EQ(perguntas, 1);
    // F9 is hidden for the rest of the sale
    Tecla(Qt::Key_F9);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);

    // the next sale asks again (and shows F9 again); No goes on selling, asked once only
    Tela().Zerar();
    Esperar();
    EXPECT_TRUE(Tela().Teclas[Qt::Key_F9]->isVisible());
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    EXPECT_FALSE(Tela().Teclas[Qt::Key_F9]->isVisible());
    Linha()->clear();
    Item(QStringLiteral("11"));
    Item(QStringLiteral("11"));
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(Tela().TotalGeral, M("20")) << Mensagens();
    EXPECT_EQ(Tela().FEmpresaCodigo, 0);
}

TEST_F(VendaClienteTest, CPFPuladoLevaAPerguntaDeIdentificacao)
{
    Configurar("SOLICITAR CPF=S\r\nIDENTIFICAR CLIENTE INICIO=S\r\n");
    Cliente("MARIA COMPRADORA", "Ativo");
    int perguntas = 0;
    Tela().ConfirmarIdentificacao = [&] {
        ++perguntas;
        return true;
    };
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    ASSERT_EQ(Tela().PainelAtual(), Tela().rtgCPF);
    EXPECT_EQ(perguntas, 0);
    Tecla(Qt::Key_Escape);   // the CPF skipped: the identification question comes, Yes opens the search
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(Tela().PainelAtual(), Tela().lytEmpresaConsulta) << Tela().PainelAtual()->objectName().toStdString();
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Tela().PainelAtual(), Tela().tabVenda);
    Linha()->setFocus();
    Teclar(QStringLiteral("1"));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(Linha()->text(), QStringLiteral("1"));
}

TEST_F(VendaClienteTest, ClienteIdentificadoDaAsProximasLinhasOPrecoDaSuaTabela)
{
    const auto p = Produto("ARROZ", 10, 50, "11");
    const auto tabela = Inserir("TabelaProduto", {{"descricao", "Atacado"}, {"tipoTabelaProduto", "Por Produto"}, {"status", "Ativo"}});
    Inserir("TabelaProduto_Item", {{"tabelaProduto_Ref", tabela}, {"produto_Ref", p}, {"venda", 8}, {"status", "Ativo"}});
    const auto atacado = Cliente("MERCADO ATACADO", "Ativo", tabela);
    Tela();
    Item(QStringLiteral("11"));
    ASSERT_EQ(Tela().TotalGeral, M("10")) << Mensagens();
    Tecla(Qt::Key_F9);
    Escolher(atacado);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Tela().FEmpresaCodigo, atacado) << Mensagens();
    Esperar();   // the items tab reads the customer's price table
    Item(QStringLiteral("11"));
    // the line before keeps 10,00; the new one takes 8,00
    EXPECT_EQ(Tela().TotalGeral, M("18")) << Recibo() << Mensagens();
    EXPECT_NE(Recibo().find("Quant : 1 * 8,00 = 8,00"), std::string::npos) << Recibo();
    EXPECT_NE(Recibo().find("Quant : 1 * 10,00 = 10,00"), std::string::npos) << Recibo();

    // a new sale is back on the default table
    Tela().Zerar();
    Esperar();
    Item(QStringLiteral("11"));
    EXPECT_EQ(Tela().TotalGeral, M("10")) << Recibo() << Mensagens();
}
