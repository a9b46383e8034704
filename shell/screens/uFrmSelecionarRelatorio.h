// TfrmSelecionarRelatorio: "Selecionar Relatório", the choice among the templates registered
// under one report name. "Imprimir" leaves the reference table on the ticked template;
// "Cancelar" leaves it where the walk ended (its last row).
#pragma once

#include "mem_table.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"

#include <QDialog>
#include <QFrame>
#include <QListWidget>

#include <cstdint>
#include <vector>

class TfrmSelecionarRelatorio;

class TFrmSelecionarRelatorioFrame : public QFrame {
    Q_OBJECT
public:
    TFrmSelecionarRelatorioFrame(std::int32_t referencia, const QString& nome, TfrmSelecionarRelatorio* dialogo,
                                 QWidget* parent = nullptr);
    void Alternar();
    void Desmarcar();
    void Marcar();
    bool FCheck = false;
    std::int32_t FReferencia = 0;
    TfrmSelecionarRelatorio* FFrmSelecionarRelatorio;
    TLabelClicavel* edtNome_Relatorio;

private:
    void pintar();
};

struct TSelecionarRelatorioFrame {
    std::int32_t Referencia = 0;
    TFrmSelecionarRelatorioFrame* Frame = nullptr;
};

class TfrmSelecionarRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionarRelatorio(QWidget* parent = nullptr);
    // Fills the list from the reference table and shows the dialog modally.
    void Open(qv::MemTable& TabRelatorio);
    void DesmarcarTodos(std::int32_t manter);
    void lblbtnImprimirClick();
    void lblbtnCancelarClick();

    QListWidget* lbSelecionarRelatorios;
    TBotaoComando btnImprimir, btnCancelar;
    std::vector<TSelecionarRelatorioFrame> Lista;

private:
    qv::MemTable* FTabela = nullptr;
};
