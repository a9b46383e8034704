// TConfigMoedaForm: activates a terminal at the payment service for one receiving account, or
// changes its environment, API key or name, all through the server: the dialog asks for the
// terminal's configuration, the user fills the activation data, the server validates it with
// the service. One request at a time on a worker thread, watched by a 100 ms timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TRoravIderoRequest;

class TConfigMoedaForm : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and starts the first "configuracao" request at once.
    TConfigMoedaForm(QWidget* owner, const std::string& caixa, std::int32_t conta);
    ~TConfigMoedaForm() override;

    QLabel* FStatus;
    QComboBox* FAmbiente;
    QLineEdit *FChave, *FCodigo, *FId, *FNome;
    QPushButton *FSalvar, *FConsultar, *FCancelar;
    QTimer* FTimer;
    bool FCarregou = false;

    void Salvar();
    void Consultar();
    void Tick();
    bool EmAndamento() const { return FWorker != nullptr; }
    bool Concluido() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool Iniciar(const std::string& acao, const std::string& corpo);
    std::string FRota;
    std::unique_ptr<TRoravIderoRequest> FWorker;
};

// Shows the dialog modally; true when it ended after a successful "configurar".
bool AbrirConfiguracaoRoravIdero(QWidget* owner, std::int32_t conta, const std::string& caixa);
