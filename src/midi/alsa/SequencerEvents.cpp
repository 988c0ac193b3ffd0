#include "midi/alsa/SequencerEvents.h"

#include <algorithm>

namespace {

constexpr int kDataMost = 127;
// Pitch bend travels as a signed offset from the middle; MIDI sends it as
// 14 bits with 8192 the middle, low 7 bits first.
constexpr int kBendMiddle = 8192;
constexpr int kBendMost = 16383;

// A software client may put any number in a field that a MIDI cable keeps to
// 7 bits; a too great velocity or value is its largest, as a keyboard would
// send, and the channel keeps its low four bits, as ALSA's own MIDI encoder does.
uint8_t Data(int value) { return static_cast<uint8_t>(std::clamp(value, 0, kDataMost)); }
uint8_t Status(uint8_t kind, unsigned channel) { return static_cast<uint8_t>(kind | (channel & 0x0F)); }

}  // namespace

bool MidiFromSequencerEvent(const snd_seq_event_t& event, MidiMessage& message) {
  switch (event.type) {
    case SND_SEQ_EVENT_NOTEON:
    case SND_SEQ_EVENT_NOTEOFF: {
      const snd_seq_ev_note_t& note = event.data.note;
      if (note.note > kDataMost) return false;  // no key of any keyboard
      const uint8_t kind = event.type == SND_SEQ_EVENT_NOTEON ? midi_status::kNoteOn : midi_status::kNoteOff;
      message = {Status(kind, note.channel), note.note, Data(note.velocity)};
      return true;
    }
    case SND_SEQ_EVENT_CONTROLLER: {
      const snd_seq_ev_ctrl_t& control = event.data.control;
      if (control.param > kDataMost) return false;  // no MIDI controller number
      message = {Status(midi_status::kControlChange, control.channel), static_cast<uint8_t>(control.param),
                 Data(control.value)};
      return true;
    }
    case SND_SEQ_EVENT_PITCHBEND: {
      const snd_seq_ev_ctrl_t& control = event.data.control;
      const int bend = std::clamp(control.value + kBendMiddle, 0, kBendMost);
      message = {Status(midi_status::kPitchBend, control.channel), static_cast<uint8_t>(bend & 0x7F),
                 static_cast<uint8_t>(bend >> 7)};
      return true;
    }
    default: return false;
  }
}
