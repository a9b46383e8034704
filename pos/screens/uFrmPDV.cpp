/*
 * Runs a counter sale as four steps on hidden tabs: customer, items, header and installments, with
 * a side panel for the totals and the advance button. Embedded sub-screens hold each part's data;
 * this form links them, moves between them and recalculates one total from what they report. The
 * advance click checks the current tab, prepares the next one and, on the last, saves and resets
 * for a new sale. A stored sale can be loaded through a server read that locks it; its reference
 * is remembered so that every reset, and the destructor, tries to release it. Panels that fail to
 * load are logged and reported one by one, so the rest stays usable, and some empty lists are
 * filled from the local mirror.
 */
#include "uFrmPDV.h"

#include <QTimer>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "text.h"
#include "uAbasRegistro.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "classRegistroCompleto.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uDmEmpresa.h"
#include "uDmTipoDocumento.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroConsulta.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uGravacaoVendaPDV.h"
#include "uImpressaoVenda.h"
#include "uIdentidadePrograma.h"
#include "uRegistroEstoqueSelecao.h"
#include "uTelaRegistro.h"
#include "uVendaOffline.h"
#include "uVendaPDV.h"
#include "uLoginOfflineLocal.h"
#include "datetime.h"
#include "number_format.h"

namespace {

// HexRgb drops the alpha channel, which suits the style sheets below: the edition colour
// 0xFFFFD700 becomes "#ffd700".
QString corCss(const QColor& c) { return c.name(QColor::HexRgb); }

// The side panel's caption and value in one row of its grid.
QLabel* linhaTotal(QGridLayout* g, int linha, const char* legenda, const char* nome, const char* inicial)
{
    // Neither label gets a parent here. The layout adopts them once it belongs to a widget, which
    // for the totals grid happens when Montar adds it to the side panel. Captions are read as
    // UTF-8 because some carry accents; object names are plain Latin-1.
    auto* l = new QLabel(QString::fromUtf8(legenda));
    auto* v = new QLabel(QString::fromUtf8(inicial));
    v->setObjectName(QString::fromLatin1(nome));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, linha, 0);
    g->addWidget(v, linha, 1);
    return v;
}

QLabel* linhaInformacao(QVBoxLayout* l, const char* nome, const char* texto)
{
    auto* r = new QLabel(QString::fromUtf8(texto));
    r->setObjectName(QString::fromLatin1(nome));
    l->addWidget(r);
    return r;
}

// Builds one clickable strip and appends it to the layout. The qv_faixa property is what the style
// sheet set in Montar selects on, so a strip without it would lose the accent background and the
// padding.
TLabelClicavel* faixa(QWidget* pai, QVBoxLayout* l, const char* nome, const QString& texto)
{
    auto* f = new TLabelClicavel(texto, pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setProperty("qv_faixa", true);
    f->setMinimumHeight(28);
    f->setCursor(Qt::PointingHandCursor);
    l->addWidget(f);
    return f;
}

// Without the server a data module's read leaves the table it reads as it was: the point of sale
// fills an empty one with every row of its mirror (the module's later reads keep them). `inteira`:
// the table is the mirror whole whether the server answers or not (a read of a mirrored table brings
// only the rows changed since the mirror's last moment, which the read has just written into it).
// A mirror that cannot be read throws: the caller says which list of the sale is missing.
bool PreencherDoEspelho(TDmBase& dm, qv::MemTable* tabela, std::int32_t DefDBTabela, bool inteira = false)
{
    if (!tabela) return false;
    // Without `inteira` the mirror is used only for a table that has no rows while the server is
    // silent. An empty table with a server that answers is a real empty result and stays so. The
    // server is asked last, so a table that already has rows costs no check.
    if (!inteira && ((tabela->active() && !tabela->isEmpty()) || VerificarServidorAtual())) return false;
    auto espelho = dm.AbrirConsultaLocal(DefDBTabela, {}, "");
    // An empty mirror returns false and leaves the table untouched, so a caller that reloads its
    // list on true does not do it for nothing.
    if (!espelho || !espelho->active() || espelho->isEmpty()) return false;
    tabela->copyFrom(*espelho);
    return true;
}

} // namespace

QColor TfrmPDV::CorEdicao()
{
    // The accent of the edition the program was built for (gold in this system's editions).
    return QColor::fromRgba(0xFFFFD700u);
}

// The order matters: Montar creates the tabs and host widgets that the sub-screens are placed in,
// the cross links need all three sale panels to exist, and the first AtualizarDados comes last
// because it refreshes every panel.
TfrmPDV::TfrmPDV(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::Create)
{
    setObjectName(QStringLiteral("frmPDV"));
    ApresentarTitulo(QStringLiteral("PDV - Ponto de Venda"));
    // 1.
    RegistroRefImportado = 0;
    Montar();
    // 2. customers, query only
    fEmpresa = new TfrmEmpresa(this, TModoCriacao::CreateConsulta);
    tbiEmpresa->layout()->addWidget(fEmpresa->lytPrincipal);
    // The list's key releases are watched through eventFilter, so that Enter on a customer
    // advances the sale.
    fEmpresa->lvwListagem->installEventFilter(this);
    FEmpresaCodigo = 0;
    // Montar created this label as a child of the tab but outside its layout. Adding it only now
    // puts it below the customer list.
    qobject_cast<QVBoxLayout*>(tbiEmpresa->layout())->addWidget(lblEmpresaAdicionar);
    // 3. items
    fRegistroProduto = new TfrmRegistroProduto(this);
    lytTbiProduto->layout()->addWidget(fRegistroProduto->lytPrincipal);
    fRegistroProduto->RepasseFrmPadrao(this);
    // 4. installments
    fRegistroParcela = new TfrmRegistroParcela(this);
    lytTbiParcela->layout()->addWidget(fRegistroParcela->lytPrincipal);
    fRegistroParcela->RepasseFrmPadrao(this);
    // 5. header
    fRegistroComplemento = new TfrmRegistroComplemento(this);
    fRegistroComplemento->cbxPerfilMovimentacao->setEnabled(false);
    lytTbiComplemento->layout()->addWidget(fRegistroComplemento->lytPrincipal);
    fRegistroComplemento->RepasseFrmPadrao(this);
    // The callback reads fRegistroProduto and cbxEstoquePDV, and both exist by this point. It is
    // in place before the first stock reference is set on the next line.
    fRegistroComplemento->OnEstoqueChange = [this] { AtualizarEstoqueProdutos(); };
    fRegistroComplemento->SetEstoqueReferencia(1);
    // 6. cross links
    fRegistroComplemento->RepasseFrmRegistroParcela(fRegistroParcela);
    fRegistroParcela->RepasseFrmRegistroComplemento(fRegistroComplemento);
    fRegistroProduto->RepasseFrmRegistroComplemento(fRegistroComplemento);
    // 7. invoice data, on its hidden tab
    fRegistroNotaFiscal = CriarAbaNotaFiscal(this);
    // Principal() may give null; the hidden tab then stays empty and the rest of the sale works
    // without it.
    if (QWidget* nota = fRegistroNotaFiscal->Principal()) {
        tbiNotaFiscal->layout()->addWidget(nota);
        nota->setProperty("telaHospedada", true);
    }
    // 8. header limits of the point of sale
    fRegistroComplemento->edtValor->setEnabled(false);
    fRegistroComplemento->edtStrJuros->setEnabled(false);
    fRegistroComplemento->cbxBanco->setVisible(false);
    fRegistroComplemento->cbxClassificacaoConta->setVisible(false);
    fRegistroComplemento->edtOrdemCompra->setVisible(false);
    // 9.
    DmRegistroCompletoValida = std::make_unique<TDmRegistroCompleto>();
    Impressao = new TImpressaoVenda(this);
    Impressao->ServidorResponde = [] { return VerificarServidorAtual(); };
    tbcDados->setCurrentWidget(tbiEmpresa);
    try {
        // The first sale needs a reference before any Zerar has run; later sales get theirs in
        // Zerar.
        FReferenciaLocal = DmRegistroCompletoValida->RetornarReferenciaLocal();
    } catch (const std::exception& e) {
        // thrown only without a session configuration, where nothing of the sale can be sent;
        // the log keeps the cause and the sale goes on with the reference it had
        TFuncoesApoio::GravarLogLocal(std::string("PDV: referencia local indisponivel: ") + e.what());
    }
    AtualizarDados();
}

