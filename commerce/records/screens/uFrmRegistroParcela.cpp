/*
 * Installments tab of a record: keeps the payment rows in a memory table, lets the user split,
 * add, edit and delete them, and on saving charges, stores and issues what they ask for. Changes
 * to the whole set go through LerLinhas, a routine of qv::registro that works on the list, and
 * GravarLinhas, which also refreshes the screen. Edits of a term, due date or form write to the
 * table's current row, so its cursor must stand on the selected installment. FFormas and
 * FPrazosPadrao match the form boxes by index. Header data come from FfrmregistroComplemento and
 * the total from the host FfrmPadrao; either may be null.
 */
#include "uFrmRegistroParcela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <stdexcept>

#include "decimal.h"
#include "number_format.h"
#include "text.h"
#include "uCobrancaParcela.h"
#include "uConfigG.h"
#include "uDmProduto.h"
#include "uDmRegistroCompleto.h"
#include "uDmTipoDocumento.h"
#include "uExibirMensagem.h"
#include "uFrmBoleto.h"
#include "uFrmRegistroComplemento.h"
#include "uFuncoesAdicionais.h"
#include "uItensRegistro.h"
#include "uMemTableModel.h"
#include "uResumoParcelas.h"
#include "uTelaRegistro.h"

using namespace qv::registro;

namespace {

constexpr int kTabelaParcelas = TDmRegistroCompleto::kTabelaRegistro;

std::string Aparado(const std::string& s) { return qv::trim(s); }
std::string Maiusculo(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }
// Comparison for names typed or stored by people: outer spaces and letter case do not count.
bool Igual(const std::string& a, const std::string& b) { return qv::equalsIgnoreCasePt(qv::trim(a), qv::trim(b)); }

bool TemColuna(qv::MemTable& t, const char* nome) { return t.fieldIndex(nome) >= 0; }

std::string Texto(qv::MemTable& t, const char* nome) { return TextoCampo(&t, nome); }

// Amount of a column by name; a column the table does not have reads as zero instead of raising an
// error.
Currency Dinheiro(qv::MemTable& t, const char* nome)
{
    const int i = t.fieldIndex(nome);
    return i < 0 ? Currency() : t.value(i).asCurrency();
}

// Writes only if the table has the column. It is meant for columns that depend on the table's
// structure; the fields this tab cannot do without are written with t.field instead.
void Escrever(qv::MemTable& t, const char* nome, const qv::Value& v)
{
    const int i = t.fieldIndex(nome);
    if (i >= 0) t.setValue(i, v);
}

// A payment form from a row of a payment-form table (columns missing read as empty).
TFormaPagamentoParcela FormaDaLinha(qv::MemTable& t)
{
    TFormaPagamentoParcela f;
    f.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "referencia"));
    f.Descricao = Texto(t, "Descricao");
    f.Banco_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Banco_Ref"));
    f.Banco_Desc = Texto(t, "Descricao_Banco");
    f.PlanoContas_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "PlanoContas_Ref"));
    f.PlanoContas_Desc = Texto(t, "Descricao_PlanoContas");
    f.GerarBoleto = Texto(t, "GerarBoleto");
    f.TipoControle = Texto(t, "TipoControle");
    f.ParcelasCartao = Texto(t, "ParcelasCartao");
    return f;
}

// The two values are matched differently: "QRCode Pix" must have exactly this case once trimmed,
// while "Rorav Idero" matches in any case.
bool ControlePix(const std::string& tipoControle)
{
    return Aparado(tipoControle) == "QRCode Pix" || Igual(tipoControle, "Rorav Idero");
}

// Accepts the name with and without accents, in any case.
bool ControleLinkCartao(const std::string& tipoControle)
{
    return Igual(tipoControle, "Link Cartao Credito") || Igual(tipoControle, "Link Cartão Crédito");
}

// Text that is not a number gives 0, so an empty term means payment with no days added and an
// empty card count means no card installments.
std::int32_t Inteiro(const std::string& s)
{
    auto v = qv::parseInt32(qv::trim(s));
    return v ? *v : 0;
}

// Shared look of the numeric boxes. The limit of 18 characters applies to what the user types in
// any of them.
QLineEdit* NovaEntrada(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(18);
    e->setMinimumWidth(largura);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// ---------------------------------------------------------------- creation

TfrmRegistroParcela::TfrmRegistroParcela(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmTipoDocumento(std::make_unique<TDmTipoDocumento>())
{
    setObjectName(QStringLiteral("frmRegistroParcela"));
    ApresentarTitulo(QStringLiteral("Parcelas (Pagamento)"));
    const bool edicaoQV = false;
    // The colour is picked by the flag above, which is false here, so the title bar gets #FFD700.
    rtgFrmPadraoTitulo->setStyleSheet(QStringLiteral("background: %1;").arg(edicaoQV ? "#B8860B" : "#FFD700"));
    lblTitulo = lblFrmPadraoTitulo;
    lblTitulo->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    // ---- the strip of new installments
    lytDocumentos = new QWidget(lytPrincipal);
    lytDocumentos->setObjectName(QStringLiteral("lytDocumentos"));
    auto* ld = new QHBoxLayout(lytDocumentos);
    ld->setContentsMargins(4, 2, 4, 2);
    ld->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), lytDocumentos));
    cbxTipoDocumentoDescrIcao = new QComboBox(lytDocumentos);
    cbxTipoDocumentoDescrIcao->setObjectName(QStringLiteral("cbxTipoDocumentoDescrIcao"));
    cbxTipoDocumentoDescrIcao->setMinimumWidth(160);
    ld->addWidget(cbxTipoDocumentoDescrIcao);
    edtTipoDocumentoNumParcela = NovaEntrada(lytDocumentos, "edtTipoDocumentoNumParcela", 40);
    edtTipoDocumentoNumParcela->setText(QStringLiteral("1"));
    edtTipoDocumentoNumParcela->setMaximumWidth(60);
    ld->addWidget(edtTipoDocumentoNumParcela);
    btnIncluir = new QPushButton(QStringLiteral("Incluir Parcela"), lytDocumentos);
    btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    ld->addWidget(btnIncluir);
    btnReparcelar = new QPushButton(QStringLiteral("ReParcelar"), lytDocumentos);
    btnReparcelar->setObjectName(QStringLiteral("btnReparcelar"));
    ld->addWidget(btnReparcelar);
    lblParcelamentoPadrao = new QLabel(lytDocumentos);
    lblParcelamentoPadrao->setObjectName(QStringLiteral("lblParcelamentoPadrao"));
    ld->addWidget(lblParcelamentoPadrao);
    lblResumo = new QLabel(lytDocumentos);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    ld->addWidget(lblResumo, 1);
    lytPrincipalLayout->addWidget(lytDocumentos);

    // ---- the list
    pnlCabecalhoParcela = new QWidget(lytPrincipal);
    pnlCabecalhoParcela->setObjectName(QStringLiteral("pnlCabecalhoParcela"));
    pnlCabecalhoParcela->hide();
    lvwParcela = new QTableView(lytPrincipal);
    lvwParcela->setObjectName(QStringLiteral("lvwParcela"));
    lvwParcela->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwParcela->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwParcela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwParcela->verticalHeader()->hide();
    lytPrincipalLayout->addWidget(lvwParcela, 1);

    // ---- the edit strip
    lytEdicao = new QWidget(lytPrincipal);
    lytEdicao->setObjectName(QStringLiteral("lytEdicao"));
    edtValor = NovaEntrada(lytEdicao, "edtValor", 80);
    edtJuros = NovaEntrada(lytEdicao, "edtJuros", 80);
    edtDesconto = NovaEntrada(lytEdicao, "edtDesconto", 80);
    edtFrete = NovaEntrada(lytEdicao, "edtFrete", 80);
    edtPrazo = NovaEntrada(lytEdicao, "edtPrazo", 80);
    cbxTipoDocumento_Desc = new QComboBox(lytEdicao);
    cbxTipoDocumento_Desc->setObjectName(QStringLiteral("cbxTipoDocumento_Desc"));
    btnExcluirEnd = new QPushButton(QStringLiteral("Excluir Parcela"), lytEdicao);
    btnExcluirEnd->setObjectName(QStringLiteral("btnExcluirEnd"));
    edtVencimento = new QDateEdit(QDate::currentDate(), lytEdicao);
    edtVencimento->setObjectName(QStringLiteral("edtVencimento"));
    edtVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtVencimento->setCalendarPopup(true);
    // Their values come from the current row, in CarregarEdicaoParcela.
    for (auto* e : {edtJuros, edtDesconto, edtFrete}) e->setEnabled(false);   // shares are computed, never typed
    const std::pair<QWidget*, const char*> rotulos[] = {{edtValor, "Valor"}, {edtJuros, "Juros"}, {edtDesconto, "Desconto"},
                                                        {edtFrete, "Frete"}, {cbxTipoDocumento_Desc, "Forma de Pagamento"},
                                                        {edtPrazo, "Prazo"}, {edtVencimento, "Vencimento"}};
    for (const auto& [w, texto] : rotulos) {
        auto* l = new QLabel(QString::fromUtf8(texto), lytEdicao);
        // The label takes the box's name with its three-letter prefix replaced: edtValor gives
        // lblValor. The pair is kept in FRotulos so that lytEdicaoResize can move each label with
        // its box.
        l->setObjectName(QStringLiteral("lbl") + w->objectName().mid(3));
        FRotulos.emplace_back(w, l);
    }
    lytPrincipalLayout->addWidget(lytEdicao);
    lytEdicaoResize();
    lytEdicao->installEventFilter(this);

    // ---- the table
    GarantirTabelaParcelas();
    bdsPadrao->SetDataSet(&TabelaParcelas());
    mdlParcela = new TMemTableModel(bdsPadrao, this);
    mdlParcela->DefinirColunas({{"NumeroParcela", QStringLiteral("Parcela"), true},
                                {"Valor", QStringLiteral("Valor"), true},
                                {"Vencimento", QStringLiteral("Vencimento"), false},
                                {"Prazo", QStringLiteral("Prazo"), true},
                                {"TipoDocumento_Desc", QStringLiteral("Forma de Pagamento"), false},
                                {"Juros", QStringLiteral("Juros"), true},
                                {"Desconto", QStringLiteral("Desconto"), true},
                                {"Frete", QStringLiteral("Frete"), true},
                                {"Executado", QStringLiteral("Executado"), false}});
    lvwParcela->setModel(mdlParcela);
    bdsPadrao->blockSignals(true);   // the list is refreshed once per operation (AtualizarListaParcelas)
    lvwParcela->setColumnWidth(4, 160);

    // ---- events
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Executar(btnIncluir, [this] { btnIncluirClick(); }); });
    connect(btnReparcelar, &QPushButton::clicked, this, [this] { Executar(btnReparcelar, [this] { btnReparcelarClick(); }); });
    connect(btnExcluirEnd, &QPushButton::clicked, this, [this] { Executar(btnExcluirEnd, [this] { btnExcluirEndClick(); }); });
    connect(cbxTipoDocumentoDescrIcao, &QComboBox::currentIndexChanged, this, [this] {
        Executar(cbxTipoDocumentoDescrIcao, [this] { cbxTipoDocumentoDescrIcaoChange(); });
    });
    // activated fires when the user picks an entry and not when code calls setCurrentIndex, so
    // showing another row's form in this box does not rewrite that row. It also fires when the
    // same entry is picked again, which AlterarParcela detects and ignores.
    connect(cbxTipoDocumento_Desc, &QComboBox::activated, this, [this] {
        Executar(cbxTipoDocumento_Desc, [this] {
            if (!FAtualizandoSelecaoParcela) AlterarParcela();
        });
    });
    connect(lvwParcela, &QTableView::clicked, this, [this](const QModelIndex& i) { SelecionarParcelaItem(i.row()); });
    // These boxes act on focus and on Enter, which eventFilter watches. A new box that edits the
    // current row has to be added here as well as there.
    for (QWidget* w : std::initializer_list<QWidget*>{edtValor, edtPrazo, edtVencimento, edtTipoDocumentoNumParcela, cbxTipoDocumento_Desc})
        w->installEventFilter(this);

    // Comes last because filling the forms writes to the boxes and the plan label created above.
    xAtualizarTipoDocumento();
}

