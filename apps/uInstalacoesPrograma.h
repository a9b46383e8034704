// Everything a program installs at start before its first window: its screens and pickers, and
// the real implementations of the hooks whose defaults refuse. Shared by the main block and the
// start-up check that asks every hook which implementation it holds.
#pragma once

void InstalarImplementacoesPrograma();
