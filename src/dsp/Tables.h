// Lookup tables built once from their formulas: the exponential curve that
// turns controller-scale values into rates, increments and gains, and the
// sine table of the oscillator.
#pragma once

#include <cstdint>

#include "dsp/FixedPoint.h"

#ifdef __AVX2__
#include <immintrin.h>
#endif

inline constexpr int32_t kExpTableSize = 32768;
inline constexpr int32_t kSineTableSize = 65536;

struct LookupTables {
  LookupTables();  // builds both tables from their formulas

  int16_t exp[kExpTableSize];
  // Indexed by the phase word p + 32768, so entry p = -32768 comes first.
  int16_t sine[kSineTableSize];
  // A gather reads a 32-bit word at each entry: room for the last one's upper half.
  int16_t gatherTail[2];
};

// Built during static initialisation, read-only afterwards; nothing reads it
// before main.
extern const LookupTables lookupTables;

inline int16_t ExpTable(int32_t index) { return lookupTables.exp[index]; }
inline int16_t SineTable(int32_t phaseWord) { return lookupTables.sine[phaseWord + 32768]; }

// ExpTable at v clamped to 0..32767: one octave per 2184.5 units.
inline int32_t Curve(int32_t v) {
  if (v > kExpTableSize - 1) v = kExpTableSize - 1;
  if (v < 0) v = 0;
  return lookupTables.exp[v];
}

// The same lookups for lanes. These are compiled once per instruction set
// (the kernels' translation units differ in their target flags), so they are
// static: no copy built for AVX2 can stand in for another.
namespace lane_tables {

template <class V>
static inline V Gather(const int16_t* table, V index) {
#ifdef __AVX2__
  const auto* base = reinterpret_cast<const int*>(table);
  if constexpr (sizeof(V) == 32) {
    return fx::Int16((V)_mm256_i32gather_epi32(base, (__m256i)index, 2));
  } else {
    return fx::Int16((V)_mm_i32gather_epi32(base, (__m128i)index, 2));
  }
#else
  V entries;
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof(V) / 4); ++i) entries[i] = table[index[i]];
  return entries;
#endif
}

}  // namespace lane_tables

template <fx::Lanes V>
static inline V Curve(V v) {
  return lane_tables::Gather(lookupTables.exp, fx::Min(fx::Max(v, 0), kExpTableSize - 1));
}
template <fx::Lanes V>
static inline V SineTable(V phaseWord) {
  return lane_tables::Gather(lookupTables.sine, fx::Add(phaseWord, 32768));
}
