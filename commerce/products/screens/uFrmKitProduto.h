// TfrmKitProduto ("Kit Produtos"): kits with their items; the sums of the items' sale and cost
// totals help set the kit's price. A kit used in a record can no longer be changed or deleted.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "uDmKitProduto.h"
#include "uFrmGridPadrao.h"

class TfrmKitProduto : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmKitProduto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmKitProduto() override;

    std::unique_ptr<TDmKitProduto> DmKitProduto;
    std::unique_ptr<TDmKitProduto_Item> DmKitProduto_Item;

    QTabWidget* tbcDados;
    QComboBox* cbxStatus;
    QLineEdit *edtDescricao, *edtValorTotal, *edtReferencia;
    QLineEdit *edtItemProduto_Ref, *edtItemDescricao, *edtItemQuantidade;
    QLineEdit *edtTotalVendaProduto, *edtTotalCustoProduto;
    QTableView* lvwKitProdutoItem;
    TBotaoComando btnInserirEnd, btnExcluirEnd, btnItemProduto;

    qv::MemTable* Itens() { return DmKitProduto_Item->RTabela(1, TDmKitProduto_Item::kTabela, false); }
    Currency TotalVenda() const { return FTotalVenda; }
    Currency TotalCusto() const { return FTotalCusto; }

    void btnInserirEndClick();
    void btnExcluirEndClick();
    void CarregarProduto(bool Mostrar);
    void edtItemQuantidadeExit();
    // Sums the items' totals again from the rows.
    void CalcularTotais();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    std::string ValidarGravacao() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;

private:
    bool gravar(bool inclusao);
    void carregarItens();

    Currency FTotalVenda, FTotalCusto;
};
