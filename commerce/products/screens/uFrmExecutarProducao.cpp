/*
 * Runs a break-down or a recipe: the user picks one, sets quantities, sees cost, sale and
 * profitability, and confirms. TfrmExecutarProducao builds the common form and the in-memory item
 * table, and its two subclasses supply loading, recalculation, execution and the result. Carregar
 * fills memItem, Recalcular computes the rows and FTotais, and btnExecutarClick records the costs
 * and closes the window. Abrir blocks until then and tells whether the run was confirmed, after
 * which Resultado turns the form into signed stock lines. The class at the end offers both screens
 * through IExecucaoProducao.
 */
#include "uFrmExecutarProducao.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"
#include "uSeletorTabela.h"

namespace {

QString moeda(Currency v) { return QString::fromStdString(qv::formatNumber(v.toLongDouble(), 2)); }

// Column names in the same order as the pointers in imposto below. Code in this file copies taxes
// by index through both lists, so an entry added or moved in one must be matched in the other.
const char* const kImpostos[] = {"BC_ST_Ret",     "ICMS_ST_Ret",     "ICMS_Substituto", "Aliq_ST_Ret",
                                 "BC_FCP_ST_Ret", "Aliq_FCP_ST_Ret", "FCP_ST_Ret",      "ICMS_Efetivo"};

// Gives access by index to a tax field, so loops can pair it with kImpostos: index 3 is
// Aliq_ST_Ret in both. The index must be 0 to 7, as nothing checks it, and the pointer lives only
// as long as the struct passed in.
Currency* imposto(TImpostosRetidos& i, int n)
{
    Currency* v[] = {&i.BC_ST_Ret, &i.ICMS_ST_Ret, &i.ICMS_Substituto, &i.Aliq_ST_Ret,
                     &i.BC_FCP_ST_Ret, &i.Aliq_FCP_ST_Ret, &i.FCP_ST_Ret, &i.ICMS_Efetivo};
    return v[n];
}

// An empty text counts as zero; a text that does not start with a number makes std::stod throw.
Currency moedaTexto(const std::string& s) { return s.empty() ? Currency() : Currency::fromDouble(std::stod(s)); }

} // namespace

// ---- shared ---------------------------------------------------------------------------------

TfrmExecutarProducao::TfrmExecutarProducao(QWidget* owner, const QString& titulo, const char* prefixoItem,
                                           std::int32_t tabelaItem, const QString& rotuloCodigo,
                                           const QString& rotuloQuantidade)
    : TfrmPadrao(owner)
{
    setWindowTitle(titulo);
    ApresentarTitulo(titulo);
    // Amounts are kept exact: these columns are money before the dictionary adds the others.
    for (const char* c : {"Custo", "CustoTotal", "Venda", "VendaTotal"}) memItem.addField(c, qv::FieldType::Money);
    std::vector<std::string> msgs;
    // The dictionary adds the table's other columns, and this has to happen before the table is
    // opened. The money columns are declared ahead of it so that their type is already fixed.
    DefinirCampoMemTable(tabelaItem, memItem, msgs);
    memItem.open();
    bdsPadrao->SetDataSet(&memItem);

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo, 1);
    auto* v = new QVBoxLayout(corpo);
    FForm = new QFormLayout();
    v->addLayout(FForm);
    auto* linha = new QWidget(corpo);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    edtCodigo = new QLineEdit(linha);
    // Digits only; an empty text also matches, so the field can be cleared.
    edtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCodigo));
    edtCodigo->setMinimumWidth(90);
    h->addWidget(edtCodigo);
    btnBuscar = CriarBotaoLinha(this, linha, h, "btnBuscar", QStringLiteral("..."), [this] { Carregar(true); });
    AjustarBotaoComando(btnBuscar.rtg, true, 32);
    edtDescricaoRun = new QLineEdit(linha);
    edtDescricaoRun->setReadOnly(true);
    h->addWidget(edtDescricaoRun, 1);
    FForm->addRow(rotuloCodigo, linha);
    auto* produto = new QWidget(corpo);
    auto* hp = new QHBoxLayout(produto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtProdutoP_Ref = new QLineEdit(produto);
    edtProdutoP_Ref->setObjectName(QStringLiteral("edtProdutoP_Ref"));
    edtProdutoP_Ref->setReadOnly(true);
    edtProdutoP_Ref->setMinimumWidth(90);
    edtProdutoP_Desc = new QLineEdit(produto);
    edtProdutoP_Desc->setObjectName(QStringLiteral("edtProdutoP_Desc"));
    edtProdutoP_Desc->setReadOnly(true);
    hp->addWidget(edtProdutoP_Ref);
    hp->addWidget(edtProdutoP_Desc, 1);
    FForm->addRow(QStringLiteral("Produto"), produto);
    edtProdutoP_Quant = new QLineEdit(corpo);
    edtProdutoP_Quant->setObjectName(QStringLiteral("edtProdutoP_Quant"));
    FForm->addRow(rotuloQuantidade, edtProdutoP_Quant);

    lgdItens = new QTableView(corpo);
    lgdItens->setObjectName(QStringLiteral("lgdItens"));
    lgdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    lgdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lgdItens->setMinimumHeight(150);
    v->addWidget(lgdItens, 1);
    auto* item = new QWidget(corpo);
    auto* hi = new QHBoxLayout(item);
    hi->setContentsMargins(0, 0, 0, 0);
    hi->addWidget(new QLabel(QStringLiteral("Quantidade do item"), item));
    edtItemQuantidade = new QLineEdit(item);
    // The name depends on the subclass: "edtDesmembramentoItemQuantidade" or
    // "edtReceitaItemQuantidade".
    edtItemQuantidade->setObjectName(QStringLiteral("edt") + QString::fromLatin1(prefixoItem) + QStringLiteral("Quantidade"));
    edtItemQuantidade->setMinimumWidth(90);
    hi->addWidget(edtItemQuantidade);
    btnInserirProduto = CriarBotaoLinha(this, item, hi, "btnInserirProduto", QStringLiteral("Inserir Produto"), [this] { btnInserirProdutoClick(); });
    btnExcluirProduto = CriarBotaoLinha(this, item, hi, "btnExcluirProduto", QStringLiteral("Excluir Produto"), [this] { btnExcluirProdutoClick(); });
    btnRecalcular = CriarBotaoLinha(this, item, hi, "btnRecalcular", QStringLiteral("Recalcular Quantidades"), [this] { Recalcular(); });
    for (auto* b : {btnInserirProduto.rtg, btnExcluirProduto.rtg, btnRecalcular.rtg}) AjustarBotaoComando(b, true, 170);
    hi->addStretch();
    v->addWidget(item);
    auto* totais = new QWidget(corpo);
    auto* ft = new QFormLayout(totais);
    lblTotalCusto = new QLabel(totais);
    lblTotalCusto->setObjectName(QStringLiteral("lblTotalCusto"));
    lblTotalVenda = new QLabel(totais);
    lblTotalVenda->setObjectName(QStringLiteral("lblTotalVenda"));
    lblRentabilidade = new QLabel(totais);
    lblRentabilidade->setObjectName(QStringLiteral("lblRentabilidade"));
    ft->addRow(QStringLiteral("Total Custo:"), lblTotalCusto);
    ft->addRow(QStringLiteral("Total Venda:"), lblTotalVenda);
    ft->addRow(QStringLiteral("Rentabilidade:"), lblRentabilidade);
    v->addWidget(totais);
    auto* comandos = new QWidget(corpo);
    auto* hc = new QHBoxLayout(comandos);
    hc->addStretch();
    btnCancelar = CriarBotaoLinha(this, comandos, hc, "btnCancelar", QStringLiteral("Cancelar"), [this] { btnCancelarClick(); });
    btnExecutar = CriarBotaoLinha(this, comandos, hc, "btnExecutar", QStringLiteral("Executar"), [this] { btnExecutarClick(); });
    AjustarBotaoComando(btnCancelar.rtg, true, 110);
    AjustarBotaoComando(btnExecutar.rtg, true, 110);
    v->addWidget(comandos);

    definirGridPadraoTGrid(tabelaItem, lgdItens, bdsPadrao);
    connect(lgdItens, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && memItem.active()) {
            // A pending edit is settled before the cursor leaves its row. View rows count from 0
            // and table records from 1, so a click on the first line moves to record 1.
            memItem.checkBrowseMode();
            memItem.moveTo(i.row() + 1);
            edtItemQuantidade->setText(QString::fromStdString(qv::formatGeneral(memItem.field("Quantidade").asFloat())));
        }
    });
    // These fields act when they lose focus, which eventFilter handles. The casts give the list
    // one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(edtCodigo), static_cast<QWidget*>(edtProdutoP_Quant),
                       static_cast<QWidget*>(edtItemQuantidade)})
        w->installEventFilter(this);
    setMinimumSize(900, 600);
}

