/*
 * Connects the manifest module to the program: one call installs the menu screen and the two
 * pickers that SelecionarLinhaTabela finds by name.
 */
#include "uTelasMDFe.h"

#include "uFrmMDFeMotorista.h"
#include "uFrmMDFeVeiculo.h"
#include "uFrmPrincipal.h"
#include "uSeletorTabela.h"
#include "ufrmMDFeCompleto.h"

void RegistrarTelasMDFe()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuMDFe"), {ClasseTela<TfrmMDFeCompleto>("ufrmMDFeCompleto"), nullptr});
    RegistrarSeletorTabela("MDFeMotorista", SelecionarMDFeMotorista);
    RegistrarSeletorTabela("MDFeVeiculo", SelecionarMDFeVeiculo);
}
