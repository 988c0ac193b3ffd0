// The wave-output device on a JACK server (jackd, or PipeWire's JACK): a
// client "varnotek" with ports "out_left" and "out_right", connected at
// start to the first two playback ports, and "midi_in". Its process
// callback plays the written headers in order, as floats (sample / 32768,
// exact both ways), at the server's rate, and posts kWaveOutDone when one
// has been played. The MIDI that came in during the period goes to the live
// MIDI queue first, each message with its frame in the period, so that the
// buffer rendered next plays it at the same place.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>

#include "audio/CallbackDevice.h"
#include "audio/jack/JackWaveOut.h"
#include "audio/jack/RateConverter.h"
#include "dsp/RenderBuffer.h"
#include "midi/LiveMidi.h"

namespace {

constexpr char kClientName[] = "varnotek";
constexpr const char* kPortNames[2] = {"out_left", "out_right"};
constexpr char kMidiPortName[] = "midi_in";
constexpr float kSampleScale = 1.0F / 32768.0F;

// libjack reports every server it cannot reach on stderr; the chooser asks
// whether one runs, and a missing server is no error worth printing.
void Discard(const char*) {}
void QuietReports() {
  jack_set_error_function(Discard);
  jack_set_info_function(Discard);
}

jack_client_t* OpenClient(const std::string& server) {
  QuietReports();
  const auto options = static_cast<jack_options_t>(JackNoStartServer | (server.empty() ? 0 : JackServerName));
  jack_status_t status{};
  return jack_client_open(kClientName, options, &status, server.c_str());
}

class JackWaveOut final : public CallbackDevice {
 public:
  ~JackWaveOut() override { Close(); }

  void Choose(const std::string& server) { server_ = server; }
  uint32_t Open(const WaveFormat& format, ThreadMessageQueue* notify) override;
  int32_t BufferFrames() const override;
  void Close() override;

 private:
  static int Process(jack_nframes_t frames, void* device);
  static void ServerGone(jack_status_t, const char*, void* device);
  static int32_t Next(void* device, const int16_t** samples, int32_t frames);
  static void Taken(void* device, int32_t frames);
  // The callback's work at 44100: the frames as they are.
  void Play(float* left, float* right, int32_t frames);
  void PostMidi(jack_nframes_t frames) const;
  bool RegisterPorts();
  void ConnectToPlayback();

