/*
 * Defines the noise source and the channel sums, each starting at zero.
 */
#include "dsp/RenderState.h"

NoiseGenerator noiseGenerator;
int32_t leftSum = 0;
int32_t rightSum = 0;
