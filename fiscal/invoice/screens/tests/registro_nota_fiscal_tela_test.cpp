// The invoice page of a record: creation and clearing, stored invoices shown read-only, the
// invoice added to the record being saved, the observation panel and the issue command's checks,
// against the stand-in with the tax registrations of a shop in São Paulo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "classRNotaFiscal.h"
#include "classRegistroCompleto.h"
#include "uAbaNotaFiscalRegistro.h"
#include "uAbaNotaFiscalTeste.h"
#include "uConfigG.h"
#include "uEncaixeTela.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroNotaFiscal.h"

namespace {

using qv::registro::TLeitura;

// Fixture shared by the tests below. It holds one invoice page over the base fixture's record and
// reaches it from three sides: combo state through Escolher, the invoice row through CampoNF, and
// server rows through Inserir. Loops over cases reuse the same page, so each round starts with
// Zerar; without it, locks and choices of the previous case would leak into the next.
class RegistroNotaFiscalTela : public AbaNotaFiscalTeste {
protected:
    // The order matters. The page was given raw addresses of the base's record and customer
    // source, so it goes first, while both still exist. The execution reader is installed through
    // a free function and not on the page, so it is put back to null here to keep one test's
    // reader away from the next.
    void TearDown() override
    {
        tela_.reset();
        DefinirExecucaoPagamentoRegistro(nullptr);
        AbaNotaFiscalTeste::TearDown();
    }
    // Builds the page on the first call and returns the same one afterwards, so changes made
    // through one call are seen by the next. The page does not own the record or the customer
    // source passed to it. The fixed 1280x600 gives every test the same starting geometry.
    TfrmRegistroNotaFiscal& Tela()
    {
        if (!tela_) {
            tela_ = std::make_unique<TfrmRegistroNotaFiscal>(nullptr, &Registro());
            tela_->DefinirHost(&clientes_);
            tela_->resize(1280, 600);
        }
        return *tela_;
    }
    // Keeps the display order, so comparing the result with a vector checks the sequence of the
    // items as well as their texts.
    std::vector<std::string> Itens(QComboBox* c)
    {
        std::vector<std::string> r;
        for (int i = 0; i < c->count(); ++i) r.push_back(c->itemText(i).toStdString());
        return r;
    }
    // The set-up's choice of a combo (its items as the set-up filled them), shown.
    void Escolher(TComboAba& combo, const std::string& texto)
    {
        // A text the current set-up does not offer is added first, so a case can force a
        // combination directly, without building a record that would produce it. This holds for an
        // empty text too: a case with no operation selects an empty item.
        if (!combo.Contem(texto)) combo.Itens.push_back(texto);
        combo.Selecionar(texto);
        // The combo passed in belongs to the page's state, not to its widgets, so the selection
        // has to be pushed to the screen before a check or a click handler reads a widget.
        Tela().MostrarEstado();
    }
    // The name must be the object name of a QLabel on the page: findChild gives null for an
    // unknown one and the result is used at once. The text comes back as formatted for the user,
    // with a decimal comma.
    std::string Total(const char* nome) { return Tela().findChild<QLabel*>(nome)->text().toStdString(); }
    void CampoNF(const char* campo, const std::string& valor)
    {
        // Writes to the current invoice row, bracketed by edit and post. Zerar leaves exactly one
        // row, which is the one meant here, so the tests call this after it. Integer fields are
        // also given as text, such as "77" for Devolucao_Ref.
        qv::MemTable& nf = Tela().TabelaNF();
        nf.edit();
        nf.field(campo).setAsString(valor);
        nf.post();
    }
    // A stored record with its invoice (and one item), as the invoice list hands it over.
    std::unique_ptr<qv::MemTable> NotaGravada(const std::string& tipo, const std::string& modelo)
    {
        // The record goes in first because its reference links both the item and the invoice
        // below.
        const std::int64_t reg = Inserir("registro", {{"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"numeroParcela", 1},
                                                      {"valor", 100.0}, {"valorOriginal", 100.0}, {"empresa_Ref", kCliente}});
        // One unit at 100,00 with 7% ICMS on a base of 100,00 gives the stored 7,00. The read-only
        // test expects this figure as the ICMS total.
        Inserir("registro_item", {{"registro_Ref", reg}, {"produto_Ref", produtos_.at(101)}, {"quantidade", 1.0},
                                 {"valorUnitario", 100.0}, {"valorTotal", 100.0}, {"baseCalculo_Icms", 100.0},
                                 {"valor_Icms", 7.0}, {"icms", 7.0}, {"cst_Icms", "000"}, {"operacao", "6.102"}});
        const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", reg}, {"tipoRegistro", tipo}, {"modeloRegistro", modelo},
                                                         {"modelo", "55"}, {"serie", "1"}, {"numero", 40}, {"status", "Emitida"},
                                                         {"cfop_Desc", "6.102 Venda de mercadoria adquirida de terceiros"},
                                                         {"cfop_ref", cfop6102()}, {"empresa_Ref", kCliente}});
        // The page receives only the two references, not the invoice's contents, so the number,
        // CFOP and totals it shows must be read from the rows inserted above. The caller owns the
        // table and keeps it alive during the load.
        auto t = std::make_unique<qv::MemTable>();
        t->addField("Referencia", qv::FieldType::Integer);
        t->addField("Registro_Ref", qv::FieldType::Integer);
        t->open();
        t->append();
        t->field("Referencia").setAsInteger(nota);
        t->field("Registro_Ref").setAsInteger(reg);
        t->post();
        return t;
    }
    // Looks the reference up by code because the seeded key is not fixed in the test. It yields 0
    // when the company has no 6.102, and NotaGravada would then store that 0 as the invoice's CFOP
    // reference.
    std::int64_t cfop6102()
    {
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable("cfop"), {})) {
            const Json j = Json::parse(s);
            if (j.value("codigo", "") == "6.102") return j.at("referencia").get<std::int64_t>();
        }
        return 0;
    }
    std::unique_ptr<TfrmRegistroNotaFiscal> tela_;
};

} // namespace

