// The spectrum's FFT, behind an interface so that a build without an FFT
// library (Windows) goes without the spectrum and nothing else.
#pragma once

#include <cstdint>
#include <memory>

class RealFft {
 public:
  virtual ~RealFft() = default;
  // |X[k]| for k = 0 .. size / 2 of `size` real samples.
  virtual void Magnitudes(const double* samples, double* magnitudes) = 0;
};

// An FFT of `size` samples; nullptr where the build has none.
std::unique_ptr<RealFft> MakeRealFft(int32_t size);
