// The ring of three buffers against a device that plays in order and
// notifies from its own thread.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>

#include "AudioTestSupport.h"
#include "dsp/RenderBuffer.h"

namespace {

using Calls = FakeWaveOut::Calls;
constexpr size_t kBufferSamples = kFramesPerBuffer * kChannels;

std::vector<int16_t> Frames(const std::vector<int16_t>& all, int32_t buffer, int32_t frames = kFramesPerBuffer) {
  const size_t samples = static_cast<size_t>(frames) * kChannels;
  return std::vector<int16_t>(all.begin() + buffer * samples, all.begin() + (buffer + 1) * samples);
}

// nextBuffer moves after the refill's write; wait for it with a bound.
bool WaitForNextBuffer(int32_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (nextBuffer.load() != expected) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

auto NoiseState(const NoiseGenerator& noise) { return std::tuple(noise.a, noise.b, noise.c); }

// The noise source after `frames` frames from program start.
auto NoiseAfter(int32_t frames) {
  NoiseGenerator noise;
  for (int32_t frame = 0; frame < frames; ++frame) noise.Advance();
  return NoiseState(noise);
}

class PlaybackRingTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWaveOutDevice(&device); }
  void TearDown() override {
    StopAudio();
    SetWaveOutDevice(nullptr);
    SetMemoryBlockAllocator(DefaultMemoryBlockAllocator());
  }
  FakeWaveOut device{true};
};

class PlaybackRingLengthTest : public PlaybackRingTest, public ::testing::WithParamInterface<int32_t> {};

// Start queues three buffers holding the first frames in order; each done
// notice refills the finished buffer with the next ones, and any other
// notice changes nothing. The frames are the offline render's, whatever
// length of buffer the device asks for (clamped to 32..4096).
INSTANTIATE_TEST_SUITE_P(BufferFrames, PlaybackRingLengthTest, ::testing::Values(4096, 256, 100, 32, 8, 9000));
TEST_P(PlaybackRingLengthTest, StartQueuesThreeBuffersAndEachDoneNoticeRefillsTheFinishedOne) {
  constexpr int32_t kNotices = 7;
  device.bufferFrames = GetParam();
  const int32_t frames = std::clamp(GetParam(), kFewestBufferFrames, kMostBufferFrames);
  StartTestPatch();
  const auto reference = Render((3 + kNotices) * frames);
  StartTestPatch();  // afresh, so the ring renders from the same start
  StartAudio(nullptr);
  ASSERT_TRUE(device.WaitForWrites(3));

  const WaveFormat& f = device.format;
  EXPECT_EQ(std::tuple(f.formatTag, f.channels, f.samplesPerSecond, f.averageBytesPerSecond, f.blockAlign,
                       f.bitsPerSample, f.extraSize),
            std::tuple(1, 2, 44100u, 176400u, 4, 16, 0));
  const auto writes = device.Writes();
  ASSERT_EQ(writes.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Flags: 0 from the ring, then prepared.
    EXPECT_EQ(std::tuple(writes[i].ring, writes[i].bufferLength, writes[i].flags, waveHeaders[i].data),
              std::tuple(i, 4u * frames, kHeaderPrepared, reinterpret_cast<char*>(memoryBlocks[i])));
    EXPECT_EQ(writes[i].samples, Frames(reference, i, frames));
  }
  EXPECT_EQ(std::tuple(device.CallsSoFar(), nextBuffer.load()),
            std::tuple(Calls{.open = 1, .prepare = 3, .unprepare = 0, .close = 0}, 0));

  for (int32_t n = 0; n < kNotices; ++n) {
    SCOPED_TRACE(n);
    // 0x0113 (WM_TIMER) stands for the system's own messages; Windows will
    // not post those whose parameters are pointers, such as WM_CREATE. The
    // queue is in order: the real notice comes after these.
    if (n == 1) {
      for (uint32_t message : {kWaveOutOpen, kWaveOutClose, 0x0400u, 0x0113u, 958u})
        ASSERT_TRUE(playbackMessages.Post({message, 0, 0}));
    }
    device.Allow(1);
    ASSERT_TRUE(device.WaitForWrites(4 + n));
    ASSERT_TRUE(WaitForNextBuffer((n + 1) % 3));
    const auto now = device.Writes();
    ASSERT_EQ(now.size(), static_cast<size_t>(4 + n));
    EXPECT_EQ(std::tuple(now.back().ring, device.CallsSoFar().unprepare), std::tuple(n % 3, n + 1));
    EXPECT_EQ(now.back().samples, Frames(reference, 3 + n, frames));
  }
}

