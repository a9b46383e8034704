// The worked example of common/screens/README.md: a list/edit screen over dictionary table 62
// ("FreteTipo"), with its record class and its data module. This is all a screen of the
// application needs: its table id, its inputs (named after the fields) and its rules.
#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include "classBase.h"
#include "uDMBase.h"
#include "uFrmGridPadrao.h"

// The record class: one property per dictionary field of table 62.
class TClassFreteTipo : public TClassBase {
public:
    std::string Status;
    std::string Descricao;
    std::string TipoFrete;
    Currency ValorServico;
    std::string CepOrigem;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassFreteTipo, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(Descricao),
        QV_CAMPO(TipoFrete),
        QV_CAMPO(ValorServico),
        QV_CAMPO(CepOrigem),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// The data module: its list lives in slot 1; saves and deletes go to the server's "FreteTipo".
class TDmFreteTipo : public TDmBase {
public:
    static constexpr int kTabela = 62;
    explicit TDmFreteTipo(QObject* parent = nullptr) : TDmBase("Adm", parent) {}
    bool Incluir(TClassFreteTipo& o) { return Incluir01(1, "FreteTipo", "FreteTipo", &o, {}, {}); }
    bool Alterar(TClassFreteTipo& o) { return Alterar01(1, "FreteTipo", "FreteTipo", &o, {}, {}); }
    bool Excluir(std::int32_t ref) { return Excluir01(1, "FreteTipo", "FreteTipo", std::to_string(ref), true); }
};

class TfrmFreteTipo : public TfrmGridPadrao {
public:
    explicit TfrmFreteTipo(TDmFreteTipo* dm, std::int32_t tamanhoPagina = 50) : TfrmGridPadrao(nullptr), dm_(dm)
    {
        // Inputs: named "edt"/"cbx" + the field's property name; Tag 1 = required, Hint = its name.
        auto* form = new QFormLayout(AreaEdicao());
        edtDescricao = new QLineEdit(AreaEdicao());
        edtDescricao->setObjectName("edtDescricao");
        SetTag(edtDescricao, 1);
        SetHint(edtDescricao, "Descrição");
        cbxTipoFrete = new QComboBox(AreaEdicao());
        cbxTipoFrete->setObjectName("cbxTipoFrete");
        cbxTipoFrete->addItems({"Fixo", "Por Km"});
        edtValorServico = new QLineEdit(AreaEdicao());
        edtValorServico->setObjectName("edtValorServico");
        edtCepOrigem = new QLineEdit(AreaEdicao());
        edtCepOrigem->setObjectName("edtCepOrigem");
        AnexarHandler(edtCepOrigem, "edtCepKeyUp");
        form->addRow("Descrição", edtDescricao);
        form->addRow("Tipo", cbxTipoFrete);
        form->addRow("Valor", edtValorServico);
        form->addRow("CEP de origem", edtCepOrigem);

        Configurar(dm, TDmFreteTipo::kTabela, 1, "FreteTipo/excluido=false&", "FreteTipo");
        AtivarPaginacao(tamanhoPagina);
        CarregarFiltros("FreteTipo", false, false);
    }

    QLineEdit *edtDescricao, *edtValorServico, *edtCepOrigem;
    QComboBox* cbxTipoFrete;

protected:
    void VincularCampos() override { VincularCamposEdicao(TDmFreteTipo::kTabela, "", bdsPadrao); }
    void AntesInserirAlterarVisualizar(bool inserindo, bool, bool) override
    {
        if (inserindo) DataSet()->field("status").setAsString("Ativo");
    }
    std::string ValidarGravacao() override
    {
        if (DataSet()->field("valorServico").asCurrency() < Currency()) return "Valor não pode ser negativo.";
        return {};
    }
    bool GravarInclusao() override
    {
        TClassFreteTipo o;
        CarregarObjeto(o, TDmFreteTipo::kTabela, bdsPadrao);
        return dm_->Incluir(o);
    }
    bool GravarAlteracao() override
    {
        TClassFreteTipo o;
        CarregarObjeto(o, TDmFreteTipo::kTabela, bdsPadrao);
        return dm_->Alterar(o);
    }
    bool ExcluirRegistro() override
    {
        return dm_->Excluir(static_cast<std::int32_t>(DataSet()->field("referencia").asInteger()));
    }
    std::string RetornarFiltroTabela(const std::string& chave, const std::string&) override
    {
        return chave == "id" ? "referencia" : chave;
    }

private:
    TDmFreteTipo* dm_;
};
