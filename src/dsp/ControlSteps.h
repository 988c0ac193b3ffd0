// Control-signal shapers: the envelope ENV, sample-and-hold S/H, portamento
// GLI and the two-way switch SWI.
#pragma once

#include "dsp/BlockView.h"
#include "dsp/FixedPoint.h"
#include "dsp/StepKinds.h"
#include "dsp/Tables.h"

namespace control_steps {

// ENV words: the level runs 0..16384000 (32000 x 512).
constexpr int32_t kEnvAttackFlag = 1;  // out(1)
constexpr int32_t kEnvLevel = 2;       // out(2)
constexpr int32_t kEnvLatch = 3;       // out(3)
constexpr int32_t kEnvPeak = 16384000;
constexpr int32_t kAttackRate = 0, kDecay1Rate = 1, kBreakPoint = 2, kDecay2Rate = 3, kGate = 4;

constexpr int32_t kSampleHoldLatch = 1;   // out(1)
constexpr int32_t kGlideAccumulator = 0;  // state(0): the output with 16 fraction bits

// Both phases are worked out and the envelope's own flag picks one, so that
// blocks in different phases run side by side. The words are written in the
// order the inputs are read, so that an envelope wired to its own outputs
// hears what it has written this frame.
template <class View>
void RenderENV(View b) {
  auto latch = b.out(kEnvLatch);
  const auto triggered = GateRises(b.in(kGate), latch);
  b.setOut(kEnvLatch, latch);
  b.setOut(kEnvAttackFlag, fx::Select(triggered, kGateOn, b.out(kEnvAttackFlag)));
  b.setOut(kEnvLevel, fx::Select(triggered, 0, b.out(kEnvLevel)));
  const auto level = b.out(kEnvLevel);

  const auto rising = fx::Add(level, b.curveIn(kAttackRate));
  const auto peaked = rising >= kEnvPeak;
  const auto aboveBreakPoint = fx::Shl(b.in(kBreakPoint), 9) < level;
  // Both rates are looked up before the level picks one: the lookups stay off
  // the chain from one frame's level to the next.
  const auto rate = fx::Select(aboveBreakPoint, b.curveIn(kDecay1Rate), b.curveIn(kDecay2Rate));
  const auto falling = fx::Max(fx::Sub(level, rate), 0);

  const auto attacking = b.out(kEnvAttackFlag) != 0;
  b.setOut(kEnvAttackFlag, fx::Select(attacking & peaked, 0, b.out(kEnvAttackFlag)));
  const auto next = fx::Select(attacking, fx::Select(peaked, kEnvPeak, rising), falling);
  b.setOut(kEnvLevel, next);
  b.setOut(0, fx::Sar(fx::Mul(fx::Sar(next, 9), b.ctl(0)), 15));
}

template <class View>
void RenderSampleHold(View b) {
  int32_t latch = b.out(kSampleHoldLatch);
  const bool triggered = GateRises(b.in(4), latch);
  b.setOut(kSampleHoldLatch, latch);
  if (triggered) b.setOut(0, b.in(0));
}

// Moves toward the input by (difference x rate) / 2^22 per frame.
template <class View>
void RenderGLI(View b) {
  const auto rate = b.curveIn(1);
  const auto step = fx::Sar(fx::Mul(fx::Sub(b.in(0), b.out(0)), rate), 6);
  const auto accumulator = fx::Add(b.state(kGlideAccumulator), step);
  b.setState(kGlideAccumulator, accumulator);
  b.setOut(0, fx::Sar(accumulator, 16));
}

template <class View>
void RenderSWI(View b) {
  b.setOut(0, b.in(2) > 0 ? b.in(1) : b.in(0));
}

}  // namespace control_steps

using control_steps::RenderENV;
using control_steps::RenderGLI;
using control_steps::RenderSampleHold;
using control_steps::RenderSWI;
