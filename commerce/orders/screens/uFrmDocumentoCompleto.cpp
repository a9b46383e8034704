#include "uFrmDocumentoCompleto.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

#include "uFuncoesApoioSistema.h"
#include "classEmitirRelatorio.h"
#include "classOrcamentoCompleto.h"
#include "classOrdemCompraCompleto.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmEmpresaEndereco.h"
#include "uBindSource.h"
#include "uDmEstoque.h"
#include "uDmGerarRelatorio.h"
#include "uDmMinhaEmpresa.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFuncoesAdicionais.h"
#include "uListViewPadrao.h"
#include "uLoading.h"
#include "uTiposRegistro.h"
#include "uPainelRegistro.h"
#include "uRegrasDocumento.h"
#include "uFrmOrdemCompraSugestaoCompra.h"
#include "uTelaRegistro.h"

using namespace qv::documento;

namespace {

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = {})
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

Currency dinheiroCampo(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asCurrency() : Currency();
}

// Copies the columns both tables have, by name, into the current row of the destination.
void copiarColunas(qv::MemTable& origem, qv::MemTable& destino, const std::vector<std::string>& fora = {})
{
    for (int i = 0; i < origem.fieldCount(); ++i) {
        const std::string& nome = origem.fieldDef(i).name;
        if (std::find(fora.begin(), fora.end(), nome) != fora.end()) continue;
        const int j = destino.fieldIndex(nome);
        if (j >= 0) destino.setValue(j, origem.value(i));
    }
}

const char* campoTipo(TTipoDocumento t) { return t == TTipoDocumento::OrdemCompra ? "TipoOrdemCompra" : "TipoOrcamento"; }
const char* campoModelo(TTipoDocumento t) { return t == TTipoDocumento::OrdemCompra ? "ModeloOrdemCompra" : "ModeloOrcamento"; }

} // namespace

// ---------------------------------------------------------------- set-up

int TfrmDocumentoCompleto::IntervaloPrimeiraEsperaMs = 2000;
int TfrmDocumentoCompleto::IntervaloEsperaMs = 5000;

TfrmDocumentoCompleto::TfrmDocumentoCompleto(TTipoDocumento tipo, QWidget* owner, TModoCriacao modo)
    : TfrmGridPadrao(owner, modo), Tipo(tipo), ModoPDV(tipo == TTipoDocumento::Orcamento && AppPDV()),
      TituloPDV(tipo == TTipoDocumento::Orcamento && TituloAplicacaoPDV())
{
    const bool compra = EhOrdemCompra();
    setObjectName(compra ? QStringLiteral("frmOrdemCompraCompleto") : QStringLiteral("frmOrcamentoCompleto"));
    montarTela();
    TDmBase* dm = nullptr;
    if (compra) dm = (DmOrdemCompra_ = std::make_unique<TDmOrdemCompraCompleto>()).get();
    else dm = (DmOrcamento_ = std::make_unique<TDmOrcamentoCompleto>()).get();
    const std::string tabela = compra ? "OrdemCompra" : "Orcamento";
    Configurar(dm, compra ? TDmOrdemCompraCompleto::kTabela : TDmOrcamentoCompleto::kTabela, 1,
               tabela + "/excluido=false&resumido=S&", tabela, true, true, true, tbcDados);
    isTabelaRegistro = !compra;
    ApresentarTitulo(compra ? QStringLiteral("Ordem de Compra") : QStringLiteral("Orçamento"));
    AtivarPaginacao(50);
    try {
        CarregarFiltros(tabela, false, false);
    } catch (const std::exception&) {
        // The search panel keeps its default fields when the filter rows cannot be read.
    }

    fEmpresa = new TfrmEmpresa(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    fEmpresa->hide();
    fRegistroComplemento = new TfrmRegistroComplemento(this);
    fRegistroComplemento->hide();
    fRegistroComplemento->RepasseFrmPadrao(this);
    fProduto = new TfrmRegistroProduto(this);
    fProduto->hide();
    fProduto->RepasseFrmPadrao(this);
    fProduto->RepasseFrmRegistroComplemento(fRegistroComplemento);
    fParcela = new TfrmRegistroParcela(this);
    fParcela->hide();
    fParcela->RepasseFrmPadrao(this);
    fParcela->RepasseFrmRegistroComplemento(fRegistroComplemento);
    if (compra) fRegistroComplemento->RepasseFrmOrdemCompraParcela(fParcela);
    else fRegistroComplemento->RepasseFrmOrcamentoParcela(fParcela);
    // A quote is priced as a sale, a purchase order at cost.
    const std::string tipoRegistro = compra ? "D" : "C";
    fProduto->TipoRegistro = tipoRegistro;
    fParcela->TipoRegistro = tipoRegistro;
    fProduto->ModeloRegistro = fParcela->ModeloRegistro = "IT";
    for (auto [aba, w] : {std::pair<QWidget*, QWidget*>{tbiEmpresa, fEmpresa->lytPrincipal},
                          {tbiProduto, fProduto->lytPrincipal},
                          {tbiComplemento, fRegistroComplemento->lytPrincipal},
                          {tbiParcela, fParcela->lytPrincipal}}) {
        aba->layout()->addWidget(w);
        w->setProperty("telaHospedada", true);
    }
    fEmpresa->setProperty("telaHospedada", true);
    // On a purchase order the salesperson is the buyer.
    if (compra)
        for (QLabel* l : fRegistroComplemento->lytPrincipal->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Vendedor")) l->setText(QStringLiteral("Comprador"));
    fRegistroComplemento->setProperty("telaHospedada", true);
    fEmpresa->lvwListagem->installEventFilter(this);

    // Printing.
    Relogio = [] {
        static QElapsedTimer t;
        if (!t.isValid()) t.start();
        return t.elapsed();
    };
    DmGerarRelatorio_ = std::make_unique<TDmGerarRelatorio>();
    ImprimirArquivoLocal = [this](const std::string& arquivo) { DmGerarRelatorio_->ImprimirRelatorioLocal(arquivo, false); };
    {
        auto b = CriarBotaoComando(pnlComandos, QStringLiteral("btnImprimir"), QStringLiteral("lblbtnImprimir"),
                                   compra ? QStringLiteral("Imprimir Ordem de Compra (F3)") : QStringLiteral("Imprimir Orçamento (F3)"));
        btnImprimir = b.rtg;
        lblbtnImprimir = b.lbl;
        AjustarComandoLongo(btnImprimir, lblbtnImprimir);
        if (auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout())) vc->insertWidget(vc->count() - 1, btnImprimir);
        connect(lblbtnImprimir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnImprimir, [&] { btnImprimirClick(); }); });
    }
    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [&] { TimerEsperaProcessoTimer(); }); });

    disconnect(lblbtnGravar, &TLabelClicavel::clicked, this, nullptr);
    connect(lblbtnGravar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnGravarDocumentoClick(); }); });
    CalculoValorTotal(false, false, false);
}

TfrmDocumentoCompleto::~TfrmDocumentoCompleto() = default;

TDmOrdemCompraCompleto& TfrmDocumentoCompleto::DmOrdemCompra() const { return *DmOrdemCompra_; }

