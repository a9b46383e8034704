// TFrmAtualizaPreco ("Atualiza Preço"): after a purchase, one row per product and price table
// whose cost changed; the user picks, row by row or for all ticked rows, whether the cost, the
// price or both follow the purchase, adjusts the new price and sends the rows. "Cancelar" still
// records each product's last purchase cost. The server computes every figure.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "uDmAtualizaPreco.h"
#include "uFrmPadrao.h"

// One row: the product, the price table, the figures as text with two decimals, the one editable
// input "Preço Novo", the action and the tick.
class TfrmAtualizaPrecoFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmAtualizaPrecoFrame(QWidget* pai);

    bool FCheck = false;
    std::int32_t FReferencia = 0;
    std::int32_t FTabelaProdutoItem_Ref = 0;
    std::int32_t FProduto_Ref = 0;
    QLabel *lblProduto, *lblTabelaProduto, *lblDescricao, *lblPrecoAtual, *lblCustoAtual, *lblCustoNovo, *lblAtualizacaoCusto,
        *lblPrecoSugerido;
    QLineEdit* edtPrecoNovo;
    QComboBox* cbxAcao;
    QCheckBox* chkMarcado;

    void Iniciar(std::int32_t Referencia, const qv::MemTable& linha);
    int GetAcao() const { return cbxAcao->currentIndex(); }
    void SetAcao(int acao);
    bool Check() const { return FCheck; }
    void SCheck();
    void NCheck();
    std::int32_t GetReferencia() const { return FReferencia; }
};

class TFrmAtualizaPreco : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmAtualizaPreco(QWidget* owner = nullptr);
    ~TFrmAtualizaPreco() override;

    static const QStringList& Acoes();

    std::unique_ptr<TDmAtualizaPreco> DmAtualizaPreco;
    std::vector<TfrmAtualizaPrecoFrame*> Linhas;
    QLabel* lblMensagem;
    QComboBox* cbxAcaoMarcado;
    QVBoxLayout* lytLinhas;
    TBotaoComando btnGravar, btnCancelar, btnMarcarTodos, btnDesmarcarTodos;

    // Reads the purchase's rows, builds them and (unless `modal` is false, for tests) shows the
    // screen modally.
    void Open(std::int32_t Registro_Ref, bool modal = true);
    void CarregarLinhas();
    void cbxAcaoMarcadoChange(int acao);
    // Leaving "Preço Novo": a price action refuses a new price not above 0.
    bool ValidarPrecoNovo(TfrmAtualizaPrecoFrame* linha);
    void btnGravarClick();
    void btnCancelarClick();
    void Registro(const TfrmAtualizaPrecoFrame& linha, TClassAtualizaPreco& r) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void limparLinhas();
    // Sends every row (the prices, or only the last cost); the rows the server refused stay on
    // the screen, named in a message, and the screen closes only when none was refused.
    void EnviarLinhas(bool soUltimoCusto);
};