// Leaving the code loads the record, leaving the main quantity recalculates all rows, and leaving
// the item quantity updates only the current row. The base name is spelled out in
// TfrmPadrao::Executar because this class has a bool member called Executar that hides the method.
// The event is passed on, so the widgets still get their normal focus handling.
bool TfrmExecutarProducao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == edtCodigo) TfrmPadrao::Executar(nullptr, [this] { Carregar(false); });
        if (o == edtProdutoP_Quant) TfrmPadrao::Executar(nullptr, [this] { Recalcular(); });
        if (o == edtItemQuantidade) TfrmPadrao::Executar(nullptr, [this] { edtItemQuantidadeExit(); });
    }
    if (e->type() == QEvent::FocusIn && o == edtProdutoP_Quant) edtProdutoP_Quant->selectAll();
    return TfrmPadrao::eventFilter(o, e);
}

// Behaves like a modal dialog: it shows the window and processes events until the window is
// hidden. Waiting for more events lets the loop sleep instead of spinning. Executar starts false
// and becomes true only at the end of btnExecutarClick, so closing the window in another way
// counts as a cancel.
bool TfrmExecutarProducao::Abrir()
{
    Executar = false;
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Executar;
}

void TfrmExecutarProducao::btnCancelarClick()
{
    Executar = false;
    close();
}

// Returns false after sending the user back to the field when the text is refused; v should be
// used only when the result is true.
bool TfrmExecutarProducao::LerQuantidade(QLineEdit* e, const QString& campo, double& v)
{
    if (LerNumeroDigitado(this, e->text(), campo, v)) return true;
    e->setFocus();
    return false;
}

void TfrmExecutarProducao::MostrarTotais()
{
    lblTotalCusto->setText(moeda(FTotais.Custo));
    lblTotalVenda->setText(moeda(FTotais.Venda));
    lblRentabilidade->setText(QString::fromStdString(TextoRentabilidade(FTotais.Venda, FTotais.Custo)));
}

// No failures means go on without asking. Otherwise the names are joined into one question: "5 A"
// and "7 B" are shown as "5 A, 7 B", and only an explicit yes continues.
bool TfrmExecutarProducao::ContinuarSemCusto(const std::vector<std::string>& falhas)
{
    if (falhas.empty()) return true;
    std::string lista;
    for (const std::string& f : falhas) lista += (lista.empty() ? "" : ", ") + f;
    return TExibirMensagem::Exibir(this, "Confirma#O custo não foi atualizado para: <S1>.\rDeseja continuar mesmo assim?",
                                   {lista}) == mrSim;
}

