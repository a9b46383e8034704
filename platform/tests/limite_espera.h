// How long a test waits for something that is bound to happen (an answer, a screen that fills, a
// child that ends). The limit is there only to end a test that hangs: minutes, far beyond what a
// busy machine takes, so that no test fails because the machine is slow. Waits are always on a
// condition, never a fixed pause.
#pragma once

#include <chrono>

namespace qv::teste {

inline constexpr std::chrono::minutes kLimiteEspera{5};
// The same in milliseconds, for Qt's waits (QTest::qWaitFor and the like).
inline constexpr int kLimiteEsperaMs = static_cast<int>(std::chrono::milliseconds(kLimiteEspera).count());

} // namespace qv::teste
