// The editor's command line: `varnotek [audio and MIDI options] [PATCH.pch]`.
#pragma once

#include <optional>
#include <string>

#include "app/MainWindow.h"
#include "audio/AudioChoice.h"
#include "midi/MidiInputs.h"

inline constexpr char kEditorUsage[] =
    "Usage: varnotek [--audio jack|alsa|none] [--device NAME] [--buffer-frames N] [--midi-inputs L] [PATCH.pch]\n"
    "       varnotek --help | --version";
inline constexpr char kEditorHelp[] =
    "Edits and plays a Varnotek patch: modules on a grid, wired together and\n"
    "heard as they are edited. Starts on the patch file given, or on a new\n"
    "patch; it needs a display (varnotek-render renders a patch without one).\n"
    "\n"
    "It plays through a JACK server when one runs, else through ALSA's default\n"
    "output. For this run only:\n"
    "  --audio B           play through jack, alsa or none\n"
    "  --device NAME       the ALSA output, or the JACK server, of that name\n"
    "  --buffer-frames N   frames per buffer on ALSA, 32 to 4096 (default 256)\n"
    "  --midi-inputs L     listen to all MIDI inputs, none, or those named,\n"
    "                      NAME[,NAME...] (a comma within a name written \\,)\n"
    "  -h, --help          show this text\n"
    "  --version           show the program's version";

struct EditorArguments {
  bool ok = true;
  std::string patchPath;  // absolute; empty: start with a new patch
  std::string error;      // why the arguments were refused
  AudioChoice audio;      // what the audio options ask for
  // What --midi-inputs asks for; without it, the kept choice.
  std::optional<MidiInputChoice> midiInputs;
};

// Whether any argument is --version; asked, as help is, before the window system.
bool AsksForVersion(int argc, char** argv);

// Whether any argument is -h or --help. It is asked before the window system
// starts, so that help is given without a display, whatever else was typed.
bool AsksForHelp(int argc, char** argv);

// argv without the window system's own options.
EditorArguments ParseEditorArguments(int argc, char** argv);

// Opens the patch as File > Open does once its dialog is confirmed: the
// file fields, the title, the reader's messages, and the window after it.
void OpenPatchAtStart(MainWindow& main, const std::string& path);
