// DLY over a chunk, frames side by side. Its step is a serial recursion only
// through the position, which runs up by one a frame and back to 0 after the
// line's length: when the line is at least a chunk long, no frame of a chunk
// reads a sample that another frame of it writes, and the frames are
// independent. This needs a body of its own, a loop over runs of
// consecutive samples, which the compiler turns into vector code; the step
// body (DelaySteps.h) still serves every shorter line and the other paths.
// Included by ChunkKernelBodies.h, inside its unnamed namespace.
#pragma once

typedef int16_t Samples8 __attribute__((vector_size(16)));

// Frame i of a run: the step's arithmetic on words or on eight frames at once.
template <class V>
V DelayFrame(V& stored, V audio, V feedback, V directLevel) {
  const V direct = fx::Sar(fx::Mul(audio, Curve(directLevel)), 15);
  const V out = fx::Int16(fx::Add(direct, stored));
  const V inputWeight = fx::Sub(32767, Curve(feedback));
  stored = fx::Int16(fx::Sar(fx::Add(fx::Mul(stored, feedback), fx::Mul(audio, inputWeight)), 15));
  return out;
}

// Frames [first, first + count) on the samples line[0 .. count).
template <uint32_t Recorded>
void RunDelayFrames(LaneState& s, int16_t* line, int32_t first, int32_t count) {
  using namespace delay_steps;
  const int32_t* audio = s.in[kAudio] + first;
  const int32_t* feedback = s.in[kFeedbackOrModulation] + first;
  const int32_t* directLevel = s.in[kDirectLevel] + first;
  int32_t* record = s.record[0] + 1 + first;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Lanes8 stored = __builtin_convertvector(FromLanes<Samples8>(line + i), Lanes8);
    const Lanes8 out = DelayFrame(stored, FromLanes<Lanes8>(audio + i), FromLanes<Lanes8>(feedback + i),
                                  FromLanes<Lanes8>(directLevel + i));
    const Samples8 written = __builtin_convertvector(stored, Samples8);
    std::memcpy(line + i, &written, sizeof written);
    if constexpr ((Recorded & 1) != 0) std::memcpy(record + i, &out, sizeof out);
    s.out[0] = out[7];
  }
  for (; i < count; ++i) {
    int32_t stored = line[i];
    s.out[0] = DelayFrame(stored, audio[i], feedback[i], directLevel[i]);
    line[i] = fx::Int16(stored);
    if constexpr ((Recorded & 1) != 0) record[i] = s.out[0];
  }
}

template <bool RecordAll>
[[gnu::flatten]] void RunDelayKernel(const KernelLane* lanes, int32_t laneCount, int32_t frames,
                                     ChunkSignals& signals) {
  constexpr uint32_t kRecorded = RecordedOutputs<Opcode::kDLY>(RecordAll);
  LaneState s;
  LoadLane<Opcode::kDLY, kRecorded>(s, lanes[0]);
  const LaneView view{&s, 0};
  const int32_t length = delay_steps::LineLength(view);
  if (length < frames - 1 || length <= 0) {
    RunKernel<Opcode::kDLY, 1, RecordAll>(lanes, laneCount, frames, signals);
    return;
  }
  int16_t* buffer = delay_steps::BufferOf(view);
  int32_t position = delay_steps::DelayPosition(view);
  for (int32_t f = 0; f < frames;) {
    // Up to the line's end, or one frame where a former position lies beyond it.
    const int32_t run = std::min(frames - f, position <= length ? length - position + 1 : 1);
    RunDelayFrames<kRecorded>(s, buffer + position, f, run);
    f += run;
    const int32_t last = position + run - 1;
    position = last < length ? last + 1 : 0;
  }
  s.state[delay_steps::kPosition] = position;
  StoreLane<Opcode::kDLY>(
      lanes[0], [&](int32_t o) { return s.out[o]; }, [&](int32_t k) { return s.state[k]; }, 0);
}
