// The chunked render loop against the frame-by-frame reference: the same
// start rendered through both paths must give the same samples and leave
// every word, delay buffer and the noise source the same.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <sstream>

#include "dsp/DspTestSupport.h"
#include "dsp/RenderBuffer.h"
#include "dsp/RenderSteps.h"
#include "dsp/RenderWalk.h"
#include "dsp/chunk/ChunkPlan.h"
#include "support/TableFile.h"

namespace {

using namespace BlockWord;
int16_t* const kDelay = &DelayBuffer[0][0];
constexpr int32_t kDelaySamples = kDelayBufferCount * kDelayBufferSamples;

// The samples of a render and what it left behind.
struct Capture {
  std::vector<int16_t> samples;
  std::vector<int32_t> words;
  std::vector<int16_t> delay;
  NoiseGenerator noise;
};

Capture Take(std::vector<int16_t> samples = {}) {
  Capture c{std::move(samples), std::vector<int32_t>(kDspWordCount), {kDelay, kDelay + kDelaySamples}, noiseGenerator};
  for (int32_t i = 0; i < kDspWordCount; ++i) c.words[i] = DspMemory.Load(i);
  return c;
}

using Edit = std::function<void(int32_t piece)>;

// Renders from `start` in pieces of the given lengths, with `edit` applied
// between pieces: a piece always starts a chunk, so both paths see each edit
// at the same frame.
Capture RenderThrough(RenderPath path, KernelIsa isa, const Capture& start, const std::vector<int32_t>& pieces,
                      const Edit& edit) {
  for (int32_t i = 0; i < kDspWordCount; ++i) DspMemory.Store(i, start.words[i]);
  std::copy(start.delay.begin(), start.delay.end(), kDelay);
  noiseGenerator = start.noise;
  NoteRenderGraphChanged();
  SetRenderPath(path);
  UseKernelIsa(isa);
  std::vector<int16_t> samples;
  for (size_t p = 0; p < pieces.size(); ++p) {
    if (edit && p > 0) edit(static_cast<int32_t>(p));
    const std::vector<int16_t> piece = Render(pieces[p]);
    samples.insert(samples.end(), piece.begin(), piece.end());
  }
  SetRenderPath(RenderPath::Chunked);
  UseKernelIsa(ProcessorHasAvx2() ? KernelIsa::Avx2 : KernelIsa::Sse2);
  return Take(std::move(samples));
}

// The first difference, named so that a failure says where to look.
std::string FirstDifference(const Capture& chunked, const Capture& reference) {
  for (size_t i = 0; i < reference.samples.size(); ++i)
    if (chunked.samples[i] != reference.samples[i])
      return "frame " + std::to_string(i / 2) + (i % 2 ? " right" : " left");
  for (int32_t i = 0; i < kDspWordCount; ++i)
    if (chunked.words[i] != reference.words[i])
      return "block " + std::to_string(i & ~63) + " word " + std::to_string(i & 63);
  if (chunked.delay != reference.delay) return "delay buffers";
  return std::memcmp(&chunked.noise, &reference.noise, sizeof(NoiseGenerator)) != 0 ? "noise" : "";
}

// FNV-1a over the samples and the end state of the reference path.
void AddToHash(uint64_t& hash, const Capture& c) {
  const auto add = [&](uint32_t word) {
    for (int32_t byte = 0; byte < 4; ++byte) hash = (hash ^ ((word >> (8 * byte)) & 0xff)) * 1099511628211u;
  };
  for (int16_t sample : c.samples) add(static_cast<uint16_t>(sample));
  for (int32_t word : c.words) add(static_cast<uint32_t>(word));
  for (int16_t sample : c.delay) add(static_cast<uint16_t>(sample));
}

// The chunked path with every instruction set this processor has, against the reference.
std::string CompareFrom(const std::vector<int32_t>& pieces, const Edit& edit = nullptr, uint64_t* hash = nullptr) {
  const Capture start = Take();
  const Capture reference = RenderThrough(RenderPath::FrameByFrame, KernelIsa::Sse2, start, pieces, edit);
  if (hash) AddToHash(*hash, reference);
  for (const KernelIsa isa : {KernelIsa::Sse2, KernelIsa::Avx2}) {
    if (isa == KernelIsa::Avx2 && !ProcessorHasAvx2()) break;
    const std::string difference =
        FirstDifference(RenderThrough(RenderPath::Chunked, isa, start, pieces, edit), reference);
    if (!difference.empty()) return (isa == KernelIsa::Avx2 ? "AVX2: " : "SSE2: ") + difference;
  }
  return "";
}

constexpr int32_t kOpcodes[] = {2,  4,  5,  6,  12, 13, 14, 15, 16, 17, 20, 24, 32, 33,
                                34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 0,  18};

// A patch of random modules, values and wiring: feedback loops, self-wiring,
// wires in both directions of the render order, inputs on controllers and
// zero slots, now and then a state word or a shared delay buffer.
class RandomPatch {
 public:
  // kinds: the opcodes drawn from; a few kinds make many blocks of one kind
  // on one level, which run as the lanes of one vector.
  explicit RandomPatch(uint32_t seed, std::span<const int32_t> kinds = kOpcodes) : rng_(seed) {
    const int32_t count = Pick(2, 40);
    int32_t delayBuffers = 0;
    const bool shareBuffers = Pick(0, 5) == 0;
    acyclic_ = Pick(0, 2) == 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t b = ReserveDSPBlock();
      blocks_.push_back(b);
      for (int32_t w = 0; w < 6; ++w) DspMemory.Store(b + w, Value());
      if (Pick(0, 2) == 0)
        for (int32_t w = kOutput; w < kState + 3; ++w) DspMemory.Store(b + w, Value());
      for (int32_t s = 0; s < kSequencerSteps; ++s) DspMemory.Store(b + kStep + s, Value());
      DspMemory.Store(b + kRangeShift, Pick(0, 2) == 0 ? Value() : 8 * Pick(0, 1));
      const int32_t op = kinds[Pick(0, kinds.size() - 1)];
      opcodes_.push_back(op);
      int32_t buffer = op == Opcode::kDRM ? 0 : -1;
      if (UsesDelayBuffer(op)) buffer = shareBuffers ? Pick(0, 3) : delayBuffers++ % 4;
      DspMemory.Store(b + kBufferNumber, buffer >= 0 ? buffer : Value());
    }
    for (size_t i = 0; i < blocks_.size(); ++i)
      for (int32_t k = 0; k < kInputCount; ++k) DspMemory.Store(blocks_[i] + kInput + k, Source(i));
    for (int32_t offset = 0; offset < kDrumBankBytes; ++offset) SetDrumByte(offset, Pick(-1, 1));
    for (size_t i = 0; i < blocks_.size(); ++i) SetOpcode(blocks_[i], opcodes_[i]);
  }

