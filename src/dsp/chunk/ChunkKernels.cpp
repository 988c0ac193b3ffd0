/*
 * Chooses the kernel table for each chunk: AVX2 support is probed once and cached, a relaxed
 * atomic holds the chosen instruction set, and KernelFor picks one entry of that set's table by
 * opcode, lane count, record choice and self-wiring.
 */
#include "dsp/chunk/ChunkKernels.h"

#include <atomic>

#include "dsp/chunk/ChunkKernelTable.h"

namespace {

bool CheckAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

KernelIsa BestIsa() { return ProcessorHasAvx2() ? KernelIsa::Avx2 : KernelIsa::Sse2; }

// Read by the audio thread at every chunk, written only by tests and benchmarks.
std::atomic<KernelIsa> isaInUse{BestIsa()};

}  // namespace

bool ProcessorHasAvx2() {
  // A function-local static, so the probe runs once, on the first call.
  static const bool has = CheckAvx2();
  return has;
}

KernelIsa CurrentKernelIsa() { return isaInUse.load(std::memory_order_relaxed); }

bool UseKernelIsa(KernelIsa isa) {
  // The current choice stays unchanged when refused.
  if (isa == KernelIsa::Avx2 && !ProcessorHasAvx2()) return false;
  isaInUse.store(isa, std::memory_order_relaxed);
  return true;
}

ChunkKernel KernelFor(int32_t opcode, int32_t laneCount, bool recordAll, bool selfWired) {
  const KernelTable& table = CurrentKernelIsa() == KernelIsa::Avx2 ? Avx2Kernels() : Sse2Kernels();
  const KernelsOfKind& kernels = table.kind[opcode];
  if (selfWired) return kernels.selfWired[recordAll];
  // Two to four lanes take the four-lane vector kernel, five to eight the eight-lane one.
  if (RunsAcrossBlocks(opcode) && laneCount > 1) return kernels.vector[recordAll][laneCount > 4];
  // One lane maps to slot 0, two to slot 1, four or more to slot 2.
  return kernels.scalar[recordAll][laneCount >= 4 ? 2 : laneCount - 1];
}
