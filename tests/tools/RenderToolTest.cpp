// varnotek-render: its command line, and the program itself run as a user
// would, on the example patches and on broken ones.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "patch/PatchArea.h"
#include "support/TestFiles.h"
#include "tools/RenderOptions.h"

namespace {

namespace fs = std::filesystem;
using enum RenderCommand;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

TEST(RenderArgumentsTest, ParsesWhatItAccepts) {
  const struct {
    const char* arguments;
    RenderCommand command;
    int64_t frames = 0;
    bool quiet = false;
  } accepted[] = {
      {.arguments = "p.pch o.wav", .command = Render, .frames = 441000},
      {.arguments = "--frames 1000 p.pch o.flac", .command = Render, .frames = 1000},
      {.arguments = "--frames=7 p.pch o.RAW", .command = Render, .frames = 7},
      {.arguments = "p.pch --seconds 1.5 o.wav", .command = Render, .frames = 66150},
      {.arguments = "--seconds 0.00002 p.pch o.wav", .command = Render, .frames = 1},
      {.arguments = "-q p.pch o.wav", .command = Render, .frames = 441000, .quiet = true},
      {.arguments = "p.pch --quiet o.raw", .command = Render, .frames = 441000, .quiet = true},
      {.arguments = "--play p.pch", .command = Play, .frames = 441000},
      {.arguments = "--play --seconds 2 p.pch", .command = Play, .frames = 88200},
      {.arguments = "--help", .command = Help},
      {.arguments = "p.pch o.wav --help", .command = Help},
  };
  for (const auto& row : accepted) {
    SCOPED_TRACE(row.arguments);
    const ParsedArguments parsed = ParseRenderArguments(Words(row.arguments));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    const RenderOptions& options = parsed.options;
    EXPECT_EQ(options.command, row.command);
    if (row.command == Help) continue;
    EXPECT_EQ(options.frames, row.frames);
    EXPECT_EQ(options.quiet, row.quiet);
    EXPECT_EQ(options.patchPath, "p.pch");
    EXPECT_EQ(options.outputPath, row.command == Play ? "" : Words(row.arguments).back());
  }
}

TEST(RenderArgumentsTest, RefusesWithAReason) {
  const char* const refused[] = {"",
                                 "p.pch",
                                 "p.pch o.wav extra.wav",
                                 "p.pch o.mp3",
                                 "p.pch wav",
                                 "p.pch dir.wav/o",
                                 "--frames 0 p.pch o.wav",
                                 "--frames -5 p.pch o.wav",
                                 "--frames 12x p.pch o.wav",
                                 "--frames 3000000000 p.pch o.wav",
                                 "--frames",
                                 "--help=x",
                                 "--seconds nan p.pch o.wav",
                                 "--seconds 1e300 p.pch o.wav",
                                 "--seconds 0 p.pch o.wav",
                                 "--seconds 0.00001 p.pch o.wav",
                                 "--frames 10 --seconds 1 p.pch o.wav",
                                 "--play --frames 10 p.pch",
                                 "--play p.pch o.wav",
                                 "--loud p.pch o.wav",
                                 "--quiet=1 p.pch o.wav",
                                 "--play -q p.pch"};
  for (const char* arguments : refused) {
    const ParsedArguments parsed = ParseRenderArguments(Words(arguments));
    EXPECT_FALSE(parsed.ok) << arguments;
    EXPECT_NE(parsed.error, "") << arguments;
  }
}

// A folder of its own for a run of the program. In a command, %F is the
// folder and %D the demo patch. ALSA reads the folder's asound.conf, and any
// JACK server is kept out of the way.
struct Folder : TemporaryFolder {
  int Shell(std::string command) const {
    for (size_t at; (at = command.find("%F")) != std::string::npos;) command.replace(at, 2, "'" + path + "'");
    for (size_t at; (at = command.find("%D")) != std::string::npos;)
      command.replace(at, 2, "'" VARNOTEK_EXAMPLES_DIR "/demo.pch'");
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

// What a run says and exits with, and what it leaves behind: an output
// appears only when whole, through a link, and nothing else is touched.
TEST(RenderProgramTest, ExitStatusMessagesAndFiles) {
  const std::string kCapture =
      "printf 'pcm.!default {type file slave.pcm {type null} file %F/capture.raw format raw}' >%F/asound.conf;";
  const std::string kNoOutput = "test ! -e %F/out.wav";
  // Shell words before the program (a file, a size limit, a signal), its
  // arguments, its exit status, what stderr holds (all of it, or a part) and
  // a shell test of the files afterwards. A quiet run's stderr is empty: no
  // chatter of the sound libraries either.
  const struct {
    const char* name;
    std::string prefix = "";
    std::string arguments;
    int status = 0;
    const char* stderrIs = nullptr;
    const char* stderrHolds = "";
    std::string check = "true";
  } cases[] = {
      {.name = "quiet", .arguments = "-q --frames 1000 %D %F/out.wav", .stderrIs = "", .check = "test -s %F/out.wav"},
      // The right channel's peak; the left one's is -5.2 dBFS.
      {.name = "one line of report",
       .arguments = "--frames 3646 %D %F/out.wav",
       .check = "grep -Fqx 'varnotek-render: wrote '%F'/out.wav: 3646 frames (0.083 s), peak -5.1 dBFS' %F/stderr.txt "
                "&& test $(wc -l <%F/stderr.txt) = 1 && test ! -s %F/stdout.txt"},
      {.name = "through a link",
       .prefix = "echo old >%F/old.flac; ln -s old.flac %F/out.flac;",
       .arguments = "--quiet --frames 1000 %D %F/out.flac",
       .stderrIs = "",
       .check = "test -L %F/out.flac && test $(head -c 4 %F/old.flac) = fLaC"},
      {.name = "into a FIFO",
       .prefix = "mkfifo %F/out.raw; timeout 20 cat %F/out.raw >%F/heard.raw &",
       .arguments = "-q --frames 1000 %D %F/out.raw",
       .stderrIs = "",
       .check = "test -p %F/out.raw && test $(wc -c <%F/heard.raw) = 4000"},
      {.name = "missing folder",
       .arguments = "--frames 1000 %D %F/missing/out.wav",
       .status = 1,
       .stderrHolds = "No such file or directory",
       .check = "test ! -e %F/missing"},
      {.name = "full device",
       .prefix = "ln -s /dev/full %F/out.flac;",
       .arguments = "--frames 100000 %D %F/out.flac",
       .status = 1,
       .stderrHolds = "No space left on device",
       .check = "test -L %F/out.flac && test -c /dev/full"},
      {.name = "file size limit",
       .prefix = "echo old >%F/out.wav; ulimit -f 64;",
       .arguments = "--frames 1100000000 %D %F/out.wav",
       .status = 1,
       .stderrHolds = "File too large",
       .check = "test $(cat %F/out.wav) = old"},
      {.name = "SIGINT",
       .prefix = "echo old >%F/out.wav; timeout --preserve-status -s INT 0.5",
       .arguments = "--frames 2000000000 %D %F/out.wav",
       .status = 130,
       .stderrHolds = "interrupted by SIGINT; nothing written to",
       .check = "test $(cat %F/out.wav) = old"},
      {.name = "SIGTERM",
       .prefix = "timeout --preserve-status -s TERM 0.5",
       .arguments = "--frames 2000000000 %D %F/out.raw",
       .status = 143,
       .stderrHolds = "interrupted by SIGTERM; nothing written to",
       .check = "test ! -e %F/out.raw"},
      {.name = "missing patch",
       .arguments = "%F/missing.pch %F/out.wav",
       .status = 1,
       .stderrHolds = "cannot read patch file",
       .check = kNoOutput},
      {.name = "patch is a folder",
       .arguments = "%F %F/out.wav",
       .status = 1,
       .stderrHolds = "not a regular file",
       .check = kNoOutput},
      {.name = "unreadable patch",
       .arguments = "/proc/self/mem %F/out.wav",
       .status = 1,
       .stderrHolds = "Input/output error",
       .check = kNoOutput},
      {.name = "patch path too long",
       .prefix = "echo hello >%F/p.pch;",
       .arguments = "%F" + std::string(kFilePathSize, '/') + "p.pch %F/out.wav",
       .status = 1,
       .stderrHolds = "patch file path is too long",
       .check = kNoOutput},
      {.name = "not a patch",
       .prefix = "echo hello >%F/p.pch;",
       .arguments = "%F/p.pch %F/out.wav",
       .status = 1,
       .stderrHolds = "p.pch: not a Varnotek patch",
       .check = kNoOutput},
      {.name = "load error",
       .prefix = "echo PATCHSIZE 99,24 >%F/p.pch;",
       .arguments = "%F/p.pch %F/out.wav",
       .status = 1,
       .stderrHolds = "Load-Error: Patch wrong size",
       .check = kNoOutput},
      {.name = "warning and silence",
       .prefix = "echo VERSION 1.02 >%F/p.pch;",
       .arguments = "--frames 100 %F/p.pch %F/out.raw",
       .stderrHolds = "This is an Patchfile of unknown type, results are unpredicable!",
       .check = "test $(wc -c <%F/out.raw) = 400 && grep -Fqx 'varnotek-render: wrote '%F'/out.raw: 100 frames "
                "(0.002 s), peak -inf dBFS (warning: the output is silent)' %F/stderr.txt"},
      {.name = "usage error",
       .arguments = "--frames x a.pch b.wav",
       .status = 2,
       .stderrHolds = "Usage: varnotek-render",
       .check = "test ! -s %F/stdout.txt"},
      {.name = "help",
       .arguments = "--help",
       .stderrIs = "",
       .check = "grep -q 'Usage: varnotek-render' %F/stdout.txt && grep -q .flac %F/stdout.txt"},
      {.name = "play without ALSA setup",
       .arguments = "--play --seconds 1 %D",
       .status = 1,
       .stderrIs = "waveOutOpen failed, check WAVE-Output settings\n"},
      {.name = "play on a missing card",
       .prefix = "printf 'pcm.!default {type hw card 99}' >%F/asound.conf;",
       .arguments = "--play --seconds 1 %D",
       .status = 1,
       .stderrIs = "waveOutOpen failed, check WAVE-Output settings\n"},
      {.name = "play",
       .prefix = kCapture,
       .arguments = "--play --seconds 0.3 %D",
       .stderrIs = "",
       .check = "test $(wc -c <%F/capture.raw) -gt 49152 && test ! -s %F/stdout.txt"},
      {.name = "play until SIGINT",
       .prefix = kCapture + std::string("timeout --preserve-status -s INT 2"),
       .arguments = "--play %D",
       .status = 130,
       .check = "test $(wc -c <%F/capture.raw) -gt 65536"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Folder folder;
    EXPECT_EQ(folder.Run(c.prefix, c.arguments), c.status);
    const std::string err = ReadWholeFile(folder.path + "/stderr.txt");
    EXPECT_TRUE(c.stderrIs == nullptr || err == c.stderrIs) << err;
    EXPECT_NE(err.find(c.stderrHolds), std::string::npos) << err;
    EXPECT_EQ(folder.Shell(c.check), 0) << c.check;
    for (const auto& entry : fs::directory_iterator(folder.path))
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

}  // namespace
