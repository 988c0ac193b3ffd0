// The kernels themselves, included once by each instruction set's
// translation unit. Everything here has internal linkage, so no function
// built for one instruction set can stand in for the other's; every kernel
// is flattened, so the steps and helpers it calls are built inside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#ifdef __AVX2__
#include <immintrin.h>
#endif

#include "dsp/RenderSteps.h"
#include "dsp/chunk/ChunkKernelTable.h"

namespace {

// What a lane that runs no block reads.
const int32_t kIdleInput[kRecordLength] = {};

struct LaneState {
  const int32_t* in[kInputCount];
  int32_t* record[kOutputCount];
  std::atomic<int32_t>* words;
  int32_t ctl[kControllerCount];
  int32_t out[kOutputCount];
  int32_t state[kStepStateWords];
  int32_t rangeShift, bufferNumber;
  int32_t midiEvent[BlockWord::kMidiEventWords];
};

// The view a step sees in a chunk: its own controllers, outputs and state
// from the lane, its inputs from the records at frame f. word() reads the
// block words no step writes: the range shift, the buffer number and the MIDI
// event words as they stood when the chunk began, like the controllers (the
// MIDI input writes between renders, and no chunk spans two), the
// sequencer's steps live.
struct LaneView {
  LaneState* s;
  int32_t f;

