// ALSA through PortAudio, as the device chooser sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/WaveOutDevice.h"

// Frames per buffer on ALSA unless the user asks for others: three buffers
// are 17.4 ms, short enough that an edit is heard at once, long enough that
// a busy two-core machine keeps up.
inline constexpr int32_t kDefaultAlsaBufferFrames = 256;

// The one PortAudio device of the process, set to play through the output
// of that name (empty: ALSA's default) in buffers of `frames` frames.
WaveOutDevice* PortAudioDevice(const std::string& name, int32_t frames);
// Outputs with two channels or more, by name.
std::vector<std::string> PortAudioDeviceNames();