// The table belongs to DmRegistroCompleto, which is destroyed with this form's members. The data
// source is detached first, so that it does not keep pointing at a table that is gone.
TfrmRegistroParcela::~TfrmRegistroParcela() { bdsPadrao->SetDataSet(nullptr); }

qv::MemTable& TfrmRegistroParcela::TabelaParcelas() { return DmRegistroCompleto->Tabela(); }

// Brings the table to an open state and can be called again at no cost, since an open table
// returns at once. Columns are defined only when there are none. A table still closed after open()
// raises an error, because the code that follows reads and writes it without asking.
void TfrmRegistroParcela::GarantirTabelaParcelas()
{
    qv::MemTable& t = TabelaParcelas();
    if (t.active()) return;
    if (t.fieldCount() == 0) DmRegistroCompleto->DefinirCampoMemTable(kTabelaParcelas, 1, "", t);
    t.open();
    if (!t.active()) throw std::runtime_error("Dataset temporario das parcelas permaneceu fechado.");
}

// Runs the edit handlers when the user presses Enter or leaves a box, and puts the table on the
// selected row when a box gains focus. The event is always passed on to the base filter, so the
// box still handles the key or the focus change itself.
bool TfrmRegistroParcela::eventFilter(QObject* o, QEvent* e)
{
    const auto tipo = e->type();
    // Leaving an input is the user moving on; a window losing activation or closing (the host being
    // destroyed included) or a popup opening is not.
    const bool saiu = tipo == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
                      static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason;
    if (o == lytEdicao && tipo == QEvent::Resize) lytEdicaoResize();   // the strip follows its own width wherever it is shown
    const bool enter = tipo == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
    const bool saida = saiu;
    // Enter runs the handler while the box keeps the focus, and leaving it later runs the handler
    // again. edtValorExit therefore takes a new starting value when the box still has the focus.
    if (o == edtValor) {
        if (tipo == QEvent::FocusIn) Executar(edtValor, [this] { edtValorEnter(); });
        if (enter || saida) Executar(edtValor, [this] { edtValorExit(); });
    } else if (o == edtPrazo) {
        if (enter || saida) Executar(edtPrazo, [this] { edtPrazoExit(); });
    } else if (o == edtVencimento) {
        if (enter || saida) Executar(edtVencimento, [this] { edtVencimentoExit(); });
    } else if (o == edtTipoDocumentoNumParcela) {
        if (enter || saida) edtTipoDocumentoNumParcelaExit();
    }
    // The handlers of these boxes write to the table's current row, so the cursor is first brought
    // to the row selected in the list. edtValorEnter does the same for the amount box.
    if ((o == edtPrazo || o == edtVencimento || o == cbxTipoDocumento_Desc) && tipo == QEvent::FocusIn) {
        const auto sel = lvwParcela->currentIndex();
        if (sel.isValid()) SelecionarParcelaItem(sel.row());
    }
    return TfrmPadrao::eventFilter(o, e);
}

void TfrmRegistroParcela::resizeEvent(QResizeEvent* e)
{
    TfrmPadrao::resizeEvent(e);
    lytEdicaoResize();
}

// Below 820 pixels the strip is two lines high, below 620 the delete button narrows and the due
// date is hidden.
void TfrmRegistroParcela::lytEdicaoResize()
{
    // Before the first layout the width may be 0; 1000 then gives the one-line arrangement until a
    // real resize comes.
    const int largura = lytEdicao->width() > 0 ? lytEdicao->width() : 1000;
    int h = 22;
    // The boxes share the height of the tallest one, never less than 22, so that fonts or styles
    // with larger controls do not cut the text.
    for (QWidget* w : std::initializer_list<QWidget*>{edtValor, edtVencimento, cbxTipoDocumento_Desc, btnExcluirEnd})
        h = std::max(h, w->minimumSizeHint().height());
    const bool umaLinha = largura >= 820;
    const bool estreito = largura < 620;
    int x = 4;
    // Four boxes of 82 pixels, 86 apart, put at x 4, 90, 176 and 262. The last one ends at 344,
    // which is why what follows on this line starts at 350 or later in both arrangements.
    for (auto* e : {edtValor, edtJuros, edtDesconto, edtFrete}) {
        e->setGeometry(x, 21, 82, h);
        x += 86;
    }
    // 77 / 97 pixels, or what the caption needs.
    const int larguraExcluir = std::max(estreito ? 77 : 97, btnExcluirEnd->minimumSizeHint().width());
    if (umaLinha) {
        cbxTipoDocumento_Desc->setGeometry(350, 21, 230, h);
        edtPrazo->setGeometry(585, 21, 80, h);
        edtVencimento->setGeometry(668, 21, 97, h);
        btnExcluirEnd->setGeometry(768, 21, larguraExcluir, h);
        // Top of the line plus the box height plus 2, but at least 49: a height of 22 gives 45 and
        // so 49, a height of 30 gives 53. Setting the same fixed height again causes no new
        // resize, so the call made from the resize event settles.
        lytEdicao->setFixedHeight(std::max(49, 21 + h + 2));
    } else {
        cbxTipoDocumento_Desc->setGeometry(94, 63, 230, h);
        edtPrazo->setGeometry(329, 63, 80, h);
        edtVencimento->setGeometry(412, 63, 100, h);
        btnExcluirEnd->setGeometry(352, 21, larguraExcluir, h);
        // The second line starts at 63, so the same sum gives 87 and so 89 for a height of 22, and
        // 95 for a height of 30.
        lytEdicao->setFixedHeight(std::max(89, 63 + h + 2));
    }
    edtVencimento->setVisible(!estreito);
    btnIncluir->setMinimumWidth(estreito ? 35 : 85);
    // Labels are placed last, from the final position of their boxes: a box at y 21 has its label
    // at 3, one at y 63 has it at 45. isVisibleTo asks whether the box would show if the strip
    // did, so the answer is right even before the window is on the screen, and the date label
    // disappears with its box.
    for (const auto& [w, l] : FRotulos) {
        l->setGeometry(w->x(), w->y() - 18, w->width(), 16);
        l->setVisible(w->isVisibleTo(lytEdicao));
    }
}

// ---------------------------------------------------------------- payment forms