void TfrmDocumentoCompleto::montarTela()
{
    auto* h = new QHBoxLayout(AreaEdicao());
    h->setContentsMargins(0, 0, 0, 0);
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    tbiEmpresa = AdicionarAbaRegistro(tbcDados, "tbiEmpresa", EhOrdemCompra() ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"));
    tbiProduto = AdicionarAbaRegistro(tbcDados, "tbiProduto", QStringLiteral("Produtos"));
    tbiComplemento = AdicionarAbaRegistro(tbcDados, "tbiComplemento", QStringLiteral("Complemento"));
    tbiParcela = AdicionarAbaRegistro(tbcDados, "tbiParcela", QStringLiteral("Parcelas (Pagamento)"));
    h->addWidget(tbcDados, 1);

    rtgLateral = new QFrame(AreaEdicao());
    rtgLateral->setObjectName(QStringLiteral("rtgLateral"));
    rtgLateral->setFixedWidth(230);
    rtgLateral->setStyleSheet(QStringLiteral("#rtgLateral { background: #FFF5EBD2; }"));
    auto* v = new QVBoxLayout(rtgLateral);
    v->setContentsMargins(6, 6, 6, 6);
    auto* grade = new QGridLayout();
    int linha = 0;
    for (auto [l, nome, texto] : {std::tuple{&lblSubTotal, "Label6", "Sub Total"}, {&lblDesconto, "Label7", "Desconto"},
                                  {&lblFreteDesp, "Label9", "Frete/Desp"}, {&lblJuros, "Label11", "Juros"},
                                  {&lblImpostos, "Label25", "Impostos"}, {&lblTotal, "Label8", "Total"}})
        *l = AdicionarTotalLateral(grade, linha, rtgLateral, nome, QString::fromUtf8(texto));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    v->addLayout(grade);
    for (auto [l, nome] : {std::pair{&lblLateralReferencia, "lblLateralReferencia"}, {&lblLateralData, "lblLateralData"},
                           {&lblLateralVendedor, "lblLateralVendedor"}}) {
        *l = rotulo(rtgLateral, nome);
        (*l)->setWordWrap(true);
        v->addWidget(*l);
    }
    v->addStretch();
    lblLateralAvancar = AdicionarBotaoAvancar(rtgLateral, rtgLateralAvancar, "#B8860B");
    connect(lblLateralAvancar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblLateralAvancarClick(); }); });
    h->addWidget(rtgLateral);
}

// ---------------------------------------------------------------- totals and wizard

Currency TfrmDocumentoCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor)
{
    if (!fProduto || !fRegistroComplemento || !fParcela) return Currency();
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    const TResumoLateral resumo = ResumoLateral(Tipo, fParcela->RetornoParcelaRef(), TFuncoesAdicionais::DATE_STR(c.RetornoDataEmissao()),
                                                c.cbxVendedor->currentText().toStdString());
    lblLateralReferencia->setText(Q(resumo.Referencia));
    lblLateralData->setText(Q(resumo.Data));
    lblLateralVendedor->setText(Q(resumo.Vendedor));

    TValoresDocumento v;
    v.SubTotal = fProduto->Totais().Produtos;
    v.Desconto = c.RetornoDesconto();
    v.Juros = c.RetornoJuros();
    v.Frete = c.RetornoFrete();
    v.Despesa = c.RetornoDespesas();
    lblSubTotal->setText(Q(Dinheiro(v.SubTotal)));
    lblDesconto->setText(Q(Dinheiro(v.Desconto)));
    lblJuros->setText(Q(Dinheiro(v.Juros)));
    lblFreteDesp->setText(Q(Dinheiro(v.Frete + v.Despesa)));
    lblImpostos->setText(Q(Dinheiro(Currency())));
    const Currency total = TotalDocumento(v);
    const bool mudou = total != TotalAtual;
    TotalAtual = total;
    SubTotalAtual = v.SubTotal;
    lblTotal->setText(Q(Dinheiro(total)));
    if (ReorganizarParcelasAposTotal(mudou, IsReorganizar, IsReorganizarAlterarValor))
        fParcela->ReorganizarParcelas(SomenteValores, v.SubTotal, v.Desconto, Currency(), v.Juros, v.Frete, v.Despesa);
    c.SetValor(v.SubTotal);
    c.SetValorMinimoTotal(fProduto->Totais().ValorMinimo, IsReorganizarAlterarValor);
    return total;
}

std::int32_t TfrmDocumentoCompleto::EmpresaAtual() const
{
    if (!fEmpresa) return 0;
    qv::MemTable* t = fEmpresa->DataSet();
    return t && t->active() && !t->isEmpty() ? static_cast<std::int32_t>(InteiroCampo(t, "Referencia")) : 0;
}

void TfrmDocumentoCompleto::carregarEmpresa(std::int32_t referencia)
{
    CarregarEmpresaRegistro(fEmpresa, referencia);
    if (fEmpresa) fEmpresa->PosicionaTabelaPrincipal();
}

void TfrmDocumentoCompleto::mostrarAba(QWidget* aba, const QString& texto, const char* cor)
{
    tbcDados->setCurrentWidget(aba);
    lblLateralAvancar->setText(texto);
    rtgLateralAvancar->setStyleSheet(
        QStringLiteral("#rtgLateralAvancar { background: %1; border-radius: 4px; }").arg(QString::fromLatin1(cor)));
}

void TfrmDocumentoCompleto::GuardarEmpresaSelecionada()
{
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (!fe || !fe->active() || fe->isEmpty() || fe->recNo() <= 0) return;
    std::int32_t escolhida = 0;
    if (QListWidgetItem* item = fEmpresa->lvwListagem->currentItem()) {
        escolhida = TListViewPadrao::TagItem(item);
        if (escolhida <= 0) {
            bool ok = false;
            escolhida = TListViewPadrao::ValorItem(item, QStringLiteral("T01")).trimmed().toInt(&ok);
            if (!ok) escolhida = 0;
        }
    }
    if (escolhida > 0 && escolhida != InteiroCampo(fe, "Referencia"))
        MoverParaInteiro(fe, "Referencia", escolhida);
    FEmpresaCodigo = static_cast<std::int32_t>(InteiroCampo(fe, "Referencia"));
}

void TfrmDocumentoCompleto::RestaurarEmpresaSelecionada()
{
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (FEmpresaCodigo <= 0 || !fe || !fe->active() || InteiroCampo(fe, "Referencia") == FEmpresaCodigo) return;
    if (MoverParaInteiro(fe, "Referencia", FEmpresaCodigo)) return;
    carregarEmpresa(FEmpresaCodigo);
    fe = fEmpresa->DataSet();
    if (fe && fe->active() && !fe->isEmpty()) MoverParaInteiro(fe, "Referencia", FEmpresaCodigo);
}

std::int32_t TfrmDocumentoCompleto::RetornarEmpresaCodigo() const
{
    return ModoPDV && FEmpresaCodigo > 0 ? FEmpresaCodigo : EmpresaAtual();
}

