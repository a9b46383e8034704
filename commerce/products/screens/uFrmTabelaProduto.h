// TfrmTabelaProduto ("Tabela Produto"): price tables with their per-product entries. A table
// multiplies every price ("Multiplicador"), lists its own price per product ("Por Produto"), or
// both with the entry winning ("Multip + Produto"). Also the customers' price-table picker.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "uDmTabelaProduto.h"
#include "uDmTabelaProduto_Item.h"
#include "uFrmGridPadrao.h"

class TfrmTabelaProduto : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmTabelaProduto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmTabelaProduto() override;

    std::unique_ptr<TDmTabelaProduto> DmTabelaProduto;
    std::unique_ptr<TDmTabelaProduto_Item> DmTabelaProduto_Item;

    QTabWidget* tbcDados;
    QComboBox *cbxStatus, *cbxTipoTabelaProduto;
    QLineEdit *edtDescricao, *edtMultiplicador, *edtReferencia;
    QLineEdit *edtItemProduto_Ref, *edtItemDescricao, *edtItemVenda;
    QTableView* lvwTabelaProdutoItem;
    TBotaoComando btnInserirEnd, btnExcluirEnd, btnItemProduto;

    qv::MemTable* Itens() { return DmTabelaProduto_Item->RTabela(1, TDmTabelaProduto_Item::kTabela, false); }

    void cbxTipoTabelaProdutoChange();   // the type rule
    void btnInserirEndClick();
    void btnExcluirEndClick();
    // The entry's product: shown picker (typed empty) or the typed code looked up silently.
    void CarregarProduto(bool Mostrar);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

private:
    bool gravar(bool inclusao);
    void habilitarItens(bool entradas, bool multiplicador);
};
