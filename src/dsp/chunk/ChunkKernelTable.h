// The kernels of one instruction set, by opcode. Each build of the kernels
// (ChunkKernelBodies.h) fills one.
#pragma once

#include "dsp/chunk/ChunkKernels.h"

struct KernelsOfKind {
  ChunkKernel scalar[2][3];  // output 0 recorded or all; 1, 2, 4 lanes
  ChunkKernel vector[2][2];  // output 0 recorded or all; 4, 8 lanes
  ChunkKernel selfWired[2];  // output 0 recorded or all; one lane
};

struct KernelTable {
  KernelsOfKind kind[kOpcodeLimit];
};

const KernelTable& Sse2Kernels();
const KernelTable& Avx2Kernels();
