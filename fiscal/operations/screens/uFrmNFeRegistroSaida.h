// TFrmNFeRegistroSaida ("Data de Saida"): the exit-date event of one NF-e — when the goods left,
// with the optional vehicle and trailer plates — stored on the server, sent by it, and cancelled
// once authorised. An invoice whose last event was cancelled gets a new event with the next
// sequence. What the screen offers follows the event's status as read back from the server.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include <functional>
#include <memory>
#include <string>

#include "datetime.h"
#include "uFrmPadrao.h"

class TDmNFeRegistroSaida;
class TDmRegistroFiscal;
class TClassNFeRegistroSaida;

class TFrmNFeRegistroSaida : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmNFeRegistroSaida(QWidget* owner = nullptr);
    ~TFrmNFeRegistroSaida() override;

    std::unique_ptr<TDmNFeRegistroSaida> DmNFeRegistroSaida;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::int32_t NotaFiscal_Ref = 0;
    std::int32_t SeqEvento = 1;
    std::int32_t RETORNO = 0;
    // The local clock (tests set it): the date and time an empty event starts with.
    std::function<TDateTime()> Agora = [] { return qv::now(); };

    QLabel *lblNF, *lblCliente, *lblEmissao, *lblStatus;
    QDateEdit* edtDataSaida;
    QTimeEdit* edtHoraSaida;
    QLineEdit *edtPlacaVeiculo, *edtPlacaCarreta, *edtPlacaCarreta2;
    QComboBox *cbxPlacaVeiculoUF, *cbxPlacaCarretaUF, *cbxPlacaCarreta2UF;
    TBotaoComando btnFechar, btnGravar, btnCancelarDataSaida;

    void ConfigurarCamposVisualizacao(bool) override {}
    void VincularCampos() override {}

    // Loads the invoice's event (Carregar) and shows the screen modally.
    void Open(const std::string& NF, const std::string& Razao_Social, const std::string& Data_Emissao, std::int32_t Ref);
    // What Open does before showing the screen.
    void Carregar(const std::string& NF, const std::string& Razao_Social, const std::string& Data_Emissao, std::int32_t Ref);

    void xxbtnGravarClick();
    void xxbtnCancelarClick();
    void lblbtnCancelarDataSaidaClick();

private:
    void HabilitarCampos(bool habilitar);
    void CarregarDataSaida(std::int32_t evento);
    std::unique_ptr<TClassNFeRegistroSaida> MontarObjeto();
    bool GravarDataSaida();
    bool IncluirDataSaida();
    bool AlterarDataSaida();
    bool EnviarDataSaida(std::int32_t evento);
    bool CancelarDataSaida(std::int32_t evento);
    std::string statusAtual() const;
    std::int32_t referenciaAtual();
    QWidget* FDialogo = nullptr;
};
