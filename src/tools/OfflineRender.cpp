#include "tools/OfflineRender.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp/DspMemory.h"
#include "dsp/RenderBuffer.h"
#include "file/PatchFile.h"
#include "midi/MidiFile.h"
#include "midi/MidiRouter.h"
#include "patch/PatchArea.h"
#include "tools/SoundFileOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

// A bar appears only once a render has run this long, so quick renders
// leave the terminal alone, and is redrawn at most every tenth of a second.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

// Set by SIGINT or SIGTERM; the render loop stops at the next buffer.
volatile std::sig_atomic_t stopSignal = 0;

void RequestStop(int signal) { stopSignal = signal; }

// What a MIDI render plays after the song's last event: the releases of the
// last notes and any echo.
constexpr int64_t kSongTail = 2 * kSampleRate;

// Renders `frames` frames from `first` on, stopping at each message of the
// song on the way to apply it before its frame; `next` is the first message
// not yet applied.
void RenderWithSong(int16_t* buffer, int64_t first, int32_t frames, const MidiSong& song, size_t& next,
                    MidiRouter& router) {
  int32_t done = 0;
  for (; next < song.messages.size() && song.messages[next].frame < first + frames; ++next) {
    const auto at = static_cast<int32_t>(std::max<int64_t>(song.messages[next].frame - first, done));
    if (at > done) RenderFrames(buffer + static_cast<ptrdiff_t>(done) * kChannels, at - done);
    done = at;
    router.Apply(song.messages[next].message);
  }
  if (frames > done) RenderFrames(buffer + static_cast<ptrdiff_t>(done) * kChannels, frames - done);
}

// No SA_RESTART: a write that blocks on a FIFO returns at once. A reader
// that goes away gives EPIPE, and a file beyond the size limit EFBIG, not
// death by SIGPIPE or SIGXFSZ, so the message is ours and nothing is left.
void TakeStopSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void ProgressBar::Update(int64_t done, std::chrono::nanoseconds elapsed) {
  if (stream_ == nullptr) return;
  if (elapsed < kProgressDelay || (shown_ && elapsed - lastDrawn_ < kProgressInterval)) return;
  Draw(done);
  lastDrawn_ = elapsed;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  Draw(total_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

void ProgressBar::Abandon() {
  if (!shown_) return;
  std::fputc('\n', stream_);
  std::fflush(stream_);
  shown_ = false;
}

void ProgressBar::Draw(int64_t done) {
  const int filled = static_cast<int>(done * kBarWidth / total_);
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stream_, "\rrendering [%s] %3d%%", bar, static_cast<int>(done * 100 / total_));
  std::fflush(stream_);
  shown_ = true;
}

bool LoadPatchForRendering(PatchArea& area, const std::string& patchPath, std::string& error) {
  // The loader says nothing about a file it cannot open; find out why here.
  struct stat status {};
  if (stat(patchPath.c_str(), &status) != 0) {
    error = "cannot read patch file " + patchPath + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "cannot read patch file " + patchPath + ": not a regular file";
    return false;
  }
  if (patchPath.size() >= sizeof area.filePath) {
    error = "patch file path is too long: " + patchPath;
    return false;
  }

  InitDspMemory();
  std::snprintf(area.filePath, sizeof area.filePath, "%s", patchPath.c_str());
  area.LoadPatch(nullptr);
  switch (area.lastLoadResult) {
    case LoadResult::Loaded: return true;
    case LoadResult::CannotOpen:
    case LoadResult::CannotRead:
      error = "cannot read patch file " + patchPath + ": " + std::strerror(area.lastLoadError);
      return false;
    case LoadResult::NotAFile:
    case LoadResult::NotAPatch:
      // The editor's own words for it.
      error = OpenFailureText(area);
      return false;
    case LoadResult::LoadError:
      error = "patch file " + patchPath + " did not load (see the message above); nothing written";
      return false;
  }
  return false;
}

bool ReadSongForRendering(RenderOptions& options, MidiSong& song, std::string& error) {
  if (!ReadMidiFile(options.midiPath, song, error)) return false;
  if (!options.lengthGiven) options.frames = song.endFrame + kSongTail;
  return true;
}

int RenderToFile(const RenderOptions& options, bool showProgress, int32_t& peak, std::string& error,
                 const MidiSong* song) {
  TakeStopSignals();
  peak = 0;
  SoundFileOutput output;
  if (!output.Open(options.outputPath, options.outputKind, options.frames, error)) return 1;

  std::vector<int16_t> buffer(static_cast<size_t>(kFramesPerBuffer) * kChannels);
  MidiRouter router;
  size_t nextMessage = 0;
  ProgressBar progress(showProgress ? stderr : nullptr, options.frames);
  const Clock::time_point start = Clock::now();
  for (int64_t done = 0; done < options.frames;) {
    if (stopSignal != 0) {
      progress.Abandon();
      output.Abandon();
      error = std::string("interrupted by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + "; " +
              (output.WritesInPlace() ? options.outputPath + " holds part of the render"
                                      : "nothing written to " + options.outputPath);
      return 128 + stopSignal;
    }
    const int64_t left = options.frames - done;
    const auto frames = static_cast<int32_t>(left < kFramesPerBuffer ? left : kFramesPerBuffer);
    if (song != nullptr) {
      RenderWithSong(buffer.data(), done, frames, *song, nextMessage, router);
    } else if (frames == kFramesPerBuffer) {
      RenderBuffer(buffer.data());
    } else {
      RenderFrames(buffer.data(), frames);  // the last, partial buffer: exactly the frames asked for
    }
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) {
      // In 32 bits, so that -32768 counts as 32768 and does not wrap.
      const int32_t magnitude = std::abs(static_cast<int32_t>(buffer[i]));
      if (magnitude > peak) peak = magnitude;
    }
    if (!output.Write(buffer.data(), frames, error)) {
      progress.Abandon();
      return 1;
    }
    done += frames;
    progress.Update(done, Clock::now() - start);
  }
  if (!output.Finish(error)) {
    progress.Abandon();
    return 1;
  }
  progress.Finish();
  return 0;
}

std::string RenderSummary(const std::string& outputPath, int64_t frames, int32_t peak) {
  char figures[128];
  const double seconds = static_cast<double>(frames) / kSampleRate;
  if (peak == 0) {
    std::snprintf(figures, sizeof figures, "%lld frames (%.3f s), peak -inf dBFS (warning: the output is silent)",
                  static_cast<long long>(frames), seconds);
  } else {
    // Rounded to the tenth shown first, so that a peak just below full scale
    // reads 0.0, not -0.0.
    double tenths = std::round(20.0 * std::log10(peak / 32768.0) * 10.0) / 10.0;
    if (tenths == 0.0) tenths = 0.0;
    std::snprintf(figures, sizeof figures, "%lld frames (%.3f s), peak %.1f dBFS", static_cast<long long>(frames),
                  seconds, tenths);
  }
  return "wrote " + outputPath + ": " + figures;
}
