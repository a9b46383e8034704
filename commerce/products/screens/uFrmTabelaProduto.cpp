/*
 * Edits a price table and its per-product entries as two linked datasets: the table through
 * bdsPadrao, the entries through bdsPadraoB, which is bound to Itens(). The type combo decides
 * whether the multiplier, the entry controls or both are enabled. The entry edits work on the
 * current row of Itens(), so the handlers put that row in edit before they write to it. Saving
 * sends the table first, because its entries carry its reference, and then walks the entries.
 */
#include "uFrmTabelaProduto.h"

#include "uFuncoesApoioSistema.h"
#include "uValidadorValor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "text.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uSeletorTabela.h"

TfrmTabelaProduto::TfrmTabelaProduto(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmTabelaProduto"));
    setWindowTitle(QStringLiteral("Tabela Produto"));
    ApresentarTitulo(QStringLiteral("Tabela Produto"));
    // Both data modules must exist before the calls below: Configurar takes the first one, and
    // Itens() dereferences the second.
    DmTabelaProduto = std::make_unique<TDmTabelaProduto>();
    DmTabelaProduto_Item = std::make_unique<TDmTabelaProduto_Item>();

    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    cbxStatus = CriarCombo(aba, form, "cbxStatus", QStringLiteral("Status"), {"Ativo", "Inativo"});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, QStringLiteral("Status"));
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    edtDescricao = CriarCampo(aba, form, "edtDescricao", QStringLiteral("Descrição *"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    cbxTipoTabelaProduto = CriarCombo(aba, form, "cbxTipoTabelaProduto", QStringLiteral("Tipo"),
                                      {"Multiplicador", "Por Produto", "Multip + Produto"});
    SetTag(cbxTipoTabelaProduto, 1);
    SetHint(cbxTipoTabelaProduto, QStringLiteral("Tipo"));
    edtMultiplicador = CriarCampo(aba, form, "edtMultiplicador", QStringLiteral("Multiplicador"));
    edtMultiplicador->setValidator(new TValidadorValor(edtMultiplicador));

    auto* linhaProduto = new QWidget(aba);
    auto* hp = new QHBoxLayout(linhaProduto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtItemProduto_Ref = new QLineEdit(linhaProduto);
    edtItemProduto_Ref->setObjectName(QStringLiteral("edtItemProduto_Ref"));
    edtItemProduto_Ref->setMaxLength(10);
    // Accepts digits and the plus sign, or nothing at all; letters cannot be typed. The edit owns
    // the validator and deletes it.
    edtItemProduto_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), edtItemProduto_Ref));
    hp->addWidget(edtItemProduto_Ref);
    btnItemProduto = CriarBotaoLinha(this, linhaProduto, hp, "btnItemProduto", QStringLiteral("..."), [this] { CarregarProduto(true); });
    AjustarBotaoComando(btnItemProduto.rtg, true, 32);
    form->addRow(QStringLiteral("Produto"), linhaProduto);
    edtItemDescricao = CriarCampo(aba, form, "edtItemDescricao", QStringLiteral("Descrição Produto"), true);
    edtItemVenda = CriarCampo(aba, form, "edtItemVenda", QStringLiteral("Venda"));
    edtItemVenda->setValidator(new TValidadorValor(edtItemVenda));
    lvwTabelaProdutoItem = new QTableView(aba);
    lvwTabelaProdutoItem->setObjectName(QStringLiteral("lvwTabelaProdutoItem"));
    lvwTabelaProdutoItem->setMinimumHeight(160);
    form->addRow(lvwTabelaProdutoItem);
    auto* botoes = new QWidget(aba);
    auto* hb = new QHBoxLayout(botoes);
    btnInserirEnd = CriarBotaoLinha(this, botoes, hb, "btnInserirEnd", QStringLiteral("Inserir"), [this] { btnInserirEndClick(); });
    btnExcluirEnd = CriarBotaoLinha(this, botoes, hb, "btnExcluirEnd", QStringLiteral("Excluir"), [this] { btnExcluirEndClick(); });
    hb->addStretch();
    form->addRow(botoes);

    // Connected only here, after the combo has its items and every control that habilitarItens
    // touches has been created. An earlier signal would reach pointers that are not set yet.
    connect(cbxTipoTabelaProduto, &QComboBox::currentIndexChanged, this,
            [this](int) { Executar(nullptr, [this] { cbxTipoTabelaProdutoChange(); }); });
    for (QWidget* w : {static_cast<QWidget*>(edtItemProduto_Ref), static_cast<QWidget*>(edtItemVenda)}) w->installEventFilter(this);

    const TConfigG* c = GetConfig();
    // True when there is no configuration or its OrigemIntegracaoBaseEmpresa is empty. One flag
    // feeds three arguments of Configurar, so a filled origin turns all three off together.
    const bool opcoes = !(c && !c->OrigemIntegracaoBaseEmpresa.empty());
    Configurar(DmTabelaProduto.get(), TDmTabelaProduto::kTabela, 1, "TabelaProduto/excluido=false&", "TabelaProduto", opcoes,
               opcoes, opcoes, tbcDados);
    AtivarPaginacao(50);
    // The entries' source gets its dataset before the grid below is defined on that source.
    bdsPadraoB->SetDataSet(Itens());
    definirGridPadraoTGrid(TDmTabelaProduto_Item::kTabela, lvwTabelaProdutoItem, bdsPadraoB);
    CarregarFiltros("TabelaProduto", false, false);
}

