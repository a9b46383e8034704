// TfrmRegistroEtiqueta ("Imprimir Etiqueta Produto"): product labels, one row per unit, for the
// items of a record or for products the user adds; printed on the label template of the chosen
// type after the margins and type are stored in the company settings.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

#include "datetime.h"
#include "mem_table.h"
#include "uFrmPadrao.h"

class TBindSource;
class TDmConfiguracao;
class TDmProduto;
class TLabelClicavel;

class TfrmRegistroEtiqueta : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroEtiqueta(QWidget* owner = nullptr);
    ~TfrmRegistroEtiqueta() override;

    qv::MemTable memItem;   // one row per label
    TBindSource* bdsEtiqueta;
    QTableView* lvwEtiqueta;
    QLineEdit *edtProduto_Ref, *edtDescricao, *edtQuantidade, *edtMargemSuperior, *edtMargemEsquerda;
    QComboBox* cbxTipo;
    TLabelClicavel *lblbtnProdInserir, *lblbtnProdExcluir, *lblbtnApagarTodos, *lblbtnImprimir, *lblbtnFechar;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    std::unique_ptr<TDmProduto> DmProduto;   // the product looked up last (slot 1)
    TDateTime FDataVenda = 0;
    // The product picked in the product list when the user inserts one (tests replace it); its
    // reference, 0 when cancelled.
    std::function<std::int32_t()> EscolherProduto;

    // Fills the labels from the record's items (the record's installment reference as text).
    void Carregar(const std::string& Registro_Ref);
    // Carregar, then shows the screen modally.
    void Open(const std::string& Registro_Ref);

    bool BuscarProduto(bool Mostrar);
    void btnProdInserirClick();
    void edtQuantidadeExit();
    void btnProdExcluirClick();
    void btnApagarTodosClick();
    void btnImprimirClick();
    void btnFecharClick();
    void Imprimir();

private:
    bool temProduto_ = false;
};
