/*
 * Turns the words of varnotek-render's command line into a RenderOptions. ParseRenderArguments
 * hands the words to getopt_long and checks each option it returns with SpelledOut, so that only
 * full spellings count. Take then records the option in the options and in a Scan of which length
 * and audio options were seen. After the scan, the operands are checked against the command:
 * --play needs one patch file and refuses --frames, --quiet and --midi, while a render needs a
 * patch and an output whose extension OutputKindOf recognizes. An error stops the parse at once
 * through Fail, and --help or --version ends the scan as soon as it is read.
 */
#include "tools/RenderOptions.h"

#include <getopt.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dsp/RenderBuffer.h"

// Ends with a newline, so that main can print it right after an error line or right before
// kRenderHelp.
const char kRenderUsage[] =
    "Usage: varnotek-render [-q] [--frames N | --seconds S] [--midi SONG.mid]\n"
    "                       [--reference] PATCH.pch OUTPUT\n"
    "       varnotek-render --play [--seconds S] [--audio jack|alsa|none]\n"
    "                       [--device NAME] [--buffer-frames N] PATCH.pch\n"
    "       varnotek-render --help | --version\n";

const char kRenderHelp[] =
    "Renders a Varnotek patch to an audio file, or plays it in real time.\n"
    "\n"
    "The engine starts as the program does at start-up: all memory zero and\n"
    "every block free. The patch is loaded, then rendered frame by frame at\n"
    "44100 frames per second, 16-bit stereo.\n"
    "\n"
    "  --frames N    render exactly N frames (default 441000, ten seconds;\n"
    "                with --midi, to the song's end and two seconds more)\n"
    "  --seconds S   render or play S seconds (S may have decimals)\n"
    "  --midi F      play the patch's MID modules from the Standard MIDI File F\n"
    "                (format 0 or 1), each message at its exact frame\n"
    "  --play        play through the sound device until S seconds have\n"
    "                passed or Ctrl-C is pressed: a JACK server when one\n"
    "                runs, else ALSA's default output\n"
    "  --audio B     play through jack, alsa or none\n"
    "  --device NAME the ALSA output, or the JACK server, of that name\n"
    "  --buffer-frames N  frames per buffer on ALSA, 32 to 4096 (default 256)\n"
    "  --reference   render every block once per frame, the engine's reference\n"
    "                path: the same samples as the default, more slowly\n"
    "  -q, --quiet   no progress bar and no summary line\n"
    "  --help        show this text\n"
    "  --version     show the program's version\n"
    "\n"
    "OUTPUT is written as 16-bit PCM; its extension chooses the container:\n"
    "  .wav   RIFF WAVE\n"
    "  .flac  FLAC\n"
    "  .raw   no header, little-endian, left and right samples interleaved\n"
    "\n"
    "A finished render says on standard error what it wrote: the frames, the\n"
    "seconds and the peak level in dBFS, with a warning when every sample is 0.\n"
    "\n"
    "Messages of the patch loader go to standard error. A patch that cannot\n"
    "be read or does not load gives exit status 1 and no output file; bad\n"
    "arguments give status 2. So does a MIDI file that cannot be read or is\n"
    "not a song of format 0 or 1 (status 1, with what is wrong and where).\n";

namespace {

// Accepts plain decimal digits only. The first-character test turns away a sign or a leading
// space, both of which strtoll would take, and the end check turns away trailing text, so "+5", "
// 5" and "10k" all fail. An overflow gives LLONG_MAX, which fails the range test. On failure
// `frames` is left as it was.
bool ParseFrames(const std::string& text, int64_t& frames) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value <= 0 || value > INT32_MAX) return false;
  frames = value;
  return true;
}

bool ParseSeconds(const std::string& text, int64_t& frames) {
  // Needs a digit or a dot first, so signs, spaces, "inf" and "nan" fail before strtod sees them.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds)) return false;
  // The range is checked before rounding: llround of a value beyond its
  // result type is unspecified.
  const double exact = seconds * kSampleRate;
  // Keeps the product within [0.5, INT32_MAX + 0.5), so rounding gives 1 to INT32_MAX frames. A
  // time shorter than half a frame fails rather than giving 0 frames.
  if (!(exact >= 0.5 && exact < INT32_MAX + 0.5)) return false;
  frames = std::llround(exact);
  return true;
}

// ok stays false from ParsedArguments' default, so a failed parse carries only the message.
ParsedArguments Fail(std::string error) {
  ParsedArguments parsed;
  parsed.error = std::move(error);
  return parsed;
}

