// The real save of "Gravar" in the point of sale: online, offline with its queue row, the lost
// answer (one record whatever follows), the refusals that keep the sale, the sender delivering
// the offline sales once the server is back, and the order printed after each save.
#include "uGravacaoPDVTeste.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "uBaseLocal.h"
#include "uDmGerarRelatorio.h"
#include "uEnviadorFilaOffline.h"
#include "uImpressaoVenda.h"
#include "uServidorStatus.h"
#include "uOfflineTipos.h"
#include "uVendaOffline.h"
#include "uVendaPDV.h"
#include "venda_exemplo.h"
#include "limite_espera.h"

namespace {

std::string textoDoPdf(const std::string& pdf)
{
    std::string r;
    const std::string cmd = "pdftotext -layout '" + pdf + "' -";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.append(buf, n);
        pclose(p);
    }
    return r;
}

} // namespace

TEST_F(GravacaoPDV, OnlineGravaNoServidorImprimeOPedidoEZera)
{
    const auto cliente = Cliente("Cliente Online");
    Produto("ARROZ 5KG", 20.00, "7801");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    const std::string chave = v.ChaveVenda();
    ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7801", 2}}));
    const std::int64_t filaAntes = LinhasNaFila();
    Tecla(Qt::Key_F2);
    // Saved on the server, once, and nothing kept locally.
    const auto vendas = VendasNoServidor(cliente);
    ASSERT_EQ(vendas.size(), 1u) << Mensagens();
    EXPECT_EQ(LinhasNaFila(), filaAntes);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_NE(v.ChaveVenda(), chave);
    EXPECT_FALSE(v.rtgFinalizacao->isVisible());
    // The order of that record, with the built-in order report as a prepared file (7,000,028).
    ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, qv::teste::kLimiteEsperaMs));
    ASSERT_EQ(impressos_.size(), 1u) << Mensagens();
    EXPECT_TRUE(impressos_[0].preparado);
    EXPECT_EQ(v.Impressao->RefRelatorio, 7000028);
    const auto itens = ItensNoServidor(vendas.begin()->first);
    ASSERT_EQ(itens.size(), 1u) << nlohmann::json(itens).dump();
    EXPECT_DOUBLE_EQ(itens[0].value("quantidade", 0.0), 2.0);
}

TEST_F(GravacaoPDV, RecusaDoServidorMantemAVendaSemNadaLocal)
{
    const auto cliente = Cliente("Cliente Recusado");
    Produto("FEIJAO", 9.00, "7802");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    const std::string chave = v.ChaveVenda();
    ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7802", 1}}));
    const std::int64_t filaAntes = LinhasNaFila();
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Answer;
    f.status = 400;
    f.body = R"({"error":"Recusado pelo servidor"})";
    f.method = "PUT";
    f.pathContains = "RegistroCompleto";
    servidor_->injectFault(f);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(VendasNoServidor(cliente).empty());
    EXPECT_EQ(LinhasNaFila(), filaAntes);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.ChaveVenda(), chave);
    EXPECT_TRUE(impressos_.empty());
    EXPECT_FALSE(v.isGerandoRelatorio());
}