TfrmPDV::~TfrmPDV()
{
    // A sale still loaded keeps no lock after the screen is gone.
    LiberarImportado();
}

// Creates the widgets and their connections once, before any sub-screen exists. The lytTbi...
// widgets stay empty here and are filled by the constructor.
void TfrmPDV::Montar()
{
    const QString acento = corCss(CorEdicao());
    auto* corpo = new QHBoxLayout();
    corpo->setContentsMargins(0, 0, 0, 0);
    lytPrincipalLayout->addLayout(corpo, 1);

    tbcDados = new QTabWidget(lytPrincipal);
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    tbcDados->setProperty("StyleLookup", QStringLiteral("tbcStyle"));
    tbcDados->tabBar()->hide();   // the steps move the flow, never the tabs
    corpo->addWidget(tbcDados, 1);

    auto novaAba = [this](const char* nome, const char* titulo) {
        auto* w = new QWidget();
        w->setObjectName(QString::fromLatin1(nome));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        tbcDados->addTab(w, QString::fromUtf8(titulo));
        return w;
    };
    tbiEmpresa = novaAba("tbiEmpresa", "Empresa");
    tbiProduto = novaAba("tbiProduto", "Produto");
    tbiParcela = novaAba("tbiParcela", "Parcela");
    tbiComplemento = novaAba("tbiComplemento", "Pedido");
    tbiNotaFiscal = novaAba("tbiNotaFiscal", "Nota Fiscal");
    // The tab is hidden rather than left out, because the invoice panel still needs a page to live
    // on.
    tbcDados->setTabVisible(tbcDados->indexOf(tbiNotaFiscal), false);

    lblEmpresaAdicionar = new TLabelClicavel(QStringLiteral("Click AQUI ou pressione ENTER para adicionar Empresa"), tbiEmpresa);
    lblEmpresaAdicionar->setObjectName(QStringLiteral("lblEmpresaAdicionar"));
    lblEmpresaAdicionar->setAlignment(Qt::AlignCenter);
    lblEmpresaAdicionar->setMinimumHeight(36);
    lblEmpresaAdicionar->setProperty("qv_faixa", true);
    // This click is not wrapped in ExecutarHandler, unlike the strips further down, because
    // lblLateralAvancarClick does that itself.
    connect(lblEmpresaAdicionar, &TLabelClicavel::clicked, this,
            [this] { lblLateralAvancarClick(lblLateralAvancar); });

    // "Produto": customer strip and stock location
    {
        auto* l = qobject_cast<QVBoxLayout*>(tbiProduto->layout());
        auto* topo = new QWidget(tbiProduto);
        auto* lt = new QHBoxLayout(topo);
        lt->setContentsMargins(0, 0, 0, 0);
        auto* coluna = new QVBoxLayout();
        lblEmpresaProduto = faixa(topo, coluna, "lblEmpresaProduto", QString());
        lt->addLayout(coluna, 1);
        lblEstoquePDV = new QLabel(QStringLiteral("Estoque: 1 - Principal"), topo);
        lblEstoquePDV->setObjectName(QStringLiteral("lblEstoquePDV"));
        cbxEstoquePDV = new QComboBox(topo);
        cbxEstoquePDV->setObjectName(QStringLiteral("cbxEstoquePDV"));
        cbxEstoquePDV->setMinimumWidth(200);
        lt->addWidget(lblEstoquePDV);
        lt->addWidget(cbxEstoquePDV);
        l->addWidget(topo);
        lytTbiProduto = new QWidget(tbiProduto);
        lytTbiProduto->setObjectName(QStringLiteral("lytTbiProduto"));
        (new QVBoxLayout(lytTbiProduto))->setContentsMargins(0, 0, 0, 0);
        l->addWidget(lytTbiProduto, 1);
        // The activated signal fires only when the user picks an entry. Filling the box or
        // selecting an entry from code, as a reload does, therefore does not run the change
        // handler.
        connect(cbxEstoquePDV, qOverload<int>(&QComboBox::activated), this,
                [this](int) { ExecutarHandler(this, nullptr, [this] { cbxEstoquePDVChange(); }); });
    }
    // "Pedido": customer and products strips
    {
        auto* l = qobject_cast<QVBoxLayout*>(tbiComplemento->layout());
        lblEmpresaComplemento = faixa(tbiComplemento, l, "lblEmpresaComplemento", QString());
        lblProdutoComplemento = faixa(tbiComplemento, l, "lblProdutoComplemento", QStringLiteral("Produtos"));
        lytTbiComplemento = new QWidget(tbiComplemento);
        lytTbiComplemento->setObjectName(QStringLiteral("lytTbiComplemento"));
        (new QVBoxLayout(lytTbiComplemento))->setContentsMargins(0, 0, 0, 0);
        l->addWidget(lytTbiComplemento, 1);
    }
    // "Parcela": customer, products and header strips
    {
        auto* l = qobject_cast<QVBoxLayout*>(tbiParcela->layout());
        lblEmpresaParcela = faixa(tbiParcela, l, "lblEmpresaParcela", QString());
        lblProdutoParcela = faixa(tbiParcela, l, "lblProdutoParcela", QStringLiteral("Produtos"));
        lblParcelaComplemento = faixa(tbiParcela, l, "lblParcelaComplemento", QStringLiteral("Complemento"));
        lytTbiParcela = new QWidget(tbiParcela);
        lytTbiParcela->setObjectName(QStringLiteral("lytTbiParcela"));
        (new QVBoxLayout(lytTbiParcela))->setContentsMargins(0, 0, 0, 0);
        l->addWidget(lytTbiParcela, 1);
    }
    // The customer strip is repeated on each of the three later tabs. All three share one handler,
    // and their text is set together in lblLateralAvancarClick.
    for (TLabelClicavel* f : {lblEmpresaProduto, lblEmpresaComplemento, lblEmpresaParcela})
        connect(f, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [this] { lblEmpresaProdutoClick(); }); });
    for (TLabelClicavel* f : {lblProdutoComplemento, lblProdutoParcela})
        connect(f, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [this] { lblProdutoParcelaClick(); }); });
    connect(lblParcelaComplemento, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, nullptr, [this] { lblParcelaComplementoClick(); }); });

    // side panel
    rtgLateral = new QFrame(lytPrincipal);
    rtgLateral->setObjectName(QStringLiteral("rtgLateral"));
    rtgLateral->setFixedWidth(250);
    auto* ll = new QVBoxLayout(rtgLateral);
    auto* grade = new QGridLayout();
    // The values shown here are placeholders until the first CalculoValorTotal, which rewrites all
    // seven.
    lblSubTotalValor = linhaTotal(grade, 0, "Sub Total", "lblSubTotalValor", "0.00");
    lblDescontoValor = linhaTotal(grade, 1, "Desconto", "lblDescontoValor", "0.00");
    lblTotalValor = linhaTotal(grade, 2, "Total", "lblTotalValor", "0.00");
    lblFreteDespValor = linhaTotal(grade, 3, "Frete/Desp", "lblFreteDespValor", "0.00");
    lblJurosValor = linhaTotal(grade, 4, "Juros", "lblJurosValor", "0.00");
    lblVolumesValor = linhaTotal(grade, 5, "Volumes", "lblVolumesValor", "0");
    lblDescFinanceiroValor = linhaTotal(grade, 6, "Desc. Financeiro", "lblDescFinanceiroValor", "0.00");
    QFont grande = lblTotalValor->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    lblTotalValor->setFont(grande);
    ll->addLayout(grade);
    rtgInformacao = new QFrame(rtgLateral);
    rtgInformacao->setObjectName(QStringLiteral("rtgInformacao"));
    auto* li = new QVBoxLayout(rtgInformacao);
    lblPedido = linhaInformacao(li, "lblPedido", "   N. Pedido : ");
    lblDataVenda = linhaInformacao(li, "lblDataVenda", "Data Venda : ");
    lblVendedor = linhaInformacao(li, "lblVendedor", "   Vendedor : ");
    lblTipoComissao = linhaInformacao(li, "lblTipoComissao", "Tipo Comissão : ");
    lblRentItem = linhaInformacao(li, "lblRentItem", "Rent. Item : ");
    lblRentTotal = linhaInformacao(li, "lblRentTotal", "Rent. Total : ");
    lblTipoVenda = linhaInformacao(li, "lblTipoVenda", "Tipo Venda : ");
    lblValorImpostos = linhaInformacao(li, "lblValorImpostos", "Valor ST/IPI : ");
    lblValorTotalImpostos = linhaInformacao(li, "lblValorTotalImpostos", "Valor Total + ST/IPI : ");
    ll->addWidget(rtgInformacao);
    ll->addStretch(1);
    // The button has a frame of its own so that DefinirAvancar can recolour it without touching
    // the style of the side panel.
    rtgLateralAvancar = new QFrame(rtgLateral);
    rtgLateralAvancar->setObjectName(QStringLiteral("rtgLateralAvancar"));
    rtgLateralAvancar->setMinimumHeight(56);
    auto* la = new QHBoxLayout(rtgLateralAvancar);
    lblLateralAvancar = new TLabelClicavel(QStringLiteral("Avançar"), rtgLateralAvancar);
    lblLateralAvancar->setObjectName(QStringLiteral("lblLateralAvancar"));
    lblLateralAvancar->setCursor(Qt::PointingHandCursor);
    QFont fa = lblLateralAvancar->font();
    fa.setPointSize(fa.pointSize() + 4);
    fa.setBold(true);
    lblLateralAvancar->setFont(fa);
    lblLateralAvancarTecla = new QLabel(QStringLiteral("F2"), rtgLateralAvancar);
    lblLateralAvancarTecla->setObjectName(QStringLiteral("lblLateralAvancarTecla"));
    la->addWidget(lblLateralAvancar, 1);
    la->addWidget(lblLateralAvancarTecla);
    ll->addWidget(rtgLateralAvancar);
    connect(lblLateralAvancar, &TLabelClicavel::clicked, this, [this] { lblLateralAvancarClick(lblLateralAvancar); });
    corpo->addWidget(rtgLateral);

    // The save overlay: a layer over the whole sale screen (kept at its size and above whatever
    // else is placed on it) with the message in a bordered box at its centre.
    rtgFinalizacao = new QFrame(lytPrincipal);
    rtgFinalizacao->setObjectName(QStringLiteral("rtgFinalizacao"));
    rtgFinalizacao->setGeometry(lytPrincipal->rect());
    auto* lf = new QVBoxLayout(rtgFinalizacao);
    auto* caixa = new QFrame(rtgFinalizacao);
    caixa->setObjectName(QStringLiteral("rtgFinalizacaoCaixa"));
    auto* lc = new QVBoxLayout(caixa);
    lc->setContentsMargins(40, 24, 40, 24);
    lblFinalizacao = new QLabel(QStringLiteral("Finalizando Venda.. Aguarde."), caixa);
    lblFinalizacao->setObjectName(QStringLiteral("lblFinalizacao"));
    lblFinalizacao->setAlignment(Qt::AlignCenter);
    QFont ff = lblFinalizacao->font();
    ff.setPointSize(ff.pointSize() + 6);
    ff.setBold(true);
    lblFinalizacao->setFont(ff);
    lc->addWidget(lblFinalizacao);
    lf->addWidget(caixa, 0, Qt::AlignCenter);
    rtgFinalizacao->hide();
    // The filter is installed once the overlay exists. It follows resizes and newly added children
    // of the sale screen.
    lytPrincipal->installEventFilter(this);
    MontarComanda();

    // The %1 marks take the accent colour. The side panel's general label rule has one id in its
    // selector and the rule for the advance labels has two, so the more specific one wins and
    // those texts stay white. Dropping the second id would turn them dark.
    lytPrincipal->setStyleSheet(
        QStringLiteral("QFrame#rtgLateral { background: %1; }"
                       "QFrame#rtgInformacao, QFrame#rtgFinalizacaoCaixa { border: 2px solid %1; background: white; }"
                       "QFrame#rtgFinalizacao { background: rgba(0, 0, 0, 90); }"
                       "QLabel[qv_faixa=\"true\"] { background: %1; color: #1F2D3A; font-weight: bold; padding: 4px 8px; }"
                       "QFrame#rtgLateral QLabel { color: #1F2D3A; }"
                       "QFrame#rtgLateral QLabel#lblLateralAvancar, QFrame#rtgLateral QLabel#lblLateralAvancarTecla { color: white; }")
            .arg(acento));
    DefinirAvancar(QStringLiteral("Avançar"), CorAvancar());
}

