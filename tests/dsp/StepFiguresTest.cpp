// The documented figures of each module's step, one named row each of
// step-figures.txt. A golden render tells that the sound changed; these rows
// tell which step and which edge.
#include <array>
#include <map>

#include "DspTestSupport.h"
#include "dsp/Pools.h"
#include "dsp/RenderSteps.h"
#include "support/TableFile.h"

namespace {

// The rows read the lookup tables, which are built during static initialisation.
TEST(StepFigures, EveryModuleStepAtItsEdges) {
  using namespace Opcode;
  const std::map<std::string, int32_t> kOpcodes = {{"OSC", kOscillatorFirst},
                                                   {"FLT", kFilterFirst},
                                                   {"VCF", kVCF},
                                                   {"VCA", kVCA},
                                                   {"ADD", kADD},
                                                   {"MUL", kMUL},
                                                   {"CLP", kCLP},
                                                   {"MIX", kMIX},
                                                   {"ENV", kENV},
                                                   {"GLI", kGLI},
                                                   {"SWI", kSWI},
                                                   {"DLY", kDLY},
                                                   {"FLA", kFLA}};
  for (const TableRow& row : ReadTable(VARNOTEK_STEP_FIGURES)) {
    SCOPED_TRACE(row.Text("name"));
    ResetEngine();
    const std::string op = row.Text("op");
    const int32_t opcode = kOpcodes.at(op.substr(0, 3)) + (op.size() > 3 ? std::stoi(op.substr(3)) : 0);
    std::vector<int64_t> controllers = row.Ints("ctl"), inputs = row.Ints("in");
    controllers.resize(6), inputs.resize(5);
    std::array<int32_t, 5> constant;
    for (int32_t k = 0; k < 5; ++k) constant[k] = MakeConstant(static_cast<int32_t>(inputs[k]));
    const int32_t block = ReserveDSPBlock();
    for (int32_t c = 0; c < 6; ++c) SetWord(block, c, static_cast<int32_t>(controllers[c]));
    for (int32_t k = 0; k < 5; ++k) Wire(block, k, constant[k], 0);
    for (const auto& [word, value] : WordValues(row.Has("set") ? row.Text("set") : "")) SetWord(block, word, value);
    SetOpcode(block, opcode);
    // A bare number runs the block up to that frame; word=value checks a word there.
    int32_t frame = 0, frames = 0;
    for (const auto& [word, value] : WordValues(row.Text("expect"))) {
      for (frames = word < 0 ? value : frames; frame < frames; ++frame) {
        Step(block, frame == 0 ? static_cast<int32_t>(row.Int("noise", 0)) : 0);
        if (row.Int("impulse", 0)) SetConstant(constant[0], 0);
      }
      if (word >= 0) EXPECT_EQ(WordOrSample(block, word), value) << "word " << word << " after " << frames << " frames";
    }
    // No step writes a delay buffer but its own, and a flanger only its window.
    const int32_t own = UsesDelayBuffer(opcode) ? Word(block, BlockWord::kBufferNumber) & 3 : -1;
    const int32_t end = opcode == kFLA ? 4096 : kDelayBufferSamples;
    for (int32_t n = 0; n < kDelayBufferCount; ++n)
      for (int32_t i = n == own ? end : 0; i < kDelayBufferSamples; ++i)
        ASSERT_EQ(DelayBuffer[n][i], 0) << n << ": " << i;
  }
}

}  // namespace
