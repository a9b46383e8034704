// A shop's month's end, done as its user does it on a new shop's registrations and first invoiced
// sale: a sale at the counter in cash, settled as it is saved; the month's receivables on the start
// page; the customer bringing the goods of the invoiced sale back, the return's NF-e issued at the
// sale's prices and naming the sale's NF-e; a supplier's NF-e addressed to another company, refused.
#include "uDiaDaLoja.h"

#include <QCheckBox>
#include <QFileDialog>

#include <QListWidget>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

#include "atomic_file.h"
#include "currency.h"
#include "uComandosLiquidacao.h"
#include "uDmFechamentoCaixa.h"
#include "uFrmAberturaCaixa.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmImportacaoXml.h"
#include "uFrmInicio.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmVenda.h"
#include "uNotaAssinadaTeste.h"

namespace {

// An amount as the start page shows it ("R$ 1.234,56"), read back.
Currency ValorMostrado(const QLabel* l)
{
    std::string t;
    for (char c : l->text().toStdString())
        if ((c >= '0' && c <= '9') || c == '-') t += c;
        else if (c == ',') t += '.';
    return Currency::parse(t);
}

} // namespace

TEST_F(DiaDaLoja, FimDoMes)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(VendaAteNotaEmitida());
    ASSERT_NO_FATAL_FAILURE(VendaNoBalcaoEmDinheiro());
    ASSERT_NO_FATAL_FAILURE(ContasNoInicio());
    ASSERT_NO_FATAL_FAILURE(DevolucaoDaCliente());
    ASSERT_NO_FATAL_FAILURE(CaixaComPagamentosDoMes());
    ASSERT_NO_FATAL_FAILURE(SimplesDaCliente());
    ASSERT_NO_FATAL_FAILURE(NotaDeOutraEmpresa());
}