// The frame's whole style sheet is replaced on each call, so earlier colours do not pile up. The
// colour is also kept in the qv_cor property, where it can be read without parsing the style text.
void TfrmPDV::DefinirAvancar(const QString& texto, const QColor& cor)
{
    lblLateralAvancar->setText(texto);
    rtgLateralAvancar->setProperty("qv_cor", cor);
    rtgLateralAvancar->setStyleSheet(QStringLiteral("QFrame#rtgLateralAvancar { background: %1; border-radius: 4px; }").arg(corCss(cor)));
}

// ---------------------------------------------------------------- reset and steps

void TfrmPDV::Zerar()
{
    // 1. (a running printout is its own job and goes on)
    FTotal = Currency();
    lblTotalValor->setText(QStringLiteral("0"));
    // 2.
    fEmpresa->Zerar();
    fRegistroProduto->Zerar();
    fRegistroParcela->Zerar();
    fRegistroComplemento->Zerar();
    fRegistroNotaFiscal->Zerar();
    // 3.
    fRegistroParcela->SetOrigem("PDV");
    fRegistroComplemento->SetDescricao("Venda PDV");
    // These two codes are tested elsewhere: AplicarRegraVendedor fixes the seller only for "C"
    // with "IT", and CalculoValorTotal shows the taxes only for "C".
    static const std::string kTipo = "C", kModelo = "IT";
    fRegistroParcela->TipoRegistro = kTipo;
    fRegistroParcela->ModeloRegistro = kModelo;
    fRegistroProduto->TipoRegistro = kTipo;
    fRegistroProduto->ModeloRegistro = kModelo;
    // 4.
    fEmpresa->SetVisualizar(false);
    fRegistroProduto->SetVisualizar(false);
    fRegistroParcela->SetVisualizar(false);
    fRegistroComplemento->SetVisualizar(false);
    fRegistroNotaFiscal->SetVisualizar(false);
    // 5.
    MudarParaEmpresa();
    // Runs on the emptied panels, so the labels of the side panel show the new sale rather than
    // the last one.
    CalculoValorTotal(false, false, true);
    // 6. the new sale's own local reference and key
    try {
        FReferenciaLocal = DmRegistroCompletoValida->RetornarReferenciaLocal();
    } catch (const std::exception& e) {
        // thrown only without a session configuration, where nothing of the sale can be sent;
        // the log keeps the cause and the sale goes on with the reference it had
        TFuncoesApoio::GravarLogLocal(std::string("PDV: referencia local indisponivel: ") + e.what());
    }
    // Assigned outside the try, so the sale gets its key even when the local reference could not
    // be obtained.
    FChaveVenda = NovaChaveVenda();
    // 7.
    LiberarImportado();
    // 8. (offline: the payment forms of the mirror)
    try {
        // The first call reads the payment forms the normal way. Only if none came and the mirror
        // could fill the table is the panel refreshed a second time, so that it picks up the
        // copied rows.
        fRegistroParcela->AtualizarDados();
        if (fRegistroParcela->FormasPagamento().empty() &&
            PreencherDoEspelho(*fRegistroParcela->DmTipoDocumento, &fRegistroParcela->DmTipoDocumento->Tabela(),
                               TDmTipoDocumento::kTabela))
            fRegistroParcela->AtualizarDados();
    } catch (const EAbort&) {
        // the user's own silent stop: nothing to say, the panel stays as it was
    } catch (const std::exception& e) {
        AvisarParteNaoCarregada("as formas de pagamento", e.what());
    }
    // 9.
    AtualizarDados();
    // 10.
    ValorInicialRegistroAtual = 0;
}

