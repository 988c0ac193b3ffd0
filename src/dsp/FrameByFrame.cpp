// The reference render loop: every block of the program once per frame, in
// program order, each step on the live words of DspMemory. The chunked path
// must give exactly its samples and leave exactly its words.
#include "dsp/FixedPoint.h"
#include "dsp/RenderPaths.h"
#include "dsp/RenderProgram.h"
#include "dsp/RenderState.h"
#include "dsp/RenderWalk.h"

namespace {

void RunProgram(int32_t noiseValue) {
  // The end is taken once: the steps cannot change the program.
  const ProgramEntry* const end = renderProgram.entry + renderProgram.length;
  for (const ProgramEntry* entry = renderProgram.entry; entry != end; ++entry)
    entry->step(BlockView{entry->block}, noiseValue, leftSum, rightSum);
}

}  // namespace

void RenderFrameByFrame(int16_t* buffer, int32_t frameCount) {
  for (int32_t frame = 0; frame < frameCount; ++frame) {
    leftSum = 0;
    rightSum = 0;
    const int32_t noiseValue = noiseGenerator.Advance();
    const uint32_t version = BeginFrameWalk();
    if (!renderProgram.built || version != renderProgram.version) RebuildProgram(version);
    RunProgram(noiseValue);
    EndFrameWalk(version);
    // No clipping: a sum beyond 16 bits after the shift wraps around.
    buffer[2 * frame] = fx::Int16(fx::Sar(leftSum, 13));
    buffer[2 * frame + 1] = fx::Int16(fx::Sar(rightSum, 13));
  }
}
