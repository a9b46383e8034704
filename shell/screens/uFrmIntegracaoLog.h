// TfrmIntegracaoLog ("Log Integração"): the last 100 log rows of one integration, the selected
// row's message shown in full below the list.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <memory>
#include <string>

class TDmIntegracao;

class TfrmIntegracaoLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIntegracaoLog(QWidget* parent = nullptr);
    ~TfrmIntegracaoLog() override;

    // Reads the log of the integration and shows the screen modally (tests: Carregar alone).
    void Open(std::int32_t Integracao, const std::string& Titulo);
    bool Carregar(std::int32_t Integracao, const std::string& Titulo);

    QLabel* lblTitulo;
    QTableWidget* lvwLog;
    QPlainTextEdit* memMensagem;
    std::unique_ptr<TDmIntegracao> DmIntegracao;
};
