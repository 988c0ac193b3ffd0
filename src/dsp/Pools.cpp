/*
 * Defines the delay and drum pools with their in-use flags, and shared helpers that reserve,
 * release and count flags for either pool. A reserve takes the lowest free index. A release clears
 * a flag only for an index inside the pool, and returns the index it was given either way. The
 * drum pool has one flag, a lone int that the helpers treat as a one-element array.
 */
#include "dsp/Pools.h"

#include "dsp/MessageSink.h"

int16_t DelayBuffer[kDelayBufferCount][kDelayBufferSamples]{};
int32_t delayBufInUse[kDelayBufferCount]{};
std::atomic<uint8_t> DrumPattern[kDrumBufferCount * kDrumBufferBytes]{};
int32_t drumBufInUse = 0;
const int32_t drumBank = 0;

namespace {

// Takes the first free flag of a pool; when every flag is taken it reports the
// failure and hands out buffer 0, although that one is in use.
int32_t ReserveFirstFree(int32_t* flags, int32_t count, const char* failureText) {
  for (int32_t n = 0; n < count; ++n) {
    if (flags[n] == 0) {
      flags[n] = 1;
      return n;
    }
  }
  ShowMessage(nullptr, failureText, MessageIcon::Error);
  return 0;
}

int32_t ReleaseIfValid(int32_t* flags, int32_t count, int32_t buffer) {
  // An index outside the pool, such as -1, leaves every flag as it was.
  if (buffer >= 0 && buffer < count) flags[buffer] = 0;
  return buffer;
}

int32_t CountFree(const int32_t* flags, int32_t count) {
  int32_t free = 0;
  for (int32_t n = 0; n < count; ++n) free += flags[n] == 0 ? 1 : 0;
  return free;
}
// 1 when at least one flag is clear, else 0. For example, with three of four delay flags set,
// CountFree gives 1 and this gives 1.
int32_t AnyFree(const int32_t* flags, int32_t count) { return CountFree(flags, count) > 0 ? 1 : 0; }

}  // namespace

// Clears only the flags. The buffers keep whatever samples and bytes they hold.
void InitPools() {
  for (int32_t& flag : delayBufInUse) flag = 0;
  drumBufInUse = 0;
}

int32_t ReserveDelayBuf() {
  return ReserveFirstFree(delayBufInUse, kDelayBufferCount,
                          "Varnotek: Internal error - ReserveDelayBuf didn't find empty buffer");
}
int32_t ReleaseDelayBuf(int32_t buffer) { return ReleaseIfValid(delayBufInUse, kDelayBufferCount, buffer); }
int32_t DelayBufAvailable() { return AnyFree(delayBufInUse, kDelayBufferCount); }
int32_t FreeDelayBufferCount() { return CountFree(delayBufInUse, kDelayBufferCount); }

int32_t ReserveDRMBuffer() {
  return ReserveFirstFree(&drumBufInUse, kDrumBufferCount,
                          "Varnotek: Internal error - ReserveDRMBuffer didn't find empty buffer");
}
int32_t ReleaseDRMBuffer(int32_t buffer) { return ReleaseIfValid(&drumBufInUse, kDrumBufferCount, buffer); }
int32_t DRMBufferAvailable() { return AnyFree(&drumBufInUse, kDrumBufferCount); }
int32_t FreeDrumBufferCount() { return CountFree(&drumBufInUse, kDrumBufferCount); }
