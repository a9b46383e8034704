// TfrmMDFeMotorista ("Cadastro Motorista"): the drivers that manifests name; also the pick list
// of drivers ("MDFeMotorista") of the manifest and delivery-order screens.
#pragma once

#include <memory>

#include "uDmMDFeMotorista.h"
#include "uFrmMDFeCadastro.h"

class TfrmMDFeMotorista : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmMDFeMotorista(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmMDFeMotorista() override;

    std::unique_ptr<TDmMDFeMotorista> DmMDFeMotorista;
    QComboBox* cbxStatus;
    QLineEdit *edtCpf, *edtDataCadastro, *edtNome, *edtReferencia, *edtRg;

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

private:
    void CarregarMotorista(TClassMDFeMotorista& m);
};

// The pick of a driver: the row chosen ("referencia", "Nome", "Cpf"); by "referencia" and a
// value, found silently.
bool SelecionarMDFeMotorista(QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha);
