// Every patch in examples/ sounds: not silent, and never beyond 16 bits at
// the output (where the sum would wrap around instead of clipping), and
// exactly as recorded in example-hashes.txt (VARNOTEK_REGENERATE=1 writes it
// anew after an intended change; the Windows builds are held to the same
// samples by the cross-platform render check). That they load without a
// message, text and sound intact, the file suite checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "dsp/EngineReset.h"
#include "dsp/RenderBuffer.h"
#include "patch/PatchArea.h"
#include "support/TestFiles.h"

namespace {

TEST(ExamplesTest, EachSoundsWithoutWrappingAsRecorded) {
  std::set<std::filesystem::path> paths;  // in name order, for the hash list
  for (const auto& entry : std::filesystem::directory_iterator(VARNOTEK_EXAMPLES_DIR))
    if (entry.path().extension() == ".pch") paths.insert(entry.path());
  std::ostringstream hashes;
  for (const std::filesystem::path& path : paths) {
    SCOPED_TRACE(path.string());
    uint64_t hash = 14695981039346656037u;
    ResetEngineToProgramStart();
    PatchArea area;
    std::snprintf(area.filePath, sizeof area.filePath, "%s", path.string().c_str());
    area.LoadPatch(nullptr);
    ASSERT_EQ(area.lastLoadResult, LoadResult::Loaded);
    // Ten seconds, frame by frame, so that each frame's sums can be seen
    // before the output stage cuts them to 16 bits.
    int32_t peak = 0, firstWrap = -1;
    double energy = 0;
    for (int32_t frame = 0; frame < 10 * kSampleRate; ++frame) {
      int16_t samples[2];
      RenderFrames(samples, 1);
      const int32_t sums[2] = {leftSum >> 13, rightSum >> 13};
      for (int ch = 0; ch < 2; ++ch) {
        if ((sums[ch] < INT16_MIN || sums[ch] > INT16_MAX) && firstWrap < 0) firstWrap = frame;
        peak = std::max(peak, std::abs(sums[ch]));
        energy += static_cast<double>(samples[ch]) * samples[ch];
        // FNV-1a over the samples' bytes, low byte first.
        for (const int bit : {0, 8})
          hash = (hash ^ ((static_cast<uint16_t>(samples[ch]) >> bit) & 0xFF)) * 1099511628211u;
      }
    }
    hashes << path.filename().string() << ' ' << hash << '\n';
    EXPECT_EQ(firstWrap, -1);
    // Not silent: at least about -40 dB of full scale on average, and a real
    // peak; and a little headroom below full scale.
    EXPECT_GT(std::sqrt(energy / (2.0 * 10 * kSampleRate)), 330.0);
    EXPECT_TRUE(peak > 8000 && peak < 32000) << "peak " << peak;
  }
  EXPECT_GE(paths.size(), 6u);
  const std::string recorded = VARNOTEK_EXAMPLE_HASHES;
  if (std::getenv("VARNOTEK_REGENERATE") != nullptr) std::ofstream(recorded, std::ios::binary) << hashes.str();
  EXPECT_EQ(ReadWholeFile(recorded), hashes.str()) << "VARNOTEK_REGENERATE=1 writes " << recorded;
}

}  // namespace