void TfrmRegistroParcela::AtualizarDados() { xAtualizarTipoDocumento(); }

void TfrmRegistroParcela::xAtualizarTipoDocumento()
{
    // Read synchronously, so that a record being loaded finds its forms listed.
    if (DmTipoDocumento->Buscar("")) FuncaoSucessoDmTipoDocumento();
}

// Rebuilds the list of payment forms for the side of the record, given by TipoRegistro. It has to
// run again whenever that side changes, as Carregar does after reading the first row.
void TfrmRegistroParcela::FuncaoSucessoDmTipoDocumento()
{
    qv::MemTable& t = DmTipoDocumento->Tabela();
    if (!t.active()) return;
    // A tab with no type yet is treated as "C", and the value stays in the member, so later code
    // sees "C" as well.
    if (Aparado(TipoRegistro).empty()) TipoRegistro = "C";
    std::vector<TFormaPagamentoParcela> formas;
    std::vector<std::string> planos;
    for (t.first(); !t.eof(); t.next()) {
        const std::string cd = Texto(t, "CreditoDebito");
        const bool lado = (cd == "Crédito" && TipoRegistro == "C") || (cd == "Débito" && TipoRegistro == "D") ||
                          cd == "Todos" || cd.empty();
        if (!lado) continue;
        const std::int32_t ref = static_cast<std::int32_t>(InteiroCampo(&t, "referencia"));
        bool listado = false;
        // The table can bring the same form on more than one row. Only forms already accepted are
        // compared, so an inactive row does not keep out an active one with the same reference
        // further down.
        for (const auto& f : formas) listado = listado || f.Referencia == ref;
        if (listado || Maiusculo(Texto(t, "Status")) != "ATIVO") continue;
        TFormaPagamentoParcela f = FormaDaLinha(t);
        // The number of card installments has a meaning only for the card link control; clearing
        // it for the others keeps it from reaching the installment row through AlterarParcela.
        if (Aparado(f.TipoControle) != "Link Cartão Crédito") f.ParcelasCartao.clear();
        formas.push_back(f);
        planos.push_back(Texto(t, "ParcelamentoPadrao"));
    }
    // Set before PreencherFormas, which ends by reading the plan of the selected form by index.
    // The form and its plan were pushed together, so both lists have the same order.
    FPrazosPadrao = planos;
    PreencherFormas(formas);
}

// Replaces the forms behind both boxes and selects the first one, or none when the list is empty.
// A caller that wants another form selected has to do it after this call.
void TfrmRegistroParcela::PreencherFormas(const std::vector<TFormaPagamentoParcela>& formas)
{
    FFormas = formas;
    // Gives a form without a plan an empty one, so that an index valid in FFormas is valid in
    // FPrazosPadrao too.
    if (FPrazosPadrao.size() < FFormas.size()) FPrazosPadrao.resize(FFormas.size());
    {
        // Adding the first item to an empty QComboBox already changes its index. The blockers hold
        // those signals back while the lists are half filled, and the handler is called once at
        // the end instead.
        QSignalBlocker b1(cbxTipoDocumentoDescrIcao), b2(cbxTipoDocumento_Desc);
        cbxTipoDocumentoDescrIcao->clear();
        cbxTipoDocumento_Desc->clear();
        for (const auto& f : FFormas) {
            cbxTipoDocumentoDescrIcao->addItem(Q(f.Descricao));
            cbxTipoDocumento_Desc->addItem(Q(f.Descricao));
        }
        cbxTipoDocumento_Desc->setCurrentIndex(FFormas.empty() ? -1 : 0);
        cbxTipoDocumentoDescrIcao->setCurrentIndex(FFormas.empty() ? -1 : 0);
    }
    cbxTipoDocumentoDescrIcaoChange();
}

// Index of the form chosen for new installments, valid in FFormas and FPrazosPadrao alike, or -1
// when nothing is selected.
int TfrmRegistroParcela::FormaSelecionada() const
{
    const int i = cbxTipoDocumentoDescrIcao->currentIndex();
    return i >= 0 && i < static_cast<int>(FFormas.size()) ? i : -1;
}

// Returns a copy, so the caller's form is not affected when the list is filled again. With nothing
// selected it is a default form.
TFormaPagamentoParcela TfrmRegistroParcela::FormaAtual() const
{
    const int i = FormaSelecionada();
    if (i < 0) return {};
    return FFormas[static_cast<std::size_t>(i)];
}

// Brings the plan of the chosen form to the screen. With no plan the user types the number of
// installments, starting from 1. With a plan the number follows from it and the box is locked: a
// plan that splits into three terms shows 3.
void TfrmRegistroParcela::cbxTipoDocumentoDescrIcaoChange()
{
    const int i = FormaSelecionada();
    const std::string plano = i >= 0 ? FPrazosPadrao[static_cast<std::size_t>(i)] : std::string();
    lblParcelamentoPadrao->setText(Q(plano));
    // Emptied before the early return, so that a form without a plan does not inherit the terms of
    // the form selected before it.
    PrazoPadrao.clear();
    if (Aparado(plano).empty()) {
        edtTipoDocumentoNumParcela->setText(QStringLiteral("1"));
        edtTipoDocumentoNumParcela->setEnabled(true);
        return;
    }
    PrazoPadrao = DividirPrazoPadrao(Aparado(plano));
    edtTipoDocumentoNumParcela->setText(QString::number(PrazoPadrao.size()));
    edtTipoDocumentoNumParcela->setEnabled(false);
}

void TfrmRegistroParcela::cbxTipoDocumento_DescChange()
{
    if (cbxTipoDocumento_Desc->hasFocus() && !FAtualizandoSelecaoParcela && TabelaParcelas().recNo() > 0) AlterarParcela();
}

// Shows the number that the split and the insertion will use, since both pass the box's text
// through the same NumeroParcelasDigitado.
void TfrmRegistroParcela::edtTipoDocumentoNumParcelaExit()
{
    edtTipoDocumentoNumParcela->setText(QString::number(NumeroParcelasDigitado(edtTipoDocumentoNumParcela->text().toStdString())));
}

// ---------------------------------------------------------------- rows <-> installments

TContextoParcela TfrmRegistroParcela::Contexto() const
{
    TContextoParcela c;
    c.DataEmissao = DataEmissao();
    c.DataPrevisaoEntrega = DataPrevisaoEntrega();
    c.ParcelaRef = FParcelaRef;
    c.TipoRegistro = TipoRegistro;
    if (FfrmregistroComplemento) {
        c.BancoCabecalho_Ref = FfrmregistroComplemento->RetornoBancoRef();
        c.BancoCabecalho_Desc = FfrmregistroComplemento->RetornoBancoDescricao();
        c.PlanoContasCabecalho_Ref = FfrmregistroComplemento->RetornoPlanoContasRef();
        c.PlanoContasCabecalho_Desc = FfrmregistroComplemento->RetornoPlanoContasDescricao();
    }
    c.DiaFiado = DiaFiado;
    c.Hoje = qv::today();
    return c;
}

TDateTime TfrmRegistroParcela::DataEmissao() const
{
    return FfrmregistroComplemento ? FfrmregistroComplemento->RetornoDataEmissao() : qv::today();
}

TDateTime TfrmRegistroParcela::DataPrevisaoEntrega() const
{
    return FfrmregistroComplemento ? FfrmregistroComplemento->RetornoDataPrevisaoEntrega() : qv::today();
}

// Full read, with the map that carries the whole installment. The other overload takes the map as
// a parameter so that ReorganizarParcelas can move just the values.
void TfrmRegistroParcela::LerLinhas(TListaParcelas& linhas) { LerLinhas(linhas, FMapa); }

// Replaces the contents of the list with one object per table row, in table order, so index i in
// the list is record i + 1 in the table. The cursor is put back where it was, because the edit
// strip and the handlers depend on it.
void TfrmRegistroParcela::LerLinhas(TListaParcelas& linhas, TMapaLinhaObjeto& mapa)
{
    qv::MemTable& t = TabelaParcelas();
    t.checkBrowseMode();
    linhas.Clear();
    const int atual = t.recNo();
    for (t.first(); !t.eof(); t.next()) mapa.Ler(t, linhas.Add());
    if (atual > 0) t.moveTo(atual);
}

void TfrmRegistroParcela::GravarLinhas(const TListaParcelas& linhas, int posicao) { GravarLinhas(linhas, posicao, FMapa); }

// Makes the table equal to the list and leaves the cursor on posicao, counted from 1. The map must
// be the one the rows were read with: a wider one would overwrite columns with values that were
// never read.
void TfrmRegistroParcela::GravarLinhas(const TListaParcelas& linhas, int posicao, TMapaLinhaObjeto& mapa)
{
    qv::MemTable& t = TabelaParcelas();
    t.checkBrowseMode();
    const int n = static_cast<int>(linhas.Count());
    // Rewrite the rows in place, appending or deleting only the difference.
    while (t.recordCount() > n) {
        t.last();
        t.remove();
    }
    for (int i = 0; i < n; ++i) {
        // With three rows in the table and five in the list, records 1 to 3 are edited and two are
        // appended; with five rows and three in the list, the loop above has already removed the
        // last two. Editing in place keeps the columns the map does not carry.
        if (i < t.recordCount()) {
            t.moveTo(i + 1);
            t.edit();
        } else {
            t.append();
        }
        mapa.Escrever(t, *linhas[static_cast<std::size_t>(i)]);
        t.post();
    }
    // A position outside the rows is brought to the nearest one: with three rows, 0 goes to 1 and
    // 9 goes to 3. An empty list is left out because std::clamp requires the lower limit not to
    // exceed the upper one.
    if (n > 0) t.moveTo(std::clamp(posicao, 1, n));
    AtualizarListaParcelas();
}

