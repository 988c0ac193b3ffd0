#include "audio/DefaultDevice.h"

// Built without a device adapter: there is nothing to play through.
WaveOutDevice* DefaultWaveOutDevice() { return nullptr; }
