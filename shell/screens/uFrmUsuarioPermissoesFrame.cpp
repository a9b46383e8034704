/*
 * Builds one row of rights and keeps its four single boxes and the "Acesso Total" box in
 * agreement. A click on a single box recomputes the total, and a click on the total is copied to
 * the four. Both handlers share the flag aplicando_, which stops one handler's changes from
 * setting off the other. Iniciar fills the row and may be called again to reuse it.
 */
#include "uFrmUsuarioPermissoesFrame.h"

#include <QHBoxLayout>

TFrmUsuarioPermissoesFrame::TFrmUsuarioPermissoesFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmUsuarioPermissoesFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setMinimumWidth(220);
    l->addWidget(lblTitulo, 1);
    // Each box is a child of the frame, so Qt deletes it along with the row.
    auto caixa = [&](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), this);
        c->setObjectName(QString::fromLatin1(nome));
        l->addWidget(c);
        return c;
    };
    chkConsultar = caixa("chkConsultar", "Consultar");
    chkInserir = caixa("chkInserir", "Inserir");
    chkEditar = caixa("chkEditar", "Editar");
    chkExcluir = caixa("chkExcluir", "Excluir");
    chkAcessoTotal = caixa("chkAcessoTotal", "Acesso Total");
    for (QCheckBox* c : {chkConsultar, chkInserir, chkEditar, chkExcluir})
        connect(c, &QCheckBox::toggled, this, [this] { caixaAlterada(); });
    connect(chkAcessoTotal, &QCheckBox::toggled, this, [this] { acessoTotalAlterado(); });
}

void TFrmUsuarioPermissoesFrame::Iniciar(std::int32_t Referencia, std::int32_t Usuario_Ref, bool Excluir, bool Editar,
                                         bool Inserir, bool Consultar, const std::string& Titulo,
                                         std::int32_t Formulario_Ref)
{
    FReferencia = Referencia;
    FUsuario_Ref = Usuario_Ref;
    FFormulario_Ref = Formulario_Ref;
    SetTitulo(Titulo);
    chkExcluir->setChecked(Excluir);
    chkEditar->setChecked(Editar);
    chkInserir->setChecked(Inserir);
    chkConsultar->setChecked(Consultar);
    // setChecked signals only when a box changes, so a row whose boxes already hold the given
    // values would not recompute the total without this call.
    caixaAlterada();
}

void TFrmUsuarioPermissoesFrame::SetTitulo(const std::string& Titulo) { lblTitulo->setText(QString::fromStdString(Titulo)); }

void TFrmUsuarioPermissoesFrame::SetAcessoTotal(bool ligado)
{
    chkAcessoTotal->setChecked(ligado);
    // Needed when the total does not change: with only Consultar ticked the total is already off,
    // so SetAcessoTotal(false) emits no signal and Consultar would stay ticked.
    acessoTotalAlterado();
}

void TFrmUsuarioPermissoesFrame::acessoTotalAlterado()
{
    // Without this return, unticking Excluir in a full row would untick the total, which would
    // then clear the other three boxes as well.
    if (aplicando_) return;
    aplicando_ = true;   // the four boxes do not react while they are set
    const bool v = chkAcessoTotal->isChecked();
    for (QCheckBox* c : {chkConsultar, chkInserir, chkEditar, chkExcluir}) c->setChecked(v);
    aplicando_ = false;
}

void TFrmUsuarioPermissoesFrame::caixaAlterada()
{
    if (aplicando_) return;
    aplicando_ = true;   // "Acesso Total" does not react while it follows the four boxes
    // Three ticked boxes out of four give false, so the total is on only for a complete set.
    chkAcessoTotal->setChecked(GetConsultar() && GetInserir() && GetEditar() && GetExcluir());
    aplicando_ = false;
}
