// What the report modules leave to the screens, installed once by the programs (and by the
// report screens themselves): the template-choice dialog TfrmSelecionarRelatorio, the toolbox's
// safe opener for generated files, and the print preview window of prepared reports.
#pragma once

void InstalarGanchosRelatorios();