// "Configurações" → "Formas de Pagamento": "Dinheiro", NF-e means "01". Where the menu has the
// counter checkout, "Venda Varejo": the coffee's bar code, "F Finalizar", "Dinheiro", ENTER, no
// receipt: the money is in the till, so the sale is stored executed, nothing left to receive.
void DiaDaLoja::VendaNoBalcaoEmDinheiro()
{
    SCOPED_TRACE("Venda no balcão em dinheiro");
    NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
        Inserir(forma);
        DigitarTab(forma->edtDescricao, "Dinheiro");
        Escolher(forma->cbxCreditoDebito, QStringLiteral("Crédito"));
        Escolher(forma->cbxformaPgtoNFe, QStringLiteral("01"));
        Gravar(forma);
    });
    bool cadastrada = false;
    for (const auto& f : Linhas("TipoDocumento")) cadastrada = cadastrada || (Texto(f, "descricao") == "Dinheiro" && Texto(f, "forma_Pgto_NFe") == "01");
    ASSERT_TRUE(cadastrada) << mensagens();

    QFrame* entrada = frmPrincipal->Item(QStringLiteral("btnVendaVarejo"));
    ASSERT_NE(entrada, nullptr);
    if (entrada->isHidden()) return;   // an edition without the counter checkout
    std::set<std::string> antes;
    for (const auto& r : Linhas("registro")) antes.insert(Texto(r, "referencia"));
    auto* pdv = AbrirMenu<TfrmVenda>("btnVendaVarejo");
    ASSERT_NE(pdv, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !pdv->frmRegistroProduto->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
    Digitar(pdv->edtVendaEdit, QStringLiteral("7896006716112"));
    QTest::keyClick(pdv->edtVendaEdit, Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([&] { return pdv->lblTotal->text() == QStringLiteral("27,90"); }, kLimite))
        << pdv->lblTotal->text().toStdString() << " " << mensagens();
    Clicar(pdv->Teclas.at(Qt::Key_F));
    QListWidget* formas = pdv->frmRegistroParcelaConsulta->ltbParcela;
    ASSERT_TRUE(EsperarAte([&] { return formas->hasFocus(); }, kLimite));
    int dinheiro = -1;
    for (int i = 0; i < formas->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(formas->itemWidget(formas->item(i))); l && l->text() == QStringLiteral("Dinheiro")) dinheiro = i;
    ASSERT_GE(dinheiro, 0) << formas->count();
    // No session is open at this till: the cash is not taken until one is. Declined, the sale
    // waits, nothing stored; accepted, the session opens with its change fund and the sale ends.
    gravador->Limpar();
    QTest::keyClick(formas, Qt::Key_Home);
    for (int i = 0; i < dinheiro; ++i) QTest::keyClick(formas, Qt::Key_Down);
    QTest::keyClick(formas, Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->tabVenda && !TLoading::Mostrado(); }, kLimite));
    EXPECT_NE(mensagens().find("Deseja abrir o caixa agora?"), std::string::npos) << mensagens();
    EXPECT_NE(mensagens().find("Abra o caixa"), std::string::npos) << mensagens();
    for (const auto& r : Linhas("registro")) EXPECT_TRUE(antes.count(Texto(r, "referencia"))) << r.dump();
    EXPECT_TRUE(Linhas("FechamentoCaixa").empty());
    Clicar(pdv->Teclas.at(Qt::Key_F));
    ASSERT_TRUE(EsperarAte([&] { return formas->hasFocus(); }, kLimite));
    QTest::keyClick(formas, Qt::Key_Home);
    for (int i = 0; i < dinheiro; ++i) QTest::keyClick(formas, Qt::Key_Down);
    gravador->Responder(mrSim);
    const bool abriu = NaJanela<TfrmAberturaCaixa>([&] { QTest::keyClick(formas, Qt::Key_Return); }, [&](TfrmAberturaCaixa* d) {
        Digitar(d->edtValorAbertura, QStringLiteral("100,00"));
        QTest::keyClick(d->edtValorAbertura, Qt::Key_Return);
    });
    ASSERT_TRUE(abriu) << mensagens();
    Ativar(frmPrincipal);   // the dialog closed: the user is back at the counter's window
    ASSERT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->rtgImprimirDANFE && !TLoading::Mostrado(); }, kLimite))
        << pdv->TextoRecibo() << " " << mensagens();
    const auto sessoes = Linhas("FechamentoCaixa");
    ASSERT_EQ(sessoes.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(sessoes[0], "aberto"), "S");
    EXPECT_EQ(Currency::parse(Texto(sessoes[0], "valorAbertura")), Currency::parse("100"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(EsperarAte([&] { return pdv->PainelAtual() == pdv->tabVenda; }, kLimite));
    std::vector<nlohmann::json> novas;
    for (const auto& r : Linhas("registro"))
        if (!antes.count(Texto(r, "referencia"))) novas.push_back(r);
    ASSERT_EQ(novas.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(novas[0], "tipoDocumento_Desc"), "Dinheiro");
    EXPECT_EQ(Currency::parse(Texto(novas[0], "valorTotal")), Currency::parse("27.90"));
    EXPECT_EQ(Texto(novas[0], "executado"), "Sim") << novas[0].dump();
}

// "Início" → "DashBoard" → "Mês Atual": the cash sale is among the month's receivables but not
// among the open ones (what it adds to the first it does not add to the second: 27,90 where the
// counter checkout sold it, nothing elsewhere); both balances are receivable less payable, under
// their captions as written.
void DiaDaLoja::ContasNoInicio()
{
    SCOPED_TRACE("Contas no Início");
    auto* inicio = AbrirMenu<TfrmInicio>("btnMenuInicio");
    ASSERT_NE(inicio, nullptr);
    // the month of the day's sales (the server dated them), whatever the clock says meanwhile
    std::string hoje;
    for (const auto& r : Linhas("registro"))
        for (const char* campo : {"dataCadastro", "data"})
            if (hoje.empty()) hoje = Texto(r, campo).substr(0, 10);
    const QDate dia = QDate::fromString(QString::fromStdString(hoje), Qt::ISODate);
    ASSERT_TRUE(dia.isValid()) << hoje << " " << Linhas("registro").at(0).dump();
    inicio->Hoje = [dia] { return dia; };
    Clicar(inicio->btnDashBoard);
    gravador->Limpar();
    Clicar(inicio->rbMesAtual);
    ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite)) << mensagens();
    QFrame* balcao = frmPrincipal->Item(QStringLiteral("btnVendaVarejo"));
    const Currency recebido = balcao && !balcao->isHidden() ? Currency::parse("27.90") : Currency();
    const Currency receber = ValorMostrado(inicio->lblTotalContaReceber), aberto = ValorMostrado(inicio->lblTotalContaReceberAberto);
    EXPECT_EQ(receber - aberto, recebido) << inicio->lblTotalContaReceber->text().toStdString() << " / "
                                          << inicio->lblTotalContaReceberAberto->text().toStdString();
    EXPECT_EQ(ValorMostrado(inicio->lblTotalSaldoAberto), aberto - ValorMostrado(inicio->lblTotalContaPagarAberto));
    EXPECT_EQ(ValorMostrado(inicio->lblTotalSaldo), receber - ValorMostrado(inicio->lblTotalContaPagar));
    std::set<std::string> legendas;
    for (QLabel* l : frmPrincipal->findChildren<QLabel*>())   // the page's layout is hosted in the main window
        if (l->text().startsWith(QStringLiteral("Saldo ="))) legendas.insert(l->text().toStdString());
    EXPECT_EQ(legendas, (std::set<std::string>{"Saldo = Total a Pagar - Total a Receber em Aberto (Vencimento no período)",
                                               "Saldo = Total a Pagar - Total a Receber (Vencimento no período)"}));
}

