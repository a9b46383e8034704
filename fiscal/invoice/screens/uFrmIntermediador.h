// TfrmIntermediador ("Intermediador", "Cadastro Intermediador") and TfrmObsNF ("ObsNF"): the
// intermediaries an NF-e names and the standard invoice observations, with their look-ups.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <string>

#include "uDmCodigosFiscais.h"
#include "uFrmGridPadrao.h"

struct TRetornoApoioIntermediador {
    std::string Referencia, Descricao;
    bool Inativo = false;
};

struct TRetornoApoioObsNF {
    std::string Referencia, Obs, Descricao;
    bool Inativo = false;
};

class TfrmIntermediador : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmIntermediador(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmIntermediador() override;
    std::unique_ptr<TDmIntermediador> DmIntermediador;
    QComboBox* cbxStatus;
    QLineEdit *edtDescricao, *edtCNPJ, *edtIdentificador, *edtReferencia, *edtDataCadastro;
    // Shown for a pick, or the reference `vId` searched by the second search field.
    void GetApoio(const std::string& vId, bool Mostrar, TRetornoApoioIntermediador& Retorno);

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }
};

class TfrmObsNF : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmObsNF(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmObsNF() override;
    std::unique_ptr<TDmObsNF> DmObsNF;
    QComboBox* cbxStatus;
    QLineEdit *edtDescricao, *edtReferencia, *edtDataCadastro;
    QPlainTextEdit* edtObs;
    // Shown for a pick, or the reference `vId` searched by the first search field.
    void GetApoio(const std::string& vId, bool Mostrar, TRetornoApoioObsNF& Retorno);

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
};
