// TfrmMDFeVeiculo ("Cadastro Veiculo"): the vehicles (traction units and trailers) that
// manifests name; also the pick list of vehicles ("MDFeVeiculo").
#pragma once

#include <memory>

#include "uDmMDFeVeiculo.h"
#include "uFrmMDFeCadastro.h"

class TfrmMDFeVeiculo : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmMDFeVeiculo(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmMDFeVeiculo() override;

    std::unique_ptr<TDmMDFeVeiculo> DmMDFeVeiculo;
    QComboBox *cbxStatus, *cbxUf, *cbxTipoCarroceria, *cbxTipoRodado;
    QLineEdit *edtCnpj, *edtCpf, *edtDataCadastro, *edtDescricao, *edtReferencia, *edtPlaca, *edtCapacidadeKG,
        *edtRenavam, *edtTara;

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

private:
    void CarregarVeiculo(TClassMDFeVeiculo& v);
};

// The pick of a vehicle: the row chosen ("referencia", "Descricao", "Placa").
bool SelecionarMDFeVeiculo(QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha);
