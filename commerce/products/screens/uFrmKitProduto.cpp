/*
 * Edits product kits on a grid screen with two linked tables: the kit in bdsPadrao and its items
 * in bdsPadraoB. Opening a kit loads its items; choosing a product or changing a quantity writes
 * the current item row, posts it and sums the rows again. Items stay in memory until the kit is
 * saved, when gravar sends the kit first and then each item with the kit's reference. Removing an
 * item already stored is the exception, as it goes to the server at once.
 */
#include "uFrmKitProduto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uSeletorTabela.h"

namespace {
// Formatted to a width of 12 with two decimals, then trimmed so that the field shows no padding.
QString duasCasas(Currency v) { return QString::fromStdString(TFuncoesAdicionais::xFLOAT_STR(v.toDouble(), 12, 2)).trimmed(); }
} // namespace

TfrmKitProduto::TfrmKitProduto(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmKitProduto"));
    setWindowTitle(QStringLiteral("Kit Produtos"));
    ApresentarTitulo(QStringLiteral("Kit Produtos"));
    // Both modules must exist before Configurar and Itens() are used further down, since the
    // tables belong to them.
    DmKitProduto = std::make_unique<TDmKitProduto>();
    DmKitProduto_Item = std::make_unique<TDmKitProduto_Item>();

    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    cbxStatus = CriarCombo(aba, form, "cbxStatus", QStringLiteral("Status"), {"Ativo", "Inativo"});
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    edtDescricao = CriarCampo(aba, form, "edtDescricao", QStringLiteral("Descrição *"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    edtValorTotal = CriarCampo(aba, form, "edtValorTotal", QStringLiteral("Valor Venda Kit"));
    edtTotalVendaProduto = CriarCampo(aba, form, "edtTotalVendaProduto", QStringLiteral("Total Venda Produto"), true);
    edtTotalCustoProduto = CriarCampo(aba, form, "edtTotalCustoProduto", QStringLiteral("Total Custo Produto"), true);

    auto* linhaProduto = new QWidget(aba);
    auto* hp = new QHBoxLayout(linhaProduto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtItemProduto_Ref = new QLineEdit(linhaProduto);
    edtItemProduto_Ref->setObjectName(QStringLiteral("edtItemProduto_Ref"));
    // The field takes digits and the plus sign; other characters cannot be typed.
    edtItemProduto_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), edtItemProduto_Ref));
    hp->addWidget(edtItemProduto_Ref);
    btnItemProduto = CriarBotaoLinha(this, linhaProduto, hp, "btnItemProduto", QStringLiteral("..."), [this] { CarregarProduto(true); });
    AjustarBotaoComando(btnItemProduto.rtg, true, 32);
    form->addRow(QStringLiteral("Produto"), linhaProduto);
    edtItemDescricao = CriarCampo(aba, form, "edtItemDescricao", QStringLiteral("Descrição Produto"), true);
    edtItemQuantidade = CriarCampo(aba, form, "edtItemQuantidade", QStringLiteral("Quantidade"));
    lvwKitProdutoItem = new QTableView(aba);
    lvwKitProdutoItem->setObjectName(QStringLiteral("lvwKitProdutoItem"));
    lvwKitProdutoItem->setMinimumHeight(160);
    form->addRow(lvwKitProdutoItem);
    auto* botoes = new QWidget(aba);
    auto* hb = new QHBoxLayout(botoes);
    btnInserirEnd = CriarBotaoLinha(this, botoes, hb, "btnInserirEnd", QStringLiteral("Inserir"), [this] { btnInserirEndClick(); });
    btnExcluirEnd = CriarBotaoLinha(this, botoes, hb, "btnExcluirEnd", QStringLiteral("Excluir"), [this] { btnExcluirEndClick(); });
    hb->addStretch();
    form->addRow(botoes);
    // These two fields report focus changes to eventFilter, which is where a typed code is looked
    // up and a quantity is multiplied out.
    for (QWidget* w : {static_cast<QWidget*>(edtItemProduto_Ref), static_cast<QWidget*>(edtItemQuantidade)}) w->installEventFilter(this);

    const TConfigG* c = GetConfig();
    // True when there is no configuration or when OrigemIntegracaoBaseProduto is empty. A filled
    // value turns off the three options passed to Configurar together.
    const bool opcoes = !(c && !c->OrigemIntegracaoBaseProduto.empty());
    Configurar(DmKitProduto.get(), TDmKitProduto::kTabela, 1, "KitProduto/excluido=false&", "KitProduto", opcoes, opcoes,
               opcoes, tbcDados, true);
    AtivarPaginacao(50);
    bdsPadraoB->SetDataSet(Itens());
    definirGridPadraoTGrid(TDmKitProduto_Item::kTabela, lvwKitProdutoItem, bdsPadraoB);
    CarregarFiltros("KitProduto", false, false);
}

