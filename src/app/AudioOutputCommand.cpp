/*
 * Keeps the editor's audio choice in the file-wide `choice` and in three settings keys. At start,
 * ChoiceForThisRun lays the command line's values over the stored ones, ChooseAudioAtStart sets
 * the device from the result, and StartChosenAudio starts it unless the back end is None.
 * AudioOutputCommand fills the dialog from `choice`. On confirmation it stores the new choice,
 * stops the audio, sets the device and starts it again, in that order.
 */
#include "app/AudioOutputCommand.h"

#include <charconv>
#include <string>

#include "audio/AudioOutput.h"
#include "audio/DefaultDevice.h"
#include "platform/Window.h"

namespace {

constexpr char kBackendKey[] = "audio/backend";
constexpr char kDeviceKey[] = "audio/device";
constexpr char kFramesKey[] = "audio/bufferFrames";

// The dialog's back ends, in its order.
constexpr struct {
  AudioBackend backend;
  const char* caption;
  bool takesDevice;  // JACK: the server's name
  bool takesFrames;
} kDialogBackends[] = {
    {AudioBackend::Automatic, "Automatic (JACK when a server runs, else ALSA)", false, true},
    {AudioBackend::Jack, "JACK (buffers of the server's period)", true, false},
    {AudioBackend::Alsa, "ALSA", true, true},
    {AudioBackend::None, "None (no sound)", false, false},
};

AudioChoice choice;

AudioChoice StoredChoice() {
  AudioChoice stored;
  ParseAudioBackend(ReadSetting(kBackendKey), stored.backend);
  stored.device = ReadSetting(kDeviceKey);
  ParseBufferFrames(ReadSetting(kFramesKey), stored.bufferFrames);
  return stored;
}

void StoreChoice(const AudioChoice& stored) {
  WriteSetting(kBackendKey, AudioBackendName(stored.backend));
  WriteSetting(kDeviceKey, stored.device);
  WriteSetting(kFramesKey, std::to_string(stored.bufferFrames));
}

AudioDialogState DialogFor(const AudioChoice& current) {
  AudioDialogState state;
  // Dialog row i is kDialogBackends[i]. state.backend ends as the index of the row whose back end
  // matches the current one, and keeps its default when no row matches.
  for (int32_t i = 0; const auto& row : kDialogBackends) {
    state.backends.push_back({row.caption, OutputDeviceNames(row.backend), row.takesDevice, row.takesFrames});
    if (row.backend == current.backend) state.backend = i;
    ++i;
  }
  state.device = current.device;
  // A bufferFrames of 0 means none was given, and the dialog then shows kDefaultAlsaBufferFrames.
  state.bufferFrames = current.bufferFrames > 0 ? current.bufferFrames : kDefaultAlsaBufferFrames;
  state.fewestFrames = kFewestBufferFrames;
  state.mostFrames = kMostBufferFrames;
  return state;
}

}  // namespace

AudioChoice ChoiceForThisRun(const AudioChoice& commandLine) {
  AudioChoice run = StoredChoice();
  // On the command line, Automatic, an empty device and 0 frames each mean "not given" and fall
  // back to the stored value. So the command line cannot put Automatic in place of a stored back
  // end.
  if (commandLine.backend != AudioBackend::Automatic) run.backend = commandLine.backend;
  if (!commandLine.device.empty()) run.device = commandLine.device;
  if (commandLine.bufferFrames > 0) run.bufferFrames = commandLine.bufferFrames;
  return run;
}

void ChooseAudioAtStart(const AudioChoice& chosen) {
  choice = chosen;
  SetWaveOutDevice(ChosenWaveOutDevice(choice));
}

void StartChosenAudio(WindowHandle window) {
  if (choice.backend != AudioBackend::None) StartAudio(window);
}

int32_t AudioOutputCommand(MainWindow& main) {
  AudioDialogState state = DialogFor(choice);
  // A missing handler or a cancelled dialog returns 0 and leaves the choice, the settings and the
  // sound as they were.
  if (audioDialogHandler == nullptr || !audioDialogHandler(main.window, state)) return 0;
  AudioChoice chosen;
  chosen.backend = kDialogBackends[state.backend].backend;
  // Fields that the chosen back end does not take are cleared, so a device or frame count left
  // from another back end is not stored.
  chosen.device = kDialogBackends[state.backend].takesDevice ? state.device : "";
  chosen.bufferFrames = kDialogBackends[state.backend].takesFrames ? state.bufferFrames : 0;
  StoreChoice(chosen);
  // The running device is stopped before the new one is set and started.
  StopAudio();
  ChooseAudioAtStart(chosen);
  StartChosenAudio(main.window);
  return 1;
}