// Puts the page through a computed sale and then a stored invoice, so that Zerar has both totals
// and locked inputs to undo. Checking a freshly built page alone would not show that anything was
// reset.
TEST_F(RegistroNotaFiscalTela, CriadaComAsListasEZerarDevolveAsEdicoesDeUmaNotaGravada)
{
    TfrmRegistroNotaFiscal& t = Tela();
    // The comparison is exact, so adding, renaming or reordering an option fails here. The longer
    // lists below are checked by count only.
    EXPECT_EQ(Itens(t.cbxFretePorConta),
              (std::vector<std::string>{"0.Emitente", "1.Destinatário", "2.Terceiros", "3.Transp. Próprio Emitente",
                                        "4.Transp. Próprio Destinatário", "9.Sem Frete"}));
    EXPECT_EQ(Itens(t.cbxFinalidade), (std::vector<std::string>{"1 - Normal", "2 - Complementar", "3 - Ajuste",
                                                                 "4 - Devolução", "5 - Crédito", "6 - Débito"}));
    EXPECT_EQ(t.cbxTipoCredito->count(), 7);
    EXPECT_EQ(t.cbxTipoDebito->count(), 9);
    EXPECT_EQ(t.cbxGrupo_Tensao->count(), 14);
    EXPECT_TRUE(t.GroupBoxServicos->isHidden());
    EXPECT_TRUE(t.cbxTipoCredito->isHidden());

    // A computed sale first, then a stored invoice that locks its fiscal inputs.
    NovoRegistro("C", "IT", 100);
    Item(101, 1, 100);
    // One item of 1 x 100,00 must give a total of 100,00 and ICMS of 7,00. These non-zero values
    // are what make the "0,00" checks after Zerar meaningful.
    ASSERT_NO_THROW(t.Calcular("C", "IT", "55", kCliente, 0)) << Mensagens();
    EXPECT_EQ(Total("lblTValor_Total_ICMS"), "7,00");
    EXPECT_EQ(Total("lblTValorTotal"), "100,00");
    t.cbxReterIss->setCurrentIndex(1);
    auto gravada = NotaGravada("C", "IT");
    t.CarregarDadosNFGravada(gravada.get(), nullptr, nullptr);
    // Proves that the lock is really on before Zerar; otherwise the later checks that inputs are
    // editable could pass without anything having been unlocked.
    EXPECT_TRUE(t.edtVol_Quantidade->isReadOnly());
    EXPECT_FALSE(t.cbxFretePorConta->isEnabled());

    t.Zerar();
    for (const char* nome : {"lblTValorTotal", "lblTValor_Total_Produtos", "lblTValor_Total_ICMS", "lblValorIss",
                             "lblTotalNotaServico", "lblTFrete"})
        EXPECT_EQ(Total(nome), "0,00") << nome;
    EXPECT_EQ(t.cbxReterIss->currentText().toStdString(), "Não");
    EXPECT_EQ(t.cbxReterPisCofins->currentText().toStdString(), "Não");
    EXPECT_TRUE(t.cbxTipoCredito->isHidden());
    EXPECT_TRUE(t.cbxTipoDebito->isHidden());
    EXPECT_EQ(t.cbxTipoOperacao->count(), 0);
    // Zerar leaves one blank invoice row, not an empty table. Code that edits the current row
    // straight afterwards, as CampoNF does, depends on it.
    EXPECT_EQ(t.TabelaNF().recordCount(), 1);
    EXPECT_EQ(t.TabelaNF().field("Numero").asInteger(), 0);
    // The next record can be typed again.
    for (QLineEdit* e : {t.edtDataSaida, t.edtVol_Quantidade, t.edtVol_PesoBruto, t.edtVol_PesoLiquido, t.edtIntermediador_Ref})
        EXPECT_FALSE(e->isReadOnly()) << e->objectName().toStdString();
    for (QComboBox* c : {t.cbxFretePorConta, t.cbxPresencaConsumidor, t.cbxTipoConsumidor, t.cbxVeiculo, t.cbxReterIss})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(t.rtgEmitirNF->isEnabled());
    EXPECT_FALSE(t.IsEmissaoNF);
}