int TfrmRegistroParcela::QuantidadeParcelas() { return TabelaParcelas().active() ? TabelaParcelas().recordCount() : 0; }

// Single point of refresh for the list, the edit strip and the delete button. The data source's
// signals are blocked, so a change to the table is not seen on the screen until this runs.
void TfrmRegistroParcela::AtualizarListaParcelas()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active()) return;
    // Held up while the model reloads and the row is selected again, so that selection code does
    // not move the table's cursor in the meantime. Records count from 1 and list rows from 0.
    FAtualizandoSelecaoParcela = true;
    mdlParcela->Recarregar();
    const int linha = t.recNo() - 1;
    if (linha >= 0) lvwParcela->selectRow(linha);
    FAtualizandoSelecaoParcela = false;
    CarregarEdicaoParcela();
    AjustarBotaoExcluir();
}

// Moves the table to the row clicked and loads it in the edit strip. A row the table no longer has
// leads to the last record.
void TfrmRegistroParcela::SelecionarParcelaItem(int linha)
{
    if (FAtualizandoSelecaoParcela) return;
    qv::MemTable& t = TabelaParcelas();
    if (!t.moveTo(linha + 1)) t.last();
    CarregarEdicaoParcela();
}

// Copies the current row to the edit strip. With no current row the boxes are left as they are.
void TfrmRegistroParcela::CarregarEdicaoParcela()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    FAtualizandoSelecaoParcela = true;
    edtValor->setText(Q(Dinheiro(Dinheiro(t, "Valor"))));
    edtJuros->setText(Q(Dinheiro(Dinheiro(t, "Juros"))));
    edtDesconto->setText(Q(Dinheiro(Dinheiro(t, "Desconto"))));
    edtFrete->setText(Q(Dinheiro(Dinheiro(t, "Frete"))));
    edtPrazo->setText(QString::number(InteiroCampo(&t, "Prazo")));
    // A due date of 0 means that none is stored, and it is not put in the date box.
    const TDateTime venc = t.field("Vencimento").asDateTime();
    if (venc > 0) edtVencimento->setDate(ParaQDate(venc));
    const std::string forma = Texto(t, "TipoDocumento_Desc");
    if (!Aparado(forma).empty()) {
        // The row stores the form's description, so the entry is found by its text. Signals are
        // blocked because this shows a value and is not a choice of the user.
        for (int i = 0; i < cbxTipoDocumento_Desc->count(); ++i)
            if (Igual(cbxTipoDocumento_Desc->itemText(i).toStdString(), forma)) {
                QSignalBlocker b(cbxTipoDocumento_Desc);
                cbxTipoDocumento_Desc->setCurrentIndex(i);
                break;
            }
    }
    FAtualizandoSelecaoParcela = false;
}

// At least one installment has to remain, so deletion is offered from two rows up.
void TfrmRegistroParcela::AjustarBotaoExcluir() { btnExcluirEnd->setEnabled(QuantidadeParcelas() > 1); }

// ---------------------------------------------------------------- loading and clearing

void TfrmRegistroParcela::Zerar()
{
    FParcelaRef = 0;
    FOrigem.clear();
    edtTipoDocumentoNumParcela->setText(QStringLiteral("1"));
    if (cbxTipoDocumentoDescrIcao->count() > 0) cbxTipoDocumentoDescrIcao->setCurrentIndex(0);
    GarantirTabelaParcelas();
    qv::MemTable& t = TabelaParcelas();
    t.checkBrowseMode();
    t.emptyTable();
    AtualizarListaParcelas();
    TipoRegistro.clear();
    ModeloRegistro.clear();
    FormaPagamento.clear();
    DiaFiado.clear();
    isImpostoRateado = false;
    OrcamentoRef = OrdemCompraRef = NotaFiscalRef = 0;
    RateamentoImpostos = Currency();
    TipoDocumentoEmpresaAlterado = false;
    FValorTotal = Currency();
    lblResumo->clear();
}

// Loads the installments of a stored record, hands the header data to the complement screen and
// returns the company reference. It gives -1 when the read fails, with the rows of the tab
// untouched, and also when the record has no rows. A null complement keeps the one set before.
int TfrmRegistroParcela::Carregar(std::int32_t ParcelaRef, TfrmRegistroComplemento* fregistroComplemento)
{
    if (fregistroComplemento) FfrmregistroComplemento = fregistroComplemento;
    TDmRegistroCompleto leitura;
    if (!leitura.Buscar("parcela_ref=" + std::to_string(ParcelaRef))) return -1;
    qv::MemTable& lidas = leitura.Tabela();
    qv::MemTable& t = TabelaParcelas();
    t.checkBrowseMode();
    t.emptyTable();
    // Rows are copied column by column by name, so the order of the columns may differ and those
    // this table does not have are skipped.
    for (lidas.first(); !lidas.eof(); lidas.next()) {
        t.append();
        for (int i = 0; i < lidas.fieldCount(); ++i) Escrever(t, lidas.fieldDef(i).name.c_str(), lidas.value(i));
        t.post();
    }
    FParcelaRef = ParcelaRef;
    int empresa = -1;
    Currency somaJuros, somaDesconto, somaValor, somaFrete, somaDespesa;
    TListaParcelas linhas;
    LerLinhas(linhas);
    if (linhas.Count() > 0) {
        // The type must be known before the forms are read again, because the list of forms is
        // filtered by it.
        TipoRegistro = linhas[0]->TipoRegistro;
        if (FfrmregistroComplemento) FfrmregistroComplemento->SetEstoqueReferencia(linhas[0]->GetEstoque_Ref());
        xAtualizarTipoDocumento();
    }
    for (std::size_t i = 0; i < linhas.Count(); ++i) {
        TClassRegistro& p = *linhas[i];
        FOrigem = p.Origem;
        // The sums are taken from the stored parts, before the line that folds them into Valor.
        // The header receives these totals, so moving the fold above them would count the charges
        // twice.
        somaJuros += p.Juros;
        somaDesconto += p.Desconto;
        somaValor += p.Valor;
        somaFrete += p.Frete;
        somaDespesa += p.Despesa;
        // On the tab an installment shows what is to be paid, so the stored parts are put
        // together: 100 less a discount of 10, plus interest of 2, freight of 5 and expenses of 1,
        // gives 98.
        p.Valor = p.Valor - p.Desconto + p.Juros + p.Frete + p.Despesa;
        // The term is worked out again from the due date and the record's date, so the two always
        // agree on the screen.
        p.Prazo = TermoEntreDatas(p.Vencimento, p.DataCadastro);
    }
    if (linhas.Count() > 0) {
        const TClassRegistro& p = *linhas[0];
        // Header data are repeated on the rows of a record, and the first one speaks for all.
        empresa = p.Empresa_Ref;
        TipoRegistro = p.TipoRegistro;
        ModeloRegistro = p.ModeloRegistro;
        OrcamentoRef = p.Orcamento_Ref;
        OrdemCompraRef = p.OrdemCompra_Ref;
        NotaFiscalRef = p.NotaFiscal_Ref;
        FormaPagamento = p.FormaPagamento;
        RateamentoImpostos += p.RateamentoImpostos;
        if (auto* c = FfrmregistroComplemento) {
            c->SetPerfilMovimentacao(p.MovimentaFinanceiro, p.MovimentaEstoque);
            c->SetDataEmissao(p.DataCadastro);
            c->SetDataPrevisaoEntrega(p.DataPrevisaoEntrega);
            c->SetDescricao(p.Descricao);
            c->SetDocumento(p.Documento);
            c->SetVendedorRef(p.Vendedor_Ref);
            c->SetVendedorAuxiliarRef(p.VendedorAuxiliar_Ref);
            // An external freight above zero is the one shown; otherwise it is the sum of the
            // shares. With 0 there and shares of 10 and 15, the header gets 25.
            c->SetFrete(p.FreteExterno > Currency() ? p.FreteExterno : somaFrete);
            c->SetDespesas(somaDespesa);
            c->SetTransportadoraRef(p.Transportadora_Ref);
            c->SetObs(p.Obs);
            c->SetBancoRef(p.Banco_Ref);
            c->SetTabelaProdutoRef(p.TabelaProduto_Ref);
            c->SetFreteTipoRef(p.FreteTipo_Ref);
            c->SetPlanoContasRef(p.PlanoContas_Ref);
            c->SetValor(somaValor);
            c->SetJuros(p.StrJuros, somaJuros);
            c->SetDesconto(p.StrDesconto, somaDesconto);
            c->SetDescontoFinanceiro(p.DescontoFinanceiro);
            c->SetCompetencia(p.Competencia);
            c->SetOrdemCompra(p.OrdemCompra);
            c->SetSacariaValor(p.SacariaValor);
            c->SetDescargaValor(p.DescargaValor);
            c->SetBalancaValor(p.BalancaValor);
            c->SetSacariaEmpresaRef(p.SacariaEmpresa_Ref);
            c->SetDescargaEmpresaRef(p.DescargaEmpresa_Ref);
            c->SetBalancaEmpresaRef(p.BalancaEmpresa_Ref);
            c->SetTipoDuplicacao(p.TipoDuplicacao);
            c->SetNumeroParcelasDuplicacao(p.NumeroParcelasDuplicacao);
            c->SetFasePdv(p.Fase);
        }
    }
    GravarLinhas(linhas, 1);
    // Keeps SetTipoDocumentoEmpresa from replacing the loaded installments with the company's
    // default ones.
    TipoDocumentoEmpresaAlterado = true;
    CalcularResumo();
    return empresa;
}

