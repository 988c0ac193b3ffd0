// Two's-complement word arithmetic of the engine: every sum and product wraps
// modulo 2^32 explicitly, so no step ever relies on signed overflow.
//
// The same operations apply to lanes: 4 or 8 words side by side, one per
// block, so that one step body runs a single block frame by frame or a group
// of blocks of one kind at once (ChunkKernels.h). Steps that run on lanes
// write their decisions as selects instead of branches.
#pragma once

#include <cstdint>

typedef int32_t Lanes4 __attribute__((vector_size(16)));
typedef int32_t Lanes8 __attribute__((vector_size(32)));

namespace fx {

template <class V>
struct UnsignedLanesOf;
template <>
struct UnsignedLanesOf<Lanes4> {
  typedef uint32_t type __attribute__((vector_size(16)));
};
template <>
struct UnsignedLanesOf<Lanes8> {
  typedef uint32_t type __attribute__((vector_size(32)));
};
template <class V>
concept Lanes = requires {
  typename UnsignedLanesOf<V>::type;
};
template <Lanes V>
using UnsignedLanes = typename UnsignedLanesOf<V>::type;

// A word is a lane vector's own element; mixed operands take the lanes' type.
template <class A, class B>
concept MixesLanes = Lanes<A> || Lanes<B>;
template <class A, class B>
struct LanesOfPair {
  using type = A;
};
template <class B>
struct LanesOfPair<int32_t, B> {
  using type = B;
};
template <class A, class B>
using LanesOf = typename LanesOfPair<A, B>::type;

template <Lanes V>
inline V Splat(V v) {
  return v;
}
template <Lanes V>
inline V Splat(int32_t v) {
  return V{} + v;
}
template <Lanes V, class T>
inline UnsignedLanes<V> Unsigned(T v) {
  return (UnsignedLanes<V>)Splat<V>(v);
}

inline int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t Neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int32_t Shl(int32_t a, int bits) { return static_cast<int32_t>(static_cast<uint32_t>(a) << bits); }
// Arithmetic (sign-propagating) shift; defined for negative values since C++20.
inline int32_t Sar(int32_t a, int bits) { return a >> bits; }
inline int16_t Int16(int32_t a) { return static_cast<int16_t>(a); }
inline int32_t Select(bool condition, int32_t a, int32_t b) { return condition ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a < b ? b : a; }
inline int32_t Min(int32_t a, int32_t b) { return b < a ? b : a; }

template <class A, class B>
requires MixesLanes<A, B>
inline LanesOf<A, B> Add(A a, B b) {
  using V = LanesOf<A, B>;
  return (V)(Unsigned<V>(a) + Unsigned<V>(b));
}
template <class A, class B>
requires MixesLanes<A, B>
inline LanesOf<A, B> Sub(A a, B b) {
  using V = LanesOf<A, B>;
  return (V)(Unsigned<V>(a) - Unsigned<V>(b));
}
template <class A, class B>
requires MixesLanes<A, B>
inline LanesOf<A, B> Mul(A a, B b) {
  using V = LanesOf<A, B>;
  return (V)(Unsigned<V>(a) * Unsigned<V>(b));
}
template <Lanes V>
inline V Neg(V a) {
  return (V)(0u - (UnsignedLanes<V>)a);
}
template <Lanes V>
inline V Shl(V a, int bits) {
  return (V)((UnsignedLanes<V>)a << bits);
}
template <Lanes V, class Bits>
inline V Sar(V a, Bits bits) {
  return a >> bits;
}
// The low 16 bits of each lane, sign-extended.
template <Lanes V>
inline V Int16(V a) {
  return Shl(a, 16) >> 16;
}
// A lane condition is all ones where it holds.
template <Lanes M, class A, class B>
inline M Select(M condition, A a, B b) {
  return condition ? Splat<M>(a) : Splat<M>(b);
}
template <class A, class B>
requires MixesLanes<A, B>
inline LanesOf<A, B> Max(A a, B b) {
  using V = LanesOf<A, B>;
  return Select(Splat<V>(a) < Splat<V>(b), b, a);
}
template <class A, class B>
requires MixesLanes<A, B>
inline LanesOf<A, B> Min(A a, B b) {
  using V = LanesOf<A, B>;
  return Select(Splat<V>(b) < Splat<V>(a), b, a);
}

}  // namespace fx
