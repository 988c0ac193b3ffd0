/*
 * Reads the editor's arguments in two ways. AsksForHelp and AsksForVersion only look for exact
 * words in argv. ParseEditorArguments runs getopt_long over the audio and MIDI long options and
 * collects operands. It then accepts at most one patch path and makes it absolute. A refusal comes
 * back as an EditorArguments with ok false and a message. OpenPatchAtStart opens the path through
 * the patch area's File > Open route and then runs the file command's follow-up steps.
 */
#include "app/CommandLine.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Dispatch.h"

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
  }
  return false;
}

bool AsksForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

namespace {

// With the leading '-' in the option string, getopt_long returns 1 for an operand. The long-option
// codes start at 256 so that none of them equals a character code such as '?' or ':'.
enum AudioOption : int { kOperand = 1, kAudio = 256, kDevice, kBufferFrames, kMidiInputs };
constexpr option kAudioOptions[] = {
    {"audio", required_argument, nullptr, kAudio},
    {"device", required_argument, nullptr, kDevice},
    {"buffer-frames", required_argument, nullptr, kBufferFrames},
    {"midi-inputs", required_argument, nullptr, kMidiInputs},
    {nullptr, 0, nullptr, 0},
};

// One audio or MIDI option with its value; what was wrong, or "".
std::string TakeAudioOption(int code, const char* value, EditorArguments& arguments) {
  AudioChoice& audio = arguments.audio;
  switch (code) {
    case kAudio:
      if (!ParseAudioBackend(value, audio.backend) || audio.backend == AudioBackend::Automatic)
        return "--audio needs jack, alsa or none";
      return "";
    case kDevice: audio.device = value; return "";
    case kBufferFrames:
      return ParseBufferFrames(value, audio.bufferFrames) ? "" : "--buffer-frames needs a whole number from 32 to 4096";
    case kMidiInputs:
      // emplace() replaces any earlier --midi-inputs value, so the last one given wins.
      if (!ParseMidiInputChoice(value, arguments.midiInputs.emplace()))
        return "--midi-inputs needs all, none or input names separated by commas";
      return "";
    default: return "";
  }
}

EditorArguments Refuse(std::string error) {
  EditorArguments arguments;
  arguments.ok = false;
  arguments.error = std::move(error);
  return arguments;
}

}  // namespace

EditorArguments ParseEditorArguments(int argc, char** argv) {
  EditorArguments arguments;
  std::vector<std::string> files;
  opterr = 0;
  optind = 0;  // glibc: a fresh scan, whatever an earlier one left behind
  // '-': operands come back in place; ':': a missing value is told apart.
  for (int at = 1, code; (code = getopt_long(argc, argv, "-:", kAudioOptions, nullptr)) != -1; at = optind) {
    if (code == kOperand) {
      files.emplace_back(optarg);
      continue;
    }
    if (code == '?') return Refuse("unknown option " + std::string(argv[at]));
    if (code == ':') return Refuse(std::string(argv[at]) + " needs a value");
    if (std::string error = TakeAudioOption(code, optarg, arguments); !error.empty()) return Refuse(error);
  }
  // getopt_long stops at "--" and returns -1, and the words from optind on are operands as well.
  files.insert(files.end(), argv + optind, argv + argc);
  if (files.empty()) return arguments;
  const std::string given = files[0];
  // Every operand counts here, including the ones after "--". Two patch files are refused even
  // when one of them is empty.
  if (files.size() > 1) return Refuse("give one patch file at most");
  if (given.empty()) return Refuse("unknown option " + given);
  // Absolute, so that the dialogs later propose the file with its folder.
  std::error_code unknownFolder;
  const std::filesystem::path path = std::filesystem::absolute(given, unknownFolder);
  // When absolute() fails, the path is kept as it was typed.
  arguments.patchPath = unknownFolder ? given : path.string();
  // The lengths are checked against the patch area's fixed buffers. The full path, with its
  // terminator, must fit in kFilePathSize and the file name in kFileTitleSize.
  if (arguments.patchPath.size() >= kFilePathSize ||
      path.filename().string().size() >= static_cast<size_t>(kFileTitleSize)) {
    return Refuse("the file name is too long");
  }
  return arguments;
}

void OpenPatchAtStart(MainWindow& main, const std::string& path) {
  PatchArea& area = *main.area;
  // The binding is captured before filePath and fileTitle are overwritten and is passed to
  // OpenChosenFile. snprintf cuts each field to its buffer and always ends it with a terminator.
  const FileBinding before = area.Binding();
  std::snprintf(area.filePath, sizeof area.filePath, "%s", path.c_str());
  std::snprintf(area.fileTitle, sizeof area.fileTitle, "%s", std::filesystem::path(path).filename().string().c_str());
  area.OpenChosenFile(main.window, before);
  FinishFileCommand(main);
}