void TfrmDocumentoCompleto::lblLateralAvancarClick()
{
    if (ModoPDV) {
        if (tbcDados->currentWidget() == tbiEmpresa) GuardarEmpresaSelecionada();
        else RestaurarEmpresaSelecionada();
    }
    if (isPerdaProduto) return;
    const std::int32_t empresa = EmpresaAtual();
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (isEmInsersao || isEmEdicao) {
        qv::MemTable* t = DataSet();
        if (t && t->active()) {
            if (t->state() != qv::MemTable::State::Insert && t->state() != qv::MemTable::State::Edit) t->edit();
            if (t->fieldIndex("Empresa_Ref") >= 0) t->field("Empresa_Ref").setAsInteger(empresa);
        }
    }
    const std::int32_t tabela = fe && fe->active() && !fe->isEmpty() ? static_cast<std::int32_t>(InteiroCampo(fe, "TabelaProduto_Ref")) : 0;
    const bool atualizar = fRegistroComplemento->SetTabelaProdutoRef(tabela);
    fProduto->SetTabelaProdutoRef(tabela, empresa, atualizar);
    fRegistroComplemento->SetEmpresaRef(empresa);
    QWidget* atual = tbcDados->currentWidget();
    if (atual == tbiEmpresa) MudarParaProduto();
    else if (atual == tbiProduto) MudarParaComplemento();
    else if (atual == tbiComplemento) MudarParaParcela();
    else if (TituloPDV && atual == tbiParcela) btnGravarDocumentoClick();
    else MudarParaEmpresa();
}

void TfrmDocumentoCompleto::MudarParaEmpresa()
{
    mostrarAba(tbiEmpresa);
    if (fEmpresa) fEmpresa->lvwListagem->setFocus();
}

void TfrmDocumentoCompleto::MudarParaProduto()
{
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    fProduto->SetNomeEmpresa(fe && fe->active() && !fe->isEmpty() ? TextoCampo(fe, "RazaoSocial") : std::string());
    mostrarAba(tbiProduto);
    if (fProduto->edtProduto->isEnabled()) fProduto->edtProduto->setFocus();
}

void TfrmDocumentoCompleto::MudarParaComplemento()
{
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (fe && fe->active() && !fe->isEmpty()) {
        fRegistroComplemento->SetNomeEmpresa(TextoCampo(fe, "RazaoSocial"));
        const std::int32_t vendedor = static_cast<std::int32_t>(InteiroCampo(fe, "Vendedor_Ref"));
        if (vendedor > 0) fRegistroComplemento->SetVendedorRef(vendedor);
        fRegistroComplemento->cbxVendedor->setEnabled(vendedor < 1 || EhOrdemCompra());
    }
    mostrarAba(tbiComplemento);
}

void TfrmDocumentoCompleto::MudarParaParcela()
{
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    fParcela->SetNomeEmpresa(fe && fe->active() && !fe->isEmpty() ? TextoCampo(fe, "RazaoSocial") : std::string());
    if (TituloPDV) mostrarAba(tbiParcela, QStringLiteral("Gravar"), "#556B2F");
    else mostrarAba(tbiParcela, QStringLiteral("Retornar"));
    fProduto->AdicionarLinhaProduto();
    if (fParcela->cbxTipoDocumentoDescrIcao) fParcela->cbxTipoDocumentoDescrIcao->setFocus();
}

void TfrmDocumentoCompleto::keyReleaseEvent(QKeyEvent* e)
{
    TfrmGridPadrao::keyReleaseEvent(e);
    FormKeyUp(e->key());
}

void TfrmDocumentoCompleto::FormKeyUp(int Key)
{
    if (Key == Qt::Key_F2 && (isEmInsersao || isEmEdicao)) Executar(nullptr, [&] { lblLateralAvancarClick(); });
    else if (Key == Qt::Key_F1 && btnInserir->isEnabled()) Executar(lblbtnInserir, [&] { btnInserirClick(lblbtnInserir); });
    else if (Key == Qt::Key_F3 && btnImprimir->isEnabled()) Executar(lblbtnImprimir, [&] { btnImprimirClick(); });
}

// ---------------------------------------------------------------- edit cycle

std::int32_t TfrmDocumentoCompleto::DocumentoAtual() const
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty()) return 0;
    const std::int64_t grupo = InteiroCampo(t, "Parcela_Ref");
    return static_cast<std::int32_t>(grupo > 0 ? grupo : InteiroCampo(t, "Referencia"));
}

void TfrmDocumentoCompleto::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar)
{
    mostrarAba(tbcDados->currentWidget());
    if (Inserir) FEmpresaCodigo = 0;
    // A new document, and every document until its model says otherwise, is a plain sale quote.
    isPerdaProduto = false;
    fProduto->ModeloRegistro = fParcela->ModeloRegistro = "IT";
    TotalAtual = SubTotalAtual = Currency();
    fEmpresa->Zerar();
    fProduto->Zerar();
    fParcela->Zerar();
    fRegistroComplemento->Zerar();
    fEmpresa->SetVisualizar(Visualizar);
    fProduto->SetVisualizar(Visualizar);
    fParcela->SetVisualizar(Visualizar);
    fRegistroComplemento->SetVisualizar(Visualizar);
    fParcela->SetOrigem("Desktop");
    const bool compra = EhOrdemCompra();
    fRegistroComplemento->edtValor->setEnabled(false);
    fRegistroComplemento->cbxBanco->setVisible(compra);
    fRegistroComplemento->cbxClassificacaoConta->setVisible(compra);
    fRegistroComplemento->edtOrdemCompra->setVisible(!compra);
    tbcDados->setCurrentWidget(tbiEmpresa);
    CalculoValorTotal(false, false, true);
    if ((Alterar || Visualizar) && !Inserir) {
        const std::int32_t ref = DocumentoAtual();
        if (ref > 0 && !carregarDocumento(ref)) {
            IAcessoDados* a = Acesso();
            if (a) {
                try {
                    a->LiberarRegistro(compra ? "OrdemCompra" : "Orcamento", ref, true);
                } catch (const std::exception&) {
                    // the lock ends with the session or its time-out; the refusal goes on
                    TFuncoesApoioSistema::GravarLogFalha("TfrmDocumentoCompleto (liberar documento)");
                }
            }
            HabilitarPaineis(true);
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {compra ? "Não foi possível ler a Ordem de Compra. Ela não foi aberta."
                                                                  : "Não foi possível ler o Orçamento. Ele não foi aberto."});
            Abort();
        }
        CalculoValorTotal(false, false, false);
        tbcDados->setCurrentWidget(tbiEmpresa);
        if (ModoPDV) {
            FEmpresaCodigo = EmpresaAtual();
            RestaurarEmpresaSelecionada();
        }
        // A product-loss quote opens on its items, where "Avançar" does nothing.
        qv::MemTable* t = DataSet();
        if (!compra && t && t->active() && !t->isEmpty() && qv::toUpperAscii(TextoCampo(t, campoModelo(Tipo))) == "PD") {
            isPerdaProduto = true;
            fProduto->ModeloRegistro = fParcela->ModeloRegistro = "PD";
            MudarParaProduto();
        }
    }
}

