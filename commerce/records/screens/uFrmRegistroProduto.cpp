/*
 * Keeps the items of a commercial record in one in-memory table and mirrors its current row into
 * an edit strip under the list. Typed codes, comanda items and kit items go through
 * LocalizarProdutoLinha, which finds the product, applies the stock, price and tax-type checks and
 * fills the current row; DigitarValorLinha and edtQuantidadeExit recompute that row when a value
 * is typed. The running totals are adjusted by difference, so a row is taken out with "-" before
 * its amounts change and put back with "+" afterwards. The table's change signals are blocked, so
 * an operation ends by calling MostrarLinha for the strip, AtualizarLista for the list and
 * CalcularHost when the host's total is affected. A blank entry row normally stands at the end of
 * the table, which is why loops over the items test Produto_Ref.
 */
#include "uFrmRegistroProduto.h"

#include "decimal.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <map>
#include <stdexcept>

#include "mem_table.h"
#include "text.h"
#include "uComandaRegistro.h"
#include "uConfigG.h"
#include "uDmConfiguracao.h"
#include "uDadosNF.h"
#include "uDmEmpresa.h"
#include "uDmEstoque.h"
#include "uDmTributacao.h"
#include "uDmKitProduto.h"
#include "uDmProduto.h"
#include "uDmProdutoSerie.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmKitProduto.h"
#include "uFrmProdutoSerie.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uMemTableModel.h"
#include "ufrmPosicaoCampos.h"
#include "uServidorStatus.h"
#include "uTelaRegistro.h"
#include "uValoresRegistro.h"
#include "uFuncoesAdicionais.h"

using namespace qv::registro;

namespace {

// The same table number shapes the item table and opens the column-position editor, so both work
// on one field list.
constexpr int kTabelaItens = TDmRegistroCompleto::kTabelaItem;

std::string Aparado(const std::string& s) { return qv::trim(s); }
// Trims both sides and ignores letter case, so " EXCLUIDO " matches "Excluido".
bool Igual(const std::string& a, const std::string& b) { return qv::equalsIgnoreCasePt(qv::trim(a), qv::trim(b)); }

// A column the table lacks reads as zero instead of failing, so a caller cannot tell a missing
// column from a stored zero.
double Numero(qv::MemTable& t, const char* nome)
{
    const int i = t.fieldIndex(nome);
    return i < 0 ? 0.0 : t.value(i).asDouble();
}

Currency Dinheiro(qv::MemTable& t, const char* nome)
{
    const int i = t.fieldIndex(nome);
    return i < 0 ? Currency() : t.value(i).asCurrency();
}

std::int32_t Inteiro(qv::MemTable& t, const char* nome) { return static_cast<std::int32_t>(InteiroCampo(&t, nome)); }

// A column the table lacks is skipped without notice. The caller opens the row with edit() or
// append() and closes it with post().
void Escrever(qv::MemTable& t, const char* nome, const qv::Value& v)
{
    const int i = t.fieldIndex(nome);
    if (i >= 0) t.setValue(i, v);
}
void EscreverNumero(qv::MemTable& t, const char* nome, double v) { Escrever(t, nome, qv::Value::number(v)); }
void EscreverDinheiro(qv::MemTable& t, const char* nome, Currency v) { Escrever(t, nome, qv::Value::money(v)); }
void EscreverInteiro(qv::MemTable& t, const char* nome, std::int64_t v) { Escrever(t, nome, qv::Value::integer(v)); }
void EscreverTexto(qv::MemTable& t, const char* nome, const std::string& v) { Escrever(t, nome, qv::Value::text(v)); }

// The amounts of the current line from its own quantity, price, discount, surcharge, cost and minimum.
TValoresLinha ValoresDaLinha(qv::MemTable& t)
{
    return ValoresLinha(Numero(t, "Quantidade"), Numero(t, "ValorUnitario"), Dinheiro(t, "DescontoItem"), Dinheiro(t, "AcressimoItem"),
                        Dinheiro(t, "Custo"), Dinheiro(t, "ValorMinimo"));
}

// Writes the computed amounts (the row is being edited).
void GravarValores(qv::MemTable& t, const TValoresLinha& v, bool comValorTotal = true)
{
    // Carregar passes false for an invoice, so the line total keeps its stored value while the
    // cost, minimum and quantity totals are still recomputed.
    if (comValorTotal) EscreverDinheiro(t, "ValorTotal", v.ValorTotal);
    EscreverDinheiro(t, "CustoTotal", v.CustoTotal);
    EscreverDinheiro(t, "ValorMinimoTotal", v.ValorMinimoTotal);
    EscreverDinheiro(t, "QuantidadeTotal", v.QuantidadeTotal);
}

// Without a session the callers get an empty configuration, so each setting reads as its default
// and no null test is needed. It is static because a reference is returned.
const TConfigG& Sessao()
{
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

// Accepts the word with and without the cedilla. Lines of this type skip the stock checks.
bool Servico(const std::string& tipoTributacao) { return Igual(tipoTributacao, "Serviço") || Igual(tipoTributacao, "Servico"); }

// Kinds that take goods out of stock.
bool Saida(const std::string& tipoRegistro)
{
    // Trimmed and upper-cased first, so " dd" counts as "DD". The result decides whether a serial
    // must already exist and, together with the session setting, whether a stock change is limited
    // by the balance.
    const std::string t = qv::toUpperAscii(Aparado(tipoRegistro));
    return t == "C" || t == "DD" || t == "TC";
}

// The object name matters beyond identification: criarLinhaEdicao derives the name of the caption
// from it.
QLineEdit* NovaEntrada(QWidget* pai, const char* nome, int maximo = 18)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    return e;
}

QDateEdit* NovaData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Restores a flag when a scope ends (also on errors).
struct TNivel {
    // A reference to the owner's counter, which must therefore outlive the guard.
    int& n;
    // It counts rather than setting a flag, so scopes can nest: SetarProdutoNFCe raises the level
    // to 1, CarregarKitProduto to 2, and it is back at 0 only when both have ended.
    explicit TNivel(int& v) : n(v) { ++n; }
    ~TNivel() { --n; }
};

} // namespace

// ---------------------------------------------------------------- creation

