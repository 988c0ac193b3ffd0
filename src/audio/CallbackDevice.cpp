#include "audio/CallbackDevice.h"

namespace {

constexpr uint32_t kUnprepared = 34;    // WAVERR_UNPREPARED
constexpr uint32_t kStillPlaying = 33;  // WAVERR_STILLPLAYING
constexpr uint32_t kFrameBytes = 4;     // 16-bit stereo

}  // namespace

uint32_t CallbackDevice::PrepareHeader(WaveHeader* header) {
  header->flags |= kHeaderPrepared;
  return kWaveOk;
}

uint32_t CallbackDevice::Write(WaveHeader* header) {
  if ((header->flags & kHeaderPrepared) == 0) return kUnprepared;
  header->flags = (header->flags & ~kHeaderDone) | kHeaderInQueue;
  return written_.TryPush(header) ? kWaveOk : kWaveNoMemory;
}

uint32_t CallbackDevice::UnprepareHeader(WaveHeader* header) {
  if ((header->flags & kHeaderInQueue) != 0) return kStillPlaying;
  header->flags &= ~kHeaderPrepared;
  return kWaveOk;
}

void CallbackDevice::BeginSession(ThreadMessageQueue* notify) {
  // Headers left from an earlier session are not ours to play.
  WaveHeader* stale;
  while (written_.TryPop(stale)) {}
  playing_ = nullptr;  // the next header taken starts at its first byte
  notices_.Clear();
  started_ = ranShort_ = false;
  underruns_.store(0, std::memory_order_relaxed);
  // Posted by the first callback: from here on only that thread touches
  // the kept notices.
  notices_.Keep({kWaveOutOpen, 0, 0});
  notify_ = notify;
}

int32_t CallbackDevice::NextFrames(const int16_t** samples, int32_t frames) {
  if (playing_ == nullptr) {
    if (!written_.TryPop(playing_)) {
      ranShort_ = started_;
      return 0;
    }
    started_ = true;
    playedBytes_ = 0;
  }
  const auto left = static_cast<int32_t>((playing_->bufferLength - playedBytes_) / kFrameBytes);
  *samples = reinterpret_cast<const int16_t*>(playing_->data + playedBytes_);
  return left < frames ? left : frames;
}

void CallbackDevice::Played(int32_t frames) {
  playedBytes_ += static_cast<uint32_t>(frames) * kFrameBytes;
  if (playedBytes_ < playing_->bufferLength) return;
  WaveHeader* done = playing_;
  playing_ = nullptr;
  done->flags = (done->flags & ~kHeaderInQueue) | kHeaderDone;
  // The header belongs to the playback thread from here on.
  notices_.Post(*notify_, {kWaveOutDone, 0, reinterpret_cast<intptr_t>(done)});
}
