// varnotek-render: its command line, and the program itself run as a user
// would, on the example patches and on broken ones.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "patch/PatchArea.h"
#include "support/TableFile.h"
#include "tools/RenderOptions.h"

namespace {

namespace fs = std::filesystem;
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
    const RenderOptions& options = parsed.options;
    EXPECT_EQ(options.command, command == "play" ? Play : command == "help" ? Help : Render);
    if (command == "help") continue;
    EXPECT_EQ(options.frames, row.Int("frames"));
    EXPECT_EQ(options.quiet, row.Has("quiet"));
    EXPECT_EQ(options.patchPath, "p.pch");
    EXPECT_EQ(options.outputPath, command == "play" ? "" : words.back());
  }
}

// A folder of its own for a run of the program. In a command, %F is the
// folder, %D the demo patch and %L slashes filling a path field. ALSA reads
// the folder's asound.conf, and any JACK server is kept out of the way.
struct Folder : TemporaryFolder {
  int Shell(std::string command) const {
    for (size_t at; (at = command.find("%F")) != std::string::npos;) command.replace(at, 2, "'" + path + "'");
    for (size_t at; (at = command.find("%D")) != std::string::npos;)
      command.replace(at, 2, "'" VARNOTEK_EXAMPLES_DIR "/demo.pch'");
    for (size_t at; (at = command.find("%L")) != std::string::npos;) command.replace(at, 2, kFilePathSize, '/');
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // A bounded run: a player that never stops fails instead of filling the disk.
  int Run(const std::string& prefix, const std::string& arguments) const {
    return Shell(prefix +
                 " env ALSA_CONFIG_PATH=%F/asound.conf JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=varnotek-none "
                 "timeout -s KILL 120 '" VARNOTEK_RENDER "' " +
                 arguments + " >%F/stdout.txt 2>%F/stderr.txt; s=$?; wait; exit $s");
  }
};

std::vector<int16_t> ReadSamples(const std::string& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

TEST(RenderProgramTest, WavFlacAndRawHoldTheFramesAskedFor) {
  const Folder folder;
  for (const char* output : {"10000 %D %F/o.wav", "10000 %D %F/o.flac", "10000 %D %F/o.raw", "5000 %D %F/short.raw"})
    ASSERT_EQ(folder.Run("", std::string("--frames ") + output), 0) << output;
  SF_INFO wav{}, flac{};
  EXPECT_EQ(ReadSamples(folder.path + "/o.flac", flac), ReadSamples(folder.path + "/o.wav", wav));
  EXPECT_EQ(std::make_pair(wav.format, flac.format),
            std::make_pair(SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  for (const SF_INFO& info : {wav, flac}) EXPECT_EQ(info.frames * info.channels * info.samplerate, 10000 * 2 * 44100);
  // Raw: the WAV's samples without its header (little-endian, left then
  // right); a shorter render is the start of a longer one.
  const std::string raw = ReadWholeFile(folder.path + "/o.raw");
  EXPECT_EQ(raw.size(), 10000u * 4);
  EXPECT_EQ(ReadWholeFile(folder.path + "/o.wav").substr(44), raw);
  EXPECT_EQ(raw.substr(0, 5000 * 4), ReadWholeFile(folder.path + "/short.raw"));
}

TEST(RenderProgramTest, ExitStatusMessagesAndFiles) {
  // Whether a full device of the test's own can be made and refuses writes
  // as /dev/full does (not as a user, nor on a file system without devices).
  const bool mayMakeFullDevice =
      Folder().Shell("mknod %F/full c 1 7 && dd if=/dev/zero of=%F/full bs=1 count=1 2>&1 | grep -q 'No space left'") ==
      0;
  for (const TableRow& row : ReadTable(VARNOTEK_RENDER_RUNS)) {
    SCOPED_TRACE(row.Text("name"));
    if (row.Has("device") && !mayMakeFullDevice) {
      std::printf("[  SKIPPED ] %s: no device node can be made here\n", row.Text("name").c_str());
      continue;
    }
    const Folder folder;
    EXPECT_EQ(folder.Run(row.Has("before") ? row.Text("before") : "", row.Text("arguments")), row.Int("status", 0));
    const std::string err = ReadWholeFile(folder.path + "/stderr.txt");
    const std::string whole = row.Has("stderr") && !row.Text("stderr").empty() ? row.Text("stderr") + "\n" : "";
    EXPECT_TRUE(!row.Has("stderr") || err == whole) << err;
    EXPECT_NE(err.find(row.Has("holds") ? row.Text("holds") : ""), std::string::npos) << err;
    EXPECT_EQ(folder.Shell(row.Has("after") ? row.Text("after") : "true"), 0);
    for (const auto& entry : fs::directory_iterator(folder.path))
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

}  // namespace
