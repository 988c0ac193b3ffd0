/*
 * Shared audio-test helpers: a patch built straight on DSP blocks, a reference render, and a
 * wave-output device of the tests' own. Open starts a player thread that takes written headers in
 * order, marks each done and posts its done notice; a paced device finishes one only while it
 * holds credits. Write records each buffer and queues it, and Close stops the player and joins it.
 * One mutex guards all state, and a condition variable wakes the player and waiters.
 */
#include "AudioTestSupport.h"

#include <chrono>

#include "audio/AudioOutput.h"
#include "dsp/StepKinds.h"

void StartTestPatch() {
  ResetEngine();
  const int32_t constant = MakeBlock(Opcode::kADD, {32767, 20000}, {1, 2, 3, 4});  // the sum of its controllers 1..4
  const int32_t saw = MakeBlock(Opcode::kOscillatorFirst + 2, {20437, 0, 0, 30000}, {35, 35, 3});
  const int32_t noise = MakeBlock(Opcode::kOscillatorFirst + 5, {26000, 0, 0, 12000}, {35, 35, 3});
  const int32_t out = MakeBlock(Opcode::kOUT, {0, 26000, 0, 0, 26000, 24000});
  Wire(out, 0, constant, 0);
  Wire(out, 3, saw, 0);
  Wire(out, 4, noise, 0);
}

std::vector<int16_t> ReferenceRender(int32_t frames) {
  StartTestPatch();
  const std::vector<int16_t> samples = Render(frames);
  // Resets the engine so the code under test renders from the same state as these reference
  // frames.
  StartTestPatch();
  return samples;
}

uint32_t FakeWaveOut::Open(const WaveFormat& opened, ThreadMessageQueue* notify) {
  std::lock_guard lock(mutex_);
  ++calls.open;
  format = opened;
  // On failure the call and format are still recorded, but no player starts and no open notice is
  // posted.
  if (openResult != kWaveOk) return openResult;
  notify_ = notify;
  stopping_ = false;
  player_ = std::thread([this] { PlayLoop(); });
  notify_->Post({kWaveOutOpen, 0, 0});
  return kWaveOk;
}

uint32_t FakeWaveOut::Write(WaveHeader* header) {
  return Locked([&] {
    const auto* samples = reinterpret_cast<const int16_t*>(header->data);
    // The header must lie in waveHeaders; its offset there is the ring index.
    writes_.push_back({.ring = static_cast<int32_t>(header - waveHeaders),
                       .samples = {samples, samples + header->bufferLength / sizeof(int16_t)},
                       .bufferLength = header->bufferLength,
                       .flags = header->flags});
    header->flags |= kHeaderInQueue;
    queued_.push_back(header);
  });
}

void FakeWaveOut::Close() {
  Locked([&] { ++calls.close, stopping_ = true, queued_.clear(); });
  // Joined outside the lock, which PlayLoop needs to see stopping_.
  if (player_.joinable()) player_.join();
}

bool FakeWaveOut::WaitForWrites(size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return writes_.size() >= count; });
}

void FakeWaveOut::PlayLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || (!queued_.empty() && (!paced_ || credits_ > 0)); });
    if (stopping_) return;
    WaveHeader* header = queued_.front();
    queued_.pop_front();
    // The bool counts as 1 or 0, so an unpaced device never spends credits.
    credits_ -= paced_;
    header->flags = (header->flags & ~kHeaderInQueue) | kHeaderDone;
    lock.unlock();
    // A device never loses a done notice; with the queue full it tries
    // again. A Windows queue refuses for good once its thread has ended, and
    // Close then waits for this loop.
    while (!notify_->Post({kWaveOutDone, 0, reinterpret_cast<intptr_t>(header)})) {
      // Checked under the lock so Close ends the retry.
      lock.lock();
      if (stopping_) return;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lock.lock();
  }
}
