// The part every device that plays from a callback of its own shares: the
// written headers wait in order, the callback takes frames from them and
// hands each header back with a done notice once played to its end.
// Prepare, write and unprepare behave as waveOut's do.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/BoundedQueue.h"
#include "audio/PendingNotices.h"
#include "audio/WaveOutDevice.h"

// The one format the ring plays: 16-bit stereo PCM at 44100 frames a second.
inline bool IsPlaybackFormat(const WaveFormat& format) {
  return format.formatTag == 1 && format.channels == 2 && format.samplesPerSecond == 44100 &&
         format.bitsPerSample == 16 && format.blockAlign == 4;
}

class CallbackDevice : public WaveOutDevice {
 public:
  uint32_t PrepareHeader(WaveHeader* header) override;
  uint32_t Write(WaveHeader* header) override;
  uint32_t UnprepareHeader(WaveHeader* header) override;
  uint32_t Underruns() const override { return underruns_.load(std::memory_order_relaxed); }

 protected:
  // Before the callback first runs: forgets headers of an earlier session
  // and keeps the open notice for the first callback to post.
  void BeginSession(ThreadMessageQueue* notify);
  void EndSession() { notify_ = nullptr; }

  // Callback thread only, from here on.
  // First in each callback: counts the previous one if it ran short, and
  // posts the notices an earlier callback could not.
  void BeginCallback() {
    if (ranShort_) underruns_.store(underruns_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ranShort_ = false;
    notices_.Retry(*notify_);
  }
  // Up to `frames` frames of the header being played, or 0 when none is queued.
  int32_t NextFrames(const int16_t** samples, int32_t frames);
  // The frames NextFrames gave have been played: a header played to its end
  // goes back to the playback thread.
  void Played(int32_t frames);

 private:
  ThreadMessageQueue* notify_ = nullptr;
  BoundedQueue<WaveHeader*, 8> written_;
  WaveHeader* playing_ = nullptr;
  uint32_t playedBytes_ = 0;
  // Notices the playback thread's queue had no room for, posted again later.
  PendingNotices<8> notices_;
  // Set when a callback found no frames after the first buffer came.
  bool started_ = false;
  bool ranShort_ = false;
  std::atomic<uint32_t> underruns_{0};
};
