// The list/edit screen of the small registrations of companies (customer types, routes, cost
// centres): status, description, registration date and reference, and what each member changes.
#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>

#include "uDmCadastro.h"
#include "uFrmGridPadrao.h"

class TfrmCadastroSimples : public TfrmGridPadrao {
    Q_OBJECT
public:
    QComboBox* cbxStatus;
    QLineEdit *edtDescricao, *edtDataCadastro, *edtReferencia;

    TDmCadastro* Dm() const { return dm_.get(); }

protected:
    struct TDefinicao {
        std::string Tabela;          // table name and route: "TipoCliente", "Rota", "CentroCusto"
        int DefDBTabela = 0;
        QString Titulo;              // empty: no title
        bool OpcoesPorIntegracao = true;   // list options off while the company setting names an integration
        bool DataPeloCadastro = true;      // a date filter searches "dataCadastro"
        bool SomenteLeituraNaVisualizacao = true;
    };
    TfrmCadastroSimples(QWidget* owner, TModoCriacao modo, std::unique_ptr<TDmCadastro> dm, TDefinicao def);
    // Finishes the set-up once the descendant added its own inputs (resource, paging, filters).
    void Iniciar(const std::string& recurso, bool paginar);
    QFormLayout* Formulario() const { return form_; }
    // A new record of the member, filled from the current row.
    virtual std::unique_ptr<TClassBase> NovoRegistro() const = 0;

    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;

    std::unique_ptr<TDmCadastro> dm_;
    TDefinicao def_;

private:
    QFormLayout* form_;
};
