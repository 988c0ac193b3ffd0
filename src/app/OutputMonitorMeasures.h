// What the Output Monitor measures in the frames it shows: levels in dBFS,
// the clip mark, the scope's trigger point and the spectrum in dB. No window
// code here; the window only draws what these give.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

class RealFft;

// 0 dBFS is a full-scale square wave, so a full-scale sine's RMS is -3.01 dBFS.
inline constexpr double kFullScale = 32768.0;
// A sample this far from zero, either way, is a clip: the engine saturates there.
inline constexpr int32_t kClipLevel = 32767;
// What silence measures; the window shows it as "-inf".
inline constexpr double kSilenceDbfs = -std::numeric_limits<double>::infinity();

// 20 log10(amplitude / kFullScale); kSilenceDbfs for 0.
double Dbfs(double amplitude);

struct ChannelLevels {
  double peakDbfs;
  double rmsDbfs;
  bool clipped;
};
// Channel 0 (left) or 1 (right) of `count` interleaved stereo frames.
ChannelLevels MeasureChannel(const int16_t* frames, int32_t count, int32_t channel);

// The clip mark of one meter: a clip lights it; it goes out kHoldMilliseconds
// after the last clip, or at once when the user clicks the meters.
class ClipMark {
 public:
  static constexpr int64_t kHoldMilliseconds = 3000;
  void Update(bool clipped, int64_t nowMilliseconds);
  void Clear() { lit_ = false; }
  bool Lit(int64_t nowMilliseconds) const {
    return lit_ && nowMilliseconds - lastClipMilliseconds_ < kHoldMilliseconds;
  }

 private:
  bool lit_ = false;
  int64_t lastClipMilliseconds_ = 0;
};

// Where the scope starts so that a steady tone stands still: the latest
// frame i with i + width <= count at which `channel` rises through zero
// (sample i-1 below zero, sample i not); -1 when there is none.
int32_t RisingZeroCrossing(const int16_t* frames, int32_t count, int32_t channel, int32_t width);

// Frames per spectrum: 10.8 Hz a bin, 93 ms of sound.
inline constexpr int32_t kSpectrumFrames = 4096;
inline constexpr int32_t kSpectrumBins = kSpectrumFrames / 2 + 1;
// The level of each bin 0 .. kSpectrumFrames / 2 of the mix of both
// channels, Hann windowed, in dB under a full-scale sine (which peaks at
// 0 dB to within the window's 1.4 dB scalloping). `frames` holds
// kSpectrumFrames frames.
std::vector<double> SpectrumDb(const int16_t* frames, RealFft& fft);
// The bins drawn in `columns` columns on a logarithmic axis from lowHz to
// highHz: each column the loudest bin in its band, or the nearest one where
// the band is narrower than a bin.
std::vector<double> SpectrumColumns(const std::vector<double>& binsDb, int32_t columns, double lowHz, double highHz);
