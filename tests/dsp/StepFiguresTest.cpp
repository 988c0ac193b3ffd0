// The documented figures of each module's step, one named row each. A golden
// render tells that the sound changed; these rows tell which step and which edge.
#include <array>

#include "DspTestSupport.h"
#include "dsp/Pools.h"
#include "dsp/RenderSteps.h"
#include "dsp/Tables.h"

namespace {

using namespace BlockWord;
using namespace Opcode;
constexpr int32_t O(int32_t o) { return kOutput + o; }
constexpr int32_t S(int32_t k) { return kState + k; }
constexpr int32_t Osc(int32_t waveform) { return kOscillatorFirst + waveform; }
constexpr int32_t Flt(int32_t mode) { return kFilterFirst + mode; }
// Sample i of delay buffer n, checked in place of a block word.
constexpr int32_t kInBuffer = 1 << 20;
constexpr int32_t D(int32_t n, int32_t i) { return kInBuffer + n * kDelayBufferSamples + i; }
constexpr int32_t kMin = -2147483647 - 1, kMax = 2147483647;
int32_t Q15(int64_t a, int64_t b) { return static_cast<int32_t>(a * b) >> 15; }

struct Preset {
  int32_t word, value;
};
struct Expect {
  int32_t frames, word, value;  // the word after that many frames
};
// A block with its controllers and every input fed by a constant; the presets
// are written before the opcode, the checks come after so many frames.
struct Figure {
  const char* name;
  int32_t opcode;
  std::array<int32_t, 6> controllers;
  std::array<int32_t, 5> inputs;
  std::vector<Preset> presets;
  std::vector<Expect> expects;
  int32_t noise = 0;     // the noise value of the first frame; later frames get 0
  bool impulse = false;  // input 0 falls to 0 after the first frame
};
// An oscillator at frequency 0 and full amplitude holds its phase word p.
Figure Corner(const char* name, int32_t waveform, int32_t p, int32_t value, std::array<int32_t, 5> in = {0, 0, 32767}) {
  return {name, Osc(waveform), {}, in, {{S(0), p}, {S(1), p}}, {{1, O(0), value}}};
}
Figure Fig(const char* name, int32_t opcode, std::array<int32_t, 6> controllers, std::array<int32_t, 5> inputs,
           std::vector<Preset> presets, std::vector<Expect> expects, int32_t noise = 0, bool impulse = false) {
  return {name, opcode, controllers, inputs, presets, expects, noise, impulse};
}
// A DLY on buffer 2 fed 1000, with its position preset.
Figure Line(const char* name, int32_t length, int32_t position, int32_t next) {
  return {name, kDLY, {length}, {1000}, {{kBufferNumber, 2}, {S(0), position}}, {{1, S(0), next}}};
}
Figure Flanger(const char* name, std::array<int32_t, 5> in, std::vector<Expect> expects) {
  return {name, kFLA, {}, in, {{kBufferNumber, 1}}, expects, 0, true};
}

int32_t Checked(int32_t block, int32_t word) {
  const int32_t at = word - kInBuffer;
  return at >= 0 ? DelayBuffer[at / kDelayBufferSamples][at % kDelayBufferSamples] : Word(block, word);
}

// The rows read the lookup tables, which are built during static initialisation.
TEST(StepFigures, EveryModuleStepAtItsEdges) {
  const std::array<int32_t, 6> kDlyCtl = {4096, 0, 8192};
  const std::array<int32_t, 5> kFull = {32767, 0, 0, 16383}, kHalf = {32767, 0, 0, 8192};
  const Figure kFigures[] = {
      // OSC: the phase moves by Curve(frequency + FM 1 + FM 2).
      Fig("sine of the first frames", Osc(0), {22000, 0, 0, 32767}, {0, 0, 32767}, {},
          {{1, S(0), 1074}, {1, O(0), Q15(32767, SineTable(1074))}, {2, S(0), 2148}, {2, S(1), 2148}}),
      Fig("frequency plus both FM inputs", Osc(2), {0}, {20000, 437, 32767}, {}, {{1, S(0), 654}}),
      Fig("a frequency sum that wraps", Osc(2), {kMax}, {1, 0, 32767}, {}, {{1, S(0), 0}}),
      Fig("the phase wraps in 32 bits", Osc(2), {32767}, {0, 0, 32767}, {{S(0), kMax}}, {{1, S(0), kMin + 32766}}),
      Corner("sine at its trough", 0, -8192, Q15(32767, SineTable(-8192))),
      Corner("square at the low phase", 1, -32768, Q15(32767, 32767)),
      Corner("square at the high phase", 1, 32767, Q15(32766, 32767)),
      Corner("saw at its top", 2, 32767, 32766),
      Corner("saw at its bottom", 2, -32768, -32767),
      Corner("triangle at its peak", 3, 16383, (16383 * 32767) >> 14),
      Corner("triangle at its zero", 3, -16384, 0),
      Corner("pulse below its width", 4, 32766, 1000, {0, 0, 1000, 32767}),
      Corner("pulse at its width", 4, 32767, -1000, {0, 0, 1000, 32767}),
      // 2185 gives an increment of 1: sync out marks a falling phase word.
      Fig("no sync out on a rising phase", Osc(2), {2185}, {0, 0, 32767}, {{S(0), 65535}, {S(1), -1}}, {{1, O(4), 0}}),
      Fig("sync out on a falling phase", Osc(2), {2185}, {0, 0, 32767}, {{S(0), 32767}, {S(1), 32767}},
          {{1, O(4), 32767}}),
      Fig("sync in holds the phase at 0", Osc(1), {22000}, {0, 0, 32767, 0, 1}, {{S(0), 12345}, {S(1), 12345}},
          {{1, S(0), 0}, {1, O(4), 32767}, {1, O(0), -32767}, {2, O(4), 0}}),
      Fig("range shift 40 acts as 8", Osc(2), {22000}, {0, 0, 32767}, {{kRangeShift, 40}, {S(0), 0x123400}},
          {{1, S(1), int16_t((0x123400 + 1074) >> 8)}}),
      Fig("noise takes a level only on a wrap", Osc(5), {22000}, {0, 0, 32767},
          {{S(0), 32767 - 1073}, {S(1), 32767 - 1073}}, {{1, O(4), 32767}, {2, O(0), Q15(15544, 32767)}}, 15544),

      Fig("VCF low, high and band of the first frames", kVCF, {22000, 0, 0, 0, 16383}, kFull, {},
          {{1, O(0), 922}, {1, O(1), 8191}, {1, O(2), 2749}, {2, O(0), 1626}, {2, O(2), 3022}}),
      // High-pass = (band x 16383 >> 14) + 8191 - 8 x low.
      Fig("VCF at cutoff 0 freezes low and band", kVCF, {0, 0, 0, 0, 16383}, kFull, {{O(0), 1234}, {O(2), -777}},
          {{1, O(0), 1234}, {1, O(2), -777}, {1, O(1), -2458}}),
      Fig("VCF product 536870911 x 22000 wraps", kVCF, {22000, 0, 0, 0, 16383}, {kMax, 0, 0, kMin}, {},
          {{1, O(0), -1}, {1, O(1), 536870911}, {1, O(2), -1}, {2, O(0), 7229}, {2, O(2), 21537}}),
      Fig("FLT low-pass", Flt(0), {22000, 0, 0, 0, 8192}, kHalf, {{S(0), 4321}},
          {{1, O(0), 2749}, {1, S(0), 4321}, {2, O(0), 4691}, {20004, O(0), 9359}}),
      Fig("FLT high-pass", Flt(1), {22000, 0, 0, 0, 8192}, kHalf, {{S(0), 4321}},
          {{1, O(0), 5441}, {1, S(0), 4321}, {2, O(0), 3163}, {20004, O(0), 3835}}),
      Fig("FLT band-pass runs a first stage", Flt(2), {22000, 0, 0, 0, 8192}, kHalf, {},
          {{1, O(0), 1826}, {1, S(0), 2749}, {2, O(0), 2200}, {20004, O(0), 4140}}),
      Fig("FLT cutoff clamped at 0", Flt(0), {22000}, {32767, -30000, 0, 8192}, {}, {{1, O(0), 0}}),
      Fig("FLT cutoff clamped at 32767", Flt(0), {22000}, {32767, 20000, 20000, 8192}, {}, {{1, O(0), 4095}}),
      Fig("FLT cutoff sum that wraps", Flt(0), {kMax}, {32767, 1, 0, 8192}, {}, {{1, O(0), 0}}),

      // VCA: input 0 times controller 0 plus input 1, in 4096ths.
      Fig("VCA at unity", kVCA, {4096, 0, 30000, 30000}, {1000}, {}, {{1, O(0), 1000}}),
      Fig("VCA rounds toward minus infinity", kVCA, {1}, {-1}, {}, {{1, O(0), -1}}),
      Fig("VCA gain from controller and input", kVCA, {2048}, {1000, 2048}, {}, {{1, O(0), 1000}}),
      Fig("ADD sums without limit", kADD, {}, {32767, 32767, 32767, 32767}, {}, {{1, O(0), 131068}}),
      Fig("ADD wraps in 32 bits", kADD, {}, {kMax, 32767, -5, 32767}, {},
          {{1, O(0), static_cast<int32_t>(2147483647LL + 32767 * 2 - 5 - 4294967296LL)}}),
      Fig("MUL of two halves", kMUL, {}, {16384, 16384}, {}, {{1, O(0), 8192}}),
      Fig("MUL of two full negatives", kMUL, {}, {-32768, -32768}, {}, {{1, O(0), 32768}}),
      // CLP amplifies by input 1 in 1024ths, then clamps to a third of full scale.
      Fig("CLP below the clamp", kCLP, {}, {1000, 2048}, {}, {{1, O(0), 2000}}),
      Fig("CLP at the top clamp", kCLP, {}, {32767, 1024}, {}, {{1, O(0), 10922}}),
      Fig("CLP at the bottom clamp", kCLP, {}, {-32767, 1024}, {}, {{1, O(0), -10923}}),
      Fig("CLP product beyond 64 bits", kCLP, {}, {kMax, kMax}, {}, {{1, O(0), 10922}}),
      Fig("MIX of four channels and master", kMIX, {32767, 26000, 26000, 26000, 26000, 26000},
          {10000, 10000, 10000, 10000}, {}, {{1, O(0), 1167}}),
      Fig("MIX with negative volumes is silent", kMIX, {-1, -1, -1, -1, -1, 26000}, {10000, 10000, 10000, 10000}, {},
          {{1, O(0), 0}}),
      Fig("MIX channel 1 at full volume", kMIX, {32767, 32767}, {32767}, {}, {{1, O(0), 8191}}),

      // ENV: attack, decay to the break point, second decay; the gate on input 4.
      Fig("ENV attack, decay and release", kENV, {32767, 28000, 28000}, {28000, 28000, 0, 0, 32767}, {},
          {{1, O(0), 13}, {2270, O(0), 31999}, {4540, O(0), 0}, {5000, O(0), 0}}),
      Fig("ENV settles at its break point", kENV, {32767, 28000, 28000, 16000}, {28000, 28000, 16000, 0, 32767}, {},
          {{20000, O(0), 15995}}),
      Fig("ENV gate above full scale retriggers", kENV, {32767, 28000, 28000}, {28000, 28000, 0, 0, 40000}, {},
          {{1, O(0), 13}, {100, O(0), 13}}),
      Fig("ENV negative amplitude, frozen attack", kENV, {-16384, 2184, 28000}, {2184, 28000, 0, 0, 32767},
          {{O(2), 2560000}, {O(3), 32767}, {O(1), 32767}}, {{10, O(0), -2500}}),
      Fig("GLI at full speed", kGLI, {0, 0, 32767}, {32767, 32767}, {},
          {{1, O(0), 255}, {2, O(0), 509}, {128, O(0), 20759}, {1400, O(0), 32767}}),
      Fig("GLI at zero speed holds", kGLI, {0, 0, 2184}, {-30000, 2184}, {{O(0), 700}, {S(0), 700 << 16}},
          {{100, O(0), 700}}),
      Fig("SWI at gate 0 takes input 0", kSWI, {}, {100, 200, 0}, {}, {{1, O(0), 100}}),
      Fig("SWI at gate 1 takes input 1", kSWI, {}, {100, 200, 1}, {}, {{1, O(0), 200}}),

      // DLY: the default line echoes after 4097 frames at a quarter.
      Fig("DLY echo of an impulse", kDLY, kDlyCtl, {32767, 8192}, {{kBufferNumber, 1}},
          {{4097, O(0), 0}, {4098, O(0), 32754}, {8195, O(0), 8188}}, 0, true),
      Fig("DLY direct sound at once", kDLY, {4096, 0, 8192, 32767}, {32767, 8192, 32767}, {},
          {{1, O(0), 32766}, {2, O(0), 0}, {4098, O(0), 32754}}, 0, true),
      Fig("DLY of length 0", kDLY, {0, 0, 8192}, {32767, 8192}, {}, {{1, O(0), 0}, {2, O(0), 32754}, {3, O(0), 8188}},
          0, true),
      Fig("DLY of negative length", kDLY, {-32768, 0, 8192}, {32767, 8192}, {}, {{2, O(0), 32754}, {6, O(0), 127}}, 0,
          true),
      Fig("DLY at full feedback", kDLY, {10, 0, 32767}, {32767, 32767}, {}, {{12, O(0), 0}, {23, O(0), 0}}, 0, true),
      Fig("DLY output wraps in 16 bits", kDLY, {4096, 0, 0, 32767}, {32767, 0, 32767}, {},
          {{4097, O(0), 32766}, {4098, O(0), -4}}),
      Fig("DLY shortened below its position", kDLY, {100, 0, 8192}, {0, 8192}, {{S(0), 3000}}, {{1, S(0), 0}}),
      Line("DLY negative position restarts", 4096, -1, 1),
      Line("DLY position past the buffer restarts", 4096, kMax, 1),
      Line("DLY huge length acts as 32767", kMax, 32767, 0),
      Line("DLY length 40000 acts as 32767", 40000, 32766, 32767),
      Fig("DLY stores the low 16 bits of a wrapped product", kDLY, {4096}, {65541}, {{kBufferNumber, 3}},
          {{1, D(3, 0), int16_t(static_cast<int32_t>(int64_t{65541} * 32767) >> 15)}}),
      // FLA taps 2048 frames back, moved by input 1 in sixteenths of a sample.
      Flanger("FLA unmodulated", {16000, 0}, {{2048, O(0), 0}, {2049, O(0), 16000}, {2050, O(0), 0}}),
      Flanger("FLA one sample on", {16000, 16}, {{2047, O(0), 0}, {2048, O(0), 16000}, {2049, O(0), 0}}),
      Flanger("FLA half a sample on", {16000, 8},
              {{2047, O(0), 0}, {2048, O(0), 8000}, {2049, O(0), 8000}, {2050, O(0), 0}}),
      Flanger("FLA at the longest tap", {16000, -32768}, {{4096, O(0), 0}, {4097, O(0), 16000}}),
      Flanger("FLA at the shortest tap", {16000, 32752}, {{1, O(0), 0}, {2, O(0), 16000}, {3, O(0), 0}}),
      Flanger("FLA at the top fraction", {16000, 32767}, {{2, O(0), 1000}, {3, O(0), 0}, {4097, O(0), 15000}}),
      Flanger("FLA linear direct tap", {16000, 0, 32767}, {{1, O(0), 0}, {2049, O(0), 31999}}),
      Fig("FLA counter wraps", kFLA, {}, {70000}, {{kBufferNumber, 1}, {S(0), -1}},
          {{1, S(0), 0}, {1, D(1, 4095), int16_t(70000)}}),
  };
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.name);
    ResetEngine();
    std::array<int32_t, 5> constant;
    for (int32_t k = 0; k < 5; ++k) constant[k] = MakeConstant(f.inputs[k]);
    const int32_t block = ReserveDSPBlock();
    for (int32_t c = 0; c < 6; ++c) SetWord(block, c, f.controllers[c]);
    for (int32_t k = 0; k < 5; ++k) Wire(block, k, constant[k], 0);
    for (const Preset& p : f.presets) SetWord(block, p.word, p.value);
    SetOpcode(block, f.opcode);
    int32_t frame = 0;
    for (const Expect& e : f.expects) {
      for (; frame < e.frames; ++frame) {
        Step(block, frame == 0 ? f.noise : 0);
        if (f.impulse) SetConstant(constant[0], 0);
      }
      EXPECT_EQ(Checked(block, e.word), e.value) << "word " << e.word << " after " << e.frames << " frames";
    }
    // No step writes a delay buffer but its own, and a flanger only its window.
    const int32_t own = UsesDelayBuffer(f.opcode) ? Word(block, kBufferNumber) & 3 : -1;
    const int32_t end = f.opcode == kFLA ? 4096 : kDelayBufferSamples;
    for (int32_t n = 0; n < kDelayBufferCount; ++n)
      for (int32_t i = n == own ? end : 0; i < kDelayBufferSamples; ++i)
        ASSERT_EQ(DelayBuffer[n][i], 0) << n << ": " << i;
  }
}

}  // namespace
