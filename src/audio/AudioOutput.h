// Real-time audio output: three MemoryBlocks of stereo frames circulate
// between the render loop and the wave-output device. StartAudio renders and
// queues all three; from then on the playback thread renders the next
// bufferFrames frames into each buffer the device hands back and queues it
// again. How long a buffer is the device decides: 4096 frames for waveOut, a
// few hundred or fewer for a device that plays with low latency.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/ThreadMessageQueue.h"
#include "audio/WaveOutDevice.h"

inline constexpr int32_t kMemoryBlockCount = 3;
// A block holds the longest buffer any device asks for.
inline constexpr uint32_t kMemoryBlockBytes = kMostBufferFrames * 2 * sizeof(int16_t);

// An entry stays null when its allocation failed.
extern int16_t* memoryBlocks[kMemoryBlockCount];
// Header i always describes memoryBlocks[i].
extern WaveHeader waveHeaders[kMemoryBlockCount];
// Frames in each buffer while audio runs: the opened device's choice.
extern int32_t bufferFrames;
// The opened device; null when opening was skipped or failed.
extern WaveOutDevice* waveDevice;
// Ring index of the buffer whose completion is expected next, 0..2. Only the
// playback thread writes it once audio runs; atomic so that others may watch.
extern std::atomic<int32_t> nextBuffer;
// Where the device posts its notices; PlaybackThread sleeps on it.
extern ThreadMessageQueue playbackMessages;

// Starts the playback thread, opens the device and primes the ring. Called
// once; the window is not used. Failures go to the message sink and leave
// audio silent.
void StartAudio(void* window);
// The playback thread's procedure: refills a buffer for every kWaveOutDone.
// Returns 0 when a kQuitMessage ends its loop.
uint32_t PlaybackThread(void* parameter);
// The buffer-completion step.
void RefillBuffer();

// Runs on the playback thread when the device has gone for good (a JACK
// server that stopped): the ring stands still, the program goes on without
// sound. The default shows kAudioLostMessage through the message sink; the
// editor passes it to its window's thread.
inline constexpr char kAudioLostMessage[] = "The JACK server has stopped: Varnotek goes on without sound.";
using AudioLostHandler = void (*)(void* context);
void SetAudioLostHandler(AudioLostHandler handler, void* context);

// The device StartAudio opens. Without one, opening fails as on a machine
// without sound.
void SetWaveOutDevice(WaveOutDevice* device);

// Where the MemoryBlocks come from; tests inject failures here.
struct MemoryBlockAllocator {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};
void SetMemoryBlockAllocator(const MemoryBlockAllocator& allocator);
MemoryBlockAllocator DefaultMemoryBlockAllocator();

// Ends the playback thread, closes the device and returns the blocks, so that
// audio can be started again. Also runs at process exit, before static
// storage goes away, so that no callback outlives what it reads.
void StopAudio();
