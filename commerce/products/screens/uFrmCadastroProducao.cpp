/*
 * Edits a head product together with its list of item products, leaving the reading, deleting and
 * saving of items to the descendants. The descendant constructs the screen and then calls
 * ConfigurarTabelas, which needs its Itens(). After that, one current row of the items table backs
 * the item inputs: clicking the grid moves it, and leaving an input writes into it. Much of the
 * code therefore looks at the table's state first, to tell a blank row still waiting for a product
 * from one that already has its own. Changes to items end in ItensAlterados, where a descendant
 * can refresh what depends on them.
 */
#include "uFrmCadastroProducao.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "datetime.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uExibirMensagem.h"
#include "uSeletorTabela.h"

namespace {

QLineEdit* campoCodigo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // An empty text also matches, so a code can be erased; CarregarProdutoItem treats that case
    // apart.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMinimumWidth(90);
    return e;
}

} // namespace

// The prefix and the amount's field name go into the object names of the item inputs, so two
// descendants share the layout under different names. FPrefixo is used again in VincularCampos,
// and FCampoValor is the field CopiarValorItem writes.
TfrmCadastroProducao::TfrmCadastroProducao(QWidget* owner, TModoCriacao modo, const char* prefixo,
                                           const char* campoValor, const QString& rotuloValor)
    : TfrmGridPadrao(owner, modo), FPrefixo(prefixo), FCampoValor(campoValor)
{
    const QString p = QString::fromLatin1(prefixo);
    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    cbxStatus = CriarCombo(aba, form, "cbxStatus", QStringLiteral("Status"), {"Ativo", "Inativo"});
    edtDataCadastro = CriarCampo(aba, form, "edtDataCadastro", QStringLiteral("Data Cadastro"), true);
    edtDescricao = CriarCampo(aba, form, "edtDescricao", QStringLiteral("Descrição *"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));

    auto* linhaProduto = new QWidget(aba);
    auto* hp = new QHBoxLayout(linhaProduto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtProduto_Ref = campoCodigo(linhaProduto, QStringLiteral("edtProduto_Ref"));
    SetTag(edtProduto_Ref, 1);
    SetHint(edtProduto_Ref, QStringLiteral("Produto"));
    hp->addWidget(edtProduto_Ref);
    btnProduto = CriarBotaoLinha(this, linhaProduto, hp, "btnProduto", QStringLiteral("..."), [this] { CarregarProdutoCabeca(true); });
    AjustarBotaoComando(btnProduto.rtg, true, 32);
    edtProduto_Desc = new QLineEdit(linhaProduto);
    edtProduto_Desc->setObjectName(QStringLiteral("edtProduto_Desc"));
    edtProduto_Desc->setReadOnly(true);
    hp->addWidget(edtProduto_Desc, 1);
    form->addRow(QStringLiteral("Produto *"), linhaProduto);
    // The descendant's own head inputs go here (FormLayout rows added after construction).

    auto* linhaItem = new QWidget(aba);
    auto* hi = new QHBoxLayout(linhaItem);
    hi->setContentsMargins(0, 0, 0, 0);
    edtItemProduto_Ref = campoCodigo(linhaItem, QStringLiteral("edt") + p + QStringLiteral("Produto_Ref"));
    hi->addWidget(edtItemProduto_Ref);
    btnItemProduto = CriarBotaoLinha(this, linhaItem, hi, "btnItemProduto", QStringLiteral("..."), [this] { CarregarProdutoItem(true); });
    AjustarBotaoComando(btnItemProduto.rtg, true, 32);
    edtItemProduto_Desc = new QLineEdit(linhaItem);
    edtItemProduto_Desc->setObjectName(QStringLiteral("edt") + p + QStringLiteral("Produto_Desc"));
    edtItemProduto_Desc->setReadOnly(true);
    hi->addWidget(edtItemProduto_Desc, 1);
    edtItemValor = new QLineEdit(linhaItem);
    edtItemValor->setObjectName(QStringLiteral("edt") + p + QString::fromLatin1(campoValor));
    edtItemValor->setMinimumWidth(90);
    edtItemValor->setPlaceholderText(rotuloValor);
    hi->addWidget(edtItemValor);
    form->addRow(QStringLiteral("Item"), linhaItem);
    lvwItens = new QTableView(aba);
    lvwItens->setObjectName(QStringLiteral("lvw") + p);
    lvwItens->setMinimumHeight(150);
    lvwItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    form->addRow(lvwItens);
    auto* botoes = new QWidget(aba);
    auto* hb = new QHBoxLayout(botoes);
    hb->setContentsMargins(0, 0, 0, 0);
    btnInserirItem = CriarBotaoLinha(this, botoes, hb, "btnInserirItem", QStringLiteral("Inserir"), [this] { btnInserirItemClick(); });
    btnExcluirItem = CriarBotaoLinha(this, botoes, hb, "btnExcluirItem", QStringLiteral("Excluir"), [this] { btnExcluirItemClick(); });
    hb->addStretch();
    form->addRow(botoes);
    // Only these three inputs are watched; eventFilter compares against their pointers to decide
    // what to load or copy.
    for (QWidget* w : {static_cast<QWidget*>(edtProduto_Ref), static_cast<QWidget*>(edtItemProduto_Ref),
                       static_cast<QWidget*>(edtItemValor)})
        w->installEventFilter(this);
    connect(lvwItens, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (qv::MemTable* t = Itens(); t && t->active() && i.isValid()) {
            // The pending edit is closed before the cursor moves to the clicked row. Grid rows
            // count from 0 and moveTo from 1, so a click on the first line goes to record 1.
            t->checkBrowseMode();
            t->moveTo(i.row() + 1);
        }
    });
}

