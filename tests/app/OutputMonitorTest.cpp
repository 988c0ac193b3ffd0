// The Output Monitor: its measurements as table rows, and its window opened
// by its menu item, drawing frames fed into the ring as the playback thread
// feeds them.
#include <QMainWindow>
#include <cmath>
#include <numbers>

#include "GuiTestSupport.h"
#include "app/OutputMonitor.h"
#include "app/OutputMonitorFft.h"
#include "app/OutputMonitorMeasures.h"
#include "audio/MonitorRing.h"

namespace {

using Frames = std::vector<int16_t>;  // interleaved stereo

// A sine (period in frames; negative: starting downwards) on one channel.
Frames Sine(int32_t frames, double period, double amplitude, int32_t channel = 0) {
  Frames samples(2 * frames);
  for (int32_t n = 0; n < frames; ++n)
    samples[2 * n + channel] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * n / period)));
  return samples;
}
Frames OneSample(int16_t value) {
  Frames samples(2 * 100);
  samples[14] = value;
  return samples;
}

// The rows of `area` that hold a pixel of `colour`.
int RowsWith(const QImage& image, const QRect& area, QRgb colour) {
  int rows = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool found = false;
    for (int x = area.left(); x <= area.right(); ++x) found = found || image.pixel(x, y) == colour;
    rows += found;
  }
  return rows;
}

}  // namespace

class OutputMonitorTest : public QObject {
  Q_OBJECT

 private slots:
  // Against a full-scale square wave; silence is -inf; +-32767 and beyond clip.
  void levels_data() {
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("rms");
    QTest::addColumn<bool>("clipped");
    const double inf = -std::numeric_limits<double>::infinity();
    QTest::newRow("full-scale sine") << Sine(4400, 100, 32767) << -0.0003 << -3.0106 << true;
    QTest::newRow("half-scale sine") << Sine(4400, 100, 16384) << -6.0206 << -9.0309 << false;
    QTest::newRow("silence") << Frames(2 * 1000) << inf << inf << false;
    QTest::newRow("one sample at 32766") << OneSample(32766) << -0.0003 << -20.0003 << false;
    QTest::newRow("one sample at -32767") << OneSample(-32767) << -0.0003 << -20.0003 << true;
    QTest::newRow("one sample at -32768") << OneSample(-32768) << 0.0 << -20.0 << true;
  }
  void levels() {
    QFETCH(Frames, frames);
    QFETCH(double, peak);
    QFETCH(double, rms);
    QFETCH(bool, clipped);
    const ChannelLevels level = MeasureChannel(frames.data(), static_cast<int32_t>(frames.size() / 2), 0);
    QVERIFY2(level.peakDbfs == peak || std::abs(level.peakDbfs - peak) < 0.001, QByteArray::number(level.peakDbfs));
    QVERIFY2(level.rmsDbfs == rms || std::abs(level.rmsDbfs - rms) < 0.001, QByteArray::number(level.rmsDbfs));
    QCOMPARE(level.clipped, clipped);
  }

  void clipMarkHoldsThreeSecondsOrUntilClicked() {
    ClipMark mark;
    mark.Update(false, 0);
    QVERIFY(!mark.Lit(0));
    mark.Update(true, 1000);
    mark.Update(false, 2000);
    QVERIFY(mark.Lit(3999) && !mark.Lit(4000));
    mark.Update(true, 5000);
    mark.Clear();
    QVERIFY(!mark.Lit(5001));
  }

