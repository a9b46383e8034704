// TfrmDepartamento ("Departamento"): departments and the department picker of the product screen.
// Departments are not edited (delete and create instead); the parent combo never offers the
// edited department itself.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <string>

#include "uDmDepartamento.h"
#include "uFrmGridPadrao.h"

struct TRetornoApoioDepartamento {
    std::string Referencia, Descricao;
    bool Inativo = false;
};

class TfrmDepartamento : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmDepartamento(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmDepartamento() override;

    std::unique_ptr<TDmDepartamento> DmDepartamento;
    std::unique_ptr<TDmDepartamento> DmDepartamentoX;   // every department, for the parent combo
    std::int32_t GridRecNo = 0;

    QComboBox *cbxStatus, *cbxDepartamentoPai;
    QLineEdit *edtDataCadastro, *edtDescricao, *edtReferencia;

    TRetornoApoioDepartamento GetApoio(const std::string& Id, bool Mostrar);
    // "Nenhum", then every other department's description; the edited one's parent selected.
    void PreencherDepartamentoPai();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
};
