// TfrmComanda ("Administração Comanda"): the open comanda item lines listed page by page and
// edited one by one, opened from the settings screen.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "uDmComanda.h"
#include "uFrmGridPadrao.h"

class TfrmComanda : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmComanda(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmComanda() override;

    std::unique_ptr<TDmComanda> DmComanda;
    QTabWidget* tbcDados;
    QLineEdit *edtReferencia, *edtNumero_Comanda, *edtProduto_Ref, *edtDescricao_Item, *edtQuantidade, *edtVenda;
    QCheckBox* chkStatus_Item;
    TBotaoComando btnEditProduto_Ref;

    // The product of the row: from the picker (`Mostrar`) or the typed reference, silently.
    void btnEditProduto_RefClick();
    void edtProduto_RefExit();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void VincularCampos() override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;

private:
    void carregarProduto(bool Mostrar);
    bool gravar(bool inclusao);
};
