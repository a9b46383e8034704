// TfrmGrupoFechamento ("Grupo Fechamento", "Grupo Fechamento Cartão"): the card administrators'
// closing groups. The bank, payment-type and account combos are read again at every insert, edit
// and view (active rows; accounts only of the kind "Efetiva"); choosing a text stores the reference
// of the last row with that description. The administrator company is picked or its code typed.
// Also the card closing's group search (InstalarSeletorGrupoFechamento).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uDmBanco.h"
#include "uDmCadastrosSimples.h"
#include "uDmPlanoContas.h"
#include "uDmTipoDocumento.h"
#include "uFrmGridPadrao.h"

class TfrmGrupoFechamento : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr int kTabela = TDmGrupoFechamento::kTabela;
    explicit TfrmGrupoFechamento(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmGrupoFechamento() override;

    std::unique_ptr<TDmGrupoFechamento> DmGrupoFechamento;
    std::unique_ptr<TDmBanco> DmBanco;
    std::unique_ptr<TDmTipoDocumento> DmTipoDoc;
    std::unique_ptr<TDmPlanoContas> DmPlanoContas;

    QTabWidget* tbcDados;
    QComboBox *cbxStatus, *cbxBanco, *cbxTipoDocumento, *cbxPlanoConta;
    QLineEdit *edtReferencia, *edtDataCadastro, *edtDescricao, *edtTaxaAdm, *edtValorAdm, *edtTaxaMes, *edtTaxaMes2,
        *edtPrazo, *edtEmpresa_Ref, *edtEmpresa_Razao;
    TLabelClicavel* btnEditEmpresa_Ref;

    // The rows behind each combo, (reference, description) in item order.
    using TLinhas = std::vector<std::pair<std::int64_t, std::string>>;
    TLinhas LinhasBanco, LinhasTipoDocumento, LinhasPlanoConta;

    void cbxBancoChange();
    void cbxTipoDocumentoChange();
    void cbxPlanoContaChange();
    void btnEditEmpresa_RefClick();
    void edtEmpresa_RefExit();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

private:
    void PreencherCombos();
    void EscolherEmpresa(bool mostrar);
    void Escolher(QComboBox* cbx, const TLinhas& linhas, const char* campo);
};

// Makes this screen the card closing's search of closing groups.
void InstalarSeletorGrupoFechamento();
