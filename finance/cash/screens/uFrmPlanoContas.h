// The two charts of accounts' list/edit screens ("Classificação de Conta"):
//   TfrmPlanoContas          the management chart ("Cadastro Classificação Conta"): type, DRE item,
//                            effective or nominal, the nominal account an effective one belongs to;
//                            RestringirContasEfetivas makes it a picker of effective accounts
//   TfrmPlanoContasContabil  the accounting chart ("Cadastro Classificação Conta Contábil")
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "uDmPlanoContas.h"
#include "uFrmGridPadrao.h"

class TfrmPlanoContas : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmPlanoContas(QWidget* owner = nullptr);

    TDmPlanoContas* DmPlanoContas;
    TDmPlanoContas* DmPlanoContasNominal;
    QComboBox *cbxStatus, *cbxTipo, *cbxTipoConta, *cbxContaNominal, *cbxItemDRE;
    QLineEdit* edtDescricao;

    // The list shows effective accounts only, from a new search on page 1.
    void RestringirContasEfetivas();
    // The nominal accounts of the combo: an empty item, then "<ref> - <name>" in name order.
    void CarregarContasNominais();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    std::string ValidarGravacao() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override;
};

class TfrmPlanoContasContabil : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmPlanoContasContabil(QWidget* owner = nullptr);

    TDmPlanoContasContabil* DmPlanoContasContabil;
    QComboBox *cbxStatus, *cbxNatureza, *cbxTipo, *cbxTipoProduto;
    QLineEdit *edtCod_Cta, *edtDescricao, *edtNivel, *edtCod_Cta_Ref, *edtCnpj_Est;

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override;
};
