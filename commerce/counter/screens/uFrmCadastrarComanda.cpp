/*
 * Takes down the items of one comanda and inserts them, moving between three pages: the number,
 * the lines and an embedded product look-up. Leaving the code input finds the product and its
 * price; leaving the quantity input turns the typed values into a row of the in-memory table
 * FItens. The look-up's product table is shared state: the code, the description and later the
 * cost of a line are read from its current row. Saving walks FItens, inserts the rows that have no
 * key yet and writes each returned key back. Only a complete save, or a cancel, returns to an
 * empty number.
 */
#include "uFrmCadastrarComanda.h"

#include "decimal.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

#include "number_format.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uLoading.h"

namespace {

// The same number defines the fields of FItens, sets up the grid and fills the object to be saved,
// so the three have to change together.
constexpr int kTabelaEntrada = 58;

// Rounded half away from zero at `casas` decimals on the decimal a typed (or read) number holds:
// 0,5005 is 0,501, although its binary value lies just below the half.
double arredondar(double v, int casas)
{
    // roundedUnits gives a whole count of the last decimal place, which the power of ten scales
    // back: 2.345 at 2 places is 235 units, and 235 / 100 is 2.35.
    return static_cast<double>(qv::Decimal::ofReadDouble(v).roundedUnits(casas)) / std::pow(10.0, casas);
}

} // namespace

