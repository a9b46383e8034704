// The registration is generated from provedores.tsv (see CMakeLists.txt).
#include "RegistroProvedoresGerado.inc"
