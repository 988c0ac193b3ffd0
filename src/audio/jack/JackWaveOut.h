// The JACK client as the device chooser sees it.
#pragma once

#include <string>

#include "audio/WaveOutDevice.h"

// The one JACK device of the process, set to join the server of that name
// (empty: the default server).
WaveOutDevice* JackDevice(const std::string& server);
// Whether a JACK server (or PipeWire's) answers; never starts one.
bool JackServerRuns();
