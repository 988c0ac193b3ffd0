// The chunked render loop: one walk of the render graph per chunk of up to
// kChunkFrames frames, the plan's units run in order over the whole chunk;
// frame by frame (FrameByFrame.cpp) where the plan refuses the program.
//
// Why chunks: on the full 104-block patch this path costs 8.0 instructions
// per block-frame, the frame-by-frame reference 50.6 (callgrind's inclusive
// count of RenderBuffer in the FullPatch and FullPatchFrameByFrame
// benchmarks, over its calls x 4096 frames x 104 blocks). With feedback
// loops through 40 of its blocks (FullPatchFeedback) 27.2 against 50.6: a
// cyclic block costs about as much as frame by frame, plus its replays and
// captures.
#include "dsp/FixedPoint.h"
#include "dsp/RenderPaths.h"
#include "dsp/RenderState.h"
#include "dsp/RenderWalk.h"
#include "dsp/chunk/ChunkPlan.h"

namespace {

ChunkSignals signals;

// Constant inputs read their word once per chunk: an edit is heard from the
// next chunk on, as a rewire is.
void RefreshConstants() {
  for (int32_t c = 0; c < chunkPlan.constantCount; ++c) {
    ConstantSlot& slot = chunkPlan.constant[c];
    const int32_t value = DspMemory.Load(slot.word);
    if (value == 0) {
      slot.data = kZeroFrames;
    } else if (slot.data == kZeroFrames || slot.value != value) {
      for (int32_t& frame : slot.buffer) frame = value;
      slot.value = value;
      slot.data = slot.buffer;
    }
  }
}

// Whether an outside output holds one value over the whole chunk (a settled
// envelope, a constant source): then it is stored once, not in every frame.
bool HeldOverChunk(const int32_t* record, int32_t frames) {
  if (record[frames] != record[0]) return false;
  int32_t differ = 0;
  for (int32_t f = 1; f < frames; ++f) differ |= record[f] ^ record[0];
  return differ == 0;
}

// The steps of the cyclic unit running now, with the replays left after
// those of held outputs.
CycleStep chunkSteps[kDspBlockCount];
Replay chunkReplays[kDspBlockCount * kInputCount];

void RunCycle(const PlanUnit& unit, int32_t frames) {
  const ChunkPlan& p = chunkPlan;
  const WordRecord* const captures = p.capture + unit.firstCapture;
  const WordRecord* const capturesEnd = captures + unit.captureCount;
  for (const WordRecord* c = captures; c != capturesEnd; ++c) c->record[0] = DspMemory.Load(c->word);
  const Replay* const replays = p.replay + unit.firstReplay;
  const Replay* r = replays;
  Replay* kept = chunkReplays;
  for (int32_t n = 0; n < unit.count; ++n) {
    const CycleStep& step = p.cycleStep[unit.first + n];
    for (; r != step.replayEnd; ++r) {
      if (HeldOverChunk(r->record, frames)) r->word->store(r->record[0], std::memory_order_relaxed);
      else *kept++ = *r;
    }
    chunkSteps[n] = {step.step, step.block, kept};
  }
  const Replay* const replaysEnd = r;
  const CycleStep* const stepsEnd = chunkSteps + unit.count;

  for (int32_t f = 0; f < frames; ++f) {
    const int32_t noise = signals.noise[f];
    const Replay* k = chunkReplays;
    for (const CycleStep* s = chunkSteps; s != stepsEnd; ++s) {
      for (; k != s->replayEnd; ++k) k->word->store(k->frames[f], std::memory_order_relaxed);
      s->step(BlockView{s->block}, noise, signals.left[f], signals.right[f]);
    }
    for (const WordRecord* c = captures; c != capturesEnd; ++c) c->record[1 + f] = DspMemory.Load(c->word);
  }
  // The outside words end as the frame-by-frame loop leaves them.
  for (r = replays; r != replaysEnd; ++r) r->word->store(r->record[frames], std::memory_order_relaxed);
}

void RunUnits(int32_t frames) {
  const ChunkPlan& p = chunkPlan;
  for (int32_t u = 0; u < p.unitCount; ++u) {
    const PlanUnit& unit = p.unit[u];
    if (unit.cyclic) {
      RunCycle(unit, frames);
    } else {
      unit.kernel(p.lane + unit.first, unit.count, frames, signals);
    }
  }
}

}  // namespace

void RenderChunk(int16_t* buffer, int32_t frames) {
  const uint32_t version = BeginFrameWalk();
  if (!renderProgram.built || version != renderProgram.version) RebuildProgram(version);
  if (!chunkPlan.built || chunkPlan.programSerial != renderProgram.serial || chunkPlan.isa != CurrentKernelIsa() ||
      !PlanMatchesInputs())
    BuildChunkPlan();
  if (!chunkPlan.chunked) {
    EndFrameWalk(version);
    RenderFrameByFrame(buffer, frames);
    return;
  }

  NoiseGenerator noise = noiseGenerator;
  for (int32_t f = 0; f < frames; ++f) {
    signals.noise[f] = noise.Advance();
    signals.left[f] = 0;
    signals.right[f] = 0;
  }
  noiseGenerator = noise;
  RefreshConstants();
  RunUnits(frames);
  EndFrameWalk(version);

  // No clipping: a sum beyond 16 bits after the shift wraps around.
  for (int32_t f = 0; f < frames; ++f) {
    buffer[2 * f] = fx::Int16(fx::Sar(signals.left[f], 13));
    buffer[2 * f + 1] = fx::Int16(fx::Sar(signals.right[f], 13));
  }
  leftSum = signals.left[frames - 1];
  rightSum = signals.right[frames - 1];
}
