// The editor's MIDI input choice: kept between runs, overridden for one run
// by the command line, changed with Options > Configure Midi and applied at
// once.
#pragma once

#include <optional>

#include "app/MainWindow.h"
#include "midi/MidiInputs.h"

// The kept choice (every input when none was kept), or the command line's.
MidiInputChoice MidiChoiceForThisRun(const std::optional<MidiInputChoice>& commandLine);
// Listens to the inputs of the choice; they stop at exit.
void StartMidiAtStart(const MidiInputChoice& choice);
// Options > Configure Midi: 1 when the user confirmed a choice.
int32_t ConfigureMidiCommand(MainWindow& main);
