// midiIn's packed short message (status in the low byte, then the two data
// bytes) as the MIDI messages the MID blocks take: notes, controllers and
// pitch bend. It holds no Windows type, so it is tested on every platform.
#pragma once

#include <cstdint>

#include "midi/MidiMessage.h"

// False for a message the synthesizer does not take (program change,
// pressure, system messages) and for one that starts with no status byte.
bool MidiFromShortMessage(uint32_t packed, MidiMessage& message);
