/*
 * Fills one list row with an installment's data and recalculates its interest when the user picks
 * another due date. Iniciar has to run first, because it stores the references, the base amount,
 * the original due date and the data modules that the other methods read. From then on a date
 * change leads to edtVencimentoChange, which passes the new interest through mostrarJuros, and
 * GetJuros gives it back to the caller. Once a slip is issued, cancelled or refused, the row shows
 * the outcome and its date is locked.
 */
#include "uFrmBoletoFrame.h"

#include "decimal.h"

#include <cmath>

#include "text.h"
#include "uDmBanco.h"
#include "uDmBoleto.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace {

std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

// Keeps only the calendar day; a time part in the value is dropped.
QDate qdate(TDateTime d)
{
    const qv::DateParts p = qv::decodeDate(d);
    return QDate(p.year, p.month, p.day);
}

} // namespace

TfrmBoletoFrame::TfrmBoletoFrame(QWidget* parent) : TBoletoFrameBase(parent)
{
    setObjectName(QStringLiteral("frmBoletoFrame"));
    edtEmitirRegistro = Campo("edtEmitirRegistro", "Registro", 0, 0);
    edtEmitirTipo = Campo("edtEmitirTipo", "Tipo", 0, 1);
    edtEmitirEmpresa = Campo("edtEmitirEmpresa", "Empresa", 0, 2);
    // The due date needs a QDateEdit, so its title and editor go straight into the grid, in column
    // 3.
    auto* titulo = new QLabel(QStringLiteral("Vencimento"), lytCampos);
    titulo->setStyleSheet(QStringLiteral("QLabel { color: #555555; font-size: 10px; }"));
    fGrade->addWidget(titulo, 0, 3);
    edtVencimento = new QDateEdit(lytCampos);
    edtVencimento->setObjectName(QStringLiteral("edtVencimento"));
    edtVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtVencimento->setCalendarPopup(true);
    fGrade->addWidget(edtVencimento, 1, 3);
    edtEmitirDescricao = Campo("edtEmitirDescricao", "Descrição", 1, 0);
    edtEmitirBanco = Campo("edtEmitirBanco", "Banco", 1, 1);
    edtEmitirValor = Campo("edtEmitirValor", "Valor", 1, 2);
    edtJurosMulta = Campo("edtJurosMulta", "Juros/Multa", 1, 3);
    edtVencimentoOriginal = Campo("edtVencimentoOriginal", "Vencimento Original", 2, 0);
    edtValorTotal = Campo("edtValorTotal", "Valor Total", 2, 1);
    connect(edtVencimento, &QDateEdit::dateChanged, this, [this] { ExecutarHandler(this, nullptr, [&] { edtVencimentoChange(); }); });
}

// Resets message, opacity, colour and enabled state before applying the installment's own state,
// so nothing from an earlier fill remains. The blocking step comes last because it must override
// the check mark requested by checar.
void TfrmBoletoFrame::Iniciar(const TParcelaBoleto& p, bool checar, TDmBanco* banco, TDmBoleto* boleto)
{
    // 1.
    DmBoleto = boleto ? boleto : new TDmBoleto(this);
    // A module passed in is used as it is; with null the row creates its own.
    DmBanco = banco ? banco : new TDmBanco(this);
    FReferencia = p.Referencia;
    FNumeroBanco = p.NumeroBanco;
    FBanco_Ref = p.Banco_Ref;
    lblMensagem->clear();
    lblMensagem->setVisible(false);
    Opacidade(1);
    FJurosAsaasAtuais = p.Juros;
    // 2.
    edtEmitirRegistro->setText(QString::number(p.Referencia));
    edtEmitirTipo->setText(p.TipoRegistro == "C" ? QStringLiteral("Crédito") : QStringLiteral("Débito"));
    edtEmitirEmpresa->setText(QStr(std::to_string(p.Empresa_Ref) + " - " + p.Empresa_Razao));
    edtEmitirDescricao->setText(QStr(p.Descricao));
    edtEmitirBanco->setText(QStr(std::to_string(p.Banco_Ref) + " - " + p.Banco_Desc));
    // Base for the interest calculation. Valor 1000, Frete 20 and Desconto 50, with the rest zero,
    // give 970.
    fValor = p.Despesa + p.Frete + p.Juros + p.Valor - p.Desconto;
    edtEmitirValor->setText(QStr(dinheiro(fValor)));
    // 3.
    VencimentoOriginal = p.Vencimento;
    {
        // setDate emits dateChanged, which would run edtVencimentoChange while the row is still
        // being filled.
        const QSignalBlocker quieto(edtVencimento);
        edtVencimento->setDate(qdate(p.Vencimento));
    }
    edtVencimentoOriginal->setText(QStr(qv::formatDateBR(p.Vencimento)));
    // Asaas starts from zero because GetJuros adds p.Juros itself; starting from p.Juros would
    // count it twice.
    mostrarJuros(FNumeroBanco == kAsaas ? Currency() : p.Juros);
    edtJurosMulta->setVisible(false);
    edtVencimentoOriginal->setVisible(false);
    edtValorTotal->setVisible(false);
    if (FNumeroBanco == kAsaas) edtValorTotal->setText(edtEmitirValor->text());
    // 4.
    Pintar(cores_boleto::kBranco);
    edtVencimento->setEnabled(true);
    imgCheck->setEnabled(true);
    NCheck();
    if (checar) SCheck();
    // 5.
    const bool executado = qv::toUpperAscii(qv::trim(p.Executado)) == "SIM";
    // Either condition alone blocks the row: no date change, no check mark, faded. When both hold,
    // the executed message wins.
    if (executado || !qv::trim(p.LinkPagamento).empty()) {
        Pintar(cores_boleto::kLaranja);
        edtVencimento->setEnabled(false);
        imgCheck->setEnabled(false);
        NCheck();
        lblMensagem->setText(executado ? QStringLiteral("Registro Executado.") : QStringLiteral("Registro com Link de Pagamento"));
        lblMensagem->setVisible(true);
        Opacidade(0.4);
    }
}

