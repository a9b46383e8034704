// TfrmCheque ("Cadastro Cheque"): cheques entered in batches for one customer or supplier (the
// batch tab, slot 2), edited one at a time (slot 1), executed and recovered through the server,
// and deleted only while not executed.
#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

#include <memory>

#include "uDmCheque.h"
#include "uFrmGridPadrao.h"
#include "uMemTableModel.h"

// The company (customer or supplier) of a cheque: the search button's picker and the silent
// look-up of a typed reference. The customers screen brings the picker; until it installs one,
// the default picker says it is not available yet, and the silent look-up reads the company's
// record by its reference.
class ISeletorEmpresa {
public:
    virtual ~ISeletorEmpresa() = default;
    virtual bool Selecionar(QWidget* dono, const std::string& digitado, std::int32_t& referencia, std::string& razao) = 0;
    virtual bool Localizar(std::int32_t referencia, std::string& razao) = 0;
};
void DefinirSeletorEmpresa(std::shared_ptr<ISeletorEmpresa> seletor);

class TfrmCheque : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmCheque(QWidget* owner = nullptr);

    TDmCheque* DmCheque;
    QStackedWidget* tbcDados;
    QWidget *tbiIncluir, *tbiAlterar;
    // The batch (prefix "Aux", slot 2) and the single cheque (slot 1).
    QLineEdit *edtAuxEmpresa_Ref, *edtAuxEmpresa_Razao, *edtAuxAgencia, *edtAuxConta, *edtAuxNumero, *edtAuxValor,
        *edtAuxObservacao;
    QDateEdit* edtAuxVencimento;
    QComboBox *cbxAuxStatus, *cbxAuxCreditoDebito;
    QLineEdit *edtEmpresa_Ref, *edtEmpresa_Razao, *edtAgencia, *edtConta, *edtNumero, *edtValor, *edtObservacao;
    QDateEdit* edtVencimento;
    QComboBox *cbxStatus, *cbxCreditoDebito;
    QTableView* lvVirtual;
    TMemTableModel* ModeloLote;
    TBotaoComando btnIncluirCheque, btnExcluirCheque, btnExecRecup, btnEditEmpresa_Ref, btnEditAuxEmpresa_Ref;

    void lblbtnIncluirChequeClick();
    void lblbtnExcluirChequeClick();
    void lblbtnExecRecupClick();
    void edtEmpresa_RefExit(bool lote, bool mostrarPesquisa);

protected:
    void ConfigurarCamposVisualizacao(bool visualizar) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    std::string ValidarGravacao() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override;
    void AoSelecionarItem(TListViewPadrao* lista, QListWidgetItem* item, const std::string& nome) override;

private:
    void novaLinhaLote(std::int32_t empresa, const std::string& razao);
    void enviarEdicaoLote();
};
