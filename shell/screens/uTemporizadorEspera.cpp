/*
 * Keeps one arming function for the whole process, replaceable through the returned reference; an
 * emptied one falls back to QTimer::start.
 */
#include "uTemporizadorEspera.h"

std::function<void(QTimer*)>& ArmarTemporizadorEspera()
{
    static std::function<void(QTimer*)> armar = [](QTimer* t) { t->start(); };
    return armar;
}

void ArmarTemporizadorEspera(QTimer* timer, int intervaloMs)
{
    timer->setInterval(intervaloMs);
    if (ArmarTemporizadorEspera()) ArmarTemporizadorEspera()(timer);
    else timer->start();
}
