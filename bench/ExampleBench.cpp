// The example patches as shipped, on the chunked path and on the
// frame-by-frame reference, so that one run gives each one's ratio. The MIDI
// examples play no notes here; `varnotek-render --midi` measures them with
// their song.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "dsp/RenderBuffer.h"
#include "patch/PatchArea.h"
#include "tools/OfflineRender.h"

namespace {

void ExamplePatch(benchmark::State& state, const std::string& path, RenderPath renderPath) {
  PatchArea area;
  std::string error;
  if (!LoadPatchForRendering(area, path, error)) return state.SkipWithError(error.c_str());
  SetRenderPath(renderPath);
  std::vector<int16_t> buffer(2 * kFramesPerBuffer);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    RenderBuffer(buffer.data());
    benchmark::DoNotOptimize(buffer.data());
  }
  ReportRenderRates(state, 1, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  SetRenderPath(RenderPath::Chunked);
}

const bool kRegistered = [] {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(VARNOTEK_EXAMPLES_DIR))
    if (entry.path().extension() == ".pch") examples.push_back(entry.path());
  std::sort(examples.begin(), examples.end());
  for (const auto& example : examples) {
    const std::string name = "Example/" + example.stem().string();
    benchmark::RegisterBenchmark(name.c_str(), ExamplePatch, example.string(), RenderPath::Chunked)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/Reference").c_str(), ExamplePatch, example.string(),
                                 RenderPath::FrameByFrame)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