// Loads two stored invoices into the same page, a "C"/"IT" record and a "D"/"DV" one, and expects
// the note type to follow from that pair. Calcular is never called here, so whatever is shown
// comes from loading.
TEST_F(RegistroNotaFiscalTela, NotasGravadasDeVendaEDevolucaoDeCompraSaoSoDeLeitura)
{
    struct Caso {
        const char* tipo;
        const char* modelo;
        const char* tipoNota;
    };
    for (const Caso& c : {Caso{"C", "IT", "Venda"}, Caso{"D", "DV", "Devolução"}}) {
        TfrmRegistroNotaFiscal& t = Tela();
        // The first case leaves the inputs locked and its note displayed; clearing makes the
        // second case prove its own lock and its own values.
        t.Zerar();
        auto gravada = NotaGravada(c.tipo, c.modelo);
        ASSERT_NO_THROW(t.CarregarDadosNFGravada(gravada.get(), nullptr, nullptr)) << Mensagens();
        EXPECT_EQ(t.cbxTipoNotaFiscal->currentText().toStdString(), c.tipoNota) << c.modelo;
        // The stored description has no dash ("6.102 Venda..."), while the page shows "6.102 -
        // Venda...". The text is therefore put together for display and not copied as stored.
        EXPECT_EQ(t.cbxCfopDescricao->currentText().toStdString(), "6.102 - Venda de mercadoria adquirida de terceiros") << c.modelo;
        EXPECT_EQ(t.edtNumero->text().toStdString(), "40");
        // The note as stored, not computed again: the item's stored ICMS is the total shown.
        EXPECT_EQ(Total("lblTValor_Total_ICMS"), "7,00") << c.modelo << Mensagens();
        for (QLineEdit* e : {t.edtDataSaida, t.edtVol_Quantidade, t.edtVol_Marca, t.edtVol_Numeracao, t.edtVol_Especie,
                             t.edtVol_PesoBruto, t.edtVol_PesoLiquido, t.edtIntermediador_Ref, t.edtIntermediador_Desc})
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        for (QComboBox* b : {t.cbxTipoNotaFiscal, t.cbxCfopDescricao, t.cbxFretePorConta, t.cbxPresencaConsumidor,
                             t.cbxTipoConsumidor, t.cbxVeiculo, t.cbxReterIss, t.cbxReterPisCofins})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
}

// Checks what PreencherRegistroNotaFiscal writes into the record about to be saved: one invoice,
// plus the return reference, the financial movement flag and the withheld ISS on the installments.
TEST_F(RegistroNotaFiscalTela, NotaEntraNoRegistroGravadoComDevolucaoCreditoEIssRetido)
{
    TfrmRegistroNotaFiscal& t = Tela();
    // Every installment starts with MovimentaFinanceiro at "Sim", so a "Não" found afterwards can
    // only have been set while the invoice was being added.
    auto registro = [](int parcelas) {
        auto r = std::make_unique<TClassRegistroCompleto>();
        for (int i = 0; i < parcelas; ++i) r->ListaRegistro->Add().MovimentaFinanceiro = "Sim";
        return r;
    };
    // The first five fields are the input; the rest are the values expected on the first
    // installment, the second installment and the invoice. Two installments are used because
    // several rules treat the first one differently.
    struct Caso {
        const char* nome;
        const char* modeloRegistro;
        const char* finalidade;
        const char* credito;
        const char* reterIss;
        std::int32_t devolucaoPrimeira, devolucaoSegunda;
        const char* movimentaSegunda;
        std::int32_t devolucaoNota;
        double issPrimeira;
    };
    // A "DV" return puts 77 on the invoice and on the first installment only. Credit "03 -
    // Retorno" puts it on both and turns the second one's financial movement to "Não". Credit "01"
    // drops the reference everywhere. Withheld ISS goes whole to the first installment, 12.34 and
    // 0, and is not split.
    const Caso casos[] = {
        {"retorno", "DV", "4 - Devolução", "Nenhum", "Não", 77, 0, "Sim", 77, 0},
        {"credito de retorno", "IT", "5 - Crédito", "03 - Retorno", "Não", 77, 77, "Não", 77, 0},
        {"credito de multa", "IT", "5 - Crédito", "01 - Multa / Juros", "Não", 0, 0, "Sim", 0, 0},
        {"venda com ISS retido", "IT", "1 - Normal", "Nenhum", "Sim", 0, 0, "Sim", 0, 12.34},
    };
    for (const Caso& c : casos) {
        t.Zerar();
        t.Logica().Estado.ModeloRegistro = c.modeloRegistro;
        // Set to 77 in all the cases, including those that expect 0, so the test also shows the
        // reference being discarded when the purpose does not call for it.
        CampoNF("Devolucao_Ref", "77");
        CampoNF("ReterIss", c.reterIss);
        TEstadoAbaNotaFiscal& e = t.Logica().Estado;
        Escolher(e.cbxFinalidade, c.finalidade);
        Escolher(e.cbxTipoCredito, c.credito);
        // The withheld amount is taken from this label's text, so "12,34" has to arrive as 12.34.
        // It is written in the "Não" cases too, where the installments must still get 0, and after
        // the Escolher calls, which redisplay the state.
        t.lblValorIss->setText(QStringLiteral("12,34"));
        auto r = registro(2);
        ASSERT_NO_THROW(t.PreencherRegistroNotaFiscal(*r)) << c.nome;
        // Fatal on purpose: the next line indexes the first invoice, which must exist.
        ASSERT_EQ(r->ListaRNotaFiscal->Count(), 1u) << c.nome;
        EXPECT_EQ((*r->ListaRNotaFiscal)[0]->Devolucao_Ref, c.devolucaoNota) << c.nome;
        EXPECT_EQ((*r->ListaRegistro)[0]->Devolucao_Ref, c.devolucaoPrimeira) << c.nome;
        EXPECT_EQ((*r->ListaRegistro)[1]->Devolucao_Ref, c.devolucaoSegunda) << c.nome;
        EXPECT_EQ((*r->ListaRegistro)[1]->MovimentaFinanceiro, c.movimentaSegunda) << c.nome;
        EXPECT_DOUBLE_EQ((*r->ListaRegistro)[0]->ValorIssRetido.toDouble(), c.issPrimeira) << c.nome;
        EXPECT_DOUBLE_EQ((*r->ListaRegistro)[1]->ValorIssRetido.toDouble(), 0) << c.nome;
    }
    // A return without installments: refused with a message, nothing added to the record.
    t.Zerar();
    // Needed again because Zerar has just run; the refusal is checked for a "DV" record with zero
    // installments.
    t.Logica().Estado.ModeloRegistro = "DV";
    auto vazio = registro(0);
    const std::string erro = Erro([&] { t.PreencherRegistroNotaFiscal(*vazio); });
    EXPECT_NE(erro.find("Não foi possível preparar a nota fiscal do registro"), std::string::npos) << erro;
    // The failure must leave the record as it was, with no half-prepared invoice in the list that
    // a later save could write.
    EXPECT_EQ(vazio->ListaRNotaFiscal->Count(), 0u);
}

// Follows the observation text between the complement form, the panel's memo and the invoice row,
// and checks that the issue button and the scroll area are blocked only while the panel is open.
TEST_F(RegistroNotaFiscalTela, PainelDeObservacaoSubstituiAObservacaoDoComplementoEAjustaOBotao)
{
    TfrmRegistroNotaFiscal& t = Tela();
    auto complemento = std::make_unique<TfrmRegistroComplemento>();
    t.RepasseFrmComplemento(complemento.get());
    // SetObs adds a line to what is there: the two calls read back as two lines joined by a
    // newline. Confirming the panel replaces the whole text instead, which is how a removed line
    // disappears from both places.
    complemento->SetObs("Entrega pela manha");
    complemento->SetObs("Pedido 123");
    // isVisible is true only when the widget's ancestors are shown as well, so without this the
    // panel would count as hidden even when open.
    t.show();
    t.lblbtnObsNFClick();
    EXPECT_TRUE(t.rtgObservacaoNF->isVisible());
    EXPECT_FALSE(t.rtgEmitirNF->isEnabled());
    EXPECT_FALSE(t.ScrollBox1->isEnabled());
    EXPECT_EQ(t.memObservacaoNF->toPlainText().toStdString(), "Entrega pela manha\nPedido 123");
    // The user removes a line and saves: it is gone from the invoice and from the header tab.
    t.memObservacaoNF->setPlainText(QStringLiteral("Pedido 123"));
    t.lblbtnObservacaoNFOKClick();
    EXPECT_EQ(t.TabelaNF().field("Obs").asString(), "Pedido 123");
    EXPECT_EQ(complemento->RetornoObs(), "Pedido 123");
    EXPECT_FALSE(t.rtgObservacaoNF->isVisible());
    EXPECT_TRUE(t.rtgEmitirNF->isEnabled());
    EXPECT_TRUE(t.ScrollBox1->isEnabled());
    // Cancel keeps both.
    t.lblbtnObsNFClick();
    t.memObservacaoNF->setPlainText(QStringLiteral("outra"));
    t.lblbtnObservacaoNFCancelaClick();
    EXPECT_EQ(complemento->RetornoObs(), "Pedido 123");
    EXPECT_TRUE(t.rtgEmitirNF->isEnabled());
    // The complement form is local to this test and dies before the page, which lives until
    // TearDown. Withdrawing the pointer keeps the page from holding a dead form.
    t.RepasseFrmComplemento(nullptr);

    // The issue button narrows under 890 of title width.
    for (const auto& [largura, botao] : {std::pair{889, 50}, {890, 163}, {600, 50}, {1200, 163}}) {
        // The handler is called directly after the resize, so the check does not depend on when an
        // event is delivered. The limit belongs to the wide side: 889 gives 50 and 890 gives 163.
        t.Rectangle1->resize(largura, t.Rectangle1->height());
        t.Rectangle1Resize();
        EXPECT_EQ(t.rtgEmitirNF->width(), botao) << largura;
    }
}

// However wide the page, "Emitir NF" shows its whole caption: narrowed to 50 it takes two short
// lines (at 1280x720 the page beside the record's side panel is narrower than 890).
TEST_F(RegistroNotaFiscalTela, EmitirNFComLegendaInteiraEmQualquerLargura)
{
    TfrmRegistroNotaFiscal& t = Tela();
    t.show();
    // The widths go down and then up again, so the button also has to recover its wide form after
    // having been narrowed.
    for (int largura : {1280, 880, 700, 1100}) {
        t.resize(largura, 600);
        // Lets the layout and the resize handlers run; the widths read below would otherwise be
        // those from before the resize.
        QApplication::processEvents();
        // The expected width follows from the title bar's actual width, not from the page's,
        // because the limit of 890 applies to the bar.
        ASSERT_EQ(t.rtgEmitirNF->width(), t.Rectangle1->width() < 890 ? 50 : 163) << largura;
        // Reports every fitting problem found at this width without stopping, so one run shows
        // them all.
        for (const std::string& p : ProblemasEncaixe(t.Rectangle1))
            ADD_FAILURE() << largura << ": " << p;
        EXPECT_TRUE(t.lblEmitirNF->text().contains(QStringLiteral("Emitir"))) << largura;
    }
}

TEST_F(RegistroNotaFiscalTela, EmitirNFRecusaComLinhasVermelhasOuAlertaELiberaOBotao)
{
    // The defaults describe an invoice that passes the checks, so a case names only what it
    // changes. An empty alerta with no linhas means the save must happen. alerta is a message,
    // linhas are the red lines of the restriction panel, and desabilita says whether the scroll
    // area ends up disabled. Designated initializers must follow the order of declaration here.
    struct Caso {
        const char* nome;
        const char* modelo;
        bool servidor = true;
        std::int32_t numero = 42;
        const char* serie = "1";
        const char* operacao = "";
        std::int32_t antecipada = 0;
        const char* finalidade = "1 - Normal";
        const char* credito = "Nenhum";
        std::int32_t devolucao = 0;
        const char* tipoRegistro = "D";   // "C": the record leaves the shop
        const char* cnpjCpf = "11.222.333/0001-81";
        const char* stRetida = "";   // canned answer of the server's check
        const char* reterIss = "Não";
        TLeitura boleto = TLeitura::Nao;
        // expected
        const char* alerta = "";
        std::vector<std::string> linhas = {};
        bool desabilita = false;
    };
    // For a CPF issuer on model 55, series 920 to 959 are accepted with both ends included: 919
    // and 960 are refused. Series 919 passes with model 65 or with a CNPJ. A blank series counts
    // as missing. Withheld ISS is refused when a boleto is linked and also when that check fails,
    // so an unknown answer is not read as "no". Refusals over a missing referenced note leave the
    // scroll area enabled.
    const Caso casos[] = {
        {.nome = "servidor fora", .modelo = "55", .servidor = false,
         .alerta = "A NF-e modelo 55 so pode ser gravada e emitida online, com acesso ao nosso servidor."},
        {.nome = "sem numero", .modelo = "55", .numero = 0,
         .alerta = "NF-e 55 sem serie ou numero. Retorne e recalcule a nota com acesso ao servidor."},
        {.nome = "sem serie", .modelo = "55", .serie = " ",
         .alerta = "NF-e 55 sem serie ou numero. Retorne e recalcule a nota com acesso ao servidor."},
        {.nome = "025 sem nota", .modelo = "55", .operacao = "025 - Entrega efetiva de venda para entrega futura",
         .linhas = {"Informe a Nota Fiscal de faturamento antecipado que será referenciada."}},
        {.nome = "025 com nota", .modelo = "55", .operacao = "025 - Entrega efetiva de venda para entrega futura", .antecipada = 9},
        {.nome = "credito 03 sem origem", .modelo = "55", .finalidade = "5 - Crédito", .credito = "03 - Retorno",
         .linhas = {"Informe a Nota Fiscal de origem que sera referenciada."}},
        {.nome = "credito 03 com origem", .modelo = "55", .finalidade = "5 - Crédito", .credito = "03 - Retorno", .devolucao = 5},
        {.nome = "credito 01", .modelo = "55", .finalidade = "5 - Crédito", .credito = "01 - Multa / Juros"},
        // A return names the note it returns (the authority's rejection 321 otherwise).
        {.nome = "devolucao sem nota devolvida", .modelo = "55", .finalidade = "4 - Devolução",
         .linhas = {"Nota de devolução sem a nota devolvida: informe em \"Nota Fiscal Referenciada\" a nota fiscal da "
                    "venda cujas mercadorias voltam e emita de novo."}},
        // A purchase going back to its supplier names the supplier's note.
        {.nome = "devolucao ao fornecedor sem a compra", .modelo = "55", .finalidade = "4 - Devolução", .tipoRegistro = "C",
         .linhas = {"Nota de devolução sem a nota devolvida: informe em \"Nota Fiscal Referenciada\" a nota fiscal da "
                    "compra cujas mercadorias voltam ao fornecedor e emita de novo."}},
        {.nome = "devolucao com nota devolvida", .modelo = "55", .finalidade = "4 - Devolução", .devolucao = 5},
        {.nome = "CPF 919", .modelo = "55", .serie = "919", .cnpjCpf = "123.456.789-09",
         .linhas = {"Para emissor com CPF só são permitidos números de série entre 920 e 959"}, .desabilita = true},
        {.nome = "CPF 920", .modelo = "55", .serie = "920", .cnpjCpf = "123.456.789-09"},
        {.nome = "CPF 959", .modelo = "55", .serie = "959", .cnpjCpf = "123.456.789-09"},
        {.nome = "CPF 960", .modelo = "55", .serie = "960", .cnpjCpf = "123.456.789-09",
         .linhas = {"Para emissor com CPF só são permitidos números de série entre 920 e 959"}, .desabilita = true},
        {.nome = "CPF NFC-e 919", .modelo = "65", .serie = "919", .cnpjCpf = "123.456.789-09"},
        {.nome = "CNPJ 919", .modelo = "55", .serie = "919"},
        {.nome = "ST retida", .modelo = "65",
         .stRetida = R"([{"referencia":0,"resultado":"Produto 101 com ST retida anteriormente"},{"referencia":0,"resultado":"  "},{"referencia":0,"resultado":" Produto 103 sem base de ST "}])",
         .linhas = {"Produto 101 com ST retida anteriormente", "Produto 103 sem base de ST"}, .desabilita = true},
        {.nome = "ST ignorada em SS", .modelo = "SS",
         .stRetida = R"([{"referencia":0,"resultado":"Produto 101 com ST retida anteriormente"}])"},
        {.nome = "boleto em remessa", .modelo = "SE", .reterIss = "Sim", .boleto = TLeitura::Sim,
         .linhas = {"Este registro possui boleto emitido, não é permitido reter o ISS."}, .desabilita = true},
        {.nome = "verificacao de boleto falhou", .modelo = "SE", .reterIss = "Sim", .boleto = TLeitura::Falhou,
         .linhas = {"A verificação de boletos do registro falhou; não é permitido reter o ISS sem ela."}, .desabilita = true},
        {.nome = "boleto sem remessa", .modelo = "SE", .reterIss = "Sim", .boleto = TLeitura::Nao},
        {.nome = "ISS nao retido", .modelo = "SE", .reterIss = "Não", .boleto = TLeitura::Sim},
    };
    // One shown page serves all the cases, so the visibility checks work and each case also runs
    // after whatever the one before it did.
    TfrmRegistroNotaFiscal& t = Tela();
    t.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        t.Zerar();
        // Messages accumulate, and the check further down compares the complete text, so the
        // previous case's alert must be gone.
        mensagens_->Limpar();
        // Calcular is not run in this test. The state and the row are filled by hand, after Zerar,
        // so the command sees just the values of the case.
        t.Logica().Estado.ModeloNF = c.modelo;
        t.Logica().Estado.TipoRegistro = c.tipoRegistro;
        CampoNF("Numero", std::to_string(c.numero));
        CampoNF("Serie", c.serie);
        // The series exists both in the invoice row and in its edit; they are set together so that
        // they agree whichever one a check reads.
        t.edtSerie->setText(QString::fromUtf8(c.serie));
        CampoNF("NotaFiscalAntecipada_Ref", std::to_string(c.antecipada));
        CampoNF("Devolucao_Ref", std::to_string(c.devolucao));
        TEstadoAbaNotaFiscal& e = t.Logica().Estado;
        Escolher(e.cbxTipoOperacao, c.operacao);
        Escolher(e.cbxFinalidade, c.finalidade);
        Escolher(e.cbxTipoCredito, c.credito);
        Escolher(e.cbxTipoConsumidor, "1 - Consumidor Final");
        Escolher(e.cbxReterIss, c.reterIss);
        sessao_.CnpjCpf = c.cnpjCpf;
        // These callbacks take the place of the page's outside dependencies. They capture the
        // current case by reference, so they are valid only during this round, and each round
        // installs its own.
        t.ServidorAcessivel = [&] { return c.servidor; };
        t.BoletoVinculado = [&](std::int32_t) { return c.boleto; };
        t.ParcelaRef = [] { return 31; };
        // An answer is prepared only when the case has one. In the "ST retida" case three entries
        // become two lines: the blank result is skipped and " Produto 103 sem base de ST " loses
        // its outer spaces. Model "SS" gets an answer too, and must ignore it.
        if (*c.stRetida) Responder("VerificarEmissaoNFSTRetida", c.stRetida);
        int gravacoes = 0;
        // Both start at the opposite of the expected value, so a save callback that never ran
        // could not satisfy the checks.
        bool botaoNaGravacao = true, emissaoNaGravacao = false;
        // Captures the page's state from inside the save, the only moment when the disabled button
        // and the raised IsEmissaoNF can be observed; both are restored by the time the command
        // returns.
        t.GravarRegistro = [&](QObject* s) {
            ++gravacoes;
            EXPECT_EQ(s, t.lblEmitirNF);
            botaoNaGravacao = t.rtgEmitirNF->isEnabled() || t.lblEmitirNF->isEnabled();
            emissaoNaGravacao = t.IsEmissaoNF;
        };

        t.lblEmitirNFClick(t.lblEmitirNF);
        // Either kind of refusal must stop the command before the save; otherwise it saves exactly
        // once.
        const bool recusa = *c.alerta || !c.linhas.empty();
        EXPECT_EQ(gravacoes, recusa ? 0 : 1);
        if (!recusa) {
            EXPECT_FALSE(botaoNaGravacao) << "the button stays disabled while the record is saved";
            EXPECT_TRUE(emissaoNaGravacao);
        }
        // Mensagens ends each message with a newline. Refusals shown as red lines must not open a
        // message as well, so the expected text is then empty.
        EXPECT_EQ(Mensagens(), *c.alerta ? std::string(c.alerta) + "\n" : std::string());
        if (!c.linhas.empty()) {
            EXPECT_TRUE(t.rtgRestricaoNF->isVisible());
            EXPECT_EQ(t.LinhasRestricao(), c.linhas);
            for (int i = 0; i < t.lvwRestricaoNF->count(); ++i)
                EXPECT_EQ(t.lvwRestricaoNF->item(i)->foreground().color(), QColor(255, 0, 0));
        } else {
            EXPECT_FALSE(t.rtgRestricaoNF->isVisible());
        }
        EXPECT_EQ(t.ScrollBox1->isEnabled(), !c.desabilita);
        // However it ended, the command gives the button back.
        EXPECT_FALSE(t.IsEmissaoNF);
        EXPECT_TRUE(t.lblEmitirNF->isEnabled());
        // For refusals that disable the page, the button's frame is checked only after the panel
        // is closed below.
        if (!c.desabilita) {
            EXPECT_TRUE(t.rtgEmitirNF->isEnabled());
        }
        // "Fechar" returns the tab to editing.
        t.lblbtnRestricaoNFFecharClick();
        EXPECT_TRUE(t.rtgEmitirNF->isEnabled());
        EXPECT_TRUE(t.ScrollBox1->isEnabled());
        EXPECT_FALSE(t.rtgRestricaoNF->isVisible());
        // Removes the answer prepared on the server, so it cannot reach the next case.
        servidor_->clearFaults();
    }
}