// The data modules are members of this class and are destroyed before the base part that holds the
// two data sources. Detaching the tables here keeps those sources from pointing at freed tables.
TfrmKitProduto::~TfrmKitProduto()
{
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

// The "Item" prefix keeps the two sets of fields apart: edtDescricao belongs to the kit,
// edtItemDescricao to the item row.
void TfrmKitProduto::VincularCampos()
{
    VincularCamposEdicao(TDmKitProduto::kTabela, "", bdsPadrao);
    VincularCamposEdicao(TDmKitProduto_Item::kTabela, "Item", bdsPadraoB);
}

void TfrmKitProduto::carregarItens()
{
    qv::MemTable* t = DataSet();
    // A kit being inserted has no reference yet, so the items are searched with 0 rather than with
    // a leftover value.
    const std::int64_t ref = t && t->state() != qv::MemTable::State::Insert ? t->field("referencia").asInteger() : 0;
    DmKitProduto_Item->Buscar("kitProdutoRef=" + std::to_string(ref));
    qv::MemTable* i = Itens();
    // The search may leave the table closed; it is opened so that the grid and the item methods
    // have a table to work on.
    if (!i->active()) i->open();
    bdsPadraoB->SetDataSet(i);
    CalcularTotais();
}

// The sums are kept from the rows themselves, in exact amounts.
void TfrmKitProduto::CalcularTotais()
{
    // The sums start from zero each time, so a closed or empty table shows zero totals instead of
    // those of the last kit.
    FTotalVenda = FTotalCusto = Currency();
    qv::MemTable* i = Itens();
    if (i->active()) {
        const int venda = i->fieldIndex("VendaTotal"), custo = i->fieldIndex("CustoTotal");
        // Rows are read by position, without moving the table's cursor, so the item being edited
        // stays current. Callers post their changes first. Two rows with VendaTotal 10.00 and 2.50
        // give 12.50.
        for (int r = 1; r <= i->recordCount(); ++r) {
            FTotalVenda += i->storedValue(i->storedRowOf(r), venda).asCurrency();
            FTotalCusto += i->storedValue(i->storedRowOf(r), custo).asCurrency();
        }
    }
    edtTotalVendaProduto->setText(duasCasas(FTotalVenda));
    edtTotalCustoProduto->setText(duasCasas(FTotalCusto));
}

void TfrmKitProduto::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    if (inserindo) DataSet()->field("Status").setAsString("Ativo");
    // The items must be read before a row is prepared below, because the search replaces what the
    // item table holds.
    carregarItens();
    if (inserindo) {
        qv::MemTable* i = Itens();
        if (i->isEmpty()) i->append();
        else i->edit();
        i->field("Status").setAsString("Ativo");
    }
}

// The two totals stay disabled in both modes because CalcularTotais fills them; the buttons follow
// the viewing mode.
void TfrmKitProduto::ConfigurarCamposVisualizacao(bool Visualizar)
{
    btnInserirEnd.rtg->setEnabled(!Visualizar);
    btnExcluirEnd.rtg->setEnabled(!Visualizar);
    edtTotalVendaProduto->setEnabled(false);
    edtTotalCustoProduto->setEnabled(false);
}