// The answer of the online save is lost after the server stored the sale; whatever follows (a
// second F2 with the server up, or the server gone and the sale kept offline, then delivered
// by the sender), the server holds one record.
TEST_F(GravacaoPDV, RespostaPerdidaNuncaDuplicaAVenda)
{
    const auto clienteF2 = Cliente("Cliente Segundo F2");
    const auto clienteFila = Cliente("Cliente Pela Fila");
    Produto("OLEO", 7.50, "7803");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    InstalarEnviadorFilaOffline();
    // The cached answer of the check lasts through the save: only the question after the failed
    // save reaches the server.
    DefinirParametrosPing(600, 10, qv::teste::kLimiteEsperaMs);   // a loaded machine answers late, not never
    auto perderResposta = [&] {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropAfterServing;
        f.method = "PUT";
        f.pathContains = "RegistroCompleto";
        servidor_->injectFault(f);
    };

    {
        SCOPED_TRACE("second F2 with the server up");
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteF2, {{"7803", 1}}));
        const std::string chave = v.ChaveVenda();
        ASSERT_TRUE(VerificarServidorAtual());
        perderResposta();
        Tecla(Qt::Key_F2);
        EXPECT_EQ(VendasNoServidor(clienteF2).size(), 1u);   // stored, but the screen never heard it
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela) << Mensagens();
        EXPECT_EQ(v.ChaveVenda(), chave);
        EXPECT_EQ(LinhasNaFila(), 0);
        Tecla(Qt::Key_F2);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(VendasNoServidor(clienteF2).size(), 1u);
    }
    {
        SCOPED_TRACE("server gone, sale kept offline, then sent");
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, clienteFila, {{"7803", 3}}));
        ASSERT_TRUE(VerificarServidorAtual());
        perderResposta();
        qv::server::Fault ping;
        ping.kind = qv::server::Fault::Kind::DropConnection;
        ping.pathContains = "PingOffline";
        ping.times = 0;
        servidor_->injectFault(ping);
        Tecla(Qt::Key_F2);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(VendasNoServidor(clienteFila).size(), 1u);
        EXPECT_EQ(LinhasNaFila(), 1);
        ServidorDeVolta();
        DefinirParametrosPing(1, 10, qv::teste::kLimiteEsperaMs);
        Janela()->TimerServidorTimer();
        ASSERT_TRUE(EsperarAte([&] { return Contar("SELECT COUNT(*) FROM OfflineSyncQueue WHERE status = 'Sincronizado'") == 1; }, qv::teste::kLimiteEsperaMs));
        EXPECT_EQ(VendasNoServidor(clienteFila).size(), 1u);
    }
}

// The server stopped and the program started again (offline login): three sales through the wizard (one to a customer registered offline),
// each stored whole with one queue row and printed from the local base; the server back, its
// status timer starts the sender and the server holds each sale once, equal to the local copy.
TEST_F(GravacaoPDV, ServidorParadoTresVendasOfflineEntreguesUmaVezCada)
{
    const auto clienteA = Cliente("Cliente Alfa");
    const auto clienteB = Cliente("Cliente Beta");
    Produto("CAFE 500G", 12.34, "7811");
    Produto("ACUCAR 1KG", 4.99, "7812");
    Forma("Dinheiro");
    // The first load online; then the program starts again without the server.
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(ReiniciarOffline());
    ASSERT_NE(GetBaseLocal(), nullptr);
    EXPECT_EQ(GetConfig()->RefCliente, demo_.companyRef);
    InstalarEnviadorFilaOffline();
    GetConfig()->VisualizarPedidoPdf = true;   // the local order as a document (read back below)

    struct Caso {
        std::int64_t cliente;
        std::vector<std::pair<std::string, double>> itens;
        const char* total;
    };
    // A customer registered while the server does not answer (a local key until it is sent).
    const std::int64_t clienteLocal = ClienteNaFila("Cliente Gama Offline", demo_.companyRef);
    ASSERT_GT(clienteLocal, 0) << Mensagens();
    std::vector<Caso> casos = {{clienteA, {{"7811", 1}}, "12.34"},
                               {clienteB, {{"7811", 2}, {"7812", 3}}, "39.65"},
                               {clienteLocal, {{"7812", 1}}, "4.99"}};
    std::vector<std::string> chaves;
    for (const Caso& c : casos) {
        TfrmPDV& v = NovaVenda();
        PrepararImpressao(v);
        const std::int64_t fila = LinhasNaFila();
        chaves.push_back(v.ChaveVenda());
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, c.cliente, c.itens));
        EXPECT_EQ(v.TotalVenda(), Currency::parse(c.total));
        abertos_.clear();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        EXPECT_EQ(LinhasNaFila(), fila + 1);
        ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, qv::teste::kLimiteEsperaMs));
        ASSERT_EQ(abertos_.size(), 1u) << Mensagens();
        const std::string texto = textoDoPdf(abertos_[0]);
        std::string totalTexto = c.total;
        totalTexto[totalTexto.find('.')] = ',';
        EXPECT_NE(texto.find(totalTexto), std::string::npos) << texto;
    }
    // The queued packages: the sale's key, no server reference at any level, the store's own
    // local key apart from the screen's local reference.
    {
        std::set<std::string> naFila;
        auto st = Local().prepare("SELECT payload FROM OfflineSyncQueue ORDER BY idlocal");
        while (st.step()) {
            const TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(st.columnText(0));
            EXPECT_NE(p.IdLocal, std::to_string(p.ReferenciaLocal));
            EXPECT_EQ(p.ReferenciaServidor, 0);
            const auto r = qv::registro::RegistroCompletoDeJson(p.RegistroCompletoJson);
            naFila.insert(r->ChaveVenda);
            EXPECT_EQ(r->Referencia, 0);
            EXPECT_EQ(r->BaseDadosCliente, demo_.companyRef);
            for (std::size_t k = 0; k < r->ListaRegistro->Count(); ++k) {
                const TClassRegistro& parcela = *(*r->ListaRegistro)[k];
                EXPECT_EQ(parcela.Referencia, 0);
                EXPECT_EQ(parcela.Parcela_Ref, 0);
                EXPECT_EQ(parcela.NotaFiscal_Ref, 0);
                EXPECT_EQ(parcela.BaseDadosCliente, demo_.companyRef);
            }
            for (std::size_t k = 0; k < r->ListaRegistroItem->Count(); ++k) {
                EXPECT_EQ((*r->ListaRegistroItem)[k]->Referencia, 0);
                EXPECT_EQ((*r->ListaRegistroItem)[k]->Registro_Ref, 0);
            }
        }
        EXPECT_EQ(naFila, std::set<std::string>(chaves.begin(), chaves.end()));
    }
    EXPECT_TRUE(VendasNoServidor(clienteA).empty());

    ServidorDeVolta();
    Janela()->TimerServidorTimer();
    ASSERT_TRUE(EsperarAte([&] { return Contar("SELECT COUNT(*) FROM OfflineSyncQueue WHERE status <> 'Sincronizado'") == 0; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The offline customer reached the server first; its sale names the server's key.
    std::int64_t clienteServidor = 0;
    for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("empresa"), {})) {
        const auto j = nlohmann::json::parse(linha);
        if (j.value("razaoSocial", "") == "Cliente Gama Offline") clienteServidor = j.value("referencia", std::int64_t(0));
    }
    ASSERT_GT(clienteServidor, 0);
    casos.back().cliente = clienteServidor;
    for (const Caso& c : casos) {
        const auto vendas = VendasNoServidor(c.cliente);
        ASSERT_EQ(vendas.size(), 1u);
        Currency soma;
        for (const auto& i : ItensNoServidor(vendas.begin()->first)) soma += Currency::fromDouble(i.value("valorTotal", 0.0));
        EXPECT_EQ(soma, Currency::parse(c.total));
        Currency parcelas;
        for (const Currency& p : ParcelasNoServidor(vendas.begin()->first)) parcelas += p;
        EXPECT_EQ(parcelas, Currency::parse(c.total));
    }
}

