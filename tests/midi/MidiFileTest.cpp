// The Standard MIDI File reader on the fixtures of midi-files.txt: the
// messages and frames of good files, the exact complaint about bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/MidiFile.h"
#include "support/TableFile.h"

namespace {

// Spaces are dropped and the rest is read two hex digits at a time, so a trailing odd digit is
// ignored: "90 3C 6" gives the digits "903C6" and only the bytes 0x90 and 0x3C.
std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (const char c : hex)
    if (c != ' ') digits += c;
  for (size_t at = 0; at + 1 < digits.size(); at += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16)));
  return bytes;
}

// Each message is written as its frame in decimal, then status and data bytes as two uppercase hex
// digits, with entries joined by ", ", e.g. "0 90 3C 64, 480 80 3C 40", which is the form of the
// table's messages column.
std::string Listed(const MidiSong& song) {
  std::string text;
  for (const TimedMidiMessage& timed : song.messages) {
    char item[48];
    std::snprintf(item, sizeof item, "%s%lld %02X %02X %02X", text.empty() ? "" : ", ",
                  static_cast<long long>(timed.frame), timed.message.status, timed.message.data1, timed.message.data2);
    text += item;
  }
  return text;
}

TEST(MidiFileTest, FixturesGiveTheirMessagesOrTheirComplaint) {
  for (const TableRow& row : ReadTable(VARNOTEK_MIDI_FILES)) {
    SCOPED_TRACE(row.Text("name"));
    const std::vector<uint8_t> bytes = Bytes(row.Text("hex"));
    MidiSong song;
    // Starting at -1 means a good file passes the end check only if the reader wrote endFrame
    // itself.
    song.endFrame = -1;
    std::string error;
    const bool ok = ParseMidiFile(bytes.data(), bytes.size(), "fixture.mid", song, error);
    if (row.Has("error")) {
      EXPECT_FALSE(ok);
      // The complaint is prefixed with "MIDI file" and the name passed in, so each table row holds
      // only the reason.
      EXPECT_EQ(error, "MIDI file fixture.mid: " + row.Text("error"));
      EXPECT_TRUE(song.messages.empty());
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(Listed(song), row.Text("messages"));
    EXPECT_EQ(song.endFrame, row.Int("end"));
  }
}

}  // namespace