// Kept apart from the constructor because Itens() is pure virtual and cannot be called while the
// base is being built. It also stores the two table numbers that VincularCampos uses, so it has to
// run before the fields are bound.
void TfrmCadastroProducao::ConfigurarTabelas(TDmBase* dm, std::int32_t tabela, std::int32_t tabelaItem, const char* nome)
{
    FTabela = tabela;
    FTabelaItem = tabelaItem;
    const std::string n(nome);
    Configurar(dm, tabela, 1, n + "/excluido=false&", n, true, true, true, tbcDados, true);
    AtivarPaginacao(50);
    bdsPadraoB->SetDataSet(Itens());
    definirGridPadraoTGrid(tabelaItem, lvwItens, bdsPadraoB);
    CarregarFiltros(n, false, false);
}

void TfrmCadastroProducao::VincularCampos()
{
    VincularCamposEdicao(FTabela, "", bdsPadrao);
    // The head is bound with an empty prefix and the items with FPrefixo, which keeps the two sets
    // of inputs on one form apart.
    VincularCamposEdicao(FTabelaItem, FPrefixo, bdsPadraoB);
}

void TfrmCadastroProducao::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    qv::MemTable* t = DataSet();
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
    }
    // A new head has no reference yet, so the items are read for head 0.
    LerItens(inserindo ? 0 : t->field("referencia").asInteger());
    qv::MemTable* i = Itens();
    if (!i->active()) i->open();
    bdsPadraoB->SetDataSet(i);
    // The first item row in edit state: on an empty list, a first blank row the inputs fill.
    if (i->isEmpty()) i->append();
    else {
        // On a list with items the first one becomes current and editable, so the item inputs have
        // a row behind them at once.
        i->first();
        i->edit();
    }
    // Only a blank status is filled in, so a stored row keeps the one it has.
    if (i->field("Status").asString().empty()) i->field("Status").setAsString("Ativo");
    ItensAlterados();
}

void TfrmCadastroProducao::ConfigurarCamposVisualizacao(bool Visualizar)
{
    btnInserirItem.rtg->setEnabled(!Visualizar);
    btnExcluirItem.rtg->setEnabled(!Visualizar);
    edtItemProduto_Ref->setEnabled(!Visualizar);
    edtItemValor->setEnabled(!Visualizar);
    btnItemProduto.rtg->setEnabled(!Visualizar);
}

