// The MIDI inputs a keyboard plays the MID blocks through: the ALSA
// sequencer on Linux, midiIn on Windows, none elsewhere. Each input's own
// thread or callback posts what it receives with PostLiveMidi.
#pragma once

#include <string>
#include <vector>

// Which inputs to listen to. `every` connects each input there is at start
// (on ALSA the hardware ports; a software keyboard is connected by hand);
// otherwise just those named, by the names MidiInputNames gives.
struct MidiInputChoice {
  bool every = true;
  std::vector<std::string> names;
};

// The kept and typed form: "all", "none" or names separated by commas (a
// comma or backslash within a name written with a backslash before it).
std::string MidiInputChoiceText(const MidiInputChoice& choice);
// False, leaving `choice` as it was, for an empty text, an empty name or a
// lone backslash at the end.
bool ParseMidiInputChoice(const std::string& text, MidiInputChoice& choice);

// The inputs "all" connects, as a user knows them; none where the system has
// no MIDI (no sequencer device, no midiIn device).
std::vector<std::string> MidiInputNames();
// Listens to the chosen inputs, after stopping any listened to. An input
// that cannot be opened is passed over without a word: playing from the
// computer keyboard and the mouse needs no MIDI.
void StartMidiInputs(const MidiInputChoice& choice);
// Returns once no input will post again. Also runs at exit.
void StopMidiInputs();
