#include "uFrmProdutoAjusteEstoqueHistorico.h"

#include <QVBoxLayout>

#include "mem_table.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uFrmProdutoAjusteEstoque.h"

TfrmAjusteEstoqueHistorico::TfrmAjusteEstoqueHistorico(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmAjusteEstoqueHistorico"));
    setWindowTitle(QStringLiteral("Ajuste de Estoque"));
    ApresentarTitulo(QStringLiteral("Ajuste de Estoque"));
    DmAjusteEstoque = std::make_unique<TDmAjusteEstoque>();

    QFormLayout* form = CriarAbaDados(this, tbcDados);
    QWidget* aba = form->parentWidget();
    cbxStatus = CriarCombo(aba, form, "cbxStatus", QStringLiteral("Status"), {"Ativo", "Inativo"});
    edtReferencia = CriarCampo(aba, form, "edtReferencia", QStringLiteral("Código"), true);
    edtDataCadastro = CriarCampo(aba, form, "edtDataCadastro", QStringLiteral("Data Cadastro"), true);
    edtDataAjuste = CriarCampo(aba, form, "edtDataAjuste", QStringLiteral("Data Ajuste"), true);
    edtDescricao = CriarCampo(aba, form, "edtDescricao", QStringLiteral("Descrição"), true);
    edtUsuario = CriarCampo(aba, form, "edtUsuario", QStringLiteral("Usuário"), true);
    auto* produtos = new QWidget(tbcDados);
    produtos->setObjectName(QStringLiteral("tbiProdutos"));
    auto* v = new QVBoxLayout(produtos);
    grdProdutos = new QTableView(produtos);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    v->addWidget(grdProdutos);
    tbcDados->addTab(produtos, QStringLiteral("Produtos"));

    Configurar(DmAjusteEstoque.get(), kTabelaPrincipal, 2, "AjusteEstoquePrincipal/excluido=false&", "AjusteEstoquePrincipal",
               true, false, false, tbcDados);
    AtivarPaginacao(50);
    bdsPadraoB->SetDataSet(&DmAjusteEstoque->Tabela());
    definirGridPadraoTGrid(TDmAjusteEstoque::kTabela, grdProdutos, bdsPadraoB);
    CarregarFiltros("AjusteEstoquePrincipal", false, false);

    // "Inserir" makes a new adjustment on its own screen instead of a header row here.
    disconnect(lblbtnInserir, &TLabelClicavel::clicked, this, nullptr);
    connect(lblbtnInserir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnInserir, [this] { btnInserirAjusteClick(); }); });
    InserirSemEdicao = true;
    AlternarModoEdicao(false, false, nullptr);

    MostrarAjuste = [](TfrmProdutoAjusteEstoque& tela) {
        tela.btnBuscarNovoClick(nullptr);
        return tela.CarregarGridPadrao(false, true, "", "", "", "", false, false);
    };
}

TfrmAjusteEstoqueHistorico::~TfrmAjusteEstoqueHistorico()
{
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

void TfrmAjusteEstoqueHistorico::VincularCampos()
{
    VincularCamposEdicao(kTabelaPrincipal, "", bdsPadrao);
}

void TfrmAjusteEstoqueHistorico::AntesInserirAlterarVisualizar(bool, bool, bool visualizando)
{
    if (!visualizando) return;
    qv::MemTable* t = DataSet();
    const std::int64_t ref = t && t->active() && !t->isEmpty() ? t->field("referencia").asInteger() : 0;
    DmAjusteEstoque->Buscar("ajusteestoqueprincipalref=" + std::to_string(ref));
    qv::MemTable& linhas = DmAjusteEstoque->Tabela();
    if (!linhas.active()) linhas.open();
    bdsPadraoB->SetDataSet(&linhas);
}

void TfrmAjusteEstoqueHistorico::btnInserirAjusteClick()
{
    if (FAbrindoAjuste) return;
    FAbrindoAjuste = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FAbrindoAjuste};
    auto* tela = new TfrmProdutoAjusteEstoque(this);
    tela->setWindowFlag(Qt::Window, true);
    tela->resize(1000, 680);
    std::unique_ptr<TfrmProdutoAjusteEstoque> dono(tela);
    const bool ok = MostrarAjuste(*tela);
    if (ok) btnBuscarNovoClick(nullptr);
}
