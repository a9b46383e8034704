// The manifest screens in the program: the "MDFe" menu button and the pickers of drivers and
// vehicles ("MDFeMotorista", "MDFeVeiculo").
#pragma once

void RegistrarTelasMDFe();