// The checks reach the screen's inputs: the customer's credit (online the server's figure,
// offline a refusal, never a guess) and the header's charges; each refusal keeps the sale.
TEST_F(GravacaoPDV, ChecagensRecusamEMantemAVenda)
{
    const auto cliente = Cliente("Cliente Com Limite", {{"limiteCredito", 1000.0}});
    const auto livre = Cliente("Cliente Sem Limite");
    Produto("BALDE", 150.00, "7821");
    Forma("Dinheiro");
    // 900 still owed by the customer.
    Inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"empresa_Ref", cliente}, {"executado", "Não"},
                         {"valor", 900.0}, {"valorTotal", 900.0}, {"movimentaFinanceiro", "Sim"}});
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    auto conferirRecusa = [&](TfrmPDV& v, const std::string& texto) {
        const auto vendasAntes = VendasNoServidor(cliente).size() + VendasNoServidor(livre).size();
        const std::int64_t fila = LinhasNaFila();
        const std::string chave = v.ChaveVenda();
        gravador_->Limpar();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
        EXPECT_EQ(gravador_->Mensagens()[0].Texto, texto);
        EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
        EXPECT_EQ(v.ChaveVenda(), chave);
        EXPECT_EQ(VendasNoServidor(cliente).size() + VendasNoServidor(livre).size(), vendasAntes);
        EXPECT_EQ(LinhasNaFila(), fila);
    };
    {
        SCOPED_TRACE("credit online");
        TfrmPDV& v = NovaVenda();
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7821", 1}}));
        conferirRecusa(v, "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: 100,00");
        SCOPED_TRACE("credit offline");
        ServidorParado();
        conferirRecusa(v, qv::pdv::kMsgCreditoSemServidor);
        ServidorDeVolta();
    }
    const struct {
        const char* nome;
        QLineEdit* TfrmRegistroComplemento::*empresa;
        QLineEdit* TfrmRegistroComplemento::*valor;
        const char *textoEmpresa, *textoValor, *mensagem;
    } cobrancas[] = {
        {"bagging without company", &TfrmRegistroComplemento::edtSacariaEmpresa, &TfrmRegistroComplemento::edtSacariaValor,
         "", "5,00", "Empresa Sacaria não está preenchida e possui valor.\rFavor preencher a empresa Sacaria."},
        {"unloading without value", &TfrmRegistroComplemento::edtDescargaEmpresa,
         &TfrmRegistroComplemento::edtDescargaValor, "3", "0,00",
         "Empresa Descarga está preenchida e não possui valor.\rFavor preencher o valor Descarga."},
        {"weighing without company", &TfrmRegistroComplemento::edtBalancaEmpresa,
         &TfrmRegistroComplemento::edtBalancaValor, " ", "1,00",
         "Empresa Balança não está preenchida e possui valor.\rFavor preencher a empresa Balança."},
    };
    for (const auto& c : cobrancas) {
        SCOPED_TRACE(c.nome);
        TfrmPDV& v = NovaVenda();
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, livre, {{"7821", 1}}));
        (v.fRegistroComplemento->*c.empresa)->setText(QString::fromUtf8(c.textoEmpresa));
        (v.fRegistroComplemento->*c.valor)->setText(QString::fromUtf8(c.textoValor));
        conferirRecusa(v, c.mensagem);
    }
}

