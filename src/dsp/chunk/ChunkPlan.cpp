#include "dsp/chunk/ChunkPlan.h"

#include <algorithm>

#include "dsp/RenderWalk.h"
#include "dsp/StepKinds.h"

ChunkPlan chunkPlan;
const int32_t kZeroFrames[kChunkFrames] = {};

namespace {

constexpr int32_t kMostEdges = kDspBlockCount * kInputCount;
constexpr int32_t kConstant = -1;  // the writer of an input that reads no written output
// Where a self-wired lane's own inputs point: read, then passed over for the output.
const int32_t* const kZeroData = kZeroFrames;

// What the chunked path costs against the frame-by-frame loop, in
// instructions per frame. A kernel lane saves on its block; a cyclic step
// pays its call and its share of the frame loop beyond what the reference
// pays for the block; replays and captures cost what they move. Fitted by
// least squares to callgrind counts of 72 random patches of ChunkRenderTest
// (chunked minus frame-by-frame instructions per frame against the counts of
// lanes, steps, replays and captures); on FullPatchFeedback the loop alone
// takes 14 instructions per cyclic step, 7 per replay and 8 per capture. The
// chunked path's own saving per frame (11) is left out, to the reference's
// side. Replays of held outputs, skipped since, make the rule err the same
// way: of the 47 random patches with cyclic parts, it refuses the three slower
// chunked and two that were up to 7% faster. Faster kernels call for a refit.
namespace cost {
constexpr int32_t kKernelLaneSaving = 21;
constexpr int32_t kCyclicStep = 6;
constexpr int32_t kReplay = 13;
constexpr int32_t kCapture = 8;
}  // namespace cost

// Two blocks of a kind that runs as vector lanes run faster each alone
// (measured on the example patches: two envelopes as lanes of one vector
// took 23 cycles a frame, alone 8 each).
constexpr int32_t kFewestVectorLanes = 3;

int32_t Load(int32_t word) { return DspMemory.Load(word); }
bool Written(int32_t opcode, int32_t o) { return ((OutputsWrittenBy(opcode) >> o) & 1) != 0; }

// One analysis of a program into a plan. Its working memory, indexed by
// program entry or by part, is large: one object of it is kept, as the
// analysis runs on the audio thread and must not allocate.
class PlanBuilder {
 public:
  void Build(ChunkPlan& plan, const RenderProgram& program);

 private:
  const ProgramEntry& Entry(int32_t i) const { return program_->entry[i]; }
  int32_t OutputWord(int32_t i, int32_t o) const { return Entry(i).block + BlockWord::kOutput + o; }
  int32_t* RecordOf(int32_t i, int32_t o) const { return plan_->recordFrames[record_[i][o]]; }
  bool Cyclic(int32_t s) const { return memberStart_[s + 1] - memberStart_[s] > 1; }
  bool RecordsBeyondOutputZero(int32_t i) const;
  // The kernel grouping of a part: by level, then by opcode, self-wiring and record set, cyclic parts last.
  int64_t OrderKey(int32_t s) const;

  bool MapWriters();
  void BuildEdges();
  void FindParts();
  void LevelParts();
  void AssignRecords();
  KernelLane MakeLane(int32_t i);
  void AddCycleUnit(const int32_t* parts, int32_t count);
  void AddKernelUnits(const int32_t* parts, int32_t count);
  void BuildUnits();
  bool FasterThanFrameByFrame() const;

  ChunkPlan* plan_ = nullptr;
  const RenderProgram* program_ = nullptr;
  int32_t entryCount_ = 0;

  int32_t entryOfBlock_[kDspBlockCount]{};
  int32_t writer_[kDspBlockCount][kInputCount]{};  // program entry whose output the input reads, or kConstant
  int32_t output_[kDspBlockCount][kInputCount]{};
  bool readsItself_[kDspBlockCount]{};
  int32_t record_[kDspBlockCount][kOutputCount]{};  // record of each output read from another part, or -1
  int32_t recordCount_ = 0;

  // Writer -> reader edges, grouped by writer.
  int32_t edgeStart_[kDspBlockCount + 1]{};
  int32_t edgeTarget_[kMostEdges]{};

  // Strongly connected parts (Tarjan). Parts are numbered readers first, so
  // descending numbers put every writer before its readers.
  int32_t index_[kDspBlockCount]{}, low_[kDspBlockCount]{}, part_[kDspBlockCount]{};
  bool onStack_[kDspBlockCount]{};
  int32_t stack_[kDspBlockCount]{}, callVertex_[kDspBlockCount]{}, callEdge_[kDspBlockCount]{};
  int32_t partCount_ = 0;
  int32_t memberStart_[kDspBlockCount + 1]{}, member_[kDspBlockCount]{};
  int32_t level_[kDspBlockCount]{};
  int32_t order_[kDspBlockCount]{};

