/*
 * Gates a command behind a one-time challenge: a random four-digit number is shown, and the typed
 * reply is compared with a number derived from it by a keyed hash. PrepararDesafio must run before
 * a confirmation can succeed, since it opens the challenge and each confirmation closes it.
 * Callers read the outcome in RETORNO, which is 0 until a correct reply sets it to 1.
 */
#include "uFrmSenhaEntrada.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "hash.h"
#include "random.h"
#include "uFuncoesApoio.h"

TfrmSenhaEntrada::TfrmSenhaEntrada(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSenhaEntrada"));
    setWindowTitle(QStringLiteral("Rotina Permissão Entrada"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Informe este número:"), this));
    // A placeholder until PrepararDesafio draws a number; confirming before that grants nothing
    // because no challenge is open.
    lblNumero = new QLabel(QStringLiteral("99-99"), this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNumero->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    l->addWidget(lblNumero);
    l->addWidget(new QLabel(QStringLiteral("Digite o número informado pelo suporte"), this));
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    l->addWidget(edtNumero);
    auto b = CriarBotaoComando(this, QStringLiteral("btnConfirmar"), QStringLiteral("lblConfirmar"),
                               QStringLiteral("Confirmar"), 0xFF16A085);
    btnConfirmar = b.rtg;
    lblConfirmar = b.lbl;
    l->addWidget(btnConfirmar, 0, Qt::AlignRight);
    connect(lblConfirmar, &TLabelClicavel::clicked, this, [this] { btnConfirmarClick(); });
    connect(edtNumero, &QLineEdit::returnPressed, this, [this] { btnConfirmarClick(); });
}

std::string TfrmSenhaEntrada::Segredo() { return TFuncoesApoio::ResgatarConfiguracao("SUPORTE", "SegredoCodigoAcesso"); }

// The bytes are joined with the first as the highest. For example 00 0F 42 45 gives 1000005, and
// the remainder 5 is returned as "5", not "000005". Any change to the digits, byte order or
// modulus must also be made in the copy of the rule that support uses.
std::string TfrmSenhaEntrada::RespostaEsperada(const std::string& Desafio, const std::string& Segredo)
{
    if (Segredo.empty()) return {};
    std::string digitos;
    for (char c : Desafio)
        if (c >= '0' && c <= '9') digitos += c;
    const std::string mac = qv::hmacSha256(Segredo, digitos);
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(mac[static_cast<std::size_t>(i)]);
    return std::to_string(n % 1000000u);
}

void TfrmSenhaEntrada::PrepararDesafio()
{
    RETORNO = 0;
    // The moment of opening is kept; the challenge itself is drawn at random (the clock alone
    // would let anyone who knows the rule's input predict it).
    const QDateTime agora = QDateTime::currentDateTime();
    dia = static_cast<std::uint16_t>(agora.date().day());
    mes = static_cast<std::uint16_t>(agora.date().month());
    ano = static_cast<std::uint16_t>(agora.date().year());
    hora = static_cast<std::uint16_t>(agora.time().hour());
    minuto = static_cast<std::uint16_t>(agora.time().minute());
    segundo = static_cast<std::uint16_t>(agora.time().second());
    msegundo = static_cast<std::uint16_t>(agora.time().msec());
    // The number is split into two zero-padded pairs: 507 shows as "05-07". The padding keeps four
    // digits in the hash input, so the leading zeros count.
    const auto n = static_cast<int>(qv::randomBelow(10000));
    lblNumero->setText(QStringLiteral("%1-%2").arg(n / 100, 2, 10, QLatin1Char('0')).arg(n % 100, 2, 10, QLatin1Char('0')));
    edtNumero->clear();
    desafioAberto_ = true;
}

void TfrmSenhaEntrada::Open()
{
    PrepararDesafio();
    edtNumero->setFocus();
    exec();
}

// The secret is read again at each confirmation, and the challenge is taken from the label, so the
// label text must stay exactly as PrepararDesafio wrote it.
void TfrmSenhaEntrada::btnConfirmarClick()
{
    const std::string esperada = desafioAberto_ ? RespostaEsperada(lblNumero->text().toStdString(), Segredo()) : "";
    // Exactly as typed; no secret (or a challenge already answered) grants nothing.
    RETORNO = !esperada.empty() && edtNumero->text().toStdString() == esperada ? 1 : 0;
    // A further confirmation without a new PrepararDesafio finds an empty expected answer and puts
    // RETORNO back to 0.
    desafioAberto_ = false;
    // When the dialog was prepared without being shown there is nothing to close, and RETORNO
    // alone carries the result.
    if (isVisible()) done(RETORNO == 1 ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmSenhaEntrada::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnConfirmarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