// Reads the document whole (installments and items) into the tabs; false when a read failed.
bool TfrmDocumentoCompleto::carregarDocumento(std::int32_t ref)
{
    TDmOrcamentoCompleto* dmo = DmOrcamento_.get();
    TDmOrdemCompraCompleto* dmc = DmOrdemCompra_.get();
    // A second module of the same kind keeps the list's slot untouched.
    std::unique_ptr<TDmBase> leitor;
    qv::MemTable* cab = nullptr;
    qv::MemTable* itens = nullptr;
    try {
        if (dmo) {
            auto dm = std::make_unique<TDmOrcamentoCompleto>();
            if (!dm->Buscar("parcela_ref=" + std::to_string(ref)) || !dm->BuscarItem("codorcamento=" + std::to_string(ref))) return false;
            cab = &dm->Tabela();
            itens = &dm->TabelaItem();
            leitor = std::move(dm);
        } else if (dmc) {
            auto dm = std::make_unique<TDmOrdemCompraCompleto>();
            if (!dm->Buscar("parcela_ref=" + std::to_string(ref)) || !dm->BuscarItem("codOrdemCompra=" + std::to_string(ref))) return false;
            cab = &dm->Tabela();
            itens = &dm->TabelaItem();
            leitor = std::move(dm);
        }
    } catch (const std::exception&) {
        return false;   // the caller frees the document and says it was not opened
    }
    if (!cab || !cab->active() || cab->isEmpty()) return false;

    // Items: the stored lines, recomputed by the tab.
    qv::MemTable& ti = fProduto->TabelaItens();
    ti.checkBrowseMode();
    ti.emptyTable();
    if (itens->active())
        for (itens->first(); !itens->eof(); itens->next()) {
            if (InteiroCampo(itens, "Produto_Ref") < 1) continue;
            ti.append();
            copiarColunas(*itens, ti, {"Referencia", "Desconto", "Rateio_Frete", "Rateio_Despesa"});
            ti.post();
        }
    fProduto->Carregar(0, false);

    // Installments: the full amount of each while edited.
    fParcela->GarantirTabelaParcelas();
    qv::MemTable& tp = fParcela->TabelaParcelas();
    tp.checkBrowseMode();
    tp.emptyTable();
    Currency juros, desconto, frete, despesa;
    for (cab->first(); !cab->eof(); cab->next()) {
        const Currency d = dinheiroCampo(*cab, "Desconto"), j = dinheiroCampo(*cab, "Juros"), f = dinheiroCampo(*cab, "Frete"),
                       e = dinheiroCampo(*cab, "Despesa");
        juros += j;
        desconto += d;
        frete += f;
        despesa += e;
        tp.append();
        copiarColunas(*cab, tp);
        tp.field("Valor").setAsCurrency(ValorParcelaEdicao(dinheiroCampo(*cab, "Valor"), d, j, f, e));
        if (tp.fieldIndex("TipoRegistro") >= 0) tp.field("TipoRegistro").setAsString(TextoCampo(cab, campoTipo(Tipo)));
        if (tp.fieldIndex("ModeloRegistro") >= 0) tp.field("ModeloRegistro").setAsString(TextoCampo(cab, campoModelo(Tipo)));
        tp.post();
    }
    fParcela->AtualizarListaParcelas();

    cab->first();
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    c.SetDataEmissao(cab->field("DataCadastro").asDateTime());
    if (cab->fieldIndex("DataPrevisaoEntrega") >= 0) c.SetDataPrevisaoEntrega(cab->field("DataPrevisaoEntrega").asDateTime());
    c.SetDescricao(TextoCampo(cab, "Descricao"));
    c.SetDocumento(TextoCampo(cab, "Documento"));
    c.SetVendedorRef(static_cast<std::int32_t>(InteiroCampo(cab, "Vendedor_Ref")));
    c.SetTransportadoraRef(static_cast<std::int32_t>(InteiroCampo(cab, "Transportadora_Ref")));
    c.SetObs(TextoCampo(cab, "Obs"));
    c.SetBancoRef(static_cast<std::int32_t>(InteiroCampo(cab, "Banco_Ref")));
    c.SetFreteTipoRef(static_cast<std::int32_t>(InteiroCampo(cab, "FreteTipo_Ref")));
    c.SetPlanoContasRef(static_cast<std::int32_t>(InteiroCampo(cab, "PlanoContas_Ref")));
    const std::int32_t tabela = static_cast<std::int32_t>(InteiroCampo(cab, "TabelaProduto_Ref"));
    c.SetTabelaProdutoRef(tabela);
    c.SetFrete(frete);
    c.SetDespesas(despesa);
    std::string strJuros, strDesconto;
    for (cab->first(); !cab->eof(); cab->next()) {
        if (!TextoCampo(cab, "StrJuros").empty()) strJuros = TextoCampo(cab, "StrJuros");
        if (!TextoCampo(cab, "StrDesconto").empty()) strDesconto = TextoCampo(cab, "StrDesconto");
    }
    c.SetJuros(strJuros, juros);
    c.SetDesconto(strDesconto, desconto);
    cab->first();
    const std::int32_t empresa = static_cast<std::int32_t>(InteiroCampo(cab, "Empresa_Ref"));
    carregarEmpresa(empresa);
    fProduto->SetTabelaProdutoRef(tabela, empresa, false);
    return true;
}

std::string TfrmDocumentoCompleto::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    (void)isExclusao;
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty()) return {};
    return qv::documento::ValidarAlteracao(Tipo, isAlteracao, TextoCampo(t, "Executado"), dinheiroCampo(*t, "Valor"),
                                           TextoCampo(t, campoModelo(Tipo)));
}

std::string TfrmDocumentoCompleto::ValidarGravacao() { return qv::documento::ValidarGravacao(Tipo, TotalAtual, SubTotalAtual); }

void TfrmDocumentoCompleto::btnGravarDocumentoClick()
{
    if ((isEmInsersao || isEmEdicao) && !TituloPDV) {
        if (fEmpresa && fEmpresa->lvwListagem->currentItem()) fEmpresa->PosicionaTabelaPrincipal();
        if (!EhOrdemCompra()) lblLateralAvancarClick();
    }
    btnGravarClick(lblbtnGravar);
}

bool TfrmDocumentoCompleto::GravarInclusao()
{
    TfrmGridPadrao::GravarInclusao();
    if (!Gravar()) Abort();
    return true;
}

bool TfrmDocumentoCompleto::GravarAlteracao()
{
    TfrmGridPadrao::GravarAlteracao();
    if (!Gravar()) Abort();
    return true;
}