// The customer brings back the coffee of her invoiced sale. "Configurações" → "CFOP": the
// returns of a sale in the state and from another (1.202, 2.202), as the official table names
// them. "Registros" → "Inserir" → "Nova Devolução (Entrada)": the customer, the coffee by its bar
// code at the price it was sold for (27,90, not its cost 18,50), saved. Its row, "Emitir Nota
// Fiscal", the sale's NF-e picked in "Nota Fiscal Referenciada", "Emitir NF": authorised, a
// return (finNFe 4) of CFOP 1202 at 27,90 naming the sale's key.
void DiaDaLoja::DevolucaoDaCliente()
{
    SCOPED_TRACE("Devolução da cliente");
    const auto vendida = Linhas("notafiscal");
    ASSERT_EQ(vendida.size(), 1u);
    const std::string chaveVenda = Texto(vendida[0], "chave");
    ASSERT_EQ(chaveVenda.size(), 44u);
    for (const char* codigo : {"1202", "2202"}) {
        SCOPED_TRACE(codigo);
        gravador->Limpar();
        ASSERT_NO_FATAL_FAILURE(NovoCfop(codigo));
        const std::string pontuado = std::string(1, codigo[0]) + "." + (codigo + 1) + "-1";
        bool achou = false;
        for (const auto& c : Linhas("cfop"))
            if (Texto(c, "codigo") == pontuado) {
                achou = true;
                EXPECT_EQ(Texto(c, "descricao"), "Devolução de venda de mercadoria adquirida ou recebida de terceiros");
            }
        EXPECT_TRUE(achou) << mensagens();
    }

    // The goods come in again: the rule's PIS and COFINS of an entry that gives no credit (70).
    NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
        ClicarLinha(regra->lvwListagem, QStringLiteral("Revenda"));
        Clicar(regra->lblbtnAlterar);
        ASSERT_TRUE(EsperarAte([&] { return regra->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        DigitarTab(regra->Entrada("edtCst_Pis_Ent"), "70");
        DigitarTab(regra->Entrada("edtCst_Cofins_Ent"), "70");
        Gravar(regra);
    });
    EXPECT_EQ(Texto(Linhas("tributacao").at(0), "cst_Pis_Ent"), "70") << mensagens();

    std::set<std::string> antes;
    for (const auto& r : Linhas("registro")) antes.insert(Texto(r, "referencia"));
    TfrmRegistroCompleto* registros = nullptr;
    TfrmRegistroProduto* itens = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovaDevolucaoAteItens("lblrtgNovaDevolEntrada", QStringLiteral("MARIA DA SILVA"), registros, itens));
    Digitar(itens->edtProduto, QStringLiteral("7896006716112"));
    Tab();
    ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
    QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
    EXPECT_EQ(itens->edtValorUnitario->text(), QStringLiteral("27,90")) << mensagens();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("27,90")) << mensagens();
    TfrmRegistroNotaFiscal* nota = nullptr;
    ASSERT_NO_FATAL_FAILURE(DevolucaoGravadaAteANota(antes, QStringLiteral("MARIA DA SILVA"), registros, nota));
    EXPECT_EQ(mensagens().find("não existe na base de dados"), std::string::npos) << mensagens();
    EXPECT_TRUE(nota->cbxCfopDescricao->currentText().startsWith(QStringLiteral("1.202"))) << nota->cbxCfopDescricao->currentText().toStdString();
    EXPECT_EQ(nota->edtNotaFiscalReferenciada->text().toStdString(), Texto(vendida[0], "numero")) << mensagens();
    EXPECT_EQ(nota->lblTValorTotal->text(), QStringLiteral("27,90")) << mensagens();

    const std::string xml = EmitirAteAutorizada(nota);
    ASSERT_FALSE(xml.empty()) << mensagens();
    EXPECT_EQ(TagXml(xml, "refNFe"), chaveVenda) << xml;
    EXPECT_EQ(TagXml(xml, "finNFe"), "4") << xml;
    EXPECT_EQ(TagXml(xml, "tpNF"), "0") << xml;
    EXPECT_EQ(TagXml(xml, "CFOP"), "1202") << xml;
    EXPECT_EQ(TagXml(xml, "vUnCom"), "27.9000000000") << xml;
    EXPECT_EQ(TagXml(xml, "vNF"), "27.90") << xml;
    EXPECT_EQ(TagXml(xml, "tPag"), "90") << xml;   // the return pays nothing
    EXPECT_EQ(xml.find("<cobr>"), std::string::npos) << xml;
}

