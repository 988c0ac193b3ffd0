// On Linux the user plays through a JACK server (jackd, or PipeWire's) when
// one runs, else through ALSA.
#include "audio/DefaultDevice.h"
#include "audio/jack/JackWaveOut.h"
#include "audio/portaudio/PortAudioWaveOut.h"

AudioBackend ResolvedBackend(AudioBackend backend) {
  if (backend != AudioBackend::Automatic) return backend;
  return JackServerRuns() ? AudioBackend::Jack : AudioBackend::Alsa;
}

WaveOutDevice* ChosenWaveOutDevice(const AudioChoice& choice) {
  switch (ResolvedBackend(choice.backend)) {
    case AudioBackend::Jack: return JackDevice(choice.device);
    case AudioBackend::None: return nullptr;
    default:
      return PortAudioDevice(choice.device, choice.bufferFrames > 0 ? choice.bufferFrames : kDefaultAlsaBufferFrames);
  }
}

std::vector<std::string> OutputDeviceNames(AudioBackend backend) {
  if (backend == AudioBackend::Alsa) return PortAudioDeviceNames();
  return {};
}
