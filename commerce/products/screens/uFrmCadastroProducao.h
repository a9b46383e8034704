// The twin registrations of production, a head product with item products under it: the
// break-down (TfrmDesmembramento, items with a percentage) and the recipe (TfrmReceita, items
// with a quantity and a yield). This base holds what they share: the head and item product
// picks, an item product already listed continued on its row, the item deletion (a stored
// item deleted on the server at once, after the question) and the aggregate save.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <nlohmann/json.hpp>

#include "uFrmGridPadrao.h"

class TfrmCadastroProducao : public TfrmGridPadrao {
    Q_OBJECT
public:
    QTabWidget* tbcDados;
    QComboBox* cbxStatus;
    QLineEdit *edtReferencia, *edtDescricao, *edtDataCadastro, *edtProduto_Ref, *edtProduto_Desc;
    QLineEdit *edtItemProduto_Ref, *edtItemProduto_Desc, *edtItemValor;   // the amount: percentage or quantity
    QTableView* lvwItens;
    TBotaoComando btnProduto, btnItemProduto, btnInserirItem, btnExcluirItem;

    virtual qv::MemTable* Itens() = 0;
    const std::string& PrefixoItem() const { return FPrefixo; }

    void CarregarProdutoCabeca(bool Mostrar);
    void CarregarProdutoItem(bool Mostrar);
    void btnInserirItemClick();
    void btnExcluirItemClick();
    // The typed amount into the current item row; false (after its message) when it is no number.
    bool CopiarValorItem();

protected:
    TfrmCadastroProducao(QWidget* owner, TModoCriacao modo, const char* prefixo, const char* campoValor,
                         const QString& rotuloValor);
    // Creation's last step: the list set up for the head table and the items' list.
    void ConfigurarTabelas(TDmBase* dm, std::int32_t tabela, std::int32_t tabelaItem, const char* nome);

    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    bool GravarInclusao() override { return Gravar(true); }
    bool GravarAlteracao() override { return Gravar(false); }

    // Reads the items of a head into Itens(); deletes one stored item on the server.
    virtual void LerItens(std::int64_t Cabeca) = 0;
    virtual bool ExcluirItemServidor(std::int64_t Item) = 0;
    virtual bool Gravar(bool inclusao) = 0;
    // A head product found (the recipe also takes its price).
    virtual void ProdutoCabecaEncontrado(const nlohmann::json&) {}
    // After an item change (the break-down recomputes its total).
    virtual void ItensAlterados() {}

    std::int32_t FTabela = 0, FTabelaItem = 0;

private:
    std::string FPrefixo, FCampoValor;
    bool FPickerAberto = false;
};
