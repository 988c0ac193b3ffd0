// The rendered frames on their way to the Output Monitor: a single-producer
// ring that the playback thread fills right after each render, without
// waiting, allocating or calling the system, and that the UI thread reads
// the latest frames from when it draws.
//
// A stereo frame is one 32-bit word (left in the low half), stored as a
// relaxed atomic, so no frame is ever half old and half new. A reader that
// falls behind loses the oldest frames: the writer never waits for it. Two
// counters bracket each write, as in a seqlock: `begun` moves before the
// slots are overwritten and `written` after, so a reader that re-reads
// `begun` once it has copied knows which of its frames may have been
// overwritten meanwhile and drops them.
//
// The frames are the rendered ones, up to three device buffers ahead of
// what is heard (the ring of AudioOutput.h): the monitor shows the sound
// that is about to play, at most 3 x 4096 frames (280 ms) early on waveOut
// and a few milliseconds early on JACK.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

// `Frames`, a power of two, is a parameter so that the tests can have a
// writer lap a small ring while a read copies; the program's ring is
// MonitorRing below.
template <int32_t Frames>
class MonitorRingOf {
  static_assert(Frames >= 8 && (Frames & (Frames - 1)) == 0);
  // A lock behind an atomic would break the playback thread's rules.
  static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);

 public:
  static constexpr int32_t kFrames = Frames;
  // The most a reader may ask for at once; the rest of the ring is the room
  // the writer may overwrite while a read copies.
  static constexpr int32_t kMostRead = kFrames / 2;

  // Playback thread only. Interleaved stereo frames.
  void Write(const int16_t* frames, int32_t count) {
    uint64_t position = written_.load(std::memory_order_relaxed);
    while (count > 0) {
      const int32_t piece = std::min(count, kMostWrite);
      begun_.store(position + piece, std::memory_order_relaxed);
      // A reader that sees any slot written below also sees `begun` above.
      std::atomic_thread_fence(std::memory_order_release);
      for (int32_t i = 0; i < piece; ++i) {
        const uint32_t word = static_cast<uint16_t>(frames[2 * i]) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(frames[2 * i + 1])) << 16);
        slots_[(position + i) & (kFrames - 1)].store(word, std::memory_order_relaxed);
      }
      position += piece;
      written_.store(position, std::memory_order_release);
      frames += 2 * piece;
      count -= piece;
    }
  }

  // UI thread: the latest frames, at most `count` (<= kMostRead) and none
  // written before frame number `notBefore`, interleaved into `out` oldest
  // first. Returns how many were copied; `first` gets the frame number of
  // the first one. Fewer than asked when fewer were written, or when the
  // writer overwrote some of them during the copy.
  int32_t ReadLatest(int16_t* out, int32_t count, uint64_t notBefore, uint64_t& first) const {
    const uint64_t end = written_.load(std::memory_order_acquire);
    const uint64_t wanted = static_cast<uint64_t>(std::clamp(count, 0, kMostRead));
    const uint64_t start = std::max(end - std::min(end, wanted), notBefore);
    first = end;
    if (start >= end) return 0;
    for (uint64_t n = start; n < end; ++n) {
      const uint32_t word = slots_[n & (kFrames - 1)].load(std::memory_order_relaxed);
      out[2 * (n - start)] = static_cast<int16_t>(word & 0xFFFF);
      out[2 * (n - start) + 1] = static_cast<int16_t>(word >> 16);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    // The writer may have reached any slot below `begun`: the frames a lap
    // before it are gone.
    const uint64_t begun = begun_.load(std::memory_order_relaxed);
    const uint64_t intact = std::max(start, begun - std::min(begun, static_cast<uint64_t>(kFrames)));
    if (intact >= end) return 0;
    const int32_t kept = static_cast<int32_t>(end - intact);
    if (intact > start) std::copy_n(out + 2 * (intact - start), 2 * kept, out);
    first = intact;
    return kept;
  }

  // Frames written since the program started.
  uint64_t Written() const { return written_.load(std::memory_order_acquire); }

 private:
  // Each write advances `begun` by at most this much, so a read of up to
  // kMostRead frames always keeps some.
  static constexpr int32_t kMostWrite = kFrames / 4;
  std::atomic<uint32_t> slots_[kFrames] = {};
  std::atomic<uint64_t> begun_{0};
  std::atomic<uint64_t> written_{0};
};

// 16384 frames, 370 ms at 44100 Hz.
using MonitorRing = MonitorRingOf<1 << 14>;

// The one ring the playback thread feeds.
extern MonitorRing outputMonitorRing;
// True while an Output Monitor is open; the UI thread sets it.
extern std::atomic<bool> outputMonitorOpen;

// Called by the playback thread after each render. With no monitor open it
// costs one relaxed load.
inline void FeedOutputMonitor(const int16_t* frames, int32_t count) {
  if (outputMonitorOpen.load(std::memory_order_relaxed)) outputMonitorRing.Write(frames, count);
}
