// The editor's command line: `varnotek [PATCH.pch]`.
#pragma once

#include <string>

#include "app/MainWindow.h"

inline constexpr char kEditorUsage[] = "Usage: varnotek [PATCH.pch]";
inline constexpr char kEditorHelp[] =
    "Edits and plays a Varnotek patch: modules on a grid, wired together and\n"
    "heard as they are edited. Starts on the patch file given, or on a new\n"
    "patch; it needs a display (varnotek-render renders a patch without one).";

struct EditorArguments {
  bool ok = true;
  std::string patchPath;  // absolute; empty: start with a new patch
  std::string error;      // why the arguments were refused
};

// Whether any argument is -h or --help. It is asked before the window system
// starts, so that help is given without a display, whatever else was typed.
bool AsksForHelp(int argc, char** argv);

// argv without the window system's own options.
EditorArguments ParseEditorArguments(int argc, char** argv);

// Opens the patch as File > Open does once its dialog is confirmed: the
// file fields, the title, the reader's messages, and the window after it.
void OpenPatchAtStart(MainWindow& main, const std::string& path);
