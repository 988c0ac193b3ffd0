// What the render loop carries from frame to frame outside DspMemory: the
// noise source and the output sums. Both render paths advance them alike.
// Audio thread only.
#pragma once

#include <cstdint>

// The noise source: three 16-bit words, never reseeded.
struct NoiseGenerator {
  uint16_t a = 0, b = 0, c = 0;
  int32_t Advance();  // returns the frame's noiseValue, A read as signed 16-bit
};

extern NoiseGenerator noiseGenerator;
// The OUT blocks' sums of the last frame rendered, before the shift to 16 bits.
extern int32_t leftSum;
extern int32_t rightSum;