// The order printout: report by the session's print kind, by the order phase (looked up online,
// the built-in order offline), one printout at a time, a key that is no order printing nothing,
// and a reset that leaves a running printout alone.
TEST_F(GravacaoPDV, ImpressaoDoPedido)
{
    const auto cliente = Cliente("Cliente Impressao");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    const std::int64_t venda = Inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"empresa_Ref", cliente},
                                                    {"valor", 10.0}, {"valorTotal", 10.0}, {"descricao", "Venda PDV"}});
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    TConfigG& sessao = *GetConfig();
    auto esperarFim = [&] { return EsperarAte([&] { return !v.isGerandoRelatorio(); }, qv::teste::kLimiteEsperaMs); };

    // Thermal kind in lower case: report 29, fetched as 7,000,029; pressed twice, printed once.
    sessao.TipoImpressaoPDV = "t";
    v.Impressao->IntervaloInicial = 600000;   // the first poll is made below, by hand
    v.Imprimir(std::to_string(venda), "");
    v.Imprimir(std::to_string(venda), "");
    EXPECT_TRUE(v.isGerandoRelatorio());
    // A new sale started meanwhile does not stop it.
    v.Zerar();
    EXPECT_TRUE(v.isGerandoRelatorio());
    EXPECT_TRUE(v.Impressao->TimerEsperaProcesso->isActive());
    v.Impressao->TimerEsperaProcessoTimer();
    ASSERT_TRUE(esperarFim());
    EXPECT_EQ(v.Impressao->RefRelatorio, 7000029);
    ASSERT_EQ(impressos_.size(), 1u) << Mensagens();
    EXPECT_TRUE(impressos_[0].preparado);
    sessao.TipoImpressaoPDV = "";
    v.Impressao->IntervaloInicial = 0;

    // A phase the server has no report for: requested as report 0 (fetched as 7,000,000).
    impressos_.clear();
    gravador_->Limpar();
    v.Imprimir(std::to_string(venda), "Fase Sem Relatorio");
    EXPECT_EQ(v.Impressao->RefRelatorio, 7000000);
    ASSERT_TRUE(esperarFim());

    // Offline the phase falls back to the built-in order, made from the local base.
    ServidorParado();
    sessao.VisualizarPedidoPdf = true;
    abertos_.clear();
    gravador_->Limpar();
    auto local = ::NovaVenda(1, 2, "");
    local->ListaRNotaFiscal->Clear();
    std::int32_t refLocal = 0;
    std::string erro;
    ASSERT_TRUE(SalvarRegistroOfflinePDV(Local(), local.get(), refLocal, erro)) << erro;
    v.ImprimirRegistroLocal(refLocal, "Fase Sem Relatorio");
    ASSERT_TRUE(esperarFim());
    EXPECT_EQ(v.Impressao->RefRelatorio, 28);
    ASSERT_EQ(abertos_.size(), 1u) << Mensagens();
    EXPECT_NE(textoDoPdf(abertos_[0]).find("Produto 2"), std::string::npos) << textoDoPdf(abertos_[0]);
    sessao.VisualizarPedidoPdf = false;
    ServidorDeVolta();

    // Keys that are no order print nothing and say so.
    for (const char* chave : {"Pedido:12abc", "Pedido:0", "Relatorio:5", "Pedido:5#"}) {
        SCOPED_TRACE(chave);
        gravador_->Limpar();
        impressos_.clear();
        v.Impressao->EmitirRelatorio(chave, false);
        EXPECT_FALSE(v.isGerandoRelatorio());
        ASSERT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
        EXPECT_EQ(gravador_->Mensagens()[0].Texto, std::string("Impressão não reconhecida: ") + chave);
    }
}