// Example: with 12 pending and 15 loaded, the list becomes 12, 15. If 12 is released and 15 fails,
// only 15 is kept and is tried again at the next reset.
void TfrmPDV::LiberarImportado()
{
    // The lock of the loaded sale, and any left from an earlier reset, are released; one that
    // fails is logged and kept for the next reset (the sale screen never waits on it).
    if (RegistroRefImportado > 0) FLiberacoesPendentes.push_back(RegistroRefImportado);
    // Cleared as soon as the reference is queued, so a second call does not queue the same sale
    // twice.
    RegistroRefImportado = 0;
    // Without the data module nothing can be released; the references stay queued.
    if (!DmRegistroCompletoValida) return;
    // Failures are collected in a separate list because the pending one is being walked; it is
    // replaced only after the loop.
    std::vector<std::int32_t> restantes;
    for (std::int32_t ref : FLiberacoesPendentes) {
        bool ok = false;
        try {
            ok = DmRegistroCompletoValida->LiberarRegistro("registro", ref, false);
        } catch (const std::exception& e) {
            TFuncoesApoio::GravarLogLocal("PDV: liberacao do registro " + std::to_string(ref) + ": " + e.what());
        }
        // A refusal by return value and an exception both end here, so either way the reference is
        // kept.
        if (!ok) {
            TFuncoesApoio::GravarLogLocal("PDV: registro " + std::to_string(ref) + " nao liberado; nova tentativa no proximo reinicio.");
            restantes.push_back(ref);
        }
    }
    FLiberacoesPendentes = std::move(restantes);
}

void TfrmPDV::MudarParaEmpresa()
{
    tbcDados->setCurrentWidget(tbiEmpresa);
    // Focus goes to the list only when it is on screen.
    if (fEmpresa && fEmpresa->lvwListagem->isVisible()) fEmpresa->lvwListagem->setFocus();
    DefinirAvancar(QStringLiteral("Avançar"), CorAvancar());
}

// Loads the stock list and the customer's price table before the cashier can type an item. A
// failed refresh of the panels is logged and does not keep the step from finishing.
void TfrmPDV::MudarParaProduto()
{
    tbcDados->setCurrentWidget(tbiProduto);
    CarregarEstoquePDV();
    // ClienteSelecionado also moves the customer table to the selected row, which CampoCliente
    // then reads. An empty price table field converts to 0.
    if (ClienteSelecionado())
        fRegistroProduto->BuscarTabelaProduto(static_cast<std::int32_t>(std::atol(CampoCliente("TabelaProduto_Ref").c_str())), true);
    fRegistroProduto->edtProduto->setFocus();
    try {
        AtualizarDados();
    } catch (...) {
        // the sale's panels keep what they show; the product tab still works
        TFuncoesApoioSistema::GravarLogFalha("TfrmPDV.MudarParaProduto");
    }
    DefinirAvancar(QStringLiteral("Avançar"), CorAvancar());
}

void TfrmPDV::MudarParaComplemento()
{
    tbcDados->setCurrentWidget(tbiComplemento);
    // Fills in the customer only when the header has none yet; a company already set there is left
    // alone.
    if (fRegistroComplemento->RetornoEmpresaRef() < 1 && ClienteSelecionado())
        fRegistroComplemento->SetEmpresaRef(static_cast<std::int32_t>(InteiroCampo(fEmpresa->DataSet(), "referencia")));
    AplicarRegraVendedor();
    // Focus goes to the first of the two fields that accepts input, as the seller box may just
    // have been locked by AplicarRegraVendedor.
    if (fRegistroComplemento->edtDescricao->isEnabled())
        fRegistroComplemento->edtDescricao->setFocus();
    else if (fRegistroComplemento->cbxVendedor->isEnabled())
        fRegistroComplemento->cbxVendedor->setFocus();
    DefinirAvancar(QStringLiteral("Avançar"), CorAvancar());
}

void TfrmPDV::MudarParaParcela()
{
    tbcDados->setCurrentWidget(tbiParcela);
    qv::MemTable& parcelas = fRegistroParcela->TabelaParcelas();
    // True when there are no installments yet, or when the current one has no payment form. An
    // inactive table is ruled out before its rows are looked at.
    const bool semForma = !parcelas.active() || parcelas.isEmpty() ||
                          qv::trim(TextoCampo(&parcelas, "TipoDocumento_Desc")).empty();
    // Runs the panel's own split button, so the cashier arrives with installments laid out.
    // Existing ones with a payment form are not split again.
    if (semForma) fRegistroParcela->btnReparcelarClick();
    if (ClienteSelecionado())
        fRegistroParcela->SetTipoDocumentoEmpresa(CampoCliente("TipoDocumentoPadrao"), CampoCliente("PrazoVencimentoPadrao"));
    // Called before the totals are read below, so the choice of button takes into account whatever
    // it changes in the items.
    fRegistroProduto->AdicionarLinhaProduto();
    fRegistroParcela->cbxTipoDocumento_Desc->setFocus();
    // With a single installment the button is off, so the last one cannot be removed with it.
    fRegistroParcela->btnExcluirEnd->setEnabled(fRegistroParcela->QuantidadeParcelas() > 1);
    // This test must match the one in lblLateralAvancarClick. With products at zero the button
    // says "Retornar" and the click goes back to the customer; above zero it says "Gravar" and the
    // click saves.
    if (fRegistroProduto->Totais().Produtos <= Currency())
        DefinirAvancar(QStringLiteral("Retornar"), CorAvancar());
    else
        DefinirAvancar(QStringLiteral("Gravar"), CorGravar());
}

