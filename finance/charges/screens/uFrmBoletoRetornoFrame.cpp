/*
 * Shows one row of a bank's return and keeps its amounts, payment date and identifiers as exact
 * values beside the formatted text, for callers to read through the getters. Iniciar turns the
 * status text into the fill, the check and whether the check stays enabled, so it has to run
 * before the getters or the Setar methods mean anything. The Setar methods report the outcome
 * afterwards, worded by whether the row has a nosso número. The credit date arrives separately,
 * through MostrarCredito.
 */
#include "uFrmBoletoRetornoFrame.h"

#include "text.h"
#include "uDmBoleto.h"
#include "uFuncoesApoio.h"

namespace {
std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }
// A date of zero or less stands for no date and gives a blank field instead of a formatted day
// zero.
std::string dataBR(TDateTime d) { return d > 0 ? qv::formatDateBR(d) : std::string(); }
} // namespace

TFrmBoletoRetornoFrame::TFrmBoletoRetornoFrame(QWidget* parent) : TBoletoFrameBase(parent)
{
    setObjectName(QStringLiteral("FrmBoletoRetornoFrame"));
    edtRegistro = Campo("edtRegistro", "Registro", 0, 0);
    edtEmpresa = Campo("edtEmpresa", "Empresa", 0, 1);
    edtNossoNumero = Campo("edtNossoNumero", "Nosso Número", 0, 2);
    edtValorOriginal = Campo("edtValorOriginal", "Valor Original", 0, 3);
    edtDesconto = Campo("edtDesconto", "Desconto", 0, 4);
    edtJuros = Campo("edtJuros", "Juros", 1, 0);
    edtTaxa = Campo("edtTaxa", "Taxa", 1, 1);
    edtValorRecebido = Campo("edtValorRecebido", "Valor Recebido", 1, 2);
    edtPagamento = Campo("edtPagamento", "Pagamento", 1, 3);
    edtCredito = Campo("edtCredito", "Crédito", 1, 4);
    edtVencimento = Campo("edtVencimento", "Vencimento", 1, 5);
}

// The match is exact once the ends are trimmed: " Boleto a executar " passes, "boleto a executar"
// does not.
bool TFrmBoletoRetornoFrame::AExecutar(const std::string& s)
{
    const std::string t = qv::trim(s);
    return t == "Boleto a executar" || t == "Pagamento a executar";
}

bool TFrmBoletoRetornoFrame::Cancelado(const std::string& s)
{
    const std::string t = qv::trim(s);
    return t == "Boleto cancelado" || t == "Pagamento cancelado";
}

// The three unnamed texts at the end are accepted but neither shown nor kept.
void TFrmBoletoRetornoFrame::Iniciar(std::int32_t Referencia, std::int32_t Registro_Ref, TDmBoleto* boleto, bool checar,
                                     TDateTime DataVencimento, TDateTime DataPagamento, Currency ValorRecebido, Currency Taxa,
                                     Currency Juros, Currency Desconto, Currency ValorOriginal, const std::string& Status,
                                     const std::string& NossoNumero, const std::string& Empresa, const std::string&,
                                     const std::string&, const std::string&)
{
    DmBoleto = boleto ? boleto : new TDmBoleto(this);
    FReferencia = Referencia;
    FStatus = Status;
    fRegistroRef = Registro_Ref;
    fNossoNumero = NossoNumero;
    fPagamento = DataPagamento;
    fDesconto = Desconto;
    fJuros = Juros;
    // The fee is added back to what was received: 97.50 with a fee of 2.50 is kept and shown as
    // 100.00. The text is written only at the end of the method, because a cancelled status still
    // sets this amount to zero.
    fValorRecebido = ValorRecebido + Taxa;
    edtRegistro->setText(QString::number(Registro_Ref));
    edtEmpresa->setText(QStr(Empresa));
    edtNossoNumero->setText(QStr(NossoNumero));
    edtValorOriginal->setText(QStr(dinheiro(ValorOriginal)));
    edtDesconto->setText(QStr(dinheiro(Desconto)));
    edtJuros->setText(QStr(dinheiro(Juros)));
    edtTaxa->setText(QStr(dinheiro(Taxa)));
    edtPagamento->setText(QStr(dataBR(DataPagamento)));
    edtVencimento->setText(QStr(dataBR(DataVencimento)));
    Pintar(cores_boleto::kBranco);
    imgCheck->setEnabled(true);
    NCheck();
    if (checar) SCheck();
    const std::string s = qv::trim(Status);
    if (AExecutar(s)) {
        Pintar(cores_boleto::kVerdeAgua);
    } else if (s == "Boleto já executado" || s == "Pagamento já executado") {
        Pintar(cores_boleto::kLaranja);
        // Clears a check that checar may just have set, so a row already executed stays
        // unselected.
        NCheck();
        imgCheck->setEnabled(false);
    } else if (Cancelado(s)) {
        Pintar(cores_boleto::kOcre);
        // A cancelled row is checked whatever checar said, with the check disabled, and getValor
        // gives zero for it.
        SCheck();
        imgCheck->setEnabled(false);
        fValorRecebido = Currency();
    } else {
        // What the bank said of a title the screen neither settles nor cancels (a rejection and its
        // motives, a reversal and the settlement it undoes, a code outside the bank's table) is
        // shown on the row.
        Pintar(cores_boleto::kVinho);
        NCheck();
        imgCheck->setEnabled(false);
        lblMensagem->setWordWrap(true);
        lblMensagem->setText(QStr(s));
        // A blank status leaves the label hidden.
        lblMensagem->setVisible(!s.empty());
    }
    edtValorRecebido->setText(QStr(dinheiro(fValorRecebido)));
}

void TFrmBoletoRetornoFrame::MostrarCredito(TDateTime DataCredito) { edtCredito->setText(QStr(dataBR(DataCredito))); }

std::string TFrmBoletoRetornoFrame::texto(const char* boleto, const char* pagamento) const
{
    // A nosso número made only of blanks counts as none, so "  " selects the payment wording.
    return qv::trim(fNossoNumero).empty() ? pagamento : boleto;
}

void TFrmBoletoRetornoFrame::SetarExecutado()
{
    Processado(texto("Boleto Executado", "Pagamento Executado"), cores_boleto::kVerde);
}
void TFrmBoletoRetornoFrame::SetarNaoExecutado()
{
    Processado(texto("Boleto não Executado", "Pagamento não Executado"), cores_boleto::kLaranja);
}
void TFrmBoletoRetornoFrame::SetarCancelado()
{
    // Green marks a cancellation that went through, as it marks an execution that did; orange is
    // for the attempts that failed.
    Processado(texto("Boleto Cancelado no Sistema", "Pagamento Cancelado no Sistema"), cores_boleto::kVerde);
}
void TFrmBoletoRetornoFrame::SetarNaoCancelado()
{
    Processado(texto("Boleto não Cancelado no Sistema", "Pagamento não Cancelado no Sistema"), cores_boleto::kLaranja);
}
