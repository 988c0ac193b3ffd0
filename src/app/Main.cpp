// The entry point of the editor: help, window system, sound device, start-up,
// MIDI inputs, the patch given on the command line, and the message loop
// until the main window is gone.
#include <cstdio>

#include "app/AudioOutputCommand.h"
#include "app/CommandLine.h"
#include "app/MidiInputCommand.h"
#include "app/StartUp.h"

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::printf("%s\n%s\n", kEditorUsage, kEditorHelp);
    return 0;
  }
  if (AsksForVersion(argc, argv)) {
    std::printf("varnotek %s\n", kProgramVersion);
    return 0;
  }
  InitWindowSystem(argc, argv);
  const EditorArguments arguments = ParseEditorArguments(argc, argv);
  if (!arguments.ok) {
    std::fprintf(stderr, "varnotek: %s\n%s\n", arguments.error.c_str(), kEditorUsage);
    return 2;
  }
  ChooseAudioAtStart(ChoiceForThisRun(arguments.audio));
  MainWindow* main = StartEditor();
  StartMidiAtStart(MidiChoiceForThisRun(arguments.midiInputs));
  if (!arguments.patchPath.empty()) OpenPatchAtStart(*main, arguments.patchPath);
  const int32_t code = RunMessageLoop();
  StopMidiInputs();
  delete main;
  return code;
}
