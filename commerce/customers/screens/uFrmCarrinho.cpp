/*
 * Edits the cart lines of one customer. Open stores the document in CPF_CNPJ, searches by it and
 * locks the search inputs; inserting copies that document into the new row, so Open has to come
 * first. The picker button and the code input both end in EscolherProduto, which writes the
 * product, its description and its price into the current row. Saving loads a TClassCarrinho from
 * that row and passes it to DmCarrinho.
 */
#include "uFrmCarrinho.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <cmath>

#include "uFuncoesApoioSistema.h"
#include "classCarrinho.h"
#include "datetime.h"
#include "mem_table.h"
#include "text.h"
#include "uFuncoesAdicionais.h"
#include "uCamposTela.h"
#include "uSeletorTabela.h"

namespace {

// Returns the input it was given, so it can wrap CriarCampo inside an assignment. The hint goes
// through fromUtf8 to keep accents such as those in "Descrição".
QLineEdit* Obrigatorio(QLineEdit* e, const char* dica)
{
    SetTag(e, 1);
    SetHint(e, QString::fromUtf8(dica));
    return e;
}

} // namespace

TfrmCarrinho::TfrmCarrinho(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmCarrinho"));
    setWindowTitle(QStringLiteral("Carrinho de Compra"));
    ApresentarTitulo(QStringLiteral("Carrinho de Compra"));
    DmCarrinho = std::make_unique<TDmCarrinho>();
    QFormLayout* f = CriarAbaDados(this, tbcDados);
    QWidget* aba = f->parentWidget();
    edtReferencia = CriarCampo(aba, f, "edtReferencia", QStringLiteral("Referência"), true);
    edtCPF_CNPJ = Obrigatorio(CriarCampo(aba, f, "edtCPF_CNPJ", QStringLiteral("CPF/CNPJ"), true), "CPF/CNPJ");
    // The code input and the magnifier share one form row, so they are built by hand inside a
    // small container.
    auto* linha = new QWidget(aba);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    edtRefProduto = new QLineEdit(linha);
    edtRefProduto->setObjectName(QStringLiteral("edtRefProduto"));
    SetTag(edtRefProduto, 1);
    SetHint(edtRefProduto, QStringLiteral("Produto"));
    btnEditProduto_Ref = new TLabelClicavel(QString(), linha);
    MostrarLupa(btnEditProduto_Ref);
    btnEditProduto_Ref->setObjectName(QStringLiteral("btnEditProduto_Ref"));
    h->addWidget(edtRefProduto, 1);
    h->addWidget(btnEditProduto_Ref);
    f->addRow(QStringLiteral("Produto"), linha);
    edtDescricao = Obrigatorio(CriarCampo(aba, f, "edtDescricao", QStringLiteral("Descrição"), true), "Descrição");
    edtQuantidade = Obrigatorio(CriarCampo(aba, f, "edtQuantidade", QStringLiteral("Quantidade")), "Quantidade");
    edtPrecoPago = Obrigatorio(CriarCampo(aba, f, "edtPrecoPago", QStringLiteral("Preço Pago")), "Preço Pago");

    Configurar(DmCarrinho.get(), kTabela, 1, "Carrinho/excluido=false&", "Carrinho", true, true, true, tbcDados, true);
    AtivarPaginacao(50);
    CarregarFiltros("Carrinho", false, false);

    connect(btnEditProduto_Ref, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEditProduto_Ref, [this] { btnEditProduto_RefClick(); }); });
    // Qt emits editingFinished on Enter as well as on loss of focus, so one visit to the input can
    // run the look-up more than once.
    connect(edtRefProduto, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtRefProdutoExit(); }); });
}