  // The latest rising zero crossing that leaves `width` frames after it.
  void trigger_data() {
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");
    QTest::newRow("sine, period 100") << Sine(1000, 100, 1000) << 0 << 300 << 700;
    QTest::newRow("sine on the right") << Sine(1000, 100, 1000, 1) << 1 << 250 << 700;
    QTest::newRow("sine, period 64, starting downwards") << Sine(1000, -64, 1000) << 0 << 100 << 864;
    QTest::newRow("nothing on the left") << Sine(1000, 100, 1000, 1) << 0 << 300 << -1;
    QTest::newRow("no room after the only crossing") << Sine(150, 100, 1000) << 0 << 60 << -1;
  }
  void trigger() {
    QFETCH(Frames, frames);
    QFETCH(int, channel);
    QFETCH(int, width);
    QFETCH(int, index);
    QCOMPARE(RisingZeroCrossing(frames.data(), static_cast<int32_t>(frames.size() / 2), channel, width), index);
  }

  // A 1 kHz sine at full scale on both channels peaks in bin 93 (1000 Hz /
  // 10.77 Hz) at about 0 dB, and half way along a log axis of 10 Hz .. 100 kHz.
  void spectrumOfOneKilohertz() {
    Frames frames = Sine(kSpectrumFrames, 44.1, 32767);
    for (size_t n = 0; n < frames.size(); n += 2) frames[n + 1] = frames[n];
    const std::unique_ptr<RealFft> fft = MakeRealFft(kSpectrumFrames);
    QVERIFY(fft != nullptr);
    const std::vector<double> bins = SpectrumDb(frames.data(), *fft);
    const auto loudest = std::max_element(bins.begin(), bins.end());
    QCOMPARE(loudest - bins.begin(), 93);
    QVERIFY2(*loudest > -1.5 && *loudest < 0.1 && bins[300] < -80, QByteArray::number(*loudest));
    const std::vector<double> columns = SpectrumColumns(bins, 300, 10, 100000);
    QCOMPARE(std::max_element(columns.begin(), columns.end()) - columns.begin(), 150);
  }

  // Windows > Output Monitor opens one window (a second time brings it
  // forward), which draws the fed frames at its timer: a 441 Hz sine at
  // full scale on the left, silence on the right.
  void windowOpensByItsMenuItemAndDrawsTheFeed() {
    MainWindow& main = Editor();
    QAction* item = MenuItem(main, kCommandOutputMonitor);
    QVERIFY(item != nullptr && item->isEnabled() && item->text() == "Output &Monitor");
    QVERIFY(!outputMonitorOpen.load());
    item->trigger();
    Command(main, kCommandOutputMonitor);
    const QWidgetList shown = WindowsTitled(kOutputMonitorTitle);
    QCOMPARE(shown.size(), 1);
    QWidget* surface = static_cast<QMainWindow*>(shown[0])->centralWidget();
    QVERIFY(outputMonitorOpen.load());

    const Frames sine = Sine(kSpectrumFrames, 100, 32767);
    FeedOutputMonitor(sine.data(), kSpectrumFrames);
    QTest::qWait(200);
    const QImage image = surface->grab().toImage();
    QVERIFY(RowsWith(image, {8, 24, 512, 120}, qRgb(0, 230, 0)) > 110);   // the left pane, full height
    QCOMPARE(RowsWith(image, {8, 168, 512, 120}, qRgb(0, 200, 255)), 1);  // the right one, flat
    QCOMPARE(image.pixel(540, 30), qRgb(230, 0, 0));                      // left clip mark lit
    QCOMPARE(image.pixel(624, 30), qRgb(60, 60, 60));                     // right one out
    // 441 Hz at -6 dB (both channels mixed) reaches the spectrum's top rows.
    QVERIFY(RowsWith(image, {8 + 224, 312, 12, 12}, qRgb(240, 150, 0)) > 0);

    Click(surface, {300, 300});
    QTest::qWait(100);
    QCOMPARE(surface->grab().toImage().pixel(540, 30), qRgb(60, 60, 60));
    SendWindowMessage(surface, kWmClose, 0, 0);
    QApplication::processEvents();
    QVERIFY(WindowsTitled(kOutputMonitorTitle).isEmpty() && !outputMonitorOpen.load());
  }
};

QTEST_MAIN(OutputMonitorTest)
#include "OutputMonitorTest.moc"
