/*
 * Edits a break-down made of one header record and a list of component rows, and refuses to save
 * unless the shares reach 100. The base screen drives the work through the overrides: LerItens
 * loads the rows of a header, ItensAlterados refreshes the total label, ValidarGravacao checks the
 * sum and Gravar sends header and rows together. The label and the check both use TotalPercentual,
 * so they agree on which rows count.
 */
#include "uFrmDesmembramento.h"

#include <QFormLayout>

#include "number_format.h"
#include "uBindSource.h"
#include "uFuncoesAdicionais.h"
#include "uValoresRegistro.h"

TfrmDesmembramento::TfrmDesmembramento(QWidget* owner, TModoCriacao modo)
    : TfrmCadastroProducao(owner, modo, "DesmembramentoItem", "Percentual", QStringLiteral("Percentual"))
{
    setObjectName(QStringLiteral("TfrmDesmembramento"));
    setWindowTitle(QStringLiteral("Cadastro de Desmembramento"));
    ApresentarTitulo(QStringLiteral("Cadastro de Desmembramento"));
    DmDesmembramento = std::make_unique<TDmDesmembramento>();
    DmDesmembramentoItem = std::make_unique<TDmDesmembramentoItem>();
    lblTotal = new QLabel(lvwItens->parentWidget());
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    // The cast relies on the base screen laying out the panel around lvwItens with a QFormLayout;
    // another layout type there would make this call undefined.
    static_cast<QFormLayout*>(lvwItens->parentWidget()->layout())->addRow(QStringLiteral("% Total distribuído:"), lblTotal);
    ConfigurarTabelas(DmDesmembramento.get(), TDmDesmembramento::kTabela, TDmDesmembramentoItem::kTabela, "Desmembramento");
}

TfrmDesmembramento::~TfrmDesmembramento()
{
    bdsPadrao->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
}

// Reads the stored rows by number instead of moving the cursor, so the row the user is on stays
// current. Rows without a product are left out, as they are in Gravar, so the checked sum is the
// sum of what gets saved.
Currency TfrmDesmembramento::TotalPercentual()
{
    qv::MemTable* i = Itens();
    Currency total;
    if (!i->active()) return total;
    i->checkBrowseMode();   // the row being typed counts with what it holds now
    const int col = i->fieldIndex("Percentual");
    const int prod = i->fieldIndex("Produto_Ref");
    for (int r = 1; r <= i->recordCount(); ++r) {
        if (i->storedValue(i->storedRowOf(r), prod).asInteger() <= 0) continue;
        total += i->storedValue(i->storedRowOf(r), col).asCurrency();
    }
    return total;
}

void TfrmDesmembramento::ItensAlterados()
{
    lblTotal->setText(QString::fromStdString(TFuncoesAdicionais::FLOAT_STR(TotalPercentual().toDouble(), 12)).trimmed());
}

std::string TfrmDesmembramento::ValidarGravacao()
{
    // Shares are compared after rounding the sum, not one by one. Three rows of 33.33 give 99.99
    // and are refused; changing one to 33.34 gives 100. An empty return text means the record may
    // be saved.
    const Currency soma = qv::registro::Arredondar2(TotalPercentual());
    if (soma != Currency(100))
        return "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é " +
               qv::formatGeneral(soma.toDouble()) + "\rA gravação será abortada!";
    return {};
}

bool TfrmDesmembramento::ExcluirRegistro()
{
    return DmDesmembramento->Excluir(std::to_string(DataSet()->field("referencia").asInteger()));
}

void TfrmDesmembramento::LerItens(std::int64_t Cabeca)
{
    DmDesmembramentoItem->Buscar("coddesmembramento=" + std::to_string(Cabeca));
    qv::MemTable& i = DmDesmembramentoItem->Tabela();
    if (i.state() == qv::MemTable::State::Insert) i.cancel();   // the blank row of an empty answer
}

bool TfrmDesmembramento::ExcluirItemServidor(std::int64_t Item) { return DmDesmembramentoItem->Excluir(std::to_string(Item)); }

// The cursor has to move here, unlike in TotalPercentual, because CarregarObjeto takes no row
// argument and reads through bdsPadraoB. Any pending edit is settled first so that the walk sees
// it.
bool TfrmDesmembramento::Gravar(bool inclusao)
{
    TClassDesmembramentoCompleto d;
    CarregarObjeto(d.ListaDesmembramento->Add(), FTabela, bdsPadrao);
    qv::MemTable* i = Itens();
    i->checkBrowseMode();
    for (i->first(); !i->eof(); i->next()) {
        if (i->field("Produto_Ref").asInteger() <= 0) continue;   // a row naming no product
        auto& item = d.ListaDesmembramentoItem->Add();
        CarregarObjeto(item, FTabelaItem, bdsPadraoB);
        // Set after CarregarObjeto so that it replaces whatever status the row carried.
        item.Status = "Ativo";
    }
    return inclusao ? DmDesmembramento->Incluir(d) : DmDesmembramento->Alterar(d);
}
