/*
 * Edits a recipe as one head record and a list of ingredient rows, filling in the hooks of
 * TfrmCadastroProducao for checking, reading, saving and deleting. Head and items sit in two data
 * modules, shown through the screen's two data sources. Saving packs both into one
 * TClassReceitaCompleto and sends it in a single call, while deleting goes item by item and ends
 * with the head.
 */
#include "uFrmReceita.h"

#include <QFormLayout>

#include "uBindSource.h"
#include "uSeletorTabela.h"

TfrmReceita::TfrmReceita(QWidget* owner, TModoCriacao modo)
    : TfrmCadastroProducao(owner, modo, "ReceitaItem", "Quantidade", QStringLiteral("Quantidade"))
{
    setObjectName(QStringLiteral("TfrmReceita"));
    setWindowTitle(QStringLiteral("Cadastro de Receita"));
    ApresentarTitulo(QStringLiteral("Cadastro de Receita"));
    DmReceita = std::make_unique<TDmReceita>();
    DmReceitaItem = std::make_unique<TDmReceitaItem>();
    // The two extra fields join the form that the base class has already built around lvwItens; 5
    // and 6 are row positions in it, so a change to the base rows moves them.
    QWidget* aba = lvwItens->parentWidget();
    auto* form = static_cast<QFormLayout*>(aba->layout());
    edtRendimento = new QLineEdit(aba);
    edtRendimento->setObjectName(QStringLiteral("edtRendimento"));
    edtObs = new QLineEdit(aba);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    form->insertRow(5, QStringLiteral("Rendimento"), edtRendimento);
    form->insertRow(6, QStringLiteral("Observação"), edtObs);
    ConfigurarTabelas(DmReceita.get(), TDmReceita::kTabela, TDmReceitaItem::kTabela, "Receita");
}

TfrmReceita::~TfrmReceita()
{
    // The data sources let go here because the modules owning their tables are destroyed right
    // after this body.
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

void TfrmReceita::ProdutoCabecaEncontrado(const nlohmann::json& produto)
{
    const std::string venda = CampoLinhaTabela(produto, "Venda");
    DataSet()->field("Venda").setAsFloat(venda.empty() ? 0.0 : std::stod(venda));
}

std::string TfrmReceita::ValidarGravacao()
{
    if (DataSet()->field("Rendimento").asFloat() <= 0) return "Preencha o rendimento antes de gravar a receita.";
    qv::MemTable* i = Itens();
    i->checkBrowseMode();
    const int prod = i->fieldIndex("Produto_Ref"), quant = i->fieldIndex("Quantidade");
    for (int r = 1; r <= i->recordCount(); ++r) {
        // Rows are read by position, which leaves the current row alone. One without a product is
        // passed over, as Gravar does not send it either.
        if (i->storedValue(i->storedRowOf(r), prod).asInteger() <= 0) continue;
        if (i->storedValue(i->storedRowOf(r), quant).asDouble() == 0)
            return "Preencha as quantidade de cada produto antes de gravar a receita.";
    }
    return {};
}

bool TfrmReceita::ExcluirRegistro()
{
    const std::int64_t ref = DataSet()->field("referencia").asInteger();
    // A module of its own for this read keeps the rows on the screen as they are if the deletion
    // stops halfway.
    TDmReceitaItem itens;
    try {
        itens.Buscar("codreceita=" + std::to_string(ref));
    } catch (const std::exception&) {
        return false;   // the read has shown its message; nothing is deleted
    }
    qv::MemTable& t = itens.Tabela();
    if (t.state() == qv::MemTable::State::Insert) t.cancel();
    for (t.first(); !t.eof(); t.next()) {
        const std::int64_t item = t.field("referencia").asInteger();
        if (item > 0 && !DmReceitaItem->Excluir(std::to_string(item))) return false;   // the recipe stays
    }
    return DmReceita->Excluir(std::to_string(ref));
}

void TfrmReceita::LerItens(std::int64_t Cabeca)
{
    DmReceitaItem->Buscar("codreceita=" + std::to_string(Cabeca));
    qv::MemTable& i = DmReceitaItem->Tabela();
    if (i.state() == qv::MemTable::State::Insert) i.cancel();
}

bool TfrmReceita::ExcluirItemServidor(std::int64_t Item) { return DmReceitaItem->Excluir(std::to_string(Item)); }

bool TfrmReceita::Gravar(bool inclusao)
{
    TClassReceitaCompleto r;
    CarregarObjeto(r.ListaReceita->Add(), FTabela, bdsPadrao);
    qv::MemTable* i = Itens();
    i->checkBrowseMode();
    for (i->first(); !i->eof(); i->next()) {
        // CarregarObjeto takes its values through bdsPadraoB, so this loop moves the table's
        // cursor instead of reading by position.
        if (i->field("Produto_Ref").asInteger() <= 0) continue;
        auto& item = r.ListaReceitaItem->Add();
        CarregarObjeto(item, FTabelaItem, bdsPadraoB);
        // Set after CarregarObjeto, so it replaces any status taken from the row.
        item.Status = "Ativo";
    }
    return inclusao ? DmReceita->Incluir(r) : DmReceita->Alterar(r);
}
