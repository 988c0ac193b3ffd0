// Every patch in examples/, played by song.mid (which only the ones with MID
// modules hear), sounds: not silent, and never beyond 16 bits at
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
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dsp/EngineReset.h"
#include "dsp/RenderBuffer.h"
#include "midi/MidiFile.h"
#include "midi/MidiRouter.h"
#include "patch/PatchArea.h"
#include "support/TestFiles.h"

namespace {

TEST(ExamplesTest, EachSoundsWithoutWrappingAsRecorded) {
  std::set<std::filesystem::path> paths;  // in name order, for the hash list
  for (const auto& entry : std::filesystem::directory_iterator(VARNOTEK_EXAMPLES_DIR))
    if (entry.path().extension() == ".pch") paths.insert(entry.path());
  std::ostringstream hashes;
  MidiSong song;
  std::string error;
  ASSERT_TRUE(ReadMidiFile(VARNOTEK_EXAMPLES_DIR "/song.mid", song, error)) << error;
  MidiRouter router;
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
    router.Reset();
    size_t next = 0;
    for (int32_t frame = 0; frame < 10 * kSampleRate; ++frame) {
      for (; next < song.messages.size() && song.messages[next].frame <= frame; ++next)
        router.Apply(song.messages[next].message);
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

// The mono synth plays note 69 of a MIDI file as A4, 440.085 Hz on this
// engine, within half a hertz: the peak of a Goertzel scan over 1.5 s of the
// left channel, Hann-windowed, after the attack.
TEST(ExamplesTest, MonoSynthPlaysA4InTune) {
  // Format 0, 96 ticks a quarter: note 69 from tick 0, released two seconds on.
  const std::string file("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x0C\0\x90\x45\x64\x83\0\x45\0\0\xFF\x2F\0", 34);
  MidiSong song;
  std::string error;
  ASSERT_TRUE(ParseMidiFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "a4.mid", song, error));
  ResetEngineToProgramStart();
  PatchArea area;
  std::snprintf(area.filePath, sizeof area.filePath, "%s", VARNOTEK_EXAMPLES_DIR "/06-midi-mono-synth.pch");
  area.LoadPatch(nullptr);
  ASSERT_EQ(area.lastLoadResult, LoadResult::Loaded);
  MidiRouter router;
  router.Apply(song.messages.at(0).message);
  std::vector<int16_t> samples(2 * 72000);
  RenderFrames(samples.data(), 72000);
  constexpr int32_t kSkip = 5850, kLength = 66150;
  std::vector<double> left;
  for (int32_t i = 0; i < kLength; ++i)
    left.push_back(samples[2 * (kSkip + i)] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kLength - 1))));
  double best = 0, bestPower = 0;
  for (double hz = 430; hz < 450; hz += 0.02) {
    const double c = 2 * std::cos(2 * std::numbers::pi * hz / kSampleRate);
    double s1 = 0, s2 = 0;
    for (const double x : left) s2 = std::exchange(s1, x + c * s1 - s2);
    if (const double power = s1 * s1 + s2 * s2 - c * s1 * s2; power > bestPower) bestPower = power, best = hz;
  }
  EXPECT_NEAR(best, 440.085, 0.5);
}

}  // namespace