// A counter without a printer: the order after each sale comes out as a PDF, the sale itself
// saved, and the cause (with what to do) is said once, not after every sale.
TEST_F(GravacaoPDV, SemImpressoraOPedidoSaiEmPdfEAvisaUmaVez)
{
    const auto cliente = Cliente("Cliente Sem Impressora");
    Produto("FEIJAO CARIOCA 1KG", 8.50, "7821");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    // No printer here (the test machines have none): an order printer that does not exist is
    // asked for, and the session's settings may put the default printer back.
    auto configurar = [] {
        GetConfig()->ImpressoraPedido = "Impressora Inexistente Do Balcao";
        GetConfig()->VisualizarPedidoPdf = false;
    };
    auto vender = [&](const char* quando) {
        SCOPED_TRACE(quando);
        TfrmPDV& v = NovaVenda();
        v.Impressao->IntervaloInicial = 0;
        v.Impressao->IntervaloEspera = 10;
        abertos_.clear();
        ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7821", 1}}));
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa) << Mensagens();
        ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, qv::teste::kLimiteEsperaMs));
        ASSERT_EQ(abertos_.size(), 1u) << Mensagens();
        EXPECT_EQ(std::filesystem::path(abertos_[0]).extension(), ".pdf");
        const std::string texto = textoDoPdf(abertos_[0]);
        EXPECT_NE(texto.find("FEIJAO CARIOCA 1KG"), std::string::npos) << texto;
        EXPECT_NE(texto.find("8,50"), std::string::npos) << texto;
    };
    configurar();
    vender("online 1");
    vender("online 2");
    vender("online 3");
    EXPECT_EQ(VendasNoServidor(cliente).size(), 3u);
    int avisos = 0;
    for (const auto& m : gravador_->Mensagens()) {
        EXPECT_EQ(m.Texto.find("Nenhum arquivo configurado"), std::string::npos) << m.Texto;
        avisos += m.Texto.rfind("Relatório não impresso (", 0) == 0;
    }
    EXPECT_EQ(avisos, 1) << Mensagens();
    EXPECT_TRUE(Mostrou("informe a \"Impressora para Pedido / Orçamento\" em Configurações")) << Mensagens();
}