// "Controle de Caixa": the drawer opened with 100,00 (the counter checkout's own session is the
// screen's when its till has no number). "Registros": the invoiced sale's first slip received in
// "Dinheiro" through "Executar Pgto" → "Executar"; "Atualizar Valores" shows it received, the
// balance what is in the drawer. Closed; the next session takes the sale's second slip. Each
// session read again keeps its own. (The customer's return moves no money from the records
// screen: its instalment's payment is closed to it.)
void DiaDaLoja::CaixaComPagamentosDoMes()
{
    SCOPED_TRACE("Caixa com pagamentos");
    std::vector<std::int64_t> boletos;
    Currency parcela;   // what each slip of the invoiced sale comes to
    for (const auto& r : Linhas("registro")) {
        const std::int64_t ref = std::stoll(Texto(r, "referencia"));
        if (Texto(r, "tipoRegistro") == "C" && Texto(r, "executado") != "Sim" && Texto(r, "tipoDocumento_Desc") == "Boleto") {
            boletos.push_back(ref);
            parcela = Currency::parse(Texto(r, "valorTotal"));
        }
    }
    std::sort(boletos.begin(), boletos.end());
    ASSERT_EQ(boletos.size(), 2u);
    ASSERT_GT(parcela, Currency());

    auto* caixa = AbrirMenu<TfrmFechamentoCaixa>("btnMenuCaixa");
    ASSERT_NE(caixa, nullptr);
    // The counter's session counted the cash sale already where it is the one the screen shows.
    const bool doBalcao = caixa->lblCaixa->text() == QStringLiteral("CAIXA ABERTO");
    auto abrir = [&](const char* fundo) {
        const bool perguntou = NaJanela<TfrmAberturaCaixa>([&] { Clicar(caixa->btnAbrirCaixa.lbl); }, [&](TfrmAberturaCaixa* d) {
            Digitar(d->edtValorAbertura, QString::fromLatin1(fundo));
            QTest::keyClick(d->edtValorAbertura, Qt::Key_Return);
        });
        ASSERT_TRUE(perguntou) << mensagens();
        ASSERT_TRUE(EsperarAte([&] { return caixa->lblCaixa->text() == QStringLiteral("CAIXA ABERTO") && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
    };
    if (!doBalcao) {
        ASSERT_NO_FATAL_FAILURE(abrir("100,00"));
    }
    // "Executar Pgto" on the row, the form "Dinheiro", "Executar".
    auto pagar = [&](std::int64_t ref) {
        SCOPED_TRACE(ref);
        auto* registros = RegistrosNaLinha(ref);
        ASSERT_NE(registros, nullptr);
        gravador->Limpar();
        Clicar(registros->lblbtnExecutarPgto);
        TLiquidacaoRegistro& liquidacao = TLiquidacaoRegistro::De(*registros);
        ASSERT_TRUE(EsperarAte([&] { return liquidacao.rtgExecucaoPagamento->isVisible() && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
        Escolher(liquidacao.cbxExecucaoPagTipoDocumento_Desc, QStringLiteral("Dinheiro"));
        Clicar(liquidacao.lblbtnExecucaoPagamentoOK);
        ASSERT_TRUE(EsperarAte([&] { return !liquidacao.rtgExecucaoPagamento->isVisible() && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
        const auto paga = servidor->records().get(demo.companyRef, *qv::server::findTable("registro"), ref);
        ASSERT_TRUE(paga.has_value());
        EXPECT_EQ(Texto(*paga, "executado"), "Sim") << mensagens();
    };
    ASSERT_NO_FATAL_FAILURE(pagar(boletos[0]));
    caixa = AbrirMenu<TfrmFechamentoCaixa>("btnMenuCaixa");
    ASSERT_NE(caixa, nullptr);
    Clicar(caixa->btnAtualizarValores.lbl);
    ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
    const Currency recebido = parcela + (doBalcao ? Currency::parse("27.90") : Currency());
    EXPECT_EQ(ValorMostrado(caixa->lblRecebido), recebido) << caixa->lblRecebido->text().toStdString();
    EXPECT_EQ(ValorMostrado(caixa->lblPago), Currency()) << caixa->lblPago->text().toStdString();
    EXPECT_EQ(ValorMostrado(caixa->lblTotal), Currency::parse("100") + recebido) << caixa->lblTotal->text().toStdString();
    std::int64_t primeira = 0;
    for (const auto& sessao : Linhas("FechamentoCaixa"))
        if (Texto(sessao, "aberto") == "S") primeira = std::max<std::int64_t>(primeira, std::stoll(Texto(sessao, "referencia")));
    ASSERT_GT(primeira, 0);
    gravador->Limpar();
    gravador->Responder(mrSim);   // "Deseja realmente fechar o caixa?"
    gravador->Responder(mrNao);   // "Deseja imprimir o fechamento de caixa?"
    Clicar(caixa->btnFecharCaixa.lbl);
    ASSERT_TRUE(EsperarAte([&] { return caixa->lblCaixa->text() == QStringLiteral("CAIXA FECHADO") && !TLoading::Mostrado(); }, kLimite))
        << mensagens();

    // The next session: the second slip paid in cash is its own.
    ASSERT_NO_FATAL_FAILURE(abrir("50,00"));
    ASSERT_NO_FATAL_FAILURE(pagar(boletos[1]));
    caixa = AbrirMenu<TfrmFechamentoCaixa>("btnMenuCaixa");
    ASSERT_NE(caixa, nullptr);
    Clicar(caixa->btnAtualizarValores.lbl);
    ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite));
    EXPECT_EQ(ValorMostrado(caixa->lblRecebido), parcela) << caixa->lblRecebido->text().toStdString();
    EXPECT_EQ(ValorMostrado(caixa->lblPago), Currency()) << caixa->lblPago->text().toStdString();
    EXPECT_EQ(ValorMostrado(caixa->lblTotal), Currency::parse("50") + parcela) << caixa->lblTotal->text().toStdString();

    // Both sessions as the program reads them: the closed one as it was closed.
    TDmFechamentoCaixa leitura;
    ASSERT_TRUE(leitura.Buscar("usuario=" + std::to_string(demo.userRef))) << mensagens();
    std::map<std::int64_t, std::pair<Currency, Currency>> sessoes;
    qv::MemTable& t = leitura.Tabela();
    for (t.first(); !t.eof(); t.next()) {
        auto& [r, p] = sessoes[t.field("Referencia").asInteger()];
        const std::string tipo = t.field("TipoRegistro").asString();
        if (tipo == "C") r += t.field("TotalTipo").asCurrency();
        if (tipo == "D") p += t.field("TotalTipo").asCurrency();
    }
    EXPECT_EQ(sessoes[primeira].first, recebido);
    EXPECT_EQ(sessoes[primeira].second, Currency());
    std::int64_t segunda = 0;
    for (const auto& [ref, totais] : sessoes) segunda = std::max(segunda, ref);
    ASSERT_GT(segunda, primeira);
    EXPECT_EQ(sessoes[segunda].first, parcela);
    EXPECT_EQ(sessoes[segunda].second, Currency());
}

// "Empresas": the customer opened, "Alterar", "Simples Nacional" ticked, "Gravar": stored "S";
// opened again the box shows it ticked; another customer, registered without it, unticked.
void DiaDaLoja::SimplesDaCliente()
{
    SCOPED_TRACE("Simples da cliente");
    ASSERT_NO_FATAL_FAILURE(NovoCliente("JOSE PEREIRA", "111.444.777-35", "01310100", "30"));
    auto simples = [&](const char* nome) {
        for (const auto& e : Linhas("empresa"))
            if (Texto(e, "razaoSocial") == nome) return Texto(e, "simples");
        return std::string("sem cadastro");
    };
    EXPECT_EQ(simples("JOSE PEREIRA"), "N");
    auto abrir = [&](const char* nome) -> TfrmEmpresa* {
        auto* empresas = AbrirMenu<TfrmEmpresa>("btnMenuEmpresas");
        if (!empresas) return nullptr;
        EXPECT_TRUE(EsperarAte([&] { return empresas->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
        ClicarLinha(empresas->lvwListagem, QString::fromUtf8(nome));
        Clicar(empresas->lblbtnAlterar);
        EXPECT_TRUE(EsperarAte([&] { return empresas->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        MostrarAbasDe(empresas->ckbSimples);
        return empresas;
    };
    TfrmEmpresa* empresas = abrir("MARIA DA SILVA");
    ASSERT_NE(empresas, nullptr);
    EXPECT_FALSE(empresas->ckbSimples->isChecked());
    // a click on the box's square
    QCheckBox* caixa = empresas->ckbSimples;
    ASSERT_TRUE(caixa->isVisible() && caixa->isEnabled());
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(caixa->height() / 2, caixa->height() / 2));
    ASSERT_TRUE(caixa->isChecked());
    Gravar(empresas);
    EXPECT_EQ(simples("MARIA DA SILVA"), "S") << mensagens();
    empresas = abrir("MARIA DA SILVA");
    ASSERT_NE(empresas, nullptr);
    EXPECT_TRUE(empresas->ckbSimples->isChecked());
    Gravar(empresas);   // saved again as it shows: still "S"
    EXPECT_EQ(simples("MARIA DA SILVA"), "S") << mensagens();
    empresas = abrir("JOSE PEREIRA");
    ASSERT_NE(empresas, nullptr);
    EXPECT_FALSE(empresas->ckbSimples->isChecked()) << "the box kept the last record's state";
    Gravar(empresas);
    EXPECT_EQ(simples("JOSE PEREIRA"), "N") << mensagens();
}

// "Nota Fiscal" → "Importar Xml Entrada": a supplier's NF-e whose recipient is another company
// (99.888.777/0001-66), signed and authorised, picked by its name in the file dialog; then a copy
// of it whose recipient was edited to the shop after signing. Each refused with what is wrong,
// even to a "Sim" queued for a question: nothing is shown to import and nothing is stored.
void DiaDaLoja::NotaDeOutraEmpresa()
{
    SCOPED_TRACE("Nota de outra empresa");
    const std::string original = teste::ArquivoNFeAutorizada(
        std::string(QUORVEL_RAIZ) + "/apps/tests/dados/nfe_fornecedor_outra_empresa.xml", lugares.root() / "notas",
        "nfe_fornecedor_outra_empresa.xml");
    const std::string editada = (lugares.root() / "notas" / "nfe_para_a_loja.xml").string();
    {
        std::string xml = qv::readWholeFile(original);
        xml.replace(xml.find("<CNPJ>99888777000166"), 20, "<CNPJ>11222333000181");
        qv::writeFileAtomically(editada, xml);
    }
    const std::size_t registrosAntes = Linhas("registro").size();
    for (const auto& [arquivo, recusa] : {std::pair<std::string, std::string>{original,
                                              "O destinatário da NF (99.888.777/0001-66) não é a empresa atual. Importe a nota "
                                              "na empresa a que ela se destina."},
                                          {editada, "não confere: o XML foi alterado depois de assinado"}}) {
        gravador->Limpar();
        gravador->Responder(mrSim);
        ASSERT_NO_FATAL_FAILURE(ImportarXmlPeloMenu(arquivo, [&](TFrmImportacaoXml* tela) {
            ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado() && mensagens().find(recusa) != std::string::npos; }, kLimite))
                << mensagens();
            EXPECT_TRUE(tela->ListaImportacaoXmlFrame.empty());
            EXPECT_FALSE(tela->tabPrincipal->isTabVisible(1));
        }));
        EXPECT_EQ(mensagens().find("Deseja importar"), std::string::npos) << mensagens();
        gravador->Limpar();
        EXPECT_EQ(Linhas("registro").size(), registrosAntes);
    }
}