void TfrmRegistroParcela::SetVisualizar(bool Visualizar)
{
    lytEdicao->setEnabled(!Visualizar);
    lytDocumentos->setEnabled(!Visualizar);
}

void TfrmRegistroParcela::SetNomeEmpresa(const std::string& nome)
{
    lblTitulo->setText(Q("Parcelas (Pagamentos) : " + nome));
    CarregarEdicaoParcela();
}

// Reference of the stored record, or 0 for one not saved yet; Gravar chooses between inserting and
// updating by it. The group reference has priority: a first row with Parcela_Ref 120 and
// Referencia 121 gives 120, and with Parcela_Ref 0 it gives 121. The table is left on its first
// row.
std::int32_t TfrmRegistroParcela::RetornoReferencia()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recordCount() == 0) return 0;
    t.checkBrowseMode();
    t.first();
    const auto grupo = static_cast<std::int32_t>(InteiroCampo(&t, "Parcela_Ref"));
    return grupo > 0 ? grupo : static_cast<std::int32_t>(InteiroCampo(&t, "Referencia"));
}

// Hands the form descriptions, in row order, to the routine of the same name in qv::registro,
// shows the text it returns and gives it to the caller.
std::string TfrmRegistroParcela::CalcularResumo()
{
    std::vector<std::string> formas;
    qv::MemTable& t = TabelaParcelas();
    if (t.active()) {
        const int atual = t.recNo();
        for (t.first(); !t.eof(); t.next()) formas.push_back(Texto(t, "TipoDocumento_Desc"));
        if (atual > 0) t.first();
    }
    const std::string r = qv::registro::CalcularResumo(formas);
    lblResumo->setText(Q(r));
    return r;
}

// ---------------------------------------------------------------- split and due dates

void TfrmRegistroParcela::ReorganizarParcelas(bool SomenteValores, Currency TotProdutosValor, Currency TotDesconto,
                                              Currency TotDescontoFinanceiro, Currency TotJuros, Currency TotFrete,
                                              Currency TotDespesa)
{
    GarantirTabelaParcelas();
    const TTotaisParcelamento totais{TotProdutosValor, TotDesconto, TotDescontoFinanceiro, TotJuros, TotFrete, TotDespesa};
    const Currency total = TotalParcelamento(totais);
    // Kept for edtValorExit, which uses it as the upper limit of a typed amount.
    FValorTotal = total;
    qv::MemTable& t = TabelaParcelas();
    t.checkBrowseMode();
    const std::int32_t refAtual = t.recNo() > 0 ? static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")) : 0;
    TListaParcelas linhas;
    // The rows are built anew when there are none, or when the current one was never stored and
    // there is no product value yet. A stored row has a Referencia other than 0 and goes to the
    // other branch even with a zero total.
    if (t.recordCount() == 0 || (refAtual == 0 && TotProdutosValor == Currency())) {
        // A new record: one installment of the selected form; with a value, re-instalment by the
        // form's plan (here, without asking the host again: this is already its split).
        LerLinhas(linhas);
        // The cursor counts from 1 and the list from 0; without a current row the position is 0.
        const std::size_t atual = t.recNo() > 0 ? static_cast<std::size_t>(t.recNo() - 1) : 0;
        AdicionarParcela(linhas, true, atual, FormaAtual(), 0, Contexto());
        if (total > Currency())
            Reparcelar(linhas, NumeroParcelasDigitado(edtTipoDocumentoNumParcela->text().toStdString()), PrazoPadrao,
                       FormaAtual(), Contexto());
        qv::registro::ReorganizarParcelas(linhas, totais, false, !PrazoPadrao.empty(), DataEmissao(), qv::today());
        GravarLinhas(linhas, 1);
    } else {
        // The rows stay: only the values, numbers and dates the split writes go back and forth.
        LerLinhas(linhas, FMapaValores);
        qv::registro::ReorganizarParcelas(linhas, totais, SomenteValores, !PrazoPadrao.empty(), DataEmissao(), qv::today());
        GravarLinhas(linhas, 1, FMapaValores);
    }
    CalcularResumo();
}

// Adds the difference of the invoice taxes to the installments. Once isImpostoRateado is true the
// call does nothing, so the difference is not spread twice; Zerar lowers the flag for the next
// record.
void TfrmRegistroParcela::ReorganizarParcelasImpostosNF(Currency TotDiferenca)
{
    if (isImpostoRateado) return;
    TListaParcelas linhas;
    LerLinhas(linhas);
    qv::registro::ReorganizarParcelasImpostosNF(linhas, TotDiferenca, isImpostoRateado);
    GravarLinhas(linhas, 1);
}

// Asks the host screen for the record's total and passes it on. Without a host the result is zero
// and the rows stay as they are.
Currency TfrmRegistroParcela::RecalcularTotalRegistro(bool SomenteValores, bool IsReorganizar)
{
    AjustarBotaoExcluir();
    return FfrmPadrao ? FfrmPadrao->CalculoValorTotal(SomenteValores, IsReorganizar, true) : Currency();
}

// Looks up the control type of the form and lets the routine of the same name decide on the date.
// A form that is not in the list leaves the due date unchanged.
TDateTime TfrmRegistroParcela::AplicarDiaFiado(std::int32_t TipoDocumentoRef, TDateTime Vencimento) const
{
    for (const auto& f : FFormas)
        if (f.Referencia == TipoDocumentoRef) return qv::registro::AplicarDiaFiado(Vencimento, f.TipoControle, DiaFiado, qv::today());
    return Vencimento;
}

// Splits the record again with the number of installments on the screen, or by the form's plan
// when there is one. The rows are written before the total is recalculated, so that whatever the
// host reads from the table is already the new split.
void TfrmRegistroParcela::btnReparcelarClick()
{
    TListaParcelas linhas;
    LerLinhas(linhas);
    Reparcelar(linhas, NumeroParcelasDigitado(edtTipoDocumentoNumParcela->text().toStdString()), PrazoPadrao, FormaAtual(),
               Contexto());
    GravarLinhas(linhas, 1);
    RecalcularTotalRegistro(false, true);
    AtualizarListaParcelas();
}

// Adds as many installments as the box asks for and keeps those already there. With a plan of
// three terms, the three passes take terms 1, 2 and 3 of the plan.
void TfrmRegistroParcela::btnIncluirClick()
{
    TListaParcelas linhas;
    LerLinhas(linhas);
    const int n = NumeroParcelasDigitado(edtTipoDocumentoNumParcela->text().toStdString());
    for (int i = 1; i <= n; ++i) {
        // Taken again at each pass, so the base is the last row, the one just added included. An
        // empty list gives 0, as Count() - 1 on an unsigned count would wrap around.
        const std::size_t atual = linhas.Count() > 0 ? linhas.Count() - 1 : 0;
        AdicionarParcela(linhas, false, atual, FormaAtual(), PrazoDoPlano(PrazoPadrao, i), Contexto());
    }
    GravarLinhas(linhas, static_cast<int>(linhas.Count()));
    RecalcularTotalRegistro(false, true);
    AtualizarListaParcelas();
}

// Deletes the current row and lets the host recalculate, which spreads its value over the rows
// that stay. The refresh at the end also disables the button when one row is left.
void TfrmRegistroParcela::btnExcluirEndClick()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    t.checkBrowseMode();
    t.remove();
    RecalcularTotalRegistro(false, true);
    AtualizarListaParcelas();
}

// Applies the company's default form and terms to a new record, once. The installments it builds
// replace those in the table, since the list starts empty and is written back whole.
void TfrmRegistroParcela::SetTipoDocumentoEmpresa(const std::string& FTipoDocumento, const std::string& FPrazo)
{
    if (TipoDocumentoEmpresaAlterado) return;
    // Raised before the parameters are looked at, so an empty default also counts as applied and
    // later calls change nothing.
    TipoDocumentoEmpresaAlterado = true;
    if (Aparado(FTipoDocumento).empty()) return;
    int achado = -1;
    for (int i = 0; i < cbxTipoDocumentoDescrIcao->count(); ++i)
        if (Igual(cbxTipoDocumentoDescrIcao->itemText(i).toStdString(), FTipoDocumento)) achado = i;
    if (achado >= 0) cbxTipoDocumentoDescrIcao->setCurrentIndex(achado);
    std::vector<std::string> prazos = DividirPrazoPadrao(Aparado(FPrazo));
    // No terms still has to give one installment: the empty text added here reads as 0, which
    // makes a single row with a term of 0 days. Three terms give three rows, numbered 1 to 3.
    if (prazos.empty()) prazos.emplace_back();
    TListaParcelas linhas;
    for (std::size_t i = 0; i < prazos.size(); ++i) {
        const std::size_t atual = linhas.Count() > 0 ? linhas.Count() - 1 : 0;
        const std::size_t k = AdicionarParcela(linhas, false, atual, FormaAtual(), Inteiro(prazos[i]), Contexto());
        linhas[k]->NumeroParcela = static_cast<std::int32_t>(i + 1);
    }
    GravarLinhas(linhas, 1);
    RecalcularTotalRegistro(true, true);
    AtualizarListaParcelas();
}

