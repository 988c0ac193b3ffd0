#include "app/MidiInputCommand.h"

#include <algorithm>

#include "platform/Window.h"

namespace {

constexpr char kInputsKey[] = "midi/inputs";

MidiInputChoice choice;

bool Named(const MidiInputChoice& chosen, const std::string& name) {
  return std::find(chosen.names.begin(), chosen.names.end(), name) != chosen.names.end();
}

// The inputs there are, then the names chosen that are not there now
// (unplugged), so that confirming the dialog does not forget them.
MidiDialogState DialogFor(const MidiInputChoice& current, const std::vector<std::string>& present) {
  MidiDialogState state;
  for (const std::string& name : present) state.inputs.push_back({name, current.every || Named(current, name)});
  for (const std::string& name : current.names)
    if (std::find(present.begin(), present.end(), name) == present.end()) state.inputs.push_back({name, true});
  return state;
}

// Every input there is checked, and no other, is "every input", which also
// takes the ones plugged in before a later run.
MidiInputChoice ChoiceOf(const MidiDialogState& state, size_t presentCount) {
  MidiInputChoice chosen{.every = presentCount > 0, .names = {}};
  for (size_t i = 0; i < state.inputs.size(); ++i) {
    if (state.inputs[i].checked) chosen.names.push_back(state.inputs[i].name);
    if (state.inputs[i].checked != (i < presentCount)) chosen.every = false;
  }
  if (chosen.every) chosen.names.clear();
  return chosen;
}

}  // namespace

MidiInputChoice MidiChoiceForThisRun(const std::optional<MidiInputChoice>& commandLine) {
  if (commandLine) return *commandLine;
  MidiInputChoice kept;
  ParseMidiInputChoice(ReadSetting(kInputsKey), kept);  // a setting that is no choice keeps "every input"
  return kept;
}

void StartMidiAtStart(const MidiInputChoice& chosen) {
  choice = chosen;
  StartMidiInputs(choice);
}

int32_t ConfigureMidiCommand(MainWindow& main) {
  const std::vector<std::string> present = MidiInputNames();
  MidiDialogState state = DialogFor(choice, present);
  if (midiDialogHandler == nullptr || !midiDialogHandler(main.window, state)) return 0;
  // With nothing to tick, OK leaves the choice as it was.
  if (!state.inputs.empty()) choice = ChoiceOf(state, present.size());
  WriteSetting(kInputsKey, MidiInputChoiceText(choice));
  StartMidiInputs(choice);
  return 1;
}
