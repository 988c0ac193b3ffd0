// The wave-output device on ALSA: a PortAudio callback stream on the
// chosen output that plays the written headers in order and posts
// kWaveOutDone when one has been played to its end.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/CallbackDevice.h"
#include "audio/portaudio/PortAudioWaveOut.h"

namespace {

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every card it cannot find and JACK every server it cannot
// reach, straight to stderr, while PortAudio looks for devices. On a machine
// without sound that is a screenful of noise, so stderr goes to a file of
// its own while PortAudio initialises and opens. The text is not lost: it is
// replayed when initialisation fails, and from a SIGABRT handler when
// PortAudio gives up with an assertion, which would otherwise end the
// process without a word. ALSA's own reports go through its error handler,
// which stays silent for good.
int replayTerminal = -1;  // the real stderr while a capture runs
int replayCapture = -1;   // the file that holds what was written meanwhile

// Async-signal-safe: only dup2, pread and write.
void ReplayCapturedText() {
  if (replayTerminal < 0 || replayCapture < 0) return;
  dup2(replayTerminal, STDERR_FILENO);
  char text[4096];
  off_t offset = 0;
  for (ssize_t got; (got = pread(replayCapture, text, sizeof text, offset)) > 0; offset += got) {
    if (write(STDERR_FILENO, text, static_cast<size_t>(got)) < 0) break;
  }
}

void ReplayOnAbort(int) { ReplayCapturedText(); }  // abort() then ends the process as it would have

class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    terminal_ = dup(STDERR_FILENO);
    if (capture == nullptr || terminal_ < 0) {
      if (capture != nullptr) std::fclose(capture);
      return;
    }
    capture_ = capture;
    replayTerminal = terminal_;
    replayCapture = fileno(capture_);
    struct sigaction action {};
    action.sa_handler = ReplayOnAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, &previousAbort_);
    dup2(replayCapture, STDERR_FILENO);
  }
  ~CapturedStderr() {
    std::fflush(stderr);
    if (capture_ != nullptr) {
      dup2(terminal_, STDERR_FILENO);
      sigaction(SIGABRT, &previousAbort_, nullptr);
      replayTerminal = replayCapture = -1;
      std::fclose(capture_);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Puts what was captured on the real stderr, where it stays.
  void Replay() {
    std::fflush(stderr);
    ReplayCapturedText();
  }

 private:
  int terminal_ = -1;
  std::FILE* capture_ = nullptr;
  struct sigaction previousAbort_ {};
};

// An ALSA without any PCM definition (a missing or broken configuration
// file) leaves PortAudio's device scan to fail an assertion; such a system
// has no device to open, and that can be seen before PortAudio looks.
bool AlsaKnowsPcmDevices() {
  snd_config_t* pcm = nullptr;
  return snd_config_update() >= 0 && snd_config != nullptr && snd_config_search(snd_config, "pcm", &pcm) == 0;
}

class PortAudioWaveOut final : public CallbackDevice {
 public:
  PortAudioWaveOut() = default;
  ~PortAudioWaveOut() override;

  // For the next Open: the device by PortAudio's name (empty: the default
  // output) and the frames of each buffer, which are also the frames of
  // each callback.
  void Choose(const std::string& name, int32_t frames) {
    name_ = name;
    frames_ = std::clamp(frames, kFewestBufferFrames, kMostBufferFrames);
  }

  uint32_t Open(const WaveFormat& format, ThreadMessageQueue* notify) override;
  int32_t BufferFrames() const override { return frames_; }
  void Close() override;

 private:
  static int StreamCallback(const void* input, void* output, unsigned long frameCount,
                            const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags, void* device);
  // Runs on PortAudio's audio thread: copies, pops and posts, nothing else.
  void Play(int16_t* output, int32_t frames);

  PaStream* stream_ = nullptr;
  std::string name_;
  int32_t frames_ = kDefaultAlsaBufferFrames;
};

// The output device PortAudio knows by this name; its default for none.
PaDeviceIndex FindOutputDevice(const std::string& name) {
  if (name.empty()) return Pa_GetDefaultOutputDevice();
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (info != nullptr && info->maxOutputChannels >= 2 && name == info->name) return i;
  }
  return paNoDevice;
}

}  // namespace

PortAudioWaveOut::~PortAudioWaveOut() { Close(); }

uint32_t PortAudioWaveOut::Open(const WaveFormat& format, ThreadMessageQueue* notify) {
  if (stream_ != nullptr) return kWaveError;
  if (!IsPlaybackFormat(format)) return kWaveBadFormat;
  snd_lib_error_set_handler(DiscardAlsaMessage);

  CapturedStderr quiet;
  if (!AlsaKnowsPcmDevices()) return kWaveBadDevice;
  if (Pa_Initialize() != paNoError) {
    quiet.Replay();
    return kWaveError;
  }
  const PaDeviceIndex device = FindOutputDevice(name_);
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (info == nullptr) {
    Pa_Terminate();
    return kWaveBadDevice;
  }
  BeginSession(notify);

  PaStreamParameters output{};
  output.device = device;
  output.channelCount = format.channels;
  output.sampleFormat = paInt16;
  output.suggestedLatency = info->defaultLowOutputLatency;
  PaError error = Pa_OpenStream(&stream_, nullptr, &output, format.samplesPerSecond,
                                static_cast<unsigned long>(frames_), paNoFlag, StreamCallback, this);
  if (error == paNoError) {
    error = Pa_StartStream(stream_);
    if (error != paNoError) Pa_CloseStream(stream_);
  }
  if (error != paNoError) {
    stream_ = nullptr;
    EndSession();
    Pa_Terminate();
    return kWaveError;
  }
  return kWaveOk;
}

void PortAudioWaveOut::Close() {
  if (stream_ == nullptr) return;
  // Returns once the callback has run for the last time.
  Pa_StopStream(stream_);
  Pa_CloseStream(stream_);
  stream_ = nullptr;
  EndSession();
  CapturedStderr quiet;
  Pa_Terminate();
}

int PortAudioWaveOut::StreamCallback(const void*, void* output, unsigned long frameCount,
                                     const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* device) {
  static_cast<PortAudioWaveOut*>(device)->Play(static_cast<int16_t*>(output), static_cast<int32_t>(frameCount));
  return paContinue;
}

void PortAudioWaveOut::Play(int16_t* output, int32_t frames) {
  BeginCallback();
  while (frames > 0) {
    const int16_t* samples = nullptr;
    const int32_t got = NextFrames(&samples, frames);
    if (got == 0) {
      // Nothing queued: silence until the next buffer arrives.
      std::memset(output, 0, static_cast<size_t>(frames) * 4);
      return;
    }
    std::memcpy(output, samples, static_cast<size_t>(got) * 4);
    output += 2 * got;
    frames -= got;
    Played(got);
  }
}

namespace {

PortAudioWaveOut& TheDevice() {
  static PortAudioWaveOut device;
  return device;
}

}  // namespace

WaveOutDevice* PortAudioDevice(const std::string& name, int32_t frames) {
  TheDevice().Choose(name, frames);
  return &TheDevice();
}

std::vector<std::string> PortAudioDeviceNames() {
  std::vector<std::string> names;
  snd_lib_error_set_handler(DiscardAlsaMessage);
  CapturedStderr quiet;
  if (!AlsaKnowsPcmDevices() || Pa_Initialize() != paNoError) return names;
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (info != nullptr && info->maxOutputChannels >= 2) names.emplace_back(info->name);
  }
  Pa_Terminate();
  return names;
}