  // Replays of one cyclic part: a mark equal to the part's stamp says that an
  // outside output is in its word already, of this frame or of the last.
  uint32_t replayMark_[kDspBlockCount][kOutputCount]{};
  bool replayThisFrame_[kDspBlockCount][kOutputCount]{};
  uint32_t stamp_ = 0;
  int32_t fill_[kDspBlockCount]{};

  int32_t laneCount_ = 0, cycleStepCount_ = 0, replayCount_ = 0, captureCount_ = 0;
};

// Finds the writer of every input; false where the program must run frame by frame.
bool PlanBuilder::MapWriters() {
  std::fill_n(entryOfBlock_, kDspBlockCount, -1);
  bool delayBufferTaken[4] = {};
  for (int32_t i = 0; i < entryCount_; ++i) {
    const int32_t block = Entry(i).block;
    if ((block & (kBlockWordCount - 1)) != 0 || entryOfBlock_[block / kBlockWordCount] != -1) return false;
    entryOfBlock_[block / kBlockWordCount] = i;
    if (UsesDelayBuffer(Entry(i).opcode)) {
      bool& taken = delayBufferTaken[Load(block + BlockWord::kBufferNumber) & 3];
      if (taken) return false;
      taken = true;
    }
  }
  for (int32_t i = 0; i < entryCount_; ++i) {
    readsItself_[i] = false;
    for (int32_t k = 0; k < kInputCount; ++k) {
      const int32_t word = plan_->inputWord[i][k];
      const int32_t j = entryOfBlock_[word / kBlockWordCount];
      const int32_t offset = word % kBlockWordCount;
      writer_[i][k] = kConstant;
      if (j < 0) continue;
      const int32_t opcode = Entry(j).opcode;
      const int32_t o = offset - BlockWord::kOutput;
      if (o >= 0 && o < kOutputCount && Written(opcode, o)) {
        writer_[i][k] = j;
        output_[i][k] = o;
        if (j == i) readsItself_[i] = true;
      } else if (offset >= BlockWord::kState && offset < BlockWord::kState + kStepStateWords) {
        return false;
      } else if (offset == BlockWord::kController + 5 && WritesControllerFive(opcode)) {
        return false;
      }
    }
  }
  return true;
}

void PlanBuilder::BuildEdges() {
  const int32_t n = entryCount_;
  std::fill_n(edgeStart_, n + 1, 0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < kInputCount; ++k)
      if (writer_[i][k] >= 0 && writer_[i][k] != i) ++edgeStart_[writer_[i][k] + 1];
  for (int32_t i = 0; i < n; ++i) edgeStart_[i + 1] += edgeStart_[i];
  std::copy_n(edgeStart_, n, fill_);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < kInputCount; ++k)
      if (writer_[i][k] >= 0 && writer_[i][k] != i) edgeTarget_[fill_[writer_[i][k]]++] = i;
}

// Tarjan's algorithm with an explicit call stack.
void PlanBuilder::FindParts() {
  const int32_t n = entryCount_;
  std::fill_n(index_, n, -1);
  std::fill_n(onStack_, n, false);
  int32_t counter = 0, top = 0;
  partCount_ = 0;
  auto visit = [&](int32_t v, int32_t depth) {
    index_[v] = low_[v] = counter++;
    stack_[top++] = v;
    onStack_[v] = true;
    callVertex_[depth] = v;
    callEdge_[depth] = edgeStart_[v];
  };
  for (int32_t root = 0; root < n; ++root) {
    if (index_[root] >= 0) continue;
    int32_t depth = 0;
    visit(root, depth++);
    while (depth > 0) {
      const int32_t v = callVertex_[depth - 1];
      if (callEdge_[depth - 1] < edgeStart_[v + 1]) {
        const int32_t w = edgeTarget_[callEdge_[depth - 1]++];
        if (index_[w] < 0) visit(w, depth++);
        else if (onStack_[w]) low_[v] = std::min(low_[v], index_[w]);
        continue;
      }
      if (low_[v] == index_[v]) {
        int32_t w;
        do {
          w = stack_[--top];
          onStack_[w] = false;
          part_[w] = partCount_;
        } while (w != v);
        ++partCount_;
      }
      if (--depth > 0) low_[callVertex_[depth - 1]] = std::min(low_[callVertex_[depth - 1]], low_[v]);
    }
  }
}

