/*
 * Plays rendered sound through a wave-out device with a ring of kMemoryBlockCount buffers.
 * StartAudio allocates the blocks, opens the selected device, renders and queues each block, then
 * opens the priming gate. For each done notice on playbackMessages, the playback thread waits at
 * that gate, and RefillBuffer renders the next block in ring order and queues it again. Every
 * rendered block also goes to the output monitor. StopAudio posts a quit, joins the thread, closes
 * the device and frees the blocks, then resets the shared state for a later StartAudio.
 */
#include "audio/AudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/MonitorRing.h"
#include "audio/PlaybackPlatform.h"
#include "dsp/MessageSink.h"
#include "dsp/RenderBuffer.h"
#include "midi/LiveMidi.h"

int16_t* memoryBlocks[kMemoryBlockCount] = {};
WaveHeader waveHeaders[kMemoryBlockCount] = {};
// These are the frames per buffer in use, taken from the device and clamped to
// kFewestBufferFrames..kMostBufferFrames.
int32_t bufferFrames = kMostBufferFrames;
WaveOutDevice* waveDevice = nullptr;
// This is the ring slot the next done notice refers to; it wraps to 0 after the last slot.
std::atomic<int32_t> nextBuffer{0};
ThreadMessageQueue playbackMessages;

namespace {

WaveOutDevice* selectedDevice = nullptr;
void ShowAudioLost(void*) { ShowMessage(nullptr, kAudioLostMessage, MessageIcon::Warning); }
// It is called on the playback thread when the device reports lost output; passing a null handler
// restores ShowAudioLost.
AudioLostHandler audioLost = ShowAudioLost;
void* audioLostContext = nullptr;
MemoryBlockAllocator allocator{playback_platform::AllocateBlock, playback_platform::ReleaseBlock};

void QueueBuffer(int32_t i) {
  WaveHeader& header = waveHeaders[i];
  header.data = reinterpret_cast<char*>(memoryBlocks[i]);
  // The length is in bytes: with 2 channels, 256 frames give 256 * 2 * 2 = 1024.
  header.bufferLength = static_cast<uint32_t>(bufferFrames) * kChannels * sizeof(int16_t);
  header.flags = 0;
  // Without an open device the header is still filled in, but nothing is written.
  if (waveDevice == nullptr) return;
  waveDevice->PrepareHeader(&header);
  waveDevice->Write(&header);
}

WaveFormat PlaybackFormat() {
  WaveFormat format;
  // Format tag 1 is PCM, with 16-bit samples interleaved per frame.
  format.formatTag = 1;
  format.channels = kChannels;
  format.samplesPerSecond = kSampleRate;
  format.blockAlign = kChannels * sizeof(int16_t);
  format.averageBytesPerSecond = kSampleRate * format.blockAlign;
  format.bitsPerSample = 16;
  format.extraSize = 0;
  return format;
}

}  // namespace

void SetWaveOutDevice(WaveOutDevice* device) { selectedDevice = device; }

void SetAudioLostHandler(AudioLostHandler handler, void* context) {
  audioLost = handler != nullptr ? handler : ShowAudioLost;
  audioLostContext = context;
}

MemoryBlockAllocator DefaultMemoryBlockAllocator() {
  return {playback_platform::AllocateBlock, playback_platform::ReleaseBlock};
}
void SetMemoryBlockAllocator(const MemoryBlockAllocator& newAllocator) { allocator = newAllocator; }

