/*
 * Shows a modal list of report templates, one clickable frame per usable table row, and leaves the
 * caller's table on the row that was chosen. Open walks the table, builds the frames and records
 * them in Lista. A click on a frame goes through the dialog to untick the others, then flips that
 * frame's own tick. Imprimir reads the ticks back from Lista and walks the same table again to
 * place its cursor, so the table must stay alive until exec returns.
 */
#include "uFrmSelecionarRelatorio.h"

#include "uExibirMensagem.h"
#include "uImagens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFrmSelecionarRelatorioFrame::TFrmSelecionarRelatorioFrame(std::int32_t referencia, const QString& nome,
                                                           TfrmSelecionarRelatorio* dialogo, QWidget* parent)
    : QFrame(parent), FReferencia(referencia), FFrmSelecionarRelatorio(dialogo)
{
    setObjectName(QStringLiteral("FrmSelecionarRelatorioFrame"));
    auto* l = new QHBoxLayout(this);
    edtNome_Relatorio = new TLabelClicavel(nome, this);
    edtNome_Relatorio->setObjectName(QStringLiteral("edtNome_Relatorio"));
    l->addWidget(edtNome_Relatorio);
    connect(edtNome_Relatorio, &TLabelClicavel::clicked, this, [this] { Alternar(); });
    pintar();
}

void TFrmSelecionarRelatorioFrame::pintar()
{
    // The selector names this frame, so the fill and border do not spread to the label inside it.
    setStyleSheet(QStringLiteral("QFrame#FrmSelecionarRelatorioFrame { background: %1; border: 1px solid %2; }")
                      .arg(FCheck ? QStringLiteral("#B0C4DE") : QStringLiteral("#FFFFFF"),
                           CorCss(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO))));
}

// The others are unticked first, then this one flips. With 7 ticked, a click on 9 clears 7 and
// ticks 9; a second click on 9 clears it too, leaving nothing ticked.
void TFrmSelecionarRelatorioFrame::Alternar()
{
    FFrmSelecionarRelatorio->DesmarcarTodos(FReferencia);
    FCheck = !FCheck;
    pintar();
}

void TFrmSelecionarRelatorioFrame::Desmarcar()
{
    FCheck = false;
    pintar();
}

void TFrmSelecionarRelatorioFrame::Marcar()
{
    FCheck = true;
    pintar();
}

TfrmSelecionarRelatorio::TfrmSelecionarRelatorio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecionarRelatorio"));
    setWindowTitle(QStringLiteral("Selecionar Relatório"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Selecionar Relatório"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;")
                              .arg(CorCss(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO))));
    v->addWidget(titulo);
    lbSelecionarRelatorios = new QListWidget(this);
    lbSelecionarRelatorios->setObjectName(QStringLiteral("lbSelecionarRelatorios"));
    v->addWidget(lbSelecionarRelatorios, 1);
    auto* b = new QHBoxLayout();
    btnImprimir = CriarBotaoComando(this, QStringLiteral("btnImprimir"), QStringLiteral("lblbtnImprimir"), QStringLiteral("Imprimir"));
    btnCancelar = CriarBotaoComando(this, QStringLiteral("btnCancelar"), QStringLiteral("lblbtnCancelar"), QStringLiteral("Cancelar"),
                                    0xFFA01631);
    for (auto* r : {btnImprimir.rtg, btnCancelar.rtg}) {
        AjustarBotaoComando(r, true, 110);
        b->addWidget(r);
    }
    v->addLayout(b);
    resize(420, 320);
    connect(btnImprimir.lbl, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, btnImprimir.lbl, [&] { lblbtnImprimirClick(); }); });
    connect(btnCancelar.lbl, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, btnCancelar.lbl, [&] { lblbtnCancelarClick(); }); });
}

// Entries are added to what the list and Lista already hold, so a dialog instance is meant for one
// call. The walk moves the caller's cursor, and it stays at the end unless Imprimir finds a row.
void TfrmSelecionarRelatorio::Open(qv::MemTable& TabRelatorio)
{
    FTabela = &TabRelatorio;
    bool primeiro = true;
    const int iRef = TabRelatorio.fieldIndex("Referencia"), iArq = TabRelatorio.fieldIndex("ArqRelatorio");
    for (TabRelatorio.first(); !TabRelatorio.eof(); TabRelatorio.next()) {
        const std::int32_t ref = iRef < 0 ? 0 : std::int32_t(TabRelatorio.value(iRef).asInteger());
        // A missing Referencia column reads as 0, so every row is skipped and the dialog opens
        // empty. Zero is also what the print command takes as no choice.
        if (ref <= 0) continue;
        auto* item = new QListWidgetItem(lbSelecionarRelatorios);
        auto* f = new TFrmSelecionarRelatorioFrame(ref, iArq < 0 ? QString() : QStr(TabRelatorio.value(iArq).asString()), this,
                                                   lbSelecionarRelatorios);
        // The flag drops after the first row that was kept, not the first row read: references 0,
        // 7, 9 open with 7 ticked.
        if (primeiro) f->Marcar();
        primeiro = false;
        item->setSizeHint(QSize(100, 36));
        lbSelecionarRelatorios->setItemWidget(item, f);
        Lista.push_back({ref, f});
    }
    if (lbSelecionarRelatorios->count() > 0) lbSelecionarRelatorios->setCurrentRow(0);
    exec();
}

// Passing a reference that is not in the list, such as 0, unticks every frame.
void TfrmSelecionarRelatorio::DesmarcarTodos(std::int32_t manter)
{
    for (auto& h : Lista)
        if (h.Referencia != manter) h.Frame->Desmarcar();
}

void TfrmSelecionarRelatorio::lblbtnImprimirClick()
{
    std::int32_t escolhido = 0;
    for (auto& h : Lista)
        if (h.Frame->FCheck) escolhido = h.Referencia;
    bool achou = false;
    // The search stops with break so that the cursor rests on the chosen row, which is how the
    // caller learns the choice.
    if (escolhido > 0 && FTabela) {
        const int iRef = FTabela->fieldIndex("Referencia");
        for (FTabela->first(); !FTabela->eof(); FTabela->next())
            if (iRef >= 0 && FTabela->value(iRef).asInteger() == escolhido) {
                achou = true;
                break;
            }
    }
    // With nothing ticked the table is not moved and the dialog stays open after the alert, so the
    // user can tick a template and try again.
    if (!achou) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum relatório selecionado. Emissão Abortada");
        return;
    }
    accept();
}

void TfrmSelecionarRelatorio::lblbtnCancelarClick() { reject(); }
