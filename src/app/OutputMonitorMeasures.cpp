/*
 * Turns interleaved 16-bit stereo frames into what the monitor draws: each channel's peak and RMS
 * in dBFS with a clip flag, a clip mark held over time, a trigger frame for the scope, and a
 * spectrum. SpectrumDb mixes and windows the channels, runs the given RealFft and scales each bin
 * to dB. SpectrumColumns then folds those bins onto a logarithmic column axis. Dbfs is the shared
 * conversion and maps zero to kSilenceDbfs.
 */
#include "app/OutputMonitorMeasures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/OutputMonitorFft.h"
#include "dsp/RenderBuffer.h"

// A zero or negative amplitude never reaches log10; for example, a peak of 16384 gives 20
// log10(0.5), about -6.02 dBFS.
double Dbfs(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude / kFullScale) : kSilenceDbfs; }

ChannelLevels MeasureChannel(const int16_t* frames, int32_t count, int32_t channel) {
  int32_t peak = 0;
  double sumOfSquares = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t sample = frames[2 * i + channel];
    // The sample is widened to int32_t before std::abs, so -32768 becomes 32768 without overflow
    // and counts as a clip.
    peak = std::max(peak, std::abs(sample));
    sumOfSquares += static_cast<double>(sample) * sample;
  }
  // An empty block gives an RMS of 0, which Dbfs turns into silence, instead of dividing by zero.
  const double rms = count > 0 ? std::sqrt(sumOfSquares / count) : 0;
  return {Dbfs(peak), Dbfs(rms), peak >= kClipLevel};
}

void ClipMark::Update(bool clipped, int64_t nowMilliseconds) {
  // Only a clip changes the state, so a quiet block leaves the mark lit and Lit times it out from
  // the last clip.
  if (!clipped) return;
  lit_ = true;
  lastClipMilliseconds_ = nowMilliseconds;
}

int32_t RisingZeroCrossing(const int16_t* frames, int32_t count, int32_t channel, int32_t width) {
  // The search starts at count - width so that width frames fit after the crossing. The min keeps
  // i inside the block when width is 0 or less, and i stops at 1 because frame i - 1 is read.
  for (int32_t i = std::min(count - width, count - 1); i >= 1; --i)
    if (frames[2 * (i - 1) + channel] < 0 && frames[2 * i + channel] >= 0) return i;
  return -1;
}

std::vector<double> SpectrumDb(const int16_t* frames, RealFft& fft) {
  std::vector<double> samples(kSpectrumFrames), magnitudes(kSpectrumBins);
  for (int32_t i = 0; i < kSpectrumFrames; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kSpectrumFrames);
    // Left and right are averaged, so a tone in one channel only shows 6 dB lower.
    samples[i] = hann * (frames[2 * i] + frames[2 * i + 1]) / 2;
  }
  fft.Magnitudes(samples.data(), magnitudes.data());
  // A sine of amplitude A gives A * N / 4 at its bin through the Hann window.
  std::vector<double> db(kSpectrumBins);
  // Dividing by N/4 = 1024 puts a full-scale sine's bin at Dbfs(32768) = 0 dB.
  for (int32_t k = 0; k < kSpectrumBins; ++k) db[k] = Dbfs(magnitudes[k] / (kSpectrumFrames / 4.0));
  return db;
}

std::vector<double> SpectrumColumns(const std::vector<double>& binsDb, int32_t columns, double lowHz, double highHz) {
  const double hzPerBin = static_cast<double>(kSampleRate) / kSpectrumFrames;
  const int32_t lastBin = static_cast<int32_t>(binsDb.size()) - 1;
  // Edges grow geometrically: from 20 to 20000 Hz over 3 columns, the edges are 20, 200, 2000 and
  // 20000 Hz.
  const auto bandEdge = [&](int32_t column) { return lowHz * std::pow(highHz / lowHz, double(column) / columns); };
  std::vector<double> shown(columns, kSilenceDbfs);
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t from = std::clamp(static_cast<int32_t>(std::ceil(bandEdge(c) / hzPerBin)), 0, lastBin);
    const int32_t to = std::clamp(static_cast<int32_t>(std::floor(bandEdge(c + 1) / hzPerBin)), 0, lastBin);
    // from rounds the lower edge up and to rounds the upper edge down, so a band narrower than a
    // bin has from > to and takes the bin nearest its lower edge.
    if (from > to) {
      shown[c] = binsDb[std::clamp(static_cast<int32_t>(std::lround(bandEdge(c) / hzPerBin)), 0, lastBin)];
      continue;
    }
    // shown starts at kSilenceDbfs, so max leaves the loudest bin in the band.
    for (int32_t k = from; k <= to; ++k) shown[c] = std::max(shown[c], binsDb[k]);
  }
  return shown;
}
