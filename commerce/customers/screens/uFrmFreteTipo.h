// TfrmFreteTipo ("Controle de Frete"): freight types and, for own delivery ("Próprio"), the
// freight value of each district; TfrmFreteTipoCheckList ("Check List Frete"): the customers'
// districts that no freight entry names.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

#include <memory>

#include "uDmFrete.h"
#include "uFrmGridPadrao.h"

class TfrmFreteTipo : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmFreteTipo(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmFreteTipo() override;

    std::unique_ptr<TDmFreteTipo> DmFreteTipo;
    std::unique_ptr<TDmFreteBairro> DmFreteBairro;

    QComboBox *cbxStatus, *cbxTipoFrete;
    QLineEdit *edtDescricao, *edtReferencia, *edtValorServico;
    QFrame* pnlEndereco;
    QLineEdit *edtBairroBairro, *edtBairroCidade, *edtBairroValorFrete;
    QTableView* lvwFreteBairro;
    TLabelClicavel *btnInserirEnd, *btnCheckListFrete, *btnCadastrarBairrosAusentes;

    // Saves every district row for the freight type; false at the first refusal.
    bool GravarTabelaFreteBairro(std::int32_t FreteTipo);
    void cbxTipoFreteClosePopup();
    void btnInserirEndClick();
    void btnCheckListFreteClick();
    void btnCadastrarBairrosAusentesClick();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string&) override { return campo; }

private:
    bool Gravar(bool inclusao);
    void CarregarBairros(std::int64_t freteTipo);
    qv::MemTable& Bairros() { return DmFreteBairro->Tabela(); }
};

class TfrmFreteTipoCheckList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFreteTipoCheckList(QWidget* owner = nullptr);

    TDmFreteValor* DmFreteTipo = nullptr;   // made on the first check, owned by the window
    QLabel *Label1, *lblStatus;
    QListWidget* ListBox1;
    TLabelClicavel *CornerButton1, *CornerButton2;

    void Open();
    void CornerButton1Click();
    void CornerButton2Click() { close(); }
    bool VerificarBairrosCadastro();
    void AdicionaLog(const std::string& Procedimento, const std::string& Resultado);
    void Limpar();
    void BloquearTela();
    void LiberarTela();
};
