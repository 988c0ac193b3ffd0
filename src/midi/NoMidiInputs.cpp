// Builds with neither the ALSA sequencer nor midiIn: no inputs, and the
// editor plays from the computer's own keyboard and mouse alone.
#include "midi/MidiInputs.h"

std::vector<std::string> MidiInputNames() { return {}; }
void StartMidiInputs(const MidiInputChoice&) {}
void StopMidiInputs() {}
