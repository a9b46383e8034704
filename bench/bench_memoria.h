// The process's resident memory as the kernel counts it, for benchmarks that report a peak.
#pragma once

#include <fstream>
#include <string>

// The resident set now ("VmRSS") or its peak since the start or the last ReiniciarPicoMemoria
// ("VmHWM"), in MB; 0 where /proc does not say.
inline double MemoriaMB(const char* chave = "VmRSS:")
{
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind(chave, 0) == 0) return std::stod(linha.substr(std::string(chave).size())) / 1024.0;
    return 0;
}
inline double PicoMemoriaMB() { return MemoriaMB("VmHWM:"); }

// Starts the peak again from the resident set now (false where the kernel does not allow it:
// the peak then counts from the start).
inline bool ReiniciarPicoMemoria()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return static_cast<bool>(f);
}
