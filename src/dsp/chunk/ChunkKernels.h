// Runs blocks of one kind over a chunk of frames with their words held in
// registers: each block reads its inputs from per-frame records of the
// chunk, records each output it writes after every frame, and stores its
// words back into DspMemory when the chunk ends.
//
// How blocks of one kind share a kernel depends on the kind:
// - the filters, envelopes, glides, oscillators and sequencers, serial
//   recursions from frame to frame, run up to eight blocks as the lanes of one vector, so
//   that one chain of instructions serves them all;
// - the other kinds with state run up to four blocks side by side, frame by
//   frame, so that their serial chains overlap;
// - a kind without state runs one block per kernel: its frames are
//   independent, and the compiler turns the frame loop into vector code.
// Every kernel comes in two builds, for SSE2 (every x86-64 machine) and for
// AVX2; the AVX2 build runs where the processor has it.
#pragma once

#include <cstdint>

#include "dsp/DspMemory.h"
#include "dsp/StepKinds.h"

// 512 frames, 11.6 ms: an edit is heard within that, inside one 93 ms
// buffer (a shorter render call, a JACK period, ends its chunk sooner). The
// loads and stores of each kernel's words and the plan's checks are paid
// once a chunk: the full patch costs 7.6 instructions per block-frame at 512
// frames, 8.4 at 256, 9.7 at 96 (0.95 ns, 1.0 and 1.12 on this machine).
inline constexpr int32_t kChunkFrames = 512;
// A word's record over a chunk: [0] holds it before the chunk, [1 + f] after frame f.
inline constexpr int32_t kRecordLength = kChunkFrames + 1;

// Where an input reads frame f: (*data)[offset + f]. The data pointer is
// looked up when a chunk starts, so a constant may move between buffers.
struct InputSource {
  const int32_t* const* data;
  int32_t offset;
  bool fixed;  // a constant slot: every frame of the chunk reads the same value
};

struct KernelLane {
  int32_t block;
  int32_t opcode;
  InputSource input[kInputCount];
  int32_t* record[kOutputCount];  // for each output the step writes; a scratch record when no one reads it
  bool recordAll;                 // an output other than 0 is read: the kernel records them all
  // A block wired to itself: for each input, the own output it reads, or -1.
  // Such an input reads the output as the step has left it so far in this
  // frame, as on the live words; only the self-wired kernels look here.
  int8_t ownOutput[kInputCount] = {-1, -1, -1, -1, -1};
};

struct ChunkSignals {
  int32_t noise[kChunkFrames];
  int32_t left[kChunkFrames];
  int32_t right[kChunkFrames];
};

using ChunkKernel = void (*)(const KernelLane* lanes, int32_t laneCount, int32_t frames, ChunkSignals& signals);

constexpr bool RunsAcrossBlocks(int32_t opcode) {
  return IsOscillator(opcode) || IsFilter(opcode) || opcode == Opcode::kVCF || opcode == Opcode::kENV ||
         opcode == Opcode::kGLI || opcode == Opcode::kSEQ;
}
constexpr bool HoldsNoState(int32_t opcode) {
  switch (opcode) {
    case Opcode::kVCA:
    case Opcode::kADD:
    case Opcode::kMUL:
    case Opcode::kCLP:
    case Opcode::kMIX:
    case Opcode::kSWI:
    case Opcode::kOUT:
    case Opcode::kMID: return true;
    default: return false;
  }
}
// How many blocks of a kind one kernel runs at most. DLY runs its frames
// side by side instead (DelayKernel.h).
constexpr int32_t MostLanes(int32_t opcode) {
  return RunsAcrossBlocks(opcode) ? 8 : HoldsNoState(opcode) || opcode == Opcode::kDLY ? 1 : 4;
}

// laneCount 1 to MostLanes(opcode); opcode one with a step. Lanes of one
// kernel agree on recordAll. selfWired: the lane reads its own outputs
// (ownOutput); one lane only.
ChunkKernel KernelFor(int32_t opcode, int32_t laneCount, bool recordAll, bool selfWired = false);

// The instruction set the kernels are built for.
enum class KernelIsa { Sse2, Avx2 };
bool ProcessorHasAvx2();
// The best the processor has, unless a test or a benchmark chose one.
KernelIsa CurrentKernelIsa();
// Not while rendering. Avx2 where the processor lacks it is refused (false).
bool UseKernelIsa(KernelIsa isa);
