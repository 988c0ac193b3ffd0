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

// Interleaved stereo frames of a sine (period in frames, amplitude) on one
// channel, or a given value on one frame, the rest zero.
std::vector<int16_t> Sine(int32_t frames, double period, double amplitude, int32_t channel = 0) {
  std::vector<int16_t> samples(2 * frames);
  for (int32_t n = 0; n < frames; ++n)
    samples[2 * n + channel] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * n / period)));
  return samples;
}
std::vector<int16_t> OneSample(int32_t frames, int32_t at, int16_t value) {
  std::vector<int16_t> samples(2 * frames);
  samples[2 * at] = value;
  return samples;
}

// Pixels of `colour` in the rows and columns of `area` of `image`; and the rows holding one.
int CountColour(const QImage& image, const QRect& area, QRgb colour, int* rows = nullptr) {
  int count = 0, rowsWith = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int inRow = 0;
    for (int x = area.left(); x <= area.right(); ++x) inRow += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    count += inRow;
    rowsWith += inRow > 0;
  }
  if (rows) *rows = rowsWith;
  return count;
}

QWidget* MonitorSurface() {
  const QWidgetList shown = WindowsTitled(kOutputMonitorTitle);
  return shown.size() == 1 ? static_cast<QMainWindow*>(shown[0])->centralWidget() : nullptr;
}

}  // namespace

class OutputMonitorTest : public QObject {
  Q_OBJECT

 private slots:
  // Peak and RMS in dBFS against a full-scale square wave; silence as -inf;
  // a clip at +-32767 and beyond.
  void levels_data() {
    QTest::addColumn<std::vector<int16_t>>("frames");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("rms");
    QTest::addColumn<bool>("clipped");
    const double inf = -std::numeric_limits<double>::infinity();
    QTest::newRow("full-scale sine") << Sine(4400, 100, 32767) << -0.0003 << -3.0106 << true;
    QTest::newRow("half-scale sine") << Sine(4400, 100, 16384) << -6.0206 << -9.0309 << false;
    QTest::newRow("silence") << std::vector<int16_t>(2 * 1000) << inf << inf << false;
    QTest::newRow("one sample at 32766") << OneSample(100, 7, 32766) << -0.0003 << -20.0003 << false;
    QTest::newRow("one sample at -32767") << OneSample(100, 7, -32767) << -0.0003 << -20.0003 << true;
    QTest::newRow("one sample at -32768") << OneSample(100, 7, -32768) << 0.0 << -20.0 << true;
  }
  void levels() {
    QFETCH(std::vector<int16_t>, frames);
    QFETCH(double, peak);
    QFETCH(double, rms);
    QFETCH(bool, clipped);
    const ChannelLevels level = MeasureChannel(frames.data(), static_cast<int32_t>(frames.size() / 2), 0);
    const auto near = [](double a, double b) { return a == b || std::abs(a - b) < 0.001; };
    QVERIFY2(near(level.peakDbfs, peak), QByteArray::number(level.peakDbfs));
    QVERIFY2(near(level.rmsDbfs, rms), QByteArray::number(level.rmsDbfs));
    QCOMPARE(level.clipped, clipped);
    // The other channel holds nothing.
    QCOMPARE(MeasureChannel(frames.data(), static_cast<int32_t>(frames.size() / 2), 1).peakDbfs, -INFINITY);
  }

  void clipMarkHoldsThreeSecondsOrUntilCleared() {
    ClipMark mark;
    mark.Update(false, 0);
    QVERIFY(!mark.Lit(0));
    mark.Update(true, 1000);
    mark.Update(false, 2000);
    QVERIFY(mark.Lit(3999));
    QVERIFY(!mark.Lit(4000));
    mark.Update(true, 5000);
    mark.Clear();
    QVERIFY(!mark.Lit(5001));
  }

