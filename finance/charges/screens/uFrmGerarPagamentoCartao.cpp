/*
 * Shows the card payment link of one installment and lets the user create it when there is none
 * yet. Carregar reads the record and derives the fields and the state of the buttons from it; it
 * serves both the opening and the reload after a link is created, so the record stays the only
 * source of what is shown. Creating the link goes through the slip data module, and closing the
 * dialog refreshes the record list.
 */
#include "uFrmGerarPagamentoCartao.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "text.h"
#include "uDmBoleto.h"
#include "uDmRegistroCompleto.h"
#include "uFrmBoleto.h"
#include "uFuncoesAdicionais.h"

namespace {

QLineEdit* Leitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// A column the table does not have reads as empty text, so the lookup by name is not made for it.
std::string Campo(qv::MemTable& t, const char* nome) { return t.fieldIndex(nome) >= 0 ? t.field(nome).asString() : std::string(); }

} // namespace

TfrmGerarPagamentoCartao::TfrmGerarPagamentoCartao(QWidget* owner)
    : QDialog(owner), DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()), DmBoleto(std::make_unique<TDmBoleto>())
{
    setObjectName(QStringLiteral("frmGerarPagamentoCartao"));
    setWindowTitle(QStringLiteral("Link de Pagamento Cartão"));
    resize(560, 260);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edtasaas_InvoiceUrl = Leitura(this, "edtasaas_InvoiceUrl");
    edtValorTotal = Leitura(this, "edtValorTotal");
    edtVencimento = Leitura(this, "edtVencimento");
    edtNumeroParcelas = Leitura(this, "edtNumeroParcelas");
    btnCopiarLink = new QPushButton(QStringLiteral("Copiar"), this);
    btnCopiarLink->setObjectName(QStringLiteral("btnCopiarLink"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(edtasaas_InvoiceUrl, 1);
    linha->addWidget(btnCopiarLink);
    f->addRow(QStringLiteral("Link de Pagamento"), linha);
    f->addRow(QStringLiteral("Valor"), edtValorTotal);
    f->addRow(QStringLiteral("Vencimento"), edtVencimento);
    f->addRow(QStringLiteral("Parcelas"), edtNumeroParcelas);
    v->addLayout(f);
    lblLinkCopiado = new QLabel(QStringLiteral("Link Copiado"), this);
    lblLinkCopiado->setObjectName(QStringLiteral("lblLinkCopiado"));
    lblLinkCopiado->setVisible(false);
    v->addWidget(lblLinkCopiado);
    auto* botoes = new QHBoxLayout;
    rtgGerarLink = new QPushButton(QStringLiteral("Gerar Link"), this);
    rtgGerarLink->setObjectName(QStringLiteral("rtgGerarLink"));
    lblbtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    lblbtnFechar->setObjectName(QStringLiteral("lblbtnFechar"));
    botoes->addWidget(rtgGerarLink);
    botoes->addStretch(1);
    botoes->addWidget(lblbtnFechar);
    v->addLayout(botoes);
    connect(rtgGerarLink, &QPushButton::clicked, this, &TfrmGerarPagamentoCartao::lblGerarLinkClick);
    connect(btnCopiarLink, &QPushButton::clicked, this, &TfrmGerarPagamentoCartao::btnCopiarLinkClick);
    connect(lblbtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares the two data modules, and the unique_ptr
// members need their complete types to delete them.
TfrmGerarPagamentoCartao::~TfrmGerarPagamentoCartao() = default;

void TfrmGerarPagamentoCartao::Carregar(std::int32_t Referencia)
{
    FReferencia = Referencia;
    qv::MemTable& t = DmRegistroCompleto->Tabela();
    // All that follows depends on this flag: when the search fails or finds no row, the fields are
    // blanked rather than left with the previous installment's values.
    const bool achou = DmRegistroCompleto->Buscar("id=" + std::to_string(Referencia)) && t.active() && !t.isEmpty();
    const std::string link = achou ? Campo(t, "asaas_InvoiceUrl") : std::string();
    edtNumeroParcelas->setText(QString::fromStdString(achou ? Campo(t, "ParcelasCartao") : std::string()));
    edtasaas_InvoiceUrl->setText(QString::fromStdString(link));
    // Two decimals in a width of 12; the trim drops the padding.
    edtValorTotal->setText(QString::fromStdString(
        achou ? qv::trim(TFuncoesAdicionais::xFLOAT_STR(t.field("ValorTotal").asCurrency().toDouble(), 12, 2)) : std::string()));
    edtVencimento->setText(achou && t.fieldIndex("Vencimento") >= 0 ? QString::fromStdString(t.field("Vencimento").asString()) : QString());
    lblLinkCopiado->setVisible(false);
    // Exactly one of the two buttons ends up enabled: an installment with a link can only be
    // copied, one without can only have it generated.
    rtgGerarLink->setEnabled(link.empty());
    btnCopiarLink->setEnabled(!link.empty());
}

void TfrmGerarPagamentoCartao::Open(std::int32_t Referencia)
{
    Carregar(Referencia);
    exec();
}

void TfrmGerarPagamentoCartao::lblGerarLinkClick()
{
    // The flag stops a second click that arrives while the first request is still being served,
    // and the text test stops a second link for an installment that already shows one.
    if (gerando_ || !edtasaas_InvoiceUrl->text().isEmpty()) return;
    gerando_ = true;
    const bool ok = DmBoleto->GerarPagamentoCartaoAsaas(std::to_string(FReferencia), edtNumeroParcelas->text().toStdString());
    gerando_ = false;
    // The new link is read back from the record. After a failure nothing is reloaded, so the
    // button stays enabled for another try.
    if (ok) Carregar(FReferencia);
}

void TfrmGerarPagamentoCartao::btnCopiarLinkClick()
{
    QApplication::clipboard()->setText(edtasaas_InvoiceUrl->text());
    lblLinkCopiado->setVisible(true);
}

void TfrmGerarPagamentoCartao::done(int r)
{
    // Accepting, rejecting and closing the dialog pass through here. The base goes first, so the
    // dialog is already hidden with its result set when the list is refreshed.
    QDialog::done(r);
    TFrmBoleto::AtualizarListaRegistros();
}