// ---------------------------------------------------------------- customer

bool TfrmPDV::ClienteSelecionado()
{
    // More than a check: on success it positions the customer table on the selected row. Code that
    // reads customer fields calls it first. It gives false for an inactive or empty table and when
    // no row of the list is current.
    if (!fEmpresa) return false;
    qv::MemTable* t = fEmpresa->DataSet();
    if (!t || !t->active() || t->isEmpty() || !fEmpresa->lvwListagem->currentItem()) return false;
    fEmpresa->PosicionaTabelaPrincipal();
    return true;
}

// Reads the row the table stands on and does not look at the list's selection. Without a usable
// table it gives an empty text, which the callers treat as "not set".
std::string TfrmPDV::CampoCliente(const std::string& nome)
{
    qv::MemTable* t = fEmpresa ? fEmpresa->DataSet() : nullptr;
    if (!t || !t->active() || t->isEmpty()) return {};
    return TextoCampo(t, nome);
}

// Example: a customer with Vendedor_Ref 7 and seller status "Ativo" gets seller 7 and a locked
// box. If the status is anything else, or the reference is 0, the box is unlocked and the cashier
// chooses.
void TfrmPDV::AplicarRegraVendedor()
{
    const std::int32_t vendedor = ClienteSelecionado() ? static_cast<std::int32_t>(std::atol(CampoCliente("Vendedor_Ref").c_str())) : 0;
    // Read even without a selected customer, which does no harm: `vendedor` is 0 then and the
    // condition below fails.
    const bool ativo = qv::toUpperPt(CampoCliente("StatusVendedor")) == "ATIVO";
    if (vendedor > 0 && ativo && fRegistroProduto->TipoRegistro == "C" && fRegistroProduto->ModeloRegistro == "IT") {
        fRegistroComplemento->SetVendedorRef(vendedor);
        fRegistroComplemento->cbxVendedor->setEnabled(false);
    } else {
        fRegistroComplemento->cbxVendedor->setEnabled(true);
    }
}

// ---------------------------------------------------------------- advance and keys

void TfrmPDV::lblLateralAvancarClick(QObject* Sender)
{
    (void)Sender;
    // One advance at a time, whatever started it (button, F2, Enter in the list, the wide label).
    ExecutarHandler(this, lblLateralAvancar, [this] {
        // With no customer selected this block is skipped and the step still moves on, with the
        // strips and FEmpresaCodigo as they were.
        if (ClienteSelecionado()) {
            // 2.
            if (qv::toUpperPt(CampoCliente("Status")) == "INATIVO") {
                TExibirMensagem::Exibir(this, "Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.");
                // Leaves before the tab is looked at, so the sale stays on its current step.
                return;
            }
            // 3.
            const QString razao = Q(CampoCliente("RazaoSocial"));
            for (QLabel* f : {lblEmpresaProduto, lblEmpresaComplemento, lblEmpresaParcela}) f->setText(razao);
            // The customer is applied again on every advance, not just the first, so the header,
            // installments and strips follow the selection in force at that moment.
            // CalculoValorTotal uses this code for the taxes.
            FEmpresaCodigo = static_cast<std::int32_t>(InteiroCampo(fEmpresa->DataSet(), "referencia"));
            fRegistroParcela->SetDiaFiado(CampoCliente("DiaVencimentoFiado"));
            fRegistroComplemento->SetEmpresaRef(FEmpresaCodigo);
            AplicarRegraVendedor();
        }
        // 4.
        QWidget* aba = tbcDados->currentWidget();
        if (aba == tbiEmpresa) {
            MudarParaProduto();
        } else if (aba == tbiProduto) {
            MudarParaComplemento();
        } else if (aba == tbiComplemento) {
            MudarParaParcela();
        } else if (aba == tbiParcela) {
            if (fRegistroProduto->Totais().Produtos <= Currency()) {
                // Nothing to save, so the flow returns to the first step without a reset: what is
                // on the panels stays.
                MudarParaEmpresa();
            } else if (GravacaoVendaPDV().GravarRegistro(*this)) {
                // The reset follows only a save that succeeded. A false result leaves the sale on
                // the screen, so it can be corrected and saved again.
                Zerar();
            }
        }
    });
}

void TfrmPDV::FormKeyUp(QObject* Sender, int Key)
{
    // While the comanda box is open it takes the keys: Enter prints, Escape closes, and F2 is
    // swallowed, so the sale behind it does not advance.
    if (rtgComanda && rtgComanda->isVisible()) {
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) lblComandaImprimirClick();
        else if (Key == Qt::Key_Escape) lblComandaAbortaClick();
        return;
    }
    if (Key == Qt::Key_F2) lblLateralAvancarClick(Sender);
}

void TfrmPDV::lvwEmpresaKeyUp(QObject* Sender, int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    // Enter in the customer list advances, as the button does (its errors shown the same way).
    Executar(nullptr, [&] { lblLateralAvancarClick(Sender); });
}

void TfrmPDV::MostrarFinalizacao(bool mostrar)
{
    if (!mostrar) {
        rtgFinalizacao->hide();
        return;
    }
    // The geometry is set again before showing, and raise puts the layer above widgets created
    // after it, such as the comanda box.
    rtgFinalizacao->setGeometry(lytPrincipal->rect());
    rtgFinalizacao->show();
    rtgFinalizacao->raise();
}