// Members of each part in program order, and each part's level.
void PlanBuilder::LevelParts() {
  std::fill_n(memberStart_, partCount_ + 1, 0);
  for (int32_t i = 0; i < entryCount_; ++i) ++memberStart_[part_[i] + 1];
  for (int32_t s = 0; s < partCount_; ++s) memberStart_[s + 1] += memberStart_[s];
  std::copy_n(memberStart_, partCount_, fill_);
  for (int32_t i = 0; i < entryCount_; ++i) member_[fill_[part_[i]]++] = i;

  std::fill_n(level_, partCount_, 0);
  for (int32_t s = partCount_ - 1; s >= 0; --s)
    for (int32_t m = memberStart_[s]; m < memberStart_[s + 1]; ++m)
      for (int32_t e = edgeStart_[member_[m]]; e < edgeStart_[member_[m] + 1]; ++e) {
        const int32_t t = part_[edgeTarget_[e]];
        if (t != s) level_[t] = std::max(level_[t], level_[s] + 1);
      }
}

// One record for every output that a block of another part reads.
void PlanBuilder::AssignRecords() {
  for (int32_t i = 0; i < entryCount_; ++i) std::fill_n(record_[i], kOutputCount, -1);
  recordCount_ = 0;
  for (int32_t i = 0; i < entryCount_; ++i)
    for (int32_t k = 0; k < kInputCount; ++k) {
      const int32_t j = writer_[i][k];
      if (j < 0 || part_[j] == part_[i]) continue;
      int32_t& h = record_[j][output_[i][k]];
      if (h < 0) {
        h = recordCount_++;
        plan_->recordData[h] = plan_->recordFrames[h];
      }
    }
}

bool PlanBuilder::RecordsBeyondOutputZero(int32_t i) const {
  for (int32_t o = 1; o < kOutputCount; ++o)
    if (record_[i][o] >= 0) return true;
  return false;
}

KernelLane PlanBuilder::MakeLane(int32_t i) {
  ChunkPlan& p = *plan_;
  KernelLane lane{Entry(i).block, Entry(i).opcode, {}, {}, RecordsBeyondOutputZero(i)};
  for (int32_t k = 0; k < kInputCount; ++k) {
    const int32_t j = writer_[i][k];
    if (j < 0) {
      ConstantSlot& slot = p.constant[p.constantCount++];
      slot.word = p.inputWord[i][k];
      slot.value = 0;
      slot.data = kZeroFrames;
      lane.input[k] = {&slot.data, 0, true};
    } else if (j == i) {
      lane.ownOutput[k] = static_cast<int8_t>(output_[i][k]);
      lane.input[k] = {&kZeroData, 0, true};
    } else {
      // A writer earlier in the program has already run in this frame.
      lane.input[k] = {&p.recordData[record_[j][output_[i][k]]], j < i ? 1 : 0, false};
    }
  }
  for (int32_t o = 0; o < kOutputCount; ++o)
    if (Written(lane.opcode, o)) lane.record[o] = record_[i][o] >= 0 ? RecordOf(i, o) : p.scratchRecord;
  return lane;
}

// The cyclic parts of one level, one after another in each frame: none reads another.
void PlanBuilder::AddCycleUnit(const int32_t* parts, int32_t count) {
  ChunkPlan& p = *plan_;
  PlanUnit& unit = p.unit[p.unitCount++];
  unit = {true, false, cycleStepCount_, 0, captureCount_, 0, replayCount_, nullptr};
  p.cyclicParts += count;
  for (const int32_t* s = parts; s != parts + count; ++s) {
    const uint32_t stamp = ++stamp_;
    for (int32_t m = memberStart_[*s]; m < memberStart_[*s + 1]; ++m) {
      const int32_t i = member_[m];
      for (int32_t k = 0; k < kInputCount; ++k) {
        const int32_t j = writer_[i][k], o = output_[i][k];
        if (j < 0 || part_[j] == *s) continue;
        // A writer earlier in the program has already run in this frame. In
        // program order the readers want last frame's value, then this
        // frame's: at most two replays.
        const bool thisFrame = j < i;
        if (replayMark_[j][o] == stamp && replayThisFrame_[j][o] == thisFrame) continue;
        replayMark_[j][o] = stamp;
        replayThisFrame_[j][o] = thisFrame;
        p.replay[replayCount_++] = {&DspMemory.word[OutputWord(j, o)], RecordOf(j, o) + (thisFrame ? 1 : 0),
                                    RecordOf(j, o)};
      }
      p.cycleStep[cycleStepCount_++] = {Entry(i).step, Entry(i).block, p.replay + replayCount_};
      for (int32_t o = 0; o < kOutputCount; ++o)
        if (record_[i][o] >= 0) p.capture[captureCount_++] = {OutputWord(i, o), RecordOf(i, o)};
    }
  }
  unit.count = cycleStepCount_ - unit.first;
  unit.captureCount = captureCount_ - unit.firstCapture;
}