void TfrmExecutarProducao::btnExcluirProdutoClick()
{
    if (!memItem.active()) return;
    // A row still being inserted or edited is abandoned rather than deleted; only in browse state
    // is the current row removed. Either way the totals are worked out again.
    if (memItem.state() != qv::MemTable::State::Browse) memItem.cancel();
    else if (!memItem.isEmpty()) memItem.remove();
    Recalcular();
}

void TfrmExecutarProducao::btnInserirProdutoClick()
{
    if (!memItem.active()) memItem.open();
    nlohmann::json p;
    if (!SelecionarProdutoItem(this, "", true, p)) return;
    // Any open edit is finished before a new row is appended. The row gets the product's unit cost
    // and price, but no quantity or totals; those come from typing an item quantity or from a
    // recalculation.
    memItem.checkBrowseMode();
    memItem.append();
    memItem.field("Status").setAsString("Ativo");
    memItem.field("Produto_Ref").setAsInteger(std::stoll(CampoLinhaTabela(p, "referencia")));
    memItem.field("Produto_Desc").setAsString(CampoLinhaTabela(p, "Descricao"));
    memItem.field("Custo").setAsCurrency(moedaTexto(CampoLinhaTabela(p, "Custo")));
    memItem.field("Venda").setAsCurrency(moedaTexto(CampoLinhaTabela(p, "Venda")));
    memItem.post();
}

// ---- break-down -------------------------------------------------------------------------------

TfrmExecutarDesmembramento::TfrmExecutarDesmembramento(QWidget* owner)
    : TfrmExecutarProducao(owner, QStringLiteral("Executar Desmembramento"), "DesmembramentoItem", 55,
                           QStringLiteral("Desmembramento"), QStringLiteral("Quantidade"))
{
    setObjectName(QStringLiteral("TfrmExecutarDesmembramento"));
    edtCodigo->setObjectName(QStringLiteral("edtDesmembramento_Ref"));
    edtDescricaoRun->setObjectName(QStringLiteral("edtDesmembramento_Desc"));
    DmDesmembramento = std::make_unique<TDmDesmembramento>();
    DmDesmembramentoItem = std::make_unique<TDmDesmembramentoItem>();
    // The base constructor has already built FForm, so this row lands below the quantity.
    edtDescarte = new QLineEdit(this);
    edtDescarte->setObjectName(QStringLiteral("edtDescarte"));
    FForm->addRow(QStringLiteral("Descarte"), edtDescarte);
    edtDescarte->installEventFilter(this);
    // editingFinished fires on Enter as well as on leaving the field, so the discard amount is
    // applied in both cases.
    connect(edtDescarte, &QLineEdit::editingFinished, this, [this] { TfrmPadrao::Executar(nullptr, [this] { Recalcular(); }); });
    edtProdutoP_Quant->setText(QStringLiteral("0"));
    edtDescarte->setText(QStringLiteral("0"));
}

// The table is detached before the base class destroys memItem, which happens after this body.
TfrmExecutarDesmembramento::~TfrmExecutarDesmembramento() { bdsPadrao->SetDataSet(nullptr); }

// Loads the break-down typed in edtCodigo, or the one picked in the list when Mostrar is true. An
// empty code without the list does nothing and keeps the current rows.
void TfrmExecutarDesmembramento::Carregar(bool Mostrar)
{
    // Opening the picker or moving the focus makes edtCodigo lose focus, which calls Carregar
    // again through eventFilter. The flag stops that inner call, and it is still raised when
    // setFocus runs at the end.
    if (FCarregando) return;
    const std::string codigo = edtCodigo->text().trimmed().toStdString();
    if (!Mostrar && codigo.empty()) return;
    FCarregando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FCarregando};
    // Closing and reopening starts the item list afresh, and the amounts and taxes of the previous
    // break-down are reset with it.
    memItem.close();
    memItem.open();
    edtProdutoP_Quant->setText(QStringLiteral("0"));
    edtDescarte->setText(QStringLiteral("0"));
    VCustoPrincipal = Currency();
    VImpostos = {};
    nlohmann::json d;
    if (!SelecionarLinhaTabela("Desmembramento", "Desmembramento", this, "referencia", Mostrar ? "" : codigo, d)) {
        // A typed code that finds nothing is cleared; when the picker was used, the text in the
        // field is left alone.
        if (!Mostrar) edtCodigo->clear();
        return;
    }
    const std::string ref = CampoLinhaTabela(d, "referencia");
    edtCodigo->setText(QString::fromStdString(ref));
    edtDescricaoRun->setText(QString::fromStdString(CampoLinhaTabela(d, "Descricao")));
    edtProdutoP_Ref->setText(QString::fromStdString(CampoLinhaTabela(d, "Produto_Ref")));
    edtProdutoP_Desc->setText(QString::fromStdString(CampoLinhaTabela(d, "Produto_Desc")));
    VCustoPrincipal = moedaTexto(CampoLinhaTabela(d, "Produto_Custo"));
    for (int n = 0; n < 8; ++n) *imposto(VImpostos, n) = moedaTexto(CampoLinhaTabela(d, kImpostos[n]));
    DmDesmembramentoItem->Buscar("coddesmembramento=" + ref);
    qv::MemTable& itens = DmDesmembramentoItem->Tabela();
    // An empty answer leaves the table in insert state on a blank row; cancelling it keeps that
    // row out of the loop.
    if (itens.state() == qv::MemTable::State::Insert) itens.cancel();
    for (itens.first(); !itens.eof(); itens.next()) {
        memItem.append();
        memItem.field("Referencia").setAsInteger(itens.field("referencia").asInteger());
        memItem.field("Desmembramento_Ref").setAsInteger(itens.field("Desmembramento_Ref").asInteger());
        memItem.field("Produto_Ref").setAsInteger(itens.field("Produto_Ref").asInteger());
        memItem.field("Produto_Desc").setAsString(itens.field("Produto_Desc").asString());
        // Quantities start at zero like the main quantity above; Recalcular derives them from the
        // percentages once a quantity is typed.
        memItem.field("Quantidade").setAsFloat(0);
        memItem.field("Percentual").setAsCurrency(itens.field("Percentual").asCurrency());
        memItem.field("Custo").setAsCurrency(Currency::fromDouble(itens.field("Custo").asFloat()));
        memItem.field("Venda").setAsCurrency(Currency::fromDouble(itens.field("Venda").asFloat()));
        memItem.field("Status").setAsString("Ativo");
        memItem.post();
    }
    memItem.first();
    Recalcular();
    edtProdutoP_Quant->setFocus();
}

