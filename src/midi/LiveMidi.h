// The live MIDI path: every input (the JACK client's midi_in port, the ALSA
// sequencer, Windows' midiIn) posts its messages here, and the playback
// thread applies them while it renders, each at its frame.
#pragma once

#include <cstdint>

#include "midi/MidiMessage.h"

// Any input thread; never waits, allocates or calls the system. `frame`
// places the message within the next buffer rendered (the JACK client
// passes its offset in the period; inputs without one pass 0, which is the
// next buffer's start). Returns false, dropping the message, when the
// queue is full.
bool PostLiveMidi(MidiMessage message, int32_t frame = 0);

// The playback thread: renders frameCount frames as RenderFrames does,
// stopping at the frame of each message queued to apply it there. A frame
// beyond this buffer applies at its last frame; messages queued behind
// one already passed apply at once, in order.
void RenderFramesWithLiveMidi(int16_t* buffer, int32_t frameCount);

// Forgets the voices held (the engine restarts).
void ResetLiveMidi();
