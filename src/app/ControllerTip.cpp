/*
 * Builds the tip text for one controller. The text gives the controller's span, shifted as the
 * panel shows values. Where the kind's unit for that controller gives the value a meaning, the
 * text adds that meaning in Hz, dB or ms, worked out at 44100 frames per second.
 */
#include "app/ControllerTip.h"

#include <cmath>
#include <cstdio>

#include "dsp/Tables.h"

namespace {

constexpr double kFramesPerSecond = 44100.0;

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Decibels(double gain) {
  // A gain of zero has no finite log, so it reads "silent". A negative gain prints its magnitude:
  // -16384 in Q15 gives -0.5, which reads "-6.0 dB, inverted".
  if (gain == 0.0) return "silent";
  return Printed("%+.1f dB", 20.0 * std::log10(std::fabs(gain))) + (gain < 0.0 ? ", inverted" : "");
}

std::string Milliseconds(double frames) { return Printed("%.1f ms", 1000.0 * frames / kFramesPerSecond); }

// The formulas of the steps: see each unit in the catalogue.
std::string Meaning(ControllerUnit unit, int32_t value, int32_t mode) {
  // The curved value is worked out once. Linear units use the raw value instead.
  const int32_t curve = Curve(value);
  switch (unit) {
    case ControllerUnit::None: return {};
    case ControllerUnit::Pitch: {
      // For example, in the high range a curve of 1486 gives 1486 · 44100 / 65536, which reads
      // "999.95 Hz".
      const double cycle = (mode & kOscHighRange) != 0 ? 65536.0 : 16777216.0;
      return Printed("%.2f Hz", curve * kFramesPerSecond / cycle);
    }
    case ControllerUnit::GainQ15: return Decibels(value / 32768.0);
    case ControllerUnit::Gain4096: return Decibels(value / 4096.0);
    case ControllerUnit::Gain1024: return Decibels(value / 1024.0);
    case ControllerUnit::MixGain: return Decibels(curve / 65536.0);
    case ControllerUnit::OutputGain: return Decibels(curve / 8192.0);
    case ControllerUnit::EnvelopeTime:
      return curve == 0 ? "held" : Milliseconds(std::ceil(16384000.0 / curve)) + " for the full swing";
    case ControllerUnit::GlideTime: return curve == 0 ? "held" : Milliseconds(4194304.0 / curve) + " time constant";
    // The delay is value + 1 frames, and at least 1. For example, 440 gives 441 frames, which
    // reads "10.0 ms".
    case ControllerUnit::DelayTime: return Milliseconds(value > 0 ? value + 1.0 : 1.0);
  }
  return {};
}

}  // namespace

std::string ControllerTip(ModuleType type, int32_t controller, int32_t value, int32_t mode) {
  const int32_t shift = kModuleKinds[type].valueShift;
  const ControllerSpan span = SpanOf(type, controller);
  std::string tip = "Range " + std::to_string(span.lowest >> shift) + " .. " + std::to_string(span.highest >> shift);
  const std::string meaning = Meaning(kModuleKinds[type].units[controller], value, mode);
  // A unit without a meaning leaves the tip as the range alone.
  return meaning.empty() ? tip : tip + "; now " + meaning;
}
