// MID: what MIDI input played on one voice, as control values. The MIDI
// input writes the event words (single-word stores between frames, like any
// edit); the step turns them into the outputs, adding the module's own
// Transpose, so that a change of the controller is heard at once.
#pragma once

#include <algorithm>

#include "dsp/BlockView.h"

namespace midi_step {

// Event words, at BlockWord::kMidiEvent + these.
constexpr int32_t kNoteWord = 0;      // the voice's last note, 0..127, kept after its release
constexpr int32_t kGateWord = 1;      // kGateOn while the voice holds it, else 0
constexpr int32_t kVelocityWord = 2;  // velocity x 258
constexpr int32_t kModWord = 3;       // controller 1 (mod wheel) x 258
constexpr int32_t kBendWord = 4;      // the pitch-bend wheel, -364..364 (two semitones)
static_assert(kBendWord + 1 == BlockWord::kMidiEventWords);

constexpr int32_t kChannelController = 0, kVoiceController = 1, kTransposeController = 2;
constexpr int32_t kMostTranspose = 48;
constexpr int32_t kVoiceCount = 8;
constexpr int32_t kChannelCount = 16;

// Note 69 (A4) is 20437 on the controller scale, where an octave is 2184.5:
// the semitone is 4369 / 24, rounded to the nearest (halves up). Exact for
// every note from -48 to 175.
constexpr int32_t kA4Pitch = 20437;
constexpr int32_t NotePitch(int32_t note) {
  const int32_t sixteenths = (note - 69) * 4369 + 12;  // a floor division of a negative rounds down
  return kA4Pitch + (sixteenths >= 0 ? sixteenths / 24 : -((-sixteenths + 23) / 24));
}
static_assert(NotePitch(69) == 20437 && NotePitch(81) == 22622 && NotePitch(57) == 18253 && NotePitch(0) == 7876);

constexpr int32_t kPitchOut = 0, kGateOut = 1, kVelocityOut = 2, kModOut = 3, kBendOut = 4;

template <class View>
void RenderMID(View b) {
  const int32_t note = b.word(BlockWord::kMidiEvent + kNoteWord) & 127;
  const int32_t transpose = std::clamp(b.ctl(kTransposeController), -kMostTranspose, kMostTranspose);
  const int32_t bend = std::clamp(b.word(BlockWord::kMidiEvent + kBendWord), -364, 364);
  b.setOut(kPitchOut, NotePitch(note + transpose) + bend);
  b.setOut(kGateOut, b.word(BlockWord::kMidiEvent + kGateWord));
  b.setOut(kVelocityOut, b.word(BlockWord::kMidiEvent + kVelocityWord));
  b.setOut(kModOut, b.word(BlockWord::kMidiEvent + kModWord));
  b.setOut(kBendOut, bend);
}

}  // namespace midi_step

using midi_step::RenderMID;
