// TfrmEstoque ("Cadastro de estoques"): the company's stock locations listed with reference,
// description and status; a location is added, renamed or set inactive (location 1, the
// principal stock, is always active). Opened by the settings screen as a window of its own
// (AbrirCadastroEstoque).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <memory>

#include <nlohmann/json.hpp>

#include "uDmEstoque.h"
#include "uFrmPadrao.h"

class TfrmEstoque : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmEstoque(QWidget* owner = nullptr);
    ~TfrmEstoque() override;

    std::unique_ptr<TDmEstoque> FDm;
    nlohmann::json FLista = nlohmann::json::array();
    std::int32_t FReferencia = 0;
    int FLinha = -1;
    bool FCarregando = false;
    bool FAlterado = false;

    QTableWidget* grdEstoques;
    QLineEdit *edtReferencia, *edtDescricao;
    QComboBox* cbxStatus;
    TBotaoComando btnNovo, btnGravar, btnCancelar, btnFechar;

    void CarregarLista();
    void MostrarLinha(int linha);
    bool ConfirmarDescarte();
    void grdEstoquesSelectCell(int linha);
    void btnNovoClick();
    void btnGravarClick();
    void btnCancelarClick();

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Creates the screen on the first call (owned by `dono`) and brings it to the front on later ones.
TfrmEstoque* AbrirCadastroEstoque(QWidget* dono);
