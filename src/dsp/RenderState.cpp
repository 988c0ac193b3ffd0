#include "dsp/RenderState.h"

NoiseGenerator noiseGenerator;
int32_t leftSum = 0;
int32_t rightSum = 0;

int32_t NoiseGenerator::Advance() {
  const uint16_t oldB = b;
  const uint16_t oldC = c;
  const auto feedback = static_cast<uint16_t>(static_cast<int16_t>(oldC) >> 4);
  a = static_cast<uint16_t>(((a ^ (a << 1)) ^ oldB) + feedback);
  b = static_cast<uint16_t>(oldB + 17);
  c = static_cast<uint16_t>(oldC + 51);
  return static_cast<int16_t>(a);
}