namespace {

// The document's aggregate from the tabs, built as copies; the tabs keep what the user sees.
template <class Completo, class Parcela, class Item>
bool montarDocumento(TTipoDocumento tipo, TfrmRegistroProduto& produto, TfrmRegistroParcela& parcela, TfrmRegistroComplemento& c,
                     std::int32_t empresa, Completo& doc, TListaObjetos<Parcela>& parcelas, TListaObjetos<Item>& itens,
                     std::string Parcela::*campoTipo, std::string Parcela::*campoModelo, std::int32_t Item::*campoDocumento,
                     std::int32_t documento, std::string& recusa)
{
    (void)doc;
    qv::MemTable& tp = parcela.TabelaParcelas();
    tp.checkBrowseMode();
    TSomasParcelas somas;
    std::vector<TParcelaTela> linhasParcela;
    for (tp.first(); !tp.eof(); tp.next()) {
        TParcelaTela l;
        l.Referencia = static_cast<std::int32_t>(InteiroCampo(&tp, "Referencia"));
        l.Parcela_Ref = documento;
        l.NumeroParcela = static_cast<std::int32_t>(InteiroCampo(&tp, "NumeroParcela"));
        l.Prazo = static_cast<std::int32_t>(InteiroCampo(&tp, "Prazo"));
        l.ValorOriginal = dinheiroCampo(tp, "ValorOriginal");
        l.Valor = dinheiroCampo(tp, "Valor");
        l.Juros = dinheiroCampo(tp, "Juros");
        l.Desconto = dinheiroCampo(tp, "Desconto");
        l.Frete = dinheiroCampo(tp, "Frete");
        l.Despesa = dinheiroCampo(tp, "Despesa");
        l.ValorTotal = dinheiroCampo(tp, "ValorTotal");
        l.Executado = TextoCampo(&tp, "Executado");
        l.Origem = "Desktop";
        l.Tipo = TextoCampo(&tp, "TipoRegistro");
        l.Modelo = TextoCampo(&tp, "ModeloRegistro");
        l.TipoDocumento_Ref = static_cast<std::int32_t>(InteiroCampo(&tp, "TipoDocumento_Ref"));
        l.TipoDocumento_Desc = TextoCampo(&tp, "TipoDocumento_Desc");
        l.Banco_Ref = static_cast<std::int32_t>(InteiroCampo(&tp, "Banco_Ref"));
        l.Banco_Desc = TextoCampo(&tp, "Banco_Desc");
        l.PlanoContas_Ref = static_cast<std::int32_t>(InteiroCampo(&tp, "PlanoContas_Ref"));
        l.PlanoContas_Desc = TextoCampo(&tp, "PlanoContas_Desc");
        l.Vencimento = tp.field("Vencimento").asDateTime();
        somas.Desconto += l.Desconto;
        somas.Frete += l.Frete;
        somas.Despesa += l.Despesa;
        somas.ValorTotal += l.ValorTotal;
        linhasParcela.push_back(l);
    }

    qv::MemTable& ti = produto.TabelaItens();
    ti.checkBrowseMode();
    std::vector<TLinhaRateio> linhas;
    std::vector<int> posicoes;
    for (ti.first(); !ti.eof(); ti.next()) {
        if (InteiroCampo(&ti, "Produto_Ref") < 1) continue;
        TLinhaRateio l;
        l.Produto_Ref = static_cast<std::int32_t>(InteiroCampo(&ti, "Produto_Ref"));
        l.Quantidade = Currency::fromDouble(ti.field("Quantidade").asFloat());
        l.ValorUnitario = ti.field("ValorUnitario").asFloat();
        l.DescontoItem = dinheiroCampo(ti, "DescontoItem");
        l.AcressimoItem = dinheiroCampo(ti, "AcressimoItem");
        l.ValorTotal = dinheiroCampo(ti, "ValorTotal");
        linhas.push_back(l);
        posicoes.push_back(ti.recNo());
    }
    const TResultadoRateio r = RatearDescontoFreteDespesa(tipo, somas, linhas);
    if (!r.Ok()) {
        recusa = r.Recusa;
        return false;
    }

    TCabecalhoDocumento cab;
    cab.DataEmissao = c.RetornoDataEmissao();
    cab.DataPrevisaoEntrega = c.RetornoDataPrevisaoEntrega();
    cab.Descricao = c.RetornoDescricao();
    cab.Documento = c.RetornoDocumento();
    cab.StrJuros = c.RetornoStrJuros();
    cab.StrDesconto = c.RetornoStrDesconto();
    cab.Obs = c.RetornoObs();
    cab.Vendedor_Ref = c.RetornoVendedorRef();
    cab.Transportadora_Ref = c.RetornoTransportadoraRef();
    cab.Banco_Ref = c.RetornoBancoRef();
    cab.TabelaProduto_Ref = c.RetornoTabelaProdutoRef();
    cab.FreteTipo_Ref = c.RetornoFreteTipoRef();
    cab.PlanoContas_Ref = c.RetornoPlanoContasRef();
    TConfigG* cfg = GetConfig();
    for (const TParcelaTela& l : linhasParcela) {
        Parcela& p = parcelas.Add();
        PreencherParcela(tipo, l, cab, empresa, cfg ? cfg->RefUsuario : 0, p, p.*campoTipo, p.*campoModelo);
    }
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        ti.moveTo(posicoes[i]);
        Item& it = itens.Add();
        it.*campoDocumento = documento;
        it.Produto_Ref = linhas[i].Produto_Ref;
        it.Produto_Desc = TextoCampo(&ti, "Produto_Desc");
        it.Unidade = TextoCampo(&ti, "Unidade");
        it.Serie = TextoCampo(&ti, "Serie");
        it.Quantidade = linhas[i].Quantidade;
        it.ValorUnitario = linhas[i].ValorUnitario;
        it.DescontoItem = linhas[i].DescontoItem;
        it.AcressimoItem = linhas[i].AcressimoItem;
        it.Desconto = linhas[i].Desconto;
        it.ValorTotal = linhas[i].ValorTotal;
        it.Rateio_Frete = linhas[i].Rateio_Frete;
        it.Rateio_Despesa = linhas[i].Rateio_Despesa;
        it.ValorMinimo = dinheiroCampo(ti, "ValorMinimo");
        it.ValorMinimoTotal = dinheiroCampo(ti, "ValorMinimoTotal");
        it.ItemSequencial = static_cast<std::int32_t>(i + 1);
    }
    return true;
}

} // namespace

bool TfrmDocumentoCompleto::Gravar()
{
    if (ModoPDV && isEmInsersao) {
        if (tbcDados->currentWidget() == tbiEmpresa) GuardarEmpresaSelecionada();
        else RestaurarEmpresaSelecionada();
    }
    const std::int32_t empresa = RetornarEmpresaCodigo();
    const std::int32_t documento = isEmInsersao ? 0 : DocumentoAtual();
    std::string recusa;
    std::int32_t referencia = 0;
    bool gravado = false;
    if (EhOrdemCompra()) {
        TClassOrdemCompraCompleto doc;
        if (!montarDocumento(Tipo, *fProduto, *fParcela, *fRegistroComplemento, empresa, doc, *doc.ListaClassOrdemCompra,
                             *doc.ListaClassOrdemCompraItem, &TClassOrdemCompra::TipoOrdemCompra,
                             &TClassOrdemCompra::ModeloOrdemCompra, &TClassOrdemCompraItem::OrdemCompra_Ref, documento, recusa)) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {recusa});
            return false;
        }
        gravado = documento > 0 ? DmOrdemCompra_->Alterar(doc) : DmOrdemCompra_->Incluir(doc);
        referencia = documento > 0 ? documento : doc.Referencia;
    } else {
        TClassOrcamentoCompleto doc;
        if (!montarDocumento(Tipo, *fProduto, *fParcela, *fRegistroComplemento, empresa, doc, *doc.ListaClassOrcamento,
                             *doc.ListaClassOrcamentoItem, &TClassOrcamento::TipoOrcamento, &TClassOrcamento::ModeloOrcamento,
                             &TClassOrcamentoItem::Orcamento_Ref, documento, recusa)) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {recusa});
            return false;
        }
        gravado = documento > 0 ? DmOrcamento_->Alterar(doc) : DmOrcamento_->Incluir(doc);
        referencia = documento > 0 ? documento : doc.Referencia;
    }
    if (!gravado) return false;
    if (isEmInsersao && referencia > 0) {
        GuardarReferenciaGravada(referencia);
        qv::MemTable* t = DataSet();
        if (t && t->fieldIndex("Parcela_Ref") >= 0) {
            if (t->state() == qv::MemTable::State::Browse) t->edit();
            t->field("Parcela_Ref").setAsInteger(referencia);
        }
    }
    return true;
}