// Updates the stored interest and both texts together so they cannot drift apart; visibility is
// left to the caller.
void TfrmBoletoFrame::mostrarJuros(Currency juros)
{
    fJuros = juros;
    edtJurosMulta->setText(QStr(dinheiro(juros)));
    edtValorTotal->setText(QStr(dinheiro(fValor + juros)));
}

TDateTime TfrmBoletoFrame::getVencimento() const
{
    const QDate d = edtVencimento->date();
    return qv::encodeDate(d.year(), d.month(), d.day());
}

// For Asaas the installment's existing interest is added to the newly calculated one: 10 existing
// and 25 new return 35, where another bank returns 25.
Currency TfrmBoletoFrame::GetJuros() const { return FNumeroBanco == kAsaas ? fJuros + FJurosAsaasAtuais : fJuros; }

void TfrmBoletoFrame::edtVencimentoChange()
{
    const TDateTime v0 = VencimentoOriginal, v = getVencimento();
    // The original date or an earlier one carries no late interest.
    if (v <= v0) {
        mostrarJuros(Currency());
        edtJurosMulta->setVisible(false);
    } else {
        // The account of this installment (the screen's list of accounts holds every one).
        qv::MemTable& t = DmBanco->Tabela();
        // Moves the current row of a table that may be shared with the caller.
        if (t.active() && !t.isEmpty()) t.locate("referencia", qv::Value::integer(FBanco_Ref));
        // With no account loaded the rates stay zero, and so does the interest.
        const bool conta = t.active() && !t.isEmpty();
        const Currency jurosMes = conta ? t.field("jurosMes").asCurrency() : Currency();
        const Currency multa = conta ? t.field("multa").asCurrency() : Currency();
        const int diasJuros = conta ? static_cast<int>(t.field("diasJuros").asInteger()) : 0;
        const int dias = static_cast<int>(std::floor(v - v0));
        // valor x multa / 100 + valor x (jurosMes / 30 / 100) x dias, that is
        // valor x (multa x 30 + jurosMes x dias) / 3000, to cents on the exact value
        Currency juros;
        // diasJuros is a tolerance, not a deduction: with 5, five days late cost nothing, while
        // six are charged for all six.
        if (dias > diasJuros) {
            using qv::Decimal;
            const Decimal taxas = Decimal::of(multa) * Decimal::ofInteger(30) + Decimal::of(jurosMes) * Decimal::ofInteger(dias);
            // Dividing once, at the end, avoids rounding the daily rate. For 1000.00, multa 2,
            // jurosMes 1 and 15 days: taxas is 60 + 15 = 75, and 1000 x 75 / 3000 = 25.00.
            juros = (Decimal::of(fValor) * taxas).dividedBy(Decimal::ofInteger(3000), 2).cents();
        }
        mostrarJuros(juros);
        edtJurosMulta->setVisible(fJuros > Currency());
    }
    // Runs after both branches, since the total is shown only along with the interest.
    edtValorTotal->setVisible(edtJurosMulta->isVisible());
    edtVencimentoOriginal->setVisible(v != v0);
}

// A processed row keeps its due date as it was sent.
void TfrmBoletoFrame::SetarEmissao()
{
    Processado("Boleto Emitido", cores_boleto::kVerde);
    edtVencimento->setEnabled(false);
}

void TfrmBoletoFrame::SetarCancelamento()
{
    Processado("Boleto Cancelado", cores_boleto::kLaranja);
    edtVencimento->setEnabled(false);
}

void TfrmBoletoFrame::setarErro(const std::string& mensagem)
{
    Processado(mensagem, cores_boleto::kVermelho);
    edtVencimento->setEnabled(false);
}

// A failure is reported only by text appended to the current message, so call this after the
// outcome has been set.
void TfrmBoletoFrame::EnviarEmail()
{
    const bool ok = FNumeroBanco == kAsaas ? DmBoleto->EnviarEmailBoletoAsaas(FReferencia) : DmBoleto->EnviarEmailBoletoFSC(FReferencia);
    if (!ok) lblMensagem->setText(lblMensagem->text() + QStringLiteral(" - Email não Enviado."));
}
