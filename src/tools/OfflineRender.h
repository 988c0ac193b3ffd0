// The work of varnotek-render: load a patch into the engine as the program
// does at start-up, then render it to a file or play it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/RenderOptions.h"

class PatchArea;
struct MidiSong;

// Brings up the engine (InitDspMemory on all-zero memory, as at program
// start) and loads the patch; the loader's messages go to the message sink.
// False, with the reason in `error`, when the file cannot be read or does
// not load; the patch is then empty.
bool LoadPatchForRendering(PatchArea& area, const std::string& patchPath, std::string& error);

// Renders options.frames frames of the loaded patch into options.outputPath
// and returns the exit status: 0 when the file is whole and in place, 1 on
// a failure, 128 + the signal's number when SIGINT or SIGTERM stopped it;
// `error` then says why. A file that was there before is left as it was
// unless the render completes. With `showProgress` a bar on standard error
// follows renders that take longer than a moment. `peak` is the largest
// magnitude of any sample written, 0 to 32768. With a `song`, each of its
// messages reaches the MID modules through a MidiRouter at its frame.
int RenderToFile(const RenderOptions& options, bool showProgress, int32_t& peak, std::string& error,
                 const MidiSong* song = nullptr);

// Reads options.midiPath and, when no length was asked for, sets
// options.frames to the song's end and two seconds more.
bool ReadSongForRendering(RenderOptions& options, MidiSong& song, std::string& error);

// The bar that follows a render on a terminal: it appears only once the
// render has run a moment, is redrawn at most every tenth of a second, and
// ends at 100% on a line of its own. Without a stream it draws nothing; what
// it draws is flushed at once, however the stream is buffered. The caller
// says how long the render has run, so that a test can step the time.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, int64_t total) : stream_(stream), total_(total) {}
  void Update(int64_t done, std::chrono::nanoseconds elapsed);
  void Finish();
  // Leaves the bar where it stopped, so that a message starts on a line of its own.
  void Abandon();

 private:
  void Draw(int64_t done);

  std::FILE* const stream_;
  const int64_t total_;
  std::chrono::nanoseconds lastDrawn_{};
  bool shown_ = false;
};

// What a finished render wrote, in one line without the program's name:
// "wrote OUT.wav: 441000 frames (10.000 s), peak -6.0 dBFS", and for all
// zero samples "peak -inf dBFS (warning: the output is silent)".
std::string RenderSummary(const std::string& outputPath, int64_t frames, int32_t peak);

// Plays the loaded patch through StartAudio until the time is up or the
// user interrupts. Returns the exit status.
int PlayLoadedPatch(const RenderOptions& options, bool showElapsed);