TfrmCadastrarComanda::TfrmCadastrarComanda(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmCadastrarComanda"));
    setWindowTitle(QStringLiteral("Cadastrar Comanda"));
    ApresentarTitulo(QStringLiteral("Incluir Produtos Comanda"));
    DmComanda = std::make_unique<TDmComanda>();
    FItens = std::make_unique<qv::MemTable>();
    std::vector<std::string> msgs;
    DefinirCampoMemTable(kTabelaEntrada, *FItens, msgs);
    FItens->open();
    // The data source gets a bare pointer; FItens stays owned by this form, which is why the
    // destructor has to detach it.
    bdsPadrao->SetDataSet(FItens.get());

    tbcComanda = new QStackedWidget(lytPrincipal);
    tbcComanda->setObjectName(QStringLiteral("tbcComanda"));
    lytPrincipalLayout->addWidget(tbcComanda, 1);

    // Comanda number.
    tabNumero = new QWidget(tbcComanda);
    tabNumero->setObjectName(QStringLiteral("tabNumero"));
    {
        auto* v = new QVBoxLayout(tabNumero);
        auto* f = new QFormLayout();
        edtNumero_Comanda = new QLineEdit(tabNumero);
        edtNumero_Comanda->setObjectName(QStringLiteral("edtNumero_Comanda"));
        // Nine digits at most keep the number within 32 bits (999999999 is below 2147483647), so
        // the parseInt32 in adicionarLinha can only fail on an empty text.
        edtNumero_Comanda->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtNumero_Comanda));
        edtNumero_Comanda->setMinimumWidth(160);
        f->addRow(QStringLiteral("Número da Comanda (ENTER)"), edtNumero_Comanda);
        v->addLayout(f);
        v->addStretch();
    }
    tbcComanda->addWidget(tabNumero);

    // Lines of the comanda.
    tabProdutos = new QWidget(tbcComanda);
    tabProdutos->setObjectName(QStringLiteral("tabProdutos"));
    {
        auto* v = new QVBoxLayout(tabProdutos);
        lblComanda = new QLabel(tabProdutos);
        lblComanda->setObjectName(QStringLiteral("lblComanda"));
        QFont fonte = lblComanda->font();
        fonte.setPointSize(14);
        fonte.setBold(true);
        lblComanda->setFont(fonte);
        v->addWidget(lblComanda);
        auto* linha = new QWidget(tabProdutos);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        auto campo = [&](const char* nome, const QString& rotulo, int largura, int estica) {
            auto* caixa = new QWidget(linha);
            auto* cv = new QVBoxLayout(caixa);
            cv->setContentsMargins(0, 0, 0, 0);
            cv->addWidget(new QLabel(rotulo, caixa));
            auto* e = new QLineEdit(caixa);
            e->setObjectName(QString::fromLatin1(nome));
            e->setMinimumWidth(largura);
            cv->addWidget(e);
            h->addWidget(caixa, estica);
            return e;
        };
        edtProduto_Refx = campo("edtProduto_Refx", QStringLiteral("Código (+ pesquisa)"), 120, 0);
        edtProduto_Refx->setMaxLength(10);
        // The "+" must pass the validator, or it would never reach the text that
        // edtProduto_RefxKeyUp examines. Ten digits can exceed 32 bits (9999999999), hence the
        // parseInt64 when the row is filled.
        edtProduto_Refx->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]{0,10}")), edtProduto_Refx));
        edtDescricao_Itemx = campo("edtDescricao_Itemx", QStringLiteral("Descrição"), 240, 1);
        edtDescricao_Itemx->setReadOnly(true);
        edtQuantidadex = campo("edtQuantidadex", QStringLiteral("Quantidade"), 100, 0);
        v->addWidget(linha);
        lgdItens = new QTableView(tabProdutos);
        lgdItens->setObjectName(QStringLiteral("lgdItens"));
        lgdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
        lgdItens->setSelectionMode(QAbstractItemView::SingleSelection);
        lgdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lgdItens->setMinimumHeight(160);
        v->addWidget(lgdItens, 1);
        auto* botoes = new QWidget(tabProdutos);
        auto* hb = new QHBoxLayout(botoes);
        hb->setContentsMargins(0, 0, 0, 0);
        lblbtnProdExcluir = CriarBotaoLinha(this, botoes, hb, "btnProdExcluir", QStringLiteral("Excluir Produto"),
                                            [this] { lblbtnProdExcluirClick(); });
        AjustarBotaoComando(lblbtnProdExcluir.rtg, true, 140);
        hb->addStretch();
        v->addWidget(botoes);
    }
    tbcComanda->addWidget(tabProdutos);

    // The product look-up, embedded.
    tabConsulta = new QWidget(tbcComanda);
    tabConsulta->setObjectName(QStringLiteral("tabConsulta"));
    {
        auto* v = new QVBoxLayout(tabConsulta);
        v->setContentsMargins(0, 0, 0, 0);
        frmConsulta = new TfrmRegistroProdutoConsulta(tabConsulta);
        frmConsulta->hide();
        // Only the look-up's content panel is moved into the tab. The form itself stays hidden but
        // alive, because its methods and its product table are used throughout this screen.
        frmConsulta->lytPrincipal->setParent(tabConsulta);
        v->addWidget(frmConsulta->lytPrincipal);
        frmConsulta->RepasseFuncaoAdicionaProduto([this](int item, bool forcar) { AdicionarProduto(item, forcar); }, this);
        // The grid and the search box of the look-up are watched from here, so their keys go to
        // consultaTecla.
        frmConsulta->lgdProduto->installEventFilter(this);
        frmConsulta->edtProdutoConsulta->installEventFilter(this);
    }
    tbcComanda->addWidget(tabConsulta);

    auto* comandos = new QWidget(lytPrincipal);
    auto* hc = new QHBoxLayout(comandos);
    hc->addStretch();
    btnCancelar = CriarBotaoLinha(this, comandos, hc, "btnCancelar", QStringLiteral("Cancelar"), [this] { btnCancelarClick(); });
    btnGravar = CriarBotaoLinha(this, comandos, hc, "btnGravar", QStringLiteral("Gravar"), [this] { btnGravarClick(); });
    AjustarBotaoComando(btnCancelar.rtg, true, 110);
    AjustarBotaoComando(btnGravar.rtg, false, 110);
    // Strong focus lets a click or Tab take the focus away from an input still being typed in,
    // which sets off that input's exit handler.
    btnGravar.rtg->setFocusPolicy(Qt::StrongFocus);
    lytPrincipalLayout->addWidget(comandos);

    definirGridPadraoTGrid(kTabelaEntrada, lgdItens, bdsPadrao);
    // The description is left out because it is read-only and only filled by code. The filters go
    // in after frmConsulta is created, since eventFilter dereferences it.
    for (QWidget* w : {static_cast<QWidget*>(edtNumero_Comanda), static_cast<QWidget*>(edtProduto_Refx),
                       static_cast<QWidget*>(edtQuantidadex)})
        w->installEventFilter(this);
    tbcComanda->setCurrentWidget(tabNumero);
}

// FItens is destroyed right after this body, so the data source must let go of it first or it
// would be left pointing at freed memory.
TfrmCadastrarComanda::~TfrmCadastrarComanda() { bdsPadrao->SetDataSet(nullptr); }

void TfrmCadastrarComanda::AtualizarDados()
{
    // The look-up lists the products priced under the default price table.
    if (!FConsultaCarregada) {
        // Set before the load, so the table is requested once per form, even if that call throws;
        // later refreshes keep the list already there.
        FConsultaCarregada = true;
        frmConsulta->BuscarTabelaProduto(0, true, false);
    }
}

