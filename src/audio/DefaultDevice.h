// The sound device the programs play through, chosen by the user among
// what the build has: JACK or ALSA (through PortAudio) on Linux, waveOut on
// Windows. Which library stands behind it is known only to the adapters,
// so none reaches the callers.
#pragma once

#include <string>
#include <vector>

#include "audio/AudioChoice.h"
#include "audio/WaveOutDevice.h"

// The device for the choice, set up for it; each lives as long as the
// process. Null for AudioBackend::None and in a build without a device:
// opening then fails as on a machine without sound.
WaveOutDevice* ChosenWaveOutDevice(const AudioChoice& choice);
// What Automatic stands for right now; any other back end as it is.
AudioBackend ResolvedBackend(AudioBackend backend);
// The outputs a back end offers, by name, for the user to pick from.
std::vector<std::string> OutputDeviceNames(AudioBackend backend);

inline WaveOutDevice* DefaultWaveOutDevice() { return ChosenWaveOutDevice({}); }
