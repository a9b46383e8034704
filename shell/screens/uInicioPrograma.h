// The start of the working programs: the long-lived objects created in their fixed order
// (splash, pictures form, main data module, main window, login screen). The programs' main
// blocks call CriarObjetosIniciais, run the event loop and then LiberarObjetosIniciais; the
// tests and the start-up benchmark do the same without a separate process.
#pragma once

#include <functional>

#include "uDMPrincipal.h"

class TfrmPrincipalBase;

// Makes the program's main window (it registers itself as frmPrincipalBase).
using TCriarJanelaPrincipal = std::function<TfrmPrincipalBase*()>;

// Where the server is (group "SERVIDOR" of the per-user settings) and the probe addresses of
// the communication test: the "Adm" service first, then the internet probes.
TConfigServidor ConfiguracaoServidorPrograma();

// Installs the local base for the data modules (InstalarBaseLocal), then creates, in this order,
// the splash, TImagens, TDmPrincipal (with `servidor`), the main window (made by `criarJanela`;
// empty: the back office's TfrmPrincipal) and TfrmLogin, each reached afterwards through its
// process-wide reference. The splash's timer shows the login screen 4000 ms later.
void CriarObjetosIniciais(const TConfigServidor& servidor, const TCriarJanelaPrincipal& criarJanela = {});
// Frees what CriarObjetosIniciais made (login, main window, main data module, pictures,
// splash), in the reverse order, and takes the local base away (DesinstalarBaseLocal).
void LiberarObjetosIniciais();