// What getopt_long returns for each option; the short ones are their letters.
enum OptionCode : int {
  // getopt_long returns 1 for an operand because kShortOptions starts with '-'.
  kOperand = 1,
  kHelp = 'h',
  kQuiet = 'q',
  // The long-only codes start at 256, above any char, so none of them can clash with a short
  // letter or with '?' and ':'.
  kPlay = 256,
  kFrames,
  kSeconds,
  kAudio,
  kDevice,
  kBufferFrames,
  kMidi,
  kReference,
  kVersion
};

// '-': operands come back in place (code 1), so the files keep their order
// among the options whatever POSIXLY_CORRECT says. ':': a missing value is
// told apart from an unknown option, and getopt_long prints nothing itself.
constexpr char kShortOptions[] = "-:hq";
// getopt_long stops at the all-null last entry. SpelledOut walks the whole array and skips that
// entry by its null name.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"play", no_argument, nullptr, kPlay},
    {"quiet", no_argument, nullptr, kQuiet},
    {"frames", required_argument, nullptr, kFrames},
    {"seconds", required_argument, nullptr, kSeconds},
    {"audio", required_argument, nullptr, kAudio},
    {"device", required_argument, nullptr, kDevice},
    {"buffer-frames", required_argument, nullptr, kBufferFrames},
    {"midi", required_argument, nullptr, kMidi},
    {"reference", no_argument, nullptr, kReference},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Whether the word names the option exactly: getopt_long also takes a
// cluster such as -qh and any unambiguous start of a long name (--fr), and
// the renderer takes neither.
bool SpelledOut(const char* word, int code) {
  // A word without "--" must be exactly a dash and the letter: -q passes, while -qh and -hq fail
  // because word[2] is not the end.
  if (std::strncmp(word, "--", 2) != 0) return (code == kHelp || code == kQuiet) && word[1] == code && word[2] == 0;
  // The name ends at '=', so --frames=10 is looked up as "frames". A prefix such as --fr matches
  // no entry and fails.
  const std::string_view name(word + 2, std::strcspn(word + 2, "="));
  for (const option& known : kLongOptions) {
    // After a long option that was refused for its value, getopt_long leaves that option's val in
    // optopt, so a known name with a bad value still matches here and Take gives the precise
    // message.
    if (known.name != nullptr && name == known.name) return known.val == code;
  }
  return false;
}

// Records which of the options that limit one another have been seen. ParseRenderArguments checks
// these against the command after the scan.
struct Scan {
  RenderOptions& options;
  bool framesGiven = false;
  bool secondsGiven = false;
  bool audioGiven = false;
};

// One option, spelled out in full; `refused`: getopt_long found a value on
// an option that takes none, or none on one that needs it. Returns what was
// wrong, or "".
std::string Take(int code, bool refused, const char* value, Scan& scan) {
  RenderOptions& options = scan.options;
  switch (code) {
    case kHelp:
      if (refused) return "--help takes no value";
      options.command = RenderCommand::Help;
      break;
    case kVersion:
      if (refused) return "--version takes no value";
      options.command = RenderCommand::Version;
      break;
    case kPlay:
      if (refused) return "--play takes no value";
      options.command = RenderCommand::Play;
      break;
    case kQuiet:
      if (refused) return "--quiet takes no value";
      options.quiet = true;
      break;
    case kFrames:
      // Checked before the value, so a second length option is reported even when its value is
      // also bad.
      if (scan.framesGiven || scan.secondsGiven) return "give --frames or --seconds once";
      if (refused || !ParseFrames(value, options.frames))
        return "--frames needs a whole number of frames from 1 to 2147483647";
      scan.framesGiven = true;
      break;
    case kSeconds:
      if (scan.framesGiven || scan.secondsGiven) return "give --frames or --seconds once";
      if (refused || !ParseSeconds(value, options.frames)) return "--seconds needs a positive number of seconds";
      scan.secondsGiven = true;
      break;
    case kAudio:
      // A word that parses to Automatic is refused as well: the command line takes only a named
      // back end.
      if (refused || !ParseAudioBackend(value, options.audio.backend) ||
          options.audio.backend == AudioBackend::Automatic)
        return "--audio needs jack, alsa or none";
      // audioGiven lets the end of the parse refuse the audio options when the command is not
      // --play.
      scan.audioGiven = true;
      break;
    case kDevice:
      if (refused) return "--device needs a name";
      // Any text is taken, an empty one too (--device=).
      options.audio.device = value;
      scan.audioGiven = true;
      break;
    case kBufferFrames:
      if (refused || !ParseBufferFrames(value, options.audio.bufferFrames))
        return "--buffer-frames needs a whole number from 32 to 4096";
      scan.audioGiven = true;
      break;
    case kMidi:
      // value is read only when not refused, since a refused option passes null.
      if (refused || value[0] == '\0') return "--midi needs a MIDI file";
      if (!options.midiPath.empty()) return "give --midi once";
      options.midiPath = value;
      break;
    case kReference:
      if (refused) return "--reference takes no value";
      options.reference = true;
      break;
    default: break;  // SpelledOut lets no other code through
  }
  return "";
}

}  // namespace

