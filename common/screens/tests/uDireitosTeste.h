// The rights of a screens test program's user: every right of every form, as the main window's
// look-up answers for a master user. The programs install theirs with the main window, before
// any screen asks; a screens test program installs this one for its whole run. A test that
// checks a refusal installs its own and puts this one back; a main window made by a test puts
// back, when it goes, the look-up it replaced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ucmdPadrao.h"

inline std::int32_t TodosOsDireitosTeste(const std::string&, const std::string&) { return 0x01010101; }

class AmbienteDireitosTeste : public ::testing::Environment {
public:
    void SetUp() override { DefinirBuscarPermissao(TodosOsDireitosTeste); }
    void TearDown() override { DefinirBuscarPermissao(nullptr); }
};