bool TfrmPDV::eventFilter(QObject* o, QEvent* e)
{
    if (o == lytPrincipal && rtgFinalizacao) {
        if (e->type() == QEvent::Resize) rtgFinalizacao->setGeometry(lytPrincipal->rect());
        // Whatever is placed on the sale screen while the overlay shows goes under it.
        else if (e->type() == QEvent::ChildAdded && rtgFinalizacao->isVisible())
            QTimer::singleShot(0, rtgFinalizacao, [f = rtgFinalizacao] {
                // ChildAdded arrives while the new child may still be under construction, so
                // raising waits for the next turn of the event loop. The overlay may have been
                // hidden by then, hence the second check. As the timer's context object, its
                // destruction cancels the call.
                if (f->isVisible()) f->raise();
            });
    }
    // The key is only observed. The event goes on to the base filter below and its answer is
    // returned, so this does not consume it.
    if (fEmpresa && o == fEmpresa->lvwListagem && e->type() == QEvent::KeyRelease)
        lvwEmpresaKeyUp(o, static_cast<QKeyEvent*>(e)->key());
    return TfrmPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- totals

Currency TfrmPDV::CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor)
{
    // The panels written to below can lead back here. A nested call returns the total as it stands
    // instead of recursing. The same exit covers calls that come before the panels exist.
    if (FCalculando || !fRegistroProduto || !fRegistroComplemento || !fRegistroParcela) return FTotal;
    FCalculando = true;
    // Clears the flag on every way out, exceptions included. A flag left set would freeze the
    // total for the rest of the form's life.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCalculando};
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    TfrmRegistroProduto& p = *fRegistroProduto;
    // 1.
    lblPedido->setText(Q("Ref.Pedido : " + std::to_string(fRegistroParcela->RetornoParcelaRef())));
    lblDataVenda->setText(Q("Data Emissão : " + qv::formatDateBR(c.RetornoDataEmissao())));
    lblVendedor->setText(QStringLiteral("   Vendedor : ") + c.cbxVendedor->currentText());
    lblTipoComissao->setText(Q("Tipo Comissão : " + c.RetornoTipoComissao()));
    // 2.-7. in money
    qv::pdv::TEntradaTotaisVenda e;
    e.Produtos = p.Totais().Produtos;
    e.Desconto = c.RetornoDesconto();
    e.DescontoFinanceiro = c.RetornoDescontoFinanceiro();
    e.Juros = c.RetornoJuros();
    e.Frete = c.RetornoFrete();
    e.Despesas = c.RetornoDespesas();
    // The total from the previous calculation, since FTotal is replaced only after the result is
    // in.
    e.TotalExibido = FTotal;
    e.IsReorganizar = IsReorganizar;
    e.IsReorganizarAlterarValor = IsReorganizarAlterarValor;
    const auto r = qv::pdv::CalcularTotaisVenda(e);
    lblSubTotalValor->setText(Q(Dinheiro(r.Produtos)));
    lblDescontoValor->setText(Q(Dinheiro(r.Desconto)));
    lblDescFinanceiroValor->setText(Q(Dinheiro(r.DescontoFinanceiro)));
    lblJurosValor->setText(Q(Dinheiro(r.Juros)));
    lblTipoVenda->setText(Q("Tipo Venda : " + p.RetornoTipoTributacao()));
    lblFreteDespValor->setText(Q(Dinheiro(r.FreteDespesas)));
    lblVolumesValor->setText(Q(qv::formatGeneral(p.GetQuantidadeTotalProdutos())));
    // 8.-9. the total is kept in whole cents and shown as kept
    FTotal = r.Total;
    lblTotalValor->setText(Q(Dinheiro(FTotal)));
    // Whether to rearrange is decided by the calculation, not by the flags alone; they are only
    // part of its input.
    if (r.ReorganizarParcelas)
        fRegistroParcela->ReorganizarParcelas(SomenteValores, e.Produtos, e.Desconto, e.DescontoFinanceiro, e.Juros,
                                              e.Frete, e.Despesas);
    // 10.
    c.SetValor(e.Produtos);
    c.SetValorMinimoTotal(Currency::fromDouble(p.RetornaValorMinimoTotal()), IsReorganizarAlterarValor);
    // 11.
    lblRentTotal->setText(Q("Rent. Total : " + Dinheiro(Currency::fromDouble(p.RetornoRentabilidadeTotal())) + "%"));
    lblRentItem->setText(Q("Rent. Item : " + Dinheiro(Currency::fromDouble(p.RetornoRentabilidadeItem())) + "%"));
    // 12.
    const TConfigG* cfg = ::GetConfig();
    // Taxes need type "C" and a configuration that asks for them. Without a configuration the two
    // labels are hidden and the tax calculation is not run at all.
    const bool impostos = fRegistroParcela->TipoRegistro == "C" && cfg && cfg->CalcularImpostosVenda;
    lblValorImpostos->setVisible(impostos);
    lblValorTotalImpostos->setVisible(impostos);
    if (impostos) {
        const Currency st = Currency::fromDouble(p.RetornoImpostos(FEmpresaCodigo));
        lblValorImpostos->setText(Q("Valor ST/IPI : " + Dinheiro(st)));
        // The taxes are added for display only: 100.00 with 12.50 of taxes shows a sum of 112.50
        // while FTotal stays at 100.00.
        lblValorTotalImpostos->setText(Q("Valor Total + ST/IPI : " + Dinheiro(st + FTotal)));
    }
    return FTotal;
}

// Spreads the sale's discount, freight and expenses through RatearVendaPDV. On false the reason
// has already been shown, so the caller only has to stop. Both lists of Registro must exist, as
// they are dereferenced without a check.
bool TfrmPDV::RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& Registro)
{
    std::string erro;
    if (qv::pdv::RatearVendaPDV(*Registro.ListaRegistro, *Registro.ListaRegistroItem, erro)) return true;
    TExibirMensagem::Exibir(this, "Alerta#" + erro);
    return false;
}

// Refreshes the customer list and then the three sale panels, each guarded on its own, so one that
// fails is reported and the next is still tried.
void TfrmPDV::AtualizarDados()
{
    TfrmPadrao::AtualizarDados();
    try {
        if (fEmpresa && fEmpresa->DataSet()) {
            // The customers are loaded only while the list is empty. Later refreshes keep what is
            // listed, including a search the cashier has made.
            if (fEmpresa->lvwListagem->count() == 0) {
                // A mirrored customer table is brought up to date from the server (when it
                // answers), then the list's table holds every customer of the mirror; the list
                // and its typed search work on it.
                TDmEmpresa* dm = fEmpresa->DmEmpresa.get();
                if (dm->IsTabelaLocal) {
                    // The order matters: this read first writes the server's changes into the
                    // mirror, and the copy then takes the whole mirror. The other way round, the
                    // list would miss the latest changes.
                    dm->Buscar("");
                    PreencherDoEspelho(*dm, fEmpresa->DataSet(), TDmEmpresa::kTabelaEmpresa, true);
                }
                fEmpresa->btnBuscarNovoClick(nullptr);
            } else if (!fEmpresa->lvwListagem->currentItem()) {
                // A list with rows but no current one gets its first row selected, so the
                // positioning below has a row to go to.
                fEmpresa->lvwListagem->Selecionar(fEmpresa->lvwListagem->item(0));
            }
            fEmpresa->PosicionaTabelaPrincipal();
        }
    } catch (const EAbort&) {
        // the user's own silent stop: nothing to say, the panel stays as it was
    } catch (const std::exception& e) {
        AvisarParteNaoCarregada("os clientes", e.what());
    }
    // Each refresh is paired with the name the cashier sees if it fails.
    const std::pair<const char*, std::function<void()>> partes[] = {
        {"os itens", [this] { fRegistroProduto->AtualizarDados(); }},
        {"as parcelas", [this] { fRegistroParcela->AtualizarDados(); }},
        {"o complemento", [this] { fRegistroComplemento->AtualizarDados(); }},
    };
    for (const auto& [nome, parte] : partes) {
        try {
            parte();
        } catch (const EAbort&) {
            // the user's own silent stop: nothing to say, the panel stays as it was
        } catch (const std::exception& e) {
            AvisarParteNaoCarregada(nome, e.what());
        } catch (...) {
            // Something that is not a std::exception carries no text, so a fixed reason is given
            // and the loop goes on.
            AvisarParteNaoCarregada(nome, "falha desconhecida");
        }
    }
}

void TfrmPDV::AvisarParteNaoCarregada(const std::string& parte, const std::string& motivo)
{
    // Logged before the message is shown, so the cause is on record even while the message waits
    // for an answer.
    TFuncoesApoio::GravarLogLocal("PDV: " + parte + ": " + motivo);
    // A server read has shown its own message already; the cashier is still told which panel
    // of the sale stayed as it was, so that a sale is not saved without looking at it.
    TExibirMensagem::Exibir(this, std::string("Alerta#") + qv::pdv::kMsgParteNaoCarregada, {parte, motivo});
}

// ---------------------------------------------------------------- stock location

void TfrmPDV::AtualizarEstoqueProdutos()
{
    const std::int32_t ref = fRegistroComplemento->RetornoEstoqueReferencia();
    // FEstoqueProdutos remembers the location last given to the items. A notice that changes
    // nothing is therefore not passed on, and the products are not set again.
    if (fRegistroProduto && ref != FEstoqueProdutos) {
        fRegistroProduto->SetEstoqueReferencia(ref, false);
        FEstoqueProdutos = ref;
    }
    // Outside the test above, because whether the sale moves stock can change while the location
    // stays the same.
    cbxEstoquePDV->setEnabled(qv::toUpperPt(fRegistroComplemento->RetornoMovimentaEstoque()) == "SIM");
}

