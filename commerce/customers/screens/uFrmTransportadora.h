// TfrmTransportadora ("Transportadora", "Cadastro Transportadora"): carriers with their vehicles
// ("Dados" and "Veículos" tabs), saved whole; postal-code and company-number look-ups; its checks.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <string>

#include "uDmTransportadora.h"
#include "uFrmGridPadrao.h"

class TfrmTransportadora : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmTransportadora(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmTransportadora() override;

    std::unique_ptr<TDmTransportadora> DmTransportadora;
    std::unique_ptr<TDmTransportadoraVeiculo> DmTransportadoraVeiculo;

    QTabWidget* tbcDados;
    QComboBox *cbxStatus, *cbxTipo, *cbxInscEstadual, *cbxUf;
    QLineEdit *edtCnpj, *edtCpf, *edtRazaoSocial, *edtCep, *edtLogradouro, *edtNumero, *edtComplemento, *edtBairro,
        *edtCidade, *edtContato, *edtTelefone, *edtEmail, *edtReferencia, *edtDataCadastro;
    QTableView* lvwTransportadoraVeiculo;
    QLineEdit *edtVeiculoPlaca, *edtVeiculoCnpj, *edtVeiculoCpf, *edtVeiculoUf;
    TLabelClicavel *btnVeiculoInserir, *btnVeiculoExcluir, *SearchEditButton1, *SearchEditButton3;

    void edtCepExit();
    // With `preencher`: looks the postal code up and fills the address; in any case sets which
    // address inputs may be typed in.
    void ValidarCep(const std::string& Cep, bool preencher);
    void SearchEditButton1Click();
    void SearchEditButton3Click();
    void btnVeiculoInserirClick();
    void btnVeiculoExcluirClick();
    // The municipality check; a message, empty when valid.
    std::string ValidarCidade(bool mostrar);

protected:
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;
    std::string ValidarGravacao() override;

private:
    bool Gravar(bool inclusao);
    void CarregarVeiculos(std::int64_t transportadora);
    void ConsultarCnpj();
    void SelecionarUf(const std::string& uf);
    qv::MemTable& Veiculos() { return DmTransportadoraVeiculo->Tabela(); }
};
