// TfrmTipoCliente ("Tipo Empresa", "Cadastro Tipo Cliente"), TfrmRota ("Rota", "Cadastro Rota") and
// TfrmCentroCusto ("CentroCusto"; never edited; on the local mirror without paging in local base
// mode; GetApoio as a look-up).
#pragma once

#include "classCentroCusto.h"
#include "classRota.h"
#include "classTipoCliente.h"
#include "uDmCadastrosSimples.h"
#include "uFrmCadastroSimples.h"

class TfrmTipoCliente : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit TfrmTipoCliente(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);

protected:
    std::unique_ptr<TClassBase> NovoRegistro() const override { return std::make_unique<TClassTipoCliente>(); }
};

class TfrmRota : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit TfrmRota(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);

protected:
    std::unique_ptr<TClassBase> NovoRegistro() const override { return std::make_unique<TClassRota>(); }
};

struct TRetornoApoioCentroCusto {
    std::string Referencia, Codigo, Descricao;
    bool Inativo = false;
};

class TfrmCentroCusto : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit TfrmCentroCusto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    QLineEdit* edtCodigo;
    // The look-up: shown for a pick, or (not shown) the identifier searched; the row taken.
    TRetornoApoioCentroCusto GetApoio(const std::string& Id, bool Mostrar);

protected:
    std::unique_ptr<TClassBase> NovoRegistro() const override { return std::make_unique<TClassCentroCusto>(); }
};

// The pickers of routes ("Rota") and cost centres ("CentroCusto") by table name.
void RegistrarSeletoresCadastrosSimples();
