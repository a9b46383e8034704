// TfrmProdutoAjusteEstoque ("Ajuste de Estoque"): the products of one stock location listed page
// by page with their current stock; the user types the counted stock of the products that differ
// (Enter moves to the next product) and "OK" stores one adjustment header with one line per
// product. The typed values are pending lines kept across pages (TAjustesPendentes).
//
// A date other than today makes the adjustment back-dated: after a confirmation the pending lines
// are cleared, the date is locked for good and the server recalculates every product's stock at
// that date (a long job followed by TimerEsperaProcesso2); the lines are then computed against
// "Estoque_Inventario". The location cannot change while lines are pending, a save runs or the
// recalculation is awaited.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "uAjustesPendentes.h"
#include "uDmAjusteEstoque.h"
#include "uFrmGridPadrao.h"

class TDmConfiguracao;

class TfrmProdutoAjusteEstoque : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmProdutoAjusteEstoque(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmProdutoAjusteEstoque() override;

    std::unique_ptr<TDmAjusteEstoque> DmAjusteEstoque;
    std::unique_ptr<TDmProdutoAjusteEstoque> DmProdutoAjusteEstoque;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;   // created by the first recalculation

    TAjustesPendentes Pendentes;
    std::int32_t RefProcessoRecalculo = 0;
    bool EstoqueRecalculado = false;   // "Estoque_Inventario" holds the stock at the adjustment date
    bool AguardandoRecalculo = false;
    bool isGravacao = false;
    std::int32_t FEstoqueReferencia = 1;
    bool FCamposVinculados = false;
    bool AtualizarTabela = false;      // the last save succeeded

    QComboBox* cbxEstoqueAjuste;
    QLabel *lblEstoqueAjuste, *lblDica;
    QDateEdit* edtDataDoAjuste;
    QLineEdit *edtDescricaoAjuste, *edtReferencia, *edtDescricao, *edtEstoque, *edtEstoque_Inventario, *edtEstoqueNovo;
    QTimer* TimerEsperaProcesso2;

    // Today's date as the screen compares it (tests fix it).
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };
    // How long the recalculation is awaited before the screen gives up (polls x interval).
    std::int64_t LimiteEsperaRecalculoMs;

    void cbxEstoqueAjusteChange();
    // Enter (or Tab) released in the new-stock input: records the line, then the next product.
    void edtEstoqueNovoEnter();
    void RegistrarEstoqueNovo();
    void ReaplicarEstoquesNovos();
    void edtDataDoAjusteExit();
    void RecalcularEstoqueData();
    void TimerEsperaProcesso2Timer();
    bool GravarAjuste();
    void btnOkClick(QObject* Sender) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void AntesPreencherListagem() override;
    void AoSelecionarItem(TListViewPadrao* lvw, QListWidgetItem* it, const std::string& nome) override;

private:
    void VincularCamposAjuste();
    void MostrarLinhaAtual();
    void ProximaLinha();
    void CarregarEstoques();
    void EncerrarEsperaRecalculo();
    void AlertaRecalculo(const std::string& texto);
    std::int64_t FEsperaRecalculoMs = 0;
    bool FCarregandoEstoques = false;
    bool FConfirmandoData = false;
    bool FGravando = false;   // the OK button's re-entry guard
};
