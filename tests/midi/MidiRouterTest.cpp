// The voice router: which MID block plays which note, and the live path
// that applies each message at its frame.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dsp/DspTestSupport.h"
#include "dsp/RenderBuffer.h"
#include "dsp/StepKinds.h"
#include "midi/LiveMidi.h"
#include "midi/MidiRouter.h"

namespace {

using Words = std::array<int32_t, 5>;  // note, gate, velocity, mod, bend
// These are the two MID controllers, in the order MakeMid passes them.
struct Mid {
  int32_t channel, voice;
};
// There is one expected row of five event words for each entry in mids, in the same order.
struct RouterRow {
  const char* name;
  std::vector<Mid> mids;
  std::vector<MidiMessage> messages;
  std::vector<Words> expected;  // per MID, in the order made
};

constexpr int32_t On = kGateOn;
// Channels are numbered from 1, so channel 1 gives status 0x90. The table's velocity word is 258
// times the velocity: 100 gives 25800, 1 gives 258 and 127 gives 32766.
MidiMessage NoteOn(int32_t note, int32_t channel = 1, int32_t velocity = 100) {
  return {static_cast<uint8_t>(0x90 | (channel - 1)), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}
// The release velocity is fixed at 64. The rows only check that the gate drops.
MidiMessage NoteOff(int32_t note, int32_t channel = 1) {
  return {static_cast<uint8_t>(0x80 | (channel - 1)), static_cast<uint8_t>(note), 64};
}

// clang-format off
const RouterRow kRows[] = {
    {"one voice takes every new note and ends with the note it holds",
     {{0, 0}}, {NoteOn(60), NoteOn(64), NoteOff(60)}, {{64, On, 25800, 0, 0}}},
    {"the last note ends it", {{0, 0}}, {NoteOn(60), NoteOn(64, 1, 1), NoteOff(64)}, {{64, 0, 258, 0, 0}}},
    {"velocity 0 ends a note", {{0, 0}}, {NoteOn(60), NoteOn(60, 1, 0)}, {{60, 0, 25800, 0, 0}}},
    {"the channel filter: 0 hears all",
     {{1, 0}, {2, 0}, {0, 0}}, {NoteOn(62, 2, 127)},
     {{0, 0, 0, 0, 0}, {62, On, 32766, 0, 0}, {62, On, 32766, 0, 0}}},
    {"a channel beyond 16 is 16, a voice beyond 7 is 7",
     {{99, 7}, {16, 99}}, {NoteOn(50, 16)}, {{50, On, 25800, 0, 0}, {50, On, 25800, 0, 0}}},
    {"voices in turn, a freed voice taken next",
     {{1, 0}, {1, 1}, {1, 2}}, {NoteOn(60), NoteOn(64), NoteOn(67), NoteOff(64), NoteOn(72)},
     {{60, On, 25800, 0, 0}, {72, On, 25800, 0, 0}, {67, On, 25800, 0, 0}}},
    {"the voice free longest", {{1, 0}, {1, 1}}, {NoteOn(60), NoteOn(64), NoteOff(60), NoteOff(64), NoteOn(67)},
     {{67, On, 25800, 0, 0}, {64, 0, 25800, 0, 0}}},
    {"all held: the oldest note gives way", {{1, 0}, {1, 1}}, {NoteOn(60), NoteOn(64), NoteOn(67), NoteOff(60)},
     {{67, On, 25800, 0, 0}, {64, On, 25800, 0, 0}}},
    {"only the voices some block plays", {{1, 3}, {1, 0}}, {NoteOn(60), NoteOn(64)},
     {{64, On, 25800, 0, 0}, {60, On, 25800, 0, 0}}},
    {"one voice on two blocks", {{1, 1}, {1, 1}}, {NoteOn(48)}, {{48, On, 25800, 0, 0}, {48, On, 25800, 0, 0}}},
    {"mod wheel and bend reach every voice",
     {{1, 0}, {1, 1}, {3, 0}}, {{0xB0, 1, 127}, {0xE0, 0x7F, 0x7F}, {0xE2, 0, 0}},
     {{0, 0, 0, 32766, 364}, {0, 0, 0, 32766, 364}, {0, 0, 0, 0, -364}}},
    {"bend centre is 0, a quarter up 91", {{0, 0}, {0, 1}}, {{0xE0, 0, 0x40}, {0xE1, 0, 0x50}},
     {{0, 0, 0, 0, 91}, {0, 0, 0, 0, 91}}},
    {"all notes off, and system messages ignored",
     {{1, 0}, {1, 1}}, {NoteOn(60), NoteOn(64), {0xF8, 0, 0}, {0xB0, 123, 0}, {0x40, 1, 1}},
     {{60, 0, 25800, 0, 0}, {64, 0, 25800, 0, 0}}},
};
// clang-format on

Words EventWords(int32_t block) {
  // These are the five words from kMidiEvent on, in the order note, gate, velocity, mod, bend.
  Words words{};
  for (int32_t w = 0; w < 5; ++w) words[w] = Word(block, BlockWord::kMidiEvent + w);
  return words;
}

int32_t MakeMid(int32_t channel, int32_t voice) { return MakeBlock(Opcode::kMID, {channel, voice}); }

TEST(MidiRouter, VoicesChannelsAndWheels) {
  for (const RouterRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // A fresh engine per row means the blocks made below are the only MIDs the router can reach.
    ResetEngine();
    std::vector<int32_t> blocks;
    for (const Mid& mid : row.mids) blocks.push_back(MakeMid(mid.channel, mid.voice));
    // A new router per row starts with no notes held and no voice history, so which voice is free
    // longest depends only on this row's messages.
    MidiRouter router;
    for (const MidiMessage& message : row.messages) router.Apply(message);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(EventWords(blocks[i]), row.expected[i]) << "MID " << i;
  }
}

// A note posted for frame 10 sounds from frame 10 on: the MID's GATE
// through an OUT block, whose left channel is 32767 x Curve(Mid Vol) >> 13.
TEST(LiveMidi, AMessageTakesEffectAtItsFrame) {
  // The frames include the first frame, an early one and a late one inside the 4096 rendered
  // frames.
  for (const int32_t frame : {0, 10, 95, 96, 4000}) {
    SCOPED_TRACE(frame);
    ResetEngine();
    ResetLiveMidi();
    const int32_t out = MakeBlock(Opcode::kOUT, {0, 26000, 0, 0, 0, 0});
    const int32_t mid = MakeMid(0, 0);  // the newest block runs first in a frame
    Wire(out, 0, mid, 1);
    // A post that returned false would mean the message was never queued, so the render checks
    // would be meaningless.
    ASSERT_TRUE(PostLiveMidi(NoteOn(69), frame));
    std::vector<int16_t> samples(2 * 4096);
    RenderFramesWithLiveMidi(samples.data(), 4096);
    // The clamp keeps the index inside the 4096 rendered frames.
    const int32_t at = std::min(frame, 4095);
    if (at > 0) {
      // Samples are interleaved left and right, so the even index is the left channel, and the
      // frame just before the note must still be silent.
      EXPECT_EQ(samples[2 * (at - 1)], 0);
    }
    EXPECT_NE(samples[2 * at], 0);
    // Once the gate is on, the output level holds steady to the last frame.
    EXPECT_EQ(samples[2 * at], samples[2 * 4095]);
  }
}

}  // namespace
