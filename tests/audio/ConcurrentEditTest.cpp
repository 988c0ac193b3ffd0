// While the ring plays, the UI side edits the engine without pause:
// controllers, wires, retyping, deleting and inserting blocks, drum steps,
// each with the engine's write orders. Nothing may crash, and under
// ThreadSanitizer nothing may race.

#include <random>

#include "AudioTestSupport.h"
#include "dsp/Pools.h"

namespace {

using namespace BlockWord;

constexpr int32_t kOpcodes[] = {2,  4,  5,  6,  12, 13, 14, 15, 16, 17, 20, 24, 32, 33,
                                34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 18, 3};

struct LiveBlock {
  int32_t block, opcode;
};

// Edits at random, from the seed; live_ holds the blocks it made.
struct Editor {
  std::mt19937 random_;
  std::vector<LiveBlock> live_;

  void EditOnce() {
    const int32_t action = Pick(10);
    if (live_.empty() || action == 0 || action == 9) return Insert();
    LiveBlock& target = live_[Pick(static_cast<int32_t>(live_.size()))];
    if (action <= 3) return DspMemory.Store(target.block + kController + Pick(6), Value());
    if (action <= 5) return Wire(target);
    if (action == 6) {
      Retire(target);
      return Build(target);
    }
    if (action == 7 && live_.size() > 4) return Delete(static_cast<size_t>(&target - live_.data()));
    if (action == 8) SetDrumByte(DrumByteOffset(0, 0, Pick(4), Pick(64)), Pick(2));
  }

  void DeleteAll() {
    while (!live_.empty()) Delete(live_.size() - 1);
  }

  int32_t Pick(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random_); }
  int32_t Value() { return std::uniform_int_distribution<int32_t>(-32768, 32767)(random_); }

  // DLY and FLA own a delay buffer, DRM the drum buffer, reserved before the
  // opcode is written; with none left the block becomes a VCA.
  static bool TakesDelayBuffer(int32_t opcode) { return opcode == 32 || opcode == 33; }
  // Gives the block a new opcode at random and writes it whole.
  void Build(LiveBlock& entry) {
    const int32_t block = entry.block;
    entry.opcode = kOpcodes[Pick(static_cast<int32_t>(std::size(kOpcodes)))];
    const bool delay = TakesDelayBuffer(entry.opcode);
    if (delay || entry.opcode == 17) {
      if (delay ? DelayBufAvailable() : DRMBufferAvailable())
        DspMemory.Store(block + kBufferNumber, delay ? ReserveDelayBuf() : ReserveDRMBuffer());
      else entry.opcode = 4;
    }
    for (int32_t i = 0; i < kInputCount; ++i)
      DspMemory.Store(block + kInput + i, block + (Pick(2) ? i + 1 : kZeroSlot));
    for (int32_t c = 0; c < kControllerCount; ++c) DspMemory.Store(block + kController + c, Value());
    DspMemory.Store(block + kRangeShift, Pick(2) * 8);
    SetOpcode(block, entry.opcode);  // last: publishes the block's words
  }
  // The opcode goes first: the old step stops before anything changes.
  static void Retire(const LiveBlock& entry) {
    SetOpcode(entry.block, 0);
    const int32_t buffer = DspMemory.Load(entry.block + kBufferNumber);
    if (TakesDelayBuffer(entry.opcode)) ReleaseDelayBuf(buffer);
    if (entry.opcode == 17) ReleaseDRMBuffer(buffer);
  }

  void Insert() {
    const int32_t block = ReserveDSPBlock();
    if (block < 0) return;
    Build(live_.emplace_back(LiveBlock{block, 0}));
  }

  void Wire(const LiveBlock& target) {
    const int32_t input = Pick(kInputCount), source = live_[Pick(static_cast<int32_t>(live_.size()))].block;
    DspMemory.Store(target.block + kInput + input,
                    Pick(4) == 0 ? target.block + kZeroSlot : source + kOutput + Pick(kOutputCount));
  }

  void Delete(size_t index) {
    const LiveBlock entry = live_[index];
    Retire(entry);
    for (int32_t i = 0; i < kInputCount; ++i) DspMemory.Store(entry.block + kInput + i, entry.block + kZeroSlot);
    ReleaseDSPBlock(entry.block);
    live_.erase(live_.begin() + static_cast<ptrdiff_t>(index));
  }
};

TEST(ConcurrentEditTest, EditingWhileTheRingPlaysNeitherCrashesNorRaces) {
  StartTestPatch();
  FakeWaveOut device{false};
  SetWaveOutDevice(&device);
  StartAudio(nullptr);

  Editor editor{std::mt19937(20240607), {}};
  // Enough buffers that edits land in every phase of the ring, and enough
  // edits that every kind of edit meets a running render many times.
  constexpr size_t kBuffers = 40;
  constexpr int32_t kMinimumEdits = 20000;
  // A ring that stops turning ends the edits after a bound, and fails below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int32_t edits = 0;
       edits < kMinimumEdits || (device.Writes().size() < kBuffers && std::chrono::steady_clock::now() < deadline);
       ++edits)
    editor.EditOnce();
  editor.DeleteAll();
  StopAudio();
  SetWaveOutDevice(nullptr);

  EXPECT_GE(device.Writes().size(), kBuffers);
  // Every block went back: the free list holds all but the test patch's four.
  int32_t freeBlocks = 0;
  for (int32_t block = FreeListHead; block != kNone; block = DspMemory.Load(block + kNext)) ++freeBlocks;
  EXPECT_EQ(std::tuple(freeBlocks, drumBufInUse), std::tuple(kDspBlockCount - 4, 0));
  for (int32_t buffer = 0; buffer < kDelayBufferCount; ++buffer) EXPECT_EQ(delayBufInUse[buffer], 0);
}

}  // namespace
