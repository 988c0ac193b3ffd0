// What the MIDI inputs make of what they receive, the choice of inputs as
// text, and the silence of an input that has no device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "midi/MidiInputs.h"
#include "midi/win32/ShortMessage.h"
#ifdef VARNOTEK_ALSA_SEQUENCER
#include "midi/alsa/SequencerEvents.h"
#endif

namespace {

using Bytes = std::tuple<int, int, int>;  // status, data 1, data 2; {-1, -1, -1}: ignored
// Real status and data bytes are never negative, so this value cannot be mistaken for a message
// that was taken.
constexpr Bytes kIgnored{-1, -1, -1};

// The message is read only when the converter took it, so a refused message's fields are never
// compared.
Bytes Of(bool taken, const MidiMessage& message) {
  return taken ? Bytes{message.status, message.data1, message.data2} : kIgnored;
}

// Each row is a text, whether it parses, and the every flag and names that result. "all" means
// every input, and "none" means no inputs. Commas separate names, and a backslash escapes a comma
// or a backslash. "\all" names a device that is literally called all. An empty text, an empty name
// and a trailing backslash are refused.
TEST(MidiInputChoiceTest, TextsParseAndPrintBack) {
  const struct {
    const char* text;
    bool parses;
    bool every;
    std::vector<std::string> names;
  } rows[] = {
      {"all", true, true, {}},
      {"none", true, false, {}},
      {"Keys:Keys MIDI 1,B c", true, false, {"Keys:Keys MIDI 1", "B c"}},
      {"Pads\\,2,C\\\\D", true, false, {"Pads,2", "C\\D"}},
      {"\\all", true, false, {"all"}},
      {"", false, true, {"kept"}},
      {"A,,B", false, true, {"kept"}},
      {"A,", false, true, {"kept"}},
      {"A\\", false, true, {"kept"}},
  };
  for (const auto& row : rows) {
    // Starting from a choice no text produces shows that a refused text leaves the choice exactly
    // as it was.
    MidiInputChoice choice{.every = true, .names = {"kept"}};
    EXPECT_EQ(ParseMidiInputChoice(row.text, choice), row.parses) << row.text;
    EXPECT_EQ(std::tie(choice.every, choice.names), std::tie(row.every, row.names)) << row.text;
    if (row.parses) {
      // Printing must give the text back with its escapes, e.g. the names "Pads,2" and "C\D" print
      // as "Pads\,2,C\\D".
      EXPECT_EQ(MidiInputChoiceText(choice), row.text);
    }
  }
}

// The packed word holds status in its lowest byte, data 1 in the next and data 2 in the third:
// 0x00643C90 gives 0x90, 0x3C, 0x64. The 0xFFFFFFB0 row shows the data bytes cut to seven bits and
// the top byte ignored. Program change, clock and a low byte below 0x80 are refused.
TEST(ShortMessageTest, ChannelMessagesAreTakenAndOthersIgnored) {
  const struct {
    uint32_t packed;
    Bytes expected;
  } rows[] = {
      {0x00643C90, {0x90, 0x3C, 0x64}},  // note on, channel 1
      {0x00003C9F, {0x9F, 0x3C, 0x00}},  // velocity 0, channel 16
      {0x00407F80, {0x80, 0x7F, 0x40}},  // note off
      {0x007F01B3, {0xB3, 0x01, 0x7F}},  // mod wheel
      {0x004000E5, {0xE5, 0x00, 0x40}},  // pitch bend in the middle
      {0xFFFFFFB0, {0xB0, 0x7F, 0x7F}},  // bits above a data byte's seven
      {0x00000AC0, kIgnored},            // program change
      {0x000000F8, kIgnored},            // clock
      {0x0000403C, kIgnored},            // no status byte
  };
  for (const auto& row : rows) {
    MidiMessage message;
    EXPECT_EQ(Of(MidiFromShortMessage(row.packed, message), message), row.expected) << std::hex << row.packed;
  }
}

#ifdef VARNOTEK_ALSA_SEQUENCER

// The braced fields fill ALSA's note event in order: channel, note, velocity, off velocity and
// duration.
snd_seq_event_t Note(snd_seq_event_type_t type, uint8_t channel, uint8_t note, uint8_t velocity) {
  snd_seq_event_t event{};
  event.type = type;
  event.data.note = {channel, note, velocity, 0, 0};
  return event;
}

// The braced fields fill ALSA's control event in order: channel, the unused padding, param and
// value.
snd_seq_event_t Control(snd_seq_event_type_t type, uint8_t channel, unsigned param, int value) {
  snd_seq_event_t event{};
  event.type = type;
  event.data.control = {channel, {}, param, value};
  return event;
}

// A channel is kept to its low four bits (17 becomes channel 1, status 0x91). Velocities and
// controller values above 127 are clamped to 127, while notes and controller numbers above 127 are
// refused. Bend runs from -8192 to 8191 and is offset by 8192, then split into a low and a high
// seven-bit byte: 1 becomes 8193, giving 0x01, 0x40. Values past the range clamp to 0x7F, 0x7F.
TEST(SequencerEventTest, NotesControllersAndBendAreTakenAndOthersIgnored) {
  const struct {
    const char* name;
    snd_seq_event_t event;
    Bytes expected;
  } rows[] = {
      {"note on", Note(SND_SEQ_EVENT_NOTEON, 0, 60, 100), {0x90, 60, 100}},
      {"note on at velocity 0", Note(SND_SEQ_EVENT_NOTEON, 9, 60, 0), {0x99, 60, 0}},
      {"note off", Note(SND_SEQ_EVENT_NOTEOFF, 15, 0, 64), {0x8F, 0, 64}},
      {"a channel beyond 16", Note(SND_SEQ_EVENT_NOTEON, 17, 60, 1), {0x91, 60, 1}},
      {"a velocity beyond 127", Note(SND_SEQ_EVENT_NOTEON, 0, 60, 200), {0x90, 60, 127}},
      {"a note beyond 127", Note(SND_SEQ_EVENT_NOTEON, 0, 128, 100), kIgnored},
      {"mod wheel", Control(SND_SEQ_EVENT_CONTROLLER, 2, 1, 64), {0xB2, 1, 64}},
      {"a value beyond 127", Control(SND_SEQ_EVENT_CONTROLLER, 0, 7, 300), {0xB0, 7, 127}},
      {"a controller beyond 127", Control(SND_SEQ_EVENT_CONTROLLER, 0, 128, 5), kIgnored},
      {"bend in the middle", Control(SND_SEQ_EVENT_PITCHBEND, 4, 0, 0), {0xE4, 0x00, 0x40}},
      {"bend down", Control(SND_SEQ_EVENT_PITCHBEND, 0, 0, -8192), {0xE0, 0x00, 0x00}},
      {"bend up", Control(SND_SEQ_EVENT_PITCHBEND, 0, 0, 8191), {0xE0, 0x7F, 0x7F}},
      {"bend a step up", Control(SND_SEQ_EVENT_PITCHBEND, 0, 0, 1), {0xE0, 0x01, 0x40}},
      {"bend beyond its range", Control(SND_SEQ_EVENT_PITCHBEND, 0, 0, 20000), {0xE0, 0x7F, 0x7F}},
      {"program change", Control(SND_SEQ_EVENT_PGMCHANGE, 0, 0, 5), kIgnored},
      {"a note with its length", Note(SND_SEQ_EVENT_NOTE, 0, 60, 100), kIgnored},
  };
  for (const auto& row : rows) {
    MidiMessage message;
    EXPECT_EQ(Of(MidiFromSequencerEvent(row.event, message), message), row.expected) << row.name;
  }
}

// A configuration naming no sequencer fails as a machine without
// /dev/snd/seq does, here or not: no input, nothing said, nothing left running.
TEST(AlsaMidiInputsTest, WithoutASequencerThereAreNoInputsAndNoWord) {
  // This configuration defines only a null default PCM and no sequencer, which is the situation
  // this test needs.
  const std::string conf = testing::TempDir() + "midi-inputs-asound.conf";
  std::ofstream(conf) << "pcm.!default { type null }\n";
  // The overwrite flag of 1 replaces any existing value. The variable stays set for the rest of
  // the test process.
  ASSERT_EQ(setenv("ALSA_CONFIG_PATH", conf.c_str(), 1), 0);
  // Captured stderr shows whether alsa-lib or the inputs printed anything while failing.
  testing::internal::CaptureStderr();
  const std::vector<std::string> names = MidiInputNames();
  StartMidiInputs({.every = true, .names = {}});
  StartMidiInputs({.every = false, .names = {"Keys:Keys MIDI 1"}});
  StopMidiInputs();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(names, std::vector<std::string>{});
}

#endif

}  // namespace
