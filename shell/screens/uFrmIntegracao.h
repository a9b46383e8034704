// TfrmIntegracao ("Configuração Integração"): the company's sales-platform integrations as a
// list/edit screen. A new integration is made from an entry of the server's catalogue, whose
// default parameters it takes; a parameter's value is typed freely, typed as digits only
// ("INTEIRO") or chosen among the options the server offers for its function. Saving writes
// the integration, then its parameters one by one (a failed one stops the rest). "Log
// Integração" shows the integration's log.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "uFrmGridPadrao.h"

class TDmIntegracao;
class TDmIntegracaoExterno;
class TfrmIntegracaoLog;

class TfrmIntegracao : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmIntegracao(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmIntegracao() override;

    // One parameter row as the screen holds it until the save.
    struct TParametro {
        std::int32_t Referencia = 0;
        std::string Variavel, Valor, Funcao;
    };
    std::vector<TParametro> Parametros;

    void CarregarParametros(std::int32_t Integracao);
    void lblbtnBaseIncluirClick();      // the catalogue entry chosen
    void lblbtnBaseCancelarClick();
    void SelecionarParametro(int linha);
    void AplicarRegraParametro();
    void btnDadosBuscarClick();         // the options of the selected parameter's function
    void lblbtnOpcaoIncluirClick();
    void lblbtnOpcaoCancelarClick();
    void btnLogIntegracaoClick();
    bool GravarParametros(std::int32_t Integracao);

    // ---- the list/edit screen's hooks ----
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string ValidarGravacao() override;
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

    QLineEdit *edtNome, *edtTipo, *edtDadosValor;
    QComboBox* cbxStatus;
    QTableWidget* lvwIntegracaoDados;
    QFrame *rtgBase, *rtgOpcao;
    QListWidget *lvwBase, *lvwOpcao;
    QFrame* btnDadosBuscar;
    TLabelClicavel *lblbtnDadosBuscar, *lblbtnBaseIncluir, *lblbtnBaseCancelar, *lblbtnOpcaoIncluir,
        *lblbtnOpcaoCancelar, *btnLogIntegracao;

    std::unique_ptr<TDmIntegracao> DmIntegracao;
    std::unique_ptr<TDmIntegracaoExterno> DmIntegracaoExterno;
    QPointer<TfrmIntegracaoLog> frmIntegracaoLog;

private:
    void mostrarParametros();
    void habilitarGravarCancelar(bool habilitar);
    int parametroAtual_ = -1;
    bool escolhendoCatalogo_ = false;
    bool gravarCancelarBloqueados_ = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
