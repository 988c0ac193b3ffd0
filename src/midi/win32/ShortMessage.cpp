#include "midi/win32/ShortMessage.h"

bool MidiFromShortMessage(uint32_t packed, MidiMessage& message) {
  const auto status = static_cast<uint8_t>(packed & 0xFF);
  switch (status & 0xF0) {
    case midi_status::kNoteOff:
    case midi_status::kNoteOn:
    case midi_status::kControlChange:
    case midi_status::kPitchBend:
      // The data bytes keep 7 bits, as they travel on a MIDI cable.
      message = {status, static_cast<uint8_t>((packed >> 8) & 0x7F), static_cast<uint8_t>((packed >> 16) & 0x7F)};
      return true;
    default: return false;
  }
}