// Moves the due dates to a new issue date, with the current installment as the reference position.
// A date of 0 or less means the header's own date; the parameter hides the method of the same
// name, hence this->.
void TfrmRegistroParcela::AjustarDataVencimento(double DataEmissao)
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recordCount() == 0) return;
    const int atual = std::max(1, t.recNo());
    TListaParcelas linhas;
    LerLinhas(linhas);
    const TDateTime emissao = DataEmissao > 0 ? DataEmissao : this->DataEmissao();
    qv::registro::AjustarDataVencimento(linhas, static_cast<std::size_t>(atual - 1), emissao);
    GravarLinhas(linhas, atual);
}

// ---------------------------------------------------------------- manual edits

void TfrmRegistroParcela::edtValorEnter()
{
    const auto sel = lvwParcela->currentIndex();
    if (sel.isValid()) SelecionarParcelaItem(sel.row());
    qv::MemTable& t = TabelaParcelas();
    if (t.recNo() > 0) FValorAnterior = Dinheiro(t, "Valor");
}

// Applies a typed amount and lets AlterarValorParcela adjust the other installments to the
// record's total. It works on the table's current row, which edtValorEnter has set.
void TfrmRegistroParcela::edtValorExit()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    // Taken before the rows are written back, because GravarLinhas moves the cursor.
    const int indice = t.recNo() - 1;
    const auto lido = LerNumeroDigitado(edtValor->text().toStdString());
    if (!lido) {
        // An unreadable amount changes nothing.
        edtValor->setText(Q(Dinheiro(FValorAnterior)));
        TExibirMensagem::Exibir(this, "Alerta#Valor da parcela inválido.");
        return;
    }
    const Currency novo = qv::roundCentsOfReadDouble(*lido);
    TListaParcelas linhas;
    LerLinhas(linhas);
    // An amount of 0 or less, or above the record total, puts the previous value back (the
    // logic does the same with the total it is given).
    Currency total = FValorTotal;
    // The host recalculates the total only for an amount that can be accepted, and is asked with
    // the last two arguments false, unlike in RecalcularTotalRegistro. Without a host the total
    // kept from the last split is used.
    if (novo > Currency() && novo <= FValorTotal && FfrmPadrao) total = FfrmPadrao->CalculoValorTotal(false, false, false);
    if (novo > FValorTotal) total = FValorTotal;
    auto r = AlterarValorParcela(linhas, static_cast<std::size_t>(indice), novo, FValorAnterior, total, FormaAtual(), Contexto());
    GravarLinhas(linhas, static_cast<int>(r.PosicaoAtual) + 1);
    // An accepted change puts the cursor back on the edited installment. A refused one stays at
    // the position the routine returned.
    if (r.Aceito) {
        t.moveTo(indice + 1);
        AtualizarListaParcelas();
    }
    // After Enter the user is still in the box. The amount now in the row becomes the one to
    // return to, so a second edit is compared with it and not with the value from before the
    // first.
    if (edtValor->hasFocus()) {
        FValorAnterior = Dinheiro(t, "Valor");
        edtValor->selectAll();
    }
}

// The term rules the due date: an issue date of 10 March and a term of 30 give 9 April, as a
// TDateTime counts in days. Text that is not a whole number puts the stored term back and leaves
// the row alone.
void TfrmRegistroParcela::edtPrazoExit()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    const auto prazo = qv::parseInt32(qv::trim(edtPrazo->text().toStdString()));
    if (!prazo) {
        edtPrazo->setText(QString::number(InteiroCampo(&t, "Prazo")));
        TExibirMensagem::Exibir(this, "Alerta#Prazo inválido.");
        return;
    }
    t.edit();
    t.field("Prazo").setAsInteger(*prazo);
    t.field("Vencimento").setAsDateTime(DataEmissao() + *prazo);
    t.post();
    AtualizarListaParcelas();
}

// The reverse of edtPrazoExit: here the due date rules and the term is worked out from it. Both
// columns are written together so that they do not disagree.
void TfrmRegistroParcela::edtVencimentoExit()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    const TDateTime venc = DeQDate(edtVencimento->date());
    t.edit();
    t.field("Vencimento").setAsDateTime(venc);
    t.field("Prazo").setAsInteger(TermoEntreDatas(venc, DataEmissao()));
    t.post();
    AtualizarListaParcelas();
}

// ---------------------------------------------------------------- forms and charges

void TfrmRegistroParcela::AlterarParcela()
{
    int indice = cbxTipoDocumento_Desc->currentIndex();
    // Without an index, the text shown is compared with the entries; if that fails too, nothing is
    // changed.
    if (indice < 0) {
        const std::string texto = cbxTipoDocumento_Desc->currentText().toStdString();
        for (int i = 0; i < cbxTipoDocumento_Desc->count() && indice < 0; ++i)
            if (Igual(cbxTipoDocumento_Desc->itemText(i).toStdString(), texto)) indice = i;
    }
    if (indice < 0 || indice >= static_cast<int>(FFormas.size())) return;
    qv::MemTable& t = TabelaParcelas();
    if (!t.active() || t.recNo() < 1) return;
    const auto& f = FFormas[static_cast<std::size_t>(indice)];
    // Choosing the form the row already has would overwrite its bank, account and due date with
    // the form's defaults, so the row is left alone.
    if (InteiroCampo(&t, "TipoDocumento_Ref") == f.Referencia) return;
    t.edit();
    t.field("TipoDocumento_Ref").setAsInteger(f.Referencia);
    t.field("TipoDocumento_Desc").setAsString(f.Descricao);
    // On any type but D the bank and the account come from the form, and the due date is passed
    // through AplicarDiaFiado. On type D they come from the header, and without a header screen
    // only the form itself changes.
    if (TipoRegistro != "D") {
        t.field("Banco_Ref").setAsInteger(f.Banco_Ref);
        Escrever(t, "Banco_Desc", qv::Value::text(f.Banco_Desc));
        t.field("PlanoContas_Ref").setAsInteger(f.PlanoContas_Ref);
        Escrever(t, "PlanoContas_Desc", qv::Value::text(f.PlanoContas_Desc));
        Escrever(t, "GerarBoleto", qv::Value::text(f.GerarBoleto));
        Escrever(t, "ParcelasCartao", qv::Value::integer(Inteiro(f.ParcelasCartao)));
        Escrever(t, "TipoControle", qv::Value::text(f.TipoControle));
        t.field("Vencimento").setAsDateTime(AplicarDiaFiado(f.Referencia, t.field("Vencimento").asDateTime()));
    } else if (FfrmregistroComplemento) {
        t.field("Banco_Ref").setAsInteger(FfrmregistroComplemento->RetornoBancoRef());
        Escrever(t, "Banco_Desc", qv::Value::text(FfrmregistroComplemento->RetornoBancoDescricao()));
        t.field("PlanoContas_Ref").setAsInteger(FfrmregistroComplemento->RetornoPlanoContasRef());
        Escrever(t, "PlanoContas_Desc", qv::Value::text(FfrmregistroComplemento->RetornoPlanoContasDescricao()));
    }
    t.post();
    AtualizarListaParcelas();
    CalcularResumo();
}

// Brings a form chosen elsewhere into this tab's list, or updates it there, and selects it. A
// closed table, a reference of 0 or less, or one that is not in the table does nothing; a form
// marked as deleted raises an error. The lookup moves the cursor of the table received.
void TfrmRegistroParcela::DefinirTipoDocumentoSelecionado(qv::MemTable& ADataSet, std::int32_t AReferencia)
{
    if (!ADataSet.active() || AReferencia <= 0) return;
    if (!ADataSet.locate("referencia", qv::Value::integer(AReferencia))) return;
    if (Igual(Texto(ADataSet, "Status"), "Excluido"))
        throw std::runtime_error("Tipo de documento excluido. Atualize a selecao antes do pagamento.");
    TFormaPagamentoParcela f = FormaDaLinha(ADataSet);
    f.Referencia = AReferencia;
    if (!ControleLinkCartao(f.TipoControle)) f.ParcelasCartao.clear();
    const std::string plano = Texto(ADataSet, "ParcelamentoPadrao");
    int indice = -1;
    for (std::size_t i = 0; i < FFormas.size(); ++i)
        if (FFormas[i].Referencia == AReferencia) indice = static_cast<int>(i);
    // Works on a copy, because PreencherFormas assigns the whole list to FFormas. A new form goes
    // to the end: with three forms listed it gets index 3, and its plan is added at the same place
    // in FPrazosPadrao.
    std::vector<TFormaPagamentoParcela> formas = FFormas;
    if (indice < 0) {
        formas.push_back(f);
        FPrazosPadrao.push_back(plano);
        indice = static_cast<int>(formas.size()) - 1;
    } else {
        f.Descricao = formas[static_cast<std::size_t>(indice)].Descricao;   // the description stays
        formas[static_cast<std::size_t>(indice)] = f;
        FPrazosPadrao[static_cast<std::size_t>(indice)] = plano;
    }
    PreencherFormas(formas);
    // After PreencherFormas, which always selects the first entry. The change of index loads the
    // plan of the chosen form; for index 0 that call has already done it.
    cbxTipoDocumentoDescrIcao->setCurrentIndex(indice);
}