  int32_t ctl(int32_t c) const { return s->ctl[c]; }
  void setCtl(int32_t c, int32_t v) const { s->ctl[c] = v; }
  int32_t in(int32_t k) const { return s->in[k][f]; }
  int32_t curveIn(int32_t k) const { return Curve(in(k)); }
  int32_t out(int32_t o) const { return s->out[o]; }
  void setOut(int32_t o, int32_t v) const { s->out[o] = v; }
  int32_t state(int32_t k) const { return s->state[k]; }
  void setState(int32_t k, int32_t v) const { s->state[k] = v; }
  int32_t word(int32_t offset) const {
    if (offset == BlockWord::kRangeShift) return s->rangeShift;
    if (offset == BlockWord::kBufferNumber) return s->bufferNumber;
    const int32_t event = offset - BlockWord::kMidiEvent;
    if (event >= 0 && event < BlockWord::kMidiEventWords) return s->midiEvent[event];
    return s->words[offset].load(std::memory_order_relaxed);
  }
};

int32_t LoadWord(const KernelLane& lane, int32_t offset) {
  return DspMemory.word[lane.block + offset].load(std::memory_order_relaxed);
}

// Recorded: the outputs kept per frame. Most blocks are read, if at all, on
// output 0 only; their kernels record nothing else.
template <int32_t Op, uint32_t Recorded>
void LoadLane(LaneState& s, const KernelLane& lane) {
  s.words = &DspMemory.word[lane.block];
  for (int32_t c = 0; c < kControllerCount; ++c) s.ctl[c] = LoadWord(lane, BlockWord::kController + c);
  for (int32_t o = 0; o < kOutputCount; ++o) s.out[o] = LoadWord(lane, BlockWord::kOutput + o);
  for (int32_t k = 0; k < kStepStateWords; ++k) s.state[k] = LoadWord(lane, BlockWord::kState + k);
  s.rangeShift = LoadWord(lane, BlockWord::kRangeShift);
  s.bufferNumber = LoadWord(lane, BlockWord::kBufferNumber);
  if constexpr (Op == Opcode::kMID)
    for (int32_t e = 0; e < BlockWord::kMidiEventWords; ++e) s.midiEvent[e] = LoadWord(lane, BlockWord::kMidiEvent + e);
  for (int32_t k = 0; k < kInputCount; ++k) s.in[k] = *lane.input[k].data + lane.input[k].offset;
  for (int32_t o = 0; o < kOutputCount; ++o) {
    s.record[o] = lane.record[o];
    if ((Recorded >> o) & 1) s.record[o][0] = s.out[o];
  }
}

template <uint32_t Recorded>
void RecordFrame(const LaneState& s, int32_t f) {
  for (int32_t o = 0; o < kOutputCount; ++o)
    if ((Recorded >> o) & 1) s.record[o][1 + f] = s.out[o];
}

// A block whose type the editor is rewriting (its opcode moved since the
// plan) keeps the words the editor stores; the chunk's results are dropped.
template <int32_t Op, class Outputs, class States>
void StoreLane(const KernelLane& lane, Outputs out, States state, int32_t ctl5) {
  if (LoadWord(lane, BlockWord::kOpcode) != lane.opcode) return;
  std::atomic<int32_t>* words = &DspMemory.word[lane.block];
  for (int32_t o = 0; o < kOutputCount; ++o)
    if ((OutputsWrittenBy(Op) >> o) & 1) words[BlockWord::kOutput + o].store(out(o), std::memory_order_relaxed);
  for (int32_t k = 0; k < kStepStateWords; ++k) words[BlockWord::kState + k].store(state(k), std::memory_order_relaxed);
  if constexpr (WritesControllerFive(Op)) words[BlockWord::kController + 5].store(ctl5, std::memory_order_relaxed);
}

template <int32_t Op>
constexpr uint32_t RecordedOutputs(bool recordAll) {
  return OutputsWrittenBy(Op) & (recordAll ? 0b11111 : 0b00001);
}

// Up to four blocks frame by frame, each on its own words. Flattened: the
// step, its helpers and the lane loop become one loop body.
template <int32_t Op, int32_t Lanes, bool RecordAll>
[[gnu::flatten]] void RunKernel(const KernelLane* lanes, int32_t, int32_t frames, ChunkSignals& signals) {
  constexpr uint32_t kRecorded = RecordedOutputs<Op>(RecordAll);
  LaneState s[Lanes];
  for (int32_t i = 0; i < Lanes; ++i) LoadLane<Op, kRecorded>(s[i], lanes[i]);
  for (int32_t f = 0; f < frames; ++f) {
    const int32_t noise = signals.noise[f];
#pragma GCC unroll 4
    for (int32_t i = 0; i < Lanes; ++i) {
      RunStep<Op>(LaneView{&s[i], f}, noise, signals.left[f], signals.right[f]);
      RecordFrame<kRecorded>(s[i], f);
    }
  }
  for (int32_t i = 0; i < Lanes; ++i)
    StoreLane<Op>(
        lanes[i], [&](int32_t o) { return s[i].out[o]; }, [&](int32_t k) { return s[i].state[k]; }, s[i].ctl[5]);
}

// A block that reads its own output runs alone, its self-reading inputs
// picked from the outputs its step writes by selects rather than an index,
// so that the outputs stay in registers.
template <int32_t Op>
struct SelfWiredView : LaneView {
  const int32_t* own;
  int32_t in(int32_t k) const {
    int32_t value = LaneView::in(k);
#pragma GCC unroll 5
    for (int32_t o = 0; o < kOutputCount; ++o)
      if ((OutputsWrittenBy(Op) >> o) & 1) value = own[k] == o ? s->out[o] : value;
    return value;
  }
  int32_t curveIn(int32_t k) const { return Curve(in(k)); }
};

template <int32_t Op, bool RecordAll>
[[gnu::flatten]] void RunSelfWiredKernel(const KernelLane* lane, int32_t, int32_t frames, ChunkSignals& signals) {
  constexpr uint32_t kRecorded = RecordedOutputs<Op>(RecordAll);
  LaneState s;
  LoadLane<Op, kRecorded>(s, *lane);
  int32_t own[kInputCount];
  for (int32_t k = 0; k < kInputCount; ++k) own[k] = lane->ownOutput[k];
  for (int32_t f = 0; f < frames; ++f) {
    RunStep<Op>(SelfWiredView<Op>{{&s, f}, own}, signals.noise[f], signals.left[f], signals.right[f]);
    RecordFrame<kRecorded>(s, f);
  }
  StoreLane<Op>(
      *lane, [&](int32_t o) { return s.out[o]; }, [&](int32_t k) { return s.state[k]; }, s.ctl[5]);
}

// The words of up to eight blocks of one kind, lane i holding block i's:
// what the kernel keeps in vector registers. Nothing takes its address but
// the view, so that the compiler may keep it there.
template <class V>
struct VectorState {
  static constexpr int32_t kWidth = sizeof(V) / sizeof(int32_t);
  V ctl[kControllerCount], out[kOutputCount], state[kStepStateWords], rangeShift, bufferNumber;
  uint32_t varying;  // bit k: input k reads a record in some lane
};

// Where the lanes read their inputs and record their outputs: in memory,
// gathered from and scattered to.
template <class V>
struct VectorSources {
  V fixedIn[kInputCount];     // inputs on constant slots, read once
  V fixedCurve[kInputCount];  // and their curves
  const int32_t* in[kInputCount][VectorState<V>::kWidth];
  int32_t* record[kOutputCount][VectorState<V>::kWidth];
  V firstWord;  // each lane's block, as an index into DspMemory (block 0 for idle lanes)
  // The records of a varying input all lie in one array: each lane's as a
  // 32-bit index from the first varying lane's, 0 for the lanes on fixed
  // values, which keep those (a lane mask, all ones where the lane varies).
  const int32_t* recordBase[kInputCount];
  V recordIndex[kInputCount], varyingLanes[kInputCount];
};

// A vector from the words (or samples) in memory at `words`.
template <class V>
V FromLanes(const void* words) {
  V v;
  std::memcpy(&v, words, sizeof v);
  return v;
}

template <class V>
struct VectorView {
  VectorState<V>* s;
  const VectorSources<V>* src;
  int32_t f;

