// How long an edit takes to be heard through JACK: the UI thread stores a
// controller into DspMemory, and a second JACK client in the process marks
// the frame at which the sound changes. Reported per edit in milliseconds
// from the store to that frame's place in the cycle that carries it, with
// the server's own playback latency beside it (what the driver and card
// add after the graph). Needs a
// running JACK server, e.g. `jackd -d dummy -p 128`; skipped without one.
//
//   varnotek-latency [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "audio/AudioOutput.h"
#include "audio/DefaultDevice.h"
#include "dsp/DspMemory.h"
#include "dsp/EngineReset.h"
#include "dsp/Pools.h"
#include "dsp/RenderSteps.h"

namespace {

// The probe: its process callback watches varnotek's left output for a
// jump (the output stage lets a step through at once, however it treats
// the level after).
struct Probe {
  jack_client_t* client = nullptr;
  jack_port_t* input = nullptr;
  float last = 0.0F;
  std::atomic<int32_t> jumps{0};
  std::atomic<jack_time_t> heardAt{0};  // when the last jump's frame went into the graph

  static int Process(jack_nframes_t frames, void* self) {
    auto* probe = static_cast<Probe*>(self);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(probe->input, frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
      if (std::fabs(in[i] - probe->last) > 0.25F) {
        // The cycle runs now; its frame i is i frames into it.
        const double offset = 1e6 * i / jack_get_sample_rate(probe->client);
        probe->heardAt.store(jack_get_time() + static_cast<jack_time_t>(offset), std::memory_order_relaxed);
        probe->jumps.fetch_add(1, std::memory_order_release);
      }
      probe->last = in[i];
    }
    return 0;
  }
};

bool WaitFor(const std::atomic<int32_t>& count, int32_t value) {
  for (int i = 0; i < 2000; ++i) {
    if (count.load(std::memory_order_acquire) >= value) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

// An ADD whose controller 1 is its only input, into the left output.
int32_t BuildSilentPatch() {
  ResetEngineToProgramStart();
  const int32_t add = ReserveDSPBlock();
  for (int32_t i = 0; i < 5; ++i) DspMemory.Store(add + BlockWord::kInput + i, add + (i == 0 ? 1 : 35));
  SetOpcode(add, Opcode::kADD);
  const int32_t out = ReserveDSPBlock();
  DspMemory.Store(out + 1, 26000);
  for (int32_t i = 0; i < 5; ++i)
    DspMemory.Store(out + BlockWord::kInput + i, i == 0 ? add + BlockWord::kOutput : out + 35);
  SetOpcode(out, Opcode::kOUT);
  return add;
}

void EditToSound(benchmark::State& state) {
  Probe probe;
  probe.client = jack_client_open("latency-probe", JackNoStartServer, nullptr);
  if (probe.client == nullptr) {
    state.SkipWithError("no JACK server runs");
    return;
  }
  const int32_t add = BuildSilentPatch();
  SetWaveOutDevice(ChosenWaveOutDevice({.backend = AudioBackend::Jack, .device = "", .bufferFrames = 0}));
  StartAudio(nullptr);
  probe.input = jack_port_register(probe.client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(probe.client, Probe::Process, &probe);
  jack_activate(probe.client);
  jack_connect(probe.client, "varnotek:out_left", jack_port_name(probe.input));
  jack_latency_range_t device{};
  const char** playback = jack_get_ports(probe.client, nullptr, nullptr, JackPortIsPhysical | JackPortIsInput);
  if (playback != nullptr && playback[0] != nullptr)
    jack_port_get_latency_range(jack_port_by_name(probe.client, playback[0]), JackPlaybackLatency, &device);
  jack_free(playback);

  int32_t level = 20000;
  double longest = 0;
  for (auto _ : state) {
    // At a different moment of the ring's turn each time.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + state.iterations() * 137 % 3000));
    const int32_t heard = probe.jumps.load(std::memory_order_acquire) + 1;
    const jack_time_t stored = jack_get_time();
    DspMemory.Store(add + 1, level = -level);
    if (!WaitFor(probe.jumps, heard)) {
      state.SkipWithError("the edit was never heard");
      break;
    }
    const double seconds = static_cast<double>(probe.heardAt.load() - stored) / 1e6;
    longest = std::max(longest, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["longest_ms"] = 1000.0 * longest;
  const double rate = jack_get_sample_rate(probe.client);
  state.counters["period_frames"] = jack_get_buffer_size(probe.client);
  state.counters["ring_frames"] = bufferFrames;
  state.counters["device_ms"] = 1000.0 * device.max / rate;
  jack_client_close(probe.client);
  StopAudio();
}

}  // namespace

BENCHMARK(EditToSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