// Adds one installment with amounts already settled by the caller, due today. The form is looked
// for first, so an unknown name raises an error before the rows are touched.
void TfrmRegistroParcela::SetarParcela(const std::string& TipoDocumento, double Valor, double Despesa, double Desconto,
                                       double ValorGeral, double Troco, bool isImportacao)
{
    int indice = -1;
    for (int i = 0; i < cbxTipoDocumentoDescrIcao->count() && indice < 0; ++i)
        if (Igual(cbxTipoDocumentoDescrIcao->itemText(i).toStdString(), TipoDocumento)) indice = i;
    if (indice < 0)
        throw std::runtime_error("Forma de pagamento \"" + TipoDocumento + "\" nao encontrada no cadastro local.");
    cbxTipoDocumentoDescrIcao->setCurrentIndex(indice);
    TListaParcelas linhas;
    LerLinhas(linhas);
    const std::size_t ultima = linhas.Count() > 0 ? linhas.Count() - 1 : 0;
    const std::size_t k = AdicionarParcela(linhas, isImportacao, ultima, FormaAtual(), 0, Contexto());
    TClassRegistro& p = *linhas[k];
    const TDateTime hoje = qv::today();
    p.ValorOriginal = Currency::fromDouble(ValorGeral);
    // Valor is kept before the discount and ValorTotal is what is paid: a received Valor of 90
    // with a Desconto of 10 gives 100, 10 and 90.
    p.Valor = Currency::fromDouble(Valor) + Currency::fromDouble(Desconto);
    p.Juros = Currency();
    p.Desconto = Currency::fromDouble(Desconto);
    p.Frete = Currency();
    p.Despesa = Currency::fromDouble(Despesa);
    p.ValorTotal = Currency::fromDouble(Valor);
    p.Troco = Currency::fromDouble(Troco);
    // The row has already been added, so the count is its own number: the third installment gets
    // 3.
    p.NumeroParcela = static_cast<std::int32_t>(linhas.Count());
    p.Prazo = TermoEntreDatas(hoje, DataEmissao());
    if (FfrmregistroComplemento) p.Fase = FfrmregistroComplemento->RetornoFasePdv();
    // On type D the due date is today without exception. On the others AplicarDiaFiado may move
    // it, according to the control type of the form given by AdicionarParcela.
    p.Vencimento = TipoRegistro == "D" ? hoje : AplicarDiaFiado(p.TipoDocumento_Ref, hoje);
    GravarLinhas(linhas, static_cast<int>(k) + 1);
    CalcularResumo();
}

// Charges the Pix installments still open, one after the other, and returns true when none is left
// to pay, or when there was none. False means the user left a charge, and Gravar then stores
// nothing.
bool TfrmRegistroParcela::GerarPagamentoPix()
{
    qv::MemTable& t = TabelaParcelas();
    if (!t.active()) return true;
    t.checkBrowseMode();
    bool resultado = true;
    // Looked up once before the loop, since the columns belong to the table and not to the row.
    const bool colunasRorav = TemColuna(t, "RoravIderoCobrancaId") && TemColuna(t, "RoravIderoStatus");
    for (t.first(); !t.eof(); t.next()) {
        const std::string controle = Texto(t, "TipoControle");
        // A row with Executado "Sim" is already paid. This is what lets the user save again after
        // leaving a charge without paying the earlier installments twice.
        if (!ControlePix(controle) || Texto(t, "Executado") == "Sim") continue;
        if (TemColuna(t, "Status") && Igual(Texto(t, "Status"), "Excluido")) continue;
        resultado = false;
        const bool rorav = Igual(controle, "Rorav Idero");
        // Raised before the charge is made, because without these columns its identification could
        // not be stored on the row.
        if (rorav && !colunasRorav)
            throw std::runtime_error("Atualize a estrutura do Registro antes de iniciar o pagamento Rorav Idero.");
        std::string cobranca;
        const bool pago = CobrancaParcela().CobrarPix(this, static_cast<std::int32_t>(InteiroCampo(&t, "Banco_Ref")), rorav,
                                                     Dinheiro(t, "Valor"), cobranca);
        if (!pago) return false;   // the user left the charge: later installments are not offered
        if (rorav && (Aparado(cobranca).empty() || !colunasRorav))
            throw std::runtime_error("Pagamento confirmado. Atualize a estrutura do Registro antes de gravar; nao repita a cobranca.");
        // Posted as soon as this installment is paid and before the next is charged, so that a
        // later refusal or error does not lose the mark.
        t.edit();
        t.field("Executado").setAsString("Sim");
        if (rorav) {
            t.field("RoravIderoCobrancaId").setAsString(cobranca);
            t.field("RoravIderoStatus").setAsString("PAGA");
        }
        t.post();
        resultado = true;
    }
    AtualizarListaParcelas();
    return resultado;
}

// The installments of a record just saved; false when they could not be read (a refused read
// raises: the record is saved all the same, so the caller says what was not produced).
static bool LerGravadas(TDmRegistroCompleto& leitura, std::int32_t referencia)
{
    try {
        return leitura.Buscar("parcela_ref=" + std::to_string(referencia));
    } catch (const std::exception&) {
        return false;   // the caller says what was not produced for the saved record
    }
}

// Issues the slips of a record just stored. The object in memory tells whether any is wanted,
// which spares the read when none is; the data of the slips then come from the stored rows, which
// have their final references. False means the rows could not be read, not that saving failed.
bool TfrmRegistroParcela::GerarBoletosParcelas(TClassRegistroCompleto& Registro)
{
    bool algum = false;
    for (std::size_t i = 0; i < Registro.ListaRegistro->Count(); ++i)
        algum = algum || Maiusculo((*Registro.ListaRegistro)[i]->GerarBoleto) == "SIM";
    if (!algum) return true;
    TDmRegistroCompleto leitura;
    if (!LerGravadas(leitura, Registro.Referencia)) {
        TExibirMensagem::Exibir(this, "Alerta#Registro gravado, mas os boletos não foram gerados: as parcelas gravadas não puderam ser lidas.");
        return false;
    }
    qv::MemTable& t = leitura.Tabela();
    for (t.first(); !t.eof(); t.next()) {
        if (Maiusculo(Texto(t, "GerarBoleto")) != "SIM") continue;
        TParcelaBoleto p;
        p.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "Referencia"));
        p.Empresa_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Empresa_Ref"));
        p.Banco_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Banco_Ref"));
        p.NumeroBanco = static_cast<std::int32_t>(InteiroCampo(&t, "Banco_Numero"));
        p.TipoRegistro = Texto(t, "TipoRegistro");
        p.ModeloRegistro = Texto(t, "ModeloRegistro");
        p.Empresa_Razao = Texto(t, "Empresa_Razao");
        p.Descricao = Texto(t, "Descricao");
        p.Banco_Desc = Texto(t, "Banco_Desc");
        p.Executado = Texto(t, "Executado");
        p.Valor = Dinheiro(t, "Valor");
        p.Juros = Dinheiro(t, "Juros");
        p.Desconto = Dinheiro(t, "Desconto");
        p.Frete = Dinheiro(t, "Frete");
        p.Despesa = Dinheiro(t, "Despesa");
        p.TipoDocumento_Desc = Texto(t, "TipoDocumento_Desc");
        p.Vencimento = t.field("Vencimento").asDateTime();
        p.EmissaoBoletoAtiva = Maiusculo(Texto(t, "emissaoBoletoAtiva")) == "TRUE" || Maiusculo(Texto(t, "emissaoBoletoAtiva")) == "S";
        p.LinkPagamento = Texto(t, "asaas_InvoiceUrl");
        // A handler set in EmitirBoleto takes the place of the slip screen.
        if (EmitirBoleto) EmitirBoleto(p);
        else {
            TFrmBoleto boleto(this);
            boleto.GerarBoleto(p);
        }
    }
    return true;
}