TfrmTabelaProduto::~TfrmTabelaProduto()
{
    // Closing while a table is being edited cancels the edit.
    try {
        if (isEmInsersao || isEmEdicao) btnCancelarClick(nullptr);
    } catch (...) {
        // a destructor may not raise: the edit is dropped with the screen
        TFuncoesApoioSistema::GravarLogFalha("~TfrmTabelaProduto");
    }
    // The sources belong to the base class and outlive the data modules, which are destroyed right
    // after this body. Detaching them here keeps them from pointing at freed tables.
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

void TfrmTabelaProduto::VincularCampos()
{
    // The table's edits have no prefix in their names, while those of the entries carry "Item", as
    // in edtItemVenda. A new entry edit needs the same prefix to follow this pattern.
    VincularCamposEdicao(TDmTabelaProduto::kTabela, "", bdsPadrao);
    VincularCamposEdicao(TDmTabelaProduto_Item::kTabela, "Item", bdsPadraoB);
}

// The two flags are independent, so one call can open the entries, the multiplier, both or
// neither.
void TfrmTabelaProduto::habilitarItens(bool entradas, bool multiplicador)
{
    edtMultiplicador->setEnabled(multiplicador);
    for (QWidget* w : {static_cast<QWidget*>(btnInserirEnd.rtg), static_cast<QWidget*>(btnExcluirEnd.rtg),
                       static_cast<QWidget*>(btnItemProduto.rtg), static_cast<QWidget*>(edtItemProduto_Ref),
                       static_cast<QWidget*>(edtItemDescricao), static_cast<QWidget*>(edtItemVenda),
                       static_cast<QWidget*>(lvwTabelaProdutoItem)})
        w->setEnabled(entradas);
}

void TfrmTabelaProduto::cbxTipoTabelaProdutoChange()
{
    // The indexes follow the order of the texts given to the combo in the constructor;
    // AntesInserirAlterarVisualizar relies on the same order. The default covers "Multip +
    // Produto" (2) and also -1, no selection.
    switch (cbxTipoTabelaProduto->currentIndex()) {
    case 0: habilitarItens(false, true); break;
    case 1: habilitarItens(true, false); break;
    default: habilitarItens(true, true); break;
    }
}

// Prepares both datasets before the form is shown: defaults for a new table, the entries of an
// existing one, and then the type rule.
void TfrmTabelaProduto::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    qv::MemTable* t = DataSet();
    std::int64_t ref = 0;
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("TipoTabelaProduto").setAsString("Multiplicador");
    } else {
        ref = t->field("referencia").asInteger();
    }
    // For an insertion ref is still 0, so the entries asked for are those of table 0 and not those
    // of the table viewed before.
    DmTabelaProduto_Item->Buscar("tabelaprodutoref=" + std::to_string(ref));
    qv::MemTable* itens = Itens();
    if (!itens->active()) itens->open();
    bdsPadraoB->SetDataSet(itens);
    // Keeps at least one row, so the entry edits have something to work on. This blank row has no
    // product, so gravar skips it and btnInserirEndClick reuses it.
    if (itens->isEmpty()) {
        itens->append();
        itens->field("Status").setAsString("Ativo");
        itens->post();
    }
    if (inserindo) {
        itens->first();
        itens->edit();
        itens->field("Status").setAsString("Ativo");
    }
    const std::string tipo = t->field("TipoTabelaProduto").asString();
    // The signal is blocked and the rule is called by hand, so it runs exactly once, even when the
    // index does not change and Qt would send no signal. "Por Produto" gives index 1: entries
    // enabled, multiplier disabled. Any text other than the first two gives 2.
    QSignalBlocker b(cbxTipoTabelaProduto);
    cbxTipoTabelaProduto->setCurrentIndex(tipo == "Multiplicador" ? 0 : tipo == "Por Produto" ? 1 : 2);
    cbxTipoTabelaProdutoChange();
}

