// What the ALSA sequencer delivers, as the MIDI messages the MID blocks
// take: notes, controllers and pitch bend. Everything else (program
// changes, pressure, clock, the sequencer's own notices) is not used.
#pragma once

#include <alsa/asoundlib.h>

#include "midi/MidiMessage.h"

// False for an event the synthesizer does not take.
bool MidiFromSequencerEvent(const snd_seq_event_t& event, MidiMessage& message);