// Silence keeps circulating and still advances the noise source; stopped,
// the device is closed and the ring starts again from buffer 0.
TEST_F(PlaybackRingTest, AnEmptyPatchPlaysZeroSamplesAndTheRingStartsAgainFresh) {
  ResetEngine();
  StartAudio(nullptr);
  device.Allow(5);
  ASSERT_TRUE(device.WaitForWrites(8));
  for (const auto& written : device.Writes()) EXPECT_EQ(written.samples, std::vector<int16_t>(kBufferSamples, 0));
  ASSERT_TRUE(WaitForNextBuffer(2));
  StopAudio();
  EXPECT_EQ(NoiseState(noiseGenerator), NoiseAfter(8 * kFramesPerBuffer));
  for (int32_t i = 0; i < kMemoryBlockCount; ++i) EXPECT_EQ(memoryBlocks[i], nullptr);
  EXPECT_EQ(std::tuple(waveDevice, nextBuffer.load(), device.CallsSoFar().close), std::tuple(nullptr, 0, 1));

  FakeWaveOut second{true};
  SetWaveOutDevice(&second);
  StartAudio(nullptr);
  second.Allow(1);
  ASSERT_TRUE(second.WaitForWrites(4));
  const auto writes = second.Writes();
  EXPECT_EQ(std::tuple(writes[0].ring, writes[2].ring, writes[3].ring), std::tuple(0, 2, 0));
  StopAudio();
}

// A device that cannot open, or none at all, gives one message and renders nothing.
TEST_F(PlaybackRingTest, ADeviceThatCannotOpenGivesOneMessageAndRendersNothing) {
  StartTestPatch();
  device.openResult = kWaveBadDevice;
  for (bool withDevice : {true, false}) {
    SCOPED_TRACE(withDevice ? "device cannot open" : "no device");
    SetWaveOutDevice(withDevice ? &device : nullptr);
    MessageCapture messages;
    StartAudio(nullptr);
    StopAudio();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"waveOutOpen failed, check WAVE-Output settings"});
    EXPECT_EQ(std::tuple(messages.shown.at(0).icon, waveDevice), std::tuple(MessageIcon::Warning, nullptr));
  }
  EXPECT_EQ(std::tuple(device.Writes().size(), device.CallsSoFar(), NoiseState(noiseGenerator)),
            std::tuple(0u, Calls{.open = 1, .prepare = 0, .unprepare = 0, .close = 0}, NoiseAfter(0)));
}

// Fails the allocations whose bit is set in `failingAllocations`, counted
// from the first allocation after SetUp.
int allocationCount = 0;
unsigned failingAllocations = 0;
void* AllocateUnlessFailing(size_t bytes) {
  const bool fail = (failingAllocations >> allocationCount++) & 1;
  return fail ? nullptr : std::malloc(bytes);
}

// Each failed block gives its message and nothing plays; the blocks that
// exist are still rendered, one buffer each.
TEST_F(PlaybackRingTest, EachFailedBlockGivesItsMessageAndNothingPlays) {
  // Bit i set: block i fails.
  for (const unsigned failing : {0b001u, 0b010u, 0b100u, 0b101u, 0b111u}) {
    SCOPED_TRACE(failing);
    ResetEngine();
    allocationCount = 0;
    failingAllocations = failing;
    SetMemoryBlockAllocator({AllocateUnlessFailing, std::free});
    bufferFrames = 32;  // as a device of short buffers left it
    MessageCapture messages;
    StartAudio(nullptr);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>(std::popcount(failing), "Error allocating MemoryBlock"));
    int32_t rendered = 0;
    for (int32_t i = 0; i < kMemoryBlockCount; ++i) {
      EXPECT_EQ(memoryBlocks[i] == nullptr, ((failing >> i) & 1) != 0) << i;
      rendered += memoryBlocks[i] != nullptr;
    }
    EXPECT_EQ(std::tuple(waveDevice, NoiseState(noiseGenerator)),
              std::tuple(nullptr, NoiseAfter(rendered * kFramesPerBuffer)));
    StopAudio();
  }
  EXPECT_EQ(std::tuple(device.CallsSoFar().open, device.Writes().size()), std::tuple(0, 0u));
}

}  // namespace
