/*
 * Converts audio back-end choices and buffer sizes between command-line text and values.
 * kBackendNames is the one table used both ways, so a name printed by AudioBackendName parses back
 * through ParseAudioBackend.
 */
#include "audio/AudioChoice.h"

#include <charconv>

#include "audio/WaveOutDevice.h"

namespace {

constexpr struct {
  AudioBackend backend;
  const char* name;
} kBackendNames[] = {
    {AudioBackend::Automatic, "auto"},
    {AudioBackend::Jack, "jack"},
    {AudioBackend::Alsa, "alsa"},
    {AudioBackend::None, "none"},
};

}  // namespace

const char* AudioBackendName(AudioBackend backend) {
  for (const auto& row : kBackendNames)
    if (row.backend == backend) return row.name;
  // A value missing from the table prints as "auto".
  return "auto";
}

bool ParseAudioBackend(std::string_view name, AudioBackend& backend) {
  for (const auto& row : kBackendNames) {
    // Names must match exactly, case included.
    if (name == row.name) {
      backend = row.backend;
      return true;
    }
  }
  return false;
}

bool ParseBufferFrames(std::string_view text, int32_t& frames) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number; "256x", an empty text and a leading '+' all fail.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  // On any failure frames is left as it was.
  if (value < kFewestBufferFrames || value > kMostBufferFrames) return false;
  frames = value;
  return true;
}
