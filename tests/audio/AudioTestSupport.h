// What the audio tests share: the engine helpers of the DSP tests, a patch
// built straight on DSP blocks and a wave-output device of the tests' own
// that plays in order and notifies from a thread of its own.
// The suites take the audio output and the clock from here.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/AudioOutput.h"
#include "dsp/DspTestSupport.h"
#include "dsp/StepKinds.h"

// A fresh engine holding a patch whose frames are never all zero: the left
// channel holds a constant from an ADD, the right one a sawtooth plus a noise
// oscillator, so frame order and continuity show in every buffer.
inline void StartTestPatch() {
  ResetEngine();
  const int32_t constant = MakeBlock(Opcode::kADD, {32767, 20000}, {1, 2, 3, 4});  // the sum of its controllers 1..4
  const int32_t saw = MakeBlock(Opcode::kOscillatorFirst + 2, {20437, 0, 0, 30000}, {35, 35, 3});
  const int32_t noise = MakeBlock(Opcode::kOscillatorFirst + 5, {26000, 0, 0, 12000}, {35, 35, 3});
  const int32_t out = MakeBlock(Opcode::kOUT, {0, 26000, 0, 0, 26000, 24000});
  Wire(out, 0, constant, 0);
  Wire(out, 3, saw, 0);
  Wire(out, 4, noise, 0);
}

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

  uint32_t Open(const WaveFormat& opened, ThreadMessageQueue* notify) override {
    std::lock_guard lock(mutex_);
    ++calls.open;
    format = opened;
    if (openResult != kWaveOk) return openResult;
    notify_ = notify;
    stopping_ = false;
    player_ = std::thread([this] { PlayLoop(); });
    notify_->Post({kWaveOutOpen, 0, 0});
    return kWaveOk;
  }
  int32_t BufferFrames() const override { return bufferFrames; }
  uint32_t PrepareHeader(WaveHeader* h) override { return SetPrepared(h, true); }
  uint32_t UnprepareHeader(WaveHeader* h) override { return SetPrepared(h, false); }
  uint32_t Write(WaveHeader* header) override {
    return Locked([&] {
      const auto* samples = reinterpret_cast<const int16_t*>(header->data);
      writes_.push_back({.ring = static_cast<int32_t>(header - waveHeaders),
                         .samples = {samples, samples + header->bufferLength / sizeof(int16_t)},
                         .bufferLength = header->bufferLength,
                         .flags = header->flags});
      header->flags |= kHeaderInQueue;
      queued_.push_back(header);
    });
  }
  void Close() override {
    Locked([&] {
      ++calls.close;
      stopping_ = true;
      queued_.clear();
    });
    if (player_.joinable()) player_.join();
  }

  void Allow(int32_t buffers) {
    Locked([&] { credits_ += buffers; });
  }
  // Waits (with a generous bound, so a broken ring fails instead of hanging)
  // until `count` writes have arrived.
  bool WaitForWrites(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return writes_.size() >= count; });
  }
  std::vector<Written> Writes() { return Copy(writes_); }
  Calls CallsSoFar() { return Copy(calls); }

  uint32_t openResult = kWaveOk;
  int32_t bufferFrames = kMostBufferFrames;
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
  // Counts the call and sets or clears the header's prepared flag.
  uint32_t SetPrepared(WaveHeader* h, bool prepared) {
    return Locked([&] {
      ++(prepared ? calls.prepare : calls.unprepare);
      h->flags = prepared ? h->flags | kHeaderPrepared : h->flags & ~kHeaderPrepared;
    });
  }
  template <typename Value>
  Value Copy(const Value& value) {
    std::lock_guard lock(mutex_);
    return value;
  }
  void PlayLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || (!queued_.empty() && (!paced_ || credits_ > 0)); });
      if (stopping_) return;
      WaveHeader* header = queued_.front();
      queued_.pop_front();
      credits_ -= paced_;
      header->flags = (header->flags & ~kHeaderInQueue) | kHeaderDone;
      lock.unlock();
      // A device never loses a done notice; with the queue full it tries
      // again. A Windows queue refuses for good once its thread has ended,
      // and Close then waits for this loop.
      while (!notify_->Post({kWaveOutDone, 0, reinterpret_cast<intptr_t>(header)})) {
        if (stopping_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      lock.lock();
    }
  }

  const bool paced_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WaveHeader*> queued_;
  std::vector<Written> writes_;
  Calls calls;
  int32_t credits_ = 0;
  // Atomic: the retry in PlayLoop reads it without the lock.
  std::atomic<bool> stopping_ = false;
  ThreadMessageQueue* notify_ = nullptr;
  std::thread player_;
};

inline std::ostream& operator<<(std::ostream& out, const FakeWaveOut::Calls& c) {
  return out << "open " << c.open << " prepare " << c.prepare << " unprepare " << c.unprepare << " close " << c.close;
}
