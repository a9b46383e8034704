// TfrmCfop ("CFOP", "Cadastro CFOP"): the company's CFOPs. A code typed on a new CFOP is looked
// up in the official operation list (its description, issuer, models and substitution
// indication come from there) and numbered with the next free variation (5.102-1 ... 5.102-9).
// Before saving, the CFOP's taxation rule must agree with the operation's substitution
// indication and its series' model must be one the operation allows.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "uDmCfop.h"
#include "uDmMinhaEmpresa.h"
#include "uDmTributacao.h"
#include "uFrmGridPadrao.h"
#include "uValidacaoFiscal.h"

class TfrmCfop_SerieModelo;
class TfrmTributacao;
class TfrmTributacaoIBS;
class TfrmPlanoContasContabil;

class TfrmCfop : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmCfop(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmCfop() override;

    std::unique_ptr<TDmCfop> DmCfop, DmCfop2;
    std::unique_ptr<TDmTributacao> DmTributacao2;
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;   // once the own company has been read
    std::string ModeloCFOP, Subs_TributariaCFOP;
    QPointer<TfrmCfop_SerieModelo> frmCfop_SerieModeloApoio;
    QPointer<TfrmTributacao> frmTributacaoApoio;
    QPointer<TfrmTributacaoIBS> frmTributacaoIbsApoio;
    QPointer<TfrmPlanoContasContabil> frmPlanoContasContabilApoio;

    QLineEdit *edtCodigo, *edtDescricao, *edtBaseCreditoPisCofins;
    QLineEdit *edtSerieModelo_Ref, *edtSerieModelo_Desc, *edtTributacao_Ref, *edtTributacao_Desc;
    QLineEdit *edtTributacaoIbs_Ref, *edtTributacaoIbs_Desc, *edtPlanoContasContabil_Ref, *edtPlanoContasContabil_Desc;
    QComboBox *cbxStatus, *cbxEmitente, *cbxPrioridade, *cbxExibir_Total_Impostos, *cbxForcar_Valor, *cbxIncluirDespesaIcms;
    QPlainTextEdit* edtObs;

    // Leaving the code: the official operation and the next variation.
    void edtCodigoExit();
    // The look-ups: shown for a pick, or the typed reference read silently.
    void BuscarSerieModelo(bool Mostrar);
    void BuscarTributacao(bool Mostrar);
    void BuscarTributacaoIbs(bool Mostrar);
    void BuscarPlanoContasContabil(bool Mostrar);
    // The rule and series checks; false with the message shown.
    bool ValidarDadosFiscaisCfop();

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string ValidarGravacao() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }

private:
    void MontarCfop(TClassCfop& c);
    // Reads the official operation of `codigo` ("9.999"); false when there is none.
    bool LerOperacao(const std::string& codigo);
    void LimparCodigo();
    // A typed code that names no operation: cleared, the focus back on it, then the message.
    void RecusarCodigo();
    // Puts the pair <campo>_Ref/<campo>_Desc of the CFOP row.
    void DefinirPar(const char* campo, const std::string& referencia, const std::string& descricao);
    void FuncaoSucessoEmpresa();
};