// The restriction panel accumulates: the command adds its refusal after a line that was already
// there.
TEST_F(RegistroNotaFiscalTela, RecusaDoCpfSomaAsLinhasSemApagarAsAnteriores)
{
    TfrmRegistroNotaFiscal& t = Tela();
    t.show();
    t.Logica().Estado.ModeloNF = "55";
    CampoNF("Numero", "42");
    CampoNF("Serie", "1");
    t.edtSerie->setText(QStringLiteral("1"));
    // The CPF is given as bare digits here, while the table above uses it with punctuation; both
    // must be recognised. Series "1" lies outside 920 to 959, which triggers the refusal.
    sessao_.CnpjCpf = "12345678909";
    t.ServidorAcessivel = [] { return true; };
    t.AdicionarRestricaoNF("linha anterior");
    t.lblEmitirNFClick(t.lblEmitirNF);
    EXPECT_EQ(t.LinhasRestricao(),
              (std::vector<std::string>{"linha anterior", "Para emissor com CPF só são permitidos números de série entre 920 e 959"}));
}

// Checks that a referenced invoice is kept only when its record is known not to be executed. An
// executed record, an unknown invoice and a check that could not be made all clear the reference.
TEST_F(RegistroNotaFiscalTela, NotaDeDevolucaoRecusaRegistroExecutadoInexistenteOuNaoVerificado)
{
    TfrmRegistroNotaFiscal& t = Tela();
    const std::int64_t reg = Inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"numeroParcela", 1}});
    const std::int64_t nota = Inserir("notafiscal", {{"registro_Ref", reg}, {"modelo", "55"}, {"numero", 12}, {"status", "Emitida"}});
    // Test reader with a settable answer. It also keeps the reference it was asked about, which
    // shows whether the page went from the invoice to its record.
    struct Execucao : IExecucaoPagamentoRegistro {
        TLeitura resposta = TLeitura::Nao;
        std::int32_t lido = 0;
        TLeitura Executado(std::int32_t r) override
        {
            lido = r;
            return resposta;
        }
    };
    // Shared, because the installed reader and the test both hold it: the test changes the answer
    // and reads the last reference while it stays installed.
    auto execucao = std::make_shared<Execucao>();
    struct Caso {
        const char* nome;
        std::int64_t referencia;
        bool instalada;
        TLeitura executado;
        const char* alerta;   // "" keeps the reference
    };
    const Caso casos[] = {
        {"nao executado", nota, true, TLeitura::Nao, ""},
        {"executado", nota, true, TLeitura::Sim, "Registro da NF vinculada se encontra executado."},
        {"inexistente", 999999, true, TLeitura::Nao, "NF vinculada não existe na base de dados ou não possui a mesma empresa."},
        {"sem leitura instalada", nota, false, TLeitura::Nao, "Não foi possível verificar a execução do registro da NF vinculada."},
    };
    for (const Caso& c : casos) {
        t.Zerar();
        mensagens_->Limpar();
        // Set again in each round because the last case needs no reader at all. That case must be
        // refused, not treated as "not executed".
        DefinirExecucaoPagamentoRegistro(c.instalada ? std::shared_ptr<IExecucaoPagamentoRegistro>(execucao) : nullptr);
        execucao->resposta = c.executado;
        CampoNF("Devolucao_Ref", std::to_string(c.referencia));
        // Filled in beforehand so that a refusal has a visible number to clear along with the
        // reference.
        t.edtNotaFiscalReferenciada->setText(QStringLiteral("12"));
        t.ValidarNotaFiscalDevolucao();
        if (*c.alerta) {
            EXPECT_TRUE(Mostrou(c.alerta)) << c.nome << Mensagens();
            EXPECT_TRUE(t.TabelaNF().field("Devolucao_Ref").isNull()) << c.nome;
            EXPECT_TRUE(t.edtNotaFiscalReferenciada->text().isEmpty()) << c.nome;
        } else {
            EXPECT_EQ(Mensagens(), "") << c.nome;
            EXPECT_EQ(t.TabelaNF().field("Devolucao_Ref").asInteger(), nota) << c.nome;
            // The reader must be asked about the record's reference, not the invoice's.
            EXPECT_EQ(execucao->lido, reg) << c.nome;
        }
    }
    // The server's reading: the installment's execution as the stand-in stores it.
    DefinirExecucaoPagamentoRegistro(CriarExecucaoPagamentoServidor());
    for (const char* executado : {"Sim", "Não"}) {
        const std::int64_t r = Inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"numeroParcela", 1},
                                                    {"valor", 50.0}, {"executado", executado}});
        const std::int64_t n = Inserir("notafiscal", {{"registro_Ref", r}, {"modelo", "55"}, {"numero", 13}, {"status", "Emitida"}});
        t.Zerar();
        mensagens_->Limpar();
        CampoNF("Devolucao_Ref", std::to_string(n));
        t.ValidarNotaFiscalDevolucao();
        // Converted to std::string because comparing the two char pointers would compare
        // addresses, not text.
        if (std::string(executado) == "Sim") {
            EXPECT_TRUE(Mostrou("Registro da NF vinculada se encontra executado.")) << Mensagens();
            EXPECT_TRUE(t.TabelaNF().field("Devolucao_Ref").isNull());
        } else {
            EXPECT_EQ(Mensagens(), "");
            EXPECT_EQ(t.TabelaNF().field("Devolucao_Ref").asInteger(), n);
        }
    }
    // The invoice look-up is registered by the invoice list: until then it says so and keeps the reference.
    t.Zerar();
    mensagens_->Limpar();
    CampoNF("Devolucao_Ref", "5");
    EXPECT_FALSE(t.BuscarNotaFiscalReferenciada(true));
    EXPECT_TRUE(Mostrou("A pesquisa de Nota Fiscal ainda não está disponível nesta versão.")) << Mensagens();
    // Unlike a failed validation, an unavailable search does not clear what was already
    // referenced.
    EXPECT_EQ(t.TabelaNF().field("Devolucao_Ref").asInteger(), 5);
}

