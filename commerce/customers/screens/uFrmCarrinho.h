// TfrmCarrinho ("Carrinho de Compra"): the cart lines of one customer, known by CPF or CNPJ. Open
// searches the customer's lines and locks the search on that document; a new line takes the
// document and status "Ativo"; the product is picked (or its code typed) and brings its sale price.
#pragma once

#include <QLineEdit>
#include <QTabWidget>
#include <memory>
#include <string>

#include "uDmCadastrosSimples.h"
#include "uFrmGridPadrao.h"

class TfrmCarrinho : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr int kTabela = TDmCarrinho::kTabela;
    explicit TfrmCarrinho(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmCarrinho() override;

    std::unique_ptr<TDmCarrinho> DmCarrinho;
    std::string CPF_CNPJ;   // the document of the last Open

    QTabWidget* tbcDados;
    QLineEdit *edtReferencia, *edtCPF_CNPJ, *edtRefProduto, *edtDescricao, *edtQuantidade, *edtPrecoPago;
    TLabelClicavel* btnEditProduto_Ref;

    // Shows the customer's lines (unless `modal` is false, for tests: then only searches).
    void Open(const std::string& vId, bool modal = true);
    // The product of the line: from the button the picker is shown; leaving the code input looks
    // the typed code up silently (nothing found empties the product).
    void btnEditProduto_RefClick();
    void edtRefProdutoExit();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

private:
    void EscolherProduto(bool mostrar);
    void Editavel(bool editavel);
};