// Opens the card payment link of each stored installment that asks for one. As with the slips, the
// object in memory decides whether the stored rows are read at all.
bool TfrmRegistroParcela::GerarLinksCartaoParcelas(TClassRegistroCompleto& Registro)
{
    // Both conditions are needed: a number of card installments above 0 and the card link control,
    // spelled as here. The same test is used on the object and on the stored rows, so the two
    // passes choose alike.
    const auto pedeLink = [](const std::string& parcelasCartao, const std::string& controle) {
        return Inteiro(parcelasCartao) > 0 && Aparado(controle) == "Link Cartão Crédito";
    };
    bool algum = false;
    for (std::size_t i = 0; i < Registro.ListaRegistro->Count(); ++i)
        algum = algum || pedeLink((*Registro.ListaRegistro)[i]->ParcelasCartao, (*Registro.ListaRegistro)[i]->TipoControle);
    if (!algum) return true;
    std::int32_t referencia = Registro.Referencia;
    // The object may come without its own reference; its first installment then gives the group's.
    if (referencia <= 0 && Registro.ListaRegistro->Count() > 0) referencia = (*Registro.ListaRegistro)[0]->Parcela_Ref;
    TDmRegistroCompleto leitura;
    if (!LerGravadas(leitura, referencia)) {
        TExibirMensagem::Exibir(this, "Alerta#Registro gravado, mas os links de pagamento não foram abertos: as parcelas gravadas não puderam ser lidas.");
        return false;
    }
    qv::MemTable& t = leitura.Tabela();
    for (t.first(); !t.eof(); t.next())
        if (pedeLink(Texto(t, "ParcelasCartao"), Texto(t, "TipoControle")))
            CobrancaParcela().AbrirLinkCartao(this, static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")));
    return true;
}

// ---------------------------------------------------------------- save

void TfrmRegistroParcela::PreencherRegistroParcela(TClassRegistroCompleto& ClassRegistroCompleto,
                                                   TfrmRegistroComplemento* fregistroComplemento, std::int32_t fEmpresaCodigo,
                                                   const std::string& TipoTributacao)
{
    if (fregistroComplemento) FfrmregistroComplemento = fregistroComplemento;
    TCabecalhoRegistro cab;
    if (auto* c = FfrmregistroComplemento) {
        cab.DataEmissao = c->RetornoDataEmissao();
        cab.DataPrevisaoEntrega = c->RetornoDataPrevisaoEntrega();
        cab.Descricao = c->RetornoDescricao();
        cab.Documento = c->RetornoDocumento();
        cab.MovimentaFinanceiro = c->RetornoMovimentaFinanceiro();
        cab.MovimentaEstoque = c->RetornoMovimentaEstoque();
        cab.Vendedor_Ref = c->RetornoVendedorRef();
        cab.VendedorAuxiliar_Ref = c->RetornoVendedorAuxiliarRef();
        cab.StrJuros = c->RetornoStrJuros();
        cab.StrDesconto = c->RetornoStrDesconto();
        cab.DescontoFinanceiro = c->RetornoDescontoFinanceiro();
        cab.Transportadora_Ref = c->RetornoTransportadoraRef();
        cab.Obs = c->RetornoObs();
        cab.Banco_Ref = c->RetornoBancoRef();
        cab.PlanoContas_Ref = c->RetornoPlanoContasRef();
        cab.TabelaProduto_Ref = c->RetornoTabelaProdutoRef();
        cab.FreteTipo_Ref = c->RetornoFreteTipoRef();
        cab.FreteTipoTexto = c->cbxFreteTipo ? c->cbxFreteTipo->currentText().toStdString() : std::string();
        cab.ValorFrete = c->RetornoFrete();
        cab.Competencia = c->RetornoCompetencia();
        cab.SacariaEmpresa_Ref = c->RetornoSacariaEmpresaRef();
        cab.SacariaValor = c->RetornoSacariaValor();
        cab.DescargaEmpresa_Ref = c->RetornoDescargaEmpresaRef();
        cab.DescargaValor = c->RetornoDescargaValor();
        cab.BalancaEmpresa_Ref = c->RetornoBalancaEmpresaRef();
        cab.BalancaValor = c->RetornoBalancaValor();
        cab.OrdemCompra = c->RetornoOrdemCompra();
        cab.TipoComissao = c->RetornoTipoComissao();
        cab.TipoComissaoAuxiliar = c->RetornoTipoComissaoAuxiliar();
        cab.TipoDuplicacao = c->RetornoTipoDuplicacao();
        cab.NumeroParcelasDuplicacao = c->RetornoNumeroParcelasDuplicacao();
        cab.Fase = c->RetornoFasePdv();
        cab.Estoque_Ref = c->RetornoEstoqueReferencia();
    } else {
        // Without the header screen the record gets today for its three dates and stock 1; the
        // other header fields keep their defaults.
        cab.DataEmissao = cab.DataPrevisaoEntrega = cab.Competencia = qv::today();
        cab.Estoque_Ref = 1;
    }
    TEstadoParcelas estado;
    estado.TipoRegistro = TipoRegistro;
    estado.ModeloRegistro = ModeloRegistro;
    estado.OrcamentoRef = OrcamentoRef;
    estado.OrdemCompraRef = OrdemCompraRef;
    estado.NotaFiscalRef = NotaFiscalRef;
    estado.FormaPagamento = FormaPagamento;
    estado.Origem = FOrigem;
    estado.RateamentoImpostos = RateamentoImpostos;
    TListaParcelas linhas;
    LerLinhas(linhas);
    qv::registro::PreencherRegistroParcela(ClassRegistroCompleto, linhas, cab, fEmpresaCodigo, TipoTributacao, estado);
    // The routine may settle the type and the model of the record, so these two come back to the
    // tab. The rows are written back for the same reason, to keep the table in step with what is
    // saved.
    TipoRegistro = estado.TipoRegistro;
    ModeloRegistro = estado.ModeloRegistro;
    GravarLinhas(linhas, 1);
}

// Saves the record in a fixed order: Pix charges first, then the check of the installments, then
// the insert or update, and last the slips and card links, which need stored rows. The result
// tells whether the record was stored; a slip or link that fails does not change it.
bool TfrmRegistroParcela::Gravar(TClassRegistroCompleto& ClassRegistroCompleto)
{
    if (!GerarPagamentoPix()) return false;   // a charge left by the user: nothing is saved, no message
    {
        // Read after the charges, because GerarPagamentoPix writes the payment marks to the table.
        TListaParcelas linhas;
        LerLinhas(linhas);
        ConferirParcelasRoravIdero(ClassRegistroCompleto, linhas);
    }
    if (RetornoReferencia() != 0) {
        const bool ok = DmRegistroCompleto->Alterar(ClassRegistroCompleto);
        if (ok) GerarLinksCartaoParcelas(ClassRegistroCompleto);
        return ok;
    }
    const bool ok = DmRegistroCompleto->Incluir(ClassRegistroCompleto);
    if (ok) {
        // From now on the tab holds a stored record: a second save updates it (and issues no
        // slips again).
        FParcelaRef = ClassRegistroCompleto.Referencia;
        qv::MemTable& t = TabelaParcelas();
        t.checkBrowseMode();
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            // With the reference on the rows, RetornoReferencia is no longer 0, and that is what
            // sends the next save to Alterar.
            t.field("Parcela_Ref").setAsInteger(FParcelaRef);
            t.post();
        }
        t.first();
        GerarBoletosParcelas(ClassRegistroCompleto);
        GerarLinksCartaoParcelas(ClassRegistroCompleto);
    }
    return ok;
}

// ---------------------------------------------------------------- serial numbers of a sale

void TfrmRegistroParcela::ValidarSeriesVenda(TClassRegistroCompleto& Registro, bool UsarCadastroLocal)
{
    (void)UsarCadastroLocal;   // the product data module reads the local mirror itself when it answers
    const TConfigG* cfg = GetConfig();
    if (!cfg || !cfg->ExigirSerieVenda) return;
    std::vector<std::int32_t> conferidos;
    bool algumProduto = false;
    TDmProduto dmProduto;
    for (std::size_t i = 0; i < Registro.ListaRegistroItem->Count(); ++i) {
        const auto& item = *(*Registro.ListaRegistroItem)[i];
        if (Igual(item.Status, "Excluido")) continue;
        // A line with no product, description or value is an empty line and is passed over. One
        // that has a description or a value but no product stops the save.
        if (item.Produto_Ref <= 0) {
            if (!Aparado(item.Produto_Desc).empty() || item.ValorTotal != Currency() || item.ValorUnitario != 0)
                throw std::runtime_error("Item sem referência de produto. Revise os produtos da venda.");
            continue;
        }
        algumProduto = true;
        // An item that brings its serial number needs no lookup, nor does a product already found
        // not to require one. Ten lines of the same product without a serial number cost one read.
        if (!Aparado(item.Serie).empty() ||
            std::find(conferidos.begin(), conferidos.end(), item.Produto_Ref) != conferidos.end())
            continue;
        const std::string ref = std::to_string(item.Produto_Ref);
        if (!dmProduto.Buscar("id=" + ref))
            throw std::runtime_error("Falha ao consultar o produto " + ref + " para validar o número de série.");
        qv::MemTable* t = dmProduto.RTabela(1, TDmProduto::kTabelaProduto, false);
        if (!t || !t->active() || !t->locate("referencia", qv::Value::integer(item.Produto_Ref)))
            throw std::runtime_error("Produto " + ref + " não localizado para validar o número de série.");
        if (Igual(TextoCampo(t, "PossuiNumeroSerie"), "Sim"))
            throw std::runtime_error("Informe o número de série do produto " + ref + " - " + item.Produto_Desc + ".");
        // Reached only by a product that does not require a serial number, since one that does has
        // raised the error above.
        conferidos.push_back(item.Produto_Ref);
    }
    // Deleted and empty lines do not count, so a sale made up of them alone is refused here.
    if (!algumProduto) throw std::runtime_error("Informe pelo menos um produto para gravar a venda.");
}
