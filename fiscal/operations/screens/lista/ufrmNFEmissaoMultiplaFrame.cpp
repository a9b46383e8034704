/*
 * Shows one record as a card in the multiple-issue list, with its tick, its total and the outcome
 * of issuing it. Iniciar fills the card and clears any earlier outcome, so it must run before the
 * card is used and again before it is reused. Ticking by click makes the owning screen recompute
 * its totals. SetarEmissao or setarErro then closes the card through finalizar, which sets FFinal
 * to block further ticking and reveals the log button.
 */
#include "ufrmNFEmissaoMultiplaFrame.h"

#include <QBoxLayout>

#include "uFrmLogNFe.h"
#include "uFrmNFEmissaoMultipla.h"
#include "uFuncoesApoio.h"
#include "uLoading.h"

TfrmNFEmissaoMultiplaFrame::TfrmNFEmissaoMultiplaFrame(QWidget* parent) : TBoletoFrameBase(parent)
{
    setObjectName(QStringLiteral("frmNFEmissaoMultiplaFrame"));
    edtEmitirRegistro = Campo("edtEmitirRegistro", "Registro", 0, 0);
    edtEmitirTipo = Campo("edtEmitirTipo", "Tipo", 0, 1);
    edtEmitirEmpresa = Campo("edtEmitirEmpresa", "Empresa", 0, 2);
    edtVencimento = Campo("edtVencimento", "Vencimento", 0, 3);
    edtEmitirDescricao = Campo("edtEmitirDescricao", "Descrição", 1, 0);
    edtEmitirValor = Campo("edtEmitirValor", "Valor", 1, 1);
    edtEmissao = Campo("edtEmissao", "Emissão", 1, 2);
    fGrade->setColumnStretch(2, 1);
    // Beside the fields, not among them: the faded fields leave the button as it is.
    btnLogNFe = CriarBotaoComando(rtgCampo, QStringLiteral("btnLogNFe"), QStringLiteral("lblbtnLogNFe"), QStringLiteral("Log NFe"));
    AjustarBotaoComando(btnLogNFe.rtg, true, 85);
    if (auto* linha = qobject_cast<QBoxLayout*>(rtgCampo->layout())) linha->addWidget(btnLogNFe.rtg, 0, Qt::AlignVCenter);
    // The outcome's line and button keep their room while hidden: a card never grows in its list.
    for (QWidget* w : {static_cast<QWidget*>(lblMensagem), static_cast<QWidget*>(btnLogNFe.rtg)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    lblMensagem->setText(QStringLiteral(" "));
    // The tick also re-totals the screen.
    QObject::disconnect(imgCheck, &TLabelClicavel::clicked, this, nullptr);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, imgCheck, [&] { imgCheckClick(); }); });
    connect(btnLogNFe.lbl, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, btnLogNFe.lbl, [&] { lblbtnLogNFeClick(); }); });
}

void TfrmNFEmissaoMultiplaFrame::Iniciar(std::int32_t Referencia, std::int32_t Empresa_Ref, TFrmNFEmissaoMultipla* Dono, bool Marcar,
                                         TDateTime Emissao, TDateTime Vencimento, Currency Despesa, Currency Frete,
                                         Currency Desconto, Currency Juros, Currency Valor, const std::string& Executado,
                                         const std::string& Banco_Desc, const std::string& Descricao,
                                         const std::string& Empresa_Razao, const std::string& ModeloRegistro,
                                         const std::string& TipoRegistro, std::int32_t Banco_Ref)
{
    // Kept by the record, not shown.
    (void)Executado;
    (void)Banco_Desc;
    (void)ModeloRegistro;
    (void)Banco_Ref;
    FrmPrincipal = Dono;
    FReferencia = Referencia;
    // Must be cleared before the SCheck at the end, which ignores a finished card.
    FFinal = false;
    lblMensagem->clear();
    lblMensagem->setVisible(false);
    Opacidade(1);
    edtEmitirRegistro->setText(QString::number(Referencia));
    edtEmitirTipo->setText(QStr(TipoRegistro));
    edtEmitirEmpresa->setText(QStr(std::to_string(Empresa_Ref) + " - " + Empresa_Razao));
    edtEmitirDescricao->setText(QStr(Descricao));
    // The amount due, not the bare value: 100 less a discount of 10, plus interest 2, freight 15
    // and expenses 3, gives 110.
    FValor = Valor - Desconto + Juros + Frete + Despesa;
    edtEmitirValor->setText(QStr(TFuncoesApoio::FormatarValor("#,##0.00", FValor)));
    // A zero date means none and leaves the field blank instead of printing the calendar's base
    // date.
    edtVencimento->setText(Vencimento > 0 ? QStr(qv::formatDateBR(Vencimento)) : QString());
    edtEmissao->setText(Emissao > 0 ? QStr(qv::formatDateBR(Emissao)) : QString());
    NCheck();
    Pintar(cores_emissao_multipla::kBranco);
    edtVencimento->setEnabled(true);
    imgCheck->setEnabled(true);
    btnLogNFe.rtg->setVisible(false);
    // Ticks without calling TotalizarValores, so whoever fills the list has to total it
    // afterwards.
    if (Marcar) SCheck();
}

bool TfrmNFEmissaoMultiplaFrame::SCheck()
{
    // Reports true although nothing was ticked, so the result does not tell whether the card is
    // marked; ask Check() for that.
    if (FFinal) return true;
    TBoletoFrameBase::SCheck();
    return true;
}

// Has no FFinal test, unlike SCheck: code can still untick a finished card, while a click cannot.
bool TfrmNFEmissaoMultiplaFrame::NCheck()
{
    TBoletoFrameBase::NCheck();
    return true;
}

void TfrmNFEmissaoMultiplaFrame::imgCheckClick()
{
    if (FFinal || !imgCheck->isEnabled()) return;
    if (Check()) NCheck();
    else SCheck();
    // Runs after the toggle so that the totals see the new state; a card without an owner just
    // changes its tick.
    if (FrmPrincipal) FrmPrincipal->TotalizarValores();
}

// Common end of success and failure. A failed card is locked as well, and only another Iniciar
// makes it tickable again.
void TfrmNFEmissaoMultiplaFrame::finalizar(const std::string& mensagem, QRgb cor)
{
    Processado(mensagem, cor);
    FFinal = true;
    edtVencimento->setEnabled(false);
    btnLogNFe.rtg->setVisible(true);
}

void TfrmNFEmissaoMultiplaFrame::SetarEmissao() { finalizar("Nota Fiscal Emitida", cores_emissao_multipla::kVerde); }

void TfrmNFEmissaoMultiplaFrame::setarErro(const std::string& Msg) { finalizar(Msg, cores_emissao_multipla::kVermelho); }

void TfrmNFEmissaoMultiplaFrame::lblbtnLogNFeClick()
{
    TLoading::Show(parentWidget() ? parentWidget() : this, QStringLiteral("Aguarde..."));
    try {
        // A card with no record reference opens no log; the waiting notice just appears and goes.
        if (FReferencia > 0) {
            TfrmLogNFe log(this);
            log.RegistroOpen(FReferencia, false);
        }
    } catch (...) {
        // Hides the notice on the failure path too, then passes the exception on to the
        // ExecutarHandler wrapper that made the call.
        TLoading::Hide();
        throw;
    }
    TLoading::Hide();
}
