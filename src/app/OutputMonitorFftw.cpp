// The spectrum's FFT on FFTW3: a real-to-complex plan of one size, made
// once when the monitor opens (FFTW_ESTIMATE: no timing runs at start-up).
#include <fftw3.h>

#include <cmath>

#include "app/OutputMonitorFft.h"

namespace {

class FftwRealFft final : public RealFft {
 public:
  explicit FftwRealFft(int32_t size)
      : size_(size),
        input_(fftw_alloc_real(size)),
        output_(fftw_alloc_complex(size / 2 + 1)),
        plan_(fftw_plan_dft_r2c_1d(size, input_, output_, FFTW_ESTIMATE)) {}
  ~FftwRealFft() override {
    fftw_destroy_plan(plan_);
    fftw_free(output_);
    fftw_free(input_);
  }
  FftwRealFft(const FftwRealFft&) = delete;
  FftwRealFft& operator=(const FftwRealFft&) = delete;

  void Magnitudes(const double* samples, double* magnitudes) override {
    for (int32_t i = 0; i < size_; ++i) input_[i] = samples[i];
    fftw_execute(plan_);
    for (int32_t k = 0; k <= size_ / 2; ++k) magnitudes[k] = std::hypot(output_[k][0], output_[k][1]);
  }

 private:
  int32_t size_;
  double* input_;
  fftw_complex* output_;
  fftw_plan plan_;
};

}  // namespace

std::unique_ptr<RealFft> MakeRealFft(int32_t size) {
  if (size < 2) return nullptr;
  return std::make_unique<FftwRealFft>(size);
}