bool TfrmDocumentoCompleto::ExcluirRegistro()
{
    TfrmGridPadrao::ExcluirRegistro();
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty()) return false;
    const std::string recusa =
        ValidarExclusao(Tipo, TextoCampo(t, "Executado"), dinheiroCampo(*t, "Valor"), TextoCampo(t, campoModelo(Tipo)));
    if (!recusa.empty()) {
        TExibirMensagem::Exibir(this, recusa);
        return false;
    }
    const std::string ref = std::to_string(DocumentoAtual());
    const bool ok = EhOrdemCompra() ? DmOrdemCompra_->Excluir(ref) : DmOrcamento_->Excluir(ref);
    btnBuscarClick(nullptr);
    return ok;
}

std::string TfrmDocumentoCompleto::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    return qv::documento::RetornarFiltroTabela(Tipo, filtroServidor, tipo);
}

void TfrmDocumentoCompleto::AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista)
{
    TfrmGridPadrao::AoPintarItemSelecionado(lvw, item, lista);
    if (lista != "lvwListagem" || !item) return;
    auto objeto = [&](const char* campo) { return Q(RetornarCampoGrid(campo, lista)); };
    // The list does not show the kind: a quote's rows are painted as kind "C" (the only kind this
    // screen stores).
    if (const QString o = objeto("ValorTotal"); !o.isEmpty()) TListViewPadrao::SetCorObjeto(item, o, CorValorTotal(Tipo, "C"));
    if (const QString o = objeto("Executado"); !o.isEmpty())
        TListViewPadrao::SetFonteObjeto(item, o, TamanhoFonteExecutado(TListViewPadrao::ValorItem(item, o).toStdString()));
}

void TfrmDocumentoCompleto::AtualizarDados()
{
    try {
        fProduto->AtualizarDados();
        fParcela->AtualizarDados();
        fRegistroComplemento->AtualizarDados();
    } catch (const std::exception&) {
        if (!EhOrdemCompra()) throw;
    }
}

// ---------------------------------------------------------------- printing

qv::MemTable* TfrmDocumentoCompleto::LinhaValida()
{
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    if (t && t->active() && !t->isEmpty() && InteiroCampo(t, "referencia") > 0) return t;
    TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
    return nullptr;
}

void TfrmDocumentoCompleto::btnImprimirClick()
{
    qv::MemTable* t = LinhaValida();
    if (!t) {
        FEmail.clear();
        return;
    }
    TConfigG* cfg = GetConfig();
    const TEscolhaRelatorio escolha = EscolherRelatorio(Tipo, static_cast<std::int32_t>(InteiroCampo(t, "NumeroParcela")),
                                                        TextoCampo(t, campoTipo(Tipo)), TextoCampo(t, campoModelo(Tipo)),
                                                        cfg ? cfg->TipoImpressaoOrcamento : std::string());
    if (!escolha.Recusa.empty()) {
        TExibirMensagem::Exibir(this, escolha.Recusa);
        FEmail.clear();
        return;
    }
    TLoading::Show(parentWidget() ? parentWidget() : this, QString::fromStdString(escolha.TextoEspera));
    btnImprimir->setEnabled(false);
    auto falha = [this] {
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
    };
    TClassEmitirRelatorio o;
    o.BaseDadosCliente = cfg ? cfg->RefCliente : 0;
    RefRelatorio = escolha.Numero;
    bool proprio = false;
    try {
        proprio = DmGerarRelatorio_->RetornoReferenciaRelatorio(escolha.Nome);
    } catch (const std::exception&) {
        proprio = false;
    }
    qv::MemTable& referencias = DmGerarRelatorio_->TabelaReferencia();
    if (proprio && referencias.active() && !referencias.isEmpty()) {
        RefRelatorio = static_cast<std::int32_t>(InteiroCampo(&referencias, "Referencia"));
        o.Personalizado = TemCampo(&referencias, "Personalizado") && referencias.field("Personalizado").asBoolean();
    }
    o.Referencia_Ref = RefRelatorio;
    o.versao = std::to_string(cfg ? cfg->ReferenciaLogin : 0) + "_" + std::to_string(cfg ? cfg->ReferenciaLocal : 0);
    FVersao = o.versao;
    const TFormatoRelatorio formato = FormatoRelatorio(Tipo, RefRelatorio, cfg && cfg->VisualizarPedidoPdf, FEmail);
    o.Fr3 = formato.Fr3;
    RefRelatorio = formato.NumeroResgate;
    TDmProcesso processo;
    try {
        if (!processo.Buscar("novoProcesso=S")) return falha();
    } catch (const std::exception&) {
        return falha();
    }
    const TInicioProcesso inicio = processo.Linha();
    if (qv::toUpperAscii(inicio.Conteudo).find("ERRO") != std::string::npos || inicio.Referencia < 1) return falha();
    RefProcessoRelatorio = static_cast<std::int32_t>(inicio.Referencia);
    o.Processo_Ref = RefProcessoRelatorio;
    auto& tabela = o.ListaClassEmitirRelatorioTabela->Add();
    tabela.Tabela = escolha.Tabela;
    tabela.Filtro = "O.Referencia = " + TextoCampo(t, "referencia");
    bool enviado = false;
    try {
        enviado = DmGerarRelatorio_->EmitirRelatorio(o);
    } catch (const std::exception&) {
        enviado = false;
    }
    if (!enviado) return falha();
    FInicioEsperaRelatorio = Relogio();
    TimerEsperaProcesso->start(IntervaloPrimeiraEsperaMs);
}

void TfrmDocumentoCompleto::EncerrarEsperaRelatorio()
{
    TLoading::Hide();
    btnImprimir->setEnabled(true);
    HabilitarPaineis(true);
    TimerEsperaProcesso->stop();
    RefProcessoRelatorio = 0;
    FEmail.clear();
    FEmpresaEmail.clear();
    FNumeroOC.clear();
}

void TfrmDocumentoCompleto::TimerEsperaProcessoTimer()
{
    if (RefProcessoRelatorio == 0) return;
    // A process that never finishes ends the wait after the data modules' process limit.
    if (Relogio() - FInicioEsperaRelatorio > TDmBase::TempoMaximoProcessoMs) {
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
        return;
    }
    TInicioProcesso linha;
    const bool lido = TDmProcesso().Consultar(RefProcessoRelatorio, linha);
    switch (qv::registro::AvaliarProcessoRelatorio(lido, linha.Conteudo, linha.Percentual)) {
    case qv::registro::TEstadoProcessoRelatorio::Erro:
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
        return;
    case qv::registro::TEstadoProcessoRelatorio::Pronto: {
        const std::string email = FEmail, empresa = FEmpresaEmail, numero = FNumeroOC;
        const std::string arquivo = DmGerarRelatorio_->ResgatarRelatorio(RefRelatorio, FVersao);
        std::error_code ec;
        if (arquivo.empty() || !std::filesystem::exists(arquivo, ec)) {
            EncerrarEsperaRelatorio();
            if (!DmGerarRelatorio_->ResgateFaltouPorDiscoCheio())
                TExibirMensagem::Exibir(this, "Alerta#Erro Resgate arquivo relatório.");
            return;
        }
        if (!EhOrdemCompra()) EncerrarEsperaRelatorio();
        if (EhOrdemCompra() && !qv::trim(email).empty()) DmOrdemCompra_->EnviarEmailOrdemCompra(arquivo, email, empresa, numero);
        else if (qv::registro::ArquivoImpressaoLocal(arquivo)) ImprimirArquivoLocal(arquivo);
        else TDmGerarRelatorio::AbrirArquivo(arquivo);
        if (EhOrdemCompra()) EncerrarEsperaRelatorio();
        return;
    }
    case qv::registro::TEstadoProcessoRelatorio::Aguardando: break;
    }
    if (!btnImprimir->isEnabled()) TimerEsperaProcesso->start(IntervaloEsperaMs);
}

