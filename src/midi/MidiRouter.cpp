/*
 * Routes MIDI channel messages into the MID blocks' event words. Each Apply walks the render list
 * afresh to collect the MID blocks with their channel and voice settings, then hands the message
 * to the group of its own channel and to group 0. voices_ remembers, per group, the note each
 * voice holds, and clock_ orders when each voice last changed, which is how NoteOn picks a voice.
 * Reset clears that memory before a render starts again.
 */
#include "midi/MidiRouter.h"

#include <algorithm>

#include "dsp/RenderWalk.h"
#include "dsp/StepKinds.h"

namespace {

using namespace midi_step;

// The address of event word `word` within a block's MIDI event area.
int32_t EventWord(int32_t block, int32_t word) { return block + BlockWord::kMidiEvent + word; }

// 0..127 to 0..32766.
constexpr int32_t kDataScale = 258;

// The 14-bit wheel, centred on 8192, to -364..364, rounded.
int32_t BendValue(MidiMessage message) {
  const int32_t wheel = (int32_t{message.data2 & 127} << 7 | (message.data1 & 127)) - 8192;
  // The shift rounds toward minus infinity, so adding half rounds: 8191 gives (2981524 + 4096) >>
  // 13 = 364, -8192 gives -364, the centre gives 0.
  return (wheel * 364 + 4096) >> 13;
}

}  // namespace

void MidiRouter::Reset() {
  for (auto& group : voices_)
    for (Voice& voice : group) voice = Voice{};
  clock_ = 0;
}

// The controllers are read afresh for every message, so that turning
// Channel or Voice takes effect with the next one.
void MidiRouter::FindMidBlocks() {
  midBlockCount_ = 0;
  for (int32_t block = RenderListHead.load(std::memory_order_acquire); block != kNone;
       block = DspMemory.LoadAcquire(block + BlockWord::kNext)) {
    if (DspMemory.LoadAcquire(block + BlockWord::kOpcode) != Opcode::kMID) continue;
    const int32_t channel =
        std::clamp(DspMemory.Load(block + BlockWord::kController + kChannelController), 0, kChannelCount);
    const int32_t voice =
        std::clamp(DspMemory.Load(block + BlockWord::kController + kVoiceController), 0, kVoiceCount - 1);
    midBlocks_[midBlockCount_++] = {block, channel, voice};
  }
}

void MidiRouter::Apply(MidiMessage message) {
  // Below 0x80 is no status byte; 0xF0 and above are system messages.
  if (message.status < 0x80 || message.status >= 0xF0) return;
  // Walked like a frame of the render loop: no block of the list is handed
  // to a new owner before this returns.
  BeginRenderPass();
  const uint32_t version = BeginFrameWalk();
  FindMidBlocks();
  // Status 0x93 is channel 4, matching the Channel controller's 1..16.
  const int32_t channel = (message.status & 0x0F) + 1;
  ApplyToGroup(channel, message);
  ApplyToGroup(0, message);
  EndFrameWalk(version);
  EndRenderPass();
}

void MidiRouter::ApplyToGroup(int32_t group, MidiMessage message) {
  const int32_t data1 = message.data1 & 127, data2 = message.data2 & 127;
  switch (message.status & 0xF0) {
    case midi_status::kNoteOn:
      if (data2 > 0) {
        NoteOn(group, data1, data2);
        break;
      }
      [[fallthrough]];  // velocity 0 ends the note
    case midi_status::kNoteOff: NoteOff(group, data1); break;
    case midi_status::kControlChange:
      if (data1 == midi_controller::kModWheel) StoreToVoice(group, -1, kModWord, data2 * kDataScale);
      if (data1 == midi_controller::kAllNotesOff || data1 == midi_controller::kAllSoundOff) ReleaseAll(group);
      break;
    case midi_status::kPitchBend: StoreToVoice(group, -1, kBendWord, BendValue(message)); break;
    default: break;
  }
}

uint32_t MidiRouter::VoicesPlayed(int32_t group) const {
  uint32_t played = 0;
  for (int32_t i = 0; i < midBlockCount_; ++i)
    if (midBlocks_[i].group == group) played |= 1U << midBlocks_[i].voice;
  return played;
}

void MidiRouter::NoteOn(int32_t group, int32_t note, int32_t velocity) {
  const uint32_t played = VoicesPlayed(group);
  // With no block on this channel the note is dropped and no voice is marked held.
  if (played == 0) return;
  // Free longest first; when every voice holds a note, the oldest note.
  int32_t chosen = -1;
  for (int32_t v = 0; v < kVoiceCount; ++v) {
    if ((played >> v & 1) == 0) continue;
    if (chosen < 0) {
      chosen = v;
      continue;
    }
    const Voice& best = voices_[group][chosen];
    const Voice& candidate = voices_[group][v];
    const bool candidateFree = candidate.note < 0, bestFree = best.note < 0;
    // A free voice beats a held one; between two alike, the smaller `since` wins, and on a tie the
    // lower voice stays.
    if (candidateFree != bestFree ? candidateFree : candidate.since < best.since) chosen = v;
  }
  voices_[group][chosen] = {note, ++clock_};
  StoreToVoice(group, chosen, kNoteWord, note);
  StoreToVoice(group, chosen, kVelocityWord, velocity * kDataScale);
  // The gate is stored last, after the note and velocity it plays.
  StoreToVoice(group, chosen, kGateWord, kGateOn);
}

void MidiRouter::NoteOff(int32_t group, int32_t note) {
  for (int32_t v = 0; v < kVoiceCount; ++v) {
    Voice& voice = voices_[group][v];
    if (voice.note != note) continue;
    // Releasing restarts `since`, so "free longest" counts from the release.
    voice = {-1, ++clock_};
    StoreToVoice(group, v, kGateWord, 0);
  }
}

void MidiRouter::ReleaseAll(int32_t group) {
  for (int32_t v = 0; v < kVoiceCount; ++v)
    if (voices_[group][v].note >= 0) NoteOff(group, voices_[group][v].note);
}

void MidiRouter::StoreToVoice(int32_t group, int32_t voice, int32_t word, int32_t value) const {
  for (int32_t i = 0; i < midBlockCount_; ++i) {
    const MidBlock& mid = midBlocks_[i];
    if (mid.group == group && (voice < 0 || mid.voice == voice)) DspMemory.Store(EventWord(mid.block, word), value);
  }
}
