// Everything a program installs at start before its first window: its identity, its screens and
// pickers, and the real implementations of the hooks whose defaults refuse (the point of sale's
// sender of its offline queue among them). Shared by the main block and the start-up check that
// asks every hook which implementation it holds.
#pragma once

// The program's name (its files and logs) and its windows' title, set by its build.
#ifndef QUORVEL_PROGRAMA
#define QUORVEL_PROGRAMA "Quorvel"
#endif
#ifndef QUORVEL_TITULO
#define QUORVEL_TITULO QUORVEL_PROGRAMA
#endif

void InstalarImplementacoesPrograma();