// The extension is whatever follows the last dot, provided that dot lies in the last path
// component. So "out.d/take" fails, "take.WAV" gives Wav, and a name ending in a dot gives an
// empty extension and fails.
bool OutputKindOf(const std::string& path, OutputKind& kind) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "wav") kind = OutputKind::Wav;
  else if (extension == "flac") kind = OutputKind::Flac;
  else if (extension == "raw") kind = OutputKind::Raw;
  else return false;
  return true;
}

ParsedArguments ParseRenderArguments(const std::vector<std::string>& arguments) {
  // getopt_long reads argv as main gets it: a program name first, writable
  // words, a null pointer last.
  std::vector<std::string> words{"varnotek-render"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // words is not resized after this line, so these pointers stay valid throughout the scan.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  ParsedArguments parsed;
  RenderOptions& options = parsed.options;
  Scan scan{options};
  std::vector<std::string> files;
  opterr = 0;
  optind = 0;  // glibc: a fresh scan, whatever an earlier one left behind
  // In order, nothing is skipped, so each call starts at the word `at`.
  for (int at = 1, code; (code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1;
       at = optind) {
    // Operands are only gathered here and checked against the command after the scan, so the same
    // checks hold wherever the files stand among the options.
    if (code == kOperand) {
      files.emplace_back(optarg);
      continue;
    }
    // '?' covers an unknown option and a value on an option that takes none; ':' covers a missing
    // value. In both cases the option's code is taken from optopt, so that Take can name the
    // problem.
    const bool refused = code == '?' || code == ':';
    if (refused) code = optopt;
    // argv[at] is the word that held the option. For -qh, getopt_long returns 'q' with optind
    // still on "-qh", and SpelledOut refuses it.
    if (!SpelledOut(argv[at], code)) return Fail("unknown option " + std::string(argv[at]));
    if (std::string error = Take(code, refused, refused ? nullptr : optarg, scan); !error.empty()) return Fail(error);
    // Returning here skips the later words and the file checks: "--help --bogus" shows the help,
    // while "--bogus --help" fails.
    if (options.command == RenderCommand::Help || options.command == RenderCommand::Version) {
      parsed.ok = true;
      return parsed;
    }
  }
  // The words after "--" are files, whatever they look like.
  files.insert(files.end(), argv.begin() + optind, argv.begin() + argc);

  if (options.command == RenderCommand::Play) {
    if (scan.framesGiven) return Fail("--play takes --seconds, not --frames");
    if (options.quiet) return Fail("--quiet is for rendering to a file, not for --play");
    // The song's messages would need the live queue's timing; a render to
    // a file hears them exactly.
    if (!options.midiPath.empty()) return Fail("--midi renders to a file; it does not play with --play");
    if (files.size() != 1) return Fail("--play needs exactly one patch file");
    // Without --seconds, frames keeps its default but is not used as a limit, because playForever
    // stays true.
    options.playForever = !scan.secondsGiven;
    options.patchPath = files[0];
  } else if (scan.audioGiven) {
    return Fail("--audio, --device and --buffer-frames are for --play");
  } else {
    if (files.size() != 2) return Fail("need a patch file and an output file");
    options.patchPath = files[0];
    options.outputPath = files[1];
    if (!OutputKindOf(options.outputPath, options.outputKind))
      return Fail("the output file must end in .wav, .flac or .raw: " + options.outputPath);
  }
  // Without --frames or --seconds, frames still holds kDefaultRenderFrames. lengthGiven tells
  // ReadSongForRendering whether it may replace that value with the song's length.
  options.lengthGiven = scan.framesGiven || scan.secondsGiven;
  parsed.ok = true;
  return parsed;
}