// ---------------------------------------------------------------- the two screens

TfrmOrcamentoCompleto::TfrmOrcamentoCompleto(QWidget* owner, TModoCriacao modo)
    : TfrmDocumentoCompleto(TTipoDocumento::Orcamento, owner, modo)
{
}

TfrmOrdemCompraCompleto::TfrmOrdemCompraCompleto(QWidget* owner) : TfrmDocumentoCompleto(TTipoDocumento::OrdemCompra, owner)
{
    auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout());
    auto botao = [&](QFrame*& r, TLabelClicavel*& l, const char* nr, const char* nl, const char* texto) {
        auto b = CriarBotaoComando(pnlComandos, QString::fromLatin1(nr), QString::fromLatin1(nl), QString::fromUtf8(texto));
        r = b.rtg;
        l = b.lbl;
        AjustarComandoLongo(r, l);
        if (vc) vc->insertWidget(vc->count() - 1, r);
    };
    botao(btnExecutarOrdemCompra, lblbtnExecutarOrdemCompra, "btnExecutarOrdemCompra", "lblbtnExecutarOrdemCompra",
          "Executar Ordem de Compra");
    botao(btnRecuperarOrdemCompra, lblRecuperarOrdemCompra, "btnRecuperarOrdemCompra", "lblRecuperarOrdemCompra",
          "Recuperar Ordem de Compra");
    botao(btnEnviarEmail, lblbtnEnviarEmail, "btnEnviarEmail", "lblbtnEnviarEmail", "Enviar Email Ordem de Compra");
    botao(btnGerarOCOrcamento, lblbtnGerarOCOrcamento, "btnGerarOCOrcamento", "lblbtnGerarOCOrcamento",
          "Gerar Ordem de Compra de Orçamento");
    botao(btnGerarOCPedido, lblbtnGerarOCPedido, "btnGerarOCPedido", "lblbtnGerarOCPedido", "Gerar Ordem de Compra de Pedido");
    botao(btnSugestaoCompra, lblbtnSugestaoCompra, "btnSugestaoCompra", "lblbtnSugestaoCompra", "Sugestão de Compra");
    connect(lblbtnGerarOCPedido, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnGerarOCPedido, [&] { GerarOrdemCompraPedido(); }); });
    connect(lblbtnGerarOCOrcamento, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnGerarOCOrcamento, [&] { GerarOrdemCompraOrcamento(); }); });
    connect(lblbtnSugestaoCompra, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnSugestaoCompra, [&] { lblbtnSugestaoCompraClick(); }); });
    SugestaoCompra = [this](std::int32_t fornecedor, const std::string& razao) { return AbrirSugestaoCompra(this, fornecedor, razao); };
    connect(lblbtnEnviarEmail, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnEnviarEmail, [&] { lblbtnEnviarEmailClick(); }); });
    connect(lblbtnExecutarOrdemCompra, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnExecutarOrdemCompra, [&] { lblbtnExecutarOrdemCompraClick(); }); });
    connect(lblRecuperarOrdemCompra, &TLabelClicavel::clicked, this,
            [this] { Executar(lblRecuperarOrdemCompra, [&] { lblRecuperarOrdemCompraClick(); }); });
}

TfrmOrdemCompraCompleto::~TfrmOrdemCompraCompleto() { delete fFrmRegistroCompleto; }

TfrmRegistroCompleto* TfrmOrdemCompraCompleto::TelaRegistro()
{
    if (!fFrmRegistroCompleto) {
        fFrmRegistroCompleto = new TfrmRegistroCompleto(nullptr);
        fFrmRegistroCompleto->setAttribute(Qt::WA_DeleteOnClose, false);
        fFrmRegistroCompleto->AtualizarDados();
    }
    return fFrmRegistroCompleto;
}

void TfrmOrdemCompraCompleto::lblbtnExecutarOrdemCompraClick()
{
    qv::MemTable* t = LinhaValida();
    if (!t) return;
    AtualizarRegistroAtual();
    TConfigG* cfg = GetConfig();
    // The order's total: the sum of its installments as stored.
    Currency total;
    const std::int32_t ref = DocumentoAtual();
    {
        TDmOrdemCompraCompleto dm;
        try {
            if (dm.Buscar("parcela_ref=" + std::to_string(ref)))
                for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next()) total += dinheiroCampo(dm.Tabela(), "ValorTotal");
        } catch (const std::exception&) {
            return;   // the read has shown its message; without the total the order is not executed
        }
    }
    const std::string recusa = ValidarExecucaoOrdemCompra(cfg && cfg->Administrador, cfg ? cfg->LimiteOrdemCompra : 0, total,
                                                          TextoCampo(t, "Executado"));
    if (!recusa.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {recusa});
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente executar a Ordem de Compra?") != mrSim) return;
    TelaRegistro()->ExecutarOrdemCompra(ref);
}

void TfrmOrdemCompraCompleto::lblRecuperarOrdemCompraClick()
{
    qv::MemTable* t = LinhaValida();
    if (!t) return;
    AtualizarRegistroAtual();
    if (qv::toUpperAscii(TextoCampo(t, "Executado")) != "SIM") {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Ordem de Compra não executada!"});
        return;
    }
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente recuperar a Ordem de Compra?\rO registro vinculado será apagado.") != mrSim)
        return;
    const std::int32_t ref = DocumentoAtual();
    if (!DmRegistroCompleto) DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    std::vector<TRegistroVinculado> registros;
    bool lido = false;
    try {
        lido = DmRegistroCompleto->Buscar("ordemcompraref=" + std::to_string(ref));
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) {
        // Without the records the checks cannot be made: nothing is recovered.
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Não foi possível verificar os registros da Ordem de Compra. Ela não foi recuperada."});
        return;
    }
    {
        qv::MemTable& r = DmRegistroCompleto->Tabela();
        if (r.active())
            for (r.first(); !r.eof(); r.next())
                registros.push_back({TextoCampo(&r, "Executado"), static_cast<std::int32_t>(InteiroCampo(&r, "NotaFiscal_Ref"))});
    }
    const std::string recusa = ValidarRecuperacaoOrdemCompra(registros);
    if (!recusa.empty()) {
        TExibirMensagem::Exibir(this, recusa);
        return;
    }
    if (DmOrdemCompra().RecuperarOrdemCompra(std::to_string(ref))) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Ordem de Compra recuperada com sucesso!"});
        AtualizarRegistroAtual();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Erro ao recuperar a Ordem de Compra!"});
    }
}

