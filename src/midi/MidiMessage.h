// A MIDI channel message as it arrives: status byte and up to two data bytes.
// System messages (status 0xF0 and above) carry nothing the synthesizer uses.
#pragma once

#include <cstdint>

struct MidiMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

namespace midi_status {
inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kPitchBend = 0xE0;
}  // namespace midi_status

namespace midi_controller {
inline constexpr uint8_t kModWheel = 1;
inline constexpr uint8_t kAllSoundOff = 120;
inline constexpr uint8_t kAllNotesOff = 123;
}  // namespace midi_controller
