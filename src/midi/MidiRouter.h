// Turns MIDI channel messages into the event words of the MID blocks.
//
// The MID blocks listening to one channel (their Channel controller; 0
// listens to every channel) share its notes: each plays the voice its Voice
// controller names, and a new note takes, among the voices some block plays,
// the one free longest, else the one that has held its note longest. Blocks
// with the same channel and voice play the same note. Mod wheel and pitch
// bend reach every block of the channel.
//
// Apply runs on the thread that renders, between frames; it takes no lock
// and allocates nothing, and keeps the render walk's rules for the blocks it
// reads, so a block the editor releases meanwhile is never written.
#pragma once

#include <cstdint>

#include "dsp/DspMemory.h"
#include "dsp/MidiStep.h"
#include "midi/MidiMessage.h"

class MidiRouter {
 public:
  void Apply(MidiMessage message);
  // Forgets every voice (a new render from the start).
  void Reset();

 private:
  // Channel settings 0 (any) and 1..16.
  static constexpr int32_t kGroupCount = midi_step::kChannelCount + 1;
  struct Voice {
    int32_t note = -1;   // the held note, -1 when free
    uint32_t since = 0;  // when it last started or ended a note
  };
  struct MidBlock {
    int32_t block;
    int32_t group;
    int32_t voice;
  };

  void FindMidBlocks();
  void ApplyToGroup(int32_t group, MidiMessage message);
  void NoteOn(int32_t group, int32_t note, int32_t velocity);
  void NoteOff(int32_t group, int32_t note);
  void ReleaseAll(int32_t group);
  uint32_t VoicesPlayed(int32_t group) const;
  // Stores `value` into event word `word` of every block of the group
  // playing `voice` (every voice when voice < 0).
  void StoreToVoice(int32_t group, int32_t voice, int32_t word, int32_t value) const;

  Voice voices_[kGroupCount][midi_step::kVoiceCount];
  uint32_t clock_ = 0;
  MidBlock midBlocks_[kDspBlockCount];
  int32_t midBlockCount_ = 0;
};
