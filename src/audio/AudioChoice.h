// What the user chose to play through: a back end, a device of it and the
// length of the ring's buffers. The editor keeps it between runs; both
// programs take it from their command lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class AudioBackend {
  Automatic,  // JACK when a server runs, else ALSA (Windows: waveOut)
  Jack,
  Alsa,
  None,  // no sound at all
};

// Frames per buffer on ALSA unless the user asks for others: three buffers
// are 17.4 ms, short enough that an edit is heard at once, long enough that
// a busy two-core machine keeps up.
inline constexpr int32_t kDefaultAlsaBufferFrames = 256;

struct AudioChoice {
  AudioBackend backend = AudioBackend::Automatic;
  // ALSA: the output's name (empty: ALSA's default); JACK: the server's
  // name (empty: the default server).
  std::string device;
  // ALSA: frames per buffer, 0 for the default; a JACK server decides by
  // its period.
  int32_t bufferFrames = 0;
};

// "auto", "jack", "alsa", "none".
const char* AudioBackendName(AudioBackend backend);
bool ParseAudioBackend(std::string_view name, AudioBackend& backend);
// A --buffer-frames value: a whole number within the ring's bounds.
bool ParseBufferFrames(std::string_view text, int32_t& frames);
