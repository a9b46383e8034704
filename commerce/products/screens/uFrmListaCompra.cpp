/*
 * Keeps the shopping list, one product and quantity per record, on a grid screen whose base drives
 * searching, editing and saving. A product is chosen with the button or typed as a code, and
 * either way CarregarProduto fills the current row of bdsPadrao. Saving copies that row into an
 * object and hands it to DmListaCompra. An extra button in the command panel clears the whole list
 * and then reads it again.
 */
#include "uFrmListaCompra.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "uApoioTelasProduto.h"
#include "uSeletorTabela.h"

TfrmListaCompra::TfrmListaCompra(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmListaCompra"));
    setWindowTitle(QStringLiteral("Lista Compras"));
    ApresentarTitulo(QStringLiteral("Lista Compras"));
    DmListaCompra = std::make_unique<TDmListaCompra>();
    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    cbxStatus = CriarCombo(aba, form, "cbxStatus", QStringLiteral("Comprar"), {"Ativo", "Inativo"});
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    auto* linhaProduto = new QWidget(aba);
    auto* hp = new QHBoxLayout(linhaProduto);
    hp->setContentsMargins(0, 0, 0, 0);
    edtProduto_Ref = new QLineEdit(linhaProduto);
    edtProduto_Ref->setObjectName(QStringLiteral("edtProduto_Ref"));
    // Only digits can be typed, so the lookup receives either a number or an empty text.
    edtProduto_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtProduto_Ref));
    SetTag(edtProduto_Ref, 1);
    SetHint(edtProduto_Ref, QStringLiteral("Produto"));
    hp->addWidget(edtProduto_Ref);
    btnProduto = CriarBotaoLinha(this, linhaProduto, hp, "btnProduto", QStringLiteral("..."), [this] { CarregarProduto(true); });
    AjustarBotaoComando(btnProduto.rtg, true, 32);
    form->addRow(QStringLiteral("Produto *"), linhaProduto);
    edtDescricao = CriarCampo(aba, form, "edtDescricao", QStringLiteral("Descrição"), true);
    edtQuantidade = CriarCampo(aba, form, "edtQuantidade", QStringLiteral("Quantidade"));
    edtProduto_Ref->installEventFilter(this);

    Configurar(DmListaCompra.get(), TDmListaCompra::kTabela, 1, "ListaCompra/excluido=false&", "ListaCompra", true, true,
               true, tbcDados, true);
    AtivarPaginacao(50);
    CarregarFiltros("ListaCompra", false, false);
    auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout());
    btnApagarListaCompra = CriarBotaoComando(pnlComandos, QStringLiteral("btnApagarListaCompra"),
                                             QStringLiteral("lblbtnApagarListaCompra"), QStringLiteral("Apagar Lista de Compras"),
                                             0xFFC0392B);
    AjustarBotaoComando(btnApagarListaCompra.rtg, true, 120);
    // Placed before the panel's last layout item: with 6 items the button goes in at index 5. In
    // an empty layout the index is -1, which Qt takes as the end.
    if (vc) vc->insertWidget(vc->count() - 1, btnApagarListaCompra.rtg);
    connect(btnApagarListaCompra.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnApagarListaCompra.lbl, [this] { btnApagarListaCompraClick(); }); });
}

// The table belongs to DmListaCompra, which is destroyed before the base part holding bdsPadrao,
// so it is detached first.
TfrmListaCompra::~TfrmListaCompra() { bdsPadrao->SetDataSet(nullptr); }

void TfrmListaCompra::VincularCampos() { VincularCamposEdicao(TDmListaCompra::kTabela, "", bdsPadrao); }

// Only a new record gets the default status; an existing one keeps its own.
void TfrmListaCompra::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    if (inserindo) DataSet()->field("Status").setAsString("Ativo");
}

bool TfrmListaCompra::eventFilter(QObject* o, QEvent* e)
{
    // The typed code is looked up on leaving the field, and only while inserting or editing, so
    // viewing a record does not alter it.
    if (o == edtProduto_Ref && e->type() == QEvent::FocusOut && (isEmInsersao || isEmEdicao))
        Executar(nullptr, [this] { CarregarProduto(false); });
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmListaCompra::CarregarProduto(bool Mostrar)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    nlohmann::json p;
    // A product found fills the row and sets the quantity to 1. The row is not posted here and
    // remains in edit for the save.
    if (SelecionarProdutoItem(this, edtProduto_Ref->text().toStdString(), Mostrar, p)) {
        t->edit();
        t->field("Produto_Ref").setAsInteger(std::stoll(CampoLinhaTabela(p, "referencia")));
        t->field("Descricao").setAsString(CampoLinhaTabela(p, "Descricao"));
        t->field("Quantidade").setAsFloat(1);
    } else if (!Mostrar) {
        t->edit();
        t->field("Produto_Ref").clear();
        t->field("Descricao").setAsString("");
    }
}

void TfrmListaCompra::btnApagarListaCompraClick()
{
    // A refused delete has had the module's message; the list read again shows what is stored.
    DmListaCompra->ApagarListaCompra();
    // Runs whatever the outcome of the deletion.
    btnBuscarNovoClick(nullptr);
}

// The object is filled from the current row of bdsPadrao, and the module's answer tells the base
// whether the record was saved.
bool TfrmListaCompra::GravarInclusao()
{
    TClassListaCompra l;
    CarregarObjeto(l, TDmListaCompra::kTabela, bdsPadrao);
    return DmListaCompra->Incluir(l);
}

bool TfrmListaCompra::GravarAlteracao()
{
    TClassListaCompra l;
    CarregarObjeto(l, TDmListaCompra::kTabela, bdsPadrao);
    return DmListaCompra->Alterar(l);
}

bool TfrmListaCompra::ExcluirRegistro()
{
    return DmListaCompra->Excluir(std::to_string(DataSet()->field("referencia").asInteger()));
}

// The server's "id" is called "referencia" in the local table; other names, such as "Status", are
// returned unchanged.
std::string TfrmListaCompra::RetornarFiltroTabela(const std::string& filtroServidor, const std::string&)
{
    return filtroServidor == "id" ? "referencia" : filtroServidor;
}
