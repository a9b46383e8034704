// The two modal production runs the record screen opens: TfrmExecutarDesmembramento ("Executar
// Desmembramento") and TfrmExecutarReceita ("Executar Receita"). The user picks the registered
// break-down or recipe, gives the quantities and sees cost, sale and margin; "Executar" records
// the new unit costs and sets Executar, which the caller reads with the inputs and memItem.
#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <memory>

#include "uCalculoProducao.h"
#include "uComponentes.h"
#include "uDmComanda.h"
#include "uDmDesmembramento.h"
#include "uDmProduto.h"
#include "uExecucaoProducao.h"
#include "uFrmPadrao.h"

// What both runs share: the head inputs, the item list, the totals and the command buttons.
class TfrmExecutarProducao : public TfrmPadrao {
    Q_OBJECT
public:
    bool Executar = false;
    QLineEdit *edtCodigo, *edtDescricaoRun, *edtProdutoP_Ref, *edtProdutoP_Desc, *edtProdutoP_Quant;
    QLineEdit* edtItemQuantidade;
    QLabel *lblTotalCusto, *lblTotalVenda, *lblRentabilidade;
    QTableView* lgdItens;
    TBotaoComando btnBuscar, btnRecalcular, btnInserirProduto, btnExcluirProduto, btnExecutar, btnCancelar;
    qv::MemTable memItem;

    // Shows the screen modally; true when the user executed the run.
    bool Abrir();
    virtual void Recalcular() = 0;
    virtual void btnExecutarClick() = 0;
    void btnCancelarClick();
    void btnExcluirProdutoClick();
    void btnInserirProdutoClick();
    // The quantity typed for the current row.
    virtual void edtItemQuantidadeExit() = 0;
    // Loads the typed code silently (Mostrar false) or from the picker.
    virtual void Carregar(bool Mostrar) = 0;
    // The run for the record screen.
    virtual TResultadoExecucaoProducao Resultado() = 0;
    Currency TotalCusto() const { return FTotais.Custo; }
    Currency TotalVenda() const { return FTotais.Venda; }

protected:
    TfrmExecutarProducao(QWidget* owner, const QString& titulo, const char* prefixoItem, std::int32_t tabelaItem,
                         const QString& rotuloCodigo, const QString& rotuloQuantidade);
    bool eventFilter(QObject* o, QEvent* e) override;
    QFormLayout* FForm;
    TTotaisProducao FTotais;
    bool FCarregando = false, FRecalculando = false, FExecutando = false;
    // The quantity input read strictly; false after its message.
    bool LerQuantidade(QLineEdit* e, const QString& campo, double& v);
    void MostrarTotais();
    // Products whose cost could not be recorded: the user chooses to go on (true) or stay.
    bool ContinuarSemCusto(const std::vector<std::string>& falhas);
};

class TfrmExecutarDesmembramento : public TfrmExecutarProducao {
    Q_OBJECT
public:
    explicit TfrmExecutarDesmembramento(QWidget* owner = nullptr);
    ~TfrmExecutarDesmembramento() override;
    std::unique_ptr<TDmDesmembramento> DmDesmembramento;
    std::unique_ptr<TDmDesmembramentoItem> DmDesmembramentoItem;
    std::unique_ptr<TDmProduto> DmProduto;   // made at the first cost update
    QLineEdit* edtDescarte;
    Currency VCustoPrincipal;
    TImpostosRetidos VImpostos;

    void Recalcular() override;
    void btnExecutarClick() override;
    void edtItemQuantidadeExit() override;
    void Carregar(bool Mostrar) override;
    TResultadoExecucaoProducao Resultado() override;
};

class TfrmExecutarReceita : public TfrmExecutarProducao {
    Q_OBJECT
public:
    explicit TfrmExecutarReceita(QWidget* owner = nullptr);
    ~TfrmExecutarReceita() override;
    std::unique_ptr<TDmReceita> DmReceita;
    std::unique_ptr<TDmReceitaItem> DmReceitaItem;
    std::unique_ptr<TDmComanda> DmComanda;   // made at the first import
    QLineEdit *edtRendimento, *edtProdutoPSerie, *edtProdutoPDataValidade, *edtObs, *edtNumeroComanda;
    QWidget* rtgComanda;
    TBotaoComando btnImportarComanda, btnImportar, btnFecharComanda;
    std::int32_t Comanda_Ref = 0;
    std::string RendimentoOriginal;
    Currency ValorVenda;

    void Recalcular() override;
    void btnExecutarClick() override;
    void edtItemQuantidadeExit() override;
    void Carregar(bool Mostrar) override;
    TResultadoExecucaoProducao Resultado() override;
    void ImportarComanda();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Installs the two runs as the record screen's IExecucaoProducao.
void InstalarExecucaoProducao();
