// TfrmPosicaoCampos: the field position editor of a screen's list. The user swaps field
// places by dragging one entry onto another, sets column widths and, for paged screens, the
// page size; Gravar stores them in the per-user Tabela.ini under the keys the table
// dictionary and the list/edit screen read back.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <memory>

#include "uComponentes.h"
#include "uDefBancoDados.h"

class TfrmPosicaoCamposFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmPosicaoCamposFrame(QWidget* parent = nullptr);
    void Iniciar(DefCampo* DC);
    void Posicao(std::int32_t p) { FDC->Posicao = p; }
    std::int32_t PosicaoAtual() const { return FDC->Posicao; }
    void edtTamanhoExit();

    DefCampo* FDC = nullptr;
    QLabel* lblNomeCampo;
    QWidget* lytTamanho;
    QLineEdit* edtTamanho;
    QLabel* lblTamanho;
};

class TfrmPosicaoCampos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPosicaoCampos(QWidget* owner = nullptr);
    ~TfrmPosicaoCampos() override;

    // Fills the editor and shows it modally.
    void iniciar(std::int32_t DefDbTabela, const std::string& Janela, std::int32_t RegistrosPagina);

    std::string FJanela;
    std::unique_ptr<DefBancoDados> DefCampos;
    std::int32_t FDefDBTabela = 0;
    std::int32_t RegistrosPaginaFinal = 0;
    bool FSairSemAlterar = false;

    QListWidget* lbCampos;
    QSpinBox* SpinBox1;
    QWidget* rtgConfiguracao;
    TLabelClicavel *lblGravar, *lblFechar;

    // The frame of list entry i.
    TfrmPosicaoCamposFrame* Frame(int i) const;
    // Drops the entry `de` onto the entry `para`: the two fields exchange positions and places.
    void TrocarEntradas(int de, int para);
    void lblGravarClick();
    void lblFecharClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AdicionarCampo(DefCampo* c);
    int arrastando_ = -1;
};