  // The latest rising zero crossing that leaves `width` frames after it.
  void trigger_data() {
    QTest::addColumn<std::vector<int16_t>>("frames");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");
    QTest::newRow("sine, period 100") << Sine(1000, 100, 1000) << 0 << 300 << 700;
    QTest::newRow("sine, not at the very end") << Sine(1000, 100, 1000) << 0 << 1 << 900;
    QTest::newRow("sine on the right") << Sine(1000, 100, 1000, 1) << 1 << 250 << 700;
    QTest::newRow("sine, period 64, from below") << Sine(1000, -64, 1000) << 0 << 100 << 864;
    QTest::newRow("nothing on the left") << Sine(1000, 100, 1000, 1) << 0 << 300 << -1;
    QTest::newRow("no room after the only crossing") << Sine(150, 100, 1000) << 0 << 60 << -1;
  }
  void trigger() {
    QFETCH(std::vector<int16_t>, frames);
    QFETCH(int, channel);
    QFETCH(int, width);
    QFETCH(int, index);
    QCOMPARE(RisingZeroCrossing(frames.data(), static_cast<int32_t>(frames.size() / 2), channel, width), index);
  }

  // A 1 kHz sine at full scale on both channels peaks in bin 93 (1000 Hz /
  // 10.77 Hz) at about 0 dB, and in the column of 1 kHz on a log axis.
  void spectrumOfOneKilohertz() {
    std::vector<int16_t> frames = Sine(kSpectrumFrames, 44.1, 32767);
    for (size_t n = 0; n < frames.size(); n += 2) frames[n + 1] = frames[n];
    const std::unique_ptr<RealFft> fft = MakeRealFft(kSpectrumFrames);
    QVERIFY(fft != nullptr);
    const std::vector<double> bins = SpectrumDb(frames.data(), *fft);
    const auto loudest = std::max_element(bins.begin(), bins.end());
    QCOMPARE(loudest - bins.begin(), 93);
    QVERIFY2(*loudest > -1.5 && *loudest < 0.1, QByteArray::number(*loudest));
    QVERIFY(bins[300] < -80);
    const std::vector<double> columns = SpectrumColumns(bins, 300, 10, 100000);
    // 10 Hz .. 100 kHz in 300 columns: 1 kHz is half way.
    QCOMPARE(std::max_element(columns.begin(), columns.end()) - columns.begin(), 150);
  }

  // Windows > Output Monitor opens one window (a second time brings it
  // forward), which draws the fed frames at its timer: a 441 Hz sine at
  // full scale on the left, silence on the right.
  void windowOpensByItsMenuItemAndDrawsTheFeed() {
    MainWindow& main = Editor();
    QAction* item = MenuItem(main, kCommandOutputMonitor);
    QVERIFY(item != nullptr && item->isEnabled());
    QCOMPARE(item->text(), QString("Output &Monitor"));
    QVERIFY(!outputMonitorOpen.load());
    item->trigger();
    Command(main, kCommandOutputMonitor);
    QWidget* surface = MonitorSurface();
    QVERIFY(surface != nullptr);
    QVERIFY(outputMonitorOpen.load());

    const std::vector<int16_t> sine = Sine(kSpectrumFrames, 100, 32767);
    FeedOutputMonitor(sine.data(), kSpectrumFrames);
    QTest::qWait(200);
    const QImage image = surface->grab().toImage();
    int leftRows = 0, rightRows = 0;
    QVERIFY(CountColour(image, {8, 24, 512, 120}, qRgb(0, 230, 0), &leftRows) > 0);
    QVERIFY(CountColour(image, {8, 168, 512, 120}, qRgb(0, 200, 255), &rightRows) > 0);
    QVERIFY2(leftRows > 110, QByteArray::number(leftRows));  // full scale spans the pane
    QCOMPARE(rightRows, 1);                                  // flat on the middle line
    QCOMPARE(image.pixel(540, 30), qRgb(230, 0, 0));         // left clip mark lit
    QCOMPARE(image.pixel(624, 30), qRgb(60, 60, 60));        // right one out
    // The spectrum's loudest columns, 441 Hz at -6 dB (the mix of both
    // channels), reach the top rows; 20 Hz .. 20 kHz over 512 pixels.
    QVERIFY(CountColour(image, {8 + 224, 312, 12, 12}, qRgb(240, 150, 0)) > 0);

    Click(surface, {300, 300});
    QTest::qWait(100);
    QCOMPARE(surface->grab().toImage().pixel(540, 30), qRgb(60, 60, 60));

    SendWindowMessage(surface, kWmClose, 0, 0);
    QApplication::processEvents();
    QVERIFY(WindowsTitled(kOutputMonitorTitle).isEmpty());
    QVERIFY(!outputMonitorOpen.load());
  }
};

QTEST_MAIN(OutputMonitorTest)
#include "OutputMonitorTest.moc"
