// What the render loop carries from frame to frame outside DspMemory: the
// noise source and the output sums. Both render paths advance them alike.
// Audio thread only.
#pragma once

#include <cstdint>

// The noise source: three 16-bit words, never reseeded.
struct NoiseGenerator {
  uint16_t a = 0, b = 0, c = 0;
  // Returns the frame's noiseValue, A read as signed 16-bit. Inline: the
  // chunked loop advances it for every frame of a chunk in one tight loop.
  int32_t Advance() {
    const uint16_t oldB = b;
    const uint16_t oldC = c;
    const auto feedback = static_cast<uint16_t>(static_cast<int16_t>(oldC) >> 4);
    a = static_cast<uint16_t>(((a ^ (a << 1)) ^ oldB) + feedback);
    b = static_cast<uint16_t>(oldB + 17);
    c = static_cast<uint16_t>(oldC + 51);
    return static_cast<int16_t>(a);
  }
};

extern NoiseGenerator noiseGenerator;
// The OUT blocks' sums of the last frame rendered, before the shift to 16 bits.
extern int32_t leftSum;
extern int32_t rightSum;
