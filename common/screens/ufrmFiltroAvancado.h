// TfrmFiltroAvancado: the advanced filter dialog. The user ticks fields of the screen's main
// table (String, Integer, Currency, Double, DateTime; virtual fields are not offered), fills a
// value or a range for each and gets back one condition joined with "and", such as
//   1=1 and p.Descricao like '%ab%' and Valor Between 10.00 AND 20.50
// Texts become SQL string literals (quotes doubled); the server binds every literal.
#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <memory>

#include "uComponentes.h"
#include "uDefBancoDados.h"

class TfrmFiltroAvancadoFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmFiltroAvancadoFrame(QWidget* parent = nullptr);
    void Iniciar(const DefCampo* DC);
    const DefCampo* CheckDC() const { return FCheck ? FDC : nullptr; }
    void imgCheckClick();

    const DefCampo* FDC = nullptr;
    bool FCheck = false;
    QLabel* lblNomeCampo;
    TLabelClicavel* imgCheck;
};

class TfrmFiltroAvancadoValoresFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmFiltroAvancadoValoresFrame(QWidget* parent = nullptr);
    void Iniciar(const DefCampo* DC, const std::string& Prefixo);
    // The frame's part of the condition; empty when it gives none.
    std::string CarregarFiltro();

    const DefCampo* FDC = nullptr;
    QWidget *edt1 = nullptr, *edt2 = nullptr;
    std::string FPrefixo;
    QLabel* lblNomeCampo;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class TfrmFiltroAvancado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltroAvancado(QWidget* owner = nullptr);
    ~TfrmFiltroAvancado() override;

    // Fills the dialog and shows it modally.
    void iniciar(std::int32_t DefDbTabela, const std::string& Janela, const std::string& Prefixo);
    const std::string& getFiltro() const { return FFiltro; }

    void lblValoresClick();
    void lblFiltrarClick();
    void lblVoltarClick();
    void lblFecharClick();

    TfrmFiltroAvancadoFrame* FrameCampo(int i) const;
    TfrmFiltroAvancadoValoresFrame* FrameValor(int i) const;

    std::string FJanela;
    std::unique_ptr<DefBancoDados> DefCampos;
    std::int32_t FDefDBTabela = 0;
    std::string FFiltro;
    std::string FPrefixo;
    QStackedWidget* tbcFiltro;
    QListWidget *lbCampos, *lbValores;
    TLabelClicavel *lblValores, *lblFechar, *lblFiltrar, *lblVoltar;
};

// An SQL string literal: in single quotes, each single quote doubled.
std::string LiteralSql(const std::string& texto);
