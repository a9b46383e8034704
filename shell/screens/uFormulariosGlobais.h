// The program's long-lived objects, created once by the main block and reached through these
// process-wide references, and the one way the program ends.
#pragma once

#include <functional>

class TfrmSplash;
class TImagens;
class TfrmPrincipal;
class TfrmPrincipalBase;
class TfrmLogin;

// The splash (cleared when it is freed), the pictures form, the back office's main window and the login
// screen; nullptr while the object does not exist. The main data module is DmPrincipal
// (uDMPrincipal.h).
extern TfrmSplash* frmSplash;
extern TImagens* Imagens;
extern TfrmPrincipal* frmPrincipal;
// The program's main window whatever its kind (the back office's above, or the point of
// sale's): set while a main window exists.
extern TfrmPrincipalBase* frmPrincipalBase;
extern TfrmLogin* frmLogin;

// Ends the program: runs the terminate hook (by default it asks the application's event
// loop to end) and remembers that it was asked. Every way out calls this.
void TerminarAplicacao();
// Whether TerminarAplicacao was called since the last reset (tests, the main block).
bool AplicacaoTerminada();
void ReiniciarTerminoAplicacao();
// Replaces the terminate hook (tests record the call instead of ending the loop); an empty
// function puts the default back. Returns the previous hook.
std::function<void()> DefinirTerminoAplicacao(std::function<void()> f);