// Keys are handled on release, when the input has already taken the character into its text; the
// "+" test and the look-up filter depend on that. The event is still handed to the base class
// afterwards, so the handlers add to the normal behaviour instead of replacing it.
bool TfrmCadastrarComanda::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == edtNumero_Comanda && enter) Executar(nullptr, [this] { edtNumero_ComandaEnter(); });
        else if (o == edtProduto_Refx) Executar(nullptr, [this, key] { edtProduto_RefxKeyUp(key); });
        else if (o == edtQuantidadex && enter) edtProduto_Refx->setFocus();   // ends the quantity: the line is added
        else if (o == frmConsulta->edtProdutoConsulta || o == frmConsulta->lgdProduto)
            Executar(nullptr, [this, key] { consultaTecla(key); });
    }
    // Focus loss covers Tab, a mouse click and a setFocus from code alike, so the Enter branches
    // only move the focus and leave the real work to these handlers.
    if (e->type() == QEvent::FocusOut) {
        if (o == edtProduto_Refx) Executar(nullptr, [this] { edtProduto_RefxExit(); });
        if (o == edtQuantidadex) Executar(nullptr, [this] { edtQuantidadexExit(); });
    }
    return TfrmPadrao::eventFilter(o, e);
}

void TfrmCadastrarComanda::edtNumero_ComandaEnter()
{
    tbcComanda->setCurrentWidget(tabProdutos);
    lblComanda->setText(QStringLiteral("Comanda: ") + edtNumero_Comanda->text().trimmed());
    AjustarBotaoComando(btnGravar.rtg, true, 110);
    edtProduto_Refx->setFocus();
}

void TfrmCadastrarComanda::edtProduto_RefxKeyUp(int key)
{
    // Both tests are needed: if Shift is released before the other key, the release may report
    // another key although the text already holds the "+".
    if (key == Qt::Key_Plus || edtProduto_Refx->text().contains(QLatin1Char('+'))) {
        // Cleared before the page changes: hiding the input makes it lose the focus, and
        // edtProduto_RefxExit returns at once on an empty code. Digits typed before the "+" are
        // dropped too.
        edtProduto_Refx->clear();
        tbcComanda->setCurrentWidget(tabConsulta);
        frmConsulta->FocoEmSearch();
        return;
    }
    // Moving the focus triggers edtProduto_RefxExit, which does the search; nothing is looked up
    // here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) edtQuantidadex->setFocus();
}

// The price is emptied together with the visible inputs, so it cannot be carried over to the next
// product. The empty description is also what tells adicionarLinha and btnGravarClick that no line
// is pending.
void TfrmCadastrarComanda::limparEntrada()
{
    edtProduto_Refx->clear();
    edtDescricao_Itemx->clear();
    edtQuantidadex->clear();
    VendaProduto.clear();
}

