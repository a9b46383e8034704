// TfrmAjusteEstoqueHistorico ("Ajuste de Estoque"): the stored stock adjustments, newest pages of
// headers with their date, description and user; viewing one shows its lines ("Produtos").
// Adjustments are never edited here: "Inserir" opens the adjustment screen, and the list is
// searched again when that screen closed with OK.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QPointer>
#include <memory>

#include "uDmAjusteEstoque.h"
#include "uFrmGridPadrao.h"

class TfrmProdutoAjusteEstoque;

class TfrmAjusteEstoqueHistorico : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr int kTabelaPrincipal = 127;
    explicit TfrmAjusteEstoqueHistorico(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmAjusteEstoqueHistorico() override;

    std::unique_ptr<TDmAjusteEstoque> DmAjusteEstoque;   // headers in slot 2, the shown header's lines in slot 1

    QTabWidget* tbcDados;
    QComboBox* cbxStatus;
    QLineEdit *edtDataCadastro, *edtDataAjuste, *edtDescricao, *edtReferencia, *edtUsuario;
    QTableView* grdProdutos;

    // How the adjustment screen is shown; true when it closed with OK (tests replace it).
    std::function<bool(TfrmProdutoAjusteEstoque&)> MostrarAjuste;

    // "Inserir": a new adjustment.
    void btnInserirAjusteClick();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;

private:
    bool FAbrindoAjuste = false;
};
