// Records what the "varnotek" JACK client plays: waits for its two ports,
// connects them to its own and writes FRAMES frames as 16-bit stereo, each
// float times 32768, from the first period that sounds. With --exact a
// sample that is not a whole number of 1/32768 fails the run: at the
// engine's own rate the
// samples must come through untouched. On standard error it says when
// (jack_get_time, microseconds) the first frame it kept went through the
// graph. With --note N it plays the note N (velocity 100, channel 1) into
// varnotek:midi_in at frame kNoteFrame of the first period it keeps.
//
//   jack-capture [--exact] [--note N] FRAMES OUT.raw
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

jack_port_t* inputs[2];
jack_port_t* midiOut = nullptr;
int note = -1;
constexpr jack_nframes_t kNoteFrame = 17;
std::vector<float> recorded;  // interleaved, sized before the client runs
std::atomic<size_t> framesDone{0};
std::atomic<jack_time_t> firstFrameTime{0};
// Set once both ports are connected; the connections take hold in the
// graph by the next cycle, and a cycle with one channel only would not match.
std::atomic<bool> connected{false};
int cyclesConnected = 0;

// Recording starts when the player sounds: on a loaded machine it may take
// a while to load its patch and fill its ring, and a note sent before it
// has its patch would find no MID to play it.
bool Sounding(jack_nframes_t frames) {
  const auto* left = static_cast<const float*>(jack_port_get_buffer(inputs[0], frames));
  return std::any_of(left, left + frames, [](float v) { return v != 0.0F; });
}

int Process(jack_nframes_t frames, void*) {
  // An output's events are written anew every cycle.
  if (midiOut != nullptr) jack_midi_clear_buffer(jack_port_get_buffer(midiOut, frames));
  if (!connected.load(std::memory_order_acquire) || ++cyclesConnected < 2) return 0;
  if (framesDone.load(std::memory_order_relaxed) == 0 && !Sounding(frames)) return 0;
  const size_t done = framesDone.load(std::memory_order_relaxed);
  if (midiOut != nullptr && done == 0) {
    const jack_midi_data_t noteOn[3] = {0x90, static_cast<jack_midi_data_t>(note), 100};
    jack_midi_event_write(jack_port_get_buffer(midiOut, frames), kNoteFrame, noteOn, 3);
  }
  if (done == 0) firstFrameTime.store(jack_get_time(), std::memory_order_relaxed);
  const size_t room = recorded.size() / 2 - done;
  const size_t take = frames < room ? frames : room;
  for (int c = 0; c < 2; ++c) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inputs[c], frames));
    for (size_t i = 0; i < take; ++i) recorded[2 * (done + i) + c] = in[i];
  }
  framesDone.store(done + take, std::memory_order_release);
  return 0;
}

bool WaitFor(const std::function<bool()>& ready) {
  for (int tries = 0; tries < 2000; ++tries) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool exact = false;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--exact") == 0) exact = true;
    if (std::strcmp(argv[arg], "--note") == 0 && arg + 1 < argc) note = std::atoi(argv[++arg]);
  }
  if (argc != arg + 2) {
    std::fprintf(stderr, "usage: jack-capture [--exact] [--note N] FRAMES OUT.raw\n");
    return 2;
  }
  recorded.assign(2 * std::strtoul(argv[arg], nullptr, 10), 0.0F);
  jack_client_t* client = jack_client_open("capture", JackNoStartServer, nullptr);
  if (client == nullptr) return std::fprintf(stderr, "jack-capture: no JACK server\n"), 1;
  inputs[0] = jack_port_register(client, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  inputs[1] = jack_port_register(client, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  if (note >= 0) midiOut = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client, Process, nullptr);
  const char* sources[2] = {"varnotek:out_left", "varnotek:out_right"};
  if (!WaitFor([&] { return jack_port_by_name(client, sources[1]) != nullptr; }))
    return std::fprintf(stderr, "jack-capture: varnotek's ports never appeared\n"), 1;
  jack_activate(client);
  for (int c = 0; c < 2; ++c) jack_connect(client, sources[c], jack_port_name(inputs[c]));
  if (midiOut != nullptr && jack_connect(client, jack_port_name(midiOut), "varnotek:midi_in") != 0)
    return std::fprintf(stderr, "jack-capture: cannot connect to varnotek:midi_in\n"), 1;
  connected.store(true, std::memory_order_release);
  const bool full = WaitFor([] { return framesDone.load(std::memory_order_acquire) * 2 == recorded.size(); });
  jack_client_close(client);
  if (!full) return std::fprintf(stderr, "jack-capture: only %zu frames came\n", framesDone.load()), 1;
  std::fprintf(stderr, "jack-capture: first frame at %llu us\n",
               static_cast<unsigned long long>(firstFrameTime.load()));

  std::vector<int16_t> samples(recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    const float scaled = recorded[i] * 32768.0F;
    if (exact && (scaled != std::floor(scaled) || scaled < -32768.0F || scaled > 32767.0F))
      return std::fprintf(stderr, "jack-capture: sample %zu (%.9g) is no 16-bit value\n", i, recorded[i]), 1;
    samples[i] = static_cast<int16_t>(std::lround(std::fmin(std::fmax(scaled, -32768.0F), 32767.0F)));
  }
  std::FILE* out = std::fopen(argv[arg + 1], "wb");
  if (out == nullptr || std::fwrite(samples.data(), 2, samples.size(), out) != samples.size()) return 1;
  return std::fclose(out) == 0 ? 0 : 1;
}