TfrmCarrinho::~TfrmCarrinho()
{
    // An open insert or edit is cancelled here, while this class's members and overrides still
    // exist. An exception leaving a destructor would end the program, so it is logged and dropped.
    try {
        if (isEmInsersao || isEmEdicao) btnCancelarClick(nullptr);
    } catch (...) {
        // a destructor may not raise: the edit is dropped with the screen
        TFuncoesApoioSistema::GravarLogFalha("~TfrmCarrinho");
    }
    // DmCarrinho is destroyed right after this body and before the base part of the screen, so the
    // binding source lets go of its data set first.
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmCarrinho::Open(const std::string& vId, bool modal)
{
    // A blank document changes nothing: the previous customer and search stay, and the screen is
    // not shown.
    if (qv::trim(vId).empty()) return;
    CPF_CNPJ = vId;
    // Choosing the first search field and rebuilding its inputs must come before the findChild
    // below, which looks up the search input by name to fill and lock it.
    if (cbxCampoPesquisa->count() > 0) {
        cbxCampoPesquisa->setCurrentIndex(0);
        CriarCamposPesquisa(1);
    }
    if (auto* e = lytPrincipal->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"))) {
        e->setText(QString::fromStdString(vId));
        e->setEnabled(false);
    }
    btnBuscarNovoClick(nullptr);
    // The screen stays on this customer's lines (the search's own frame is enabled again when
    // the read ends; its label stays off).
    cbxCampoPesquisa->setEnabled(false);
    lblBtnBuscar->setEnabled(false);
    if (!modal) return;
    // Modality is set before show() because Qt does not apply it to a window already visible. The
    // loop then holds the caller until the screen is closed or hidden, sleeping between events
    // instead of spinning.
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TfrmCarrinho::VincularCampos() { VincularCamposEdicao(kTabela, "", bdsPadrao); }

void TfrmCarrinho::Editavel(bool editavel)
{
    for (QLineEdit* e : {edtRefProduto, edtQuantidade, edtPrecoPago}) e->setReadOnly(!editavel);
    btnEditProduto_Ref->setEnabled(editavel);
    // The document comes from Open and the description from the product, so both stay read-only
    // even while editing.
    edtCPF_CNPJ->setReadOnly(true);
    edtDescricao->setReadOnly(true);
}

void TfrmCarrinho::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    if (inserindo) {
        qv::MemTable* t = DataSet();
        t->field("Status").setAsString("Ativo");
        t->field("CPF_CNPJ").setAsString(CPF_CNPJ);
    }
    Editavel(!visualizando);
}

void TfrmCarrinho::btnEditProduto_RefClick() { EscolherProduto(true); }

void TfrmCarrinho::edtRefProdutoExit()
{
    // The input can also lose focus while a line is just being viewed; without this test the
    // look-up would put that row into edit mode and change it.
    if (isEmInsersao || isEmEdicao) EscolherProduto(false);
}

// Shared by the button (mostrar true) and by leaving the code input (mostrar false). Both start
// from the typed code, and the flag also decides what a failed selection does to the row.
void TfrmCarrinho::EscolherProduto(bool mostrar)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    const std::string digitado = qv::trim(edtRefProduto->text().toStdString());
    nlohmann::json p;
    if (!SelecionarLinhaPorCodigo("Produto", "Produto", this, digitado, mostrar, p)) {
        // Closing the picker without a choice leaves the row as it was. A typed code that finds
        // nothing sets the product to null and blanks the description, so the line cannot keep the
        // old product under a new code; quantity and price stay.
        if (!mostrar) {
            t->edit();
            t->field("RefProduto").clear();
            t->field("Descricao").setAsString("");
        }
        return;
    }
    t->edit();
    t->field("RefProduto").setAsInteger(TFuncoesAdicionais::STR_INT(CampoLinhaTabela(p, "referencia")));
    t->field("Descricao").setAsString(CampoLinhaTabela(p, "Descricao"));
    const qv::Value q = t->field("Quantidade").value();
    const double quantidade = q.isNull() ? 0 : q.asDouble();
    // Fills in 1 when there is no usable quantity: null, 0, -2 and NaN become 1, while 2.5 is
    // kept.
    if (!(quantidade > 0) || std::isnan(quantidade)) t->field("Quantidade").setAsFloat(1);
    const long double venda = TFuncoesAdicionais::MySQLInternalStrToFloat(CampoLinhaTabela(p, "Venda"));
    // Unlike the quantity, the price is replaced on every successful selection, including one that
    // finds the same product again, so a price typed earlier gives way to the sale price.
    t->field("PrecoPago").setAsCurrency(Currency::fromDouble(static_cast<double>(venda)));
}

bool TfrmCarrinho::GravarInclusao()
{
    TClassCarrinho c;
    CarregarObjeto(c, kTabela, bdsPadrao);
    return DmCarrinho->Incluir(c);
}

bool TfrmCarrinho::GravarAlteracao()
{
    TClassCarrinho c;
    CarregarObjeto(c, kTabela, bdsPadrao);
    return DmCarrinho->Alterar(c);
}

bool TfrmCarrinho::ExcluirRegistro() { return DmCarrinho->Excluir(DataSet()->field("referencia").asString()); }

std::string TfrmCarrinho::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    // A date filter goes to the registration date whatever field was chosen; the type name must
    // match exactly.
    return tipo == "DateTime" ? "dataCadastro" : campo;
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Produto");
} // namespace
