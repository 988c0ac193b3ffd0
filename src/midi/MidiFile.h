// The Standard MIDI File reader that drives offline renders: a file of
// format 0 or 1 becomes one time-ordered list of channel messages, each at
// the frame (44100 a second) where it is to be applied.
//
// Frames come from ticks and the tempo map in 64-bit integers only, each
// rounded (halves up) from its own exact time, so that every platform and
// compiler places every message on the same frame and no rounding
// accumulates along a long song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiMessage.h"

struct TimedMidiMessage {
  int64_t frame = 0;
  MidiMessage message;
};

struct MidiSong {
  // By frame; messages of one tick keep their order in the file (track
  // after track in format 1).
  std::vector<TimedMidiMessage> messages;
  // The last message's or end-of-track's frame, whichever is later.
  int64_t endFrame = 0;
};

namespace midi_file {
// Larger files are refused before they are read: a song of this size would
// hold millions of notes.
inline constexpr int64_t kMostBytes = 16 * 1024 * 1024;
// A bound on the list, however the bytes are spent.
inline constexpr size_t kMostMessages = size_t{1} << 20;
// Twelve hours: a song's frames, plus the render's tail, stay within a
// 32-bit frame count.
inline constexpr int64_t kMostFrames = int64_t{12} * 3600 * 44100;
}  // namespace midi_file

// Reads the file at `path`. False, with `error` naming the file and what is
// wrong, when it cannot be read or is not a song this reader plays; `song`
// is then empty.
bool ReadMidiFile(const std::string& path, MidiSong& song, std::string& error);

// The same from bytes in memory; `name` stands for the file in messages.
bool ParseMidiFile(const uint8_t* bytes, size_t size, const std::string& name, MidiSong& song, std::string& error);