// "Imprimir Comanda": the prompt over the sale screen (a new sale opened first when another
// screen or none is active), Enter printing an open comanda, Esc closing it; a comanda with no
// quantity or a number that is no number is "not found" and the prompt stays.
TEST_F(GravacaoPDV, ImprimirComandaPeloMenu)
{
    Cliente("Cliente Comanda");
    const auto produto = Produto("PASTEL", 6.00, "7831");
    Inserir("Comanda", {{"numero_Comanda", 12}, {"produto_Ref", produto}, {"descricao_Item", "PASTEL"}, {"quantidade", 2},
                        {"valor", 6.0}, {"status_Item", true}, {"status", "Ativo"}});
    Inserir("Comanda", {{"numero_Comanda", 13}, {"produto_Ref", produto}, {"descricao_Item", "PASTEL"}, {"quantidade", 0},
                        {"status_Item", true}, {"status", "Ativo"}});
    qv::pdv::TfrmPrincipal::DefinirTelaOrcamento({ClasseTela<TfrmPadrao>("uFrmOrcamentoComanda"), nullptr});
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    EXPECT_FALSE(Janela()->lbiMenuImprimirComanda->isHidden());

    // From no screen, from the quote screen and from the sale screen: the prompt over the sale.
    const std::pair<const char*, std::function<void()>> origens[] = {
        {"no screen", [] {}},
        {"quote screen", [&] { Janela()->btnMenuOrcamentoClick(); }},
        {"sale screen", [&] { NovaVenda(); }},
    };
    for (const auto& [nome, abrir] : origens) {
        SCOPED_TRACE(nome);
        abrir();
        Janela()->btnMenuImprimirComandaClick();
        TfrmPDV* v = Venda();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(Janela()->TelaAtiva(), v);
        EXPECT_TRUE(v->rtgComanda->isVisible());
        EXPECT_TRUE(v->edtComanda->text().isEmpty());
        EXPECT_EQ(v->lblComandaTitulo->text().toStdString(), "Imprimir Comanda");
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(v->rtgComanda->isVisible());
    }

    TfrmPDV& v = *Venda();
    PrepararImpressao(v);
    // At 1280x720 the prompt lies inside the window, its parts at their minimum size at least and
    // none over another.
    Janela()->btnMenuImprimirComandaClick();
    QApplication::processEvents();
    const QRect janela = Janela()->rect();
    EXPECT_TRUE(janela.contains(QRect(v.rtgComanda->mapTo(Janela(), QPoint()), v.rtgComanda->size())));
    const std::vector<QWidget*> partes = {v.lblComandaTitulo, v.edtComanda, v.lblComandaInstrucao, v.lblComandaAborta,
                                          v.lblComandaImprimir};
    for (QWidget* w : partes) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
    for (std::size_t i = 0; i < partes.size(); ++i)
        for (std::size_t j = i + 1; j < partes.size(); ++j)
            EXPECT_FALSE(partes[i]->geometry().intersects(partes[j]->geometry()))
                << partes[i]->objectName().toStdString() << " / " << partes[j]->objectName().toStdString();
    Foto("caixora_comanda.png");
    Tecla(Qt::Key_Escape);
    for (const char* numero : {"13", "12a", "0", ""}) {
        SCOPED_TRACE(numero);
        Janela()->btnMenuImprimirComandaClick();
        v.edtComanda->setText(QString::fromUtf8(numero));
        gravador_->Limpar();
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Mostrou("Comanda não encontrada.")) << Mensagens();
        EXPECT_TRUE(v.rtgComanda->isVisible());
        EXPECT_FALSE(v.isGerandoRelatorio());
    }
    v.edtComanda->setText(QStringLiteral("12"));
    gravador_->Limpar();
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(v.rtgComanda->isVisible()) << Mensagens();
    ASSERT_TRUE(EsperarAte([&] { return !v.isGerandoRelatorio(); }, qv::teste::kLimiteEsperaMs));
    ASSERT_EQ(impressos_.size(), 1u) << Mensagens();
    EXPECT_EQ(v.Impressao->RefRelatorio, 56);
}

// An installment value typed and not left yet goes into the sale saved by F2: the input is
// committed by moving the focus away before anything is read.
TEST_F(GravacaoPDV, ValorDigitadoSemSairDoCampoEntraNaVenda)
{
    const auto cliente = Cliente("Cliente Foco");
    Produto("ARROZ 5KG", 10.00, "7841");
    Forma("Dinheiro");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    PrepararImpressao(v);
    ASSERT_NO_FATAL_FAILURE(AteParcelas(v, cliente, {{"7841", 2}}));
    QApplication::setActiveWindow(Janela());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Janela(), qv::teste::kLimiteEsperaMs));
    QLineEdit* valor = v.fRegistroParcela->edtValor;
    valor->setFocus();
    ASSERT_TRUE(EsperarAte([&] { return valor->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    valor->setText(QStringLiteral("12,00"));
    Tecla(Qt::Key_F2);
    const auto vendas = VendasNoServidor(cliente);
    ASSERT_EQ(vendas.size(), 1u) << Mensagens();
    std::vector<Currency> parcelas = ParcelasNoServidor(vendas.begin()->first);
    std::sort(parcelas.begin(), parcelas.end());
    EXPECT_EQ(parcelas, (std::vector<Currency>{Currency::parse("8.00"), Currency::parse("12.00")}));
}
