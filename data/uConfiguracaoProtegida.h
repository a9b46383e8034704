// The per-user "Configuracao.ini" holds secrets (the service account's password of group
// "SERVIDOR", the device token of group "EQUIPAMENTO"), so only its owner may read it. Its
// writes replace the file and keep the file's permission bits; a file made by them would get
// the process's default bits instead. ProtegerConfiguracaoUsuario makes sure the file exists
// with mode 0600 before anything is written to it: a missing file is created empty with that
// mode (the per-user folder with 0700 when it is made here), an existing one is set to it, and
// its contents are left alone. The programs call it at start; the set-up tool before it writes.
// Throws std::system_error when the folder or the file cannot be made or changed.
#pragma once

#include <filesystem>

std::filesystem::path ProtegerConfiguracaoUsuario();
