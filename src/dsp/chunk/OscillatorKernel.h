// A lone OSC over a chunk. Its one recursion is the phase, a running sum:
// a first pass runs the sum, frame by frame, into the chunk's phase words; a
// second works out the outputs of eight frames at once, each from its phase
// word and the one before, with the step's own waveform code. The noise
// waveform holds its level from one frame to the next, so it keeps the step
// body; so do oscillators that run side by side as lanes.
// Included by ChunkKernelBodies.h, inside its unnamed namespace.
#pragma once

// Frames [f, f + width) of the lane's inputs, for the waveform code.
template <class V>
struct FramesView {
  const LaneState* s;
  int32_t f;

  V in(int32_t k) const {
    if constexpr (std::is_same_v<V, int32_t>) return s->in[k][f];
    else return FromLanes<V>(s->in[k] + f);
  }
  V out(int32_t o) const { return fx::Splat<V>(s->out[o]); }
};
template <>
inline int32_t FramesView<int32_t>::out(int32_t o) const {
  return s->out[o];
}

template <uint32_t Recorded, class V>
void RecordFrames(LaneState& s, int32_t f, V out, V syncOut) {
  constexpr int32_t kWidth = sizeof(V) / sizeof(int32_t);
  int32_t outs[kWidth], syncs[kWidth];
  std::memcpy(outs, &out, sizeof outs);
  std::memcpy(syncs, &syncOut, sizeof syncs);
  if constexpr ((Recorded & 1) != 0) std::memcpy(s.record[0] + 1 + f, outs, sizeof outs);
  if constexpr (((Recorded >> oscillator_step::kSyncOut) & 1) != 0)
    std::memcpy(s.record[oscillator_step::kSyncOut] + 1 + f, syncs, sizeof syncs);
  s.out[0] = outs[kWidth - 1];
  s.out[oscillator_step::kSyncOut] = syncs[kWidth - 1];
}

template <int32_t Op, uint32_t Recorded, class V>
void RunOscillatorFrames(LaneState& s, const int32_t* phaseWords, int32_t f) {
  using namespace oscillator_step;
  V p, before;
  if constexpr (std::is_same_v<V, int32_t>) {
    p = phaseWords[f + 1];
    before = phaseWords[f];
  } else {
    p = FromLanes<V>(phaseWords + f + 1);
    before = FromLanes<V>(phaseWords + f);
  }
  const V syncOut = fx::Select(before > p, kGateOn, 0);
  const V out = WaveformOutput(FramesView<V>{&s, f}, static_cast<Waveform>(Op - Opcode::kOscillatorFirst), p, 0);
  RecordFrames<Recorded>(s, f, out, syncOut);
}

template <int32_t Op, bool RecordAll>
[[gnu::flatten]] void RunOscillatorKernel(const KernelLane* lanes, int32_t, int32_t frames, ChunkSignals&) {
  using namespace oscillator_step;
  constexpr uint32_t kRecorded = RecordedOutputs<Op>(RecordAll);
  LaneState s;
  LoadLane<Op, kRecorded>(s, lanes[0]);
  // phaseWords[1 + f]: the phase word of frame f; [0] the one before the chunk.
  int32_t phaseWords[kRecordLength];
  phaseWords[0] = s.state[kLastPhaseWord];
  int32_t phase = s.state[kPhase];
  const int32_t shift = s.rangeShift & 31;
  for (int32_t f = 0; f < frames; ++f) {
    const int32_t pitch = fx::Add(fx::Add(s.ctl[0], s.in[kFm1][f]), s.in[kFm2][f]);
    phase = fx::Select(s.in[kSyncIn][f] > 0, 0, fx::Add(phase, Curve(pitch)));
    phaseWords[1 + f] = fx::Int16(fx::Sar(phase, shift));
  }
  s.state[kPhase] = phase;
  s.state[kLastPhaseWord] = phaseWords[frames];
  int32_t f = 0;
  for (; f + 8 <= frames; f += 8) RunOscillatorFrames<Op, kRecorded, Lanes8>(s, phaseWords, f);
  for (; f < frames; ++f) RunOscillatorFrames<Op, kRecorded, int32_t>(s, phaseWords, f);
  StoreLane<Op>(
      lanes[0], [&](int32_t o) { return s.out[o]; }, [&](int32_t k) { return s.state[k]; }, 0);
}
