// TFrmOrdemEntrega ("Ordem de Entrega"): delivery orders — a vehicle, a driver and a route with
// the records of one trip — moved through their phases: open, passed on to the driver
// ("Repassar"), delivered ("Entregue"), each one can be stepped back.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "uFrmGridPadrao.h"

class TDmOrdemEntregaCompleto;
class TEmissaoRelatorioServidor;

class TFrmOrdemEntrega : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TFrmOrdemEntrega(QWidget* owner = nullptr);
    ~TFrmOrdemEntrega() override;

    // One line of "Entregas": the texts the server sent (or the picked record's).
    struct TLinhaEntrega {
        std::int32_t Referencia = 0;
        std::string Registro, Volumes, Peso, Entrega, Rota, Endereco;
        QCheckBox* Check = nullptr;
    };

    std::unique_ptr<TDmOrdemEntregaCompleto> DmOrdemEntregaCompleto;
    std::vector<TLinhaEntrega> ListaEntregasFrame;
    // False while the order's lines could not be read: the list is empty then, and saving it
    // would delete the order's lines on the server, so saving is refused.
    bool ItensLidos = true;
    QLineEdit *edtDataCadastro, *edtVeiculo_Ref, *edtVeiculo_Desc, *edtMotorista_Ref, *edtMotorista_Desc, *edtRota_Ref, *edtRota_Desc;
    QPushButton *btnEditVeiculo_Ref, *btnEditMotorista_Ref, *btnEditRota_Ref;
    QListWidget* lstEntregas;
    TLabelClicavel *lblbtnEntregasInserir, *lblbtnEntregasExcluir, *lblRepassar, *lblbtnEntregue;
    QLabel *lblCapacidade, *lblTotalAlocado, *lblResidual;
    std::string FResourceBuscaPadrao;

    // The record picked for "Inserir Entrega" from the records the resource lists (tests replace
    // it); false when none was picked. The row has Referencia, Volumes, Peso,
    // DataPrevisaoEntrega, Rota and Endereco.
    std::function<bool(const std::string& Recurso, nlohmann::json& Linha)> EscolherRegistro;

    void AtualizarFase();
    void CarregarItensOrdem(std::int32_t Referencia);
    void AtualizarPesos();
    void lblbtnEntregasInserirClick();
    void lblbtnEntregasExcluirClick();
    void btnEditVeiculo_RefClick();
    void btnEditMotorista_RefClick();
    void btnEditRota_RefClick();
    void lblRepassarClick();
    void lblbtnEntregueClick();
    // "Imprimir Relatórios": the list's current order printed by the report service (report
    // "OrdemEntrega", built-in 121), always as a prepared report printed here.
    void lblbtnImprimirRelatoriosClick();
    QFrame* btnImprimirRelatorios = nullptr;
    TLabelClicavel* lblbtnImprimirRelatorios = nullptr;
    TEmissaoRelatorioServidor* Impressao = nullptr;
    // The items sent for the lines; a line whose forecast date cannot be read is refused naming it.
    bool MontarItens(class TClassOrdemEntregaCompleto& Ordem, std::string& Erro) const;

protected:
    void VincularCampos() override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

private:
    void limparEntregas();
    void adicionarLinha(TLinhaEntrega l);
    bool gravar(bool inserindo);
    void mudarFase(const char* campo, const char* dataCampo, bool avancar);
};

// Registers "Ordem de Entrega" in the main menu and the record screen's check of delivery orders.
void RegistrarTelaOrdemEntrega();
