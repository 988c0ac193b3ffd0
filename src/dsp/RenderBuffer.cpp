// The render loop's entry: which path renders, in chunks or frame by frame.
#include "dsp/RenderBuffer.h"

#include <algorithm>
#include <atomic>

#include "dsp/RenderPaths.h"
#include "dsp/RenderProgram.h"
#include "dsp/RenderWalk.h"
#include "dsp/chunk/ChunkKernels.h"

namespace {

// Relaxed suffices: the path is a lone value that guards no other data, and RenderFrames reads it
// once per call.
std::atomic<RenderPath> renderPath{RenderPath::Chunked};

}  // namespace

void SetRenderPath(RenderPath path) { renderPath.store(path, std::memory_order_relaxed); }
RenderPath CurrentRenderPath() { return renderPath.load(std::memory_order_relaxed); }

void RenderBlock(int32_t block, int32_t opcode, int32_t noiseValue) {
  // An opcode without a step, where StepFor gives nullptr, is skipped without a word.
  if (const StepFunction step = StepFor(opcode)) step(BlockView{block}, noiseValue, leftSum, rightSum);
}

void RenderFrames(int16_t* buffer, int32_t frameCount) {
  // Both paths run between the same begin and end of a pass.
  BeginRenderPass();
  if (CurrentRenderPath() == RenderPath::FrameByFrame) {
    RenderFrameByFrame(buffer, frameCount);
  } else {
    // Each chunk starts 2 * done samples in, since frames are interleaved stereo pairs. The last
    // chunk takes only what remains: 100 frames in chunks of 64 give 64, then 36.
    for (int32_t done = 0; done < frameCount; done += kChunkFrames)
      RenderChunk(buffer + 2 * done, std::min(kChunkFrames, frameCount - done));
  }
  EndRenderPass();
}

void RenderBuffer(int16_t* buffer) { RenderFrames(buffer, kFramesPerBuffer); }