// Works in two passes: the first copies share, cost and price of each row into a vector,
// RecalcularDesmembramento fills in the rest, and the second writes the results back. Quantities
// typed by hand for single items are replaced, since the figures come from the percentages.
void TfrmExecutarDesmembramento::Recalcular()
{
    // A refused figure opens a message and moves the focus, and losing focus asks for another
    // recalculation. The flag makes that nested call return at once.
    if (FRecalculando || !memItem.active()) return;
    FRecalculando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FRecalculando};
    double q = 0, d = 0;
    // A figure that is no number is refused; the others stay as they were.
    if (!LerQuantidade(edtProdutoP_Quant, QStringLiteral("Quantidade"), q) ||
        !LerQuantidade(edtDescarte, QStringLiteral("Descarte"), d))
        return;
    memItem.checkBrowseMode();
    std::vector<TComponenteDesmembramento> c;
    for (memItem.first(); !memItem.eof(); memItem.next()) {
        TComponenteDesmembramento x;
        x.Percentual = memItem.field("Percentual").asCurrency();
        x.Custo = memItem.field("Custo").asCurrency();
        x.Venda = memItem.field("Venda").asCurrency();
        c.push_back(x);
    }
    // The components are completed in place and the return value holds the run's totals. The
    // principal cost and taxes come from the last Carregar.
    FTotais = RecalcularDesmembramento(c, q, d, VCustoPrincipal, VImpostos);
    std::size_t n = 0;
    // Results are matched by position, so this pass must visit the rows in the same order as the
    // first one and no row may be added or removed in between.
    for (memItem.first(); !memItem.eof(); memItem.next(), ++n) {
        memItem.edit();
        memItem.field("Quantidade").setAsFloat(c[n].Quantidade);
        memItem.field("CustoTotal").setAsCurrency(c[n].CustoTotal);
        memItem.field("VendaTotal").setAsCurrency(c[n].VendaTotal);
        for (int k = 0; k < 8; ++k) memItem.field(kImpostos[k]).setAsCurrency(*imposto(c[n].Impostos, k));
        memItem.post();
    }
    // The first row becomes current, so a later item quantity or deletion applies to it until
    // another row is clicked.
    memItem.first();
    MostrarTotais();
}

// The row's own unit cost and price make its new totals; the run's totals move by the difference.
void TfrmExecutarDesmembramento::edtItemQuantidadeExit()
{
    if (!memItem.active() || memItem.isEmpty()) return;
    double q = 0;
    if (!LerQuantidade(edtItemQuantidade, QStringLiteral("Quantidade"), q)) return;
    memItem.edit();
    // The old totals must be read before they are overwritten, because only the difference goes
    // into FTotais. With a unit cost of 2.50 and a quantity going from 4 to 6, the row's cost goes
    // from 10.00 to 15.00 and the run's cost rises by 5.00.
    const Currency custoAntes = memItem.field("CustoTotal").asCurrency(), vendaAntes = memItem.field("VendaTotal").asCurrency();
    const Currency quant = Currency::fromDouble(q);
    memItem.field("Quantidade").setAsFloat(q);
    memItem.field("CustoTotal").setAsCurrency(memItem.field("Custo").asCurrency() * quant);
    memItem.field("VendaTotal").setAsCurrency(memItem.field("Venda").asCurrency() * quant);
    FTotais.Custo += memItem.field("CustoTotal").asCurrency() - custoAntes;
    FTotais.Venda += memItem.field("VendaTotal").asCurrency() - vendaAntes;
    memItem.post();
    MostrarTotais();
}

