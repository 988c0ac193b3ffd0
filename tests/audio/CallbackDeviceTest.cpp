// The part every callback device shares, driven as a device callback drives
// it: frames taken across a header, the header handed back with its done
// notice, and the periods that found nothing counted once playing began.
#include <gtest/gtest.h>

#include <tuple>

#include "audio/CallbackDevice.h"

namespace {

class Device final : public CallbackDevice {
 public:
  uint32_t Open(const WaveFormat&, ThreadMessageQueue* notify) override {
    BeginSession(notify);
    return kWaveOk;
  }
  void Close() override { EndSession(); }
  // One device period of `frames` frames; how many it found.
  int32_t Period(int32_t frames) {
    BeginCallback();
    int32_t found = 0;
    for (const int16_t* samples = nullptr; found < frames;) {
      const int32_t got = NextFrames(&samples, frames - found);
      if (got == 0) break;
      Played(got);
      found += got;
    }
    return found;
  }
};

TEST(CallbackDeviceTest, PlaysHeadersInOrderHandsThemBackAndCountsShortPeriods) {
  ThreadMessageQueue notices;
  notices.Attach();  // on Windows the queue is this thread's own
  Device device;
  ASSERT_EQ(device.Open({}, &notices), kWaveOk);
  int16_t samples[2 * 5] = {};
  WaveHeader header{.data = reinterpret_cast<char*>(samples), .bufferLength = sizeof samples};
  EXPECT_EQ(device.Write(&header), 34u);  // unprepared
  EXPECT_EQ(device.Period(4), 0);         // nothing yet: not late, not started
  device.PrepareHeader(&header);
  ASSERT_EQ(device.Write(&header), kWaveOk);
  EXPECT_EQ(device.UnprepareHeader(&header), 33u);  // still playing
  EXPECT_EQ(device.Period(4), 4);
  EXPECT_EQ(device.Period(4), 1);  // ran short: counted as the next period begins
  EXPECT_EQ(std::tuple(device.Underruns(), header.flags), std::tuple(0u, kHeaderPrepared | kHeaderDone));
  EXPECT_EQ(device.Period(4), 0);
  EXPECT_EQ(device.Underruns(), 1u);
  EXPECT_EQ(std::tuple(device.UnprepareHeader(&header), header.flags), std::tuple(kWaveOk, kHeaderDone));

  ThreadMessage first, second, none;
  ASSERT_TRUE(notices.Peek(first) && notices.Peek(second));
  EXPECT_FALSE(notices.Peek(none));
  EXPECT_EQ(std::tuple(first.message, second.message, second.lParam),
            std::tuple(kWaveOutOpen, kWaveOutDone, reinterpret_cast<intptr_t>(&header)));
  device.Close();
  notices.Detach();
}

}  // namespace
