// Texts about the local base that the Qt-free local layer and the data modules both say.
#pragma once

// What a full disk kept from being saved when a table copied from the server could not be
// written, in the cashier's words (the notice names no table of the program's own).
inline constexpr const char* kCopiaDosCadastros =
    "a cópia, neste computador, dos cadastros do servidor (que o caixa usa para vender sem ele)";
