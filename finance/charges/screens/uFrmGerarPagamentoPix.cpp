/*
 * Takes a Pix payment in one of two modes: an Asaas charge polled by direct calls, or a RoravIdero
 * charge driven by a timer and a request thread. In the second mode Iniciar names the next action,
 * the timer sends it, and TratarResposta and ConferirECompletar read the reply and choose the
 * following one. A diary file holds the key and value of the charge in progress, so an interrupted
 * payment is reconciled before a new one is created, and a named lock keeps a second dialog off
 * the same diary. Closing goes through PedirFechamento, and callers learn whether the money
 * arrived from PagamentoConcluido.
 */
#include "uFrmGerarPagamentoPix.h"

#include <stdexcept>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "canvas.h"
#include "named_mutex.h"
#include "uConfigG.h"
#include "uDiarioRoravIdero.h"
#include "uDmBoleto.h"
#include "uExibirMensagem.h"
#include "uRoravIderoRequest.h"

namespace {
// Milliseconds between ticks in the RoravIdero mode. It is short because a tick usually just
// refreshes the countdown and looks whether the request has finished.
constexpr int kTick = 250;
}

TfrmGerarPagamentoPix::TfrmGerarPagamentoPix(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGerarPagamentoPix"));
    setWindowTitle(QStringLiteral("Gerar QRCode de Pagamento Pix"));
    setModal(true);
    resize(460, 560);
    auto* v = new QVBoxLayout(this);
    imgQRCode = new QLabel(this);
    imgQRCode->setObjectName(QStringLiteral("imgQRCode"));
    imgQRCode->setAlignment(Qt::AlignCenter);
    imgQRCode->setMinimumSize(300, 300);
    lblAguarde = new QLabel(this);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setWordWrap(true);
    lblAguarde->setAlignment(Qt::AlignCenter);
    lblAguarde->setVisible(false);
    edtQrCode = new QLineEdit(this);
    edtQrCode->setObjectName(QStringLiteral("edtQrCode"));
    edtQrCode->setReadOnly(true);
    btnCopiarLink = new QPushButton(QStringLiteral("Copiar"), this);
    btnCopiarLink->setObjectName(QStringLiteral("btnCopiarLink"));
    btnCopiarLink->setEnabled(false);
    lblLinkCopiado = new QLabel(QStringLiteral("Link Copiado"), this);
    lblLinkCopiado->setObjectName(QStringLiteral("lblLinkCopiado"));
    lblLinkCopiado->setVisible(false);
    lblbtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    lblbtnFechar->setObjectName(QStringLiteral("lblbtnFechar"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(edtQrCode, 1);
    linha->addWidget(btnCopiarLink);
    v->addWidget(imgQRCode, 1);
    v->addWidget(lblAguarde);
    v->addLayout(linha);
    v->addWidget(lblLinkCopiado);
    v->addWidget(lblbtnFechar);
    TimerAguarde = new QTimer(this);
    TimerAguarde->setInterval(kTick);
    connect(TimerAguarde, &QTimer::timeout, this, &TfrmGerarPagamentoPix::TimerAguardeTimer);
    connect(btnCopiarLink, &QPushButton::clicked, this, &TfrmGerarPagamentoPix::btnCopiarLinkClick);
    connect(lblbtnFechar, &QPushButton::clicked, this, &TfrmGerarPagamentoPix::lblbtnFecharClick);
}

TfrmGerarPagamentoPix::~TfrmGerarPagamentoPix()
{
    // The order matters: with the timer stopped no new request can start, the running one is
    // waited for, and only then is the lock given up, so no other dialog takes over the diary
    // while a request is still under way.
    TimerAguarde->stop();
    FOperacaoMoeda.reset();   // waits for its thread
    LiberarTrava();
}

QImage TfrmGerarPagamentoPix::GerarImagemQRCode(const std::string& conteudo)
{
    const int n = qv::print::qrSize(conteudo, qv::print::QrLevel::M);
    // Each module is 4 pixels wide and a margin of 4 modules is left on each side, hence n + 8 and
    // the offset of 16. With n = 21 the image is 116 pixels wide and the code covers 16 to 100.
    // Both calls must use the same level, or the size would not match the modules drawn.
    const int lado = (n + 8) * 4;
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const qv::print::Rect& r : qv::print::qrModules(qv::print::Rect{16, 16, double(n * 4), double(n * 4)}, conteudo,
                                                          qv::print::QrLevel::M))
        p.drawRect(QRectF(r.x, r.y, r.w, r.h));
    return img;
}

void TfrmGerarPagamentoPix::MostrarPayload(const std::string& conteudo)
{
    FQRCode = conteudo;
    edtQrCode->setText(QString::fromStdString(conteudo));
    lblLinkCopiado->setVisible(false);
    btnCopiarLink->setEnabled(!conteudo.empty());
    // An empty text is how Preparar resets the field and the copy button; there is nothing to draw
    // for it.
    if (!conteudo.empty()) {
        ImagemQRCode = GerarImagemQRCode(conteudo);
        imgQRCode->setPixmap(QPixmap::fromImage(ImagemQRCode));
    }
}

void TfrmGerarPagamentoPix::btnCopiarLinkClick()
{
    QApplication::clipboard()->setText(edtQrCode->text());
    lblLinkCopiado->setVisible(true);
}

bool TfrmGerarPagamentoPix::RequisicaoConcluida() const { return FOperacaoMoeda && FOperacaoMoeda->isFinished(); }

// Harmless when no lock is held, so each way out of the dialog can call it without checking.
void TfrmGerarPagamentoPix::LiberarTrava() { FLockMoeda.reset(); }

// Client 7, bank 3, register "01" and the action "criar" give "RoravIdero/7/3/01/criar"; without a
// configuration the client is 0. FCaixaMoeda must already be set, which Preparar does before the
// first action.
std::string TfrmGerarPagamentoPix::Rota(const std::string& acao) const
{
    const TConfigG* c = GetConfig();
    return "RoravIdero/" + std::to_string(c ? c->RefCliente : 0) + "/" + std::to_string(FBancoRef) + "/" + FCaixaMoeda + "/" + acao;
}

// Starts a charge under a fresh key and writes it to disk before any request carries it, so that
// if the program stops after the server created the charge, the next opening still finds the key.
// From here on the diary's value equals that of the current sale.
void TfrmGerarPagamentoPix::NovoDiario()
{
    FChaveMoeda = NovaChaveRoravIdero();
    FCentavosDiarioMoeda = FCentavosMoeda;
    FId.clear();
    GravarDiarioRoravIdero(FArquivoMoeda, TDiarioRoravIdero{FChaveMoeda, FCentavosDiarioMoeda});
}

void TfrmGerarPagamentoPix::Arquivar(const std::string& status) { ArquivarDiarioRoravIdero(FArquivoMoeda, FChaveMoeda, status); }

bool TfrmGerarPagamentoPix::Preparar(double Valor, std::int32_t BancoRef, bool RoravIdero)
{
    // The dialog object can be used again, so whatever a former payment left is ended first:
    // timer, request, lock and flags, in the same order as in the destructor.
    TimerAguarde->stop();
    FOperacaoMoeda.reset();
    LiberarTrava();
    FRoravIdero = RoravIdero;
    FValor = Valor;
    FBancoRef = BancoRef;
    FId.clear();
    FCancelando = FPermiteFechar = PagamentoConcluido = false;
    MostrarPayload("");
    lblAguarde->setVisible(false);
    if (!RoravIdero) {
        setWindowTitle(QStringLiteral("Gerar QRCode de Pagamento Pix"));
        TimerAguarde->setInterval(5000);
        std::string retorno;
        // The slip data module only serves the Asaas mode.
        if (!DmBoleto) DmBoleto = std::make_unique<TDmBoleto>();
        if (!DmBoleto->GerarPagamentoPixAsaas(BancoRef, retorno, Valor)) {
            // Without the charge there is nothing to pay: the dialog does not open on an empty code.
            TExibirMensagem::Exibir(this, std::string("Alerta#") + kMsgPixNaoGerado);
            return false;
        }
        // The answer is the charge id and the Pix text joined by the first ';': "abc;XYZ" gives
        // the id "abc" and the code "XYZ". Without a ';' the whole text is the id and the code is
        // empty, and then no polling starts.
        const auto p = retorno.find(';');
        FId = retorno.substr(0, p);
        MostrarPayload(p == std::string::npos ? std::string() : retorno.substr(p + 1));
        if (!FQRCode.empty()) {
            lblAguarde->setText(QStringLiteral("Aguardando pagamento..."));
            lblAguarde->setVisible(true);
            TimerAguarde->start();
        }
        return true;
    }
    setWindowTitle(QStringLiteral("Pagamento Rorav Idero"));
    lblAguarde->setText(QStringLiteral("Criando ou recuperando cobranca Rorav Idero..."));
    lblAguarde->setVisible(true);
    try {
        FCaixaMoeda = CaixaRoravIdero();
        ValidarCaixaRoravIdero(FCaixaMoeda);
        FCentavosMoeda = CentavosRoravIdero(Valor);
        const std::filesystem::path pasta = PastaDiarioRoravIdero();
        const TConfigG* c = GetConfig();
        const std::string nome = NomeDiarioRoravIdero(c ? c->RefCliente : 0, BancoRef, FCaixaMoeda);
        FArquivoMoeda = pasta / nome;
        // The lock is taken before the diary is read, so two dialogs cannot both act on the same
        // charge. Waiting 0 ms means that a second one is refused at once instead of hanging.
        FLockMoeda = std::make_unique<qv::NamedMutex>(nome, pasta);
        if (!FLockMoeda->lock(std::chrono::milliseconds(0))) {
            FLockMoeda.reset();
            throw std::runtime_error("Ja existe um pagamento Rorav Idero aberto neste terminal.");
        }
        const auto diario = LerDiarioRoravIdero(FArquivoMoeda);
        // A diary still on disk means that an earlier charge was not concluded here. Its own key
        // and value are taken over, while FCentavosMoeda keeps the value of the current sale; the
        // two are compared later.
        if (diario) {
            FChaveMoeda = diario->Chave;
            FCentavosDiarioMoeda = diario->Centavos;
        } else {
            NovoDiario();
        }
        FRepeticoesMoeda = 0;
        FExpiraMoeda = QDateTime();
        if (diario) lblAguarde->setText(QStringLiteral("Consultando o estado da cobranca anterior Rorav Idero..."));
        Iniciar(diario ? "reconciliar" : "criar");
    } catch (const std::exception& e) {
        TimerAguarde->stop();
        LiberarTrava();
        TExibirMensagem::Exibir(this, std::string("Atencao#") + e.what());
        return false;
    }
    return true;
}

// The result tells whether the dialog was opened, not whether it was paid; that is in
// PagamentoConcluido.
bool TfrmGerarPagamentoPix::Open(double Valor, std::int32_t BancoRef, bool RoravIdero)
{
    if (!Preparar(Valor, BancoRef, RoravIdero)) return false;
    exec();
    TimerAguarde->stop();
    FOperacaoMoeda.reset();
    LiberarTrava();
    return true;
}

void TfrmGerarPagamentoPix::Iniciar(const std::string& acao)
{
    FAcaoMoeda = acao;
    // Sends nothing itself: it makes the action due now, and the next tick issues the request.
    FProximaConsulta = Relogio();
    TimerAguarde->setInterval(kTick);
    TimerAguarde->start();
}

void TfrmGerarPagamentoPix::Falha(const std::string& texto)
{
    // With the timer stopped nothing goes on by itself. The diary is not archived, so the charge
    // can still be reconciled, and closing still asks the user.
    TimerAguarde->stop();
    lblAguarde->setText(QString::fromStdString(texto));
    TExibirMensagem::Exibir(this, "Atencao#" + texto);
}

void TfrmGerarPagamentoPix::TickAsaas()
{
    // Stopped during the query so that ticks cannot overlap, and started again only while the
    // payment is missing.
    TimerAguarde->stop();
    PagamentoConcluido = DmBoleto->RetornoPagamentoPixAsaas(FId, FBancoRef);
    if (PagamentoConcluido) {
        // Set before the delayed close so that closing does not ask for confirmation; the second
        // of delay leaves the success text readable.
        FPermiteFechar = true;
        lblAguarde->setText(QStringLiteral("Pagamento recebido com sucesso"));
        QTimer::singleShot(1000, this, [this] { close(); });
        return;
    }
    TimerAguarde->start();
}

void TfrmGerarPagamentoPix::TimerAguardeTimer()
{
    if (!FRoravIdero) return TickAsaas();
    try {
        const QDateTime agora = Relogio();
        // The countdown stops at 0 rather than going negative, and gives way to the cancellation
        // text once a cancellation was asked for.
        if (FExpiraMoeda.isValid() && !FCancelando) {
            const qint64 n = std::max<qint64>(0, agora.secsTo(FExpiraMoeda));
            lblAguarde->setText(QStringLiteral("Aguardando pagamento Rorav Idero: %1 s").arg(n));
        }
        if (!FOperacaoMoeda) {
            // One request at a time: this branch starts one when it is due, and later ticks return
            // until it has finished. A retry sets FProximaConsulta ahead to hold this back.
            if (agora < FProximaConsulta) return;
            nlohmann::json corpo = {{"chave", FChaveMoeda}};
            // Only the creation carries the value; the other actions find the charge by its key.
            if (FAcaoMoeda == "criar") corpo["valorCentavos"] = FCentavosMoeda;
            FOperacaoMoeda = std::make_unique<TRoravIderoRequest>(Rota(FAcaoMoeda), FAcaoMoeda, corpo.dump(-1, ' ', true));
            FOperacaoMoeda->start();
            TimerAguarde->setInterval(kTick);
            TimerAguarde->start();
            return;
        }
        if (!FOperacaoMoeda->isFinished()) return;
        // Both texts are copied before the request is destroyed. The action is the one that was
        // sent, since FAcaoMoeda may have become "cancelar" in the meantime.
        const std::string acao = FOperacaoMoeda->Acao, resposta = FOperacaoMoeda->Resposta;
        FOperacaoMoeda.reset();
        // Handling the reply can open message boxes, during which ticks would still arrive; the
        // branches that go on start the timer again.
        TimerAguarde->stop();
        TratarResposta(acao, resposta);
    } catch (const std::exception& e) {
        Falha(e.what());
    }
}

void TfrmGerarPagamentoPix::TratarErro(const nlohmann::json& erro)
{
    ++FRepeticoesMoeda;
    std::string texto = LerTextoJSON(&erro, "codigo") + ": " + LerTextoJSON(&erro, "mensagem");
    if (!LerTextoJSON(&erro, "requestId").empty()) texto += " [requestId: " + LerTextoJSON(&erro, "requestId") + "]";
    lblAguarde->setText(QString::fromStdString(texto));
    // Up to three consecutive errors are retried, with the same action and key; any reply without
    // an error resets the count.
    if (LerTextoJSON(&erro, "repetir") == "true" && FRepeticoesMoeda <= 3) {
        int espera = 2;
        const auto ra = erro.find("retryAfter");
        if (ra != erro.end() && ra->is_number_integer()) espera = static_cast<int>(ra->get<std::int64_t>());
        // The wait is at least 2, 4 and 8 seconds for the first, second and third error, and a
        // longer retryAfter wins up to an hour: 30 gives 30, 5 on the third error gives 8, 9000
        // gives 3600.
        espera = std::max(1 << FRepeticoesMoeda, std::min(espera, 3600));
        FProximaConsulta = Relogio().addSecs(espera);
        if (FCancelando) FAcaoMoeda = "cancelar";
        TimerAguarde->start();
        return;
    }
    TExibirMensagem::Exibir(this, "Atencao#" + texto + ". A cobranca continua registrada para conciliacao.");
    // Leaving now keeps the diary on disk, so the next opening starts by reconciling this charge.
    if (FCancelando &&
        TExibirMensagem::Exibir(this, "Confirma#Nao foi possivel confirmar o cancelamento. Fechar mantendo a cobranca pendente para conciliacao?") == mrSim) {
        FPermiteFechar = true;
        close();
    }
}

void TfrmGerarPagamentoPix::TratarResposta(const std::string& acao, const std::string& resposta)
{
    const nlohmann::json j = nlohmann::json::parse(resposta, nullptr, false);
    // Parsing without exceptions turns malformed text into a discarded value, which is no object
    // and is caught here. The exception ends in the timer's handler, which shows it through Falha.
    if (!j.is_object()) throw std::runtime_error("Resposta invalida do servidor. A cobranca foi preservada.");
    if (j.contains("erro")) {
        TratarErro(j["erro"].is_object() ? j["erro"] : nlohmann::json::object());
        return;
    }
    FRepeticoesMoeda = 0;
    const std::string status = LerTextoJSON(&j, "status");
    if (acao == "reconciliar") {
        // When the check finds the former charge over, its diary is archived first and only then
        // replaced. If the user is cancelling, the dialog closes instead of creating a charge for
        // the new sale.
        if (ConferirCobrancaAnterior(FChaveMoeda, &j, FCentavosDiarioMoeda)) {
            Arquivar(status);
            if (FCancelando) {
                FPermiteFechar = true;
                close();
                return;
            }
            NovoDiario();
            lblAguarde->setText(QString::fromStdString("Cobranca anterior " + status + ". Criando o pagamento da nova venda..."));
            Iniciar("criar");
            return;
        }
        if (!FCancelando) {
            // An equal value does not prove that it is the same sale, so the user has to confirm
            // it. With another value, say 1500 cents in the diary and 2000 now, the dialog stops
            // here with the timer off and the diary kept.
            if (FCentavosDiarioMoeda == FCentavosMoeda) {
                if (TExibirMensagem::Exibir(this, "Confirma#Existe uma cobranca anterior neste caixa. Confirma que pertence a esta mesma venda? Confira antes de prosseguir.") != mrSim)
                    throw std::runtime_error("Cobranca anterior preservada para conciliacao.");
            } else {
                const std::string texto = "Cobranca anterior " + status + " com outro valor. Concilie antes de continuar.";
                lblAguarde->setText(QString::fromStdString(texto));
                TExibirMensagem::Exibir(this, "Atencao#" + texto + " ID: " + LerTextoJSON(&j, "id"));
                return;
            }
        }
    }
    ConferirECompletar(j);
}

void TfrmGerarPagamentoPix::ConferirECompletar(const nlohmann::json& j)
{
    // The reply must match the diary, not the current sale, because a former charge may be the one
    // being handled. Value and key are compared before any status is believed.
    if (LerTextoJSON(&j, "valorCentavos") != std::to_string(FCentavosDiarioMoeda) || LerTextoJSON(&j, "referenciaExterna") != FChaveMoeda ||
        LerTextoJSON(&j, "id").empty())
        throw std::runtime_error("Resposta nao corresponde ao valor ou a chave da venda. Concilie antes de continuar.");
    FId = LerTextoJSON(&j, "id");
    const std::string status = LerTextoJSON(&j, "status");
    if (status == "PAGA") {
        // Only a payment of the current sale's value releases it. A former charge of another value
        // that turns out paid closes the dialog without PagamentoConcluido and stays in the diary
        // for reconciliation.
        if (FCentavosDiarioMoeda == FCentavosMoeda) {
            Arquivar("PAGA");
            PagamentoConcluido = FPermiteFechar = true;
            lblAguarde->setText(QStringLiteral("Pagamento Rorav Idero recebido com sucesso"));
            close();
        } else {
            TExibirMensagem::Exibir(this, "Atencao#A cobranca anterior foi PAGA. Este pagamento nao pertence ao valor da nova venda. Concilie o ID " +
                                              FId + " antes de continuar.");
            FPermiteFechar = true;
            close();
        }
        return;
    }
    if (status == "CANCELADA" || status == "EXPIRADA" || status == "ESTORNADA") {
        // Archived before closing, while the lock is still held.
        Arquivar(status);
        FPermiteFechar = true;
        TExibirMensagem::Exibir(this, "Atencao#Cobranca Rorav Idero: " + status + ". A venda nao foi liberada por este pagamento.");
        close();
        return;
    }
    if (status == "PENDENTE") {
        const auto qr = j.find("qrCode");
        if (qr != j.end() && qr->is_object()) MostrarPayload(LerTextoJSON(&*qr, "conteudo"));
        const std::string expira = LerTextoJSON(&j, "expiraEm");
        // A date that cannot be read gives an invalid value, and the timer then shows no
        // countdown.
        if (!expira.empty()) FExpiraMoeda = QDateTime::fromString(QString::fromStdString(expira), Qt::ISODate).toLocalTime();
        // A charge still pending keeps the cycle going: it is queried again, or the cancellation
        // is sent again until the status changes.
        Iniciar(FCancelando ? "cancelar" : "consultar");
        return;
    }
    throw std::runtime_error("Estado de cobranca desconhecido. A venda nao foi liberada.");
}

bool TfrmGerarPagamentoPix::PedirFechamento()
{
    if (FPermiteFechar || PagamentoConcluido) return true;
    // In the Asaas mode confirming only ends the polling; no cancellation is sent for the charge.
    if (!FRoravIdero)
        return TExibirMensagem::Exibir(this, "Confirma#O pagamento não foi recuperado. Confirma o cancelamento da consulta?") == mrSim;
    if (!FCancelando &&
        TExibirMensagem::Exibir(this, "Confirma#Cancelar a cobranca Rorav Idero? O servidor confirmara o resultado antes de fechar.") == mrSim) {
        FCancelando = true;
        FRepeticoesMoeda = 0;
        lblAguarde->setText(QStringLiteral("Confirmando cancelamento Rorav Idero..."));
        // The answer stays "no" even after the user confirms: the dialog closes later, when a
        // reply settles the charge. A request already under way is left to finish, and only the
        // action after it changes.
        if (!FOperacaoMoeda) Iniciar("cancelar");
        else FAcaoMoeda = "cancelar";
    }
    return false;
}

void TfrmGerarPagamentoPix::lblbtnFecharClick() { close(); }

void TfrmGerarPagamentoPix::closeEvent(QCloseEvent* e)
{
    if (PedirFechamento()) {
        TimerAguarde->stop();
        LiberarTrava();
        e->accept();
        // The dialog is ended here instead of through the base closeEvent, which would call reject
        // and ask the user a second time.
        QDialog::done(PagamentoConcluido ? QDialog::Accepted : QDialog::Rejected);
    } else {
        e->ignore();
    }
}

void TfrmGerarPagamentoPix::reject()
{
    if (PedirFechamento()) {
        TimerAguarde->stop();
        LiberarTrava();
        QDialog::reject();
    }
}