void StartAudio(void* /*window*/) {
  // The exit hook is registered once per process, however often audio is restarted.
  static bool stopAtExit = false;
  if (!stopAtExit) {
    std::atexit(StopAudio);
    stopAtExit = true;
  }

  playback_platform::StartThread();

  const WaveFormat format = PlaybackFormat();
  nextBuffer.store(0, std::memory_order_relaxed);
  bufferFrames = kMostBufferFrames;  // until a device says otherwise

  bool allAllocated = true;
  for (int32_t i = 0; i < kMemoryBlockCount; ++i) {
    memoryBlocks[i] = static_cast<int16_t*>(allocator.allocate(kMemoryBlockBytes));
    // A failed block is reported and the loop goes on, so each slot ends either allocated or null.
    if (memoryBlocks[i] == nullptr) {
      ShowMessage(nullptr, "Error allocating MemoryBlock", MessageIcon::Warning);
      allAllocated = false;
    }
  }

  if (allAllocated) {
    if (selectedDevice == nullptr || selectedDevice->Open(format, &playbackMessages) != kWaveOk) {
      ShowMessage(nullptr, "waveOutOpen failed, check WAVE-Output settings", MessageIcon::Warning);
      // The gate still opens after a failed open, so the playback thread is not left waiting at
      // it.
      playback_platform::OpenPrimingGate();
      return;
    }
    waveDevice = selectedDevice;
    bufferFrames = std::clamp(waveDevice->BufferFrames(), kFewestBufferFrames, kMostBufferFrames);
  }

  // Priming fills every allocated block before the gate opens.
  for (int32_t i = 0; i < kMemoryBlockCount; ++i) {
    if (memoryBlocks[i] == nullptr) continue;
    RenderFramesWithLiveMidi(memoryBlocks[i], bufferFrames);
    FeedOutputMonitor(memoryBlocks[i], bufferFrames);
    QueueBuffer(i);
  }
  playback_platform::OpenPrimingGate();
}

uint32_t PlaybackThread(void* /*parameter*/) {
  ThreadMessage message;
  // The loop, and the thread, ends when Get returns anything but 1.
  while (playbackMessages.Get(message) == 1) {
    // A lost notice calls the handler, and since it is not kWaveOutDone it triggers no refill.
    if (message.message == kWaveOutLost) audioLost(audioLostContext);
    if (message.message != kWaveOutDone) continue;
    // Refills wait until StartAudio has queued the buffers, so they never race priming on
    // nextBuffer.
    playback_platform::WaitAtPrimingGate();
    RefillBuffer();
  }
  return 0;
}

void RefillBuffer() {
  // The device completes buffers in the order queued, so the finished one
  // is always the one at nextBuffer, whatever the notice names.
  const int32_t i = nextBuffer.load(std::memory_order_relaxed);
  // The header is unprepared before the block is rewritten and prepared again in QueueBuffer.
  if (waveDevice != nullptr) waveDevice->UnprepareHeader(&waveHeaders[i]);
  nextBuffer.store(i + 1, std::memory_order_relaxed);
  if (memoryBlocks[i] != nullptr) {
    RenderFramesWithLiveMidi(memoryBlocks[i], bufferFrames);
    FeedOutputMonitor(memoryBlocks[i], bufferFrames);
    QueueBuffer(i);
  }
  // With 4 blocks, i = 3 stores 4, and this check wraps it back to 0.
  if (nextBuffer.load(std::memory_order_relaxed) >= kMemoryBlockCount) nextBuffer.store(0, std::memory_order_relaxed);
}

void StopAudio() {
  // StopAudio also runs from the exit hook, so it does nothing when no thread was started.
  if (!playback_platform::ThreadStarted()) return;
  // A full queue drains as the playback thread runs; wait for room asleep.
  while (!playbackMessages.Post({kQuitMessage, 0, 0})) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The quit waits behind any notices still queued; a notice that arrives
  // during priming must not keep the thread from reaching it.
  playback_platform::OpenPrimingGate();
  playback_platform::JoinThread();

  // The device is closed only after the join, so no refill can write to it.
  if (waveDevice != nullptr) {
    waveDevice->Close();
    waveDevice = nullptr;
  }
  playbackMessages.Detach();
  for (int32_t i = 0; i < kMemoryBlockCount; ++i) {
    if (memoryBlocks[i] != nullptr) allocator.release(memoryBlocks[i]);
    memoryBlocks[i] = nullptr;
    // Each slot is freed and its header cleared, so the next StartAudio starts from empty headers.
    waveHeaders[i] = WaveHeader{};
  }
  nextBuffer.store(0, std::memory_order_relaxed);
  // The gate is closed again, so the next start's thread waits for priming.
  playback_platform::ClosePrimingGate();
}
