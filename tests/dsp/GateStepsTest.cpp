// Steps driven by gate edges that a script of frames (gate-scripts.txt) does
// not tell as well: the sequencer's lengths and the counter. A gate
// rises when its input goes above zero after a frame at zero or below.
#include <tuple>

#include "DspTestSupport.h"
#include "dsp/RenderSteps.h"

namespace {

using Values = std::vector<int32_t>;
constexpr int32_t kOn = 32767, kMax = 2147483647;

class GateStepsTest : public EngineTest {
 protected:
  // A block with the restart on input 3 and the step on input 4; a SEQ's steps hold 100..115.
  int32_t MakeGated(int32_t opcode, std::initializer_list<int32_t> controllers = {}) {
    ResetEngine();
    step_ = MakeConstant(0);
    restart_ = MakeConstant(0);
    const int32_t block = MakeBlock(opcode, controllers);
    Wire(block, 3, restart_, 0);
    Wire(block, 4, step_, 0);
    for (int32_t i = 0; i < 16 && opcode == Opcode::kSEQ; ++i) SetWord(block, BlockWord::kStep + i, 100 + i);
    return block;
  }
  // One frame with the step and restart inputs at these levels; outputs 0..4 after it.
  Values Frame(int32_t block, int32_t stepLevel, int32_t restartLevel = 0) {
    SetConstant(step_, stepLevel);
    SetConstant(restart_, restartLevel);
    Step(block);
    return {Out(block, 0), Out(block, 1), Out(block, 2), Out(block, 3), Out(block, 4)};
  }

  int32_t step_ = -1, restart_ = -1;
};

// Length >> 11 is the last step played, confined to 0..15: each trigger (step
// high for a frame, then low for one) moves on one step and wraps to step 0
// with Res-Out (output 4) after the last.
TEST_F(GateStepsTest, TheSequencerLengthSetsTheStepsPlayed) {
  const std::tuple<const char*, int32_t, int32_t> kLengths[] = {
      {"length 6144 plays 4 steps", 6144, 4},  {"length 0 plays one step", 0, 1},
      {"length 2047 plays one step", 2047, 1}, {"a negative length plays one step", -32768, 1},
      {"full length plays 16", 32767, 16},     {"a huge length plays 16", kMax, 16}};
  for (const auto& [name, length, steps] : kLengths) {
    SCOPED_TRACE(name);
    const int32_t seq = MakeGated(Opcode::kSEQ, {length});
    for (int32_t i = 1; i <= steps + 2; ++i) {
      EXPECT_EQ(Frame(seq, kOn), (Values{100 + i % steps, 0, 0, 0, i % steps == 0 ? kOn : 0})) << "trigger " << i;
      EXPECT_EQ(Frame(seq, 0)[4], 0) << "Res-Out lasts one frame";
    }
  }
}

TEST_F(GateStepsTest, TheCounterCountsInBinaryUntilReset) {
  const int32_t cnt = MakeGated(Opcode::kCNT);
  for (int32_t count = 1; count <= 64; ++count) {
    Values bits;
    for (int32_t bit = 0; bit < 5; ++bit) bits.push_back(((count % 32) >> bit) & 1 ? kOn : 0);
    ASSERT_EQ(Frame(cnt, kOn), bits) << count << " triggers";
    ASSERT_EQ(Frame(cnt, 0), bits) << count << " triggers";
  }
  Frame(cnt, kOn);
  for (int32_t level : {0, kOn, 0, kOn}) ASSERT_EQ(Frame(cnt, level, 1), Values(5, 0));
}

}  // namespace
