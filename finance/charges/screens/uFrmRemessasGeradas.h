// TFrmRemessasGeradas ("Consultar arquivos de remessa gerados"): the history of generated
// remittance files in pages of 200, filtered by account, number and generation period, and the
// export of a kept original file (written only after its size and SHA-256 were checked).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "uDmRepositorioRemessaBoleto.h"

class TFrmRemessasGeradas : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPagina = 200;

    explicit TFrmRemessasGeradas(QWidget* owner = nullptr);

    TDmRepositorioRemessaBoleto *FLista, *FArquivo;
    QComboBox* FBanco;
    QLineEdit* FNumero;
    QCheckBox* FPeriodo;
    QDateEdit *FInicial, *FFinal;
    QPushButton *FPesquisar, *FAnterior, *FProxima, *FExportar, *FFechar;
    QTableWidget* FGrid;
    QLabel* FStatus;
    int FInicio = 0;
    std::string FFiltro;
    std::vector<std::int32_t> FIds;
    std::vector<std::string> FNomes;
    std::vector<bool> FDisponiveis;

    void PesquisarClick();
    void AnteriorClick();
    void ProximaClick();
    void ExportarClick();
    void CarregarPagina();

    // Where an exported file goes (the default is a save dialog); empty: cancelled.
    using TEscolherDestino = std::function<std::string(QWidget* dono, const std::string& nomeProposto)>;
    static void DefinirEscolherDestino(TEscolherDestino escolher);   // empty: the dialog
};