void TfrmExecutarDesmembramento::btnExecutarClick()
{
    // The cost updates and messages below can take time, and a second click must not start the run
    // again.
    if (FExecutando) return;
    FExecutando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FExecutando};
    double q = 0;
    if (!LerQuantidade(edtProdutoP_Quant, QStringLiteral("Quantidade"), q)) return;
    if (q <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Quantidade do produto deve ser preenchida");
        return;
    }
    memItem.checkBrowseMode();
    std::vector<std::string> falhas;
    // Records the new unit cost and retained taxes of each component that has a product and a
    // quantity. Failures are collected so that one bad product does not stop the others and the
    // user gets a single question at the end. Costs written by then stay written if the user
    // answers no.
    for (memItem.first(); !memItem.eof(); memItem.next()) {
        const std::int64_t ref = memItem.field("Produto_Ref").asInteger();
        if (ref <= 0) continue;
        TComponenteDesmembramento c;
        c.Quantidade = memItem.field("Quantidade").asFloat();
        c.CustoTotal = memItem.field("CustoTotal").asCurrency();
        const auto unitario = CustoUnitarioComponente(c);
        if (!unitario) continue;   // no quantity: no unit cost to record
        // Created on the first row that needs it and kept for the following ones.
        if (!DmProduto) DmProduto = std::make_unique<TDmProduto>();
        TClassProduto p;
        p.Referencia = static_cast<std::int32_t>(ref);
        p.Custo = *unitario;
        TImpostosRetidos i;
        for (int k = 0; k < 8; ++k) *imposto(i, k) = memItem.field(kImpostos[k]).asCurrency();
        p.BC_ST_Ret = i.BC_ST_Ret;
        p.ICMS_ST_Ret = i.ICMS_ST_Ret;
        p.ICMS_Substituto = i.ICMS_Substituto;
        p.Aliq_ST_Ret = i.Aliq_ST_Ret;
        p.BC_FCP_ST_Ret = i.BC_FCP_ST_Ret;
        p.Aliq_FCP_ST_Ret = i.Aliq_FCP_ST_Ret;
        p.FCP_ST_Ret = i.FCP_ST_Ret;
        p.ICMS_Efetivo = i.ICMS_Efetivo;
        bool ok = false;
        try {
            ok = DmProduto->AlterarCusto(p);
        } catch (const std::exception&) {
            // An exception counts like a refused update: the product joins the list and the loop
            // goes on.
            ok = false;
        }
        if (!ok) falhas.push_back(std::to_string(ref) + " " + memItem.field("Produto_Desc").asString());
    }
    memItem.first();
    if (!ContinuarSemCusto(falhas)) return;
    // Set just before closing, since Abrir returns this value once the window is hidden.
    Executar = true;
    close();
}

// Reads the widgets and memItem, so it must be called while the screen object still exists; a
// closed window is enough. Quantities that leave stock are positive and those that enter are
// negative. Breaking 10 units into 6 and 4 gives lines of 10, -6 and -4.
TResultadoExecucaoProducao TfrmExecutarDesmembramento::Resultado()
{
    TResultadoExecucaoProducao r;
    r.Descricao = edtDescricaoRun->text().toStdString();
    r.Produto_Ref = qv::parseInt32(edtProdutoP_Ref->text().toStdString()).value_or(0);
    r.Produto_Desc = edtProdutoP_Desc->text().toStdString();
    r.Quantidade = static_cast<double>(qv::parseNumber(edtProdutoP_Quant->text().toStdString()).value_or(0));
    // The principal product comes first, with its own cost, a zero price and empty taxes. The
    // values are positional, so they depend on the order of the fields in TLinhaExecucaoProducao.
    r.Linhas.push_back({r.Produto_Ref, r.Produto_Desc, r.Quantidade, VCustoPrincipal, Currency(), {}, {}, {}, {}, {}, {}, {}, {}});
    for (memItem.first(); !memItem.eof(); memItem.next()) {
        if (memItem.field("Produto_Ref").asInteger() <= 0) continue;
        TLinhaExecucaoProducao l;
        l.Produto_Ref = static_cast<std::int32_t>(memItem.field("Produto_Ref").asInteger());
        l.Produto_Desc = memItem.field("Produto_Desc").asString();
        l.Quantidade = -memItem.field("Quantidade").asFloat();   // enters stock
        TComponenteDesmembramento c;
        c.Quantidade = memItem.field("Quantidade").asFloat();
        c.CustoTotal = memItem.field("CustoTotal").asCurrency();
        // The unit cost follows from the run's total and quantity; a component without a quantity
        // has none and keeps the cost it was loaded with.
        l.Custo = CustoUnitarioComponente(c).value_or(memItem.field("Custo").asCurrency());
        l.Venda = memItem.field("Venda").asCurrency();
        TImpostosRetidos i;
        for (int k = 0; k < 8; ++k) *imposto(i, k) = memItem.field(kImpostos[k]).asCurrency();
        l.BC_ST_Ret = i.BC_ST_Ret;
        l.ICMS_ST_Ret = i.ICMS_ST_Ret;
        l.ICMS_Substituto = i.ICMS_Substituto;
        l.Aliq_ST_Ret = i.Aliq_ST_Ret;
        l.BC_FCP_ST_Ret = i.BC_FCP_ST_Ret;
        l.Aliq_FCP_ST_Ret = i.Aliq_FCP_ST_Ret;
        l.FCP_ST_Ret = i.FCP_ST_Ret;
        l.ICMS_Efetivo = i.ICMS_Efetivo;
        r.Linhas.push_back(l);
    }
    return r;
}

// ---- recipe ----------------------------------------------------------------------------------