  // One edit as the editor makes them: a rewire, a controller, a new type.
  void Edit() {
    const int32_t i = Pick(0, blocks_.size() - 1), b = blocks_[i];
    switch (Pick(0, 2)) {
      case 0: DspMemory.Store(b + kInput + Pick(0, 4), Source(i)); break;
      case 1: DspMemory.Store(b + Pick(0, 4), Value()); break;
      default:  // not DLY or FLA: their buffers stay their own
        SetOpcode(b, 0);
        SetOpcode(b, kOpcodes[Pick(0, 15)]);
    }
  }

 private:
  // The generator's raw words, which the standard fixes, so that the golden
  // hash below holds with every standard library.
  int32_t Pick(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(rng_() % static_cast<uint32_t>(high - low + 1));
  }
  int32_t Value() {
    constexpr int32_t kEdges[] = {0, 1, -1, 32767, -32768, 16384, 2184, 30000};
    return Pick(0, 1) ? kEdges[Pick(0, 7)] : Pick(-32768, 32767);
  }
  // An acyclic patch reads only blocks made before the reader.
  int32_t Source(size_t reader) {
    const int32_t b = blocks_[reader];
    const size_t sources = acyclic_ ? reader : blocks_.size();
    if (sources == 0) return b + kZeroSlot;
    auto AnyBlock = [&] { return blocks_[Pick(0, sources - 1)]; };
    switch (acyclic_ ? (Pick(0, 2) == 0 ? 1 : 4) : Pick(0, 9)) {
      case 0: return b + kZeroSlot;
      case 1: return b + Pick(1, 4);
      case 2: return AnyBlock() + Pick(0, 5);
      case 3: return Pick(0, 20) == 0 ? AnyBlock() + kState + Pick(0, 2) : b + kOutput;
      default: return AnyBlock() + kOutput + Pick(0, 4);
    }
  }

  std::mt19937 rng_;
  std::vector<int32_t> blocks_, opcodes_;
  bool acyclic_ = false;
};

using ChunkRenderTest = EngineTest;

