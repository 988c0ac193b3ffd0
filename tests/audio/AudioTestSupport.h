// What the audio tests share: the engine helpers of the DSP tests, a patch
// built straight on DSP blocks and a wave-output device of the tests' own
// that plays in order and notifies from a thread of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/WaveOutDevice.h"
#include "dsp/DspTestSupport.h"

// A fresh engine holding a patch whose frames are never all zero: the left
// channel holds a constant from an ADD, the right one a sawtooth plus a noise
// oscillator, so frame order and continuity show in every buffer.
void StartTestPatch();

// Renders `frames` frames of the test patch, then starts it afresh.
std::vector<int16_t> ReferenceRender(int32_t frames);

class FakeWaveOut final : public WaveOutDevice {
 public:
  // A write as the device received it: the ring's index into waveHeaders,
  // the samples, and length and flags as the ring left them.
  struct Written {
    int32_t ring;
    std::vector<int16_t> samples;
    uint32_t bufferLength, flags;
  };
  struct Calls {
    int32_t open = 0, prepare = 0, unprepare = 0, close = 0;
    bool operator==(const Calls&) const = default;
  };

  // A paced device finishes a buffer only when Allow grants it; an unpaced
  // one plays as fast as its thread runs.
  explicit FakeWaveOut(bool paced) : paced_(paced) {}
  ~FakeWaveOut() override { Close(); }

  uint32_t Open(const WaveFormat& format, ThreadMessageQueue* notify) override;
  uint32_t PrepareHeader(WaveHeader* h) override {
    return Locked([&] { ++calls.prepare, h->flags |= kHeaderPrepared; });
  }
  uint32_t UnprepareHeader(WaveHeader* h) override {
    return Locked([&] { ++calls.unprepare, h->flags &= ~kHeaderPrepared; });
  }
  uint32_t Write(WaveHeader* header) override;
  void Close() override;

  void Allow(int32_t buffers) {
    Locked([&] { credits_ += buffers; });
  }
  // Waits (with a generous bound, so a broken ring fails instead of hanging)
  // until `count` writes have arrived.
  bool WaitForWrites(size_t count);
  std::vector<Written> Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  Calls CallsSoFar() {
    std::lock_guard lock(mutex_);
    return calls;
  }

  uint32_t openResult = kWaveOk;
  WaveFormat format{};

 private:
  // Runs `change` under the lock and wakes the player; a device call's result.
  template <typename Change>
  uint32_t Locked(Change change) {
    std::lock_guard lock(mutex_);
    change();
    changed_.notify_all();
    return kWaveOk;
  }
  void PlayLoop();

  const bool paced_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WaveHeader*> queued_;
  std::vector<Written> writes_;
  Calls calls;
  int32_t credits_ = 0;
  bool stopping_ = false;
  ThreadMessageQueue* notify_ = nullptr;
  std::thread player_;
};

inline std::ostream& operator<<(std::ostream& out, const FakeWaveOut::Calls& c) {
  return out << "open " << c.open << " prepare " << c.prepare << " unprepare " << c.unprepare << " close " << c.close;
}
