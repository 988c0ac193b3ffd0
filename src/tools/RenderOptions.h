// The command line of varnotek-render and what it asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioChoice.h"

inline constexpr int64_t kDefaultRenderFrames = 441000;  // ten seconds

enum class RenderCommand { Render, Play, Help, Version };
enum class OutputKind { Wav, Flac, Raw };

struct RenderOptions {
  RenderCommand command = RenderCommand::Render;
  int64_t frames = kDefaultRenderFrames;
  // --play without --seconds plays until interrupted.
  bool playForever = true;
  // No progress bar and no summary line (renders to a file only).
  bool quiet = false;
  // --frames or --seconds given; without them a MIDI render runs to the
  // song's end and two seconds more.
  bool lengthGiven = false;
  // --reference: every block once per frame, the path the chunked one must equal.
  bool reference = false;
  // --midi: the Standard MIDI File that plays the patch's MID modules.
  std::string midiPath;
  std::string patchPath;
  std::string outputPath;
  OutputKind outputKind = OutputKind::Wav;
  // What --play plays through.
  AudioChoice audio;
};

struct ParsedArguments {
  bool ok = false;
  RenderOptions options;
  std::string error;  // what was wrong, when !ok
};

// arguments excludes the program name.
ParsedArguments ParseRenderArguments(const std::vector<std::string>& arguments);

// By the output's extension, case-insensitive; false for any other.
bool OutputKindOf(const std::string& path, OutputKind& kind);

extern const char kRenderUsage[];
extern const char kRenderHelp[];
