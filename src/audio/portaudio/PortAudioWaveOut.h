// ALSA through PortAudio, as the device chooser sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioChoice.h"
#include "audio/WaveOutDevice.h"

// The one PortAudio device of the process, set to play through the output
// of that name (empty: ALSA's default) in buffers of `frames` frames.
WaveOutDevice* PortAudioDevice(const std::string& name, int32_t frames);
// Outputs with two channels or more, by name.
std::vector<std::string> PortAudioDeviceNames();