void TfrmCadastrarComanda::edtProduto_RefxExit()
{
    const std::string codigo = edtProduto_Refx->text().trimmed().toStdString();
    if (codigo.empty()) return;
    TfrmRegistroProdutoConsulta::TLeitura leitura(*frmConsulta);   // the found row outlives the price read
    if (!edtDescricao_Itemx->text().isEmpty() && !VendaProduto.empty()) {
        // The code shown is the product found before (the look-up handed it back).
        qv::MemTable* p = frmConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
        // Compared as text: for product 7, "7" skips the search, while "007" is searched again and
        // then rewritten as "7" below.
        if (p && p->active() && std::to_string(p->field("Referencia").asInteger()) == codigo) return;
    }
    if (!frmConsulta->LocalizaProduto(codigo, false)) {
        TExibirMensagem::Exibir(this, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Produto"});
        // With the code emptied, leaving the input again without typing does not repeat the
        // message.
        limparEntrada();
        edtProduto_Refx->setFocus();
        return;
    }
    qv::MemTable* p = frmConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
    const double preco = frmConsulta->BuscarPreco();
    // A product without a positive price is refused here, before the description is filled, so it
    // cannot become a line.
    if (preco <= 0) {
        TExibirMensagem::Exibir(this,
                                "Alerta#Preço de Venda Zerado produto \"<S1>\". Verifique o cadastro do produto.",
                                {p->field("Descricao").asString()});
        limparEntrada();
        edtProduto_Refx->setFocus();
        return;
    }
    // Kept as text until the line is added, where adicionarLinha parses it back and rounds it to
    // cents.
    VendaProduto = qv::formatGeneral(preco);
    edtProduto_Refx->setText(QString::number(p->field("Referencia").asInteger()));
    edtDescricao_Itemx->setText(QString::fromStdString(p->field("Descricao").asString()));
    // One is preset and selected: Enter accepts it, while typing a digit replaces it.
    edtQuantidadex->setText(QStringLiteral("1"));
    edtQuantidadex->setFocus();
    edtQuantidadex->selectAll();
}

void TfrmCadastrarComanda::edtQuantidadexExit() { adicionarLinha(); }

// The typed line becomes a row of the working set when it has a product and a quantity above 0;
// the inputs are emptied in every case but a quantity that is no number.
void TfrmCadastrarComanda::adicionarLinha()
{
    double quantidade = 0;
    if (!LerNumeroDigitado(this, edtQuantidadex->text(), QStringLiteral("Quantidade"), quantidade)) {
        edtQuantidadex->setFocus();
        return;
    }
    if (quantidade > 0 && !edtDescricao_Itemx->text().isEmpty()) {
        qv::MemTable& t = *FItens;
        // A current row with neither number nor product is a blank placeholder and is filled in
        // place; otherwise a new row is added.
        if (!t.isEmpty() && t.field("Numero_Comanda").asInteger() < 1 && t.field("Produto_Ref").asInteger() <= 0) t.edit();
        else t.append();
        const auto numero = qv::parseInt32(edtNumero_Comanda->text().trimmed().toStdString());
        t.field("Numero_Comanda").setAsInteger(numero.value_or(0));
        t.field("Produto_Ref").setAsInteger(qv::parseInt64(edtProduto_Refx->text().trimmed().toStdString()).value_or(0));
        t.field("Descricao_Item").setAsString(edtDescricao_Itemx->text().toStdString());
        // Quantities keep three decimals: 1.2345 is stored as 1.235.
        t.field("Quantidade").setAsFloat(arredondar(quantidade, 3));
        const auto preco = qv::parseNumber(VendaProduto);
        // A price text that does not parse counts as 0; otherwise it is rounded to two decimals,
        // so 4.999 becomes 5.00.
        t.field("Venda").setAsCurrency(Currency::fromDouble(arredondar(preco ? static_cast<double>(*preco) : 0, 2)));
        t.field("Status_Item").setAsBoolean(true);
        qv::MemTable* p = frmConsulta->DmProduto->RTabela(1, TDmProduto::kTabelaProduto, false);
        // The cost comes from the product found last, so the look-up's table must still stand on
        // it. The column is optional, hence the index test before the field is read.
        if (p && p->active() && p->fieldIndex("Custo") >= 0) t.field("Custo").setAsCurrency(p->field("Custo").asCurrency());
        t.post();
    }
    // Reached for a quantity of 0 or less as well: the product is dropped without a row and the
    // cursor goes back for the next code.
    limparEntrada();
    edtProduto_Refx->setFocus();
}

void TfrmCadastrarComanda::lblbtnProdExcluirClick()
{
    qv::MemTable& t = *FItens;
    // Emptiness alone is not enough to stop: a row still being inserted can be discarded even when
    // the table holds no others.
    if (t.isEmpty() && t.state() == qv::MemTable::State::Browse) return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente o item selecionado da comanda?") != mrSim) return;
    // A row not posted yet is cancelled, a posted one removed. Only the working set changes;
    // DmComanda is not called.
    if (t.state() == qv::MemTable::State::Insert) t.cancel();
    else if (!t.isEmpty()) t.remove();
}

void TfrmCadastrarComanda::consultaTecla(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        frmConsulta->AdicionarProdutoEditVenda(0, false);
    } else if (key == Qt::Key_Escape) {
        frmConsulta->AdicionarProdutoEditVenda(-1, false);
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        QAbstractItemView* g = frmConsulta->lgdProduto;
        const QModelIndex atual = g->currentIndex();
        // Without a selection the row counts as -1, so Down gives row 0; Up from row 0 gives -1,
        // which is raised to 0. Down from the last row fails the rowCount test below and changes
        // nothing.
        const int linha = std::max(0, (atual.isValid() ? atual.row() : -1) + (key == Qt::Key_Up ? -1 : 1));
        if (g->model() && linha < g->model()->rowCount()) {
            g->setCurrentIndex(g->model()->index(linha, 0));
            // Changing the current index does not emit clicked by itself, so it is emitted here to
            // run whatever a mouse click on the row would run.
            emit g->clicked(g->model()->index(linha, 0));
        }
    } else {
        // Any other key filters again by the whole search text, not by the key just released.
        frmConsulta->FiltroProduto(frmConsulta->edtProdutoConsulta->text().toStdString());
    }
}

