// varnotek-render: a patch file in, an audio file (or the sound card) out.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dsp/RenderBuffer.h"
#include "midi/MidiFile.h"
#include "patch/PatchArea.h"
#include "tools/OfflineRender.h"
#include "tools/RenderOptions.h"

int main(int argc, char** argv) {
  const ParsedArguments parsed = ParseRenderArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok) {
    std::fprintf(stderr, "varnotek-render: %s\n%s", parsed.error.c_str(), kRenderUsage);
    return 2;
  }
  RenderOptions options = parsed.options;
  if (options.command == RenderCommand::Help) {
    std::printf("%s\n%s", kRenderUsage, kRenderHelp);
    return 0;
  }
  if (options.command == RenderCommand::Version) {
    std::printf("varnotek-render %s\n", kProgramVersion);
    return 0;
  }

  if (options.reference) SetRenderPath(RenderPath::FrameByFrame);
  // Lives until the end of main, after audio has stopped.
  PatchArea area;
  std::string error;
  // Read first, so that a broken song costs no patch load.
  MidiSong song;
  const bool withSong = !options.midiPath.empty();
  if (withSong && !ReadSongForRendering(options, song, error)) {
    std::fprintf(stderr, "varnotek-render: %s\n", error.c_str());
    return 1;
  }
  if (!LoadPatchForRendering(area, options.patchPath, error)) {
    std::fprintf(stderr, "varnotek-render: %s\n", error.c_str());
    return 1;
  }
  const bool onTerminal = isatty(STDERR_FILENO) != 0;
  if (options.command == RenderCommand::Play) return PlayLoadedPatch(options, onTerminal);

  // Standard error, so that the line never mixes with audio sent to standard output.
  int32_t peak = 0;
  const int status = RenderToFile(options, onTerminal && !options.quiet, peak, error, withSong ? &song : nullptr);
  if (status != 0) {
    std::fprintf(stderr, "varnotek-render: %s\n", error.c_str());
  } else if (!options.quiet) {
    std::fprintf(stderr, "varnotek-render: %s\n", RenderSummary(options.outputPath, options.frames, peak).c_str());
  }
  return status;
}
