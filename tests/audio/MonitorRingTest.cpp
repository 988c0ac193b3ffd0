// The Output Monitor's ring: the latest frames come out whole and in order,
// however the writer races the reader.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "audio/MonitorRing.h"

namespace {

// Frame n carries n itself, so a frame from another lap of the ring (n + k
// x 16384) or a half-written one cannot pass for it.
int16_t LeftOf(uint64_t n) { return static_cast<int16_t>(n & 0xFFFF); }
int16_t RightOf(uint64_t n) { return static_cast<int16_t>((n >> 16) & 0xFFFF); }

std::vector<int16_t> Pattern(uint64_t from, int32_t frames) {
  std::vector<int16_t> samples;
  for (uint64_t n = from; n < from + frames; ++n) samples.insert(samples.end(), {LeftOf(n), RightOf(n)});
  return samples;
}

// Frames of out[] that are not the pattern at their number.
int32_t Wrong(const std::vector<int16_t>& out, uint64_t first, int32_t count) {
  int32_t wrong = 0;
  for (int32_t k = 0; k < count; ++k) wrong += out[2 * k] != LeftOf(first + k) || out[2 * k + 1] != RightOf(first + k);
  return wrong;
}

struct ReadRow {
  const char* name;
  int32_t written, asked;  // written in one Write, longer than the writer's pieces for some rows
  uint64_t notBefore, first;
  int32_t copied;
};
constexpr int32_t kMost = MonitorRing::kMostRead;
const ReadRow kReads[] = {
    {"latest of many", 10000, 100, 0, 9900, 100},
    {"fewer written than asked", 30, 100, 0, 0, 30},
    {"none before notBefore", 10000, 100, 9950, 9950, 50},
    {"notBefore past the end", 10000, 100, 20000, 10000, 0},
    {"the most at once, after a long write", 50000, kMost, 0, 50000 - kMost, kMost},
    {"more than the most is cut", 50000, 3 * MonitorRing::kFrames, 0, 50000 - kMost, kMost},
};

TEST(MonitorRingTest, ReadsTheLatestFramesInOrder) {
  for (const ReadRow& row : kReads) {
    SCOPED_TRACE(row.name);
    auto ring = std::make_unique<MonitorRing>();
    const std::vector<int16_t> frames = Pattern(0, row.written);
    ring->Write(frames.data(), row.written);
    std::vector<int16_t> out(2 * MonitorRing::kMostRead);
    uint64_t first = 12345;
    const int32_t copied = ring->ReadLatest(out.data(), row.asked, row.notBefore, first);
    EXPECT_EQ(copied, row.copied);
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(Wrong(out, first, copied), 0);
  }
}

TEST(MonitorRingTest, FeedsOnlyWhileAMonitorIsOpen) {
  const std::vector<int16_t> frames = Pattern(0, 64);
  const uint64_t before = outputMonitorRing.Written();
  FeedOutputMonitor(frames.data(), 64);
  EXPECT_EQ(outputMonitorRing.Written(), before);
  outputMonitorOpen.store(true);
  FeedOutputMonitor(frames.data(), 64);
  outputMonitorOpen.store(false);
  EXPECT_EQ(outputMonitorRing.Written(), before + 64);
}

// A writer that laps a small ring over and over while a reader copies up to
// half of it: every frame read must be the one its number says; reads that
// lost frames to the writer come back shorter, never torn.
TEST(MonitorRingTest, ReaderRacingTheWriterSeesOnlyWholeFramesOfTheirNumber) {
  using SmallRing = MonitorRingOf<64>;
  SmallRing ring;
  constexpr uint64_t kTotal = 10'000'000;
  // Made beforehand, so that the writer runs at the speed of the ring alone.
  const std::vector<int16_t> frames = Pattern(0, kTotal + 64);
  std::atomic<bool> done{false};
  std::atomic<int64_t> reads{0};
  std::thread writer([&] {
    while (reads.load() == 0) std::this_thread::yield();
    for (uint64_t n = 0, size = 1; n < kTotal; n += size, size = size * 7 % 41 + 1)  // 1 .. 41 frames, in no order
      ring.Write(frames.data() + 2 * n, static_cast<int32_t>(size));
    done.store(true);
  });
  std::vector<int16_t> out(2 * SmallRing::kMostRead);
  int64_t framesChecked = 0, shortened = 0, wrong = 0;
  for (int32_t asked = 1; !done.load(); asked = asked * 5 % SmallRing::kMostRead + 1) {
    uint64_t first = 0;
    const int32_t copied = ring.ReadLatest(out.data(), asked, 0, first);
    EXPECT_LE(copied, asked);
    wrong += Wrong(out, first, copied);
    framesChecked += copied;
    shortened += copied < asked;
    reads.fetch_add(1);
  }
  writer.join();
  EXPECT_EQ(wrong, 0) << "of " << framesChecked << " frames in " << reads << " reads, " << shortened << " short";
  EXPECT_GT(framesChecked, 0);
}

}  // namespace