// The usage check runs for changes and deletions alike, and only after the base has raised no
// objection. An empty text lets the operation go on.
std::string TfrmKitProduto::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    std::string base = TfrmGridPadrao::ValidarAlteracao(isAlteracao, isExclusao);
    if (!base.empty()) return base;
    if (!DmKitProduto->KitProdutoVerificaLancamento(std::to_string(DataSet()->field("referencia").asInteger())))
        return "Alteração Bloqueada... Para permitir alteração o Kit não pode ter sido utilizado.";
    return {};
}

// Zero is refused as well as negative amounts: 0.00 stops the save, 0.01 passes.
std::string TfrmKitProduto::ValidarGravacao()
{
    if (DataSet()->field("ValorTotal").asCurrency() <= Currency())
        return "Gravação Bloqueada... Para permitir a Gravação o \"Valor Venda Kit\" deve ser maior do que zero.";
    return {};
}

bool TfrmKitProduto::eventFilter(QObject* o, QEvent* e)
{
    if ((o == edtItemProduto_Ref || o == edtItemQuantidade) && e->type() == QEvent::FocusIn) {
        // The row is put in edit as the field gains focus, so that what is typed has an open row
        // to go to.
        if (qv::MemTable* i = Itens(); i->active() && !i->isEmpty()) i->edit();
    }
    // Outside insertion and editing, leaving a field looks nothing up and changes no row.
    if (e->type() == QEvent::FocusOut && (isEmInsersao || isEmEdicao)) {
        if (o == edtItemProduto_Ref) Executar(nullptr, [this] { CarregarProduto(false); });
        if (o == edtItemQuantidade) Executar(nullptr, [this] { edtItemQuantidadeExit(); });
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmKitProduto::btnInserirEndClick()
{
    qv::MemTable* i = Itens();
    if (!i->active()) i->open();
    i->append();
    i->field("Status").setAsString("Ativo");
    // If the choice is cancelled, the new row stays without a product and gravar passes over it.
    CarregarProduto(true);
}

// Mostrar tells a choice through the button from a code typed in the field. A cancelled choice
// leaves the row alone, whereas a typed code that finds nothing clears the product and its
// amounts.
void TfrmKitProduto::CarregarProduto(bool Mostrar)
{
    qv::MemTable* i = Itens();
    if (!i->active()) return;
    nlohmann::json p;
    const bool achou = SelecionarProdutoItem(this, edtItemProduto_Ref->text().toStdString(), Mostrar, p);
    if (!achou && Mostrar) return;
    i->edit();
    if (!achou) {
        // Leaving an empty code field on a row that has no product is no change, so nothing is
        // cleared or posted.
        if (edtItemProduto_Ref->text().trimmed().isEmpty() && i->field("Produto_Ref").asInteger() <= 0) return;
        i->field("Produto_Ref").clear();
        i->field("Descricao").setAsString("");
        for (const char* c : {"VendaUnitario", "VendaTotal", "CustoUnitario", "CustoTotal"}) i->field(c).setAsCurrency(Currency());
        i->field("Quantidade").setAsFloat(0);
    } else {
        // An empty price counts as "0", because std::stod throws on an empty text.
        const Currency venda = Currency::fromDouble(std::stod(CampoLinhaTabela(p, "Venda").empty() ? "0" : CampoLinhaTabela(p, "Venda")));
        const Currency custo = Currency::fromDouble(std::stod(CampoLinhaTabela(p, "Custo").empty() ? "0" : CampoLinhaTabela(p, "Custo")));
        i->field("Produto_Ref").setAsInteger(std::stoll(CampoLinhaTabela(p, "referencia")));
        i->field("Descricao").setAsString(CampoLinhaTabela(p, "Descricao"));
        // With the quantity set to 1 the totals equal the unit values: a product sold at 7.50 gets
        // 7.50 in both VendaUnitario and VendaTotal.
        i->field("Quantidade").setAsFloat(1);
        i->field("VendaUnitario").setAsCurrency(venda);
        i->field("VendaTotal").setAsCurrency(venda);
        i->field("CustoUnitario").setAsCurrency(custo);
        i->field("CustoTotal").setAsCurrency(custo);
    }
    // Posted before summing, since CalcularTotais reads the stored rows.
    i->post();
    CalcularTotais();
}

void TfrmKitProduto::edtItemQuantidadeExit()
{
    qv::MemTable* i = Itens();
    if (!i->active() || i->isEmpty()) return;
    i->edit();
    double q = i->field("Quantidade").asFloat();
    // A missing, zero or negative quantity becomes 1. With 3 and a unit price of 4.20, VendaTotal
    // becomes 12.60.
    if (q <= 0) q = 1;
    i->field("Quantidade").setAsFloat(q);
    const Currency quantidade = Currency::fromDouble(q);
    i->field("VendaTotal").setAsCurrency(i->field("VendaUnitario").asCurrency() * quantidade);
    i->field("CustoTotal").setAsCurrency(i->field("CustoUnitario").asCurrency() * quantidade);
    i->post();
    CalcularTotais();
}

// A stored item removed from the list is deleted on the server at once (it would come back
// with the next read otherwise).
void TfrmKitProduto::btnExcluirEndClick()
{
    qv::MemTable* i = Itens();
    if (!i->active() || i->isEmpty()) return;
    const std::int64_t ref = i->field("referencia").asInteger();
    // A row without a reference exists only in memory and needs no server call. If the server
    // refuses the deletion, the row stays in the list.
    if (ref > 0 && !DmKitProduto_Item->Excluir(std::to_string(ref))) return;
    try {
        i->remove();
    } catch (...) {
        // the item is deleted on the server; the next read leaves it out
        TFuncoesApoioSistema::GravarLogFalha("TfrmKitProduto.btnExcluirEndClick");
    }
    CalcularTotais();
}

// Saves the kit and then its items, stopping with false at the first one refused.
bool TfrmKitProduto::gravar(bool inclusao)
{
    TClassKitProduto kit;
    CarregarObjeto(kit, TDmKitProduto::kTabela, bdsPadrao);
    if (!(inclusao ? DmKitProduto->Incluir(kit) : DmKitProduto->Alterar(kit))) return false;
    // The kit must be sent first: on an insertion its reference is known only from the server's
    // answer, and the items need it.
    const std::int32_t ref = inclusao ? DmKitProduto->RefRetornoIncluir : kit.Referencia;
    qv::MemTable* i = Itens();
    if (!i->active()) return true;
    // Focus handling can leave the current row in edit, so this is settled before the cursor
    // moves. The loop does move it, because CarregarObjeto reads the current row of bdsPadraoB.
    i->checkBrowseMode();
    for (i->first(); !i->eof(); i->next()) {
        if (i->field("Produto_Ref").asInteger() <= 0) continue;   // a line naming no product
        TClassKitProdutoItem item;
        CarregarObjeto(item, TDmKitProduto_Item::kTabela, bdsPadraoB);
        item.KitProduto_Ref = ref;
        const bool novo = item.Referencia < 1;
        if (!(novo ? DmKitProduto_Item->Incluir(item) : DmKitProduto_Item->Alterar(item))) return false;
        if (novo) {
            i->edit();
            // The new reference marks the row as stored: a later save alters it instead of
            // inserting it again, and its removal goes to the server.
            i->field("referencia").setAsInteger(DmKitProduto_Item->RefRetornoIncluir);
            i->post();
        }
    }
    return true;
}

bool TfrmKitProduto::GravarInclusao() { return gravar(true); }
bool TfrmKitProduto::GravarAlteracao() { return gravar(false); }

bool TfrmKitProduto::ExcluirRegistro()
{
    return DmKitProduto->Excluir(std::to_string(DataSet()->field("referencia").asInteger()));
}