  std::string server_;
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  jack_port_t* midiIn_ = nullptr;
  jack_nframes_t rate_ = kSampleRate;
  jack_nframes_t period_ = 0;
  RateConverter converter_;
  // Where the lost-server notice goes; written before the client runs.
  ThreadMessageQueue* notify_ = nullptr;
};

bool JackWaveOut::RegisterPorts() {
  for (int32_t c = 0; c < 2; ++c) {
    ports_[c] = jack_port_register(client_, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (ports_[c] == nullptr) return false;
  }
  midiIn_ = jack_port_register(client_, kMidiPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  return midiIn_ != nullptr;
}

uint32_t JackWaveOut::Open(const WaveFormat& format, ThreadMessageQueue* notify) {
  if (client_ != nullptr) return kWaveError;
  if (!IsPlaybackFormat(format)) return kWaveBadFormat;
  client_ = OpenClient(server_);
  if (client_ == nullptr) return kWaveBadDevice;
  rate_ = jack_get_sample_rate(client_);
  period_ = jack_get_buffer_size(client_);
  BeginSession(notify);
  notify_ = notify;
  bool ready = RegisterPorts();
  if (ready && rate_ != static_cast<jack_nframes_t>(kSampleRate)) {
    // A period can grow while we run; a converter sized for the largest
    // period JACK allows never has to grow.
    ready = converter_.Start(rate_, std::max<int32_t>(static_cast<int32_t>(period_), 8192), {this, Next, Taken});
  }
  ready = ready && jack_set_process_callback(client_, Process, this) == 0;
  if (ready) jack_on_info_shutdown(client_, ServerGone, this);
  if (!ready || jack_activate(client_) != 0) {
    Close();
    return kWaveError;
  }
  ConnectToPlayback();
  return kWaveOk;
}

// The ring's buffers follow the server's period: a buffer is played in
// about one period, so three of them keep the delay near three periods.
int32_t JackWaveOut::BufferFrames() const {
  const auto frames = static_cast<int32_t>((static_cast<int64_t>(period_) * kSampleRate + rate_ / 2) / rate_);
  return std::clamp(frames, kFewestBufferFrames, kMostBufferFrames);
}

void JackWaveOut::ConnectToPlayback() {
  const char** playback =
      jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (playback == nullptr) return;
  for (int32_t c = 0; c < 2 && playback[c] != nullptr; ++c)
    jack_connect(client_, jack_port_name(ports_[c]), playback[c]);
  jack_free(playback);
}

void JackWaveOut::Close() {
  if (client_ == nullptr) return;
  // Returns once the process callback has run for the last time.
  jack_deactivate(client_);
  jack_client_close(client_);
  client_ = nullptr;
  ports_[0] = ports_[1] = nullptr;
  midiIn_ = nullptr;
  converter_.Stop();
  EndSession();
}

int JackWaveOut::Process(jack_nframes_t frames, void* device) {
  auto* self = static_cast<JackWaveOut*>(device);
  auto* left = static_cast<float*>(jack_port_get_buffer(self->ports_[0], frames));
  auto* right = static_cast<float*>(jack_port_get_buffer(self->ports_[1], frames));
  self->PostMidi(frames);
  self->BeginCallback();
  if (self->converter_.Running()) {
    self->converter_.Convert(left, right, static_cast<int32_t>(frames));
  } else {
    self->Play(left, right, static_cast<int32_t>(frames));
  }
  return 0;
}

// Channel messages only, of one to three bytes; the frame is the event's
// place in the period at the engine's rate.
void JackWaveOut::PostMidi(jack_nframes_t frames) const {
  void* events = jack_port_get_buffer(midiIn_, frames);
  const uint32_t count = jack_midi_get_event_count(events);
  for (uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, events, i) != 0 || event.size == 0 || event.size > 3) continue;
    MidiMessage message{event.buffer[0], event.size > 1 ? event.buffer[1] : uint8_t{0},
                        event.size > 2 ? event.buffer[2] : uint8_t{0}};
    const auto frame = static_cast<int32_t>(int64_t{event.time} * kSampleRate / rate_);
    PostLiveMidi(message, frame);
  }
}

void JackWaveOut::Play(float* left, float* right, int32_t frames) {
  while (frames > 0) {
    const int16_t* samples = nullptr;
    const int32_t got = NextFrames(&samples, frames);
    if (got == 0) {
      // Nothing queued: silence until the next buffer arrives.
      std::fill(left, left + frames, 0.0F);
      std::fill(right, right + frames, 0.0F);
      return;
    }
    for (int32_t i = 0; i < got; ++i) {
      left[i] = static_cast<float>(samples[2 * i]) * kSampleScale;
      right[i] = static_cast<float>(samples[2 * i + 1]) * kSampleScale;
    }
    left += got;
    right += got;
    frames -= got;
    Played(got);
  }
}

int32_t JackWaveOut::Next(void* device, const int16_t** samples, int32_t frames) {
  return static_cast<JackWaveOut*>(device)->NextFrames(samples, frames);
}
void JackWaveOut::Taken(void* device, int32_t frames) { static_cast<JackWaveOut*>(device)->Played(frames); }

// The server has stopped or thrown us out: no callback runs again. The
// playback thread hears of it once and tells the user; the ring stands
// still and the program goes on without sound.
void JackWaveOut::ServerGone(jack_status_t, const char*, void* device) {
  static_cast<JackWaveOut*>(device)->notify_->Post({kWaveOutLost, 0, 0});
}

JackWaveOut& TheDevice() {
  static JackWaveOut device;
  return device;
}

}  // namespace

WaveOutDevice* JackDevice(const std::string& server) {
  TheDevice().Choose(server);
  return &TheDevice();
}

bool JackServerRuns() {
  jack_client_t* probe = OpenClient("");
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}