// Each invoice takes the consumer type of its own recipient: after a sale to a consumer, the next
// record's company with a state registration and "Automático" is "0 - Normal". A type picked on
// the page is written into the invoice row, survives the page being entered again, and is the
// one the issued XML carries; another recipient forgets it.
TEST_F(RegistroNotaFiscalTela, CadaNotaTomaOTipoDeConsumidorDoSeuDestinatarioOuOEscolhidoNaAba)
{
    constexpr std::int32_t kEmpresa = 8;
    // The company is set up in two places under the same reference: its address on the server, its
    // registration in the customer source the page asks. It has a CNPJ and a state registration,
    // from which "2 - Automático" resolves to "0 - Normal".
    Inserir("empresa_endereco", {{"empresa_Ref", kEmpresa}, {"tipo", "Principal"}, {"logradouro", "Rua Augusta"},
                                 {"numero", "500"}, {"bairro", "Consolacao"}, {"cidade", "Sao Paulo"}, {"cod_Munic", "3550308"},
                                 {"estado", "SP"}, {"cod_Uf", "35"}, {"cep", "01305-000"}});
    TClienteNotaFiscal empresa;
    empresa.referencia = kEmpresa;
    empresa.RazaoSocial = "Mercado Exemplo Ltda";
    empresa.Cnpj = "11.222.333/0001-81";
    empresa.InscEstadual = "110.042.490.114";
    empresa.TipoConsumidor = "2 - Automático";
    empresa.PresencaConsumidor = "1";
    clientes_.Linhas[kEmpresa] = empresa;

    TfrmRegistroNotaFiscal& t = Tela();
    // Makes a complete sale from a cleared page. A fatal assertion inside a lambda leaves only the
    // lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test too.
    auto vender = [&](std::int32_t cliente) {
        t.Zerar();
        NovoRegistro("C", "IT", 100);
        Item(101, 1, 100);
        ASSERT_NO_THROW(t.Calcular("C", "IT", "55", cliente, 0)) << Mensagens();
    };
    auto tipo = [&] { return t.cbxTipoConsumidor->currentText().toStdString(); };

    // [recipient, type picked on the page ("" none), type of the invoice]
    struct Caso {
        const char* nome;
        std::int32_t cliente;
        const char* escolhido;
        const char* esperado;
    };
    // The order is part of the test. The company follows a consumer in the second case and follows
    // a picked type in the last, so a type kept from the previous recipient would show up as a
    // wrong value.
    const Caso casos[] = {
        {"consumidor", kCliente, "", "1 - Consumidor Final"},
        {"empresa depois do consumidor", kEmpresa, "", "0 - Normal"},
        {"empresa, escolhido na aba", kEmpresa, "1 - Consumidor Final", "1 - Consumidor Final"},
        {"consumidor, escolhido na aba", kCliente, "0 - Normal", "0 - Normal"},
        {"empresa depois de uma escolha", kEmpresa, "", "0 - Normal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_NO_FATAL_FAILURE(vender(c.cliente));
        if (*c.escolhido) {
            // Changed through the widget, as a user would, and not through Escolher: the check
            // that follows needs the page itself to write the choice into the invoice row.
            t.cbxTipoConsumidor->setCurrentText(QString::fromUtf8(c.escolhido));
            EXPECT_EQ(NF("TipoConsumidor"), c.escolhido);
            // the page entered again (the issue command computes it once more)
            ASSERT_NO_THROW(t.Calcular("C", "IT", "55", c.cliente, 0)) << Mensagens();
        }
        EXPECT_EQ(tipo(), c.esperado);
        EXPECT_EQ(NF("TipoConsumidor"), c.esperado);
    }

    // The choice is the one issued: the company bought for its own use ("1 - Consumidor Final").
    ASSERT_NO_FATAL_FAILURE(vender(kEmpresa));
    t.cbxTipoConsumidor->setCurrentText(QStringLiteral("1 - Consumidor Final"));
    ASSERT_NO_THROW(t.Calcular("C", "IT", "55", kEmpresa, 0)) << Mensagens();
    // The same reference saves the record and issues it, which ties the XML below to this sale.
    constexpr std::int64_t kRegistro = 9101;
    GravarNoServidor(kRegistro);
    const auto [resposta, xml] = EmitirNoServidor(kRegistro);
    // Stops with the server's answer, which is more useful than a failed search in an empty XML.
    ASSERT_FALSE(xml.empty()) << resposta;
    EXPECT_NE(xml.find("<indFinal>1</indFinal>"), std::string::npos) << xml;
}

// A sale made at the counter had its buyer in the shop: its invoice is "1 - Operação presencial"
// whatever the customer's registration says (the fixture's customer buys over the internet);
// any other sale takes the customer's.
TEST_F(RegistroNotaFiscalTela, VendaNoBalcaoEPresencial)
{
    TfrmRegistroNotaFiscal& t = Tela();
    struct Caso {
        const char* origem;
        const char* presenca;
    };
    // Only the origins "Venda" and "PDV" give the in-person type. "Desktop" stands for another
    // named origin and the empty text for a record without one; both fall back to the customer's
    // registration.
    for (const Caso& c : {Caso{"Venda", "1 - Operação presencial"}, Caso{"PDV", "1 - Operação presencial"},
                          Caso{"Desktop", "2 - Operação não presencial, pela Internet"},
                          Caso{"", "2 - Operação não presencial, pela Internet"}}) {
        SCOPED_TRACE(c.origem);
        t.Zerar();
        NovoRegistro("C", "IT", 100);
        qv::MemTable& p = Registro().Tabela();
        // The origin is written on the record's first row before Calcular runs, since the presence
        // type is settled during that calculation.
        p.first();
        p.edit();
        p["Origem"].setAsString(c.origem);
        p.post();
        Item(101, 1, 100);
        ASSERT_NO_THROW(t.Calcular("C", "IT", "55", kCliente, 0)) << Mensagens();
        EXPECT_EQ(t.cbxPresencaConsumidor->currentText().toStdString(), c.presenca);
        // The combo and the invoice row are checked separately, because a right value on the
        // screen does not prove that the row holds it.
        EXPECT_EQ(NF("PresencaConsumidor"), c.presenca);
    }
}