void TfrmOrdemCompraCompleto::lblbtnEnviarEmailClick()
{
    FEmail.clear();
    FEmpresaEmail.clear();
    FNumeroOC.clear();
    qv::MemTable* t = LinhaValida();
    if (!t) return;
    AtualizarRegistroAtual();
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Confirma o envio de Email da Ordem de Compra?") != mrSim) return;
    try {
        // The supplier's main address ("Principal"), else its first one.
        TDmEmpresaEndereco enderecos;
        if (enderecos.Buscar("codEmpresa=" + std::to_string(InteiroCampo(t, "Empresa_Ref")))) {
            qv::MemTable& e = enderecos.Tabela();
            if (e.active() && !e.isEmpty()) {
                e.first();
                std::string email = TextoCampo(&e, "Email");
                for (; !e.eof(); e.next())
                    if (qv::toUpperAscii(TextoCampo(&e, "Tipo")).rfind("PRINCIPAL", 0) == 0) {
                        email = TextoCampo(&e, "Email");
                        break;
                    }
                FEmail = email;
            }
        }
        qv::MemTable& minha = DmOrdemCompra().DmMinhaEmpresa().Tabela();
        FEmpresaEmail = minha.active() && !minha.isEmpty() ? TextoCampo(&minha, "RazaoSocial") : std::string();
        FNumeroOC = TextoCampo(t, "Referencia");
        btnImprimirClick();
    } catch (const std::exception& ex) {
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro no envio do email\r<S1>", {ex.what()});
    }
}

void TfrmOrdemCompraCompleto::LancarItens(const std::vector<qv::registro::TItemQuantidade>& Itens)
{
    // The product look-up loads its lists after the screen opens; entering products meanwhile
    // would read tables the load is replacing. The entry waits for the load (at most the data
    // modules' process limit).
    if (fProduto->fProdutoConsulta && fProduto->fProdutoConsulta->Carregando()) {
        TLoading::Show(this, QStringLiteral("Carregando produtos..."));
        QElapsedTimer espera;
        espera.start();
        while (fProduto->fProdutoConsulta && fProduto->fProdutoConsulta->Carregando() && espera.elapsed() < TDmBase::TempoMaximoProcessoMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        TLoading::Hide();
        if (!fProduto->fProdutoConsulta || fProduto->fProdutoConsulta->Carregando()) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A consulta de produtos não terminou de carregar. Os itens não foram incluídos."});
            return;
        }
    }
    for (const qv::registro::TItemQuantidade& i : Itens) {
        if (i.Quantidade <= 0) continue;
        fProduto->AdicionarLinhaProduto();
        fProduto->edtProduto->setText(QString::number(i.Produto_Ref));
        // A product gone or inactive says so and leaves its line empty; the others go on.
        fProduto->LocalizarProdutoLinha(false, i.Quantidade);
    }
    fProduto->AdicionarLinhaProduto();
    CalculoValorTotal(true, true, true);
}

namespace {

// The item rows of a document as (product, quantity).
std::vector<qv::registro::TItemQuantidade> itensDe(qv::MemTable& ti)
{
    std::vector<qv::registro::TItemQuantidade> itens;
    if (ti.active())
        for (ti.first(); !ti.eof(); ti.next())
            itens.push_back({static_cast<std::int32_t>(InteiroCampo(&ti, "Produto_Ref")), ti.field("Quantidade").asFloat()});
    return itens;
}

// Reads a document (its installments by "parcela_ref=", its items by `chaveItens`): the first
// installment's Referencia and the items; false when a read failed.
template <class Dm>
bool lerDocumento(std::int32_t ref, const std::string& chaveItens, std::vector<qv::registro::TItemQuantidade>& itens,
                  std::string& referencia)
{
    Dm dm;
    if (!dm.Buscar("parcela_ref=" + std::to_string(ref)) || !dm.BuscarItem(chaveItens + std::to_string(ref))) return false;
    if (dm.Tabela().active() && !dm.Tabela().isEmpty()) {
        dm.Tabela().first();
        referencia = TextoCampo(&dm.Tabela(), "Referencia");
    }
    itens = itensDe(dm.TabelaItem());
    return true;
}

} // namespace

void TfrmOrdemCompraCompleto::gerarDe(const char* espera, const char* erro, const std::string& descricao,
                                      const std::function<bool(std::vector<qv::registro::TItemQuantidade>&, std::string&)>& ler)
{
    TLoading::Show(parentWidget() ? parentWidget() : this, QString::fromUtf8(espera));
    struct Fim {
        ~Fim() { TLoading::Hide(); }
    } fim;
    std::vector<qv::registro::TItemQuantidade> itens;
    std::string referencia;
    bool lido = false;
    try {
        lido = ler(itens, referencia);
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) {
        TLoading::Hide();
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {erro});
        FEmail.clear();
        return;
    }
    btnInserirClick(lblbtnInserir);
    if (!isEmInsersao || referencia.empty()) return;
    fRegistroComplemento->SetDescricao(descricao + referencia);
    LancarItens(itens);
}

void TfrmOrdemCompraCompleto::GerarOrdemCompraOrcamento(std::int32_t Orcamento)
{
    const std::int32_t ref = Orcamento > 0 ? Orcamento : EscolherOrcamento();
    if (ref <= 0) return;
    gerarDe("Recuperando Orçamento...", "Erro ao importar o Orçamento!", "Importação de Orçamento: ",
            [ref](std::vector<qv::registro::TItemQuantidade>& itens, std::string& referencia) {
                return lerDocumento<TDmOrcamentoCompleto>(ref, "codorcamento=", itens, referencia);
            });
}

void TfrmOrdemCompraCompleto::GerarOrdemCompraPedido(std::int32_t Registro)
{
    std::int32_t ref = Registro;
    if (ref <= 0) {
        TfrmRegistroCompleto* picker = TelaRegistro();
        picker->btnBuscarNovoClick(nullptr);
        if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return;
        qv::MemTable* t = picker->DataSet();
        if (!t || !t->active() || t->isEmpty()) return;
        ref = static_cast<std::int32_t>(InteiroCampo(t, "Parcela_Ref") > 0 ? InteiroCampo(t, "Parcela_Ref") : InteiroCampo(t, "Referencia"));
    }
    if (ref <= 0) return;
    gerarDe("Recuperando Pedido...", "Erro ao importar o Pedido!", "Importação de Pedido: ",
            [ref](std::vector<qv::registro::TItemQuantidade>& itens, std::string& referencia) {
                return lerDocumento<TDmRegistroCompleto>(ref, "codregistro=", itens, referencia);
            });
}

void TfrmOrdemCompraCompleto::lblbtnSugestaoCompraClick()
{
    if (!isEmInsersao && !isEmEdicao) return;
    qv::MemTable* fe = fEmpresa ? fEmpresa->DataSet() : nullptr;
    const std::string razao = fe && fe->active() && !fe->isEmpty() ? TextoCampo(fe, "RazaoSocial") : std::string();
    if (!SugestaoCompra) return;
    LancarItens(SugestaoCompra(EmpresaAtual(), razao));
}
