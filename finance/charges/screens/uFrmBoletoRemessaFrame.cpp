/*
 * Builds one row of the remittance list and fills it from values the caller passes in. The
 * constructor only lays out the captioned fields, so Iniciar has to run before the row shows a
 * title. SetarEmissao and SetarCancelamento later put the outcome on the row through the base's
 * Processado.
 */
#include "uFrmBoletoRemessaFrame.h"

#include "text.h"
#include "uDmBoleto.h"
#include "uFuncoesApoio.h"

TFrmBoletoRemessaFrame::TFrmBoletoRemessaFrame(QWidget* parent) : TBoletoFrameBase(parent)
{
    setObjectName(QStringLiteral("FrmBoletoRemessaFrame"));
    edtRegistro = Campo("edtRegistro", "Boleto", 0, 0);
    edtEmpresa = Campo("edtEmpresa", "Empresa", 0, 1);
    edtBanco = Campo("edtBanco", "Banco", 0, 2);
    edtValor = Campo("edtValor", "Valor", 0, 3);
    edtVencimento = Campo("edtVencimento", "Vencimento", 1, 0);
    edtEmissao = Campo("edtEmissao", "Emissão", 1, 1);
    edtRegistro_Ref = Campo("edtRegistro_Ref", "Registro Ref", 1, 2);
    edtNumRemessa = Campo("edtNumRemessa", "Num. Remessa", 1, 3);
}

void TFrmBoletoRemessaFrame::Iniciar(std::int32_t Referencia, std::int32_t Empresa_Ref, TDmBoleto* boleto, bool checar,
                                     TDateTime Emissao, TDateTime Vencimento, Currency Valor, const std::string& NumRemessa,
                                     const std::string& Banco_Desc, const std::string& Empresa_Razao,
                                     std::int32_t Registro_Ref, std::int32_t Banco_Ref)
{
    // A module passed in stays the caller's; without one the row makes its own and hands itself
    // over as owner.
    DmBoleto = boleto ? boleto : new TDmBoleto(this);
    FReferencia = Referencia;
    edtRegistro->setText(QString::number(Referencia));
    edtEmpresa->setText(QStr(std::to_string(Empresa_Ref) + " - " + Empresa_Razao));
    edtBanco->setText(QStr(std::to_string(Banco_Ref) + " - " + Banco_Desc));
    edtValor->setText(QStr(TFuncoesApoio::FormatarValor("#,##0.00", Valor)));
    edtVencimento->setText(QStr(qv::formatDateBR(Vencimento)));
    edtEmissao->setText(QStr(qv::formatDateBR(Emissao)));
    edtRegistro_Ref->setText(QString::number(Registro_Ref));
    edtNumRemessa->setText(QStr(NumRemessa));
    // The row starts white and unchecked, and checar is applied after that; the fill for the
    // title's kind comes last so that the white does not cover it. The number is trimmed before
    // the test, so "   " gives the water green of an entry and "123" the orange of a cancellation.
    Pintar(cores_boleto::kBranco);
    imgCheck->setEnabled(true);
    NCheck();
    if (checar) SCheck();
    // A remittance number means the title goes as a cancellation.
    Pintar(qv::trim(NumRemessa).empty() ? cores_boleto::kVerdeAgua : cores_boleto::kLaranja);
}

void TFrmBoletoRemessaFrame::SetarEmissao() { Processado("Boleto Emitido", cores_boleto::kVerde); }
void TFrmBoletoRemessaFrame::SetarCancelamento() { Processado("Boleto Cancelado", cores_boleto::kLaranja); }
