// The part every device that plays from a callback of its own shares: the
// written headers wait in order, the callback takes frames from them and
// hands each header back with a done notice once played to its end.
// Prepare, write and unprepare behave as waveOut's do.
#pragma once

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

 protected:
  // Before the callback first runs: forgets headers of an earlier session
  // and keeps the open notice for the first callback to post.
  void BeginSession(ThreadMessageQueue* notify);
  void EndSession() { notify_ = nullptr; }

  // Callback thread only, from here on.
  // Posts the notices an earlier callback could not; first in each callback.
  void RetryNotices() { notices_.Retry(*notify_); }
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
};
