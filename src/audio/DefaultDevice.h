// The sound device the programs play through, chosen by the build: waveOut
// on Windows, PortAudio on Linux. Which one stands behind it is known only
// to the adapter that defines it, so no device library reaches its callers.
#pragma once

#include "audio/WaveOutDevice.h"

// The one device of the process; it closes itself when static storage ends.
// Null in a build without a device: opening then fails as on a machine
// without sound.
WaveOutDevice* DefaultWaveOutDevice();