bool TfrmCadastroProducao::eventFilter(QObject* o, QEvent* e)
{
    // While merely viewing, losing focus must not look up products or write to the tables.
    const bool editando = isEmInsersao || isEmEdicao;
    if (e->type() == QEvent::FocusOut && editando) {
        // False resolves the typed code without asking for the picker, unlike the "..." buttons,
        // which pass true.
        if (o == edtProduto_Ref) Executar(nullptr, [this] { CarregarProdutoCabeca(false); });
        if (o == edtItemProduto_Ref) Executar(nullptr, [this] { CarregarProdutoItem(false); });
        if (o == edtItemValor) Executar(nullptr, [this] { CopiarValorItem(); });
    }
    if (e->type() == QEvent::KeyPress && editando && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) {
        // Tab stores the amount before the focus moves on; a FocusOut that follows copies the same
        // text again.
        if (o == edtItemValor) Executar(nullptr, [this] { CopiarValorItem(); });
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmCadastroProducao::CarregarProdutoCabeca(bool Mostrar)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    nlohmann::json p;
    if (ProdutoDaLinha(this, *t, edtProduto_Ref->text(), Mostrar, "Produto_Desc", p)) ProdutoCabecaEncontrado(p);
}

// Finds a product by picker or typed code, then decides which row receives it. Say products 10 and
// 20 are listed and a blank row is being inserted: choosing 20 cancels the blank row and moves to
// record 2, while choosing 30 fills the blank row.
void TfrmCadastroProducao::CarregarProdutoItem(bool Mostrar)
{
    qv::MemTable* i = Itens();
    if (!i->active()) i->open();
    const std::string digitado = edtItemProduto_Ref->text().trimmed().toStdString();
    nlohmann::json p;
    bool achou = false;
    if (Mostrar) {
        // While the picker is open the flag makes btnInserirItemClick return at once, so a second
        // insertion cannot start on top of this one.
        FPickerAberto = true;
        btnInserirItem.rtg->setEnabled(false);
        achou = SelecionarProdutoItem(this, "", true, p);
        FPickerAberto = false;
        btnInserirItem.rtg->setEnabled(true);
        // Closing the picker without a choice leaves the current row as it was.
        if (!achou) return;
    } else {
        achou = SelecionarProdutoItem(this, digitado, false, p);
    }
    if (!achou) {
        if (digitado.empty()) return;
        // An empty list in browse state has no row whose product could be cleared.
        if (i->isEmpty() && i->state() == qv::MemTable::State::Browse) return;
        i->edit();
        // A typed code that is not found removes the product from the row, so the row does not
        // keep the previous one beside a wrong code.
        i->field("Produto_Ref").clear();
        i->field("Produto_Desc").setAsString("");
        return;
    }
    const std::int64_t ref = std::stoll(CampoLinhaTabela(p, "referencia"));
    // A product already listed is continued on its own row.
    bool naLista = false;
    // The search is skipped when the row being inserted already holds this product; otherwise
    // stored rows are compared without moving the cursor, which leaves a pending row untouched
    // until a match is found.
    if (i->state() != qv::MemTable::State::Insert || i->field("Produto_Ref").asInteger() != ref) {
        const int col = i->fieldIndex("Produto_Ref");
        for (int r = 1; r <= i->recordCount(); ++r)
            if (i->storedValue(i->storedRowOf(r), col).asInteger() == ref) {
                // A blank inserted row is dropped, since closing it normally could leave an item
                // without a product; other pending work is closed before the move.
                if (i->state() == qv::MemTable::State::Insert && i->field("Produto_Ref").asInteger() <= 0) i->cancel();
                else i->checkBrowseMode();
                i->moveTo(r);
                naLista = true;
                break;
            }
    }
    // For a product not yet listed, a row already being edited or inserted takes it. In browse
    // state a row without a product is reused, and only a row that has one leads to a new row.
    if (!naLista) {
        const bool editando = i->state() == qv::MemTable::State::Insert || i->state() == qv::MemTable::State::Edit;
        if (!editando) {
            if (i->isEmpty() || i->field("Produto_Ref").asInteger() <= 0) i->edit();
            else i->append();
        }
    }
    i->edit();
    // Applies to a listed product too, so picking an inactive item again makes it active.
    i->field("Status").setAsString("Ativo");
    i->field("Produto_Ref").setAsInteger(ref);
    i->field("Produto_Desc").setAsString(CampoLinhaTabela(p, "Descricao"));
    if (Mostrar) edtItemValor->setFocus();
    ItensAlterados();
}

// Returns true when there is no row to write to, so callers see false only for text that is not a
// number, with the focus put back on the input.
bool TfrmCadastroProducao::CopiarValorItem()
{
    qv::MemTable* i = Itens();
    if (!i->active() || (i->isEmpty() && i->state() == qv::MemTable::State::Browse)) return true;
    double v = 0;
    if (!LerNumeroDigitado(this, edtItemValor->text(), QString::fromStdString(FCampoValor), v)) {
        edtItemValor->setFocus();
        return false;
    }
    i->edit();
    // The descendant's field decides the type: a Money field is set as Currency, others as
    // floating point.
    if (i->field(FCampoValor).def().type == qv::FieldType::Money) i->field(FCampoValor).setAsCurrency(Currency::fromDouble(v));
    else i->field(FCampoValor).setAsFloat(v);
    ItensAlterados();
    return true;
}

void TfrmCadastroProducao::btnInserirItemClick()
{
    if (FPickerAberto) return;
    qv::MemTable* i = Itens();
    if (!i->active()) i->open();
    if (i->state() == qv::MemTable::State::Insert && i->field("Produto_Ref").asInteger() <= 0) {
        // the blank row waiting for a product takes the chosen one
    } else {
        // Work on the current row is closed first, then a fresh row is opened for the picker to
        // fill.
        i->checkBrowseMode();
        i->append();
        i->field("Status").setAsString("Ativo");
    }
    CarregarProdutoItem(true);
    qv::MemTable* j = Itens();
    // If the picker was cancelled the new row still has no product and is dropped. With
    // recordCount() at 0 it stays, so the inputs keep a row to fill.
    if (j->state() == qv::MemTable::State::Insert && j->field("Produto_Ref").asInteger() <= 0 && j->recordCount() > 0) j->cancel();
}

void TfrmCadastroProducao::btnExcluirItemClick()
{
    qv::MemTable* i = Itens();
    if (!i->active() || (i->isEmpty() && i->state() == qv::MemTable::State::Browse)) return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir este registro?") != mrSim) return;
    // A reference above 0 marks an item already stored; the server must delete it first, and if
    // that fails the row stays in the list. An item not yet saved is removed from memory only.
    const std::int64_t ref = i->field("referencia").asInteger();
    if (ref > 0 && !ExcluirItemServidor(ref)) return;
    i->remove();
    ItensAlterados();
}
