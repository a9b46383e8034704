// TfrmListaCompra ("Lista Compras"): the company's one shopping list, products to buy with a
// quantity; "Apagar Lista de Compras" empties it at once.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "uDmKitProduto.h"
#include "uFrmGridPadrao.h"

class TfrmListaCompra : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmListaCompra(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmListaCompra() override;

    std::unique_ptr<TDmListaCompra> DmListaCompra;
    QTabWidget* tbcDados;
    QComboBox* cbxStatus;
    QLineEdit *edtProduto_Ref, *edtDescricao, *edtQuantidade, *edtReferencia;
    TBotaoComando btnProduto, btnApagarListaCompra;

    void CarregarProduto(bool Mostrar);
    void btnApagarListaCompraClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
};