void TfrmCadastrarComanda::AdicionarProduto(int Item, bool)
{
    // The lines page is shown first, so that the focus calls below reach a visible input.
    tbcComanda->setCurrentWidget(tabProdutos);
    if (Item < 0) {
        edtProduto_Refx->setFocus();
        return;
    }
    qv::MemTable* p = frmConsulta->DmProduto->ConsultaEstoque();
    if (!p || !p->active() || p->isEmpty()) {
        edtProduto_Refx->setFocus();
        return;
    }
    // Emptying price and description defeats the shortcut in edtProduto_RefxExit, so the chosen
    // product goes through the full search and price check. That method is called directly because
    // setText causes no focus loss.
    VendaProduto.clear();
    edtDescricao_Itemx->clear();
    edtProduto_Refx->setText(QString::number(p->field("Referencia").asInteger()));
    edtProduto_RefxExit();
}

bool TfrmCadastrarComanda::GravarItens()
{
    // A call that arrives while a save is running is turned away, so the same rows are not sent
    // twice.
    if (FGravando) return false;
    FGravando = true;
    TLoading::Show(this, QStringLiteral("Gravando Comanda..."));
    // The destructor runs on each way out, including the early return and an exception, so neither
    // the loading notice nor the flag stays set.
    struct Fim {
        bool& g;
        ~Fim()
        {
            TLoading::Hide();
            g = false;
        }
    } fim{FGravando};
    qv::MemTable& t = *FItens;
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t produto = t.field("Produto_Ref").asInteger();
        if (produto <= 0) continue;
        // A line stored by an earlier "Gravar" that failed further on is not sent again.
        if (t.field("Referencia").asInteger() > 0) continue;
        TClassComanda c;
        // bdsPadrao is bound to FItens, so this reads the row the loop stands on. The three
        // assignments come afterwards because loading could overwrite them.
        CarregarObjeto(c, kTabelaEntrada, bdsPadrao);
        c.Referencia = 0;
        c.Status = "Ativo";
        c.DataCadastro = qv::now();
        bool ok = false;
        // An exception is treated like a false result, so both end in the same message and stop
        // the save.
        try {
            ok = DmComanda->Incluir(c);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            TExibirMensagem::Exibir(this, "Erro#Erro ao incluir/alterar item {produto:<S1>}", {std::to_string(produto)});
            return false;
        }
        t.edit();
        // The stored key is what makes a retry skip this row. If the second of three lines fails,
        // the first already has its key and the next "Gravar" sends only the second and third.
        t.field("Referencia").setAsInteger(DmComanda->RefRetornoIncluir);
        t.post();
    }
    return true;
}

void TfrmCadastrarComanda::btnGravarClick()
{
    // The input still being typed in is left first, so that its exit handler runs; the pending
    // line is then added (adding twice does nothing: the inputs are emptied).
    if (QWidget* f = QApplication::focusWidget(); f == edtProduto_Refx || f == edtQuantidadex) {
        btnGravar.rtg->setFocus();
        // If the focus did not move, no exit handler ran. The code input then needs its search
        // done by hand; a pending quantity is picked up by adicionarLinha below.
        if (QApplication::focusWidget() == f) {   // the window is not active: leave it by hand
            if (f == edtProduto_Refx) edtProduto_RefxExit();
        }
    }
    if (!edtDescricao_Itemx->text().isEmpty()) adicionarLinha();
    // On failure the screen stays as it is, with its rows and their keys, ready for another
    // attempt.
    if (!GravarItens()) return;
    btnCancelarClick();
}

void TfrmCadastrarComanda::btnCancelarClick()
{
    // Emptied before the page changes, because hiding a focused input fires its exit handler; with
    // no description left, that handler adds no row.
    limparEntrada();
    // The working set starts empty: lines of one "Gravar" are always new rows.
    FItens->close();
    FItens->open();
    edtNumero_Comanda->clear();
    lblComanda->clear();
    tbcComanda->setCurrentWidget(tabNumero);
    AjustarBotaoComando(btnGravar.rtg, false, 110);
    edtNumero_Comanda->setFocus();
}