void TfrmPDV::CarregarEstoquePDV()
{
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoquePDV, lblEstoquePDV, fRegistroComplemento->RetornoEstoqueReferencia(),
                                      qv::toUpperPt(fRegistroComplemento->RetornoMovimentaEstoque()) == "SIM");
}

void TfrmPDV::cbxEstoquePDVChange()
{
    // Kept before anything is touched: it is what the catch block goes back to.
    const std::int32_t antigo = fRegistroComplemento->RetornoEstoqueReferencia();
    try {
        const std::int32_t novo = TRegistroEstoqueSelecao::Referencia(cbxEstoquePDV);
        if (novo == antigo) return;
        // The items are asked first because this call may throw. The header changes only once they
        // have accepted the new location.
        fRegistroProduto->SetEstoqueReferencia(novo, true);
        // Updated before the header is set, so that if the header reports the change through
        // OnEstoqueChange, AtualizarEstoqueProdutos finds the same location and does nothing.
        FEstoqueProdutos = novo;
        fRegistroComplemento->SetEstoqueReferencia(novo);
    } catch (const std::exception& e) {
        fRegistroComplemento->SetEstoqueReferencia(antigo);
        FEstoqueProdutos = antigo;
        // Restoring can fail as well. Its own try keeps that second failure from hiding the
        // message about the first.
        try {
            fRegistroProduto->SetEstoqueReferencia(antigo, false);
            CarregarEstoquePDV();
        } catch (...) {
            // the message below says what failed; the stock list stays as it was
            TFuncoesApoioSistema::GravarLogFalha("TfrmPDV (estoque)");
        }
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {e.what()});
    }
}

// ---------------------------------------------------------------- stored sale

std::function<bool(TfrmPDV&, TfrmPDV::TVendaEscolhida&)>& TfrmPDV::EscolherVenda()
{
    // The chooser is held in a static function object and returned by reference, so a caller can
    // put another one in its place. CarregarRegistro also copes with an empty one.
    static std::function<bool(TfrmPDV&, TVendaEscolhida&)> f = [](TfrmPDV& tela, TVendaEscolhida& v) {
        // The list screen is created on first use and kept for later choices.
        if (!tela.fRegistroConsulta) tela.fRegistroConsulta = new TfrmRegistroConsulta(&tela, TModoCriacao::CreateSemLinkDireto);
        TfrmRegistroConsulta& lista = *tela.fRegistroConsulta;
        if (!lista.CarregarGridPadrao(true, true, "dataCadastro", "Data Cadastro", "2023-06-28", "Pedidos", false, false))
            return false;
        // The choice is the row the list's table stands on when the screen returns.
        qv::MemTable* t = lista.DataSet();
        if (!t || !t->active() || t->isEmpty()) return false;
        v.Origem = TextoCampo(t, "Origem");
        v.Parcela_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Parcela_Ref"));
        v.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
        return true;
    };
    return f;
}

void TfrmPDV::CarregarRegistro()
{
    // The screen is disabled while the sale loads, so no click or key can change a half-loaded
    // one. The guard object below enables it again on every exit, including early returns and
    // exceptions.
    lytPrincipal->setEnabled(false);
    struct Reabilitar {
        QWidget* w;
        ~Reabilitar() { w->setEnabled(true); }
    } reabilitar{lytPrincipal};
    auto alerta = [this](const std::string& texto) { TExibirMensagem::Exibir(this, "Alerta#<S1>", {texto}); };
    // 1.
    TVendaEscolhida escolhida;
    // Giving up the choice returns before Zerar, so the sale being typed is not lost.
    if (!EscolherVenda() || !EscolherVenda()(*this, escolhida)) return;
    // 2. (releases an earlier import's lock)
    Zerar();
    // 3.
    if (qv::pdv::OrigemTransferencia(escolhida.Origem)) {
        alerta(qv::pdv::kMsgTransferencia);
        return;
    }
    // 4.
    const std::int32_t ref = qv::pdv::ReferenciaImportacao(escolhida.Parcela_Ref, escolhida.Referencia);
    if (ref <= 0) return;
    // 5. the read that locks it: only against the server (a mirror takes no lock)
    const TConfigG* cfg = ::GetConfig();
    const std::int32_t cliente = cfg ? cfg->RefCliente : 0;
    if (!VerificarServidorCliente(cliente)) {
        alerta(qv::pdv::kMsgServidorIndisponivel);
        return;
    }
    // Noted before the read that takes the lock, so if this method is left by an exception the
    // next reset still knows what to release.
    RegistroRefImportado = ref;
    bool lido = false;
    try {
        // For sale 812 and user 5 the query is
        // "parcela_ref=812&bloqueioregistro=5&NaoApresentaMensagemErro=S". The messages for a
        // failed read are shown below instead.
        lido = DmRegistroCompletoValida->Buscar("parcela_ref=" + std::to_string(ref) + "&bloqueioregistro=" +
                                                std::to_string(cfg ? cfg->RefUsuario : 0) + "&NaoApresentaMensagemErro=S");
    } catch (const std::exception& e) {
        // not read: the lines below say whether the server is away or the sale is held elsewhere
        TFuncoesApoio::GravarLogLocal(std::string("PDV: importacao: ") + e.what());
    }
    if (!lido) {
        // A server that stopped answering says so; otherwise the sale is held by someone else.
        const bool online = VerificarServidorCliente(cliente);
        // Cleared so that the Zerar below does not release a lock that another user holds.
        RegistroRefImportado = 0;
        alerta(online ? qv::pdv::kMsgEmUso : qv::pdv::kMsgServidorIndisponivel);
        // Queued before Zerar, which makes a first attempt at once and keeps the reference if that
        // fails.
        if (!online) FLiberacoesPendentes.push_back(ref);   // a lock the server may have taken
        Zerar();
        return;
    }
    // 6.
    qv::MemTable& linhas = DmRegistroCompletoValida->Tabela();
    std::vector<qv::pdv::TParcelaImportada> parcelas;
    std::int32_t tabelaPreco = 0, empresa = 0;
    // The table may stand on any row after the read, so the walk starts from the first.
    if (linhas.active()) linhas.first();
    for (; linhas.active() && !linhas.eof(); linhas.next()) {
        qv::pdv::TParcelaImportada p;
        p.Referencia = static_cast<std::int32_t>(InteiroCampo(&linhas, "Referencia"));
        p.Origem = TextoCampo(&linhas, "Origem");
        p.Executado = TextoCampo(&linhas, "Executado");
        p.NotaFiscal_Ref = static_cast<std::int32_t>(InteiroCampo(&linhas, "NotaFiscal_Ref"));
        // Price table and company are taken from the first installment only; the other rows
        // contribute just what the check below needs.
        if (parcelas.empty()) {
            tabelaPreco = static_cast<std::int32_t>(InteiroCampo(&linhas, "TabelaProduto_Ref"));
            empresa = static_cast<std::int32_t>(InteiroCampo(&linhas, "Empresa_Ref"));
        }
        parcelas.push_back(p);
    }
    // An empty text means the sale may be loaded; anything else is the reason shown to the
    // cashier.
    const std::string recusa = qv::pdv::VerificarImportacaoVenda(parcelas);
    if (!recusa.empty()) {
        alerta(recusa);
        Zerar();   // releases the lock just taken
        return;
    }
    // 7. the sale whole or not at all: a part that cannot be read (its read's message shown)
    //    leaves a new sale, the lock released, never a sale without its installments or items
    auto parteLida = [&](const char* nome, const std::function<bool()>& ler) {
        try {
            if (ler()) return true;
        } catch (const EAbort&) {
            // This handler has to stay ahead of the general one, or a silent stop could be caught
            // there and reported as an incomplete import.
            throw;   // the user's own silent stop goes to the screen's handler, as any stop does
        } catch (const std::exception& e) {
            TFuncoesApoio::GravarLogLocal(std::string("PDV: importacao (") + nome + "): " + e.what());
        }
        alerta(qv::pdv::kMsgImportacaoIncompleta);
        Zerar();
        return false;
    };
    int clienteVenda = -1;
    if (!parteLida("parcelas", [&] {
            // -1: the installments were not read (a stored sale always has some, of a company >= 0)
            clienteVenda = fRegistroParcela->Carregar(RegistroRefImportado, fRegistroComplemento);
            return clienteVenda != -1;
        }))
        return;
    // The installments were loaded together with the header, so the sale's stock location is known
    // now. It is passed to the items before they are read.
    AtualizarEstoqueProdutos();
    CarregarEstoquePDV();
    if (!parteLida("itens", [&] { return fRegistroProduto->Carregar(RegistroRefImportado, false); })) return;
    // A company of 0 is a valid result meaning there is no customer to look up, so the list is
    // left as it is.
    if (clienteVenda > 0)
        fEmpresa->CarregarGridPadrao(true, false, "Referencia", "Referencia", std::to_string(clienteVenda), "Empresa", false, true);
    // Both rearranging flags are false here: the installments just loaded are the stored ones, not
    // a new split.
    CalculoValorTotal(false, false, false);
    // The value input follows the items tab, which the point of sale always shows: it stays disabled.
    fRegistroComplemento->edtValor->setEnabled(false);
    fRegistroProduto->SetTabelaProdutoRef(tabelaPreco, empresa, false);
    fRegistroComplemento->SetTabelaProdutoRef(tabelaPreco);
    // its split by cost centre too: saved again without it, the sale would lose it
    if (!parteLida("centros de custo", [&] { return fRegistroComplemento->CarregarCentroCusto(RegistroRefImportado); }))
        return;
    // Set last, so that it holds a loaded total only when every part was read; in the failed cases
    // Zerar has already put it back to 0.
    ValorInicialRegistroAtual = FTotal.toDouble();
}

