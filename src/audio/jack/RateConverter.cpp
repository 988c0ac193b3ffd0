#include "audio/jack/RateConverter.h"

#include <algorithm>

#include "dsp/RenderBuffer.h"

namespace {

// Frames offered per request: libsamplerate asks again when it needs more,
// so a small offer keeps what waits in its buffer, and the delay, small.
constexpr int32_t kOfferFrames = 64;
constexpr float kSampleScale = 1.0F / 32768.0F;

}  // namespace

RateConverter::~RateConverter() { Stop(); }

// The sinc converter of medium quality (121 dB signal-to-noise, 90% of the
// band) pulls only what each output needs. libsoxr was tried first: its
// good qualities pull some 800 frames at once, more than a ring of three
// short buffers holds, and its low one glitches at 44100 to 48000.
bool RateConverter::Start(double deviceRate, int32_t mostFrames, const Source& source) {
  Stop();
  source_ = source;
  taken_ = 0;
  ratio_ = deviceRate / kSampleRate;
  mostFrames_ = mostFrames;
  offered_.assign(2 * kOfferFrames, 0.0F);
  converted_.assign(2 * static_cast<size_t>(mostFrames), 0.0F);
  int error = 0;
  state_ = src_callback_new(Input, SRC_SINC_MEDIUM_QUALITY, kChannels, &error, this);
  return state_ != nullptr;
}

void RateConverter::Stop() {
  if (state_ != nullptr) src_delete(state_);
  state_ = nullptr;
}

void RateConverter::Convert(float* left, float* right, int32_t frames) {
  const int32_t wanted = std::min(frames, mostFrames_);
  const auto made = static_cast<int32_t>(src_callback_read(state_, ratio_, wanted, converted_.data()));
  HandBack();
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = i < made ? converted_[2 * i] : 0.0F;
    right[i] = i < made ? converted_[2 * i + 1] : 0.0F;
  }
}

// libsamplerate has copied what it was offered by the time it asks again
// or returns, so only then may the ring have those frames back.
void RateConverter::HandBack() {
  if (taken_ > 0) source_.played(source_.context, taken_);
  taken_ = 0;
}

long RateConverter::Input(void* converter, float** data) {
  auto* self = static_cast<RateConverter*>(converter);
  self->HandBack();
  const int16_t* samples = nullptr;
  const int32_t got = self->source_.next(self->source_.context, &samples, kOfferFrames);
  *data = self->offered_.data();
  if (got == 0) {
    std::fill(self->offered_.begin(), self->offered_.end(), 0.0F);
    return kOfferFrames;
  }
  for (int32_t i = 0; i < 2 * got; ++i) self->offered_[i] = static_cast<float>(samples[i]) * kSampleScale;
  self->taken_ = got;
  return got;
}
