#include "uFormulariosGlobais.h"

#include <QCoreApplication>
#include <QMetaObject>

TfrmSplash* frmSplash = nullptr;
TImagens* Imagens = nullptr;
TfrmPrincipal* frmPrincipal = nullptr;
TfrmPrincipalBase* frmPrincipalBase = nullptr;
TfrmLogin* frmLogin = nullptr;

namespace {
bool terminada = false;

std::function<void()>& gancho()
{
    static std::function<void()> g;
    return g;
}

void terminarPadrao()
{
    // Queued: a handler that asks for the end still finishes its own steps first, and an
    // event loop that has not started yet ends as soon as it starts.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
} // namespace

void TerminarAplicacao()
{
    terminada = true;
    if (gancho()) gancho()();
    else terminarPadrao();
}

bool AplicacaoTerminada() { return terminada; }
void ReiniciarTerminoAplicacao() { terminada = false; }

std::function<void()> DefinirTerminoAplicacao(std::function<void()> f)
{
    auto anterior = gancho();
    gancho() = std::move(f);
    return anterior;
}
