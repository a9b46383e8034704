/*
 * Lists and edits stored comanda items on top of a generic grid screen: the base class runs the
 * list, while this code supplies the edit tab, the product look-up and the calls that store or
 * delete. Leaving the product code and pressing its button both lead to one loader, which fills
 * the current row. Saving reads that row into an object through bdsPadrao and passes it to
 * DmComanda.
 */
#include "uFrmComanda.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uSeletorTabela.h"

TfrmComanda::TfrmComanda(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmComanda"));
    setWindowTitle(QStringLiteral("Comanda"));
    ApresentarTitulo(QStringLiteral("Administração Comanda"));
    DmComanda = std::make_unique<TDmComanda>();

    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    edtNumero_Comanda = CriarCampo(aba, form, "edtNumero_Comanda", QStringLiteral("Numero Comanda *"));
    SetTag(edtNumero_Comanda, 1);
    SetHint(edtNumero_Comanda, QStringLiteral("Numero Comanda"));
    auto* linhaProduto = new QWidget(aba);
    auto* hp = new QHBoxLayout(linhaProduto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtProduto_Ref = new QLineEdit(linhaProduto);
    edtProduto_Ref->setObjectName(QStringLiteral("edtProduto_Ref"));
    // Digits only, with no length limit; an empty code is accepted as well.
    edtProduto_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtProduto_Ref));
    hp->addWidget(edtProduto_Ref);
    btnEditProduto_Ref = CriarBotaoLinha(this, linhaProduto, hp, "btnEditProduto_Ref", QStringLiteral("..."),
                                         [this] { btnEditProduto_RefClick(); });
    AjustarBotaoComando(btnEditProduto_Ref.rtg, true, 32);
    form->addRow(QStringLiteral("Produto"), linhaProduto);
    edtDescricao_Item = CriarCampo(aba, form, "edtDescricao_Item", QStringLiteral("Descriçao"), true);
    edtQuantidade = CriarCampo(aba, form, "edtQuantidade", QStringLiteral("Quantidade"));
    edtVenda = CriarCampo(aba, form, "edtVenda", QStringLiteral("Preço Venda"));
    chkStatus_Item = new QCheckBox(QStringLiteral("Produto Ativo na Comanda"), aba);
    chkStatus_Item->setObjectName(QStringLiteral("chkStatus_Item"));
    form->addRow(chkStatus_Item);
    edtProduto_Ref->installEventFilter(this);

    // Receives a bare pointer to DmComanda and the finished tab, so both must exist before this
    // call; the form keeps ownership of DmComanda.
    Configurar(DmComanda.get(), TDmComanda::kTabela, 1, "Comanda/status=true&", "Comanda", true, true, true, tbcDados, true);
    AtivarPaginacao(50);
    CarregarFiltros("Comanda", false, false);
}

// The data source drops its table before the members of this form are destroyed.
TfrmComanda::~TfrmComanda() { bdsPadrao->SetDataSet(nullptr); }

void TfrmComanda::VincularCampos() { VincularCamposEdicao(TDmComanda::kTabela, "", bdsPadrao); }

// Date filters always use the creation date column, whatever name came in; for other types the
// given name passes unchanged.
std::string TfrmComanda::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    return tipo == "DateTime" ? "dataCadastro" : filtroServidor;
}

std::string TfrmComanda::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    qv::MemTable* t = DataSet();
    // Checked before the base class is asked, so a closed or absent table gets this message.
    if (!t || !t->active()) return "Selecione a comanda a ser alterada.";
    return TfrmGridPadrao::ValidarAlteracao(isAlteracao, isExclusao);
}

bool TfrmComanda::eventFilter(QObject* o, QEvent* e)
{
    // Outside insert and edit, merely passing through the field must not load a product and change
    // the row.
    if (o == edtProduto_Ref && e->type() == QEvent::FocusOut && (isEmInsersao || isEmEdicao))
        Executar(nullptr, [this] { edtProduto_RefExit(); });
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmComanda::btnEditProduto_RefClick() { carregarProduto(true); }
void TfrmComanda::edtProduto_RefExit() { carregarProduto(false); }

// The chosen product's description goes to "Descricao_Item", the row's description column.
void TfrmComanda::carregarProduto(bool Mostrar)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    nlohmann::json p;
    // On false the method stops before touching quantity or price.
    if (!ProdutoDaLinha(this, *t, edtProduto_Ref->text(), Mostrar, "Descricao_Item", p)) return;
    // Only a missing quantity is filled in: 0 becomes 1, while 3 stays 3 when the product is
    // changed.
    if (t->field("Quantidade").asFloat() <= 0) t->field("Quantidade").setAsFloat(1);
    const std::string venda = CampoLinhaTabela(p, "Venda");
    // The product's price replaces the one in the row, even one typed by hand. An empty text is
    // mapped to 0 first because std::stod throws on it.
    t->field("Venda").setAsCurrency(Currency::fromDouble(venda.empty() ? 0.0 : std::stod(venda)));
    edtQuantidade->setFocus();
}

bool TfrmComanda::gravar(bool inclusao)
{
    TClassComanda c;
    CarregarObjeto(c, TDmComanda::kTabela, bdsPadrao);
    // Only an empty status gets the default, so changing a record keeps the status it already has.
    if (c.Status.empty()) c.Status = "Ativo";
    return inclusao ? DmComanda->Incluir(c) : DmComanda->Alterar(c);
}

bool TfrmComanda::GravarInclusao() { return gravar(true); }
bool TfrmComanda::GravarAlteracao() { return gravar(false); }

// Deletes by the key of the current row, so the table must be open and standing on the record
// meant.
bool TfrmComanda::ExcluirRegistro() { return DmComanda->Excluir(DataSet()->field("referencia").asInteger()); }
