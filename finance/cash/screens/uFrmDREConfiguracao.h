// TfrmDREConfiguracao ("Configuracao da DRE"): the editor of the company's DRE model. The grid is
// the working copy of the lines (TGradeDRE); the panel "Edicao da linha selecionada" edits the
// selected line; "Gravar" applies the panel, builds the model with its checks, sends it whole and
// reloads the server's model (temporary negative references become the server's).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <memory>

#include "uComponentes.h"
#include "uDmDREConfiguracao.h"
#include "uFrmPadrao.h"
#include "uGradeDRE.h"

// The look-up of a line's links: a product ("Produto") or an effective account ("PlanoContas");
// the chosen reference, or nothing. The pickers come with the products and chart screens; until
// they install one, the default says the look-up is not available yet.
class IConsultaVinculoDRE {
public:
    virtual ~IConsultaVinculoDRE() = default;
    virtual bool Consultar(QWidget* dono, const std::string& origem, std::int32_t& referencia) = 0;
};
void DefinirConsultaVinculoDRE(std::shared_ptr<IConsultaVinculoDRE> consulta);

class TfrmDREConfiguracao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmDREConfiguracao(QWidget* owner = nullptr);

    TDmDREConfiguracao* FDm;
    TGradeDRE Grade;
    bool FCarregando = false;
    bool FAlterado = false;

    QLineEdit* edtDescricaoModelo;
    QComboBox* cbxAtivo;
    QTableWidget* grdLinhas;
    QGroupBox* pnlLinha;
    QLineEdit *edtOrdem, *edtNivel, *edtDescricao, *edtBase, *edtVinculos, *edtComposicao;
    QComboBox *cbxTipoLinha, *cbxOrigem, *cbxNatureza, *cbxModoProduto, *cbxDetalhes, *cbxDestaque;
    TBotaoComando btnNovaLinha, btnExcluirLinha, btnAplicarLinha, btnSalvar, btnFechar, btnConsultarVinculo;

    void btnNovaLinhaClick();
    void btnExcluirLinhaClick();
    void btnAplicarLinhaClick();
    void btnSalvarClick();
    void btnConsultarVinculoClick();
    void grdLinhasSelectCell(int linha);
    // Whether the window may close (asks about unsaved changes).
    bool FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void carregarConfiguracao();
    void mostrarGrade();
    void exibirLinha(int linha);
    TGradeDRE::TLinha painel() const;
    void aplicarLinha();
    void atualizarCamposLinha(bool usuario);
    int linhaSelecionada() const;
    void selecionar(QComboBox* c, const std::string& valor);
};
