#include "app/OutputMonitor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/OutputMonitorFft.h"
#include "app/OutputMonitorMeasures.h"
#include "audio/MonitorRing.h"
#include "dsp/RenderBuffer.h"

namespace {

constexpr uint32_t kRedrawTimer = 1;
constexpr uint32_t kRedrawMilliseconds = 33;

// Each redraw reads this many of the latest frames: the spectrum's, which
// also hold the scope's search for a trigger and the meters' window.
constexpr int32_t kReadFrames = kSpectrumFrames;
static_assert(kReadFrames <= MonitorRing::kMostRead);
// The scope shows 1024 frames (23 ms), two to a pixel column.
constexpr int32_t kScopeFrames = 1024;
// The meters measure the latest 2048 frames (46 ms): more than one redraw
// apart, so no frame goes unmeasured.
constexpr int32_t kMeterFrames = 2048;
static_assert(kMeterFrames * 1000 > kRedrawMilliseconds * kSampleRate);

// Layout, client pixels.
constexpr int32_t kMargin = 8;
constexpr int32_t kPaneWidth = 512;
constexpr int32_t kScopeHeight = 120;
constexpr Rect kScopePanes[kChannels] = {{kMargin, 24, kMargin + kPaneWidth, 24 + kScopeHeight},
                                         {kMargin, 168, kMargin + kPaneWidth, 168 + kScopeHeight}};
constexpr Rect kSpectrumPane = {kMargin, 312, kMargin + kPaneWidth, 452};
constexpr int32_t kMeterLeft = 536;
constexpr int32_t kMeterColumn = 84;  // one per channel: a bar, and "rms -25.7" below it in either fixed font
constexpr int32_t kMeterBarWidth = 24;
constexpr int32_t kClipTop = 24, kClipBottom = 40;
constexpr int32_t kBarTop = 48, kBarBottom = 248;
constexpr int32_t kClientWidth = kMeterLeft + kChannels * kMeterColumn;
constexpr int32_t kClientHeight = 476;
// The meters span 60 dB; the spectrum 90 dB, over 20 Hz .. 20 kHz.
constexpr double kMeterFloorDb = -60;
constexpr double kSpectrumFloorDb = -90;
constexpr double kLowestHz = 20, kHighestHz = 20000;

constexpr uint32_t kPaneColour = Rgb(0, 0, 0);
constexpr uint32_t kGridColour = Rgb(60, 60, 60);
constexpr uint32_t kTraceColours[kChannels] = {Rgb(0, 230, 0), Rgb(0, 200, 255)};
constexpr uint32_t kRmsColour = Rgb(0, 180, 0);
constexpr uint32_t kPeakColour = Rgb(230, 230, 0);
constexpr uint32_t kClipColour = Rgb(230, 0, 0);
constexpr uint32_t kSpectrumColour = Rgb(240, 150, 0);
constexpr const char* kChannelNames[kChannels] = {"Left", "Right"};

int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How far down `rect` a level lies on a scale from 0 dB (top) to floorDb (bottom).
int32_t LevelY(const Rect& rect, double db, double floorDb) {
  const double fraction = std::clamp(db / floorDb, 0.0, 1.0);
  return rect.top + static_cast<int32_t>(std::lround(fraction * (rect.bottom - rect.top)));
}

void Text(DeviceContext& dc, int32_t x, int32_t y, const char* text) {
  dc.WriteText(x, y, text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

std::string LevelText(const char* name, double db) {
  char text[24];
  // As wide as a number, so that no digit of one is left beside it.
  if (std::isinf(db)) std::snprintf(text, sizeof text, "%s %5s", name, "-inf");
  else std::snprintf(text, sizeof text, "%s %5.1f", name, db);
  return text;
}

class OutputMonitor final : public WindowObject {
 public:
  int32_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    switch (message) {
      case kWmTimer:
        if (wParam == kRedrawTimer) Measure();
        InvalidateWindow(window, false);
        return 0;
      case kWmPaint:
        if (DeviceContext* dc = BeginWindowPaint(window)) {
          Paint(*dc);
          EndWindowPaint(window, dc);
        }
        return 0;
      case kWmLButtonDown:
        // A click anywhere puts the clip marks out.
        for (ClipMark& mark : clips_) mark.Clear();
        InvalidateWindow(window, false);
        return 0;
      case kWmDestroy:
        KillWindowTimer(window, kRedrawTimer);
        outputMonitorOpen.store(false, std::memory_order_relaxed);
        window_ = nullptr;
        break;
    }
    return DefaultWindowProc(window, message, wParam, lParam);
  }

  void Open(WindowHandle owner) {
    if (window_ != nullptr) {
      FocusWindow(window_);
      return;
    }
    constexpr int32_t kFrameWidth = 8, kFrameHeight = 27;  // Win32's classic frame, as CreateOwnedWindow counts it
    window_ = CreateOwnedWindow(kOutputMonitorClass, kOutputMonitorTitle, owner, 120, 80, kClientWidth + kFrameWidth,
                                kClientHeight + kFrameHeight, false);
    if (window_ == nullptr) return;
    SetWindowObject(window_, this);
    if (fft_ == nullptr) fft_ = MakeRealFft(kSpectrumFrames);
    // Frames fed while an earlier monitor was open are stale by now.
    openedAt_ = outputMonitorRing.Written();
    checkedUpTo_ = openedAt_;
    frames_.clear();
    spectrum_.clear();
    for (ChannelLevels& level : levels_) level = {kSilenceDbfs, kSilenceDbfs, false};
    outputMonitorOpen.store(true, std::memory_order_relaxed);
    SetWindowTimer(window_, kRedrawTimer, kRedrawMilliseconds);
    ShowTopLevelWindow(window_);
  }

 private:
  void Measure() {
    uint64_t first = 0;
    samples_.resize(2 * kReadFrames);
    const int32_t read = outputMonitorRing.ReadLatest(samples_.data(), kReadFrames, openedAt_, first);
    // A short read (the monitor just opened, or the writer lapped us) keeps what was shown.
    if (read == kReadFrames) frames_ = samples_;
    const int64_t now = NowMilliseconds();
    // Every frame is checked for clips once, however the reads overlap.
    const uint64_t freshFrom = std::max(first, checkedUpTo_);
    const int32_t fresh = first + read > freshFrom ? static_cast<int32_t>(first + read - freshFrom) : 0;
    for (int32_t channel = 0; channel < kChannels; ++channel)
      clips_[channel].Update(MeasureChannel(&samples_[2 * (read - fresh)], fresh, channel).clipped, now);
    checkedUpTo_ = std::max(checkedUpTo_, first + read);
    if (frames_.empty()) return;
    const int16_t* latest = &frames_[2 * (kReadFrames - kMeterFrames)];
    for (int32_t channel = 0; channel < kChannels; ++channel)
      levels_[channel] = MeasureChannel(latest, kMeterFrames, channel);
    if (fft_ != nullptr)
      spectrum_ = SpectrumColumns(SpectrumDb(frames_.data(), *fft_), kPaneWidth, kLowestHz, kHighestHz);
  }

  void Paint(DeviceContext& dc) {
    dc.SelectFixedFont();
    dc.SetTextAlignment(kTaLeft | kTaTop);
    PaintScope(dc);
    PaintMeters(dc);
    PaintSpectrum(dc);
  }

  void PaintScope(DeviceContext& dc) {
    // Triggered on the left channel, else on the right; free-running on neither.
    int32_t start = -1;
    for (int32_t channel = 0; channel < kChannels && start < 0 && !frames_.empty(); ++channel)
      start = RisingZeroCrossing(frames_.data(), kReadFrames, channel, kScopeFrames);
    if (start < 0) start = kReadFrames - kScopeFrames;
    for (int32_t channel = 0; channel < kChannels; ++channel) {
      const Rect& pane = kScopePanes[channel];
      Text(dc, pane.left, pane.top - 16, kChannelNames[channel]);
      dc.FillRect(pane, Brush{kPaneColour});
      const int32_t middle = (pane.top + pane.bottom) / 2;
      dc.FillRect({pane.left, middle, pane.right, middle + 1}, Brush{kGridColour});
      if (frames_.empty()) continue;
      const int32_t height = pane.bottom - pane.top;
      const auto y = [&](int32_t sample) {
        return std::clamp(middle - static_cast<int32_t>(sample * (height / 2) / 32768), pane.top, pane.bottom - 1);
      };
      constexpr int32_t kFramesPerColumn = kScopeFrames / kPaneWidth;
      int32_t previous = frames_[2 * start + channel];
      for (int32_t x = 0; x < kPaneWidth; ++x) {
        // The column spans its frames and joins the one before it.
        int32_t low = previous, high = previous;
        for (int32_t k = 0; k < kFramesPerColumn; ++k) {
          previous = frames_[2 * (start + x * kFramesPerColumn + k) + channel];
          low = std::min(low, previous);
          high = std::max(high, previous);
        }
        dc.FillRect({pane.left + x, y(high), pane.left + x + 1, y(low) + 1}, Brush{kTraceColours[channel]});
      }
    }
  }

  void PaintMeters(DeviceContext& dc) {
    const int64_t now = NowMilliseconds();
    for (int32_t channel = 0; channel < kChannels; ++channel) {
      const int32_t left = kMeterLeft + channel * kMeterColumn;
      Text(dc, left, kMargin, channel == 0 ? "L" : "R");
      dc.FillRect({left, kClipTop, left + kMeterBarWidth, kClipBottom},
                  Brush{clips_[channel].Lit(now) ? kClipColour : kGridColour});
      const Rect bar = {left, kBarTop, left + kMeterBarWidth, kBarBottom};
      dc.FillRect(bar, Brush{kPaneColour});
      const ChannelLevels& level = levels_[channel];
      dc.FillRect({bar.left, LevelY(bar, level.rmsDbfs, kMeterFloorDb), bar.right, bar.bottom}, Brush{kRmsColour});
      if (!std::isinf(level.peakDbfs)) {
        const int32_t peakY = LevelY(bar, level.peakDbfs, kMeterFloorDb);
        dc.FillRect({bar.left, peakY, bar.right, peakY + 2}, Brush{kPeakColour});
      }
      Text(dc, left, kBarBottom + 6, LevelText("pk ", level.peakDbfs).c_str());
      Text(dc, left, kBarBottom + 24, LevelText("rms", level.rmsDbfs).c_str());
    }
    // The scale beside the bars, every 12 dB.
    for (int32_t db = 0; db >= kMeterFloorDb; db -= 12) {
      const int32_t y = LevelY({0, kBarTop, 0, kBarBottom}, db, kMeterFloorDb);
      dc.FillRect({kMeterLeft + kMeterBarWidth, y, kMeterLeft + kMeterBarWidth + 4, y + 1}, kBlackBrush);
      Text(dc, kMeterLeft + kMeterBarWidth + 8, std::min(y, kBarBottom - 14), std::to_string(db).c_str());
    }
    Text(dc, kMeterLeft, kBarBottom + 48, "dBFS; a click");
    Text(dc, kMeterLeft, kBarBottom + 64, "clears CLIP");
  }

  void PaintSpectrum(DeviceContext& dc) {
    const Rect& pane = kSpectrumPane;
    Text(dc, pane.left, pane.top - 16, "Spectrum (0 to -90 dB, 20 Hz to 20 kHz)");
    dc.FillRect(pane, Brush{kPaneColour});
    if (fft_ == nullptr) {
      dc.SetTextAlignment(kTaCenter | kTaTop);
      Text(dc, (pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2 - 8, "No spectrum in this build");
      dc.SetTextAlignment(kTaLeft | kTaTop);
      return;
    }
    // Decade lines at 100 Hz, 1 kHz and 10 kHz.
    for (double hz : {100.0, 1000.0, 10000.0}) {
      const int32_t x =
          pane.left + static_cast<int32_t>(kPaneWidth * std::log(hz / kLowestHz) / std::log(kHighestHz / kLowestHz));
      dc.FillRect({x, pane.top, x + 1, pane.bottom}, Brush{kGridColour});
      dc.SetTextAlignment(kTaCenter | kTaTop);
      Text(dc, x, pane.bottom + 2, hz < 1000 ? "100" : hz < 10000 ? "1k" : "10k");
      dc.SetTextAlignment(kTaLeft | kTaTop);
    }
    for (int32_t x = 0; x < static_cast<int32_t>(spectrum_.size()); ++x) {
      if (std::isinf(spectrum_[x])) continue;
      dc.FillRect({pane.left + x, LevelY(pane, spectrum_[x], kSpectrumFloorDb), pane.left + x + 1, pane.bottom},
                  Brush{kSpectrumColour});
    }
  }

  WindowHandle window_ = nullptr;
  std::unique_ptr<RealFft> fft_;
  uint64_t openedAt_ = 0, checkedUpTo_ = 0;
  std::vector<int16_t> samples_, frames_;  // the last read; the last whole read, which is what is drawn
  ChannelLevels levels_[kChannels] = {{kSilenceDbfs, kSilenceDbfs, false}, {kSilenceDbfs, kSilenceDbfs, false}};
  ClipMark clips_[kChannels];
  std::vector<double> spectrum_;
};

}  // namespace

void OpenOutputMonitor(WindowHandle owner) {
  static OutputMonitor monitor;
  monitor.Open(owner);
}