TfrmExecutarReceita::TfrmExecutarReceita(QWidget* owner)
    : TfrmExecutarProducao(owner, QStringLiteral("Executar Receita"), "ReceitaItem", 83, QStringLiteral("Receita"),
                           QStringLiteral("Quant. Receitas"))
{
    setObjectName(QStringLiteral("TfrmExecutarReceita"));
    edtCodigo->setObjectName(QStringLiteral("edtReceita_Ref"));
    edtDescricaoRun->setObjectName(QStringLiteral("edtReceita_Desc"));
    // The base constructor opened the table, so it is closed to take one more column.
    // quant_original keeps the quantity as loaded, which lets Recalcular start from it each time
    // instead of scaling an already scaled value.
    memItem.close();
    memItem.addField("quant_original", qv::FieldType::Double);
    memItem.open();
    DmReceita = std::make_unique<TDmReceita>();
    DmReceitaItem = std::make_unique<TDmReceitaItem>();
    auto campo = [this](const char* nome, const QString& rotulo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        FForm->addRow(rotulo, e);
        return e;
    };
    edtRendimento = campo("edtRendimento", QStringLiteral("Rendimento"));
    edtProdutoPSerie = campo("edtProdutoPSerie", QStringLiteral("Serie/Lote"));
    edtProdutoPDataValidade = campo("edtProdutoPDataValidade", QStringLiteral("Validade"));
    edtObs = campo("edtObs", QStringLiteral("Observação"));
    // Today's date is only a starting value; Resultado reads whatever the field holds at the end.
    edtProdutoPDataValidade->setText(QString::fromStdString(qv::formatDateTime("dd/mm/yyyy", qv::today())));
    edtRendimento->installEventFilter(this);
    // The comanda import panel.
    rtgComanda = new QWidget(this);
    rtgComanda->setObjectName(QStringLiteral("rtgComanda"));
    auto* hc = new QHBoxLayout(rtgComanda);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(new QLabel(QStringLiteral("Numero da Comanda"), rtgComanda));
    edtNumeroComanda = new QLineEdit(rtgComanda);
    edtNumeroComanda->setObjectName(QStringLiteral("edtNumeroComanda"));
    // At most nine digits, so the largest entry, 999999999, still fits a 32-bit integer.
    edtNumeroComanda->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtNumeroComanda));
    hc->addWidget(edtNumeroComanda);
    btnImportar = CriarBotaoLinha(this, rtgComanda, hc, "btnImportar", QStringLiteral("Importar"), [this] { ImportarComanda(); });
    btnFecharComanda = CriarBotaoLinha(this, rtgComanda, hc, "btnFecharComanda", QStringLiteral("Fechar"), [this] { rtgComanda->hide(); });
    hc->addStretch();
    FForm->addRow(rtgComanda);
    rtgComanda->hide();
    edtNumeroComanda->installEventFilter(this);
    auto* linha = new QWidget(this);
    auto* hl = new QHBoxLayout(linha);
    hl->setContentsMargins(0, 0, 0, 0);
    // The import panel starts hidden; this button shows it and puts the cursor in the number
    // field.
    btnImportarComanda = CriarBotaoLinha(this, linha, hl, "btnImportarComanda", QStringLiteral("Importar Comanda"), [this] {
        rtgComanda->show();
        edtNumeroComanda->setFocus();
    });
    AjustarBotaoComando(btnImportarComanda.rtg, true, 160);
    hl->addStretch();
    FForm->addRow(linha);
}

TfrmExecutarReceita::~TfrmExecutarReceita() { bdsPadrao->SetDataSet(nullptr); }

// Adds the yield and comanda fields to the base filter. Enter imports and Escape only hides the
// panel, both on key release. The call to the base at the end is needed, as it handles the code
// and quantity fields.
bool TfrmExecutarReceita::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtRendimento && e->type() == QEvent::FocusOut) TfrmPadrao::Executar(nullptr, [this] { Recalcular(); });
    if (o == edtNumeroComanda && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) TfrmPadrao::Executar(nullptr, [this] { ImportarComanda(); });
        if (key == Qt::Key_Escape) rtgComanda->hide();
    }
    return TfrmExecutarProducao::eventFilter(o, e);
}

void TfrmExecutarReceita::Carregar(bool Mostrar)
{
    if (FCarregando) return;
    const std::string codigo = edtCodigo->text().trimmed().toStdString();
    if (!Mostrar && codigo.empty()) return;
    FCarregando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FCarregando};
    // The rows will come from a recipe from here on, so the link to an imported comanda is
    // dropped.
    Comanda_Ref = 0;
    memItem.close();
    memItem.open();
    nlohmann::json r;
    // As in the break-down, the list is already empty at this point; a code that is not found is
    // cleared, while leaving the picker without a choice keeps the text.
    if (!SelecionarLinhaTabela("Receita", "Receita", this, "referencia", Mostrar ? "" : codigo, r)) {
        if (!Mostrar) edtCodigo->clear();
        return;
    }
    const std::string ref = CampoLinhaTabela(r, "referencia");
    edtCodigo->setText(QString::fromStdString(ref));
    edtDescricaoRun->setText(QString::fromStdString(CampoLinhaTabela(r, "Descricao")));
    edtProdutoP_Ref->setText(QString::fromStdString(CampoLinhaTabela(r, "Produto_Ref")));
    edtProdutoP_Desc->setText(QString::fromStdString(CampoLinhaTabela(r, "Produto_Desc")));
    edtProdutoP_Quant->setText(QStringLiteral("1"));
    const std::string rend = CampoLinhaTabela(r, "Rendimento");
    // Kept as text in the same format the field shows; an empty yield counts as 0. Recalcular
    // parses it back as the yield that the loaded quantities belong to.
    RendimentoOriginal = qv::formatGeneral(rend.empty() ? 0.0 : std::stod(rend));
    edtRendimento->setText(QString::fromStdString(RendimentoOriginal));
    ValorVenda = moedaTexto(CampoLinhaTabela(r, "Venda"));
    edtObs->setText(QString::fromStdString(CampoLinhaTabela(r, "Obs")));
    DmReceitaItem->Buscar("codreceita=" + ref);
    qv::MemTable& itens = DmReceitaItem->Tabela();
    if (itens.state() == qv::MemTable::State::Insert) itens.cancel();
    for (itens.first(); !itens.eof(); itens.next()) {
        if (itens.field("Produto_Ref").asInteger() <= 0) continue;
        memItem.append();
        memItem.field("Referencia").setAsInteger(itens.field("referencia").asInteger());
        memItem.field("Receita_Ref").setAsInteger(itens.field("Receita_Ref").asInteger());
        memItem.field("Produto_Ref").setAsInteger(itens.field("Produto_Ref").asInteger());
        memItem.field("Produto_Desc").setAsString(itens.field("Produto_Desc").asString());
        memItem.field("Quantidade").setAsFloat(itens.field("Quantidade").asFloat());
        // Both columns start equal; only Quantidade changes when the recipe is recalculated.
        memItem.field("quant_original").setAsFloat(itens.field("Quantidade").asFloat());
        memItem.field("Custo").setAsCurrency(Currency::fromDouble(itens.field("Custo").asFloat()));
        memItem.post();
    }
    memItem.first();
    Recalcular();
    edtProdutoP_Quant->setFocus();
}