  V ctl(int32_t c) const { return s->ctl[c]; }
  template <class T>
  void setCtl(int32_t c, T v) const {
    s->ctl[c] = fx::Splat<V>(v);
  }
  V in(int32_t k) const {
    if (((s->varying >> k) & 1) == 0) return src->fixedIn[k];
#ifdef __AVX2__
    const auto* frame = reinterpret_cast<const int*>(src->recordBase[k] + f);
    V gathered;
    if constexpr (sizeof(V) == 16) gathered = (V)_mm_i32gather_epi32(frame, (__m128i)src->recordIndex[k], 4);
    else gathered = (V)_mm256_i32gather_epi32(frame, (__m256i)src->recordIndex[k], 4);
    return fx::Select(src->varyingLanes[k], gathered, src->fixedIn[k]);
#else
    int32_t lanes[VectorState<V>::kWidth];
#pragma GCC unroll 8
    for (int32_t i = 0; i < VectorState<V>::kWidth; ++i) lanes[i] = src->in[k][i][f];
    return FromLanes<V>(lanes);
#endif
  }
  V curveIn(int32_t k) const { return ((s->varying >> k) & 1) == 0 ? src->fixedCurve[k] : Curve(in(k)); }
  V out(int32_t o) const { return s->out[o]; }
  template <class T>
  void setOut(int32_t o, T v) const {
    s->out[o] = fx::Splat<V>(v);
  }
  V state(int32_t k) const { return s->state[k]; }
  template <class T>
  void setState(int32_t k, T v) const {
    s->state[k] = fx::Splat<V>(v);
  }
  V word(int32_t offset) const { return offset == BlockWord::kRangeShift ? s->rangeShift : s->bufferNumber; }
  // The sequencer's steps, read live, each lane at its own offset.
  V word(V offset) const {
#ifdef __AVX2__
    // Each lane's block address plus its offset.
    const auto* memory = reinterpret_cast<const int*>(&DspMemory.word[0]);
    if constexpr (sizeof(V) == 16) return (V)_mm_i32gather_epi32(memory, (__m128i)fx::Add(src->firstWord, offset), 4);
    else return (V)_mm256_i32gather_epi32(memory, (__m256i)fx::Add(src->firstWord, offset), 4);
#else
    int32_t lanes[VectorState<V>::kWidth];
#pragma GCC unroll 8
    for (int32_t i = 0; i < VectorState<V>::kWidth; ++i)
      lanes[i] = DspMemory.word[src->firstWord[i] + offset[i]].load(std::memory_order_relaxed);
    return FromLanes<V>(lanes);
#endif
  }
};

// The lanes' words, laid out word by word, and their sources; lanes beyond
// laneCount run on zeros and record into idleRecord.
template <int32_t Op, uint32_t Recorded, class V>
void LoadLanes(VectorState<V>& s, VectorSources<V>& src, const KernelLane* lanes, int32_t laneCount,
               int32_t* idleRecord) {
  constexpr int32_t kWidth = VectorState<V>::kWidth;
  int32_t ctl[kControllerCount][kWidth] = {}, out[kOutputCount][kWidth] = {}, state[kStepStateWords][kWidth] = {};
  int32_t rangeShift[kWidth] = {}, bufferNumber[kWidth] = {}, fixedIn[kInputCount][kWidth] = {}, firstWord[kWidth];
  s.varying = 0;
  for (int32_t i = 0; i < kWidth; ++i) {
    const bool live = i < laneCount;
    firstWord[i] = live ? lanes[i].block : 0;
    for (int32_t k = 0; k < kInputCount; ++k) {
      const InputSource& source = lanes[i].input[k];
      src.in[k][i] = live ? *source.data + source.offset : kIdleInput;
      fixedIn[k][i] = src.in[k][i][0];
      if (live && !source.fixed) s.varying |= 1u << k;
    }
    for (int32_t o = 0; o < kOutputCount; ++o)
      src.record[o][i] = live && ((OutputsWrittenBy(Op) >> o) & 1) ? lanes[i].record[o] : idleRecord;
    if (!live) continue;
    for (int32_t c = 0; c < kControllerCount; ++c) ctl[c][i] = LoadWord(lanes[i], BlockWord::kController + c);
    for (int32_t o = 0; o < kOutputCount; ++o) {
      out[o][i] = LoadWord(lanes[i], BlockWord::kOutput + o);
      if ((Recorded >> o) & 1) src.record[o][i][0] = out[o][i];
    }
    for (int32_t k = 0; k < kStepStateWords; ++k) state[k][i] = LoadWord(lanes[i], BlockWord::kState + k);
    rangeShift[i] = LoadWord(lanes[i], BlockWord::kRangeShift);
    bufferNumber[i] = LoadWord(lanes[i], BlockWord::kBufferNumber);
  }
  for (int32_t c = 0; c < kControllerCount; ++c) s.ctl[c] = FromLanes<V>(ctl[c]);
  for (int32_t o = 0; o < kOutputCount; ++o) s.out[o] = FromLanes<V>(out[o]);
  for (int32_t k = 0; k < kStepStateWords; ++k) s.state[k] = FromLanes<V>(state[k]);
  src.firstWord = FromLanes<V>(firstWord);
  s.rangeShift = FromLanes<V>(rangeShift);
  s.bufferNumber = FromLanes<V>(bufferNumber);
  for (int32_t k = 0; k < kInputCount; ++k) {
    src.fixedIn[k] = FromLanes<V>(fixedIn[k]);
    src.fixedCurve[k] = Curve(src.fixedIn[k]);
    int32_t index[kWidth] = {}, varyingLane[kWidth] = {};
    src.recordBase[k] = kIdleInput;
    for (int32_t i = 0; i < laneCount; ++i) {
      if (lanes[i].input[k].fixed) continue;
      if (src.recordBase[k] == kIdleInput) src.recordBase[k] = src.in[k][i];
      const auto bytes = reinterpret_cast<uintptr_t>(src.in[k][i]) - reinterpret_cast<uintptr_t>(src.recordBase[k]);
      index[i] = static_cast<int32_t>(static_cast<intptr_t>(bytes) / static_cast<intptr_t>(sizeof(int32_t)));
      varyingLane[i] = -1;
    }
    src.recordIndex[k] = FromLanes<V>(index);
    src.varyingLanes[k] = FromLanes<V>(varyingLane);
  }
}

template <int32_t Op, class V>
void StoreLanes(const VectorState<V>& s, const KernelLane* lanes, int32_t laneCount) {
  constexpr int32_t kWidth = VectorState<V>::kWidth;
  // Copied out word by word: taking the state's own address would keep it
  // in memory through the whole chunk.
  V outs[kOutputCount], states[kStepStateWords];
  for (int32_t o = 0; o < kOutputCount; ++o) outs[o] = s.out[o];
  for (int32_t k = 0; k < kStepStateWords; ++k) states[k] = s.state[k];
  const V ctl5s = s.ctl[5];
  int32_t out[kOutputCount][kWidth], state[kStepStateWords][kWidth], ctl5[kWidth];
  std::memcpy(out, outs, sizeof out);
  std::memcpy(state, states, sizeof state);
  std::memcpy(ctl5, &ctl5s, sizeof ctl5);
  for (int32_t i = 0; i < laneCount; ++i)
    StoreLane<Op>(
        lanes[i], [&](int32_t o) { return out[o][i]; }, [&](int32_t k) { return state[k][i]; }, ctl5[i]);
}

// Up to eight blocks as the lanes of one vector, frame by frame.
template <int32_t Op, class V, bool RecordAll>
[[gnu::flatten]] void RunVectorKernel(const KernelLane* lanes, int32_t laneCount, int32_t frames,
                                      ChunkSignals& signals) {
  constexpr uint32_t kRecorded = RecordedOutputs<Op>(RecordAll);
  constexpr int32_t kWidth = VectorState<V>::kWidth;
  int32_t idleRecord[kRecordLength];
  VectorState<V> s;
  VectorSources<V> src;
  LoadLanes<Op, kRecorded>(s, src, lanes, laneCount, idleRecord);
  for (int32_t f = 0; f < frames; ++f) {
    RunStep<Op>(VectorView<V>{&s, &src, f}, signals.noise[f], signals.left[f], signals.right[f]);
    for (int32_t o = 0; o < kOutputCount; ++o)
      if ((kRecorded >> o) & 1)
#pragma GCC unroll 8
        for (int32_t i = 0; i < kWidth; ++i) src.record[o][i][1 + f] = s.out[o][i];
  }
  StoreLanes<Op>(s, lanes, laneCount);
}

#include "dsp/chunk/DelayKernel.h"
#include "dsp/chunk/OscillatorKernel.h"

template <int32_t Op>
struct Kernels {
  static constexpr KernelsOfKind MakeKernels() {
    KernelsOfKind k{{{RunKernel<Op, 1, false>, RunKernel<Op, 2, false>, RunKernel<Op, 4, false>},
                     {RunKernel<Op, 1, true>, RunKernel<Op, 2, true>, RunKernel<Op, 4, true>}},
                    {},
                    {RunSelfWiredKernel<Op, false>, RunSelfWiredKernel<Op, true>}};
    if constexpr (IsOscillator(Op) && Op != Opcode::kOscillatorFirst + static_cast<int32_t>(Waveform::Noise)) {
      k.scalar[0][0] = RunOscillatorKernel<Op, false>;
      k.scalar[1][0] = RunOscillatorKernel<Op, true>;
    }
    if constexpr (Op == Opcode::kDLY) {
      k.scalar[0][0] = RunDelayKernel<false>;
      k.scalar[1][0] = RunDelayKernel<true>;
    }
    if constexpr (RunsAcrossBlocks(Op)) {
      k.vector[0][0] = RunVectorKernel<Op, Lanes4, false>;
      k.vector[0][1] = RunVectorKernel<Op, Lanes8, false>;
      k.vector[1][0] = RunVectorKernel<Op, Lanes4, true>;
      k.vector[1][1] = RunVectorKernel<Op, Lanes8, true>;
    }
    return k;
  }
  static constexpr KernelsOfKind value = MakeKernels();
};

constexpr KernelTable MakeKernelTable() {
  KernelTable table{};
  FillStepTable<KernelsOfKind, Kernels>(table.kind, std::make_integer_sequence<int32_t, kOpcodeLimit>{});
  return table;
}

}  // namespace