// Every frame and every word agree, whatever the analysis made of the patch,
// also with edits between chunks; the tally shows that the seeds reach every
// kind of plan.
TEST_F(ChunkRenderTest, RandomPatchesRenderTheSameThroughBothPaths) {
  int32_t refused = 0, cyclic = 0, kernelsOnly = 0;
  uint64_t golden = 14695981039346656037u;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    ResetEngine();
    RandomPatch patch(seed);
    const RenderPlanSummary plan = InspectRenderPlan();
    ++(!plan.chunked ? refused : plan.cyclicParts > 0 ? cyclic : kernelsOnly);
    ASSERT_EQ(CompareFrom({static_cast<int32_t>(seed % 97) + 1, 64, 700}, nullptr, &golden), "");
    if (seed > 60) continue;
    RandomPatch editor = patch;  // afresh for each path, so that both draw the same edits
    const Edit edits = [&](int32_t piece) {
      if (piece == 1) editor = patch;
      for (int32_t e = 0; e < 3; ++e) editor.Edit();
    };
    ASSERT_EQ(CompareFrom({100, 64, 1, 200, 77, 300}, edits), "") << "with edits";
  }
  // What the random patches sounded like when the steps were last changed on
  // purpose; VARNOTEK_REGENERATE=1 writes it anew after a change of sound that is meant.
  const std::string path = VARNOTEK_RANDOM_PATCHES_GOLDEN;
  if (std::getenv("VARNOTEK_REGENERATE") != nullptr) std::ofstream(path) << golden << "\n";
  uint64_t recorded = 0;
  std::ifstream(path) >> recorded;
  EXPECT_EQ(golden, recorded) << "the random patches sound different; VARNOTEK_REGENERATE=1 writes " << path;
  EXPECT_TRUE(refused > 10 && cyclic > 30 && kernelsOnly > 10) << refused << ", " << cyclic << ", " << kernelsOnly;
}

// Patches of a few kinds, so that blocks of every kind that runs as vector
// lanes share kernels of 3 to 8 lanes, beside MIDI and the kinds without state.
TEST_F(ChunkRenderTest, BlocksRunAsVectorLanesRenderAsTheReference) {
  constexpr int32_t kLaneKinds[] = {2, 12, 14, 16, 37, 38, 39, 40, 41, 42, 43, 44, 45};
  std::vector<int32_t> laneBlocksOf(kOpcodeLimit);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    ResetEngine();
    const int32_t kinds[] = {kLaneKinds[seed % std::size(kLaneKinds)], kLaneKinds[seed / 7 % std::size(kLaneKinds)],
                             Opcode::kMID, Opcode::kADD, Opcode::kOUT};
    RandomPatch patch(seed, std::span(kinds, seed % 3 == 0 ? 5 : 2));
    const RenderPlanSummary plan = InspectRenderPlan();
    for (int32_t u = 0; plan.chunked && u < chunkPlan.unitCount; ++u)
      if (!chunkPlan.unit[u].cyclic && chunkPlan.unit[u].count > 1)
        laneBlocksOf[chunkPlan.lane[chunkPlan.unit[u].first].opcode] += chunkPlan.unit[u].count;
    ASSERT_EQ(CompareFrom({static_cast<int32_t>(seed % 97) + 1, 700}), "");
  }
  for (const int32_t kind : kLaneKinds) EXPECT_GT(laneBlocksOf[kind], 8) << "opcode " << kind;
}

// The blocks of graphs.txt.
int32_t MakeNamed(const std::string& kind) {
  if (kind == "OSC") return MakeBlock(Opcode::kOscillatorFirst, {20000, 0, 0, 32767}, {35, 35, 3, 4, 35});
  if (kind == "VCA") return MakeBlock(Opcode::kVCA, {4096});
  if (kind == "ADD") return MakeBlock(Opcode::kADD);
  if (kind == "SEQ") return MakeBlock(Opcode::kSEQ, {32767});
  if (kind == "OUT") return MakeBlock(Opcode::kOUT, {0, 0, 0, 26000});
  const int32_t dly = MakeBlock(Opcode::kDLY, {3000, 0, 20000}, {35, 2, 3, 35, 35});
  SetWord(dly, kBufferNumber, 1);
  return dly;
}

TEST_F(ChunkRenderTest, TheAnalysisCutsEachGraphAsItMust) {
  for (const TableRow& row : ReadTable(VARNOTEK_CHUNK_GRAPHS)) {
    SCOPED_TRACE(row.Text("name"));
    ResetEngine();
    std::vector<int32_t> blocks;
    std::istringstream names(row.Text("blocks")), links(row.Text("links"));
    for (std::string name; names >> name;) blocks.push_back(MakeNamed(name));
    for (std::string l; links >> l;) {
      const size_t from = l.find('<'), word = l.find('.', from);
      const int32_t source = blocks[std::stoi(l.substr(from + 1))];
      SetWord(blocks[std::stoi(l)], kInput + std::stoi(l.substr(l.find('.') + 1)),
              source + (word == std::string::npos ? kOutput : WordNamed(l.substr(word + 1))));
    }
    const RenderPlanSummary p = InspectRenderPlan();
    const std::vector<int64_t> made = {p.chunked, p.chunked ? p.kernelBlocks : 0, p.chunked ? p.cyclicParts : 0,
                                       p.chunked ? p.cyclicBlocks : 0};
    EXPECT_EQ(made, row.Ints("plan"));
    EXPECT_TRUE(PlanMatchesInputs()) << "a plan stands until an input moves, not analysed anew every chunk";
    EXPECT_EQ(CompareFrom({1000, 3000}), "");
  }
}

}  // namespace
