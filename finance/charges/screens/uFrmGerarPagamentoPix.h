// TfrmGerarPagamentoPix: the modal dialog that collects one installment by PIX through the
// payment service (Rorav Idero mode): the charge is created, watched and cancelled through the
// server's "RoravIdero/" routes on a worker thread, one request at a time, with the terminal's
// journal kept until the charge reaches a final state. Shows the copy-and-paste text and its QR
// code and closes by itself when the payment is confirmed.
//
// Open() = Preparar() + the modal loop; tests call Preparar() and drive TimerAguardeTimer()
// themselves with the clock replaced (Relogio).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QDateTime>
#include <QDialog>
#include <QImage>

#include <nlohmann/json.hpp>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TRoravIderoRequest;
class TDmBoleto;
namespace qv {
class NamedMutex;
}

class TfrmGerarPagamentoPix : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGerarPagamentoPix(QWidget* owner = nullptr);
    ~TfrmGerarPagamentoPix() override;

    // Shows the dialog modally; false when it could not be prepared (the message was shown).
    bool Open(double Valor, std::int32_t BancoRef, bool RoravIdero);
    // Everything Open does before the modal loop (the first request is due at once).
    bool Preparar(double Valor, std::int32_t BancoRef, bool RoravIdero);
    // Said when the gateway account's charge cannot be made (no code to pay).
    static constexpr const char* kMsgPixNaoGerado =
        "Não foi possível gerar o QR Code de pagamento Pix. Confira a conexão com o servidor e tente novamente.";
    void TimerAguardeTimer();
    void lblbtnFecharClick();
    void btnCopiarLinkClick();

    bool PagamentoConcluido = false;
    std::string FId;
    std::string FQRCode;
    std::string FChaveMoeda, FCaixaMoeda, FAcaoMoeda;
    std::filesystem::path FArquivoMoeda;
    std::int64_t FCentavosMoeda = 0, FCentavosDiarioMoeda = 0;
    int FRepeticoesMoeda = 0;
    bool FCancelando = false, FPermiteFechar = false;
    QDateTime FProximaConsulta, FExpiraMoeda;
    bool RequisicaoEmAndamento() const { return FOperacaoMoeda != nullptr; }
    bool RequisicaoConcluida() const;

    QLineEdit* edtQrCode;
    QLabel* imgQRCode;
    QPushButton* btnCopiarLink;
    QLabel* lblLinkCopiado;
    QLabel* lblAguarde;
    QPushButton* lblbtnFechar;
    QTimer* TimerAguarde;
    QImage ImagemQRCode;

    // The clock of the tick (tests replace it).
    std::function<QDateTime()> Relogio = [] { return QDateTime::currentDateTime(); };
    // The QR picture of a payload: a quiet zone of 4 modules, each module 4 x 4 pixels.
    static QImage GerarImagemQRCode(const std::string& conteudo);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Iniciar(const std::string& acao);
    void TickAsaas();
    void TratarResposta(const std::string& acao, const std::string& resposta);
    void TratarErro(const nlohmann::json& erro);
    void ConferirECompletar(const nlohmann::json& j);
    void NovoDiario();
    void Arquivar(const std::string& status);
    void MostrarPayload(const std::string& conteudo);
    void Falha(const std::string& texto);
    void LiberarTrava();
    bool PedirFechamento();
    std::string Rota(const std::string& acao) const;

    bool FRoravIdero = true;
    double FValor = 0;
    std::int32_t FBancoRef = 0;
    std::unique_ptr<TRoravIderoRequest> FOperacaoMoeda;
    std::unique_ptr<qv::NamedMutex> FLockMoeda;
    std::unique_ptr<TDmBoleto> DmBoleto;
};