// Uses the same two passes and the same guard as the break-down, but starts from quant_original,
// so repeated calls do not add up. Item quantities typed by hand are replaced whenever the
// original yield is positive.
void TfrmExecutarReceita::Recalcular()
{
    if (FRecalculando || !memItem.active()) return;
    FRecalculando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FRecalculando};
    double n = 0, rendimento = 0;
    if (!LerQuantidade(edtProdutoP_Quant, QStringLiteral("Quant. Receitas"), n) ||
        !LerQuantidade(edtRendimento, QStringLiteral("Rendimento"), rendimento))
        return;
    const double original = static_cast<double>(qv::parseNumber(RendimentoOriginal).value_or(0));
    memItem.checkBrowseMode();
    std::vector<TIngredienteReceita> ing;
    for (memItem.first(); !memItem.eof(); memItem.next())
        ing.push_back({memItem.field("quant_original").asFloat(), 0, memItem.field("Custo").asCurrency(), {}});
    // RecalcularReceita may change the yield it receives. The field is rewritten only when that
    // happened, which leaves the user's own text alone otherwise.
    const double antes = rendimento;
    FTotais = RecalcularReceita(ing, n, original, rendimento, ValorVenda);
    if (rendimento != antes) edtRendimento->setText(QString::fromStdString(qv::formatGeneral(rendimento)));
    // Without a positive original yield the rows keep the quantities they have, and only the
    // totals are refreshed.
    if (original > 0) {
        std::size_t k = 0;
        for (memItem.first(); !memItem.eof(); memItem.next(), ++k) {
            memItem.edit();
            memItem.field("Quantidade").setAsFloat(ing[k].Quantidade);
            memItem.field("CustoTotal").setAsCurrency(ing[k].CustoTotal);
            memItem.post();
        }
    }
    memItem.first();
    MostrarTotais();
}

// The cost moves by the difference of this row, as in the break-down. The sale value does not
// depend on the ingredients: it is the yield times the price of the made product, so a yield of 10
// at 3.50 gives 35.00.
void TfrmExecutarReceita::edtItemQuantidadeExit()
{
    if (!memItem.active() || memItem.isEmpty()) return;
    double q = 0, rendimento = 0;
    if (!LerQuantidade(edtItemQuantidade, QStringLiteral("Quantidade"), q) ||
        !LerQuantidade(edtRendimento, QStringLiteral("Rendimento"), rendimento))
        return;
    memItem.edit();
    const Currency antes = memItem.field("CustoTotal").asCurrency();
    memItem.field("Quantidade").setAsFloat(q);
    memItem.field("CustoTotal").setAsCurrency(memItem.field("Custo").asCurrency() * Currency::fromDouble(q));
    FTotais.Custo += memItem.field("CustoTotal").asCurrency() - antes;
    memItem.post();
    FTotais.Venda = Currency::fromDouble(rendimento) * ValorVenda;
    MostrarTotais();
}

// Replaces the ingredient list with the items of an open comanda. The current list is dropped only
// if the search returned rows, so an unknown number leaves it untouched.
void TfrmExecutarReceita::ImportarComanda()
{
    const auto numero = qv::parseInt32(edtNumeroComanda->text().trimmed().toStdString());
    if (!numero) {
        TExibirMensagem::Exibir(this, "Alerta#Comanda não encontrada.");
        return;
    }
    if (!DmComanda) DmComanda = std::make_unique<TDmComanda>();
    try {
        DmComanda->Buscar("status=1&numero_comanda=" + std::to_string(*numero));
    } catch (const std::exception&) {
        return;   // the read has said why
    }
    qv::MemTable& c = DmComanda->Tabela();
    if (c.state() == qv::MemTable::State::Insert) c.cancel();
    bool importou = false;
    if (!c.isEmpty()) {
        memItem.close();
        memItem.open();
        // Imported rows have no recipe item behind them, so they are numbered 1, 2, 3 within this
        // run.
        std::int64_t proximo = 0;
        for (c.first(); !c.eof(); c.next()) {
            const double q = c.field("Quantidade").asFloat();
            const std::int64_t produto = c.field("Produto_Ref").asInteger();
            // Rows without a product or with a quantity of zero or less are ignored; if no row is
            // left, the closing message says the comanda was not found.
            if (q <= 0 || produto <= 0) continue;
            // A product that appears twice becomes one row: quantities 2 and 3 give 5.
            // quant_original grows by the same amount so that a later recalculation starts from
            // the merged figure. The cost stays that of the first row.
            if (memItem.locate("Produto_Ref", qv::Value::integer(produto))) {
                memItem.edit();
                memItem.field("Quantidade").setAsFloat(memItem.field("Quantidade").asFloat() + q);
                memItem.field("quant_original").setAsFloat(memItem.field("quant_original").asFloat() + q);
            } else {
                memItem.append();
                memItem.field("Referencia").setAsInteger(++proximo);
                memItem.field("Receita_Ref").setAsInteger(0);
                memItem.field("Produto_Ref").setAsInteger(produto);
                memItem.field("Produto_Desc").setAsString(c.field("Descricao_Item").asString());
                memItem.field("Quantidade").setAsFloat(q);
                memItem.field("quant_original").setAsFloat(q);
                memItem.field("Custo").setAsCurrency(c.field("Custo").asCurrency());
            }
            memItem.post();
            Comanda_Ref = static_cast<std::int32_t>(c.field("Numero_Comanda").asInteger());
            importou = true;
        }
        edtNumeroComanda->clear();
    }
    // Runs even when nothing was imported, so the totals always match the rows now in the list.
    Recalcular();
    rtgComanda->hide();
    if (!importou) TExibirMensagem::Exibir(this, "Alerta#Comanda não encontrada.");
}

