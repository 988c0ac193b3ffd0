// The kernels for the x86-64 baseline, SSE2, and for every other processor.
#include "dsp/chunk/ChunkKernelBodies.h"

const KernelTable& Sse2Kernels() {
  static constexpr KernelTable kTable = MakeKernelTable();
  return kTable;
}
