// varnotek-render: its command line, its progress bar, and the program
// itself run as a user would, on the example patches and on broken ones.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sndfile.hh>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "patch/PatchArea.h"
#include "support/TableFile.h"
#include "tools/OfflineRender.h"
#include "tools/RenderOptions.h"

namespace {

using enum RenderCommand;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

TEST(RenderArgumentsTest, AcceptsWhatItShouldAndRefusesTheRestWithAReason) {
  for (const TableRow& row : ReadTable(VARNOTEK_RENDER_ARGUMENTS)) {
    SCOPED_TRACE(row.Text("name"));
    const std::vector<std::string> words = Words(row.Text("arguments"));
    const ParsedArguments parsed = ParseRenderArguments(words);
    EXPECT_EQ(parsed.ok, row.Has("command")) << parsed.error;
    EXPECT_EQ(parsed.error.empty(), parsed.ok);
    if (!parsed.ok) continue;
    const std::string command = row.Text("command");
    EXPECT_EQ(parsed.options.command, command == "play"      ? Play
                                      : command == "help"    ? Help
                                      : command == "version" ? Version
                                                             : Render);
    if (command == "help" || command == "version") continue;
    EXPECT_EQ(
        std::tie(parsed.options.frames, parsed.options.quiet, parsed.options.patchPath, parsed.options.outputPath),
        std::make_tuple(row.Int("frames"), row.Has("quiet"), "p.pch", command == "play" ? "" : words.back()));
    EXPECT_EQ(parsed.options.midiPath, row.Has("midi") ? row.Text("midi") : "");
    EXPECT_EQ(parsed.options.reference, row.Int("reference", 0) == 1);
  }
}

// A folder of its own for a run of the program. In a command, %F is the
// folder, %D the demo patch, %R the program and %E slashes that make
// %F%Ep.pch one byte too long for the path field. ALSA reads the folder's asound.conf, and any JACK server is kept out
// of the way.
struct Folder : TemporaryFolder {
  int Shell(std::string command) const {
    for (size_t at; (at = command.find("%F")) != std::string::npos;) command.replace(at, 2, "'" + path + "'");
    for (size_t at; (at = command.find("%D")) != std::string::npos;) command.replace(at, 2, "'" VARNOTEK_DEMO "'");
    // %E: slashes that make %F%Ep.pch one byte too long for the field.
    const size_t fill = kFilePathSize - path.size() - 5;
    for (size_t at; (at = command.find("%E")) != std::string::npos;) command.replace(at, 2, fill, '/');
    for (size_t at; (at = command.find("%R")) != std::string::npos;) command.replace(at, 2, "'" VARNOTEK_RENDER "'");
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // A bounded run: a player that never stops fails instead of filling the disk.
  int Run(const std::string& prefix, const std::string& arguments) const {
    return Shell(prefix +
                 " env ALSA_CONFIG_PATH=%F/asound.conf JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=varnotek-none" +
                 " timeout -s KILL 120 %R " + arguments + " >%F/stdout.txt 2>%F/stderr.txt; s=$?; wait; exit $s");
  }
};

std::vector<int16_t> Samples(SndfileHandle file) {
  std::vector<int16_t> samples(static_cast<size_t>(file.frames() * file.channels()));
  file.readf(samples.data(), file.frames());
  return samples;
}

// The WAV rendered here as the program does, into a peak left over from
// before, and the FLAC by the program: the same frames, as many as asked for.
TEST(RenderProgramTest, WavAndFlacHoldTheFramesAskedFor) {
  const Folder folder;
  ASSERT_EQ(folder.Run("", "--frames 10000 %D %F/o.flac"), 0);
  PatchArea area;
  std::string error;
  ASSERT_TRUE(LoadPatchForRendering(area, VARNOTEK_DEMO, error)) << error;
  int32_t peak = 32768;
  const RenderOptions options = ParseRenderArguments(Words("--frames 10000 p.pch " + folder.path + "/o.wav")).options;
  ASSERT_EQ(RenderToFile(options, false, peak, error), 0) << error;
  const SndfileHandle wav(options.outputPath), flac(folder.path + "/o.flac");
  const std::vector<int16_t> samples = Samples(wav);
  EXPECT_EQ(Samples(flac), samples);
  EXPECT_EQ(peak, std::abs(std::ranges::max(samples, {}, [](int32_t sample) { return std::abs(sample); })));
  EXPECT_EQ(std::make_tuple(wav.format(), flac.format(), wav.frames(), wav.channels(), wav.samplerate()),
            std::make_tuple(SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 10000, 2, 44100));
}

// The bar of a render, stepped through the times of render-progress.txt and
// read off its stream as a terminal shows it.
TEST(ProgressBarTest, AppearsAfterAMomentRedrawsSparinglyAndEndsOnALineOfItsOwn) {
  for (const TableRow& row : ReadTable(VARNOTEK_RENDER_PROGRESS)) {
    char text[512] = {};
    std::FILE* stream = fmemopen(text, sizeof text, "w");
    ProgressBar bar(stream, 200);
    const std::vector<int64_t> at = row.Ints("at"), done = row.Ints("done");
    for (size_t i = 0; i < at.size(); ++i) bar.Update(done[i], std::chrono::milliseconds(at[i]));
    if (row.Has("end")) row.Text("end") == "finish" ? bar.Finish() : bar.Abandon();
    std::string seen;
    for (const char c : std::string(text)) c == '\r' ? seen.erase(seen.rfind('|') + 1) : seen += c == '\n' ? '|' : c;
    EXPECT_EQ(seen, row.Text("screen")) << row.Text("name");
    std::fclose(stream);
  }
}

// The program's MIDI render, split into buffers at the song's messages,
// holds the samples of the four-voice example's recorded hash, which the
// examples suite takes frame by frame: the first ten seconds' FNV-1a over
// the raw bytes.
TEST(RenderProgramTest, MidiRenderAsRecorded) {
  const Folder folder;
  const std::filesystem::path examples = std::filesystem::path(VARNOTEK_DEMO).parent_path();
  ASSERT_EQ(folder.Run("", "-q --frames 441000 --midi '" + (examples / "song.mid").string() + "' '" +
                               (examples / "07-midi-four-voices.pch").string() + "' %F/out.raw"),
            0);
  uint64_t hash = 14695981039346656037u;
  for (const char byte : ReadWholeFile(folder.path + "/out.raw"))
    hash = (hash ^ static_cast<uint8_t>(byte)) * 1099511628211u;
  const std::string hashes = ReadWholeFile(VARNOTEK_EXAMPLE_HASHES);
  EXPECT_NE(hashes.find("07-midi-four-voices.pch " + std::to_string(hash) + "\n"), std::string::npos) << hash;
}

TEST(RenderProgramTest, ExitStatusMessagesAndFiles) {
  for (const TableRow& row : ReadTable(VARNOTEK_RENDER_RUNS)) {
    SCOPED_TRACE(row.Text("name"));
    const Folder folder;
    if (row.Has("needs") && folder.Shell(row.Text("needs")) != 0) continue;
    EXPECT_EQ(folder.Run(row.Has("before") ? row.Text("before") : "", row.Text("arguments")), row.Int("status", 0));
    const std::string err = ReadWholeFile(folder.path + "/stderr.txt");
    EXPECT_TRUE(!row.Has("stderr") || err == row.Text("stderr") + (row.Text("stderr").empty() ? "" : "\n")) << err;
    EXPECT_NE(err.find(row.Has("holds") ? row.Text("holds") : ""), std::string::npos) << err;
    EXPECT_EQ(folder.Shell(row.Has("after") ? row.Text("after") : "true"), 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

}  // namespace
