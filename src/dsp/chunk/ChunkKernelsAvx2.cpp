// The kernels for processors with AVX2, built with -mavx2 (CMakeLists.txt).
#include "dsp/chunk/ChunkKernelBodies.h"

const KernelTable& Avx2Kernels() {
  static constexpr KernelTable kTable = MakeKernelTable();
  return kTable;
}
