// The timers with which the screens follow a long server job: one tick reads the job's state and
// arms the timer again. Tests replace the arming to run the ticks themselves (no real waiting).
#pragma once

#include <QTimer>

#include <functional>

// Starts a wait timer (default: QTimer::start with its interval).
std::function<void(QTimer*)>& ArmarTemporizadorEspera();
// Sets the interval, then arms through ArmarTemporizadorEspera.
void ArmarTemporizadorEspera(QTimer* timer, int intervaloMs);