void TfrmExecutarReceita::btnExecutarClick()
{
    if (FExecutando) return;
    FExecutando = true;
    struct Fim { bool& f; ~Fim() { f = false; } } fim{FExecutando};
    double n = 0, rendimento = 0;
    if (!LerQuantidade(edtProdutoP_Quant, QStringLiteral("Quant. Receitas"), n) ||
        !LerQuantidade(edtRendimento, QStringLiteral("Rendimento"), rendimento))
        return;
    if (n <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Quantidade do produto deve ser preenchida");
        return;
    }
    std::vector<std::string> falhas;
    // With no cost there is nothing to record, and the run goes on without needing a yield.
    if (FTotais.Custo > Currency()) {
        // The result is the cost per unit made, in hundredths: 25.00 spread over a yield of 10
        // gives 250. It is empty when no unit cost can be worked out, and the user is then asked
        // for the yield.
        const auto centesimos = CustoReceitaCentesimos(FTotais.Custo, rendimento);
        if (!centesimos) {
            TExibirMensagem::Exibir(this, "Alerta#Preencha o rendimento para calcular o custo do produto.");
            return;
        }
        const auto produto = qv::parseInt32(edtProdutoP_Ref->text().toStdString()).value_or(0);
        // A run without a product reference skips the update; a refused update goes to
        // ContinuarSemCusto, where the user can still proceed.
        if (produto > 0 && !DmReceita->AtualizarCusto(produto, *centesimos))
            falhas.push_back(std::to_string(produto) + " " + edtProdutoP_Desc->text().toStdString());
    }
    if (!ContinuarSemCusto(falhas)) return;
    Executar = true;
    close();
}

TResultadoExecucaoProducao TfrmExecutarReceita::Resultado()
{
    TResultadoExecucaoProducao r;
    r.Descricao = edtDescricaoRun->text().toStdString();
    r.Produto_Ref = qv::parseInt32(edtProdutoP_Ref->text().toStdString()).value_or(0);
    r.Produto_Desc = edtProdutoP_Desc->text().toStdString();
    // The quantity made is the yield, not the number of recipes typed in edtProdutoP_Quant.
    r.Quantidade = static_cast<double>(qv::parseNumber(edtRendimento->text().toStdString()).value_or(0));
    r.Serie = qv::trim(edtProdutoPSerie->text().toStdString());
    // A text that is no date gives 0 instead of an error.
    r.DataValidade = qv::parseDateBR(edtProdutoPDataValidade->text().toStdString()).value_or(0);
    r.Obs = edtObs->text().toStdString();
    r.Comanda_Ref = Comanda_Ref;
    TLinhaExecucaoProducao p;
    p.Produto_Ref = r.Produto_Ref;
    p.Produto_Desc = r.Produto_Desc;
    p.Quantidade = -r.Quantidade;   // the made product enters stock
    // Converts hundredths to the raw unit of Currency, which counts ten-thousandths: 250 becomes
    // 25000, that is 2.50. Without a unit cost the field keeps its default.
    if (auto c = CustoReceitaCentesimos(FTotais.Custo, r.Quantidade)) p.Custo = Currency::fromRaw(*c * 100);
    p.Venda = ValorVenda;
    r.Linhas.push_back(p);
    // The signs are the reverse of a break-down: ingredients leave stock with positive quantities
    // and the made product above enters with a negative one. A yield of 10 from 3 units of one
    // ingredient gives lines of -10 and 3.
    for (memItem.first(); !memItem.eof(); memItem.next()) {
        if (memItem.field("Produto_Ref").asInteger() <= 0) continue;
        TLinhaExecucaoProducao l;
        l.Produto_Ref = static_cast<std::int32_t>(memItem.field("Produto_Ref").asInteger());
        l.Produto_Desc = memItem.field("Produto_Desc").asString();
        l.Quantidade = memItem.field("Quantidade").asFloat();   // leaves stock
        l.Custo = memItem.field("Custo").asCurrency();
        r.Linhas.push_back(l);
    }
    return r;
}

// ---- the record screen's access -------------------------------------------------------------

namespace {

// Each call builds its screen on the stack, waits in Abrir and copies the result before the screen
// is destroyed. On a cancel it returns false and leaves the caller's Resultado untouched.
class TExecucaoProducaoTelas : public IExecucaoProducao {
public:
    bool ExecutarDesmembramento(QWidget* Dono, TResultadoExecucaoProducao& Resultado) override
    {
        TfrmExecutarDesmembramento tela(Dono);
        if (!tela.Abrir()) return false;
        Resultado = tela.Resultado();
        return true;
    }
    bool ExecutarReceita(QWidget* Dono, TResultadoExecucaoProducao& Resultado) override
    {
        TfrmExecutarReceita tela(Dono);
        if (!tela.Abrir()) return false;
        Resultado = tela.Resultado();
        return true;
    }
};

} // namespace

// Hands over the implementation as a shared object, so callers need only the IExecucaoProducao
// interface and not these screen classes.
void InstalarExecucaoProducao() { DefinirExecucaoProducao(std::make_shared<TExecucaoProducaoTelas>()); }

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Desmembramento");
// Only the call matters; the constant exists so that it runs during static initialisation. The
// name must equal the one Carregar passes to SelecionarLinhaTabela.
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("Receita");
} // namespace
