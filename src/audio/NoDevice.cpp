#include "audio/DefaultDevice.h"

// Built without a device adapter: there is nothing to play through.
WaveOutDevice* ChosenWaveOutDevice(const AudioChoice&) { return nullptr; }
AudioBackend ResolvedBackend(AudioBackend backend) { return backend; }
std::vector<std::string> OutputDeviceNames(AudioBackend) { return {}; }
