// Plays the ring's 44100 frames a second at another device rate (48000 is
// PipeWire's default). libsamplerate pulls the frames it needs from the
// device's queue on the device's own thread, a few at a time; all the
// memory it uses is taken before the stream starts.
#pragma once

#include <samplerate.h>

#include <cstdint>
#include <vector>

class RateConverter {
 public:
  // Where the frames come from: `next` offers up to `frames` frames (0 when
  // none is queued), `played` says they have been taken.
  struct Source {
    void* context;
    int32_t (*next)(void* context, const int16_t** samples, int32_t frames);
    void (*played)(void* context, int32_t frames);
  };

  RateConverter() = default;
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  // False when libsamplerate refuses; `mostFrames` is the longest call to
  // Convert.
  bool Start(double deviceRate, int32_t mostFrames, const Source& source);
  void Stop();
  bool Running() const { return state_ != nullptr; }

  // Device thread: `frames` frames at the device rate, as floats. Missing
  // input (the ring running late) is converted as silence.
  void Convert(float* left, float* right, int32_t frames);

 private:
  static long Input(void* converter, float** data);
  void HandBack();

  SRC_STATE* state_ = nullptr;
  double ratio_ = 1.0;
  Source source_{};
  int32_t taken_ = 0;  // frames last offered, handed back on the next request
  int32_t mostFrames_ = 0;
  std::vector<float> offered_;    // interleaved, what Input offers
  std::vector<float> converted_;  // interleaved, mostFrames_ frames
};