TfrmRegistroProduto::TfrmRegistroProduto(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmProdutoSerie(std::make_unique<TDmProdutoSerie>()),
      DmEstoque(std::make_unique<TDmEstoque>()),
      DmKitProduto(std::make_unique<TDmKitProduto>()),
      DmKitProdutoItem(std::make_unique<TDmKitProduto_Item>()),
      DmConfiguracao(std::make_unique<TDmConfiguracao>()),
      DmTributacao(std::make_unique<TDmTributacao>()),
      DmEmpresa(std::make_unique<TDmEmpresa>())
{
    setObjectName(QStringLiteral("frmRegistroProduto"));
    ApresentarTitulo(QStringLiteral("Produtos"));
    lblTitulo = lblFrmPadraoTitulo;

    // The order matters. The parts are added to the main layout from top to bottom,
    // criarTabelaItens needs the list view made by criarLista, ligarEventos needs the inputs, and
    // Zerar writes to the strip and the list, so it comes last.
    criarLista();
    criarPainelConsulta();
    criarPainelComanda();
    criarPainelDadosAuxiliares();
    criarLinhaEdicao();
    criarTabelaItens();
    ligarEventos();
    btnImportarComanda->setVisible(ComandaRegistro().Instalado());
    Zerar();
}

// The item list and the bar over it.
void TfrmRegistroProduto::criarLista()
{
    pnlCabecalhoItem = new QWidget(lytPrincipal);
    pnlCabecalhoItem->setObjectName(QStringLiteral("pnlCabecalhoItem"));
    auto* lc = new QHBoxLayout(pnlCabecalhoItem);
    lc->setContentsMargins(4, 0, 4, 0);
    lblTotais = new QLabel(pnlCabecalhoItem);
    lblTotais->setObjectName(QStringLiteral("lblTotais"));
    lc->addWidget(lblTotais, 1);
    btnImportarComanda = new QPushButton(QStringLiteral("Imp. Comanda"), pnlCabecalhoItem);
    btnImportarComanda->setObjectName(QStringLiteral("btnImportarComanda"));
    lc->addWidget(btnImportarComanda);
    btnDadosAuxiliares = new QPushButton(QStringLiteral("Dados Auxiliares"), pnlCabecalhoItem);
    btnDadosAuxiliares->setObjectName(QStringLiteral("btnDadosAuxiliares"));
    lc->addWidget(btnDadosAuxiliares);
    imgConfiguracao = new TLabelClicavel(QStringLiteral("⚙"), pnlCabecalhoItem);
    imgConfiguracao->setObjectName(QStringLiteral("imgConfiguracao"));
    lc->addWidget(imgConfiguracao);
    lytPrincipalLayout->addWidget(pnlCabecalhoItem);

    lvwRegistroItem = new QTableView(lytPrincipal);
    lvwRegistroItem->setObjectName(QStringLiteral("lvwRegistroItem"));
    lvwRegistroItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwRegistroItem->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in the grid; values are typed in the strip, so they pass through the
    // validation and recomputation of DigitarValorLinha.
    lvwRegistroItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwRegistroItem->verticalHeader()->hide();
    lytPrincipalLayout->addWidget(lvwRegistroItem, 1);
}

// The product look-up panel (hidden until asked for).
void TfrmRegistroProduto::criarPainelConsulta()
{
    rtgProdutoConsulta = new QWidget(lytPrincipal);
    rtgProdutoConsulta->setObjectName(QStringLiteral("rtgProdutoConsulta"));
    auto* lp = new QVBoxLayout(rtgProdutoConsulta);
    lp->setContentsMargins(0, 0, 0, 0);
    lytProdutoConsulta = new QWidget(rtgProdutoConsulta);
    lytProdutoConsulta->setObjectName(QStringLiteral("lytProdutoConsulta"));
    auto* lpc = new QVBoxLayout(lytProdutoConsulta);
    lpc->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(lytProdutoConsulta);
    // The look-up form itself stays hidden; its main panel is moved into this tab, and that panel
    // is what the user sees.
    fProdutoConsulta = new TfrmRegistroProdutoConsulta(this);
    fProdutoConsulta->hide();
    lpc->addWidget(fProdutoConsulta->lytPrincipal);
    // The look-up reports a choice through this callback. A negative index means it was closed
    // without one.
    fProdutoConsulta->RepasseFuncaoAdicionaProduto([this](int i, bool f) { AdicionarProdutoConsulta(i, f); }, this);
    fProdutoConsulta->edtProdutoConsulta->installEventFilter(this);
    TimerConsultaProduto = new QTimer(this);
    TimerConsultaProduto->setObjectName(QStringLiteral("TimerConsultaProduto"));
    // Each edit restarts the one-second single shot, so a word typed without long pauses causes
    // one search, a second after its last letter.
    TimerConsultaProduto->setSingleShot(true);
    TimerConsultaProduto->setInterval(1000);
    connect(TimerConsultaProduto, &QTimer::timeout, this, [this] {
        Executar(fProdutoConsulta, [this] { fProdutoConsulta->FiltroProduto(fProdutoConsulta->edtProdutoConsulta->text().toStdString()); });
    });
    // textEdited is raised by the user's typing and not by setText, so text set by the program
    // starts no search.
    connect(fProdutoConsulta->edtProdutoConsulta, &QLineEdit::textEdited, TimerConsultaProduto, qOverload<>(&QTimer::start));
    fProdutoConsulta->lgdProduto->installEventFilter(this);
    rtgProdutoConsulta->hide();
    lytPrincipalLayout->addWidget(rtgProdutoConsulta, 1);
}

// The comanda panel.
void TfrmRegistroProduto::criarPainelComanda()
{
    rtgImportarComanda = new QWidget(lytPrincipal);
    rtgImportarComanda->setObjectName(QStringLiteral("rtgImportarComanda"));
    auto* lcm = new QHBoxLayout(rtgImportarComanda);
    lcm->addWidget(new QLabel(QStringLiteral("Comanda"), rtgImportarComanda));
    // Nine digits at most, so the largest number, 999999999, still fits a 32-bit integer.
    edtNumeroComanda = NovaEntrada(rtgImportarComanda, "edtNumeroComanda", 9);
    // There is no validator; eventFilter rejects characters that are not digits.
    edtNumeroComanda->setValidator(nullptr);
    lcm->addWidget(edtNumeroComanda);
    auto* btnImportar = new QPushButton(QStringLiteral("Importar"), rtgImportarComanda);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    lcm->addWidget(btnImportar);
    auto* btnFecharComanda = new QPushButton(QStringLiteral("Fechar"), rtgImportarComanda);
    btnFecharComanda->setObjectName(QStringLiteral("btnFecharComanda"));
    lcm->addWidget(btnFecharComanda);
    rtgImportarComanda->hide();
    lytPrincipalLayout->addWidget(rtgImportarComanda);
    connect(btnImportar, &QPushButton::clicked, this, [this] {
        Executar(rtgImportarComanda, [this] {
            const auto n = qv::parseInt32(Aparado(edtNumeroComanda->text().toStdString()));
            rtgImportarComanda->hide();
            // Empty text gives no number: the panel closes and nothing is imported.
            if (n) ImportarComanda(*n);
        });
    });
    connect(btnFecharComanda, &QPushButton::clicked, this, [this] { rtgImportarComanda->hide(); });
}

// The auxiliary data panel.
void TfrmRegistroProduto::criarPainelDadosAuxiliares()
{
    rtgDadosAuxiliares = new QWidget(lytPrincipal);
    rtgDadosAuxiliares->setObjectName(QStringLiteral("rtgDadosAuxiliares"));
    auto* la = new QGridLayout(rtgDadosAuxiliares);
    edtNumeroPedido = NovaEntrada(rtgDadosAuxiliares, "edtNumeroPedido", 20);
    edtNumeroItemPedido = NovaEntrada(rtgDadosAuxiliares, "edtNumeroItemPedido", 18);
    edtDataFabricacao = NovaData(rtgDadosAuxiliares, "edtDataFabricacao");
    edtDataValidade = NovaData(rtgDadosAuxiliares, "edtDataValidade");
    edtDataEngarrafamento = NovaData(rtgDadosAuxiliares, "edtDataEngarrafamento");
    edtObs = NovaEntrada(rtgDadosAuxiliares, "edtObs", 500);
    const std::pair<const char*, QWidget*> auxiliares[] = {{"Nº Pedido", edtNumeroPedido}, {"Item Pedido", edtNumeroItemPedido},
                                                          {"Fabricação", edtDataFabricacao}, {"Validade", edtDataValidade},
                                                          {"Engarrafamento", edtDataEngarrafamento}, {"Obs", edtObs}};
    int coluna = 0;
    for (const auto& [rotulo, w] : auxiliares) {
        la->addWidget(new QLabel(QString::fromUtf8(rotulo), rtgDadosAuxiliares), 0, coluna);
        // The column advances after both the caption and its input are placed. The six inputs take
        // columns 0 to 5, which leaves column 6 for the close button.
        la->addWidget(w, 1, coluna++);
    }
    auto* btnFecharAux = new QPushButton(QStringLiteral("Fechar"), rtgDadosAuxiliares);
    btnFecharAux->setObjectName(QStringLiteral("lblbtnDadosAuxiliaresFechar"));
    la->addWidget(btnFecharAux, 1, coluna);
    rtgDadosAuxiliares->hide();
    lytPrincipalLayout->addWidget(rtgDadosAuxiliares);
    connect(btnFecharAux, &QPushButton::clicked, this, [this] {
        qv::MemTable& tab = TabelaItens();
        if (tab.recNo() > 0) {
            tab.edit();
            EscreverTexto(tab, "NumeroPedido", edtNumeroPedido->text().toStdString());
            EscreverTexto(tab, "NumeroItemPedido", edtNumeroItemPedido->text().toStdString());
            Escrever(tab, "DataFabricacao", qv::Value::dateTime(DeQDate(edtDataFabricacao->date())));
            Escrever(tab, "DataValidade", qv::Value::dateTime(DeQDate(edtDataValidade->date())));
            Escrever(tab, "DataEngarrafamento", qv::Value::dateTime(DeQDate(edtDataEngarrafamento->date())));
            EscreverTexto(tab, "Obs", edtObs->text().toStdString());
            tab.post();
        }
        rtgDadosAuxiliares->hide();
        edtSerie->setFocus();
    });
}

// The edit row.
void TfrmRegistroProduto::criarLinhaEdicao()
{
    // The strip has no layout. lytEdicaoResize positions its children by hand, so a new input
    // needs a place there and an entry in the caption list below.
    lytEdicao = new QWidget(lytPrincipal);
    lytEdicao->setObjectName(QStringLiteral("lytEdicao"));
    edtProduto = NovaEntrada(lytEdicao, "edtProduto");
    edtProduto_Desc = NovaEntrada(lytEdicao, "edtProduto_Desc", 100);
    edtProduto_Desc->setReadOnly(true);
    edtQuantidade = NovaEntrada(lytEdicao, "edtQuantidade");
    edtValorUnitario = NovaEntrada(lytEdicao, "edtValorUnitario");
    edtValorTotal = NovaEntrada(lytEdicao, "edtValorTotal");
    edtValorTotal->setReadOnly(true);
    edtSerie = NovaEntrada(lytEdicao, "edtSerie", 20);
    edtCaminhao = NovaEntrada(lytEdicao, "edtCaminhao", 10);
    edtCaminhao->hide();
    edtDescontoItem = NovaEntrada(lytEdicao, "edtDescontoItem");
    // Hidden until AtualizarDados finds the setting UtilizaDescontoItem equal to "S".
    edtDescontoItem->hide();
    for (auto* e : {edtQuantidade, edtValorUnitario, edtValorTotal, edtDescontoItem}) e->setAlignment(Qt::AlignRight);
    const std::pair<QWidget*, const char*> rotulos[] = {{edtProduto, "Produto"},       {edtProduto_Desc, "Descrição"},
                                                        {edtQuantidade, "Quantidade"}, {edtValorUnitario, "Valor Unitário"},
                                                        {edtValorTotal, "Valor Total"}, {edtSerie, "Série"},
                                                        {edtCaminhao, "Caminhão"},     {edtDescontoItem, "Desconto"}};
    for (const auto& [w, texto] : rotulos) {
        auto* l = new QLabel(QString::fromUtf8(texto), lytEdicao);
        // Drops the "edt" prefix: edtSerie gets a caption named lblSerie.
        l->setObjectName(QStringLiteral("lbl") + w->objectName().mid(3));
        // The pairs let lytEdicaoResize keep each caption over its input and hide the two
        // together.
        FRotulos.emplace_back(w, l);
    }
    CornerButton1 = new QPushButton(QStringLiteral("Incluir Produto"), lytEdicao);
    CornerButton1->setObjectName(QStringLiteral("CornerButton1"));
    btnExcluirEnd = new QPushButton(QStringLiteral("Excluir Produto"), lytEdicao);
    btnExcluirEnd->setObjectName(QStringLiteral("btnExcluirEnd"));
    lytPrincipalLayout->addWidget(lytEdicao);
    lytEdicaoResize();
    lytEdicao->installEventFilter(this);
}

// The item table: shaped by the dictionary, no rows.
void TfrmRegistroProduto::criarTabelaItens()
{
    qv::MemTable& t = TabelaItens();
    // The fields are defined only while the table has none, so a table that already has its shape
    // is left alone.
    if (t.fieldCount() == 0) DmRegistroCompleto->DefinirCampoMemTable(kTabelaItens, 2, "", t);
    if (!t.active()) t.open();
    bdsPadrao->SetDataSet(&t);
    mdlRegistroItem = new TMemTableModel(bdsPadrao, this);
    // The list is refreshed once per operation (AtualizarLista), not on every cell the operation
    // writes: a line entry writes dozens of cells.
    bdsPadrao->blockSignals(true);
    // The names are the table's field names. The description's width is set below by position, 2,
    // so inserting a column before it means changing that number too.
    mdlRegistroItem->DefinirColunas({{"ItemSequencial", QStringLiteral("Item"), true},
                                     {"Produto_Ref", QStringLiteral("Código"), true},
                                     {"Produto_Desc", QStringLiteral("Descrição"), false},
                                     {"Unidade", QStringLiteral("Un"), false},
                                     {"Quantidade", QStringLiteral("Quantidade"), true},
                                     {"ValorUnitario", QStringLiteral("Valor Unitário"), true},
                                     {"DescontoItem", QStringLiteral("Desconto"), true},
                                     {"AcressimoItem", QStringLiteral("Acréscimo"), true},
                                     {"ValorTotal", QStringLiteral("Valor Total"), true},
                                     {"Serie", QStringLiteral("Série"), false}});
    lvwRegistroItem->setModel(mdlRegistroItem);
    lvwRegistroItem->setColumnWidth(2, 280);   // the description
}

// The handlers of the inputs, panels and commands.
void TfrmRegistroProduto::ligarEventos()
{
    // The two read-only boxes are left out: nothing is typed in them, so they have no leaving or
    // key handling.
    for (QWidget* w : std::initializer_list<QWidget*>{edtProduto, edtQuantidade, edtValorUnitario, edtDescontoItem, edtSerie,
                                                      edtCaminhao, edtNumeroComanda, edtDataEngarrafamento, edtObs})
        w->installEventFilter(this);
    connect(CornerButton1, &QPushButton::clicked, this, [this] { Executar(CornerButton1, [this] { CornerButton1Click(); }); });
    connect(btnExcluirEnd, &QPushButton::clicked, this, [this] { Executar(btnExcluirEnd, [this] { btnExcluirEndClick(); }); });
    connect(lvwRegistroItem, &QTableView::clicked, this, [this](const QModelIndex& i) {
        qv::MemTable& tab = TabelaItens();
        tab.checkBrowseMode();
        // Model rows count from 0 and table records from 1. A pending edit is closed first,
        // because moving would otherwise leave a row half edited.
        tab.moveTo(i.row() + 1);
        MostrarLinha();
    });
    connect(btnImportarComanda, &QPushButton::clicked, this, [this] {
        rtgImportarComanda->show();
        edtNumeroComanda->setFocus();
    });
    connect(btnDadosAuxiliares, &QPushButton::clicked, this, [this] {
        qv::MemTable& tab = TabelaItens();
        // The auxiliary data belong to an item, so the panel stays closed on a line without a
        // product.
        if (tab.recNo() < 1 || Inteiro(tab, "Produto_Ref") < 1) return;
        EntrarDadosAuxiliares = true;
        tab.edit();
        EscreverTexto(tab, "Serie", Aparado(edtSerie->text().toStdString()));
        if (edtCaminhao->isVisible()) EscreverTexto(tab, "Caminhao", edtCaminhao->text().toStdString());
        tab.post();
        rtgDadosAuxiliares->show();
        edtNumeroPedido->setFocus();
    });
    connect(imgConfiguracao, &TLabelClicavel::clicked, this, [this] {
        Executar(imgConfiguracao, [this] {
            TfrmPosicaoCampos editor(this);
            editor.iniciar(kTabelaItens, "TfrmRegistroProduto", 0);
            // The message appears only when the editor was left with changes. The columns on the
            // screen are not rebuilt here.
            if (!editor.FSairSemAlterar)
                TExibirMensagem::Exibir(this, "Alerta#A configuração das colunas serão alteradas na proxima vez que acessar o sistema.");
        });
    });
}

// The table lives in DmRegistroCompleto, a member destroyed after this body has run, so the data
// source has to let go of it first.
TfrmRegistroProduto::~TfrmRegistroProduto() { bdsPadrao->SetDataSet(nullptr); }

qv::MemTable& TfrmRegistroProduto::TabelaItens() { return DmRegistroCompleto->TabelaItem(); }

void TfrmRegistroProduto::resizeEvent(QResizeEvent* e)
{
    TfrmPadrao::resizeEvent(e);
    lytEdicaoResize();
}

// From 820 pixels one row; below, two rows (the second at y 79); below 620 the buttons stack.
void TfrmRegistroProduto::lytEdicaoResize()
{
    // Before the first layout the width may be 0; 1000 is then assumed, so the strip starts from a
    // wide arrangement.
    const int largura = lytEdicao->width() > 0 ? lytEdicao->width() : 1000;
    int h = 22;
    // The inputs take the tallest minimum height of these three, and at least 22, so a larger font
    // does not cut the text.
    for (QWidget* w : std::initializer_list<QWidget*>{edtProduto, CornerButton1, btnExcluirEnd}) h = std::max(h, w->minimumSizeHint().height());
    // The truck and serial boxes share one slot. isVisibleTo ignores whether the tab itself is on
    // the screen, so the arrangement is also right while another tab is in front.
    QLineEdit* alternativo = edtCaminhao->isVisibleTo(lytEdicao) ? edtCaminhao : edtSerie;
    edtProduto->setGeometry(4, 21, 90, h);
    const int incluir = std::max(110, CornerButton1->minimumSizeHint().width());
    const int excluir = std::max(110, btnExcluirEnd->minimumSizeHint().width());
    // One row when every input shown and both buttons fit in the width, the description giving up
    // room first (down to 120) so that "Excluir Produto" is never cut at the right edge; an input
    // hidden leaves no gap.
    const std::pair<QWidget*, int> aDireita[] = {{edtQuantidade, 80}, {edtValorUnitario, 82}, {edtValorTotal, 76},
                                                 {alternativo, 76},   {edtDescontoItem, 76}, {CornerButton1, incluir},
                                                 {btnExcluirEnd, excluir}};
    int ocupado = 0;
    for (const auto& [w, l] : aDireita)
        if (!w->isHidden()) ocupado += 4 + l;
    // Worked example with both buttons at 110 and the discount hidden: the right side takes 558.
    // At width 1000 the remainder is 340, capped to 239; at 820 it is 160, still one row. With the
    // discount shown the right side takes 638, which leaves 80 at width 820, so two rows are used.
    const int descricao = std::min(239, largura - 4 - 98 - ocupado);
    if (largura >= 820 && descricao >= 120) {
        edtProduto_Desc->setGeometry(98, 21, descricao, h);
        // x is the right edge of the last widget placed. A hidden one does not advance it, so the
        // next closes the gap.
        int x = 98 + descricao;
        for (const auto& [w, l] : aDireita) {
            if (w->isHidden()) continue;
            w->setGeometry(x + 4, 21, l, h);
            x += 4 + l;
        }
        lytEdicao->setFixedHeight(std::max(74, 21 + h + 8));
    } else {
        edtProduto_Desc->setGeometry(98, 21, std::max(120, largura - 102), h);
        edtQuantidade->setGeometry(101, 79, 80, h);
        edtValorUnitario->setGeometry(185, 79, 90, h);
        edtValorTotal->setGeometry(279, 79, 84, h);
        alternativo->setGeometry(367, 79, 76, h);
        edtDescontoItem->setGeometry(447, 79, 76, h);
        // The buttons beside the discount when they fit, else on a row of their own.
        if (527 + incluir + 4 + excluir <= largura) {
            CornerButton1->setGeometry(527, 79, incluir, h);
            btnExcluirEnd->setGeometry(527 + incluir + 4, 79, excluir, h);
            lytEdicao->setFixedHeight(std::max(121, 79 + h + 8));
        } else {
            CornerButton1->setGeometry(4, 79 + h + 4, incluir, h);
            btnExcluirEnd->setGeometry(8 + incluir, 79 + h + 4, excluir, h);
            lytEdicao->setFixedHeight(79 + 2 * h + 12);
        }
    }
    for (const auto& [w, l] : FRotulos) {
        // The caption sits 18 pixels above its input: at y 3 for the first row and y 61 for the
        // second. This runs last because it reads the positions just assigned.
        l->setGeometry(w->x(), w->y() - 18, w->width(), 16);
        l->setVisible(w->isVisibleTo(lytEdicao));
    }
}

bool TfrmRegistroProduto::eventFilter(QObject* o, QEvent* e)
{
    const auto tipo = e->type();
    // Leaving an input is the user moving on; a window losing activation or closing (the host being
    // destroyed included) or a popup opening is not.
    const bool saiu = tipo == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
                      static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason;
    // lytEdicaoResize sets a fixed height, which may raise another Resize. The same width gives
    // the same height, so the sequence settles.
    if (o == lytEdicao && tipo == QEvent::Resize) lytEdicaoResize();   // the strip follows its own width wherever it is shown
    // For events that are not key presses the key stays 0 and the text empty, so the key tests
    // below fail without checking the event type again.
    int tecla = 0;
    QString texto;
    if (tipo == QEvent::KeyPress) {
        tecla = static_cast<QKeyEvent*>(e)->key();
        texto = static_cast<QKeyEvent*>(e)->text();
    }
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (o == edtProduto) {
        // Returning true swallows the key, so the sign that opens the look-up does not end up in
        // the box. The "-" below, which opens the kit list, works the same way.
        if (texto == QStringLiteral("+")) {
            AbrirConsultaProduto();
            return true;
        }
        if (texto == QStringLiteral("-")) {
            Executar(edtProduto, [this] { ConsultarKitProduto(""); });
            return true;
        }
        // Nothing is searched here: moving the focus raises FocusOut on this box, and that branch
        // does the search.
        if ((enter || tecla == Qt::Key_Tab) && !edtProduto->text().trimmed().isEmpty()) {
            edtQuantidade->setFocus();
            return true;
        }
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            qv::MemTable& t = TabelaItens();
            t.checkBrowseMode();
            if (tecla == Qt::Key_Up) t.prior();
            else t.next();
            MostrarLinha();
            return true;
        }
        if (tipo == QEvent::KeyPress && !texto.isEmpty() && !texto.at(0).isDigit() && tecla != Qt::Key_Backspace) {
            const QString permitidos = QStringLiteral(".kitKIT");
            if (!permitidos.contains(texto.at(0))) return true;   // the box takes digits and "kit" only
            Executar(edtProduto, [this] { LimparLinha(); });      // a kit code replaces the line's product
        }
        if (saiu) {
            Executar(edtProduto, [this] {
                // While a scale label is being processed a change of focus must not start a second
                // search on the same box.
                if (IsCodigoBalanca) return;
                const std::string codigo = Aparado(edtProduto->text().toStdString());
                // Letter case does not matter: "kit12" loads kit 12 once.
                if (codigo.size() >= 3 && qv::toUpperAscii(codigo.substr(0, 3)) == "KIT") {
                    CarregarKitProduto(Aparado(codigo.substr(3)), 1);
                    return;
                }
                qv::MemTable& t = TabelaItens();
                // Compared with the product already on the line, so passing through a filled line
                // does not search for its product again.
                const std::string atual = t.recNo() > 0 ? std::to_string(Inteiro(t, "Produto_Ref")) : std::string();
                if (!codigo.empty() && codigo != atual) LocalizarProdutoLinha(false, FQuantidadeAtual);
            });
        }
    } else if (o == edtQuantidade || o == edtValorUnitario || o == edtDescontoItem) {
        auto* e2 = static_cast<QLineEdit*>(o);
        // The field name tells DigitarValorLinha which column to write and which limits and
        // message apply.
        const char* campo = o == edtQuantidade ? "Quantidade" : o == edtValorUnitario ? "ValorUnitario" : "DescontoItem";
        if (saiu || enter) {
            Executar(e2, [this, campo, e2] { DigitarValorLinha(campo, e2->text().toStdString()); });
            if (enter) {
                // Enter walks the strip: quantity, unit price, then the truck or else the discount
                // when shown, then the next line. Hidden inputs are passed over.
                if (o == edtQuantidade) edtValorUnitario->setFocus();
                else if (o == edtDescontoItem) AdicionarLinhaProduto();
                else {
                    if (edtCaminhao->isVisible()) edtCaminhao->setFocus();
                    else if (edtDescontoItem->isVisible()) edtDescontoItem->setFocus();
                    else AdicionarLinhaProduto();
                }
                return true;
            }
        }
        // The delay lets the mouse click that gave the focus finish first, since its own handling
        // would place the cursor and drop the selection.
        if (tipo == QEvent::FocusIn && o == edtQuantidade)
            QTimer::singleShot(150, edtQuantidade, [this] { edtQuantidade->selectAll(); });
    } else if (o == edtSerie) {
        // Remembers the serial as it was on entry; it is later used to tell a changed serial from
        // an untouched one. The flag keeps the value while the picker is open and the focus comes
        // and goes.
        if (tipo == QEvent::FocusIn && !FSelecionandoSerie) FSerieAoEntrar = Aparado(edtSerie->text().toStdString());
        if (texto == QStringLiteral("+")) {
            // Opening the picker takes the focus from the box. The flag keeps that FocusOut from
            // validating the text as if the user had moved on.
            FSelecionandoSerie = true;
            // Text typed before the "+" is dropped, so leaving the picker without a choice shows
            // the earlier serial.
            edtSerie->setText(Q(FSerieAoEntrar));
            Executar(edtSerie, [this] { SelecionarSerieItem(); });
            FSelecionandoSerie = false;
            return true;
        }
        if ((enter || saiu) && !FSelecionandoSerie) {
            Executar(edtSerie, [this] {
                ValidarSerieItem();
                // Taken after the validation has succeeded, so the next leave compares with the
                // accepted serial and does not copy its dates again.
                FSerieAoEntrar = Aparado(edtSerie->text().toStdString());
            });
            if (enter) {
                if (edtDescontoItem->isVisible()) edtDescontoItem->setFocus();
                else AdicionarLinhaProduto();
                return true;
            }
        }
    } else if (o == edtCaminhao && enter) {
        AdicionarLinhaProduto();
        return true;
    } else if (o == edtNumeroComanda) {
        // Enter and Escape carry text of their own, so they are exempted here to reach the tests
        // below.
        if (tipo == QEvent::KeyPress && !texto.isEmpty() && !texto.at(0).isDigit() && tecla != Qt::Key_Backspace && !enter &&
            tecla != Qt::Key_Escape)
            return true;
        if (enter) {
            Executar(edtNumeroComanda, [this] {
                const auto n = qv::parseInt32(Aparado(edtNumeroComanda->text().toStdString()));
                rtgImportarComanda->hide();
                if (n) ImportarComanda(*n);
            });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            rtgImportarComanda->hide();
            return true;
        }
    } else if (o == edtDataEngarrafamento && saiu) {
        // Queued rather than immediate, because the focus change that raised this event is still
        // under way.
        FocoDepois(edtObs);
    } else if (fProdutoConsulta && (o == fProdutoConsulta->edtProdutoConsulta || o == fProdutoConsulta->lgdProduto)) {
        if (enter) {
            // The index only says that something was chosen; the product is the current row of the
            // look-up's table. The -1 below means closing without a choice.
            Executar(fProdutoConsulta, [this] { AdicionarProdutoConsulta(0, false); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Executar(fProdutoConsulta, [this] { AdicionarProdutoConsulta(-1, false); });
            return true;
        }
        if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && o == fProdutoConsulta->edtProdutoConsulta) {
            // The arrows walk the look-up's list while the search box keeps the focus.
            QTableView* grade = fProdutoConsulta->lgdProduto;
            const int linhas = grade->model() ? grade->model()->rowCount() : 0;
            if (linhas > 0) {
                const int atual = grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
                // With no current row atual is -1, so Down gives 0 and Up gives -2, clamped to 0.
                // On the last of five rows Down gives 5, clamped to 4.
                grade->selectRow(std::clamp(atual + (tecla == Qt::Key_Up ? -1 : 1), 0, linhas - 1));
            }
            return true;
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

// The widget is also the context of the call, so Qt drops the call if the widget is destroyed
// first. Visibility is tested when the call runs, since it may change in between.
void TfrmRegistroProduto::FocoDepois(QWidget* w)
{
    // After the current event: a queued call on the user-interface thread.
    QMetaObject::invokeMethod(
        w, [w] { if (w->isVisible() && w->isEnabled()) w->setFocus(); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- settings, clearing, loading

void TfrmRegistroProduto::AtualizarDados()
{
    // In local-base mode, while the server does not answer for the company, the settings already
    // held stay and the look-up keeps its local products.
    const bool semServidor = TFuncoesAdicionais::AppBaseLocal() && !ServidorOnline(Sessao().RefCliente, false);
    if (!semServidor) {
        fProdutoConsulta->AtualizarDados();
        DmConfiguracao->Buscar("");
    }
    // Read from the configuration module in both cases, so without a server these lines apply the
    // settings it already holds.
    LiberarCasasValorUnitario = DmConfiguracao->ObterConfiguracao("LiberarCasasValorUnitario") == "S";
    edtDescontoItem->setVisible(DmConfiguracao->ObterConfiguracao("UtilizaDescontoItem") == "S");
    FAdicionaProdutoAutomaticamente = Sessao().AdicionaProdutoAutomaticamente;
    // The discount may just have appeared or gone, which changes the room left for the other
    // inputs.
    lytEdicaoResize();
}

// Returns the tab to a new record: no items, zero totals, sequence at 1 and one blank row, so the
// strip has a row to work on.
void TfrmRegistroProduto::Zerar()
{
    FTotais.Zerar();
    FItemSequencial = 1;
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    t.emptyTable();
    t.append();
    t.post();
    IsCodigoBalanca = false;
    EntrarDadosAuxiliares = false;
    edtNumeroComanda->clear();
    edtProduto->clear();
    // With the type blank the first product entered decides which tax type the record accepts.
    TipoTributacao.clear();
    // Forgets which tax rules were already asked for, so the next record may read them from the
    // server once more.
    FTributacoesRelidas.clear();
    MostrarLinha();
    AtualizarLista();
}

// With RegistroRef at 0 nothing is read: the rows already in the table are cleaned, renumbered and
// totalled. CopiarItens relies on this after appending rows.
bool TfrmRegistroProduto::Carregar(std::int32_t RegistroRef, bool isNotaFiscal)
{
    FTotais.Zerar();
    FItemSequencial = 1;
    bool resultado = true;
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    if (RegistroRef > 0) {
        resultado = DmRegistroCompleto->BuscarItem("codregistro=" + std::to_string(RegistroRef));
        if (!resultado) return false;
    }
    AchouProduto = false;
    std::string tipo;
    t.first();
    while (!t.eof()) {
        if (Inteiro(t, "Produto_Ref") < 1) {
            // Removing a row brings the following one into its place, so the loop continues
            // without next(), which would skip a row.
            t.remove();
            continue;
        }
        t.edit();
        // The lines are renumbered from 1 in table order, and the counter ends one past the last,
        // ready for the next item.
        EscreverInteiro(t, "ItemSequencial", FItemSequencial++);
        // An invoice keeps its stored shares and its stored line total. For another record the
        // shares are zeroed before the amounts are computed and the total is worked out anew.
        if (!isNotaFiscal) {
            EscreverDinheiro(t, "Desconto", Currency());
            EscreverDinheiro(t, "Rateio_Despesa", Currency());
            EscreverDinheiro(t, "Rateio_Frete", Currency());
        }
        GravarValores(t, ValoresDaLinha(t), !isNotaFiscal);
        t.post();
        FTotais.Ajustar("+", ValoresAtuais());
        const std::string k = Aparado(TextoCampo(&t, "TipoTributacao"));
        // The last line with a tax type decides the record's type; when no line has one, it
        // becomes "Produto".
        if (!k.empty()) tipo = k;
        AchouProduto = true;
        t.next();
    }
    TipoTributacao = tipo.empty() ? "Produto" : tipo;
    t.append();
    t.post();
    MostrarLinha();
    AtualizarLista();
    return resultado;
}

// The disabled strip is also how PreencherTributacaoLinha recognizes view mode, so the tax data of
// a record being viewed are not rewritten.
void TfrmRegistroProduto::SetVisualizar(bool Visualizar) { lytEdicao->setEnabled(!Visualizar); }

void TfrmRegistroProduto::SetNomeEmpresa(const std::string& nome) { lblTitulo->setText(Q("Produtos : " + nome)); }

void TfrmRegistroProduto::VisualizarVendas() { FecharConsultaProduto(); }

// Copies from the row to the strip and computes nothing. Refused input is undone by calling it,
// since the row still holds the old value.
void TfrmRegistroProduto::MostrarLinha()
{
    qv::MemTable& t = TabelaItens();
    if (!t.active() || t.recNo() < 1) return;
    const std::int32_t produto = Inteiro(t, "Produto_Ref");
    edtProduto->setText(produto > 0 ? QString::number(produto) : QString());
    edtProduto_Desc->setText(Q(TextoCampo(&t, "Produto_Desc")));
    edtQuantidade->setText(Q(qv::formatFixed(Numero(t, "Quantidade"), 3)));
    // Four decimals when the setting frees them, else two: 1.2345 shows as 1.2345 or rounded to
    // two places, while the row keeps its own value.
    edtValorUnitario->setText(Q(qv::formatFixed(Numero(t, "ValorUnitario"), LiberarCasasValorUnitario ? 4 : 2)));
    // The inner Dinheiro reads the amount from the row; the outer one is the overload that turns a
    // Currency into text.
    edtValorTotal->setText(Q(Dinheiro(Dinheiro(t, "ValorTotal"))));
    edtDescontoItem->setText(Q(Dinheiro(Dinheiro(t, "DescontoItem"))));
    edtSerie->setText(Q(TextoCampo(&t, "Serie")));
    edtCaminhao->setText(Q(TextoCampo(&t, "Caminhao")));
}

void TfrmRegistroProduto::AtualizarLista()
{
    mdlRegistroItem->Recarregar();
    qv::MemTable& t = TabelaItens();
    // Record numbers count from 1 and view rows from 0. The selection is set again after the model
    // has been reloaded.
    if (t.recNo() > 0) lvwRegistroItem->selectRow(t.recNo() - 1);
    // Shows the running totals, not a fresh sum, so a change that skipped the "-" and "+" pair
    // would show here.
    lblTotais->setText(Q("Total: " + Dinheiro(FTotais.Produtos) + "   Quantidade: " + qv::formatFixed(FTotais.Quantidade.toDouble(), 3)));
}

void TfrmRegistroProduto::CalcularHost(bool a, bool b, bool c)
{
    // Without a host the call does nothing, so the tab also works before it has been linked.
    if (FfrmPadrao) FfrmPadrao->CalculoValorTotal(a, b, c);
}

// ---------------------------------------------------------------- totals

TValoresTotalizados TfrmRegistroProduto::ValoresAtuais()
{
    qv::MemTable& t = TabelaItens();
    TValoresTotalizados v;
    // With no row the amounts are all zero, so adjusting the totals with them changes nothing.
    if (t.recNo() < 1) return v;
    // The row's Desconto is added back, so the product total stands before that discount: a line
    // of 95.00 with a Desconto of 5.00 counts as 100.00. DescontoItem is not added back; it has a
    // total of its own.
    v.ValorTotal = Dinheiro(t, "ValorTotal") + Dinheiro(t, "Desconto");
    v.AcressimoItem = Dinheiro(t, "AcressimoItem");
    v.DescontoItem = Dinheiro(t, "DescontoItem");
    v.QuantidadeTotal = Dinheiro(t, "QuantidadeTotal");
    v.CustoTotal = Dinheiro(t, "CustoTotal");
    v.ValorMinimoTotal = Dinheiro(t, "ValorMinimoTotal");
    return v;
}

// Works on the current row. Between the "-" and its "+" the table must come back to the same row,
// or the totals would lose one line and count another twice.
void TfrmRegistroProduto::AjusteTotalProdutos(const std::string& Tipo) { FTotais.Ajustar(Tipo, ValoresAtuais()); }

// Adds the rows up from scratch into a separate result. The running totals are not touched, and
// the current row is restored at the end.
TTotaisItens TfrmRegistroProduto::SomarLinhas()
{
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    const int atual = t.recNo();
    TTotaisItens soma;
    for (t.first(); !t.eof(); t.next()) soma.Ajustar("+", ValoresAtuais());
    if (atual > 0) t.moveTo(atual);
    return soma;
}

double TfrmRegistroProduto::RetornoRentabilidadeItem()
{
    qv::MemTable& t = TabelaItens();
    if (t.recNo() < 1) return 0;
    const int iProduto = t.fieldIndex("Produto_Ref"), iCusto = t.fieldIndex("Custo"), iQtd = t.fieldIndex("Quantidade"),
              iTotal = t.fieldIndex("ValorTotal");
    // The values are read by stored row below, without moving the current record, so the column
    // positions are checked once here.
    if (iProduto < 0 || iCusto < 0 || iQtd < 0 || iTotal < 0) return 0;
    // The empty entry line (a step adds one after the last item) is not an item: the item is
    // then the last line with a product.
    std::ptrdiff_t linha = t.currentStoredRow();
    if (linha < 0 || t.storedValue(static_cast<std::size_t>(linha), iProduto).asInteger() < 1) {
        linha = -1;
        // Walks backwards with an unsigned index: for three rows the test leaves 2, 1 and 0, and
        // stops before the index could wrap.
        for (std::size_t r = t.storedRowCount(); r-- > 0;)
            if (t.storedValue(r, iProduto).asInteger() > 0) {
                linha = static_cast<std::ptrdiff_t>(r);
                break;
            }
        if (linha < 0) return 0;
    }
    const auto r = static_cast<std::size_t>(linha);
    return RentabilidadeItem(t.storedValue(r, iTotal).asCurrency(), t.storedValue(r, iCusto).asCurrency(),
                             t.storedValue(r, iQtd).asDouble());
}

double TfrmRegistroProduto::RetornoRentabilidadeTotal() const { return Rentabilidade(FTotais.Produtos, FTotais.Custo); }

double TfrmRegistroProduto::QuantidadeProdutoOutrasLinhas(std::int32_t Produto, std::int32_t ItemSequencial)
{
    qv::MemTable& t = TabelaItens();
    double soma = 0;
    const int iProduto = t.fieldIndex("Produto_Ref"), iSeq = t.fieldIndex("ItemSequencial"), iQtd = t.fieldIndex("Quantidade");
    for (std::size_t r = 0; r < t.storedRowCount(); ++r) {
        if (t.storedValue(r, iProduto).asInteger() != Produto || t.storedValue(r, iSeq).asInteger() == ItemSequencial) continue;
        soma += t.storedValue(r, iQtd).asDouble();
    }
    return soma;
}

// Narrower than Saida: here only kind "C" counts, and only when the session setting blocks sales
// from negative stock.
bool TfrmRegistroProduto::Bloqueia() const
{
    return qv::toUpperAscii(Aparado(TipoRegistro)) == "C" && Sessao().BloquearVendaEstoqueNegativo == "S";
}

// ---------------------------------------------------------------- line computation

bool TfrmRegistroProduto::DigitarValorLinha(const std::string& Campo, const std::string& Texto)
{
    qv::MemTable& t = TabelaItens();
    if (!t.active() || t.recNo() < 1) return false;
    const auto valor = LerNumeroDigitado(Texto);
    if (!valor) {
        const char* nome = Campo == "Quantidade" ? "Quantidade" : Campo == "ValorUnitario" ? "Valor unitário" : "Desconto do item";
        TExibirMensagem::Exibir(this, std::string("Alerta#") + nome + " inválido: \"" + Aparado(Texto) + "\". O item não foi alterado.");
        MostrarLinha();
        return false;
    }
    if (Campo == "Quantidade" && !QuantidadeCabeNaNota(*valor)) {
        TExibirMensagem::Exibir(this, "Alerta#" + RecusaQuantidadeNota(*valor) + " O item não foi alterado.");
        MostrarLinha();
        return false;
    }
    if (Inteiro(t, "Produto_Ref") < 1) {
        MostrarLinha();
        return true;
    }
    // The typed value changes the totals only through the computation below, which takes the line
    // out and puts it back.
    AjusteTotalProdutos("-");
    t.edit();
    // The discount is money and is rounded to cents at once; quantity and price are stored as
    // typed and go through NormalizarLinha in edtQuantidadeExit.
    if (Campo == "DescontoItem") EscreverDinheiro(t, "DescontoItem", qv::roundCentsOfReadDouble(*valor));
    else EscreverNumero(t, Campo.c_str(), *valor);
    t.post();
    // The row goes back in with its new input but its old computed total. edtQuantidadeExit begins
    // by taking out exactly these amounts, so the totals stay balanced.
    AjusteTotalProdutos("+");
    edtQuantidadeExit();
    return true;
}

// Recomputes the current line from its own inputs and passes the result on to the totals, the
// host, the strip and the list. Typed values and kit prices both end here.
void TfrmRegistroProduto::edtQuantidadeExit()
{
    qv::MemTable& t = TabelaItens();
    if (!t.active() || t.recNo() < 1) return;
    t.edit();
    if (Inteiro(t, "Produto_Ref") < 1) {
        // A line without a product may hold no quantity or price, since LocalizarProdutoLinha
        // takes two zeros as the sign of a line free to be filled.
        EscreverNumero(t, "Quantidade", 0);
        EscreverNumero(t, "ValorUnitario", 0);
        t.post();
        MostrarLinha();
        return;
    }
    // The row must be counted in the totals as it stands now. It is taken out before the new
    // amounts are written and put back after post().
    AjusteTotalProdutos("-");
    TEntradaLinha e;
    e.Produto_Ref = Inteiro(t, "Produto_Ref");
    e.Quantidade = Numero(t, "Quantidade");
    e.ValorUnitario = Numero(t, "ValorUnitario");
    e.DescontoItem = Dinheiro(t, "DescontoItem");
    e.AcressimoItem = Dinheiro(t, "AcressimoItem");
    e.Custo = Dinheiro(t, "Custo");
    e.ValorMinimo = Dinheiro(t, "ValorMinimo");
    e.Venda = qv::toUpperAscii(Aparado(TipoRegistro)) == "C";
    e.LiberarCasasValorUnitario = LiberarCasasValorUnitario;
    TValoresLinha v = NormalizarLinha(e);
    // The stock limit applies to goods in a blocked sale. The code is searched strictly as a
    // reference, so a barcode with the same digits does not match.
    if (Bloqueia() && !Servico(TextoCampo(&t, "TipoTributacao")) &&
        fProdutoConsulta->LocalizaProduto(std::to_string(e.Produto_Ref), true)) {
        const double disponivel =
            EstoqueDisponivel(fProdutoConsulta->SaldoProdutoAtual(),
                              QuantidadeProdutoOutrasLinhas(e.Produto_Ref, Inteiro(t, "ItemSequencial")));
        bool cortou = false;
        const double q = CortarPeloEstoque(v.Quantidade, disponivel, cortou);
        if (cortou) {
            // The cut quantity changes the line total, cost and minimum, so the amounts are
            // computed again, with the price already normalized.
            v = ValoresLinha(q, v.ValorUnitario, e.DescontoItem, e.AcressimoItem, e.Custo, e.ValorMinimo);
            TExibirMensagem::Exibir(this, "Alerta#Produto com estoque negativo. Quantidade ajustada para o máximo permitido.");
        }
    }
    t.edit();
    EscreverNumero(t, "Quantidade", v.Quantidade);
    EscreverNumero(t, "ValorUnitario", v.ValorUnitario);
    GravarValores(t, v);
    t.post();
    AjusteTotalProdutos("+");
    CalcularHost(true, false, true);
    MostrarLinha();
    AtualizarLista();
}

// Empties the description and amounts but leaves Produto_Ref in place. The two zeros in quantity
// and price tell LocalizarProdutoLinha that the line may take a new product.
void TfrmRegistroProduto::LimparLinha()
{
    qv::MemTable& t = TabelaItens();
    if (t.recNo() < 1 || (Numero(t, "Quantidade") <= 0 && Numero(t, "ValorUnitario") <= 0)) return;
    AjusteTotalProdutos("-");
    t.edit();
    EscreverTexto(t, "Produto_Desc", "");
    for (const char* c : {"Quantidade", "ValorUnitario"}) EscreverNumero(t, c, 0);
    for (const char* c : {"ValorTotal", "AcressimoItem", "DescontoItem", "CustoTotal", "ValorMinimoTotal", "QuantidadeTotal"})
        EscreverDinheiro(t, c, Currency());
    t.post();
    CalcularHost(true, false, true);
    AtualizarLista();
}

// Finds the code in the product box and fills the current line with it. It returns false when the
// code is blank, unknown or refused by a rule; a refusal puts the former product's code back in
// the box.
bool TfrmRegistroProduto::LocalizarProdutoLinha(bool ForcarConsultaReferencia, double Quantidade)
{
    // Clears the scale-label flag when the function ends by whichever path, exceptions included.
    // Left set, it would make the product box ignore the next code.
    struct TBalanca {
        bool& b;
        ~TBalanca() { b = false; }
    } balanca{IsCodigoBalanca};
    // The found row is read across server reads: a load ending meanwhile waits for this line.
    TfrmRegistroProdutoConsulta::TLeitura leitura(*fProdutoConsulta);
    if (Quantidade == 0) Quantidade = 1;
    IsCodigoBalanca = false;
    // Blank until the line has been accepted, so after a failure it does not name the product of
    // an earlier call.
    FCodigoLocalizado.clear();
    qv::MemTable& t = TabelaItens();
    if (t.recNo() < 1) {
        t.append();
        t.post();
    }
    const TConfigG& cfg = Sessao();
    std::string codigo = Aparado(edtProduto->text().toStdString());
    // Kept for two uses: restoring the box after a refusal, and telling a new product from the
    // same one entered again.
    const std::int32_t produtoLinha = Inteiro(t, "Produto_Ref");
    const auto voltar = [&] {
        edtProduto->setText(produtoLinha > 0 ? QString::number(produtoLinha) : QString());
        FocoDepois(edtProduto);
    };
    const auto naoExiste = [&] {
        voltar();
        TExibirMensagem::Exibir(this, "Alerta#Produto não existe.");
        return false;
    };

    double quantidade = Quantidade;
    std::optional<TEtiquetaBalanca> etiqueta;
    if (EhEtiquetaBalanca(codigo, cfg.TipoBalanca)) {
        IsCodigoBalanca = true;
        etiqueta = DecodificarEtiquetaBalanca(codigo, cfg.TipoBalanca);
        if (!etiqueta) return naoExiste();   // a field that is no number names no product
        codigo = etiqueta->CodigoProduto;
        double preco = 0;
        // A label that carries an amount instead of a quantity needs the unit price first, so the
        // product is searched here as well as below.
        if (etiqueta->ValorEhPreco) {
            if (!fProdutoConsulta->LocalizaProduto(codigo, ForcarConsultaReferencia)) return naoExiste();
            preco = fProdutoConsulta->BuscarPreco();
        }
        quantidade = QuantidadeEtiqueta(*etiqueta, cfg.CasasEtiqueta, preco, Quantidade);
    } else {
        quantidade = ArredondarQuantidade(quantidade);
    }
    if (codigo.empty()) {
        if (produtoLinha > 0) edtProduto->setText(QString::number(produtoLinha));
        return false;
    }
    // This search leaves the look-up's table on the product found; p below is that current row,
    // not a copy.
    if (!fProdutoConsulta->LocalizaProduto(codigo, ForcarConsultaReferencia)) return naoExiste();
    qv::MemTable& p = *fProdutoConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
    // The rule depends on the product's unit, which is known only now that the product has been
    // found.
    if (etiqueta) quantidade = AplicarRegraUnidade(quantidade, *etiqueta, TextoCampo(&p, "Unidade"));

    // Goods a customer brings back come in at what they were sold for, not at their cost.
    const bool devolucaoCliente = Aparado(TipoRegistro) == "D" && qv::toUpperAscii(Aparado(ModeloRegistro)) == "DV";
    // Kind "D" is a purchase unless the model is "DV". A purchase takes the product's cost as its
    // unit price and leaves commission, cost and minimum at zero.
    const bool compra = Aparado(TipoRegistro) == "D" && !devolucaoCliente;
    const bool venda = qv::toUpperAscii(Aparado(TipoRegistro)) == "C";
    double preco = 0;
    Currency comissao, custo, minimo;
    if (!compra) {
        const double b = fProdutoConsulta->BuscarPreco();
        preco = b > 0 ? b : 0;
        comissao = Dinheiro(p, "Comissao");
        custo = Dinheiro(p, "Custo");
        minimo = Dinheiro(p, "PrecoPromocao");
    } else {
        preco = Dinheiro(p, "Custo").toDouble();
    }
    const std::string tipoProduto = Aparado(TextoCampo(&p, "TipoTributacao"));
    const std::int32_t referencia = static_cast<std::int32_t>(InteiroCampo(&p, "referencia"));
    if (Bloqueia() && !Servico(tipoProduto)) {
        const double disponivel = EstoqueDisponivel(fProdutoConsulta->SaldoProdutoAtual(),
                                                    QuantidadeProdutoOutrasLinhas(referencia, Inteiro(t, "ItemSequencial")));
        // With nothing available the product is refused; with some left, but less than asked, the
        // quantity is cut and the entry goes on.
        if (disponivel <= 0) {
            voltar();
            TExibirMensagem::Exibir(this, "Alerta#Produto com estoque negativo. Venda bloqueada.");
            return false;
        }
        bool cortou = false;
        quantidade = CortarPeloEstoque(quantidade, disponivel, cortou);
        if (cortou) TExibirMensagem::Exibir(this, "Alerta#Produto com estoque negativo. Quantidade ajustada para o máximo permitido.");
    }
    if (venda && preco <= 0) {
        voltar();
        TExibirMensagem::Exibir(this, "Alerta#Produto com valor unitário zerado.");
        return false;
    }
    if (venda && isNFCe && Aparado(TextoCampo(&p, "TipoItemSped")).empty()) {
        voltar();
        TExibirMensagem::Exibir(this, "Alerta#Produto com Tipo Item em branco. Não pode ser adicionado à NFCe");
        return false;
    }
    const std::string tipo = tipoProduto.empty() ? "Produto" : tipoProduto;
    // The first product fixes the tax type and later ones must match it exactly. After a "Produto"
    // item a "Serviço" item is refused until the tab is cleared or loaded again.
    if (TipoTributacao.empty()) TipoTributacao = tipo;
    else if (TipoTributacao != tipo) {
        voltar();
        TExibirMensagem::Exibir(this, "Alerta#Produto com Tipo Tributação diferente. Permitido apenas <S1>", {TipoTributacao});
        return false;
    }
    // The refusals all lie above this point, so a refused code leaves the line's former product
    // and amounts as they were.
    if (std::to_string(referencia) != std::to_string(produtoLinha)) LimparLinha();
    // Only a cleared line is filled. Entering the same code again keeps the quantity and price
    // already typed and at most completes a missing cost.
    if (Numero(t, "Quantidade") == 0 && Numero(t, "ValorUnitario") == 0) {
        AjusteTotalProdutos("-");
        t.edit();
        edtProduto->setText(QString::number(referencia));
        EscreverInteiro(t, "Produto_Ref", referencia);
        // The number is taken when the line is filled, so a line whose product is replaced gets a
        // new number.
        EscreverInteiro(t, "ItemSequencial", FItemSequencial++);
        EscreverTexto(t, "Produto_Desc", TextoCampo(&p, "Descricao"));
        EscreverTexto(t, "Unidade", TextoCampo(&p, "Unidade"));
        const TValoresLinha v = ValoresLinha(quantidade, preco, Dinheiro(t, "DescontoItem"), Dinheiro(t, "AcressimoItem"), custo, minimo);
        EscreverNumero(t, "Quantidade", v.Quantidade);
        EscreverNumero(t, "ValorUnitario", v.ValorUnitario);
        EscreverDinheiro(t, "Custo", custo);
        EscreverDinheiro(t, "ValorMinimo", minimo);
        GravarValores(t, v);
        // Both start with the product's commission; on saving a sale, PreencherRegistroProduto
        // replaces them when the commission goes by salesperson.
        EscreverDinheiro(t, "ComissaoProduto", comissao);
        EscreverDinheiro(t, "ComissaoProdutoAuxiliar", comissao);
        EscreverTexto(t, "TipoTributacao", tipo);
        t.post();
        AjusteTotalProdutos("+");
        CalcularHost(true, true, true);
        if (etiqueta && !isNFCe) AdicionarLinhaProduto();
    } else if (Dinheiro(t, "Custo") <= Currency()) {
        t.edit();
        EscreverDinheiro(t, "Custo", custo);
        EscreverDinheiro(t, "CustoTotal", ProdutoEmCentavos(custo, Numero(t, "Quantidade")));
        t.post();
    }
    PreencherTributacaoLinha();
    MostrarLinha();
    AtualizarLista();
    FCodigoLocalizado = codigo;
    return true;
}

// Moves on only from a line with a positive total, to the next line if there is one and otherwise
// to a new blank one. Called again on a blank line it adds nothing, so repeated calls do not pile
// up empty rows.
void TfrmRegistroProduto::AdicionarLinhaProduto()
{
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    if (t.recNo() > 0 && Dinheiro(t, "ValorTotal") > Currency()) {
        if (t.recNo() < t.recordCount()) {
            t.next();
        } else {
            t.append();
            t.post();
        }
    }
    MostrarLinha();
    EntrarDadosAuxiliares = false;
    AtualizarLista();
    FocoDepois(edtProduto);
}

void TfrmRegistroProduto::IrParaLinhaVazia()
{
    // Imports, kits and the counter add lines: they go to the empty line at the end (appending
    // one when there is none), never onto a line that already holds a product.
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    t.last();
    if (t.recNo() < 1 || Inteiro(t, "Produto_Ref") > 0 || Dinheiro(t, "ValorTotal") > Currency()) {
        t.append();
        t.post();
    }
    MostrarLinha();
}

void TfrmRegistroProduto::CornerButton1Click()
{
    DigitarValorLinha("Quantidade", edtQuantidade->text().toStdString());
    AdicionarLinhaProduto();
}

void TfrmRegistroProduto::btnExcluirEndClick()
{
    qv::MemTable& t = TabelaItens();
    if (!t.active()) t.open();
    t.checkBrowseMode();
    if (t.recNo() < 1) return;
    const Currency seguro = Dinheiro(t, "Rateio_Seguro");
    const int linha = t.recNo();
    int recebedora = 0;
    if (seguro != Currency()) {
        // The insurance share moves to the first other valued line.
        const int iProd = t.fieldIndex("Produto_Ref"), iTotal = t.fieldIndex("ValorTotal"), iStatus = t.fieldIndex("Status");
        // r counts the visible records from 1 and storedRowOf turns it into a storage position, so
        // the search does not move the current record.
        for (int r = 1; r <= t.recordCount() && recebedora == 0; ++r) {
            if (r == linha) continue;
            const std::size_t s = t.storedRowOf(r);
            if (t.storedValue(s, iProd).asInteger() < 1 || t.storedValue(s, iTotal).asCurrency() <= Currency()) continue;
            if (iStatus >= 0 && Igual(t.storedValue(s, iStatus).asString(), "Excluido")) continue;
            recebedora = r;
        }
        // Thrown before anything has changed, so the item and its insurance share are still in
        // place.
        if (recebedora == 0) throw std::runtime_error("Zere o seguro da nota antes de excluir o ultimo item com valor.");
        t.moveTo(recebedora);
        t.edit();
        // If the removed line held 12.00 and the receiving one 3.00, the latter ends with 15.00
        // and the sum over the lines is unchanged. The running totals do not include this column,
        // so no "-" and "+" pair is needed.
        EscreverDinheiro(t, "Rateio_Seguro", Dinheiro(t, "Rateio_Seguro") + seguro);
        t.post();
        // Back to the line being deleted; the removal below acts on the current row.
        t.moveTo(linha);
    }
    // There is no matching "+", because the row itself disappears.
    AjusteTotalProdutos("-");
    t.remove();
    // The table is not left without rows: the strip and the next entry need a current one.
    if (t.recordCount() == 0) {
        t.append();
        t.post();
    }
    edtProduto->clear();
    CalcularHost(true, false, true);
    MostrarLinha();
    AtualizarLista();
}

// ---------------------------------------------------------------- item list for the save

void TfrmRegistroProduto::PreencherRegistroProduto(TClassRegistroCompleto& ClassRegistroCompleto)
{
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    if (qv::toUpperAscii(Aparado(TipoRegistro)) == "C") {
        // Commissions: the salesperson's percentage unless the commission goes by product.
        std::string tipo, tipoAux;
        // With no header tab linked the types stay blank and the percentages zero. A blank type
        // counts as "VENDEDOR", so the lines then get no commission.
        double perc = 0, percAux = 0;
        if (FfrmregistroComplemento) {
            tipo = qv::toUpperAscii(Aparado(FfrmregistroComplemento->RetornoTipoComissao()));
            perc = FfrmregistroComplemento->RetornoComissaoVendedor();
            tipoAux = qv::toUpperAscii(Aparado(FfrmregistroComplemento->RetornoTipoComissaoAuxiliar()));
            percAux = FfrmregistroComplemento->RetornoComissaoVendedorAuxiliar();
        }
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            if (tipo.empty() || tipo == "VENDEDOR") EscreverDinheiro(t, "ComissaoProduto", Currency::fromDouble(perc));
            if (tipoAux.empty() || tipoAux == "VENDEDOR") EscreverDinheiro(t, "ComissaoProdutoAuxiliar", Currency::fromDouble(percAux));
            const Currency total = Dinheiro(t, "ValorTotal");
            // The percentage is applied to the line total: 5 percent of 200.00 gives 10.00. It is
            // computed after the percentage columns above have been settled.
            EscreverDinheiro(t, "Comissao", qv::percentAsMoney(total, Dinheiro(t, "ComissaoProduto")));
            EscreverDinheiro(t, "ComissaoAuxiliar", qv::percentAsMoney(total, Dinheiro(t, "ComissaoProdutoAuxiliar")));
            t.post();
        }
    }
    for (t.first(); !t.eof(); t.next()) {
        // The empty entry line the tab keeps at the end is no item of the record.
        if (Inteiro(t, "Produto_Ref") <= 0) continue;
        // Given once and then kept: Carregar renumbers ItemSequencial, while a line that already
        // has its origin number keeps it.
        if (Inteiro(t, "NumeroItemOrigem") <= 0) {
            t.edit();
            EscreverInteiro(t, "NumeroItemOrigem", Inteiro(t, "ItemSequencial"));
            t.post();
        }
        // Rows are added to the list without emptying it, so the caller passes a record whose item
        // list holds none of these lines yet.
        FMapa.Ler(t, ClassRegistroCompleto.ListaRegistroItem->Add());
    }
    t.last();
}

// ---------------------------------------------------------------- prices and look-up

void TfrmRegistroProduto::BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool isPDV)
{
    rtgProdutoConsulta->hide();
    fProdutoConsulta->BuscarTabelaProduto(TabelaProduto_Ref, qv::toUpperAscii(Aparado(TipoRegistro)) == "C", isPDV);
    AntTipoRegistro = TipoRegistro;
    AntTabelaProduto_Ref = TabelaProduto_Ref;
    const bool pd = ModeloRegistro == "PD";
    // The model "PD" hides both buttons; for the others the comanda button also depends on the
    // module being installed.
    btnImportarComanda->setVisible(!pd && ComandaRegistro().Instalado());
    btnDadosAuxiliares->setVisible(!pd);
}

void TfrmRegistroProduto::SetTabelaProdutoRef(std::int32_t TabelaProdutoRef, std::int32_t Empresa_Ref, bool AtualizarPrecos)
{
    // Loaded before the loop because the tax data of each line depend on this company's
    // registration and consumer type.
    CarregarEmpresaApoio(Empresa_Ref);
    fProdutoConsulta->DmProduto->vTabelaProduto_Ref = std::to_string(TabelaProdutoRef);
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    if (AtualizarPrecos) {
        FTotais.Produtos = FTotais.Custo = FTotais.ValorMinimo = Currency();
    }
    const int atual = t.recNo();
    for (t.first(); !t.eof(); t.next()) {
        if (AtualizarPrecos && Inteiro(t, "Produto_Ref") > 0 &&
            fProdutoConsulta->LocalizaProduto(std::to_string(Inteiro(t, "Produto_Ref")), true)) {
            const double preco = fProdutoConsulta->BuscarPreco();
            t.edit();
            // A price of zero or less in the new table leaves the line's own price. Cost and
            // minimum are not reread here; the amounts are recomputed from those on the row.
            if (preco > 0) EscreverNumero(t, "ValorUnitario", preco);
            GravarValores(t, ValoresDaLinha(t));
            t.post();
            const TValoresTotalizados l = ValoresAtuais();
            FTotais.Produtos += l.ValorTotal;
            FTotais.Custo += l.CustoTotal;
            FTotais.ValorMinimo += l.ValorMinimoTotal;
        }
        // Runs whether or not prices are updated, since a change of company alone can change the
        // taxes.
        PreencherTributacaoLinha();
    }
    if (atual > 0) t.moveTo(atual);
    CalcularHost(true, false, true);
    AtualizarLista();
}

void TfrmRegistroProduto::AbrirConsultaProduto()
{
    edtProduto->setText(edtProduto->text().trimmed());
    rtgProdutoConsulta->show();
    fProdutoConsulta->FocoEmSearch();
}

void TfrmRegistroProduto::FecharConsultaProduto()
{
    rtgProdutoConsulta->hide();
    FocoDepois(edtProduto);
}

void TfrmRegistroProduto::AdicionarProdutoConsulta(int Item, bool ForcarConsultaReferencia)
{
    // While a kit or a counter entry is being processed, a choice arriving from the look-up is
    // ignored; it would write over the line in progress.
    if (FNivelInclusaoVenda > 0) return;
    TNivel nivel(FNivelInclusaoVenda);
    if (Item < 0) {
        if (!FProcAdicionaProdutoNFCe) FecharConsultaProduto();
        else if (FAdicionaProdutoAutomaticamente) FProcAdicionaProdutoNFCe(Item, false);
        else if (FProcPreencheProdutoNFCe) FProcPreencheProdutoNFCe(Item, false);
        return;
    }
    // The product comes from the look-up's current row. Item is tested for its sign and handed on
    // to the counter.
    qv::MemTable& p = *fProdutoConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
    const std::string barras = Aparado(TextoCampo(&p, "codigoBarras"));
    // The barcode is put in the box only when the session prefers it, the product has one and no
    // strict reference search was asked for. LocalizarProdutoLinha then reads the code from the
    // box.
    const bool usaBarras = !ForcarConsultaReferencia && qv::toUpperAscii(Sessao().PrioridadeCodigoProduto) == "CB" && !barras.empty();
    edtProduto->setText(Q(usaBarras ? barras : std::to_string(InteiroCampo(&p, "referencia"))));
    // There are three ways on. Without a counter callback the panel closes and the line is filled;
    // with automatic inclusion the line is filled and the counter is told; otherwise the counter
    // only gets the choice to show.
    if (!FProcAdicionaProdutoNFCe) {
        FecharConsultaProduto();
        LocalizarProdutoLinha(ForcarConsultaReferencia, FQuantidadeAtual);
    } else if (FAdicionaProdutoAutomaticamente) {
        // Clears the line first, so choosing the product already on it counts as a fresh entry and
        // takes the current quantity.
        LimparLinha();
        LocalizarProdutoLinha(ForcarConsultaReferencia, FQuantidadeAtual);
        FProcAdicionaProdutoNFCe(Item, false);
    } else if (FProcPreencheProdutoNFCe) {
        FProcPreencheProdutoNFCe(Item, false);
    }
}

// ---------------------------------------------------------------- kits

void TfrmRegistroProduto::ConsultarKitProduto(const std::string& Linha)
{
    // The kit list as a picker; a kit chosen is added with the quantity typed before a "*".
    try {
        // Created on first use and kept, so later calls reuse the same kit screen.
        if (!frmKitProduto) frmKitProduto = new TfrmKitProduto(this, TModoCriacao::CreateSemLinkDiretoConsulta);
        frmKitProduto->ApresentarTitulo(QStringLiteral("Kit Produto"));
        if (!frmKitProduto->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return;
        qv::MemTable* kit = frmKitProduto->DataSet();
        if (!kit || !kit->active() || kit->recordCount() == 0) return;
        double quantidade = 1;
        // "3*" gives three kits. Without a "*", or with a number that is not positive, the
        // quantity stays at 1.
        if (const auto estrela = Linha.find('*'); estrela != std::string::npos) {
            const auto q = LerNumeroDigitado(Linha.substr(0, estrela));
            if (q && *q > 0) quantidade = *q;
        }
        CarregarKitProduto(std::to_string(Inteiro(*kit, "Referencia")), quantidade);
    } catch (const std::exception&) {
        // the choice is simply not made
    }
}

bool TfrmRegistroProduto::CarregarKitProduto(const std::string& RefKit, double Quant)
{
    // Raised for the whole operation, so choices in the look-up and counter lines are ignored
    // while the kit's lines are being added.
    TNivel nivel(FNivelInclusaoVenda);
    // All lines of the kit or none: the lines, the totals and the sequence are put back when any
    // step fails.
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    qv::MemTable copia;
    copia.copyFrom(t);
    const int posicao = t.recNo();
    const TTotaisItens totais = FTotais;
    const std::int32_t sequencial = FItemSequencial;
    const std::string tipo = TipoTributacao;
    bool ok = false;
    std::string erro;
    try {
        ok = IncluirItensKit(RefKit, Quant);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    if (ok) return true;
    // Closes an edit the failed step may have left open before the table is overwritten with the
    // copy.
    t.checkBrowseMode();
    t.copyFrom(copia);
    if (posicao > 0) t.moveTo(posicao);
    FTotais = totais;
    FItemSequencial = sequencial;
    TipoTributacao = tipo;
    // Only an exception is reported here. When IncluirItensKit returns false it has already shown
    // its own message.
    if (!erro.empty()) TExibirMensagem::Exibir(this, "Alerta#Kit não incluído: <S1>", {erro});
    CalcularHost(true, false, true);
    MostrarLinha();
    AtualizarLista();
    return false;
}

// Adds one line per kit item and spreads the kit price over them in proportion. It may leave lines
// behind when it fails; CarregarKitProduto undoes them.
bool TfrmRegistroProduto::IncluirItensKit(const std::string& RefKit, double Quant)
{
    if (Quant == 0) Quant = 1;
    const auto ref = qv::parseInt32(Aparado(RefKit));
    const auto naoEncontrado = [this] {
        TExibirMensagem::Exibir(this, "Alerta#Kit não encontrado.");
        return false;
    };
    if (!ref || *ref <= 0) return naoEncontrado();
    if (!DmKitProduto->Buscar("id=" + std::to_string(*ref))) return naoEncontrado();
    qv::MemTable* kit = DmKitProduto->RTabela(1, TDmKitProduto::kTabela, false);
    if (!kit || !kit->active() || kit->recordCount() == 0) return naoEncontrado();
    kit->first();
    const Currency valorKit = ProdutoEmCentavos(Dinheiro(*kit, "ValorTotal"), Quant);
    // A kit without a price is treated as not found, since there would be nothing to distribute.
    if (valorKit == Currency()) return naoEncontrado();
    const auto semItens = [this] {
        TExibirMensagem::Exibir(this, "Alerta#Itens do Kit não encontrados.");
        return false;
    };
    if (!DmKitProdutoItem->Buscar("kitProdutoRef=" + std::to_string(*ref))) return semItens();
    qv::MemTable* itens = DmKitProdutoItem->RTabela(1, TDmKitProduto_Item::kTabela, false);
    if (!itens || !itens->active() || itens->recordCount() == 0) return semItens();
    struct TItemKit {
        std::int32_t Referencia, Produto;
        double Quantidade;
    };
    std::vector<TItemKit> lista;
    Currency base;
    for (itens->first(); !itens->eof(); itens->next()) {
        const double q = Numero(*itens, "Quantidade");
        if (q <= 0) continue;
        lista.push_back({Inteiro(*itens, "Referencia"), Inteiro(*itens, "Produto_Ref"), q});
        // Sums what the items would cost on their own for the same number of kits; the ratio to
        // the kit price gives the factor. A base of zero is refused below, before the factor is
        // computed.
        base += ProdutoEmCentavos(Dinheiro(*itens, "VendaTotal"), Quant);
    }
    if (lista.empty() || base == Currency()) return semItens();
    const double fator = FatorKit(valorKit, base);

    qv::MemTable& t = TabelaItens();
    Currency somado;
    for (const auto& item : lista) {
        IrParaLinhaVazia();
        edtProduto->setText(QString::number(item.Produto));
        // Searched strictly by reference. The exception leaves the loop at once, and the caller
        // puts the previous lines and totals back.
        if (!LocalizarProdutoLinha(true, Quant * item.Quantidade))
            throw std::runtime_error("o produto " + std::to_string(item.Produto) + " não pôde ser incluído.");
        t.edit();
        EscreverInteiro(t, "KitProdutoItem_Ref", item.Referencia);
        // With a factor of 0.9 a price of 50.00 becomes 45.00. The line total is still the old one
        // until edtQuantidadeExit recomputes it.
        EscreverNumero(t, "ValorUnitario", Numero(t, "ValorUnitario") * fator);
        t.post();
        const bool liberar = LiberarCasasValorUnitario;
        LiberarCasasValorUnitario = true;   // the kit price keeps its decimals until the remainder is placed
        edtQuantidadeExit();
        LiberarCasasValorUnitario = liberar;
        // Adds the total as stored on the line, rounding and any stock cut included, so the
        // remainder below is measured against real amounts.
        somado += Dinheiro(t, "ValorTotal");
        if (FProcAdicionaProdutoNFCe) FProcAdicionaProdutoNFCe(0, false);
    }
    const Currency diferenca = RestoKit(valorKit, somado);
    // The lines are rounded one by one and may miss the kit price by a few cents. If they fall
    // short, the last product line gets a surcharge; if they exceed it, a discount, passed as a
    // positive amount.
    if (diferenca > Currency()) {
        SetAcressimoItem(diferenca);
        if (FProcAdicionaTextoNFCe) FProcAdicionaTextoNFCe("Acrescimo Item R$ : " + qv::formatFixed(diferenca.toDouble(), 2));
    } else if (diferenca < Currency()) {
        SetDescontoItem(-diferenca);
        if (FProcAdicionaTextoNFCe) FProcAdicionaTextoNFCe("Desconto Item R$ : " + qv::formatFixed((-diferenca).toDouble(), 2));
    }
    CalcularHost(false, false, true);
    AdicionarLinhaProduto();
    return true;
}

// ---------------------------------------------------------------- serials and stock location

void TfrmRegistroProduto::SelecionarSerieItem()
{
    qv::MemTable& t = TabelaItens();
    if (t.recNo() < 1 || Inteiro(t, "Produto_Ref") < 1) return;
    if (!frmProdutoSerie) frmProdutoSerie = new TfrmProdutoSerie(this);
    // Set on each call, so the picker lists the serials of the stock location now in use.
    frmProdutoSerie->SetEstoqueReferencia(FEstoqueReferencia);
    if (!frmProdutoSerie->SelecionarSerie(Inteiro(t, "Produto_Ref"))) return;
    qv::MemTable* s = frmProdutoSerie->DmProdutoSerie->RTabela(1, TDmProdutoSerie::kTabela, false);
    if (!s) return;
    const std::string serie = Aparado(TextoCampo(s, "Serie"));
    // Choosing the same serial changes nothing, so dates adjusted on the line are kept.
    if (serie == FSerieAoEntrar) return;
    t.edit();
    EscreverTexto(t, "Serie", serie);
    Escrever(t, "DataFabricacao", s->field("DataFabricacao").value());
    Escrever(t, "DataValidade", s->field("DataValidade").value());
    t.post();
    edtSerie->setText(Q(serie));
    // The new serial counts as the one on entry, so leaving the box afterwards does not treat it
    // as changed.
    FSerieAoEntrar = serie;
}

void TfrmRegistroProduto::ValidarSerieItem()
{
    qv::MemTable& t = TabelaItens();
    const std::string serie = Aparado(edtSerie->text().toStdString());
    if (t.recNo() < 1 || Inteiro(t, "Produto_Ref") < 1) return;
    // An empty box removes the serial from the line and asks the server nothing.
    if (serie.empty()) {
        if (!Aparado(TextoCampo(&t, "Serie")).empty()) {
            t.edit();
            EscreverTexto(t, "Serie", "");
            t.post();
        }
        return;
    }
    DmProdutoSerie->SetEstoqueReferencia(FEstoqueReferencia);
    // A failed read is an error of its own; a read that succeeds without rows means that the
    // serial does not exist.
    if (!DmProdutoSerie->Buscar("produto_ref=" + std::to_string(Inteiro(t, "Produto_Ref")) + "&serie=" + serie))
        throw std::runtime_error("Nao foi possivel consultar a serie no estoque selecionado.");
    qv::MemTable* s = DmProdutoSerie->RTabela(1, TDmProdutoSerie::kTabela, false);
    const bool existe = s && s->active() && s->recordCount() > 0;
    // Goods going out need a serial already in stock, and the box returns to the row's serial
    // before the error. Goods coming in may bring a new one, which is simply stored.
    if (!existe && Saida(TipoRegistro)) {
        edtSerie->setText(Q(TextoCampo(&t, "Serie")));
        throw std::runtime_error("Serie nao localizada no estoque selecionado.");
    }
    t.edit();
    EscreverTexto(t, "Serie", serie);
    // The dates are copied only when the serial has changed, so leaving the box again does not
    // overwrite dates entered on the line.
    if (existe && serie != FSerieAoEntrar) {
        s->first();
        Escrever(t, "DataFabricacao", s->field("DataFabricacao").value());
        Escrever(t, "DataValidade", s->field("DataValidade").value());
    }
    t.post();
}

void TfrmRegistroProduto::SetEstoqueReferencia(std::int32_t AEstoqueRef, bool ValidarItens)
{
    if (AEstoqueRef < 0) throw std::runtime_error("Estoque invalido.");
    // Zero stands for the default location, 1.
    if (AEstoqueRef == 0) AEstoqueRef = 1;
    if ((isNFCe || ModeloRegistro == "65" || FProcAdicionaProdutoNFCe) && AEstoqueRef != 1)
        throw std::runtime_error("NFC-e utiliza somente o estoque 1.");
    if (AEstoqueRef == FEstoqueReferencia) return;
    // Runs before any part is switched, so a refused change leaves the tab on its present stock.
    if (ValidarItens) ValidarItensEstoque(AEstoqueRef);
    const std::int32_t anterior = FEstoqueReferencia;
    if (frmProdutoSerie) frmProdutoSerie->SetEstoqueReferencia(AEstoqueRef);
    try {
        fProdutoConsulta->SetEstoqueReferencia(AEstoqueRef);
    } catch (...) {
        // If the look-up cannot switch, the picker goes back to the former stock, so the two do
        // not show different locations.
        if (frmProdutoSerie) frmProdutoSerie->SetEstoqueReferencia(anterior);
        throw;
    }
    // Recorded after the look-up has accepted the change; until then the tab still counts as being
    // on the former stock.
    FEstoqueReferencia = AEstoqueRef;
    DmProdutoSerie->SetEstoqueReferencia(AEstoqueRef);
}

// Checks each goods line against the new stock and throws at the first problem. It writes nothing
// to the rows, and its own errors put the current row back first, so a refusal does not disturb
// the user's line.
void TfrmRegistroProduto::ValidarItensEstoque(std::int32_t AEstoqueRef)
{
    qv::MemTable& t = TabelaItens();
    // An unfinished line: a product whose values were not computed yet, or a code typed but not
    // entered.
    if (t.recNo() > 0) {
        const std::string codigo = Aparado(edtProduto->text().toStdString());
        const std::int32_t produto = Inteiro(t, "Produto_Ref");
        // On a blank line the box is empty and does not count as typed. On a filled line the box
        // must still show the line's own product.
        const bool digitado = !codigo.empty() && codigo != std::to_string(produto);
        const bool semValor = produto > 0 && Dinheiro(t, "ValorTotal") == Currency();
        if (t.state() != qv::MemTable::State::Browse || digitado || semValor)
            throw std::runtime_error("Conclua a edicao do item antes de trocar o estoque.");
    }
    const nlohmann::json estoques = DmEstoque->Buscar(false);
    // Members compared without letter case; a reference may come as a number or as digits.
    const auto membro = [](const nlohmann::json& e, const char* nome) -> const nlohmann::json* {
        for (auto it = e.begin(); it != e.end(); ++it)
            if (qv::toUpperAscii(it.key()) == qv::toUpperAscii(nome)) return &*it;
        return nullptr;
    };
    const nlohmann::json* achado = nullptr;
    if (estoques.is_array())
        for (const auto& e : estoques) {
            if (!e.is_object()) continue;
            const nlohmann::json* r = membro(e, "Referencia");
            std::int64_t ref = -1;
            if (r && r->is_number_integer()) ref = r->get<std::int64_t>();
            else if (r && r->is_string()) ref = qv::parseInt64(r->get<std::string>()).value_or(-1);
            if (ref == AEstoqueRef) achado = &e;
        }
    if (!achado) throw std::runtime_error("Estoque nao localizado.");
    const nlohmann::json* st = membro(*achado, "Status");
    const std::string status = st && st->is_string() ? st->get<std::string>() : std::string();
    // A location with no status, or marked as excluded, cannot be chosen.
    if (Aparado(status).empty() || Igual(status, "Excluido")) throw std::runtime_error("Estoque excluido ou sem status.");

    const bool limitar = Saida(TipoRegistro) && Sessao().BloquearVendaEstoqueNegativo == "S";
    const int atual = t.recNo();
    // Needs are summed across the lines, so two lines of 6 against a balance of 10 fail on the
    // second although each would fit alone.
    std::map<std::int32_t, double> necessario;
    std::map<std::string, double> necessarioSerie;
    for (t.first(); !t.eof(); t.next()) {
        if (Igual(TextoCampo(&t, "Status"), "Excluido") || Inteiro(t, "Produto_Ref") <= 0 || Servico(TextoCampo(&t, "TipoTributacao")))
            continue;
        const std::int32_t produto = Inteiro(t, "Produto_Ref");
        std::int32_t estoqueProduto = produto;
        double fator = 1;
        if (Inteiro(t, "Produto_Ref_Estoque") > 0) {
            estoqueProduto = Inteiro(t, "Produto_Ref_Estoque");
            // A line may draw on the stock of another product, so many units for each one sold:
            // quantity 2 with a Quantidade_Estoque of 12 needs 24.
            if (Numero(t, "Quantidade_Estoque") > 0) fator = Numero(t, "Quantidade_Estoque");
        }
        necessario[estoqueProduto] += Numero(t, "Quantidade") * fator;
        const double saldo = DmEstoque->ConsultarSaldo(estoqueProduto, AEstoqueRef);
        // The small margin absorbs binary rounding: 0.1 plus 0.2 is slightly more than 0.3 and
        // must still fit a balance of 0.3.
        if (limitar && necessario[estoqueProduto] > saldo + 0.000001) {
            if (atual > 0) t.moveTo(atual);
            throw std::runtime_error("Saldo insuficiente do produto " + std::to_string(estoqueProduto) + " no estoque " +
                                     std::to_string(AEstoqueRef) + ".");
        }
        const std::string serie = Aparado(TextoCampo(&t, "Serie"));
        if (serie.empty()) continue;
        // A separate module for the check, so the tab's own serial module keeps its present stock
        // and rows if the change is refused.
        TDmProdutoSerie dmSerie;
        dmSerie.SetEstoqueReferencia(AEstoqueRef);
        if (!dmSerie.Buscar("produto_ref=" + std::to_string(produto) + "&serie=" + serie)) {
            if (atual > 0) t.moveTo(atual);
            throw std::runtime_error("Falha ao consultar a serie do produto " + std::to_string(produto) + ".");
        }
        qv::MemTable* s = dmSerie.RTabela(1, TDmProdutoSerie::kTabela, false);
        if (!s || !s->active() || s->recordCount() == 0) {
            if (Saida(TipoRegistro)) {
                if (atual > 0) t.moveTo(atual);
                throw std::runtime_error("Serie " + serie + " nao pertence ao estoque " + std::to_string(AEstoqueRef) + ".");
            }
            continue;
        }
        s->first();
        // The serial is paired with its product, as in "12:A1", so equal serials of two products
        // are counted apart.
        const std::string chave = std::to_string(produto) + ":" + serie;
        necessarioSerie[chave] += Numero(t, "Quantidade");
        if (limitar && necessarioSerie[chave] > Numero(*s, "Estoque") + 0.000001) {
            if (atual > 0) t.moveTo(atual);
            throw std::runtime_error("Saldo insuficiente da serie " + serie + " no estoque " + std::to_string(AEstoqueRef) + ".");
        }
        for (const char* data : {"DataFabricacao", "DataValidade"}) {
            const TDateTime linha = t.field(data).asDateTime();
            const TDateTime daSerie = s->field(data).asDateTime();
            // The cast drops the time of day, so 45000.75 and 45000.0 are the same date. Values up
            // to 1 count as no date on the line and are not compared.
            if (linha > 1 && static_cast<long>(linha) != static_cast<long>(daSerie)) {
                if (atual > 0) t.moveTo(atual);
                throw std::runtime_error("Datas da serie " + serie + " divergem no estoque solicitado. Revise o item.");
            }
        }
    }
    if (atual > 0) t.moveTo(atual);
}

// ---------------------------------------------------------------- tax data

namespace {

// A customer with a state registration (not "Isento", not "Não Contribuinte", not blank).
bool ComInscricao(const std::string& ie)
{
    const std::string u = qv::toUpperAscii(Aparado(ie));
    return !u.empty() && u != "ISENTO" && !Igual(ie, "Não Contribuinte") && !Igual(ie, "Nao Contribuinte");
}

// With a state registration the customer is a contributor unless the consumer type begins with 1;
// without one, only if it begins with 0. A blank type therefore follows the registration.
bool Contribuinte(const std::string& inscricao, const std::string& tipoConsumidor)
{
    const std::string tc = Aparado(tipoConsumidor);
    if (ComInscricao(inscricao)) return tc.rfind('1', 0) != 0;
    return tc.rfind('0', 0) == 0;
}

// A null table reads as zero and its text as blank, so a missing tax rule or customer needs no
// branch in the callers.
double Real(qv::MemTable* t, const char* nome)
{
    if (!t) return 0;
    const int i = t->fieldIndex(nome);
    return i < 0 ? 0.0 : t->value(i).asDouble();
}

std::string Txt(qv::MemTable* t, const char* nome) { return t ? TextoCampo(t, nome) : std::string(); }

} // namespace

void TfrmRegistroProduto::CarregarEmpresaApoio(std::int32_t Empresa_Ref)
{
    // Remembered even when it is zero; ClienteApoio then returns null and the lines are taxed as
    // for a non-contributor.
    FEmpresaApoio = Empresa_Ref;
    if (Empresa_Ref > 0) DmEmpresa->Buscar("id=" + std::to_string(Empresa_Ref));
}

// Returns the company's row inside the module's table, not a copy: a later read or locate on that
// table changes what the pointer shows.
qv::MemTable* TfrmRegistroProduto::ClienteApoio()
{
    if (FEmpresaApoio <= 0) return nullptr;
    qv::MemTable* c = DmEmpresa->RTabela(1, TDmEmpresa::kTabelaEmpresa, false);
    if (!c || !c->active() || !c->locate("referencia", qv::Value::integer(FEmpresaApoio))) return nullptr;
    return c;
}

qv::MemTable* TfrmRegistroProduto::BuscarTributacao(std::int32_t Tributacao, const std::string& Estado)
{
    qv::MemTable& r = DmTributacao->Tabela();
    const auto localizar = [&] {
        if (!r.active()) return false;
        return r.locate(std::vector<std::string>{"referencia", "Estado"},
                        std::vector<qv::Value>{qv::Value::integer(Tributacao), qv::Value::text(Estado)});
    };
    if (localizar()) return &r;
    // One fresh read per rule and state while a record is edited: a product without a rule for
    // the state does not send a request for every line.
    if (!FTributacoesRelidas.insert(std::to_string(Tributacao) + "/" + Estado).second) return nullptr;
    try {
        // The read asks for the state and not for one rule, so it can also supply the rules of the
        // lines that follow.
        if (!DmTributacao->Buscar("estado=" + Estado)) return nullptr;
    } catch (const std::exception& e) {
        // The line keeps empty tax data; the read's failure is said once here.
        TExibirMensagem::Exibir(this, std::string("Alerta#") + e.what());
        return nullptr;
    }
    return localizar() ? &r : nullptr;
}

void TfrmRegistroProduto::PreencherTributacaoLinha()
{
    if (!lytEdicao->isEnabled()) return;   // view mode
    qv::MemTable& t = TabelaItens();
    if (t.recNo() < 1 || Inteiro(t, "Produto_Ref") < 1) return;
    // The product row is read across the rule's read from the server: the look-up's copy stays
    // in place until this ends.
    TfrmRegistroProdutoConsulta::TLeitura leitura(*fProdutoConsulta);
    // A product that cannot be found leaves the tax data already on the row.
    if (!fProdutoConsulta->LocalizaProduto(std::to_string(Inteiro(t, "Produto_Ref")), true)) return;
    qv::MemTable& p = *fProdutoConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
    const std::int32_t regra = static_cast<std::int32_t>(InteiroCampo(&p, "Tributacao_Ref"));
    qv::MemTable* r = BuscarTributacao(regra, Aparado(Sessao().Uf));   // a rule not found reads as empty
    qv::MemTable* c = ClienteApoio();
    const bool contribuinte = c && Contribuinte(Txt(c, "InscEstadual"), Txt(c, "tipoConsumidor"));
    // The edit begins after the product, rule and company lookups, so none of them runs while the
    // row is open.
    t.edit();
    EscreverInteiro(t, "Tributacao_Ref", regra);
    EscreverTexto(t, "Ncm", TextoCampo(&p, "Ncm"));
    EscreverTexto(t, "Cest", TextoCampo(&p, "Cest"));
    if (contribuinte) {
        EscreverTexto(t, "Cst_Icms", Txt(r, "Cst_Icms"));
        EscreverNumero(t, "Icms", Real(r, "Icms"));
        const double sugerido = Dinheiro(p, "PrecoSugerido").toDouble();
        // A suggested price takes the place of the margin: with one above zero Mva is written as
        // 0, otherwise the rule's value is used.
        EscreverNumero(t, "Mva", sugerido > 0 ? 0 : Real(r, "Mva"));
        EscreverNumero(t, "Icms_St", Real(r, "Icms_St"));
        EscreverNumero(t, "base_ST_Pauta", Real(r, "base_ST_Pauta"));
        EscreverNumero(t, "valor_ST_Pauta", Real(r, "valor_ST_Pauta"));
        EscreverNumero(t, "Fcp_St", Real(r, "Fcp_St"));
        EscreverNumero(t, "Fcp", Real(r, "Fcp"));
        EscreverNumero(t, "PrecoSugerido", sugerido);
    } else {
        // Non-contributors have their own tax code and rate in the rule. A blank code falls back
        // to the general one; the rate does not.
        const std::string cstFinal = Aparado(Txt(r, "cst_ICMS_Nao_Contribuinte"));
        EscreverTexto(t, "Cst_Icms", cstFinal.empty() ? Txt(r, "Cst_Icms") : cstFinal);
        EscreverNumero(t, "Icms", Real(r, "icms_Nao_Contribuinte"));
        // The fields the other branch fills are zeroed explicitly, so a line first taxed for a
        // contributor keeps no leftovers.
        for (const char* zero : {"Mva", "Icms_St", "base_ST_Pauta", "valor_ST_Pauta", "Fcp_St", "Fcp", "PrecoSugerido"})
            EscreverNumero(t, zero, 0);
    }
    EscreverTexto(t, "Cst_Ipi", Txt(r, "Cst_Ipi"));
    EscreverNumero(t, "Ipi", Real(r, "Ipi"));
    EscreverTexto(t, "Ex_TIpi", Txt(r, "Ex_TIpi"));
    EscreverTexto(t, "CEnq_IPI", Txt(r, "CEnq_IPI"));
    EscreverNumero(t, "Aliquota_Icms_Interna", Real(r, "Aliquota_Icms_Interna"));
    EscreverNumero(t, "ReducaoBase", Real(r, "ReducaoBase"));
    EscreverNumero(t, "ReducaoBaseST", Real(r, "ReducaoBaseST"));
    EscreverNumero(t, "Diferimento", Real(r, "Diferimento"));
    // The rule's tax type replaces the one on the line only when it is not blank, so a missing
    // rule does not erase it.
    if (!Aparado(Txt(r, "TipoTributacao")).empty()) EscreverTexto(t, "TipoTributacao", Txt(r, "TipoTributacao"));
    EscreverTexto(t, "TipoItemSped", TextoCampo(&p, "TipoItemSped"));
    t.post();
}

// Builds a provisional invoice from the lines and lets TDadosNF compute it. A failure is shown to
// the user and returns 0, so the number alone does not tell an error from no tax.
double TfrmRegistroProduto::RetornoImpostos(std::int32_t Empresa_Ref)
{
    try {
        CarregarEmpresaApoio(Empresa_Ref);
        const TConfigG& cfg = Sessao();
        TNotaFiscalClass nf;
        nf.Modelo = "55";
        nf.Operacao = "5.102";
        nf.Entrada_ou_Saida = "Saida";
        const std::string regime = qv::toUpperAscii(Aparado(cfg.Regime));
        // Only the first seven letters decide, so "SIMPLES NACIONAL" counts as "Sim".
        nf.Simples_Nacional_Emitente = Aparado(regime.substr(0, 7)) == "SIMPLES" ? "Sim" : "Não";
        nf.Simples_Nacional_Emitente_Sublimite = regime.find("SUBLIMITE") != std::string::npos ? "Sim" : "Não";
        nf.CNPJ_Emitente = Aparado(cfg.CnpjCpf);
        nf.UF_Emitente = Aparado(cfg.Uf);
        qv::MemTable* c = ClienteApoio();
        nf.Simples_Nacional_Destinatario = Txt(c, "Simples") == "S" ? "Sim" : "Não";
        if (!Aparado(Txt(c, "Cnpj")).empty()) nf.CNPJ_Destinatario = Txt(c, "Cnpj");
        else nf.CPF_Destinatario = Txt(c, "Cpf");
        nf.IE_Destinatario = Txt(c, "InscEstadual");
        // Without a customer the destination is the issuer's own state.
        nf.UF_Destinatario = c ? Txt(c, "Estado") : nf.UF_Emitente;
        std::string tipo = Txt(c, "tipoConsumidor");
        // Types beginning with 2 are computed as "0 - Normal". After that, a customer without a
        // state registration is a final consumer whatever the type said.
        if (tipo.rfind('2', 0) == 0) tipo = "0 - Normal";
        if (ComInscricao(nf.IE_Destinatario)) {
            if (Aparado(tipo).empty()) tipo = "0 - Normal";
        } else {
            tipo = "1 - Consumidor Final";
        }
        nf.Tipo_Consumidor = tipo;
        nf.Presenca_Consumidor = Txt(c, "presencaConsumidor");
        nf.Intermediador = "Não";
        nf.Is_NF_Devolucao = false;

        // The estimate numbers its items itself; the lines' own references are never touched,
        // so new lines are still saved as new.
        qv::MemTable& t = TabelaItens();
        t.checkBrowseMode();
        const int atual = t.recNo();
        std::int32_t i = 0;
        for (t.first(); !t.eof(); t.next()) {
            if (Inteiro(t, "Produto_Ref") < 1) continue;
            // Refreshes the line's taxes for this company before they are copied, since they may
            // still reflect another one.
            PreencherTributacaoLinha();
            TItensNotaFiscalClass it;
            it.Referencia = ++i;
            it.Produto = std::to_string(Inteiro(t, "Produto_Ref"));
            it.Quantidade = Numero(t, "Quantidade");
            it.Valor_Unitario = Numero(t, "ValorUnitario");
            // Both discounts on the line count: 5.00 in Desconto and 2.00 in DescontoItem go in as
            // 7.00.
            it.Desconto = (Dinheiro(t, "Desconto") + Dinheiro(t, "DescontoItem")).toDouble();
            it.Operacao = "5.102";
            it.NCM = TextoCampo(&t, "Ncm");
            it.CST = TextoCampo(&t, "Cst_Icms");
            it.ICMS = Numero(t, "Icms");
            it.CST_IPI = TextoCampo(&t, "Cst_Ipi");
            it.IPI = qv::formatGeneral(Numero(t, "Ipi"));
            it.MVA = Numero(t, "Mva");
            it.ICMS_ST = Numero(t, "Icms_St");
            it.Valor_Base_ICMS_ST_Pauta = Numero(t, "base_ST_Pauta");
            it.Valor_ICMS_ST_Pauta = Numero(t, "valor_ST_Pauta");
            it.Rateamento_Frete = Numero(t, "Rateio_Frete");
            it.Rateamento_Despesas_Acessorias = Numero(t, "Rateio_Despesa");
            it.FCP = Numero(t, "Fcp");
            it.FCP_ST = Numero(t, "Fcp_St");
            it.Reducao_Base = Numero(t, "ReducaoBase");
            it.Reducao_Base_ST = Numero(t, "ReducaoBaseST");
            it.Diferimento_ICMS = Numero(t, "Diferimento");
            nf.Itens.push_back(it);
        }
        if (atual > 0) t.moveTo(atual);
        TDadosNF dados;
        if (!dados.CalcularDadosFiscais(nf, "55", nf.Tipo_Consumidor, false)) {
            TExibirMensagem::Exibir(this, "Erro#Não foi possível estimar os impostos dos itens. " + dados.Erro);
            return 0;
        }
        // Only the substitution tax and the IPI are returned; the other amounts computed stay in
        // nf.
        return nf.Valor_Total_ICMS_ST + nf.Valor_Total_IPI;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, std::string("Erro#") + e.what());
        return 0;
    }
}

// ---------------------------------------------------------------- imports

bool TfrmRegistroProduto::ImportarComanda(std::int32_t NumeroComanda)
{
    std::vector<TItemComandaRegistro> itens;
    int adicionados = 0;
    std::string recusados;   // the items whose line was refused (each with its own message)
    if (ComandaRegistro().BuscarItensComanda(NumeroComanda, itens)) {
        qv::MemTable& t = TabelaItens();
        for (const auto& item : itens) {
            if (item.Quantidade <= 0) continue;
            // The code is written to the box after moving, because showing the blank line clears
            // the box.
            IrParaLinhaVazia();
            edtProduto->setText(QString::number(item.Produto_Ref));
            // A refused item leaves its blank line free, and the next item uses it.
            if (!LocalizarProdutoLinha(false, item.Quantidade)) {
                recusados += "\r" + std::to_string(item.Produto_Ref) + " - " + item.Descricao_Item;
                continue;
            }
            t.edit();
            EscreverInteiro(t, "Comanda_Ref", item.Referencia);
            t.post();
            ++adicionados;
            AdicionarLinhaProduto();
        }
    }
    // The messages of the refused lines do not say they were the comanda's: the sale would look
    // like the whole comanda.
    if (!recusados.empty())
        TExibirMensagem::Exibir(this, "Alerta#Estes itens da comanda não entraram na venda:<S1>\rInclua-os à mão antes de "
                                      "gravar a venda.",
                                {recusados});
    if (adicionados == 0) {
        // With refused items the message above has already explained the result, so this one is
        // for a comanda with nothing to add.
        if (recusados.empty()) TExibirMensagem::Exibir(this, "Alerta#Comanda não encontrada.");
        return false;
    }
    AdicionarLinhaProduto();
    return true;
}

namespace {

// Appends only these columns; sequence numbers, amounts and totals are left for the reload.
// Columns the source lacks are skipped.
void CopiarItens(TfrmRegistroProduto& tab, qv::MemTable& origem, bool atualizarCusto)
{
    qv::MemTable& t = tab.TabelaItens();
    t.checkBrowseMode();
    // The copied lines go after the lines with a product; empty lines are dropped by the reload.
    if (origem.active() && origem.recordCount() > 0) {
        for (origem.first(); !origem.eof(); origem.next()) {
            if (Numero(origem, "Quantidade") <= 0) continue;
            t.append();
            for (const char* c : {"Produto_Ref", "Produto_Desc", "Quantidade", "ValorUnitario", "Desconto", "Comanda_Ref", "Serie",
                                  "KitProdutoItem_Ref", "Unidade", "Produto_Ref_Estoque", "Quantidade_Estoque", "DataFabricacao",
                                  "DataValidade", "DataEngarrafamento", "Obs"}) {
                const int i = origem.fieldIndex(c);
                if (i >= 0) Escrever(t, c, origem.value(i));
            }
            // The row just appended is searched by reference, and its cost comes from the product
            // as it is now rather than from the source document.
            if (atualizarCusto && tab.fProdutoConsulta->LocalizaProduto(std::to_string(Inteiro(t, "Produto_Ref")), true)) {
                qv::MemTable& p = *tab.fProdutoConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
                EscreverDinheiro(t, "Custo", Dinheiro(p, "Custo"));
                EscreverDinheiro(t, "CustoTotal", ProdutoEmCentavos(Dinheiro(p, "Custo"), Numero(t, "Quantidade")));
            }
            t.post();
        }
    }
    // Reference 0 reads nothing from the server. It drops blank rows, renumbers and recomputes the
    // lines and rebuilds the totals from zero, which is why the appended rows were not added to
    // them one by one.
    tab.Carregar(0, false);
}

} // namespace

// The true asks for the current product cost. The purchase order below passes false, and since
// Custo is not among the copied columns, its lines bring no cost with them.
void TfrmRegistroProduto::ImportarItensOrcamento(qv::MemTable& TabItensOrcamento) { CopiarItens(*this, TabItensOrcamento, true); }

void TfrmRegistroProduto::ImportarItensOrdemCompra(qv::MemTable& TabItensOrdemCompra) { CopiarItens(*this, TabItensOrdemCompra, false); }

// ---------------------------------------------------------------- counter sale

void TfrmRegistroProduto::RepasseFuncaoAdicionaProdutoNFce(TProcAdicionaProdutoEditVenda Funcao)
{
    // The presence of this callback also switches behaviour: choices in the look-up take the
    // counter's path, and SetEstoqueReferencia then refuses a stock other than 1.
    FProcAdicionaProdutoNFCe = std::move(Funcao);
}

void TfrmRegistroProduto::SetarProdutoNFCe(const std::string& Linha)
{
    if (FNivelInclusaoVenda > 0) return;   // another entry is still being processed
    TNivel nivel(FNivelInclusaoVenda);
    isNFCe = true;
    // The counter sells from stock 1. The switch skips the check of the lines already entered.
    if (FEstoqueReferencia != 1) SetEstoqueReferencia(1, false);
    IrParaLinhaVazia();
    const TLinhaDigitada l = InterpretarLinhaDigitada(Linha);
    edtProduto->setText(Q(l.Codigo));
    if (l.Kit) {
        // No callback follows here: IncluirItensKit reports each of the kit's items to the counter
        // itself.
        CarregarKitProduto(l.RefKit, l.Quantidade);
        return;
    }
    const bool achou = LocalizarProdutoLinha(false, l.Quantidade);
    // Tells the counter the outcome: 0 for a line that was added, -1 for one that was not.
    if (FProcAdicionaProdutoNFCe) FProcAdicionaProdutoNFCe(achou ? 0 : -1, false);
}

void TfrmRegistroProduto::AbrirConsultaProdutoNfCe(double Quant)
{
    isNFCe = true;
    if (FEstoqueReferencia != 1) SetEstoqueReferencia(1, false);
    // Kept until the user chooses: AdicionarProdutoConsulta hands it to LocalizarProdutoLinha as
    // the quantity.
    FQuantidadeAtual = Quant;
    IrParaLinhaVazia();
    AbrirConsultaProduto();
}

// Finds the line by its sequence number, not by its position, and returns false when no product
// line has it.
bool TfrmRegistroProduto::SetarCancelamentoNFCe(std::int32_t ItemSequencial)
{
    qv::MemTable& t = TabelaItens();
    t.checkBrowseMode();
    bool achou = false;
    for (t.first(); !t.eof(); t.next())
        if (Inteiro(t, "ItemSequencial") == ItemSequencial && Inteiro(t, "Produto_Ref") > 0) {
            achou = true;
            break;
        }
    // The search stopped on the line, so the usual deletion removes it, with the same care for
    // totals and insurance.
    if (achou) btnExcluirEndClick();
    t.last();
    MostrarLinha();
    return achou;
}

namespace {
// Replaces the discount or surcharge of the last product line, not adding to what was there, and
// recomputes its amounts. The host's total is not updated here; IncluirItensKit does that when it
// has finished.
void AjustarUltimaLinha(TfrmRegistroProduto& tab, const char* campo, Currency valor)
{
    qv::MemTable& t = tab.TabelaItens();
    t.checkBrowseMode();
    // The last line with a product (the table keeps an empty line at its end).
    t.last();
    while (!t.bof() && Inteiro(t, "Produto_Ref") < 1 && t.recNo() > 1) t.prior();
    // The table has no rows at all, so there is nothing to adjust.
    if (t.recNo() < 1) return;
    tab.AjusteTotalProdutos("-");
    t.edit();
    EscreverDinheiro(t, campo, valor);
    // The new amount is already on the row, so the computation reads it together with quantity,
    // price, cost and minimum.
    GravarValores(t, ValoresDaLinha(t));
    t.post();
    tab.AjusteTotalProdutos("+");
}
} // namespace

void TfrmRegistroProduto::SetDescontoItem(Currency Valor)
{
    AjustarUltimaLinha(*this, "DescontoItem", Valor);
    AtualizarLista();
}

void TfrmRegistroProduto::SetAcressimoItem(Currency Valor)
{
    AjustarUltimaLinha(*this, "AcressimoItem", Valor);
    AtualizarLista();
}
