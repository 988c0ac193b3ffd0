// The analysis behind the chunked render loop. From the program and the
// blocks' input words it derives who reads whom: a reader of a block earlier
// in the program sees this frame's value, of a later one (or of itself) the
// last frame's. The program is cut into strongly connected parts; a part
// without a cycle runs as a kernel over the whole chunk (ChunkKernels.h), a
// part with one runs frame by frame among its own blocks. Parts run in an
// order where every writer comes before its readers.
//
// The terms, used alike in the code:
// - entry: a block's position in the render program (RenderProgram.h);
// - part: a strongly connected set of entries; acyclic when it is one entry,
//   cyclic otherwise. A lone entry that reads itself is acyclic: its kernel
//   reads its own outputs as the step leaves them, as on the live words;
// - level: one more than the highest level among the parts a part reads;
//   parts of one level do not read each other;
// - record: one output of one block over a chunk, [0] before it and [1 + f]
//   after frame f; kept for every output that another part reads;
// - lane: one acyclic block run by a kernel, its inputs read from records or
//   constant slots and its outputs written to records;
// - unit: what runs next over the whole chunk, a kernel of 1, 2 or 4 lanes of
//   one opcode, or the cyclic parts of one level, frame by frame together;
// - replay: in a cyclic part, the store of an outside block's recorded output
//   into DspMemory before the first step that reads it: the value of this
//   frame where the writer comes earlier in the program, of the last frame
//   where it comes later, so that the step reads what the frame-by-frame loop
//   would; stored again for a later step that needs the other of the two;
// - capture: after each frame of a cyclic part, the recording of its outputs
//   that other parts read;
// - constant slot: an input wired to no written output; its word is read
//   once per chunk.
//
// The whole program stays on the frame-by-frame path when the analysis
// cannot prove a chunk exact: an input that reads a state word or a
// step-written controller of a block in the program, two DLY/FLA blocks on
// one delay buffer, a block listed twice; and when the plan would cost more
// than the frame-by-frame loop: most blocks in cyclic parts. Audio thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/RenderProgram.h"
#include "dsp/chunk/ChunkKernels.h"

// A cyclic part runs frame by frame: its blocks' steps on their live words,
// each after the replays it needs; its captures after each frame.
struct WordRecord {
  int32_t word;
  int32_t* record;
};
struct Replay {
  std::atomic<int32_t>* word;  // the outside output
  const int32_t* frames;       // frame f stores frames[f]: its record from [1], or from [0] for last frame's
  const int32_t* record;       // the record itself: [chunk frames] is left in the word at the end
};
struct CycleStep {
  StepFunction step;
  int32_t block;
  const Replay* replayEnd;  // the replays before it: from the previous step's replayEnd on
};

struct PlanUnit {
  bool cyclic;
  bool selfWired;                      // kernel: one lane that reads its own outputs
  int32_t first, count;                // lanes (kernel) or cycle steps (cyclic)
  int32_t firstCapture, captureCount;  // cyclic: outputs recorded after each frame
  int32_t firstReplay;                 // cyclic: up to its last step's replayEnd
  ChunkKernel kernel;                  // of the lanes, for the plan's instruction set
};

// A chunk's worth of zeros: what most constant inputs (the zero slots) read.
extern const int32_t kZeroFrames[kChunkFrames];

struct ConstantSlot {
  int32_t word;
  int32_t value;
  const int32_t* data;  // kZeroFrames, or buffer once filled with value
  int32_t buffer[kChunkFrames];
};

inline constexpr int32_t kMostRecords = kDspBlockCount * kOutputCount;

struct ChunkPlan {
  bool chunked = false;
  uint32_t programSerial = 0;
  bool built = false;
  KernelIsa isa = KernelIsa::Sse2;                 // the kernels' instruction set when the plan was built
  int32_t inputWord[kDspBlockCount][kInputCount];  // per program entry, masked as the steps read them

  PlanUnit unit[kDspBlockCount];
  int32_t unitCount = 0;
  KernelLane lane[kDspBlockCount];
  CycleStep cycleStep[kDspBlockCount];
  Replay replay[kDspBlockCount * kInputCount];  // one at most per step input
  int32_t cyclicParts = 0;
  WordRecord capture[kDspBlockCount * kOutputCount];
  int32_t constantCount = 0;
  ConstantSlot constant[kDspBlockCount * kInputCount];

  // The records the lanes and cyclic parts write and read.
  int32_t recordFrames[kMostRecords][kRecordLength];
  const int32_t* recordData[kMostRecords];  // recordFrames[h]: what inputs reading record h look up
  int32_t scratchRecord[kRecordLength];     // outputs no other part reads
};

extern ChunkPlan chunkPlan;

// Analyses renderProgram as it stands into chunkPlan.
void BuildChunkPlan();
// Whether every input word still holds what the plan was built on.
bool PlanMatchesInputs();

// What the analysis made of the program, for tests and benchmarks.
struct RenderPlanSummary {
  bool chunked;
  int32_t kernelBlocks;  // blocks run as kernels
  int32_t cyclicParts;   // parts run frame by frame
  int32_t cyclicBlocks;
  int32_t units;
};
// Rebuilds the program and the plan from DspMemory now; not while rendering.
RenderPlanSummary InspectRenderPlan();
