// Builds without an FFT library (the Windows ones): the monitor shows no
// spectrum.
#include "app/OutputMonitorFft.h"

std::unique_ptr<RealFft> MakeRealFft(int32_t) { return nullptr; }
