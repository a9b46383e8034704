/*
 * Builds a two-button bar and keeps it in step with a tab control. CarregarAvancarVoltar keeps a
 * single frame, moves its bar into the host's placeholder and points Tab at the host's tabs; from
 * then on a click shifts the tab index by one and VerificarPosicao works out again which buttons
 * are enabled. Tab turns null when the tabs are destroyed, and the clicks then do nothing.
 */
#include "uFrmAvancarVoltar.h"
#include "uFuncoesApoioSistema.h"

#include <QHBoxLayout>

TfrmAvancarVoltar::TfrmAvancarVoltar(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TfrmAvancarVoltar"));
    lytAvancarVoltar = new QWidget(this);
    lytAvancarVoltar->setObjectName(QStringLiteral("lytAvancarVoltar"));
    auto* h = new QHBoxLayout(lytAvancarVoltar);
    btnVoltar = new QPushButton(QStringLiteral("<<  Voltar"), lytAvancarVoltar);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnAvancar = new QPushButton(QStringLiteral("Avançar  >>"), lytAvancarVoltar);
    btnAvancar->setObjectName(QStringLiteral("btnAvancar"));
    h->addWidget(btnVoltar);
    h->addStretch();
    h->addWidget(btnAvancar);
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(btnAvancar, &QPushButton::clicked, this, [this] { btnAvancarClick(); });
}

void TfrmAvancarVoltar::btnVoltarClick()
{
    try {
        if (Tab && Tab->currentIndex() > 0) Tab->setCurrentIndex(Tab->currentIndex() - 1);
        VerificarPosicao();
    } catch (...) {
        // a page that cannot be turned leaves the tabs where they are
        TFuncoesApoioSistema::GravarLogFalha("TfrmAvancarVoltar.btnVoltarClick");
    }
}

void TfrmAvancarVoltar::btnAvancarClick()
{
    try {
        if (Tab && Tab->currentIndex() < Tab->count() - 1) Tab->setCurrentIndex(Tab->currentIndex() + 1);
        VerificarPosicao();
    } catch (...) {
        // a page that cannot be turned leaves the tabs where they are
        TFuncoesApoioSistema::GravarLogFalha("TfrmAvancarVoltar.btnAvancarClick");
    }
}

void TfrmAvancarVoltar::VerificarPosicao()
{
    try {
        if (!Tab) return;
        btnVoltar->setEnabled(true);
        btnAvancar->setEnabled(true);
        // Back goes off at index 1, not 0, so the bar does not step from there to the first page.
        // With 4 tabs, index 1 disables back, index 2 leaves both on and index 3 (4 - 1) disables
        // forward.
        if (Tab->currentIndex() <= 1) btnVoltar->setEnabled(false);
        if (Tab->currentIndex() >= Tab->count() - 1) btnAvancar->setEnabled(false);
    } catch (...) {
        // the buttons keep their state; the tabs still work by themselves
        TFuncoesApoioSistema::GravarLogFalha("TfrmAvancarVoltar.VerificarPosicao");
    }
}

void CarregarAvancarVoltar(QWidget* placeholder, QTabWidget* tab)
{
    static QPointer<TfrmAvancarVoltar> frame;
    try {
        if (!placeholder) return;
        // The bar may already sit in this placeholder from an earlier call. It is spared, since
        // the kept frame still points at it and at its buttons.
        for (QWidget* w : placeholder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!frame || w != frame->lytAvancarVoltar) delete w;
        if (!frame) frame = new TfrmAvancarVoltar();
        frame->lytAvancarVoltar->setParent(placeholder);
        if (!placeholder->layout()) new QHBoxLayout(placeholder);
        placeholder->layout()->addWidget(frame->lytAvancarVoltar);
        frame->lytAvancarVoltar->show();
        frame->Tab = tab;
        frame->VerificarPosicao();
    } catch (...) {
        // without the buttons the tabs are still reached by themselves
        TFuncoesApoioSistema::GravarLogFalha("TfrmAvancarVoltar.Incorporar");
    }
}
