/*
 * Input threads hand timed messages to the playback thread through a bounded queue; the playback
 * thread splits each render at the messages' frames and applies each message through one shared
 * router.
 */
#include "midi/LiveMidi.h"

#include <algorithm>

#include "audio/BoundedQueue.h"
#include "dsp/RenderBuffer.h"
#include "midi/MidiRouter.h"

namespace {

struct TimedMessage {
  MidiMessage message;
  int32_t frame;
};

// A second of a fast player's chords and wheel movements at the longest buffer.
BoundedQueue<TimedMessage, 1024> liveMessages;
MidiRouter liveRouter;

}  // namespace

bool PostLiveMidi(MidiMessage message, int32_t frame) { return liveMessages.TryPush({message, std::max(frame, 0)}); }

void RenderFramesWithLiveMidi(int16_t* buffer, int32_t frameCount) {
  int32_t done = 0;
  TimedMessage timed;
  while (liveMessages.TryPop(timed)) {
    // With frameCount 256, a message at frame 300 renders 255 frames and applies at 255; a later
    // one at frame 10 applies there too, and the last frame is rendered after the loop.
    const int32_t at = std::clamp(timed.frame, done, std::max(frameCount - 1, done));
    if (at > done) RenderFrames(buffer + static_cast<ptrdiff_t>(done) * kChannels, at - done);
    done = at;
    liveRouter.Apply(timed.message);
  }
  if (frameCount > done) RenderFrames(buffer + static_cast<ptrdiff_t>(done) * kChannels, frameCount - done);
}

void ResetLiveMidi() { liveRouter.Reset(); }
