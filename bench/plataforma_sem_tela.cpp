// Linked into every benchmark program: benchmarks run where there is no display (a build
// machine, a terminal over SSH), so Qt takes the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, as the screen tests do. Set before main(), so before any application object exists.
#include <cstdlib>

namespace {

const bool plataformaDefinida = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}();

} // namespace