// ---------------------------------------------------------------- printing

bool TfrmPDV::isGerandoRelatorio() const { return Impressao && Impressao->isGerandoRelatorio; }

void TfrmPDV::Imprimir(const std::string& vReferenciaReg, const std::string& vFase)
{
    const std::string ref = qv::trim(vReferenciaReg);
    // The text is trimmed first, so " 152 " prints sale 152. An empty text, one that is not a
    // number, zero and negatives are ignored without a message.
    const std::optional<int> n = qv::parseInt32(ref);
    if (!n || *n <= 0) return;
    ImprimirRegistroLocal(*n, vFase);
}

void TfrmPDV::ImprimirRegistroLocal(std::int32_t Referencia, const std::string& vFase)
{
    if (Referencia <= 0) return;
    // Sale 152 with phase "2" gives "Pedido:152#2". A blank phase gives "Pedido:152", with no
    // trailing mark.
    std::string chave = "Pedido:" + std::to_string(Referencia);
    if (!qv::trim(vFase).empty()) chave += "#" + vFase;
    Impressao->EmitirRelatorio(chave, false);
}

// ---------------------------------------------------------------- comanda prompt

void TfrmPDV::MontarComanda()
{
    // Like the save overlay, this box is in no layout; ImprimirComanda places it each time it
    // opens.
    rtgComanda = new QFrame(lytPrincipal);
    rtgComanda->setObjectName(QStringLiteral("rtgComanda"));
    rtgComanda->setStyleSheet(QStringLiteral("QFrame#rtgComanda { border: 2px solid #2C3E50; background: white; }"));
    auto* l = new QVBoxLayout(rtgComanda);
    lblComandaTitulo = new QLabel(QStringLiteral("Imprimir Comanda"), rtgComanda);
    lblComandaTitulo->setObjectName(QStringLiteral("lblComandaTitulo"));
    QFont f = lblComandaTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblComandaTitulo->setFont(f);
    edtComanda = new QLineEdit(rtgComanda);
    edtComanda->setObjectName(QStringLiteral("edtComanda"));
    edtComanda->setPlaceholderText(QStringLiteral("número da comanda"));
    edtComanda->setMinimumWidth(240);
    lblComandaInstrucao = new QLabel(QStringLiteral("Preencha o número da comanda e pressione ENTER"), rtgComanda);
    lblComandaInstrucao->setObjectName(QStringLiteral("lblComandaInstrucao"));
    auto* botoes = new QHBoxLayout();
    lblComandaAborta = new TLabelClicavel(QStringLiteral("Abortar (ESC)"), rtgComanda);
    lblComandaAborta->setObjectName(QStringLiteral("lblComandaAborta"));
    lblComandaImprimir = new TLabelClicavel(QStringLiteral("Imprimir (ENTER)"), rtgComanda);
    lblComandaImprimir->setObjectName(QStringLiteral("lblComandaImprimir"));
    for (TLabelClicavel* b : {lblComandaAborta, lblComandaImprimir}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setAlignment(Qt::AlignCenter);
        botoes->addWidget(b, 1);
    }
    l->addWidget(lblComandaTitulo);
    l->addWidget(edtComanda);
    l->addWidget(lblComandaInstrucao);
    l->addLayout(botoes);
    connect(lblComandaAborta, &TLabelClicavel::clicked, this, [this] { lblComandaAbortaClick(); });
    connect(lblComandaImprimir, &TLabelClicavel::clicked, this, [this] { lblComandaImprimirClick(); });
    // Hidden until asked for. FormKeyUp uses this visibility to decide who gets the keys.
    rtgComanda->hide();
}

void TfrmPDV::ImprimirComanda()
{
    // Starts each request with an empty field, so an earlier number is not printed again by a
    // stray Enter.
    edtComanda->clear();
    // Has to come before the move, since the centring uses the box's final width and height.
    rtgComanda->adjustSize();
    const QSize area = lytPrincipal->size();
    // In an area of 1000 by 600 a box of 300 by 120 goes to 350, 240. In an area only 200 wide the
    // sum gives -50, and the limit of 0 keeps the left edge, and so the title, in view.
    rtgComanda->move(std::max(0, (area.width() - rtgComanda->width()) / 2), std::max(0, (area.height() - rtgComanda->height()) / 2));
    rtgComanda->show();
    rtgComanda->raise();
    edtComanda->setFocus();
}

void TfrmPDV::lblComandaAbortaClick() { rtgComanda->hide(); }

void TfrmPDV::lblComandaImprimirClick()
{
    const std::optional<int> n = qv::parseInt32(qv::trim(edtComanda->text().toStdString()));
    // The comanda is looked up only for a positive number; the earlier tests rule out everything
    // else. For 27 the report key is "Comanda:27".
    if (n && *n > 0 && TImpressaoVenda::ComandaTemItens(*n)) {
        Impressao->EmitirRelatorio("Comanda:" + std::to_string(*n), false);
        rtgComanda->hide();
        return;
    }
    // The box stays open with the number typed, so it can be corrected or given up with Escape.
    TExibirMensagem::Exibir(this, "Alerta#Comanda não encontrada.");
}