// Acyclic one-block parts of one opcode on one level, cut into kernels of
// as many lanes as the kind's kernels take.
void PlanBuilder::AddKernelUnits(const int32_t* parts, int32_t count) {
  ChunkPlan& p = *plan_;
  const int32_t opcode = Entry(member_[memberStart_[parts[0]]]).opcode;
  const bool selfWired = readsItself_[member_[memberStart_[parts[0]]]];
  const int32_t most = selfWired ? 1 : MostLanes(opcode);
  while (count > 0) {
    const int32_t lanes = most == 8                 ? (count >= kFewestVectorLanes ? std::min(count, 8) : 1)
                          : count >= 4 && most >= 4 ? 4
                          : count >= 2 && most >= 2 ? 2
                                                    : 1;
    const int32_t first = laneCount_;
    for (int32_t l = 0; l < lanes; ++l) p.lane[laneCount_++] = MakeLane(member_[memberStart_[parts[l]]]);
    p.unit[p.unitCount++] = {false, selfWired, first, lanes,
                             0,     0,         0,     KernelFor(opcode, lanes, p.lane[first].recordAll, selfWired)};
    parts += lanes;
    count -= lanes;
  }
}

int64_t PlanBuilder::OrderKey(int32_t s) const {
  const int32_t first = member_[memberStart_[s]];
  const int32_t kind =
      Cyclic(s) ? 4 * kOpcodeLimit : 4 * Entry(first).opcode + 2 * readsItself_[first] + RecordsBeyondOutputZero(first);
  return static_cast<int64_t>(level_[s]) * (4 * kOpcodeLimit + 1) + kind;
}

void PlanBuilder::BuildUnits() {
  for (int32_t s = 0; s < partCount_; ++s) order_[s] = s;
  std::sort(order_, order_ + partCount_, [this](int32_t x, int32_t y) { return OrderKey(x) < OrderKey(y); });

  cycleStepCount_ = replayCount_ = captureCount_ = laneCount_ = 0;
  plan_->cyclicParts = 0;
  for (int32_t first = 0; first < partCount_;) {
    int32_t last = first + 1;
    while (last < partCount_ && OrderKey(order_[last]) == OrderKey(order_[first])) ++last;
    if (Cyclic(order_[first])) AddCycleUnit(order_ + first, last - first);
    else AddKernelUnits(order_ + first, last - first);
    first = last;
  }
}

bool PlanBuilder::FasterThanFrameByFrame() const {
  return cost::kCyclicStep * cycleStepCount_ + cost::kReplay * replayCount_ + cost::kCapture * captureCount_ <=
         cost::kKernelLaneSaving * laneCount_;
}

void PlanBuilder::Build(ChunkPlan& plan, const RenderProgram& program) {
  plan_ = &plan;
  program_ = &program;
  entryCount_ = program.length;
  plan.built = true;
  plan.programSerial = program.serial;
  plan.isa = CurrentKernelIsa();
  plan.chunked = false;
  plan.unitCount = 0;
  plan.constantCount = 0;
  for (int32_t i = 0; i < entryCount_; ++i)
    for (int32_t k = 0; k < kInputCount; ++k)
      plan.inputWord[i][k] = Load(Entry(i).block + BlockWord::kInput + k) & (kDspWordCount - 1);
  if (!MapWriters()) return;
  BuildEdges();
  FindParts();
  LevelParts();
  AssignRecords();
  BuildUnits();
  plan.chunked = FasterThanFrameByFrame();
}

}  // namespace

void BuildChunkPlan() {
  // Made at compile time: the first analysis, on the audio thread, takes no guard.
  static constinit PlanBuilder builder;
  builder.Build(chunkPlan, renderProgram);
}

bool PlanMatchesInputs() {
  const ChunkPlan& p = chunkPlan;
  for (int32_t i = 0; i < renderProgram.length; ++i) {
    const std::atomic<int32_t>* inputs = &DspMemory.word[renderProgram.entry[i].block + BlockWord::kInput];
    int32_t differ = 0;
#pragma GCC unroll 5
    for (int32_t k = 0; k < kInputCount; ++k)
      differ |= (inputs[k].load(std::memory_order_relaxed) & (kDspWordCount - 1)) ^ p.inputWord[i][k];
    if (differ != 0) return false;
  }
  return true;
}

RenderPlanSummary InspectRenderPlan() {
  RebuildProgram(BeginFrameWalk());
  BuildChunkPlan();
  const ChunkPlan& p = chunkPlan;
  RenderPlanSummary summary{p.chunked, 0, p.cyclicParts, 0, p.unitCount};
  for (int32_t u = 0; u < p.unitCount; ++u)
    (p.unit[u].cyclic ? summary.cyclicBlocks : summary.kernelBlocks) += p.unit[u].count;
  return summary;
}