void TfrmTabelaProduto::ConfigurarCamposVisualizacao(bool Visualizar)
{
    // Viewing closes the entries and passes the multiplier's present state back, which leaves it
    // as it was. Otherwise the type rule decides again.
    if (Visualizar) habilitarItens(false, edtMultiplicador->isEnabled());
    else cbxTipoTabelaProdutoChange();
}

bool TfrmTabelaProduto::eventFilter(QObject* o, QEvent* e)
{
    if ((o == edtItemProduto_Ref || o == edtItemVenda) && e->type() == QEvent::FocusIn) {
        // Entering either edit puts the current entry in edit, so that what is typed has an open
        // row to go to.
        if (qv::MemTable* i = Itens(); i->active() && !i->isEmpty()) i->edit();
    }
    if (o == edtItemProduto_Ref && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            QTimer::singleShot(0, edtItemVenda, [w = QPointer<QLineEdit>(edtItemVenda)] {
                if (w) w->setFocus();
            });
    }
    if (o == edtItemProduto_Ref && e->type() == QEvent::FocusOut && (isEmInsersao || isEmEdicao))
        Executar(nullptr, [this] { CarregarProduto(false); });
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmTabelaProduto::btnInserirEndClick()
{
    qv::MemTable* i = Itens();
    if (!i->active()) i->open();
    i->last();
    // A new row is added only if the last one already has a product or there is none. With
    // Produto_Ref 15 in the last row a row is appended; with 0 that blank row is used again, so
    // blank rows do not pile up.
    if (!i->isEmpty() && i->field("Produto_Ref").asInteger() > 0) i->append();
    else if (i->isEmpty()) i->append();
    else i->edit();
    i->field("Status").setAsString("Ativo");
    CarregarProduto(true);
}

void TfrmTabelaProduto::CarregarProduto(bool Mostrar)
{
    qv::MemTable* i = Itens();
    if (!i->active()) return;
    const std::string digitado = edtItemProduto_Ref->text().toStdString();
    nlohmann::json p;
    if (!SelecionarProdutoItem(this, digitado, Mostrar, p)) {
        // A typed code that finds nothing empties the row's product, so gravar will not send it.
        // Leaving the picker without a choice changes nothing in the row.
        if (!Mostrar) {
            i->edit();
            i->field("Produto_Ref").clear();
            i->field("Descricao").setAsString("");
        }
        return;
    }
    // Converted before the row is touched: stoll throws if the text does not begin with a number,
    // and the entry then stays as it was.
    const std::int64_t ref = std::stoll(CampoLinhaTabela(p, "referencia"));
    if (i->field("Produto_Ref").asInteger() <= 0 || !Mostrar) {
        // A product already listed: continue on its entry.
        i->edit();
        // The current row may already hold the code just typed. Emptying and posting it first
        // keeps the search below from finding this row instead of an earlier entry for the same
        // product.
        i->field("Produto_Ref").clear();
        i->post();
        MoverParaInteiro(i, "Produto_Ref", ref);
    }
    // Needed again, because the post above ended the edit and the search may have moved to another
    // row.
    i->edit();
    i->field("Produto_Ref").setAsInteger(ref);
    i->field("Descricao").setAsString(CampoLinhaTabela(p, "Descricao"));
    i->field("Venda").setAsCurrency(Currency(1));
}

void TfrmTabelaProduto::btnExcluirEndClick()
{
    qv::MemTable* i = Itens();
    if (!i->active() || i->isEmpty()) return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir este registro?") != mrSim) return;
    const std::int64_t ref = i->field("referencia").asInteger();
    // Only an entry that was saved before has a reference above 0 and has to be deleted through
    // the data module. That happens at this click, not when the table is saved.
    if (ref > 0) DmTabelaProduto_Item->Excluir(std::to_string(ref));
    i->remove();
    // Restores the blank row that the entry edits need, as when the form is opened.
    if (i->isEmpty()) {
        i->append();
        i->field("Status").setAsString("Ativo");
        i->post();
    }
    i->first();
    i->edit();
}

bool TfrmTabelaProduto::gravar(bool inclusao)
{
    TClassTabelaProduto tabela;
    CarregarObjeto(tabela, TDmTabelaProduto::kTabela, bdsPadrao);
    if (!(inclusao ? DmTabelaProduto->Incluir(tabela) : DmTabelaProduto->Alterar(tabela))) return false;
    // A new table gets its reference from the insertion just made; an existing one already carries
    // it.
    const std::int32_t ref = inclusao ? DmTabelaProduto->RefRetornoIncluir : tabela.Referencia;
    qv::MemTable* i = Itens();
    // With no open entries, saving the table alone counts as success.
    if (!i->active()) return true;
    // Settles a row still in edit before the loop moves the cursor.
    i->checkBrowseMode();
    for (i->first(); !i->eof(); i->next()) {
        // An entry that prices no product is not sent.
        if (i->field("Produto_Ref").asInteger() <= 0) continue;
        TClassTabelaProdutoItem item;
        // Reads the current row through the source, so the loop's cursor decides which entry is
        // sent.
        CarregarObjeto(item, TDmTabelaProduto_Item::kTabela, bdsPadraoB);
        item.Status = "Ativo";
        item.TabelaProduto_Ref = ref;
        const bool novo = item.Referencia <= 0;
        if (!(novo ? DmTabelaProduto_Item->Incluir(item) : DmTabelaProduto_Item->Alterar(item))) return false;
        i->edit();
        // Storing the new reference marks the row as saved: a row that goes from 0 to 37 is later
        // sent with Alterar, and deleting it also reaches the data module.
        if (novo) i->field("referencia").setAsInteger(DmTabelaProduto_Item->RefRetornoIncluir);
        i->field("Status").setAsString("Ativo");
        i->post();
    }
    return true;
}

bool TfrmTabelaProduto::GravarInclusao() { return gravar(true); }
bool TfrmTabelaProduto::GravarAlteracao() { return gravar(false); }

bool TfrmTabelaProduto::ExcluirRegistro()
{
    return DmTabelaProduto->Excluir(std::to_string(DataSet()->field("referencia").asInteger()));
}

std::string TfrmTabelaProduto::RetornarFiltroTabela(const std::string& filtroServidor, const std::string&)
{
    // The server's filter name "id" is the column referencia here; other names, such as
    // "Descricao", pass unchanged.
    return filtroServidor == "id" ? "referencia" : filtroServidor;
}
