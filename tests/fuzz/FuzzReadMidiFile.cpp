// Feeds arbitrary bytes to the Standard MIDI File reader and checks what it
// promises: a refusal says why and leaves no song; a song is in frame order,
// its messages are channel messages, and nothing lies beyond its end or the
// longest render.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "midi/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiSong song;
  std::string error;
  if (!ParseMidiFile(data, size, "fuzz.mid", song, error)) {
    if (error.empty() || !song.messages.empty() || song.endFrame != 0) std::abort();
    return 0;
  }
  if (!error.empty() || song.endFrame < 0 || song.endFrame > midi_file::kMostFrames) std::abort();
  if (song.messages.size() > midi_file::kMostMessages) std::abort();
  int64_t previous = 0;
  for (const TimedMidiMessage& timed : song.messages) {
    const MidiMessage& message = timed.message;
    if (timed.frame < previous || timed.frame > song.endFrame) std::abort();
    if (message.status < 0x80 || message.status >= 0xF0 || message.data1 >= 0x80 || message.data2 >= 0x80) std::abort();
    previous = timed.frame;
  }
  return 0;
}
