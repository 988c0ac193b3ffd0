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

#include "dsp/EngineReset.h"
#include "dsp/RenderBuffer.h"
#include "midi/MidiFile.h"
#include "midi/MidiRouter.h"
#include "patch/PatchArea.h"
#include "support/TableFile.h"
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

// The mono synth plays a note of a MIDI file in tune: its fundamental, found
// by a Goertzel scan of 1.5 s of the left channel.
TEST(ExamplesTest, MonoSynthPlaysInTune) {
  for (const TableRow& row : ReadTable(VARNOTEK_TUNING)) {
    SCOPED_TRACE(row.Text("name"));
    const auto note = static_cast<uint8_t>(row.Int("note"));
    // Format 0, 96 ticks a quarter: the note from tick 0, released two seconds on.
    const uint8_t file[] = {'M', 'T', 'h', 'd', 0,  0, 0,    6,    0,   0,    0, 1,    0, 96, 'M',  'T',  'r',
                            'k', 0,   0,   0,   12, 0, 0x90, note, 100, 0x83, 0, note, 0, 0,  0xFF, 0x2F, 0};
    MidiSong song;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(file, sizeof file, "note.mid", song, error)) << error;
    ResetEngineToProgramStart();
    PatchArea area;
    std::snprintf(area.filePath, sizeof area.filePath, "%s", VARNOTEK_EXAMPLES_DIR "/06-midi-mono-synth.pch");
    area.LoadPatch(nullptr);
    ASSERT_EQ(area.lastLoadResult, LoadResult::Loaded);
    MidiRouter router;
    for (const TimedMidiMessage& timed : song.messages)
      if (timed.frame == 0) router.Apply(timed.message);
    std::vector<int16_t> samples(2 * 72000);
    RenderFrames(samples.data(), 72000);
    // Hann-windowed, after the attack.
    std::vector<double> left;
    constexpr int32_t kSkip = 5850, kLength = 66150;
    for (int32_t i = 0; i < kLength; ++i)
      left.push_back(samples[2 * (kSkip + i)] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kLength - 1))));
    const auto power = [&](double hz) {
      const double c = 2 * std::cos(2 * std::numbers::pi * hz / kSampleRate);
      double s1 = 0, s2 = 0;
      for (const double x : left) {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      return s1 * s1 + s2 * s2 - c * s1 * s2;
    };
    const double expected = std::stod(row.Text("hz"));
    // A semitone either side, by hundredths of a hertz around the best tenth.
    double best = expected, bestPower = 0;
    for (double hz = expected * 0.944; hz < expected * 1.06; hz += 0.1)
      if (const double p = power(hz); p > bestPower) bestPower = p, best = hz;
    for (double hz = best - 0.1, centre = best; hz < centre + 0.1; hz += 0.01)
      if (const double p = power(hz); p > bestPower) bestPower = p, best = hz;
    EXPECT_NEAR(best, expected, 0.5) << "note " << int{note};
  }
}

}  // namespace
